/*
 * Builds the add-ons page: a greeting, a title and a subtitle, a grid with one tile per offered
 * add-on, and two buttons that both call submitAddons() on the controller. The portrait choice is
 * read once in the constructor and fixes the layout from then on. The page holds no selection of
 * its own. A tile tap toggles the product in the controller's cart, and sync() copies the cart
 * back into the labels, the tiles' selected state and the continue button's total.
 */
#include "screens/addons_screen.h"

#include "screens/addon_tile.h"
#include "state/kiosk_controller.h"
#include "theming/styled_label.h"
#include "widgets/big_button.h"
#include "widgets/responsive.h"
#include "widgets/tile_grid.h"

#include <QBoxLayout>
#include <QScrollArea>

namespace {

// Asks the parent because the frame options are needed in the base-class initialiser, before this
// page exists.
bool portraitScreen(QWidget *parent)
{
    return Responsive::of(parent).portrait();
}

KioskScaffold::Options frameFor(const KioskController &controller, bool portrait)
{
    // Only in portrait does the whole page scroll; in landscape the grid sits in its own scroll
    // area instead.
    return {.stepIndex = controller.stepIndexOf(KioskStep::addons),
            .showBack = true,
            .showStartOver = true,
            .scroll = portrait};
}

// Serves as both the landscape tile spacing and the space above the button row.
constexpr int gap = 16;

} // namespace

AddonsScreen::AddonsScreen(KioskController &controller, QWidget *parent)
    : ScaffoldPage(controller, frameFor(controller, portraitScreen(parent)), parent)
{
    setObjectName(QStringLiteral("addonsScreen"));
    // Gives the same answer as in the initialiser, since the parent is the same; every layout
    // branch below follows it.
    const bool portrait = portraitScreen(parent);
    auto *column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(28);

    m_hello = new StyledLabel(StyledLabel::fixed(24, 700, &KioskPalette::primary), body());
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
    column->addSpacing(26);

    // A tile per product, one per row on a portrait screen; a grid that fills
    // the page's height otherwise (the page does not scroll then, the grid
    // does when there are many).
    const QList<Product> products = offered();
    m_grid = new TileGrid(portrait ? 12 : gap, body());
    m_grid->setObjectName(QStringLiteral("addonsGrid"));
    m_grid->setTileHeight(tileHeight);
    // Portrait gives one tile per row; otherwise Responsive picks the column count from the number
    // of products.
    m_grid->setColumns(portrait ? 1 : Responsive::of(parent).gridColumns(int(products.size())));
    for (const Product &product : products) {
        auto *tile = new AddonTile(product, m_grid);
        // The tile does not mark itself here; its selected look comes from sync() reading the
        // cart.
        connect(tile, &QAbstractButton::clicked, this, [this, product] { this->controller().toggleAddon(product); });
        m_grid->addTile(tile);
        m_tiles.append(tile);
    }
    if (portrait) {
        column->addWidget(m_grid);
    } else {
        auto *scroll = new QScrollArea(body());
        scroll->setObjectName(QStringLiteral("addonsGridScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidgetResizable(true);
        scroll->setWidget(m_grid);
        // All three backgrounds are cleared so the page shows through the scroll area.
        m_grid->setAutoFillBackground(false);
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setAutoFillBackground(false);
        column->addWidget(scroll, 1);
    }

    column->addSpacing(gap);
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
    // In portrait the stretch pushes everything up; in landscape the scroll area already takes the
    // spare height with stretch factor 1.
    if (portrait)
        column->addStretch(1);
    // Fills the texts and the tile states before the page is first shown.
    sync();
}

// Keeps catalog order and drops add-ons that are out of stock or have the same id as the cart's
// main item. For example, if the main item is add-on 7, tile 7 is not offered. The result may be
// empty, which leaves an empty grid.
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

void AddonsScreen::sync()
{
    KioskController &c = controller();
    const Strings t = c.t();
    const QString first = c.firstName();
    // The greeting is hidden when there is no first name, but its text is still set.
    m_hello->setVisible(!first.isEmpty());
    m_hello->setText(t.call(QStringLiteral("hello_name"), {{QStringLiteral("name"), first}}));
    m_title->setText(t.get(first.isEmpty() ? QStringLiteral("addons_title") : QStringLiteral("addons_title_member")));
    m_sub->setText(t.get(QStringLiteral("addons_sub")));
    for (AddonTile *tile : m_tiles)
        tile->setSelected(c.hasAddon(tile->product()));
    m_noThanks->setLabel(t.get(QStringLiteral("no_thanks")));
    const QString next = t.get(QStringLiteral("continue"));
    // With no add-ons chosen the label is just the continue text; otherwise the cart total follows
    // after a spaced middle dot.
    m_continue->setLabel(c.cart().addons.isEmpty() ? next : next + QStringLiteral("  ·  ") + c.cart().totalText());
    // Accessible names follow the visible labels, so they change with the language and the total.
    for (BigButton *b : {m_noThanks, m_continue})
        b->setAccessibleName(b->label());
}
