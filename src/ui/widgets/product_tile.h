#pragma once

#include "ui/widgets/tappable_card.h"

class GlyphLabel;
class ShrinkToFitLabel;
class StyledLabel;

// A product on a `surface` card: its name (at most two lines), its unit, a
// description (at most two lines), and along the bottom the price with a
// `primary` action square at the right. The tile has the height its grid
// gives it; what does not fit gives way from the bottom of the text up (the
// description's lines first, then the unit), so nothing ever overlaps the
// price row.
class ProductTile : public TappableCard {
    Q_OBJECT

public:
    static constexpr int padding = 18;
    static constexpr int actionSide = 44;

    // `actionIcon`: a Material Icons name for the square ("arrow_forward").
    explicit ProductTile(const QString &actionIcon, QWidget *parent = nullptr);

    // Empty unit and description are left out.
    void setTexts(const QString &name, const QString &unit, const QString &description, const QString &price);

    StyledLabel *name() const { return m_name; }
    StyledLabel *unit() const { return m_unit; }
    StyledLabel *description() const { return m_description; }
    ShrinkToFitLabel *price() const { return m_price; }
    QWidget *action() const { return m_action; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void place();

    StyledLabel *m_name;
    StyledLabel *m_unit;
    StyledLabel *m_description;
    ShrinkToFitLabel *m_price;
    QWidget *m_action;
};
