#pragma once

#include "chrome/scaffold_page.h"
#include "screens/reader_scan.h"
#include "time/scheduler.h"
#include "widgets/text_editing.h"

#include <QCoro/QCoroTask>

class BigButton;
class CardsKeyboard;
class KioskTextField;
class OnScreenKeyboard;
class ReaderInput;
class ScanCard;
class StyledLabel;

namespace MemberParts {
class Card;
class CardsArea;
} // namespace MemberParts

// Who the purchase is for. A member holds a card or the member app's QR code
// to a reader that types like a keyboard, shows the code to the camera, or
// types a phone number or e-mail address; a new customer goes on to the
// details. A member found moves the sale on by itself (the controller does
// that); one not found leaves the controller's error text under the cards.
class MemberScreen : public ScaffoldPage {
    Q_OBJECT

public:
    // A reader that sends no Enter is looked up this long after its last
    // character, once it has sent at least scanMinimum of them.
    static constexpr qint64 scanDebounceMs = ReaderScan::quietMs;
    static constexpr int scanMinimum = 6;

    explicit MemberScreen(KioskController &controller, QWidget *parent = nullptr);
    ~MemberScreen() override;

    bool busy() const { return m_busy; }
    bool typing() const { return m_typing; }
    // What the reader has typed so far, and the phone or e-mail typed by hand.
    const TextEditingController &scanText() const { return m_scan; }
    const TextEditingController &typedText() const { return m_typed; }
    ReaderInput *readerInput() const { return m_reader; }
    // Null until typing mode is first turned on.
    OnScreenKeyboard *keyboard() const { return m_keyboard; }

protected:
    void sync() override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> _find(QString text);
    QCoro::Task<void> _scanWithCamera();
    void _startTyping();
    void _takeFocus();
    QString chosenItemText() const;

    TextEditingController m_scan;
    TextEditingController m_typed;
    bool m_busy = false;
    bool m_typing = false;
    ReaderScan *m_readerScan = nullptr;
    CardsKeyboard *m_placement = nullptr;

    StyledLabel *m_item = nullptr;
    StyledLabel *m_title = nullptr;
    MemberParts::CardsArea *m_cards = nullptr;
    ScanCard *m_scanCard = nullptr;
    ReaderInput *m_reader = nullptr;
    BigButton *m_camera = nullptr;
    MemberParts::Card *m_typeCard = nullptr;
    StyledLabel *m_typeTitle = nullptr;
    KioskTextField *m_field = nullptr;
    BigButton *m_find = nullptr;
    QWidget *m_findBox = nullptr;
    MemberParts::Card *m_newCard = nullptr;
    StyledLabel *m_newTitle = nullptr;
    StyledLabel *m_newSub = nullptr;
    OnScreenKeyboard *m_keyboard = nullptr;
    QWidget *m_keyboardBox = nullptr;
    StyledLabel *m_error = nullptr;
    QWidget *m_errorBox = nullptr;
};
