#include "core/theme/kiosk_palette.h"

#include "core/theme/colors.h"
#include "core/theme/readable_tone.h"

#include <QtMath>

namespace {

QColor rgb(QRgb value)
{
    return QColor::fromRgb(value);
}

// Control may send "#AARRGGBB"; the palette stays opaque so that pages
// never show what lies behind the window.
QColor opaque(const QColor &color)
{
    QColor c = color.toRgb();
    c.setAlpha(255);
    return c;
}

qreal linear(qreal channel)
{
    return channel <= 0.04045 ? channel / 12.92 : qPow((channel + 0.055) / 1.055, 2.4);
}

// A text tone of a fill colour that reads on every ground and, for the
// colours that mark pills, on the colour's own tint over the page and over
// a card.
QColor textTone(const KioskPalette &p, const QColor &fill, bool onPill)
{
    QList<QColor> grounds = p.grounds();
    if (onPill)
        grounds << mixColors(p.background, fill, KioskPalette::pillTint)
                << mixColors(p.surface, fill, KioskPalette::pillTint);
    return KioskThemes::readableTone(fill, grounds, KioskPalette::textContrast);
}

} // namespace

QList<QColor> KioskPalette::grounds() const
{
    const QColor inputFill = isDark() ? surfaceHigh : QColor(Qt::white);
    return {background, surface, inputFill};
}

QColor KioskPalette::*KioskPalette::textOf(QColor KioskPalette::*role)
{
    if (role == &KioskPalette::primary)
        return &KioskPalette::primaryText;
    if (role == &KioskPalette::success)
        return &KioskPalette::successText;
    if (role == &KioskPalette::warning)
        return &KioskPalette::warningText;
    if (role == &KioskPalette::danger)
        return &KioskPalette::dangerText;
    return role;
}

namespace KioskThemes {

qreal relativeLuminance(const QColor &color)
{
    const QColor c = color.toRgb();
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

bool readsAsDark(const QColor &color)
{
    const qreal l = relativeLuminance(color) + 0.05;
    return l * l <= 0.15;
}

QColor onColour(const QColor &fill)
{
    const QColor light = rgb(0xFFFFFF);
    const QColor dark = rgb(0x111318);
    const QColor first = readsAsDark(fill) ? light : dark;
    const QColor second = readsAsDark(fill) ? dark : light;
    // Mid tones sit where neither reaches 4.5:1 by the brightness rule
    // alone; black always does where white does not.
    for (const QColor &c : {first, second})
        if (contrastRatio(c, fill) >= KioskPalette::textContrast)
            return c;
    return rgb(0x000000);
}

KioskPalette resolve(const Appearance &appearance)
{
    KioskPalette p;
    p.brightness = appearance.brightness;
    p.primary = opaque(appearance.primary);
    p.onPrimary = onColour(p.primary);
    p.success = rgb(0x16A34A);
    p.warning = rgb(0xD97706);
    p.danger = rgb(0xDC2626);

    if (p.isDark()) {
        p.background = appearance.background ? opaque(*appearance.background) : rgb(0x0F1114);
        p.surface = rgb(0x171A1F);
        p.surfaceHigh = rgb(0x21252C);
        p.border = rgb(0x2A2F37);
        p.text = rgb(0xF4F5F7);
        p.muted = rgb(0x9AA3AF);
    } else {
        p.background = appearance.background ? opaque(*appearance.background) : rgb(0xFFFFFF);
        p.surface = rgb(0xF6F7F9);
        p.surfaceHigh = rgb(0xECEEF2);
        p.border = rgb(0xE2E5EA);
        p.text = rgb(0x111318);
        p.muted = rgb(0x5F6B7A);
    }

    // Red marks errors, never a pill: it keeps its own tone wherever that
    // reads on the page.
    p.primaryText = textTone(p, p.primary, true);
    p.successText = textTone(p, p.success, true);
    p.warningText = textTone(p, p.warning, true);
    p.dangerText = textTone(p, p.danger, false);
    p.outline = readableTone(p.border, p.grounds(), KioskPalette::edgeContrast);
    return p;
}

} // namespace KioskThemes
