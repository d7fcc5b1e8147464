#pragma once

#include "ui/screens/shared/reader_scan.h"
#include "ui/screens/shared/scan_or_type.h"
#include "core/time/scheduler.h"
#include "ui/widgets/text_editing.h"

#include <QCoro/QCoroTask>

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
class MemberScreen : public ScanOrTypePage {
    Q_OBJECT

public:
    // A reader that sends no Enter is looked up this long after its last
    // character, once it has sent at least scanMinimum of them.
    static constexpr qint64 scanDebounceMs = ReaderScan::quietMs;
    static constexpr int scanMinimum = 6;

    explicit MemberScreen(KioskController &controller, QWidget *parent = nullptr);
    ~MemberScreen() override;

    bool busy() const { return m_busy; }
    bool typing() const { return m_find->typing(); }
    // The phone or e-mail typed by hand.
    const TextEditingController &typedText() const { return m_find->typedText(); }

protected:
    void sync() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> _find(QString text);
    QString chosenItemText() const;

    bool m_busy = false;

    StyledLabel *m_item = nullptr;
    StyledLabel *m_title = nullptr;
    MemberParts::CardsArea *m_cards = nullptr;
    TappableCard *m_newCard = nullptr;
    StyledLabel *m_newTitle = nullptr;
    StyledLabel *m_newSub = nullptr;
};
