/*
 * Measures WCAG contrast and, for a colour that misses a ratio on some ground, finds the nearest
 * tone that reaches it. Colours go from sRGB to linear light to OKLCH. A tone keeps the hue, moves
 * the lightness towards 0 or 1, and comes back to sRGB with as much chroma as fits. toneTowards
 * bisects the lightness move, fromOklch bisects the chroma, and readableTone picks the smaller of
 * the darker and lighter moves.
 */
#include "core/theme/readable_tone.h"

#include "core/theme/kiosk_palette.h"

#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

using Rgb = std::array<qreal, 3>; // linear-light sRGB

qreal toLinear(qreal channel)
{
    // The sRGB transfer curve: a linear segment below 0.04045 and a 2.4 power above it; fromLinear
    // is its inverse.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

qreal fromLinear(qreal channel)
{
    return channel <= 0.0031308 ? channel * 12.92 : 1.055 * std::pow(channel, 1 / 2.4) - 0.055;
}

// Björn Ottosson's OKLab matrices.
KioskThemes::Oklch linearToOklch(const Rgb &c)
{
    const qreal l = std::cbrt(0.4122214708 * c[0] + 0.5363325363 * c[1] + 0.0514459929 * c[2]);
    const qreal m = std::cbrt(0.2119034982 * c[0] + 0.6806995451 * c[1] + 0.1073969566 * c[2]);
    const qreal s = std::cbrt(0.0883024619 * c[0] + 0.2817188376 * c[1] + 0.6299787005 * c[2]);
    const qreal L = 0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s;
    const qreal a = 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s;
    const qreal b = 0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s;
    qreal hue = qRadiansToDegrees(std::atan2(b, a));
    // atan2 gives -180..180 degrees, and adding 360 keeps the hue in 0..360.
    if (hue < 0)
        hue += 360;
    return {L, std::hypot(a, b), hue};
}

Rgb oklchToLinear(qreal L, qreal chroma, qreal hue)
{
    const qreal a = chroma * std::cos(qDegreesToRadians(hue));
    const qreal b = chroma * std::sin(qDegreesToRadians(hue));
    const qreal l = std::pow(L + 0.3963377774 * a + 0.2158037573 * b, 3);
    const qreal m = std::pow(L - 0.1055613458 * a - 0.0638541728 * b, 3);
    const qreal s = std::pow(L - 0.0894841775 * a - 1.2914855480 * b, 3);
    return {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
            -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
            -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
}

bool inGamut(const Rgb &c)
{
    // The tolerance lets through channels just outside 0..1 that come from rounding in the
    // matrices.
    constexpr qreal e = 1e-6;
    return std::all_of(c.begin(), c.end(), [](qreal v) { return v >= -e && v <= 1 + e; });
}

// The colour at this lightness and hue with as much of the chroma as sRGB
// can show: hue and lightness are what the eye keeps a colour by.
QColor fromOklch(qreal L, qreal chroma, qreal hue)
{
    qreal low = 0;
    qreal high = chroma;
    if (!inGamut(oklchToLinear(L, high, hue))) {
        // 24 halvings narrow the chroma to within chroma / 2^24. low starts at grey and only ever
        // takes in-gamut values, so it is the value kept.
        for (int i = 0; i < 24; ++i) {
            const qreal mid = (low + high) / 2;
            (inGamut(oklchToLinear(L, mid, hue)) ? low : high) = mid;
        }
        high = low;
    }
    const Rgb c = oklchToLinear(L, high, hue);
    // Channels are clamped before and after conversion, so the tolerance above never yields a
    // value outside 0..255.
    const auto channel = [](qreal v) { return qBound(0, qRound(fromLinear(qBound(0.0, v, 1.0)) * 255), 255); };
    return QColor(channel(c[0]), channel(c[1]), channel(c[2]));
}

// The least move of lightness from `from` towards `to` (0 or 1) that
// reaches the ratio, once rounded to whole sRGB steps; none when even the
// end does not.
std::optional<QColor> toneTowards(const KioskThemes::Oklch &from, qreal to, const QList<QColor> &grounds,
                                  qreal ratio)
{
    const auto at = [&](qreal t) { return fromOklch(from.lightness + (to - from.lightness) * t, from.chroma, from.hue); };
    const auto passes = [&](qreal t) { return KioskThemes::leastContrast(at(t), grounds) >= ratio; };
    // If even the full move to black or white fails, no point in between is tried.
    if (!passes(1))
        return std::nullopt;
    qreal low = 0;
    qreal high = 1;
    // The search runs 30 halvings. high only takes values that pass, so at(high) reaches the ratio
    // after rounding to whole sRGB steps.
    for (int i = 0; i < 30; ++i) {
        const qreal mid = (low + high) / 2;
        (passes(mid) ? high : low) = mid;
    }
    return at(high);
}

} // namespace

namespace KioskThemes {

qreal contrastRatio(const QColor &a, const QColor &b)
{
    const qreal la = relativeLuminance(a) + 0.05;
    const qreal lb = relativeLuminance(b) + 0.05;
    return la > lb ? la / lb : lb / la;
}

qreal leastContrast(const QColor &colour, const QList<QColor> &grounds)
{
    // 21 is the largest ratio WCAG allows, so an empty list of grounds gives 21.
    qreal least = 21;
    for (const QColor &ground : grounds)
        least = qMin(least, contrastRatio(colour, ground));
    return least;
}

Oklch toOklch(const QColor &colour)
{
    const QColor c = colour.toRgb();
    return linearToOklch({toLinear(c.redF()), toLinear(c.greenF()), toLinear(c.blueF())});
}

QColor readableTone(const QColor &colour, const QList<QColor> &grounds, qreal ratio)
{
    QColor source = colour.toRgb();
    // Contrast ignores alpha, so the tone is worked out on the opaque colour and returned opaque.
    source.setAlpha(255);
    if (leastContrast(source, grounds) >= ratio)
        return source;
    const Oklch lch = toOklch(source);
    const std::optional<QColor> darker = toneTowards(lch, 0, grounds, ratio);
    const std::optional<QColor> lighter = toneTowards(lch, 1, grounds, ratio);
    if (darker && lighter) {
        const qreal down = lch.lightness - toOklch(*darker).lightness;
        const qreal up = toOklch(*lighter).lightness - lch.lightness;
        // When the two moves are equal, the darker tone wins.
        return down <= up ? *darker : *lighter;
    }
    if (darker || lighter)
        return darker ? *darker : *lighter;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // When neither tone is possible, black wins a tie with white.
    return leastContrast(black, grounds) >= leastContrast(white, grounds) ? black : white;
}

} // namespace KioskThemes
