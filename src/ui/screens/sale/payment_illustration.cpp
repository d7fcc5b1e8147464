/*
 * Draws the payment picture: a tinted disc whose icon and colour follow the PaymentKind, with a
 * pulsing ring for the card and wait kinds. The pulse's phase is the scheduler's time since
 * construction, so the rhythm carries across changes of kind. syncTicking runs a periodic
 * scheduler timer only while the widget is visible and the kind has a ring. Each tick reads the
 * clock once and repaints just the old ring's band and the new one's. paintEvent then fills the
 * background and draws the ring at that value.
 */
#include "ui/screens/sale/payment_illustration.h"

#include "ui/theming/kiosk_colors.h"
#include "ui/widgets/glyph_disc.h"

#include <QPainter>
#include <QtMath>

#include <cmath>

namespace {

struct KindLook {
    const char *icon;
    QColor KioskPalette::*tone;
};

KindLook lookOf(PaymentKind kind)
{
    switch (kind) {
    case PaymentKind::card:
        return {"contactless", &KioskPalette::primary};
    case PaymentKind::wait:
        return {"hourglass_empty", &KioskPalette::primary};
    case PaymentKind::ok:
        return {"check", &KioskPalette::success};
    case PaymentKind::warn:
        return {"priority_high", &KioskPalette::warning};
    case PaymentKind::error:
        return {"close", &KioskPalette::danger};
    }
    // Reached only for a value outside the listed kinds; it falls back to the wait look.
    return {"hourglass_empty", &KioskPalette::primary};
}

} // namespace

PaymentIllustration::PaymentIllustration(Scheduler &scheduler, int size, QWidget *parent)
    : QWidget(parent), m_scheduler(scheduler), m_size(size), m_start(scheduler.now())
{
    setObjectName(QStringLiteral("paymentIllustration"));
    setFixedSize(size, size);
    // The ring is redrawn many times a second: the square paints the page's
    // own colour under it rather than have every layer behind it paint again.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const int disc = qRound(0.66 * size);
    m_disc = new GlyphDisc(disc, qRound(0.34 * size), this);
    m_disc->setObjectName(QStringLiteral("paymentDisc"));
    m_disc->move((size - disc) / 2, (size - disc) / 2);
    // A different kind goes in first so that setKind's early return does not skip styling the disc
    // and starting the timer.
    m_kind = PaymentKind::error; // anything but the kind set next
    setKind(PaymentKind::wait);
}

void PaymentIllustration::setKind(PaymentKind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    const KindLook look = lookOf(kind);
    m_disc->setGlyph(QString::fromLatin1(look.icon), look.tone, GlyphDisc::Fill::tinted);
    syncTicking();
    update();
}

bool PaymentIllustration::ringShown() const
{
    return m_kind == PaymentKind::card || m_kind == PaymentKind::wait;
}

qreal PaymentIllustration::ringValue() const
{
    // qMax keeps the time at zero if the clock reads earlier than the start. For example, 2000 ms
    // elapsed gives 400 / 1600 = 0.25.
    const qint64 elapsed = qMax<qint64>(0, m_start.msecsTo(m_scheduler.now()));
    return qreal(elapsed % cycleMs) / cycleMs;
}

void PaymentIllustration::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    syncTicking();
}

void PaymentIllustration::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    syncTicking();
}

void PaymentIllustration::syncTicking()
{
    const bool wanted = ringShown() && isVisible();
    // When the timer already matches what is wanted, nothing is restarted and no second timer is
    // made.
    if (wanted == m_frames.isActive())
        return;
    if (wanted) {
        // Read before the first tick, so a paint in between draws the ring at its current place.
        m_frameValue = ringValue();
        m_frames = m_scheduler.periodic(frameMs, [this] { nextFrame(); });
    } else {
        m_frames.cancel();
    }
}

void PaymentIllustration::nextFrame()
{
    // The old ring is wiped and the new one drawn; the disc and the page
    // around them stay as they are.
    m_frameValue = ringValue();
    const qreal diameter = diameterAt(m_frameValue);
    // Wiping the old band and drawing the new one in a single repaint leaves the disc untouched.
    repaint(ringRegion(m_shownDiameter).united(ringRegion(diameter)));
}

QRegion PaymentIllustration::ringRegion(qreal diameter) const
{
    if (diameter <= 0)
        return {};
    const QPointF centre = QRectF(rect()).center();
    const qreal outer = diameter / 2 + 1;
    // The largest square inside the ring's inner edge is left alone.
    const qreal inner = qMax(0.0, (diameter / 2 - ringWidth - 1) / std::sqrt(2.0));
    const QRect box = QRectF(centre.x() - outer, centre.y() - outer, 2 * outer, 2 * outer).toAlignedRect();
    // Rounding the corners inward and taking one off the sides keeps the hole strictly inside the
    // ring's inner edge.
    const QRect hole(qCeil(centre.x() - inner), qCeil(centre.y() - inner), qFloor(2 * inner) - 1,
                     qFloor(2 * inner) - 1);
    return QRegion(box).subtracted(QRegion(hole));
}

void PaymentIllustration::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const KioskPalette &palette = KioskColors::of(this).palette;
    // With WA_OpaquePaintEvent nothing is painted beneath, so this fill is what erases the old
    // ring.
    painter.fillRect(event->rect(), palette.background);
    if (!ringShown())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = palette.*lookOf(m_kind).tone;
    color.setAlphaF(1 - m_frameValue);
    painter.setPen(QPen(color, ringWidth));
    painter.setBrush(Qt::NoBrush);
    // Records the diameter actually drawn so that the next frame wipes exactly this band.
    m_shownDiameter = diameterAt(m_frameValue);
    // The outline lies inside the ring's diameter.
    const qreal d = m_shownDiameter - ringWidth;
    painter.drawEllipse(QRectF(rect()).center(), d / 2, d / 2);
}
