#pragma once

#include "ui/widgets/tappable_card.h"

class QHBoxLayout;
class ShrinkToFitLabel;
class StyledLabel;
class TintedPill;

// A fixed-width tile for one priced option (a membership's duration): a
// label with an optional pill after it (under it when both do not fit on
// one line), the price, and a line under it. A label too wide for the tile
// on its own and the line are cut with an ellipsis; the price shrinks to fit,
// since a cut amount would read as another amount. It lies on the page
// `background` inside a card of its own.
class PriceChip : public TappableCard {
    Q_OBJECT

public:
    static constexpr int defaultWidth = 210;
    static constexpr int padding = 16;
    static constexpr int pillGap = 8;

    explicit PriceChip(QWidget *parent = nullptr);

    // The texts; an empty pill text hides the pill.
    void setTexts(const QString &label, const QString &pill, const QString &price, const QString &subLine);

    StyledLabel *labelWidget() const { return m_label; }
    TintedPill *pill() const { return m_pill; }
    // The pill sits under the label, not after it on its line.
    bool pillUnderLabel() const;
    ShrinkToFitLabel *price() const { return m_price; }
    StyledLabel *subLine() const { return m_sub; }

    // Always its own width, whatever the texts would like: they cut or
    // shrink themselves.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void placePill();

    QHBoxLayout *m_top = nullptr;
    QHBoxLayout *m_under = nullptr;
    StyledLabel *m_label;
    TintedPill *m_pill;
    ShrinkToFitLabel *m_price;
    StyledLabel *m_sub;
};
