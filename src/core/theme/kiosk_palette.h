#pragma once

#include "api/appearance.h"

#include <QColor>

// The colours every screen uses: one light and one dark palette, coloured by
// the appearance's primary and background.
struct KioskPalette {
    Brightness brightness = Brightness::light;
    QColor background;
    QColor surface;
    QColor surfaceHigh;
    QColor border;
    QColor primary;
    QColor onPrimary;
    QColor text;
    QColor muted;
    QColor success;
    QColor warning;
    QColor danger;

    bool isDark() const { return brightness == Brightness::dark; }
    bool operator==(const KioskPalette &) const = default;
};

namespace KioskThemes {
KioskPalette resolve(const Appearance &appearance);

// Relative luminance (0 black .. 1 white) of an sRGB colour; alpha is ignored.
qreal relativeLuminance(const QColor &color);
// Whether light text reads better on this colour: (L + 0.05)^2 <= 0.15.
bool readsAsDark(const QColor &color);
}
