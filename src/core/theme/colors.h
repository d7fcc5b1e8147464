#pragma once

#include <QColor>
#include <QString>

// Small colour helpers every part of the look uses.

// The colour with its alpha replaced (0 transparent .. 1 opaque).
QColor withAlpha(QColor color, qreal alpha);

// The colour `t` of the way from `from` to `to` (0 .. 1), alpha included,
// for colours that glide from one state to the next.
QColor mixColors(const QColor &from, const QColor &to, qreal t);

// A colour as a style sheet value: "#rrggbb" when opaque, else rgba(r, g, b, a%).
QString cssColor(const QColor &color);
