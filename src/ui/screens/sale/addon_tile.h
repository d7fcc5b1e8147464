#pragma once

#include "core/api/catalog.h"
#include "ui/widgets/tappable_card.h"

class StyledLabel;

// One add-on product: its name and price at the left, and at the right a
// square that shows whether it is in the cart (a check) or not (a plus).
// The whole tile toggles it.
class AddonTile : public TappableCard {
    Q_OBJECT

public:
    static constexpr int padding = 20;
    static constexpr int markSide = 44;

    explicit AddonTile(const Product &product, QWidget *parent = nullptr);

    const Product &product() const { return m_product; }
    void setSelected(bool selected);
    bool selected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class Mark;
    Product m_product;
    bool m_selected = false;
    StyledLabel *m_name = nullptr;
    StyledLabel *m_price = nullptr;
    Mark *m_mark = nullptr;
};
