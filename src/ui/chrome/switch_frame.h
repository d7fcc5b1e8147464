#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>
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
// Around the drawn frame, room that still takes a tap: the controls inside
// are drawn smaller than a finger (37 pixels tall, the English code 42
// wide), and each answers over 48 x 48 pixels at least. Whoever places a
// switch takes this off its own margins, so the drawing stays where it was.
constexpr QMargins touchMargins(4, 2, 4, 2);

// The height of both switches, so that they line up side by side: the
// taller of the icon (21, padded 7 above and below) and the language code
// (14 pixels, padded 9), inside the frame.
int height();

// White at 30 % on dark or photo backgrounds, else the palette's border.
QColor outlineColor(const QWidget *widget, bool onDark);
// The frame is drawn inside the touch margins.
QRect drawnRect(const QWidget *widget);
void paint(QPainter &painter, const QWidget *widget, bool onDark);
// The light wash over a control while the finger is on it. There is no
// hover look: on a touch screen the pointer stays where the finger lifted.
void paintPress(QPainter &painter, const QRectF &area, const QColor &foreground, bool down);

// The language code's font: its own, so a window style sheet cannot change it.
QFont codeFont();

} // namespace SwitchFrame
