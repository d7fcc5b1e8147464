/*
 * SurfaceCard keeps pointers to palette members rather than colours, so each paint reads the
 * colours of the current theme through KioskColors::of. The static paint functions do all the
 * drawing and are shared with widgets that are not SurfaceCards. changeEvent repaints on a palette
 * or style change.
 */
#include "ui/widgets/surface_card.h"

#include "ui/theming/kiosk_colors.h"

#include <QEvent>
#include <QPainter>

SurfaceCard::SurfaceCard(QColor KioskPalette::*fill, QWidget *parent) : QWidget(parent), m_fill(fill)
{
}

QColor SurfaceCard::fillColor() const
{
    return KioskColors::of(this).palette.*m_fill;
}

void SurfaceCard::setOutline(QColor KioskPalette::*color, qreal width)
{
    // The member pointer must not be null: outlineColor dereferences it on every paint.
    m_outline = color;
    m_outlineWidth = width;
    update();
}

QColor SurfaceCard::outlineColor() const
{
    return KioskColors::of(this).palette.*m_outline;
}

void SurfaceCard::paint(QPainter &painter, const QWidget *widget, const QColor &fill)
{
    // The short form draws the usual one-pixel `border` outline.
    paint(painter, widget, fill, KioskColors::of(widget).palette.border, 1);
}

void SurfaceCard::paint(QPainter &painter, const QWidget *widget, const QColor &fill, const QColor &outline,
                        qreal outlineWidth)
{
    const KioskColors colors = KioskColors::of(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline sits inside the card, centred half its width in, so a
    // one-pixel outline is one sharp pixel wide.
    const qreal inset = outlineWidth / 2;
    const QRectF box = QRectF(widget->rect()).adjusted(inset, inset, -inset, -inset);
    // The radius is capped at half the shorter side, then reduced by the inset so the outline's
    // outer edge keeps the theme radius. With radius 12 and a 1-pixel outline, r is 11.5. On a
    // 20-tall card the cap is 19 / 2 - 0.5 = 9.
    const qreal r = qMax(0.0, qMin(colors.radius, qMin(box.width(), box.height()) / 2) - inset);
    painter.setPen(QPen(outline, outlineWidth));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, r, r);
}

void SurfaceCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, this, fillColor(), outlineColor(), m_outlineWidth);
}

void SurfaceCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}
