/*
 * Makes a card that is also a QAbstractButton. It paints as a SurfaceCard with the `outline`
 * colour at one pixel, plus a faint text-coloured overlay while it is held down. Each child added
 * or polished becomes transparent to mouse events, so presses land on the card itself. keepOwnTaps
 * exempts a child and clears the attribute that childEvent has already set.
 */
#include "ui/widgets/tappable_card.h"

#include "core/theme/colors.h"
#include "ui/theming/kiosk_colors.h"
#include "ui/widgets/surface_card.h"

#include <QChildEvent>
#include <QPainter>

TappableCard::TappableCard(QColor KioskPalette::*fill, QWidget *parent) : QAbstractButton(parent), m_fill(fill)
{
    // A tap must not pull the focus away from anything being typed into.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover, false);
}

QColor TappableCard::fillColor() const
{
    return KioskColors::of(this).palette.*m_fill;
}

QColor TappableCard::outlineColor() const
{
    return KioskColors::of(this).palette.outline;
}

qreal TappableCard::radius() const
{
    return KioskColors::of(this).radius;
}

void TappableCard::keepOwnTaps(QWidget *child)
{
    m_ownTaps.append(child);
    // The child was made transparent when it was added with this card as parent, so the attribute
    // has to be cleared here as well as the child being recorded.
    child->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void TappableCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    SurfaceCard::paint(painter, this, fillColor(), outlineColor(), 1);
    if (isDown()) {
        // No hover look: on a touch screen the pointer stays where the finger lifted.
        const KioskColors colors = KioskColors::of(this);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // The same inset and radius as a one-pixel outline, so the overlay follows the card's
        // shape.
        const qreal r = qMax(0.0, qMin(colors.radius, qMin(box.width(), box.height()) / 2) - 0.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(colors.palette.text, 0.06));
        painter.drawRoundedRect(box, r, r);
    }
}

void TappableCard::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

void TappableCard::childEvent(QChildEvent *event)
{
    QAbstractButton::childEvent(event);
    // Both added and polished events are handled. The m_ownTaps check stops a kept child from
    // being made transparent again when it is polished.
    if ((event->added() || event->polished()) && event->child()->isWidgetType()) {
        auto *child = static_cast<QWidget *>(event->child());
        if (!m_ownTaps.contains(child))
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}
