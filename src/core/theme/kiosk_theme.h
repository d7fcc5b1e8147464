#pragma once

#include "core/api/appearance.h"
#include "core/theme/kiosk_palette.h"

#include <QFont>
#include <QPalette>
#include <QString>

#include <optional>

// One role of the type scale, already multiplied by the font scale.
struct TextStyle {
    qreal pixelSize = 14;
    int weight = 400; // CSS weight, 100..900
    qreal letterSpacing = 0; // logical pixels
    std::optional<qreal> lineHeight; // a factor of the size; absent: the font's own
    QColor color;
    bool underline = false; // links

    // Roboto at a size a page gives exactly, without the font scale.
    static TextStyle roboto(qreal pixelSize, int weight, const QColor &color);

    // Roboto at this size, weight and spacing.
    QFont font() const;
    // Line height in logical pixels: the factor times the size when there is
    // one, else what the font itself gives.
    qreal lineHeightPixels() const;

    TextStyle withColor(const QColor &c) const;
    TextStyle withSize(qreal px) const;
    TextStyle withWeight(int w) const;

    bool operator==(const TextStyle &) const = default;
};

// The whole look built from one appearance: palette, radius, font scale,
// the type scale and the QPalette. The widgets' style sheet is made from it
// by kioskStyleSheet() (ui/theming).
struct KioskTheme {
    KioskPalette palette;
    qreal radius = 14;     // cards; buttons use 0.7 of it, inputs 0.6
    qreal fontScale = 1.0;

    TextStyle displayLarge, displayMedium, displaySmall;
    TextStyle headlineLarge, headlineMedium, headlineSmall;
    TextStyle titleLarge, titleMedium, titleSmall;
    TextStyle bodyLarge, bodyMedium, bodySmall;
    TextStyle labelLarge, labelMedium, labelSmall;

    // What the styled buttons and text inputs draw their text with, for
    // widgets that paint or size the same things themselves.
    TextStyle filledButtonLabel, outlinedButtonLabel, textButtonLabel;
    TextStyle inputText, inputLabel, inputHint;

    QPalette qpalette;

    qreal cardRadius() const { return radius; }
    qreal buttonRadius() const { return radius * 0.7; }
    qreal inputRadius() const { return radius * 0.6; }
    // White in the light palette, surfaceHigh in the dark one.
    QColor inputFill() const;

    static KioskTheme build(const Appearance &appearance);
};
