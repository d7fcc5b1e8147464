#pragma once

#include "ui/theming/styled_label.h"

// A short text on a pale tint of its own colour, fully rounded: a saving, a
// badge. A palette colour tints the pill and writes in its readable text
// tone. It keeps its natural width; the text beside it gives way first.
class TintedPill : public StyledLabel {
    Q_OBJECT

public:
    static constexpr qreal tint = KioskPalette::pillTint;
    static constexpr int padX = 8;
    static constexpr int padY = 3;

    TintedPill(const QColor &color, qreal pixelSize, int weight, QWidget *parent = nullptr);
    // In a palette colour, which follows the theme.
    TintedPill(QColor KioskPalette::*role, qreal pixelSize, int weight, QWidget *parent = nullptr);

    // The colour the pill stands for and its tint; textColor() is the
    // readable tone the text is drawn in.
    QColor color() const;
    QColor fillColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    QColor KioskPalette::*m_role = nullptr;
};
