#pragma once

#include <QColor>
#include <QString>

// Small colour helpers every part of the look uses.

// The colour with its alpha replaced (0 transparent .. 1 opaque).
QColor withAlpha(QColor color, qreal alpha);

// A colour as a style sheet value: "#rrggbb" when opaque, else rgba(r, g, b, a%).
QString cssColor(const QColor &color);
