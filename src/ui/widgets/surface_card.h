#pragma once

#include "core/theme/kiosk_palette.h"

#include <QWidget>

class QPainter;

// A card that groups what is inside it: a rounded rectangle in a palette
// colour with a one-pixel `border` outline and the theme's corner radius.
// Its children lie in a layout of its own.
class SurfaceCard : public QWidget {
    Q_OBJECT

public:
    explicit SurfaceCard(QColor KioskPalette::*fill = &KioskPalette::surface, QWidget *parent = nullptr);

    QColor fillColor() const;
    // An outline of another colour or width than the one-pixel `border`,
    // for a card that stands out (a gift card's code).
    void setOutline(QColor KioskPalette::*color, qreal width);
    QColor outlineColor() const;
    qreal outlineWidth() const { return m_outlineWidth; }

    // Paints a card over the whole of `widget`, for cards that are also
    // something else (a button).
    static void paint(QPainter &painter, const QWidget *widget, const QColor &fill);
    static void paint(QPainter &painter, const QWidget *widget, const QColor &fill, const QColor &outline,
                      qreal outlineWidth);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QColor KioskPalette::*m_fill;
    QColor KioskPalette::*m_outline = &KioskPalette::border;
    qreal m_outlineWidth = 1;
};
