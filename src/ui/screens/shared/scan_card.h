#pragma once

#include "ui/widgets/surface_card.h"

class ReaderInput;
class StyledLabel;

namespace ScanParts {
class Status;
}

// The card that invites a card or QR code: its icon, title and a line on
// where to hold it, and a status line that breathes while waiting and spins
// while the read is looked up. The reader's hidden input lies in its top left
// corner. Outlined in the primary colour: it is what the page is for.
//
// Its parts are named after `prefix` ("member" gives memberScanCard,
// memberScanTitle, memberScanSub, memberScanStatusText, memberScanBlink,
// memberScanBusy, memberReaderInput), so each page's are found by its own names.
class ScanCard : public SurfaceCard {
    Q_OBJECT

public:
    static constexpr int padding = 24;

    // `page` is the area whose presses give the reader the focus back.
    ScanCard(const QString &prefix, QWidget *page, QWidget *parent = nullptr);

    void setTexts(const QString &title, const QString &sub, const QString &waiting);
    void setBusy(bool busy);
    ReaderInput *readerInput() const { return m_reader; }

private:
    StyledLabel *m_title = nullptr;
    StyledLabel *m_sub = nullptr;
    ScanParts::Status *m_status = nullptr;
    ReaderInput *m_reader = nullptr;
    QString m_waiting;
    bool m_busy = false;
};
