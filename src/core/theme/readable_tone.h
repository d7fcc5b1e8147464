#pragma once

#include <QColor>
#include <QList>

// Contrast as WCAG 2.x measures it, and tones of a colour that reach it.
namespace KioskThemes {

// (L1 + 0.05) / (L2 + 0.05) of the two colours' relative luminances, the
// lighter on top: 1 for equal colours, 21 for black on white. Alpha is ignored.
qreal contrastRatio(const QColor &a, const QColor &b);

// The lowest contrast of a colour against any of the grounds it is drawn on.
qreal leastContrast(const QColor &colour, const QList<QColor> &grounds);

// A colour in OKLCH: perceptual lightness (0..1), chroma and hue in degrees.
struct Oklch {
    qreal lightness = 0;
    qreal chroma = 0;
    qreal hue = 0;
};
Oklch toOklch(const QColor &colour);

// The colour itself when it reaches `ratio` against every ground; else the
// nearest tone of it that does: its OKLCH lightness moved towards black or
// white (whichever needs the smaller move) with its hue kept, the chroma
// eased only as far as sRGB requires. Black or white, whichever reads
// better, when no tone can reach the ratio on all the grounds at once.
QColor readableTone(const QColor &colour, const QList<QColor> &grounds, qreal ratio);

}
