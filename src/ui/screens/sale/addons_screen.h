#pragma once

#include "core/api/catalog.h"
#include "ui/chrome/scaffold_page.h"

class AddonTile;
class BigButton;
class QScrollArea;
class QVBoxLayout;
class StyledLabel;
class TileGrid;

// Products offered on top of the sale before the summary. The page keeps
// nothing itself: what is chosen lives in the controller's cart, and a tap
// on a tile toggles it there.
class AddonsScreen : public ScaffoldPage {
    Q_OBJECT

public:
    static constexpr int tileHeight = 150;

    explicit AddonsScreen(KioskController &controller, QWidget *parent = nullptr);

    const QList<AddonTile *> &tiles() const { return m_tiles; }
    TileGrid *grid() const { return m_grid; }

protected:
    void sync() override;

private:
    QList<Product> offered() const;
    // The tiles for what is offered now; `screen` gives the grid's columns.
    void showTiles(QWidget *screen);

    StyledLabel *m_hello = nullptr;
    StyledLabel *m_title = nullptr;
    StyledLabel *m_sub = nullptr;
    // The add-ons taken out of the cart because the gym stopped offering them.
    StyledLabel *m_gone = nullptr;
    QStringList m_goneNames;
    // What the tiles were made for.
    QList<Product> m_shown;
    bool m_portrait = false;
    QVBoxLayout *m_column = nullptr;
    QScrollArea *m_gridScroll = nullptr;
    TileGrid *m_grid = nullptr;
    QList<AddonTile *> m_tiles;
    BigButton *m_noThanks = nullptr;
    BigButton *m_continue = nullptr;
};
