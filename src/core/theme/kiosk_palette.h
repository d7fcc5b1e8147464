#pragma once

#include "config/appearance.h"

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
}
