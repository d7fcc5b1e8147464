#pragma once

#include "api/catalog.h"
#include "chrome/scaffold_page.h"

class AddonTile;
class BigButton;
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

    StyledLabel *m_hello = nullptr;
    StyledLabel *m_title = nullptr;
    StyledLabel *m_sub = nullptr;
    TileGrid *m_grid = nullptr;
    QList<AddonTile *> m_tiles;
    BigButton *m_noThanks = nullptr;
    BigButton *m_continue = nullptr;
};
