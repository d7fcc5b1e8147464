#pragma once

#include "ui/screens/shared/scan_or_type.h"
#include "ui/widgets/text_editing.h"

#include <QCoro/QCoroTask>

class QBoxLayout;
class StyledLabel;

// Where a member opens their profile: by a member card or the member app's
// QR code on a reader that types like a keyboard, by showing the code to the
// camera, or by asking for a code by e-mail. What Control answers moves the
// flow on by itself (the controller does that); a failure leaves its text
// under the cards.
class ProfileFindScreen : public ScanOrTypePage {
    Q_OBJECT

public:
    // A reader that sends no Enter is scanned once it has sent this many
    // characters and been quiet for a moment (ReaderScan).
    static constexpr int scanMinimum = 4;

    explicit ProfileFindScreen(KioskController &controller, QWidget *parent = nullptr);
    ~ProfileFindScreen() override;

    bool emailMode() const { return m_find->typing(); }
    const TextEditingController &emailText() const { return m_find->typedText(); }

protected:
    void sync() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> _scanned(QString text);
    void _sendCode();
    void arrange();

    StyledLabel *m_title = nullptr;
    StyledLabel *m_sub = nullptr;
    QWidget *m_cards = nullptr;
    QBoxLayout *m_cardsRow = nullptr;
};
