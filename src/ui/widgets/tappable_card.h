#pragma once

#include "core/theme/kiosk_palette.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>

// A card the customer taps anywhere on: a rounded tile in a palette colour
// with a one-pixel `outline` edge (3:1 on the page) and the theme's corner
// radius, which washes slightly darker while the finger is on it. What it shows are
// children in a layout of its own; they never take the tap themselves, so a
// touch on a price or a name still reaches the card, unless the card lets a
// control of its own (a field, a button) keep its taps. Like any button it is
// pressed through clicked().
class TappableCard : public QAbstractButton {
    Q_OBJECT

public:
    explicit TappableCard(QColor KioskPalette::*fill = &KioskPalette::surface, QWidget *parent = nullptr);

    QColor fillColor() const;
    QColor outlineColor() const;
    qreal radius() const;
    // `child` (a field or a button on the card) takes its own taps; a tap
    // anywhere else on the card is still the card's.
    void keepOwnTaps(QWidget *child);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    QColor KioskPalette::*m_fill;
    QList<QPointer<QWidget>> m_ownTaps;
};
