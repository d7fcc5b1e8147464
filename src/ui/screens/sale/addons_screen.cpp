/*
 * Builds the add-ons page and keeps it in step with the controller. The constructor lays out the
 * heading, a warning line, the tile grid and two buttons. showTiles makes a fresh TileGrid of
 * AddonTiles for what offered() returns and puts it where the old grid was. sync rebuilds the
 * tiles only when the offered list differs from m_shown, collects chosen add-ons no longer
 * offered, refreshes texts and marks, and takes the stale add-ons out of the cart last. Taps and
 * buttons go straight to the controller.
 */
#include "ui/screens/sale/addons_screen.h"

#include "ui/screens/sale/addon_tile.h"
#include "core/state/kiosk_controller.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/big_button.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/tile_grid.h"

#include <QBoxLayout>
#include <algorithm>
#include <QScrollArea>

namespace {

bool portraitScreen(QWidget *parent)
{
    // Called with the parent because the base initializer needs it before the page exists.
    return Responsive::of(parent).portrait();
}

// Between the heading and the tiles, and between the tiles.
constexpr int addonGap = 16;

} // namespace

AddonsScreen::AddonsScreen(KioskController &controller, QWidget *parent)
    : ScaffoldPage(controller,
                   KioskScaffold::Options::forStep(controller, KioskStep::addons, {.scroll = portraitScreen(parent)}),
                   parent)
{
    followOnly(Follow::sale);
    setObjectName(QStringLiteral("addonsScreen"));
    const bool portrait = portraitScreen(parent);
    auto *column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(28);

    m_hello = new StyledLabel(StyledLabel::fixed(24, 700, &KioskPalette::primaryText), body());
    m_hello->setObjectName(QStringLiteral("addonsHello"));
    column->addWidget(m_hello);
    column->addSpacing(4);
    m_title = new StyledLabel(StyledLabel::role(&KioskTheme::displaySmall), body());
    m_title->setObjectName(QStringLiteral("addonsTitle"));
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    column->addSpacing(6);
    m_sub = new StyledLabel(StyledLabel::fixed(18, 400, &KioskPalette::muted), body());
    m_sub->setObjectName(QStringLiteral("addonsSub"));
    m_sub->setWordWrap(true);
    column->addWidget(m_sub);
    m_gone = new StyledLabel(StyledLabel::fixed(16, 500, &KioskPalette::warningText), body());
    m_gone->setObjectName(QStringLiteral("addonsGone"));
    m_gone->setWordWrap(true);
    m_gone->setContentsMargins(0, 10, 0, 0);
    // Hidden until sync has at least one name in m_goneNames.
    m_gone->hide();
    column->addWidget(m_gone);
    column->addSpacing(26);

    // A tile per product, one per row on a portrait screen; a grid that fills
    // the page's height otherwise (the page does not scroll then, the grid
    // does when there are many).
    m_column = column;
    m_portrait = portrait;
    if (!portrait) {
        m_gridScroll = new QScrollArea(body());
        m_gridScroll->setObjectName(QStringLiteral("addonsGridScroll"));
        m_gridScroll->setFrameShape(QFrame::NoFrame);
        m_gridScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_gridScroll->setWidgetResizable(true);
        m_gridScroll->viewport()->setAutoFillBackground(false);
        m_gridScroll->setAutoFillBackground(false);
        // Stretch 1 gives the scroll area the page's spare height.
        column->addWidget(m_gridScroll, 1);
    }
    // Must follow setting m_column and m_portrait and creating the scroll area, as showTiles reads
    // them; the buttons added below land after the grid.
    showTiles(parent);

    column->addSpacing(addonGap);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(14);
    m_noThanks = new BigButton(QString(), body());
    m_noThanks->setObjectName(QStringLiteral("addonsNoThanks"));
    m_noThanks->setOutlined(true);
    m_noThanks->setFixedWidth(220);
    m_continue = new BigButton(QString(), body());
    m_continue->setObjectName(QStringLiteral("addonsContinue"));
    m_continue->setIconName(QStringLiteral("arrow_forward"));
    m_continue->setExpand(true);
    // "No thanks" keeps what was chosen: both go on with the cart as it is.
    connect(m_noThanks, &QPushButton::clicked, this, [this] { this->controller().submitAddons(); });
    connect(m_continue, &QPushButton::clicked, this, [this] { this->controller().submitAddons(); });
    buttons->addWidget(m_noThanks);
    buttons->addWidget(m_continue, 1);
    column->addLayout(buttons);
    column->addSpacing(8);
    // In portrait the spare height goes below the buttons.
    if (portrait)
        column->addStretch(1);
    // Fills every text and mark; the constructor leaves them empty.
    sync();
}

// Catalogue add-ons that are in stock, minus the cart's main item, in catalogue order. Example: A
// in stock, B out of stock, C in stock but the main item gives just A.
QList<Product> AddonsScreen::offered() const
{
    const KioskController &c = controller();
    const std::optional<CartItem> &main = c.cart().mainItem;
    QList<Product> products;
    for (const Product &product : c.catalog().addons)
        if (product.inStock && !(main && main->id == product.id))
            products.append(product);
    return products;
}

void AddonsScreen::showTiles(QWidget *screen)
{
    const QList<Product> products = offered();
    m_shown = products;
    // Rows 12 pixels apart in portrait, addonGap apart in the landscape grid.
    auto *grid = new TileGrid(m_portrait ? 12 : addonGap, body());
    grid->setObjectName(QStringLiteral("addonsGrid"));
    grid->setTileHeight(tileHeight);
    // One column in portrait; otherwise Responsive picks the columns from the product count.
    grid->setColumns(m_portrait ? 1 : Responsive::of(screen).gridColumns(int(products.size())));
    // The old tiles are the old grid's children and go with it.
    m_tiles.clear();
    for (const Product &product : products) {
        auto *tile = new AddonTile(product, grid);
        // The product is captured by value, so the lambda still holds it after m_shown is
        // replaced.
        connect(tile, &QAbstractButton::clicked, this, [this, product] { this->controller().toggleAddon(product); });
        grid->addTile(tile);
        m_tiles.append(tile);
    }
    QWidget *old = m_grid;
    m_grid = grid;
    if (m_gridScroll) {
        // The scroll area deletes the grid it held.
        m_gridScroll->setWidget(grid);
        grid->setAutoFillBackground(false);
    } else if (old) {
        // replaceWidget hands back the layout item that held the old grid; deleting it frees the
        // item only, and the widget is hidden and deleted later.
        delete m_column->replaceWidget(old, grid);
        old->hide();
        old->deleteLater();
    } else {
        // Reached only on the first call in portrait: past m_gone and the 26-pixel spacing after
        // it, which is the end of the column at that point, ahead of the buttons.
        m_column->insertWidget(m_column->indexOf(m_gone) + 2, grid);
    }
    grid->show();
}

void AddonsScreen::sync()
{
    KioskController &c = controller();
    const Strings t = c.t();
    // The catalogue is read again every few seconds: the tiles follow it
    // only when what is offered changed. A chosen add-on no longer offered
    // (out of stock, taken off) leaves the cart, and the page names it.
    QList<CartItem> gone;
    // QList equality, so a product added, removed or moved all count as a change.
    if (offered() != m_shown) {
        showTiles(this);
        for (const CartItem &addon : c.cart().addons) {
            // An add-on is gone when no shown product has its id.
            const bool still = std::any_of(m_shown.cbegin(), m_shown.cend(),
                                           [&](const Product &p) { return addon.id == p.id; });
            if (!still)
                gone.append(addon);
        }
        for (const CartItem &addon : std::as_const(gone))
            if (!m_goneNames.contains(addon.name))
                m_goneNames.append(addon.name);
    }
    m_gone->setVisible(!m_goneNames.isEmpty());
    m_gone->setText(t.call(QStringLiteral("addons_gone"),
                           {{QStringLiteral("names"), m_goneNames.join(QStringLiteral(", "))}}));
    const QString first = c.firstName();
    m_hello->setVisible(!first.isEmpty());
    m_hello->setText(t.call(QStringLiteral("hello_name"), {{QStringLiteral("name"), first}}));
    // A member whose first name is known gets the member title.
    m_title->setText(t.get(first.isEmpty() ? QStringLiteral("addons_title") : QStringLiteral("addons_title_member")));
    m_sub->setText(t.get(QStringLiteral("addons_sub")));
    for (AddonTile *tile : m_tiles)
        tile->setSelected(c.hasAddon(tile->product()));
    m_noThanks->setLabel(t.get(QStringLiteral("no_thanks")));
    const QString next = t.get(QStringLiteral("continue"));
    // With add-ons in the cart the label becomes the continue text, a spaced dot and the cart's
    // totalText; with none, the continue text alone.
    m_continue->setLabel(c.cart().addons.isEmpty() ? next : next + QStringLiteral("  ·  ") + c.cart().totalText());
    // Last, as each removal notifies and shows the page again.
    for (const CartItem &addon : std::as_const(gone)) {
        Product product;
        // Only the id is filled in; a cart item without an id gives 0.
        product.id = addon.id.value_or(0);
        // Checked first: if a notification from an earlier removal has already taken it out,
        // toggling would put it back.
        if (c.hasAddon(product))
            c.toggleAddon(product);
    }
}
