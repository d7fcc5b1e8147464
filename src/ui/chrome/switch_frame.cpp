/*
 * Shared geometry and painting helpers for the two switches. height() derives their common height
 * from the icon area and the language code's font. drawnRect() takes the touch margins off the
 * widget. paint() strokes the outline, and paintPress() washes the control under the finger. A
 * switch paints the frame first, then its own content inside the frame's inset.
 */
#include "ui/chrome/switch_frame.h"

#include "core/theme/kiosk_theme.h"
#include "ui/theming/kiosk_colors.h"

#include <QFontMetricsF>

#include <cmath>

#include <QPainter>
#include <QWidget>

namespace SwitchFrame {

QFont codeFont()
{
    return TextStyle::roboto(14, 700, QColor()).font();
}

int height()
{
    constexpr int iconArea = 21 + 2 * 7;
    // For example, a code font whose height rounds up to 20 gives 38, which beats the icon's 35,
    // so height() returns 2 * 4 + 38 = 46.
    const int codeArea = int(std::ceil(QFontMetricsF(codeFont()).height())) + 2 * 9;
    return 2 * inset + qMax(iconArea, codeArea);
}

QColor outlineColor(const QWidget *widget, bool onDark)
{
    if (onDark) {
        QColor white(Qt::white);
        white.setAlphaF(0.3f);
        return white;
    }
    return KioskColors::of(widget).palette.outline;
}

QRect drawnRect(const QWidget *widget)
{
    return widget->rect() - touchMargins;
}

void paint(QPainter &painter, const QWidget *widget, bool onDark)
{
    const qreal half = outline / 2.0;
    // The rectangle shrinks by half the pen width so the one-pixel stroke falls inside the drawn
    // rect. The radius shrinks by the same half, so the stroke's outer edge keeps radius 10.
    const QRectF box = QRectF(drawnRect(widget)).adjusted(half, half, -half, -half);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(outlineColor(widget, onDark), outline));
    painter.drawRoundedRect(box, radius - half, radius - half);
}

void paintPress(QPainter &painter, const QRectF &area, const QColor &foreground, bool down)
{
    if (!down)
        return;
    QColor wash = foreground;
    wash.setAlphaF(0.12f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(wash);
    painter.drawRoundedRect(area, controlRadius, controlRadius);
}

} // namespace SwitchFrame
