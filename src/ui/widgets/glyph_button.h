#pragma once

#include "core/theme/kiosk_palette.h"

#include <QAbstractButton>

// A Material Icons glyph that is a button of its own (remove, close): a
// touch target larger than the glyph, a round wash while the finger is on
// it, and the glyph in a palette colour that follows the theme. People read
// its tooltip, screen readers its accessible name; a page sets both.
class GlyphButton : public QAbstractButton {
    Q_OBJECT

public:
    // Large enough for a fingertip, whatever the glyph's size.
    static constexpr int touchSize = 48;

    GlyphButton(const QString &iconName, int pixelSize, QColor KioskPalette::*color, QWidget *parent = nullptr);

    QString iconName() const { return m_iconName; }
    QColor color() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_iconName;
    int m_pixelSize;
    QColor KioskPalette::*m_color;
};
