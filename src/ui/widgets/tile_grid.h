#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractScrollArea;

// Tiles in rows of equal columns, every tile the same height, in index
// order. The page sets the column count (Responsive::gridColumns) and the
// tile height from the screen; the grid's height follows from the width it
// is given, so it sits in a scroll area like any tall content.
//
// Tiles are made when they come near the scroll area's view, not before: a
// category of five hundred products opens as fast as one of ten, and a tile
// once made stays.
class TileGrid : public QWidget {
    Q_OBJECT

public:
    using MakeTile = std::function<QWidget *(int index)>;

    explicit TileGrid(int gap, QWidget *parent = nullptr);

    // `count` tiles, each made by `make` when first needed; the grid takes
    // the tiles over.
    void setTiles(int count, MakeTile make);
    // A tile made already, after those there are.
    void addTile(QWidget *tile);
    // The tiles made so far, in index order.
    QList<QWidget *> tiles() const;
    int count() const { return int(m_tiles.size()); }
    // The tile at `index`, or null while it has not been needed.
    QWidget *tile(int index) const { return m_tiles.value(index); }
    // The tile at `index`, made now if it was not yet.
    QWidget *makeTile(int index);
    // Where the tile at `index` goes, in the grid.
    QRect tileRect(int index) const;

    int columns() const { return m_columns; }
    void setColumns(int columns);
    int tileHeight() const { return m_tileHeight; }
    void setTileHeight(int height);
    int gap() const { return m_gap; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void place();
    // Makes the tiles in and around what the scroll area shows.
    void makeNearView();
    void followScrollArea();

    int m_gap;
    int m_columns = 1;
    int m_tileHeight = 200;
    MakeTile m_make;
    QList<QWidget *> m_tiles; // null where not made yet
    QPointer<QAbstractScrollArea> m_scrollArea;
};
