/*
 * Builds the card that asks for a scan: a column of icon, title, muted sub-line and status line,
 * with the reader's hidden input placed over its top-left corner outside the layout. Blink is a
 * dot whose alpha runs from 0.25 up to 1.0 and back over 2800 ms, looping for as long as it is
 * shown. Status puts a progress ring and a Blink in one 18-pixel slot, and setBusy chooses which
 * of them is visible. The card keeps the waiting text and the busy flag, so setTexts and setBusy
 * can come in either order and each one redraws the status with both.
 */
#include "ui/screens/shared/scan_card.h"

#include "core/theme/colors.h"
#include "ui/theming/kiosk_colors.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/glyph_label.h"
#include "ui/widgets/progress_ring.h"
#include "ui/widgets/reader_input.h"
#include "ui/widgets/text_editing.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace ScanParts {

// The waiting dot: it breathes while nothing is read.
class Blink : public QWidget {
public:
    static constexpr int side = 12;
    static constexpr int halfCycleMs = 1400;

    explicit Blink(QWidget *parent = nullptr) : QWidget(parent)
    {
        setFixedSize(side, side);
        m_c.setStartValue(0.25);
        m_c.setKeyValueAt(0.5, 1.0);
        m_c.setEndValue(0.25);
        // One full cycle is 2 × 1400 = 2800 ms, peaking at its midpoint; a loop count of -1
        // repeats it until it is stopped.
        m_c.setDuration(2 * halfCycleMs);
        m_c.setLoopCount(-1);
        // Each new value repaints the dot with its new alpha.
        connect(&m_c, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }

    // When stopped the dot rests at 0.25, the same as the cycle's first frame, so starting again
    // makes no jump.
    qreal opacity() const { return m_c.state() == QAbstractAnimation::Running ? m_c.currentValue().toReal() : 0.25; }

protected:
    // Runs only while on screen.
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        // Starting on show begins the cycle from its first frame.
        m_c.start();
    }
    void hideEvent(QHideEvent *event) override
    {
        QWidget::hideEvent(event);
        // Stopped on hide, so a hidden dot keeps no animation running.
        m_c.stop();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The primary colour with the animated value as its alpha.
        painter.setBrush(withAlpha(KioskColors::of(this).palette.primary, opacity()));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QVariantAnimation m_c;
};

// The card's last line: the breathing dot and "Waiting for a scan…", or a
// progress ring and "…" while a read is looked up.
class Status : public QWidget {
public:
    static constexpr int slot = 18;

    Status(const QString &prefix, QWidget *parent = nullptr) : QWidget(parent)
    {
        setObjectName(prefix + QStringLiteral("ScanStatus"));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        auto *holder = new QWidget(this);
        // The slot has a fixed size, so swapping ring and dot never moves the text beside them.
        holder->setFixedSize(slot, slot);
        auto *centre = new QHBoxLayout(holder);
        centre->setContentsMargins(0, 0, 0, 0);
        m_ring = new ProgressRing(slot, 2, holder);
        m_ring->setObjectName(prefix + QStringLiteral("ScanBusy"));
        m_blink = new Blink(holder);
        m_blink->setObjectName(prefix + QStringLiteral("ScanBlink"));
        // Both share the slot, centred; setBusy keeps just one of them visible.
        centre->addWidget(m_ring, 0, Qt::AlignCenter);
        centre->addWidget(m_blink, 0, Qt::AlignCenter);
        m_text = new StyledLabel(StyledLabel::fixed(15, 400, &KioskPalette::muted), this);
        m_text->setObjectName(prefix + QStringLiteral("ScanStatusText"));
        row->addWidget(holder, 0, Qt::AlignVCenter);
        // Stretch 1 gives the text the rest of the row.
        row->addWidget(m_text, 1, Qt::AlignVCenter);
    }

    void setBusy(bool busy, const QString &waiting)
    {
        m_ring->setVisible(busy);
        m_blink->setVisible(!busy);
        m_text->setText(busy ? QStringLiteral("…") : waiting);
        // A screen reader hears the same "…" or waiting text that is shown.
        setAccessibleName(m_text->text());
    }

private:
    ProgressRing *m_ring = nullptr;
    Blink *m_blink = nullptr;
    StyledLabel *m_text = nullptr;
};

} // namespace ScanParts

ScanCard::ScanCard(const QString &prefix, QWidget *page, QWidget *parent)
    : SurfaceCard(&KioskPalette::surface, parent)
{
    setObjectName(prefix + QStringLiteral("ScanCard"));
    setOutline(&KioskPalette::primary, 2);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(0);

    auto *icon = new GlyphLabel(QStringLiteral("qr_code_scanner"), 56, &KioskPalette::primary);
    icon->setObjectName(prefix + QStringLiteral("ScanIcon"));
    m_title = new StyledLabel(StyledLabel::role(&KioskTheme::headlineSmall));
    m_title->setObjectName(prefix + QStringLiteral("ScanTitle"));
    m_title->setWordWrap(true);
    // The sub-line is muted 16-point text with a line height of 1.4.
    m_sub = new StyledLabel([](const KioskTheme &theme) {
        TextStyle style = TextStyle::roboto(16, 400, theme.palette.muted);
        style.lineHeight = 1.4;
        return style;
    });
    m_sub->setObjectName(prefix + QStringLiteral("ScanSub"));
    m_sub->setWordWrap(true);
    // Parentless here; the column reparents it into the card.
    m_status = new ScanParts::Status(prefix);
    column->addWidget(icon);
    column->addSpacing(16);
    column->addWidget(m_title);
    column->addSpacing(8);
    column->addWidget(m_sub);
    column->addSpacing(22);
    column->addWidget(m_status);
    // The stretch keeps the parts at the top when the card is taller than they need.
    column->addStretch(1);

    m_reader = new ReaderInput(page, this);
    m_reader->setObjectName(prefix + QStringLiteral("ReaderInput"));
    // The input is not in the column, so it is placed by hand at the top-left corner and raised
    // above the card's other children.
    m_reader->move(0, 0);
    m_reader->raise();
}

void ScanCard::setTexts(const QString &title, const QString &sub, const QString &waiting)
{
    m_title->setText(title);
    m_sub->setText(sub);
    // Kept so that a later setBusy(false) can bring the waiting text back.
    m_waiting = waiting;
    setAccessibleName(title);
    // The reader's input gets the title too, so focus landing on it announces what the card asks
    // for.
    m_reader->setAccessibleName(title);
    // Redraws the status with the busy flag last set.
    m_status->setBusy(m_busy, m_waiting);
}

void ScanCard::setBusy(bool busy)
{
    m_busy = busy;
    m_status->setBusy(busy, m_waiting);
}
