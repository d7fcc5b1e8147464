#pragma once

#include "core/api/appearance.h"

#include <QColor>
#include <QList>

// The colours every screen uses: one light and one dark palette, coloured by
// the appearance's primary and background.
//
// `primary` and the three status colours are fills (buttons, pills' tints,
// icons, rings). Text in those colours uses their `...Text` tones, and the
// edges of controls use `outline`: tones derived once here so that they read
// against every ground a screen draws them on, whatever accent Control sends.
struct KioskPalette {
    // The tint of a pill: its colour at this opacity over the page or a card.
    static constexpr qreal pillTint = 0.14;
    // WCAG 2.x: text at 4.5:1, the edges of controls at 3:1.
    static constexpr qreal textContrast = 4.5;
    static constexpr qreal edgeContrast = 3.0;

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

    // Readable tones of the colours above, the colour itself where it reads.
    QColor primaryText;
    QColor successText;
    QColor warningText;
    QColor dangerText;
    // The edge of a field, tile or chip; `border` stays for dividers and
    // the outlines of cards nobody taps.
    QColor outline;

    // What text and control edges are drawn on: the page, cards and the
    // fill of text inputs (surfaceHigh in the dark palette). The pills of
    // `primary`, `success` and `warning` are grounds of their text tones too.
    QList<QColor> grounds() const;
    // The text tone of a fill colour (`primary` gives `primaryText`); other
    // roles are text colours already and come back unchanged.
    static QColor KioskPalette::*textOf(QColor KioskPalette::*role);

    bool isDark() const { return brightness == Brightness::dark; }
    bool operator==(const KioskPalette &) const = default;
};

namespace KioskThemes {
KioskPalette resolve(const Appearance &appearance);

// Relative luminance (0 black .. 1 white) of an sRGB colour; alpha is ignored.
qreal relativeLuminance(const QColor &color);
// Whether light text reads better on this colour: (L + 0.05)^2 <= 0.15.
bool readsAsDark(const QColor &color);
// The text on a `primary` fill: white where the fill reads as dark, else
// near-black, whichever of the two (or black itself) reaches 4.5:1.
QColor onColour(const QColor &fill);
}
