#include "widgets/surface_card.h"

#include "theming/kiosk_colors.h"

#include <QEvent>
#include <QPainter>

SurfaceCard::SurfaceCard(QColor KioskPalette::*fill, QWidget *parent) : QWidget(parent), m_fill(fill)
{
}

QColor SurfaceCard::fillColor() const
{
    return KioskColors::of(this).palette.*m_fill;
}

void SurfaceCard::paint(QPainter &painter, const QWidget *widget, const QColor &fill)
{
    const KioskColors colors = KioskColors::of(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline sits inside the card, on the half pixel, so it is one
    // sharp pixel wide.
    const QRectF box = QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal r = qMax(0.0, qMin(colors.radius, qMin(box.width(), box.height()) / 2) - 0.5);
    painter.setPen(QPen(colors.palette.border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, r, r);
}

void SurfaceCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, this, fillColor());
}

void SurfaceCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}
