/*
 * Lays out tiles of equal size row by row, and creates them lazily through a factory callback.
 * setTiles stores null slots and the factory. makeNearView then fills the slots whose rows fall in
 * the visible band plus one screen above and below it, taken from the enclosing scroll area that
 * followScrollArea finds on show. A resize or a new column count or tile height moves the tiles
 * already made through tileRect, then makes any that have come near. The grid parents the tiles it
 * holds and deletes them all on the next setTiles.
 */
#include "ui/widgets/tile_grid.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

TileGrid::TileGrid(int gap, QWidget *parent) : QWidget(parent), m_gap(gap)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TileGrid::setTiles(int count, MakeTile make)
{
    qDeleteAll(m_tiles);
    // A negative count gives an empty grid.
    m_tiles = QList<QWidget *>(qMax(0, count), nullptr);
    m_make = std::move(make);
    updateGeometry();
    // This only acts once the grid is visible; before that, showEvent does the making.
    makeNearView();
}

void TileGrid::addTile(QWidget *tile)
{
    tile->setParent(this);
    m_tiles.append(tile);
    tile->setGeometry(tileRect(int(m_tiles.size()) - 1));
    tile->show();
    updateGeometry();
}

QList<QWidget *> TileGrid::tiles() const
{
    QList<QWidget *> made;
    for (QWidget *tile : m_tiles)
        if (tile)
            made.append(tile);
    return made;
}

QWidget *TileGrid::makeTile(int index)
{
    if (index < 0 || index >= m_tiles.size())
        return nullptr;
    // Without a factory, a slot that is still null stays null and null is returned.
    if (!m_tiles[index] && m_make) {
        QWidget *tile = m_make(index);
        tile->setParent(this);
        tile->setGeometry(tileRect(index));
        tile->show();
        m_tiles[index] = tile;
    }
    return m_tiles[index];
}

QRect TileGrid::tileRect(int index) const
{
    // Whole pixels shared out so the last column ends exactly at the edge.
    const int room = qMax(0, width() - (m_columns - 1) * m_gap);
    const int column = index % m_columns;
    const int row = index / m_columns;
    // Example: width 1000, 3 columns, gap 10 gives room 980; the columns span 0..326, 336..663 and
    // 673..1000, widths 326, 327 and 327.
    const int left = column * room / m_columns + column * m_gap;
    const int right = (column + 1) * room / m_columns + column * m_gap;
    return {left, row * (m_tileHeight + m_gap), right - left, m_tileHeight};
}

void TileGrid::setColumns(int columns)
{
    columns = qMax(1, columns);
    if (columns == m_columns)
        return;
    m_columns = columns;
    updateGeometry();
    place();
}

void TileGrid::setTileHeight(int height)
{
    if (height == m_tileHeight)
        return;
    m_tileHeight = height;
    updateGeometry();
    place();
}

int TileGrid::heightForWidth(int) const
{
    // Ceiling division: 7 tiles in 3 columns make 3 rows; at height 200 and gap 10 that is 620.
    // The width does not change the row count.
    const qsizetype rows = (m_tiles.size() + m_columns - 1) / m_columns;
    return rows == 0 ? 0 : int(rows * m_tileHeight + (rows - 1) * m_gap);
}

QSize TileGrid::sizeHint() const
{
    // Each column is hinted 320 pixels wide.
    const int width = m_columns * 320 + (m_columns - 1) * m_gap;
    return {width, heightForWidth(width)};
}

QSize TileGrid::minimumSizeHint() const
{
    // Any width will do: the tiles narrow with it.
    return {0, heightForWidth(0)};
}

void TileGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void TileGrid::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The scroll area is looked up on show, when the parents are in place; once found it is kept.
    followScrollArea();
    makeNearView();
}

void TileGrid::place()
{
    for (qsizetype i = 0; i < m_tiles.size(); ++i)
        if (m_tiles[i])
            m_tiles[i]->setGeometry(tileRect(int(i)));
    makeNearView();
}

void TileGrid::followScrollArea()
{
    if (m_scrollArea)
        return;
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
            m_scrollArea = area;
            // After the scroll area's own connection, which moves the content.
            connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &TileGrid::makeNearView);
            return;
        }
    }
}

void TileGrid::makeNearView()
{
    // Before the grid is shown or sized nothing is made; the show and the first resize call this
    // again.
    if (m_tiles.isEmpty() || !isVisible() || width() <= 0)
        return;
    // What the scroll area shows, and a screen of it above and below, so a
    // scroll finds its tiles there already. Without a scroll area: all.
    QRect near = rect();
    if (m_scrollArea) {
        const QWidget *view = m_scrollArea->viewport();
        // The viewport's top-left in grid coordinates, whose y grows as the view scrolls down, so
        // `shown` is the visible band in the grid's own frame.
        const QRect shown(mapFrom(view, QPoint(0, 0)), view->size());
        near = shown.adjusted(0, -shown.height(), 0, shown.height());
    }
    const int pitch = m_tileHeight + m_gap;
    // Example: pitch 210 with the view at y 1000..1599 gives near 400..2199, so rows 1..10; with 3
    // columns that makes tiles 3..32, capped at the count. The qMax calls keep a band starting
    // above the grid at row 0.
    const int firstRow = qMax(0, near.top() / pitch);
    const int lastRow = qMax(0, near.bottom()) / pitch;
    const int last = qMin(int(m_tiles.size()) - 1, (lastRow + 1) * m_columns - 1);
    for (int i = firstRow * m_columns; i <= last; ++i)
        makeTile(i);
}
