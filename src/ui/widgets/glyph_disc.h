#pragma once

#include "core/theme/kiosk_palette.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

// A round badge holding one Material Icons glyph: a pale tint of a palette
// colour with the glyph in that colour, or the colour itself with a white
// glyph. The colour follows the theme.
class GlyphDisc : public QWidget {
    Q_OBJECT

public:
    enum class Fill { tinted, solid };
    static constexpr qreal tint = 0.12;

    GlyphDisc(int diameter, int iconSize, QWidget *parent = nullptr);

    void setGlyph(const QString &iconName, QColor KioskPalette::*tone, Fill fill);

    QString iconName() const { return m_iconName; }
    QColor fillColor() const;
    QColor glyphColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void render(QPainter &painter) const;

    int m_iconSize;
    QString m_iconName;
    QColor KioskPalette::*m_tone = &KioskPalette::primary;
    Fill m_fill = Fill::tinted;
    // The disc as last drawn: a pulsing ring around it repaints it many
    // times a second, and shaping the glyph each time is what costs.
    QPixmap m_cache;
    QColor m_cachedFill;
};
