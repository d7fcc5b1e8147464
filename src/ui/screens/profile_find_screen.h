#pragma once

#include "chrome/scaffold_page.h"
#include "widgets/text_editing.h"

#include <QCoro/QCoroTask>

class OnScreenKeyboard;
class QBoxLayout;
class ReaderInput;
class ScanOrType;
class StyledLabel;

// Where a member opens their profile: by a member card or the member app's
// QR code on a reader that types like a keyboard, by showing the code to the
// camera, or by asking for a code by e-mail. What Control answers moves the
// flow on by itself (the controller does that); a failure leaves its text
// under the cards.
class ProfileFindScreen : public ScaffoldPage {
    Q_OBJECT

public:
    // A reader that sends no Enter is scanned once it has sent this many
    // characters and been quiet for a moment (ReaderScan).
    static constexpr int scanMinimum = 4;

    explicit ProfileFindScreen(KioskController &controller, QWidget *parent = nullptr);
    ~ProfileFindScreen() override;

    bool emailMode() const;
    const TextEditingController &scanText() const;
    const TextEditingController &emailText() const;
    ReaderInput *readerInput() const;
    // Null until e-mail mode is first turned on.
    OnScreenKeyboard *keyboard() const;

protected:
    void sync() override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> _scanned(QString text);
    void _sendCode();
    void _arrange();

    StyledLabel *m_title = nullptr;
    StyledLabel *m_sub = nullptr;
    ScanOrType *m_find = nullptr;
    QWidget *m_cards = nullptr;
    QBoxLayout *m_cardsRow = nullptr;
};
