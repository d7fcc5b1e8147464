#pragma once

#include "chrome/scaffold_page.h"
#include "widgets/text_editing.h"

#include <QCoro/QCoroTask>

class BigButton;
class CardsKeyboard;
class KioskTextField;
class OnScreenKeyboard;
class QBoxLayout;
class ReaderInput;
class ReaderScan;
class ScanCard;
class StyledLabel;
class SurfaceCard;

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

    bool emailMode() const { return m_emailMode; }
    const TextEditingController &scanText() const { return m_scan; }
    const TextEditingController &emailText() const { return m_email; }
    ReaderInput *readerInput() const;
    // Null until e-mail mode is first turned on.
    OnScreenKeyboard *keyboard() const { return m_keyboard; }

protected:
    void sync() override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> _scanned(QString text);
    QCoro::Task<void> _scanWithCamera();
    void _sendCode();
    void _startEmail();
    void _takeFocus();
    void _arrange();

    TextEditingController m_scan;
    TextEditingController m_email;
    bool m_emailMode = false;

    StyledLabel *m_title = nullptr;
    StyledLabel *m_sub = nullptr;
    QWidget *m_cards = nullptr;
    QBoxLayout *m_cardsRow = nullptr;
    QBoxLayout *m_scanColumn = nullptr;
    ScanCard *m_scanCard = nullptr;
    ReaderScan *m_readerScan = nullptr;
    BigButton *m_camera = nullptr;
    SurfaceCard *m_emailCard = nullptr;
    StyledLabel *m_emailTitle = nullptr;
    StyledLabel *m_emailSub = nullptr;
    KioskTextField *m_field = nullptr;
    BigButton *m_send = nullptr;
    QWidget *m_sendBox = nullptr;
    OnScreenKeyboard *m_keyboard = nullptr;
    QWidget *m_keyboardBox = nullptr;
    StyledLabel *m_error = nullptr;
    QWidget *m_errorBox = nullptr;
    CardsKeyboard *m_placement = nullptr;
};
