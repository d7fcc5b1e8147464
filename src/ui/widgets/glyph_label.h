#pragma once

#include "core/theme/kiosk_palette.h"

#include <QWidget>

// A Material Icons glyph in a palette colour that follows the theme (a new
// palette shows at once), for icons that stand alone on a page.
class GlyphLabel : public QWidget {
    Q_OBJECT

public:
    GlyphLabel(const QString &iconName, int pixelSize, QColor KioskPalette::*color, QWidget *parent = nullptr);

    QString iconName() const { return m_iconName; }
    QColor color() const;
    QSize sizeHint() const override { return {m_pixelSize, m_pixelSize}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_iconName;
    int m_pixelSize;
    QColor KioskPalette::*m_color;
};
