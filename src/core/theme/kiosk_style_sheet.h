#pragma once

#include <QColor>
#include <QString>

struct KioskTheme;

// The Qt style sheet of a built theme (palette, radii and label styles must
// already be filled in).
QString kioskStyleSheet(const KioskTheme &theme);

// A colour as a style sheet value: "#rrggbb" when opaque, else rgba(r, g, b, a%).
QString cssColor(const QColor &color);
