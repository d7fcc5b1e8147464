#include "switch_frame.h"

#include "theming/kiosk_colors.h"

#include <QPainter>
#include <QWidget>

namespace SwitchFrame {

QColor outlineColor(const QWidget *widget, bool onDark)
{
    if (onDark) {
        QColor white(Qt::white);
        white.setAlphaF(0.3f);
        return white;
    }
    return KioskColors::of(widget).palette.border;
}

void paint(QPainter &painter, const QWidget *widget, bool onDark)
{
    const qreal half = outline / 2.0;
    const QRectF box = QRectF(widget->rect()).adjusted(half, half, -half, -half);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(outlineColor(widget, onDark), outline));
    painter.drawRoundedRect(box, radius - half, radius - half);
}

void paintPress(QPainter &painter, const QRectF &area, const QColor &foreground, bool down, bool hovered)
{
    if (!down && !hovered)
        return;
    QColor wash = foreground;
    wash.setAlphaF(down ? 0.12f : 0.06f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(wash);
    painter.drawRoundedRect(area, controlRadius, controlRadius);
}

} // namespace SwitchFrame
