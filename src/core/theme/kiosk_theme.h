#pragma once

#include "config/appearance.h"
#include "theme/kiosk_palette.h"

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

    // Roboto at this size, weight and spacing.
    QFont font() const;
    bool operator==(const TextStyle &) const = default;
};

// The whole look built from one appearance: palette, radius, font scale,
// the type scale and the application style sheet and QPalette.
struct KioskTheme {
    KioskPalette palette;
    qreal radius = 14;     // cards; buttons use 0.7 of it, inputs 0.6
    qreal fontScale = 1.0;

    TextStyle displayLarge, displayMedium, displaySmall;
    TextStyle headlineLarge, headlineMedium, headlineSmall;
    TextStyle titleLarge, titleMedium, titleSmall;
    TextStyle bodyLarge, bodyMedium, bodySmall;
    TextStyle labelLarge, labelMedium, labelSmall;

    QString styleSheet;
    QPalette qpalette;

    static KioskTheme build(const Appearance &appearance);
};
