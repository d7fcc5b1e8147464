#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
class QWidget;

// The outlined frame the light/dark and language switches share: a one-pixel
// outline of radius 10 with 3 pixels inside it, then the controls of radius 7.
namespace SwitchFrame {

constexpr int outline = 1;
constexpr int inner = 3;
constexpr int inset = outline + inner;
constexpr qreal radius = 10;
constexpr qreal controlRadius = 7;

// White at 30 % on dark or photo backgrounds, else the palette's border.
QColor outlineColor(const QWidget *widget, bool onDark);
void paint(QPainter &painter, const QWidget *widget, bool onDark);
// The light wash over a control under the finger.
void paintPress(QPainter &painter, const QRectF &area, const QColor &foreground, bool down, bool hovered);

} // namespace SwitchFrame
