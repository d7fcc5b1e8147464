#pragma once

#include "chrome/scaffold_page.h"
#include "screens/reader_scan.h"
#include "time/scheduler.h"
#include "widgets/text_editing.h"

#include <QCoro/QCoroTask>

class OnScreenKeyboard;
class ReaderInput;
class ScanOrType;
class StyledLabel;
class TappableCard;

namespace MemberParts {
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
    bool typing() const;
    // What the reader has typed so far, and the phone or e-mail typed by hand.
    const TextEditingController &scanText() const;
    const TextEditingController &typedText() const;
    ReaderInput *readerInput() const;
    // Null until typing mode is first turned on.
    OnScreenKeyboard *keyboard() const;

protected:
    void sync() override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> _find(QString text);
    QString chosenItemText() const;

    bool m_busy = false;

    StyledLabel *m_item = nullptr;
    StyledLabel *m_title = nullptr;
    ScanOrType *m_find = nullptr;
    MemberParts::CardsArea *m_cards = nullptr;
    TappableCard *m_newCard = nullptr;
    StyledLabel *m_newTitle = nullptr;
    StyledLabel *m_newSub = nullptr;
};
