/*
 * Builds the whole look from one appearance: it resolves the palette, clamps the radius, fills
 * every role of the type scale and the button and input labels at the font scale, and derives the
 * QPalette for the platform style. TextStyle is a plain value whose with... methods return altered
 * copies, and font() and lineHeightPixels() turn a style into what Qt draws with. build() must
 * fill the palette before the text styles and the QPalette, because both read its colours.
 */
#include "core/theme/kiosk_theme.h"

#include "core/theme/colors.h"

#include <QFontMetricsF>

namespace {

const QString kFamily = QStringLiteral("Roboto");

// Material 3 type scale: size and weight, with the scale's own letter
// spacing and line height (as a factor of the size).
TextStyle m3(qreal size, int weight, qreal letterSpacing, qreal lineHeight, qreal scale,
             const QColor &color)
{
    TextStyle s;
    s.pixelSize = size * scale;
    s.weight = weight;
    s.letterSpacing = letterSpacing;
    // The size is scaled, but the line height is stored as a factor of the unscaled size, so the
    // line follows the scale: titleLarge at scale 1.25 is 27.5 px, with a line of 28 / 22 × 27.5 =
    // 35 px.
    s.lineHeight = lineHeight / size;
    s.color = color;
    return s;
}

// Unlike m3, this takes a size that is already scaled and sets no line height, so
// lineHeightPixels() falls back to the font's own spacing.
TextStyle label(qreal size, int weight, qreal letterSpacing, const QColor &color)
{
    TextStyle s;
    s.pixelSize = size;
    s.weight = weight;
    s.letterSpacing = letterSpacing;
    s.color = color;
    return s;
}

QPalette buildQPalette(const KioskTheme &t)
{
    const KioskPalette &c = t.palette;
    // The two-colour constructor derives the bevel shades (Light, Mid, Dark,
    // Shadow) the platform style uses for anything the sheet leaves alone.
    QPalette p(c.surface, c.background);
    p.setColor(QPalette::Window, c.background);
    p.setColor(QPalette::WindowText, c.text);
    p.setColor(QPalette::Base, c.background);
    p.setColor(QPalette::AlternateBase, c.surface);
    p.setColor(QPalette::Text, c.text);
    p.setColor(QPalette::Button, c.surface);
    p.setColor(QPalette::ButtonText, c.text);
    p.setColor(QPalette::BrightText, c.danger);
    p.setColor(QPalette::Highlight, c.primary);
    p.setColor(QPalette::HighlightedText, c.onPrimary);
    p.setColor(QPalette::Link, c.primaryText);
    p.setColor(QPalette::LinkVisited, c.primaryText);
    // A hint is what tells a customer what to type: it reads at 4.5:1 like
    // any quiet text, not faded below it.
    p.setColor(QPalette::PlaceholderText, c.muted);
    p.setColor(QPalette::ToolTipBase, c.surfaceHigh);
    p.setColor(QPalette::ToolTipText, c.text);
    // Disabled text is the normal text colour at 38% opacity, and it is set only for these three
    // text roles.
    const QColor disabledText = withAlpha(c.text, 0.38);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    return p;
}

} // namespace

TextStyle TextStyle::roboto(qreal pixelSize, int weight, const QColor &color)
{
    TextStyle s;
    s.pixelSize = pixelSize;
    s.weight = weight;
    s.color = color;
    return s;
}

QFont TextStyle::font() const
{
    QFont f(kFamily);
    // The pixel size is kept at 1 or more: a style shrunk to 0.4 px would round to 0, so it is
    // raised to 1.
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    // The CSS weight is cast straight to QFont::Weight, whose values use the same 100..900 scale.
    f.setWeight(QFont::Weight(weight));
    f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    f.setUnderline(underline);
    return f;
}

qreal TextStyle::lineHeightPixels() const
{
    if (lineHeight)
        return *lineHeight * pixelSize;
    return QFontMetricsF(font()).lineSpacing();
}

TextStyle TextStyle::withColor(const QColor &c) const
{
    TextStyle s = *this;
    s.color = c;
    return s;
}

TextStyle TextStyle::withSize(qreal px) const
{
    TextStyle s = *this;
    s.pixelSize = px;
    return s;
}

TextStyle TextStyle::withWeight(int w) const
{
    TextStyle s = *this;
    s.weight = w;
    return s;
}

QColor KioskTheme::inputFill() const
{
    // This matches the input ground that KioskPalette::grounds() checks text tones against.
    return palette.isDark() ? palette.surfaceHigh : QColor::fromRgb(0xFFFFFF);
}

KioskTheme KioskTheme::build(const Appearance &appearance)
{
    KioskTheme t;
    t.palette = KioskThemes::resolve(appearance);
    // A negative radius has no shape to draw; Control's editor never sends
    // one, but a hand-written config might.
    t.radius = qMax(0.0, appearance.cornerRadius);
    t.fontScale = appearance.fontScale;

    const qreal s = t.fontScale;
    const QColor text = t.palette.text;

    t.displayLarge = m3(57, 700, -1.5, 57 * 1.02, s, text);
    t.displayMedium = m3(45, 700, -1.0, 45 * 1.05, s, text);
    t.displaySmall = m3(36, 700, -0.6, 36 * 1.1, s, text);
    t.headlineLarge = m3(32, 400, 0, 40, s, text);
    t.headlineMedium = m3(28, 600, -0.3, 36, s, text);
    t.headlineSmall = m3(24, 600, -0.2, 32, s, text);
    t.titleLarge = m3(22, 600, 0, 28, s, text);
    t.titleMedium = m3(16, 500, 0.15, 24, s, text);
    t.titleSmall = m3(14, 500, 0.1, 20, s, text);
    t.bodyLarge = m3(16, 400, 0.5, 16 * 1.4, s, text);
    t.bodyMedium = m3(14, 400, 0.25, 20, s, text);
    t.bodySmall = m3(12, 400, 0.4, 16, s, text);
    t.labelLarge = m3(14, 500, 0.1, 20, s, text);
    t.labelMedium = m3(12, 500, 0.5, 16, s, text);
    t.labelSmall = m3(11, 500, 0.5, 16, s, text);

    // The button and input labels get the font scale here, because label() does not apply it.
    t.filledButtonLabel = label(20 * s, 600, 0.1, t.palette.onPrimary);
    t.outlinedButtonLabel = label(19 * s, 600, 0.1, text);
    t.textButtonLabel = label(17 * s, 600, 0.1, t.palette.muted);
    t.inputText = label(20 * s, 400, 0, text);
    t.inputLabel = label(17 * s, 400, 0, t.palette.muted);
    t.inputHint = label(20 * s, 400, 0, t.palette.muted);

    t.qpalette = buildQPalette(t);
    return t;
}
