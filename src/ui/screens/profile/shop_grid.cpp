/*
 * Keeps all tiles in the shop grid at one shared height. tileHeightFor derives that height from
 * the width, resizeEvent applies it before the base class lays the tiles out, and heightForWidth
 * reports the total height so the page can reserve room for it.
 */
#include "ui/screens/profile/shop_grid.h"

#include <cmath>

ShopGrid::ShopGrid(bool portrait, QWidget *parent) : TileGrid(tileGap, parent), m_ratio(portrait ? 3.4 : 2.6)
{
    setObjectName(QStringLiteral("profileShopGrid"));
    setColumns(portrait ? 2 : 4);
}

int ShopGrid::tileHeightFor(int width) const
{
    // Worked example: a width of 600 with four columns and a gap of 12 gives (600 − 36) / 4 = 141,
    // and the height is ceil(141 / 2.6) = 55. qMax(1, …) protects very narrow widths.
    const int tileWidth = qMax(1, (width - (columns() - 1) * tileGap) / columns());
    int height = int(std::ceil(tileWidth / m_ratio));
    for (QWidget *tile : tiles())
        height = qMax(height, tile->hasHeightForWidth() ? tile->heightForWidth(tileWidth) : tile->sizeHint().height());
    return height;
}

int ShopGrid::heightForWidth(int width) const
{
    // Rows are rounded up: 5 tiles in 4 columns make 2 rows, so 2 × 55 + 12 = 122.
    const int rows = (count() + columns() - 1) / columns();
    return rows == 0 ? 0 : rows * tileHeightFor(width) + (rows - 1) * tileGap;
}

void ShopGrid::resizeEvent(QResizeEvent *event)
{
    const int height = tileHeightFor(width());
    if (height != tileHeight())
        setTileHeight(height);
    TileGrid::resizeEvent(event);
}
