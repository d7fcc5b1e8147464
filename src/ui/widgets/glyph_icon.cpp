/*
 * Draws a glyph in the middle of a transparent square pixmap at the given device pixel ratio and
 * wraps it in an icon.
 */
#include "ui/widgets/glyph_icon.h"

#include "ui/theming/kiosk_fonts.h"

#include <QPainter>
#include <QPixmap>

QIcon glyphIcon(const char *name, int pixelSize, const QColor &color, qreal devicePixelRatio)
{
    const QString glyph = materialIcon(name);
    // An empty glyph string gives a null icon rather than a blank square.
    if (glyph.isEmpty())
        return {};
    // A ratio below 1 is raised to 1. For example, 24 px at ratio 2 gives a 48×48 pixmap.
    const qreal ratio = qMax<qreal>(1.0, devicePixelRatio);
    QPixmap pixmap(QSize(pixelSize, pixelSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(iconFont(pixelSize));
    painter.setPen(color);
    painter.drawText(QRect(0, 0, pixelSize, pixelSize), Qt::AlignCenter, glyph);
    painter.end();
    return QIcon(pixmap);
}
