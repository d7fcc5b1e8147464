#pragma once

#include "ui/widgets/tile_grid.h"

// The profile page's tiles to buy from: two columns of tiles 3.4 times as
// wide as high on a portrait screen, else four at 2.6. A tile is never made
// lower than its texts need, so a long name on a narrow screen is cut by its
// own ellipsis instead of by the tile's edge.
class ShopGrid : public TileGrid {
    Q_OBJECT

public:
    static constexpr int tileGap = 12;

    explicit ShopGrid(bool portrait, QWidget *parent = nullptr);

    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int tileHeightFor(int width) const;

    qreal m_ratio;
};
