#pragma once

#include "core/theme/kiosk_palette.h"

class QWidget;

// The colours and corner radius that custom-painted widgets read from the
// theme installed above them.
struct KioskColors {
    KioskPalette palette;
    qreal radius = 14;

    // From ThemeHost::of(widget); fails like it where no theme is installed.
    static KioskColors of(const QWidget *widget);
};
