#include "ui/screens/sale/catalog_screen.h"

#include "ui/access/kiosk_accessibility.h"
#include "core/api/money.h"
#include "core/state/kiosk_controller.h"
#include "core/theme/colors.h"
#include "ui/theming/kiosk_colors.h"
#include "ui/theming/theme_host.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/choice_chip.h"
#include "ui/widgets/glyph_label.h"
#include "ui/widgets/price_chip.h"
#include "ui/widgets/product_tile.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/shrink_to_fit_label.h"
#include "ui/widgets/surface_card.h"
#include "ui/widgets/tappable_card.h"
#include "ui/widgets/tile_grid.h"
#include "ui/widgets/wrapping_row.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int tabGap = 10;
constexpr int groupGap = 16;
constexpr int chipGap = 12;
// No membership chip is shorter: a screen holds no more of them than this
// counts with.
constexpr int leastChipHeight = 100;
// A list of memberships this long, longer than any gym's own, is built whole
// when it opens.
constexpr int wholeList = 60;
constexpr int gridGap = 16;
constexpr int inviteWidth = 520;
// A category named at length still leaves room for the tabs beside it.
constexpr int longestTab = 440;

QString tabName(const CatalogScreen::Tab &tab)
{
    switch (tab.kind) {
    case CatalogScreen::TabKind::memberships:
        return QStringLiteral("tabMemberships");
    case CatalogScreen::TabKind::products:
        return QStringLiteral("tabCategory%1").arg(tab.categoryId);
    case CatalogScreen::TabKind::giftCards:
        return QStringLiteral("tabGiftCards");
    }
    Q_UNREACHABLE();
}

// A scroll view the finger drags, showing the page's background through.
QScrollArea *scrollView(Qt::Orientation direction, QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The finger scrolls a row of tabs; a bar under it would only take room.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (direction == Qt::Horizontal)
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(content);
    // After setWidget, which turns filling on.
    content->setAutoFillBackground(false);
    QScroller::grabGesture(scroll->viewport(), QScroller::TouchGesture);
    return scroll;
}

// Wraps at whatever width the column has: a name written as one long word
// breaks inside the word instead of pushing the page wider than the screen.
void wrapAnyWidth(StyledLabel *label)
{
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Ignored, label->sizePolicy().verticalPolicy());
}

StyledLabel *wrapped(const StyledLabel::StyleOf &style, const QString &text, const char *name)
{
    auto *label = new StyledLabel(text, style);
    label->setObjectName(QString::fromLatin1(name));
    wrapAnyWidth(label);
    return label;
}

StyledLabel::StyleOf withLineHeight(qreal pixelSize, int weight, QColor KioskPalette::*color, qreal lineHeight)
{
    return [=](const KioskTheme &theme) {
        TextStyle style = TextStyle::roboto(pixelSize, weight, theme.palette.*color);
        style.lineHeight = lineHeight;
        return style;
    };
}

int cardMargin(const Responsive &screen)
{
    return screen.compact() ? 18 : 22;
}

int tileHeight(const Responsive &screen)
{
    return screen.compact() ? 186 : 206;
}

} // namespace

CatalogScreen::CatalogScreen(KioskController &controller, QWidget *parent)
    : ScaffoldPage(controller, KioskScaffold::Options::forStep(controller, KioskStep::catalog, {.showBack = false}),
                   parent)
{
    // What the catalogue shows comes from the connection alone.
    followOnly({});
    setObjectName(QStringLiteral("catalogScreen"));
    m_column = new QVBoxLayout(body());
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    m_title = new StyledLabel(StyledLabel::role(&KioskTheme::displaySmall));
    m_title->setObjectName(QStringLiteral("catalogTitle"));
    wrapAnyWidth(m_title);
    m_sub = new StyledLabel(StyledLabel::fixed(18, 400, &KioskPalette::muted));
    m_sub->setObjectName(QStringLiteral("catalogSub"));
    wrapAnyWidth(m_sub);

    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("catalogTabRow"));
    KioskAccessibility::setRole(row, QAccessible::PageTabList);
    m_tabRow = new QHBoxLayout(row);
    m_tabRow->setContentsMargins(0, 0, 0, 0);
    m_tabRow->setSpacing(tabGap);
    m_tabRow->addStretch(1);
    m_tabBar = scrollView(Qt::Horizontal, row);
    m_tabBar->setObjectName(QStringLiteral("catalogTabs"));
    m_tabBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The bar with the room under it, so that both go when the bar goes.
    m_tabArea = new QWidget;
    auto *area = new QVBoxLayout(m_tabArea);
    area->setContentsMargins(0, 0, 0, 18);
    area->addWidget(m_tabBar);

    m_column->addSpacing(24);
    m_column->addWidget(m_title);
    m_column->addSpacing(6);
    m_column->addWidget(m_sub);
    m_column->addSpacing(22);
    m_column->addWidget(m_tabArea);
    // The body of the current tab goes here (index 6), then the room under
    // it; the stretch takes the height only while there is no body.
    m_column->addSpacing(12);
    m_column->addStretch(0);

    sync();
}

QList<CatalogScreen::Tab> CatalogScreen::tabsOf(const Catalog &catalog, const Strings &t)
{
    QList<Tab> tabs;
    if (!catalog.memberships.isEmpty())
        tabs.append({t.get(QStringLiteral("tab_memberships")), TabKind::memberships, 0});
    for (const CatalogCategory &category : catalog.categories) {
        const bool stocked = std::any_of(catalog.products.cbegin(), catalog.products.cend(), [&](const Product &p) {
            return p.categoryId == category.id && p.inStock;
        });
        if (stocked)
            tabs.append({category.name, TabKind::products, category.id});
    }
    if (catalog.giftCards.enabled)
        tabs.append({t.get(QStringLiteral("tab_gift_cards")), TabKind::giftCards, 0});
    return tabs;
}

std::optional<int> CatalogScreen::currentTab() const
{
    if (m_tabs.isEmpty())
        return std::nullopt;
    return qBound(0, m_tab, int(m_tabs.size()) - 1);
}

void CatalogScreen::selectTab(int index)
{
    m_tab = index;
    sync();
}

void CatalogScreen::sync()
{
    // A tap has moved the flow on and this page is fading out: it keeps
    // showing what was tapped.
    if (m_title && !m_title->text().isEmpty() && controller().step() != KioskStep::catalog)
        return;
    const Strings t = controller().t();
    m_title->setText(t.get(QStringLiteral("choose_membership")));
    m_sub->setText(t.get(QStringLiteral("choose_membership_sub")));
    m_tabs = tabsOf(controller().catalog(), t);
    syncTabBar();
    syncBody();
}

void CatalogScreen::syncTabBar()
{
    m_tabArea->setVisible(m_tabs.size() >= 2);
    bool same = m_tabChips.size() == m_tabs.size();
    for (qsizetype i = 0; same && i < m_tabs.size(); ++i)
        same = m_tabChips[i]->label() == m_tabs[i].label && m_tabChips[i]->objectName() == tabName(m_tabs[i]);
    if (!same) {
        // Later, not now: the tap that led here may still be running in one.
        for (ChoiceChip *chip : std::as_const(m_tabChips)) {
            chip->hide();
            chip->deleteLater();
        }
        m_tabChips.clear();
        for (qsizetype i = 0; i < m_tabs.size(); ++i) {
            auto *chip = new ChoiceChip(m_tabs[i].label, 18, 600);
            chip->setObjectName(tabName(m_tabs[i]));
            KioskAccessibility::setRole(chip, QAccessible::PageTab);
            chip->setPadding(QMargins(22, 12, 22, 12));
            chip->setMaximumWidth(longestTab);
            connect(chip, &QAbstractButton::clicked, this, [this, i] { selectTab(int(i)); });
            m_tabRow->insertWidget(int(i), chip);
            m_tabChips.append(chip);
        }
        if (!m_tabChips.isEmpty())
            m_tabBar->setFixedHeight(m_tabChips.first()->sizeHint().height());
    }
    const std::optional<int> current = currentTab();
    for (qsizetype i = 0; i < m_tabChips.size(); ++i)
        m_tabChips[i]->setChosen(current == i, same);
    revealCurrentTab();
}

void CatalogScreen::revealCurrentTab()
{
    // Once the row is laid out: a tab half out of sight at the end of the
    // row scrolls in when it becomes the current one.
    QMetaObject::invokeMethod(
        this,
        [this] {
            const std::optional<int> current = currentTab();
            if (current && *current < m_tabChips.size() && m_tabArea->isVisible())
                m_tabBar->ensureWidgetVisible(m_tabChips[*current], tabGap, 0);
        },
        Qt::QueuedConnection);
}

CatalogScreen::Shown CatalogScreen::shownFor(const Tab &tab) const
{
    const Catalog &catalog = controller().catalog();
    Shown shown;
    shown.kind = tab.kind;
    shown.categoryId = tab.categoryId;
    shown.language = controller().t().language();
    switch (tab.kind) {
    case TabKind::memberships:
        shown.groups = catalog.groups;
        break;
    case TabKind::products:
        shown.products = catalog.productsIn(tab.categoryId);
        break;
    case TabKind::giftCards:
        shown.giftCards = catalog.giftCards;
        // The currency the gift card will be sold in: startGiftCard() puts
        // the first membership's currency into the cart, and the gift card
        // page shows its amounts in that. A catalogue step has no cart line
        // of its own to ask (start() empties the cart; Back from a later step
        // leaves the line chosen there, in whatever currency that had).
        shown.currency = catalog.memberships.isEmpty() ? QStringLiteral("MKD") : catalog.memberships.first().currency;
        break;
    }
    return shown;
}

void CatalogScreen::syncBody()
{
    const std::optional<int> current = currentTab();
    std::optional<Shown> wanted;
    if (current)
        wanted = shownFor(m_tabs[*current]);
    if (wanted == m_shown)
        return;
    m_shown = wanted;

    if (m_body) {
        // Later, not now: the tap that led here may still be running in it.
        m_body->hide();
        m_body->deleteLater();
        m_body = nullptr;
    }
    m_groupCards.clear();
    m_plans.reset();
    m_grid.clear();
    if (!wanted)
        return;

    QWidget *content = nullptr;
    switch (wanted->kind) {
    case TabKind::memberships:
        content = buildPlans(*wanted);
        break;
    case TabKind::products:
        content = buildProducts(*wanted);
        break;
    case TabKind::giftCards:
        content = buildGiftCardInvite(*wanted);
        break;
    }
    m_body = scrollView(Qt::Vertical, content);
    m_body->setObjectName(QStringLiteral("catalogBody"));
    if (m_plans) {
        const QScrollBar *bar = m_body->verticalScrollBar();
        connect(bar, &QScrollBar::valueChanged, this, &CatalogScreen::feedPlans);
        connect(bar, &QScrollBar::rangeChanged, this, &CatalogScreen::feedPlans);
    }
    m_column->insertWidget(6, m_body, 1);
    fitToScreen();
}

QWidget *CatalogScreen::buildPlans(const Shown &shown)
{
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("planList"));
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(groupGap);
    column->addSpacing(4);
    column->addStretch(1);

    // A catalogue without groups comes as one group without a name: its
    // header would be an empty box.
    const bool headers = !(shown.groups.size() == 1 && shown.groups.first().name.isEmpty());
    m_plans = PlanFeed{.groups = shown.groups, .headers = headers, .column = column};
    // A gym's own list comes whole; a longer one a screen at a time.
    addPlans(qMax(plansPerScreen(), wholeList));
    return list;
}

int CatalogScreen::plansPerScreen() const
{
    // The window is taller than the list's view: its height leaves room for
    // a scroll before the next batch is needed.
    const QSize screen = Responsive::of(this).size();
    const int perLine = qMax(1, (screen.width() + chipGap) / (PriceChip::defaultWidth + chipGap));
    return perLine * (screen.height() / (leastChipHeight + chipGap) + 1);
}

void CatalogScreen::addPlans(int count)
{
    PlanFeed &feed = *m_plans;
    const Strings t = controller().t();
    while (count > 0 && !feed.done()) {
        const MembershipGroup &group = feed.groups[feed.group];
        if (!feed.row) {
            auto *card = new SurfaceCard(&KioskPalette::surface);
            card->setObjectName(QStringLiteral("planGroup%1").arg(feed.group));
            auto *inside = new QVBoxLayout(card);
            inside->setSpacing(0);
            const int margin = cardMargin(Responsive::of(this));
            inside->setContentsMargins(margin, margin, margin, margin);
            if (feed.headers) {
                inside->addWidget(wrapped(StyledLabel::role(&KioskTheme::headlineSmall, &KioskPalette::text),
                                          group.name, "groupName"));
                if (!group.description.isEmpty()) {
                    inside->addSpacing(4);
                    inside->addWidget(wrapped(StyledLabel::fixed(16, 400, &KioskPalette::muted), group.description,
                                              "groupDescription"));
                }
                if (!group.features.isEmpty()) {
                    inside->addSpacing(6);
                    inside->addWidget(wrapped(StyledLabel::fixed(14, 400, &KioskPalette::muted),
                                              group.features.join(QStringLiteral(" · ")), "groupFeatures"));
                }
                inside->addSpacing(16);
            }
            feed.row = new WrappingRow(chipGap, chipGap);
            feed.row->setObjectName(QStringLiteral("durationChips"));
            inside->addWidget(feed.row);
            // Before the room and the stretch at the end of the list.
            feed.column->insertWidget(feed.column->count() - 2, card);
            m_groupCards.append(card);
            feed.chips.clear();
            feed.tallest = 0;
        }
        QList<QWidget *> batch;
        QList<PriceChip *> made;
        // In the order Control sends them: Control knows how its plans read best.
        for (; count > 0 && feed.option < group.options.size(); --count, ++feed.option) {
            const Membership &membership = group.options[feed.option];
            auto *chip = new PriceChip;
            chip->setObjectName(QStringLiteral("durationChip%1").arg(membership.id));
            const QString days = t.days(membership.durationDays);
            const QString pill =
                membership.saving > 0
                    ? t.call(QStringLiteral("save_pct"), {{QStringLiteral("percent"), QString::number(membership.saving)}})
                    : QString();
            const QString subLine =
                membership.perMonth
                    ? t.call(QStringLiteral("per_month"), {{QStringLiteral("amount"), membership.perMonthText()}})
                    : days;
            chip->setTexts(membership.label.isEmpty() ? days : membership.label, pill, membership.priceText(),
                           subLine);
            connect(chip, &QAbstractButton::clicked, this, [this, membership] { controller().choose(membership); });
            batch.append(chip);
            made.append(chip);
        }
        feed.row->addControls(batch);
        // A group's chips stand equally tall, whether a saving sits beside
        // the name or, where both do not fit, under it; a taller chip in a
        // later batch raises those before it.
        int tallest = feed.tallest;
        for (const PriceChip *chip : std::as_const(made))
            tallest = qMax(tallest, chip->sizeHint().height());
        if (tallest > feed.tallest)
            for (PriceChip *chip : std::as_const(feed.chips))
                chip->setMinimumHeight(tallest);
        for (PriceChip *chip : std::as_const(made))
            chip->setMinimumHeight(tallest);
        feed.chips += made;
        feed.tallest = tallest;
        if (feed.option >= group.options.size()) {
            ++feed.group;
            feed.option = 0;
            feed.row = nullptr;
        }
    }
}

void CatalogScreen::feedPlans()
{
    if (!m_plans || m_plans->done() || m_plans->feeding || !m_body)
        return;
    const QScrollBar *bar = m_body->verticalScrollBar();
    if (bar->maximum() - bar->value() >= m_body->viewport()->height())
        return;
    // After this turn of the event loop: the frame that shows the list, or
    // the scroll that asked, goes out first.
    m_plans->feeding = true;
    QMetaObject::invokeMethod(
        this,
        [this, body = QPointer<QScrollArea>(m_body)] {
            if (!m_plans || !body || body != m_body)
                return;
            m_plans->feeding = false;
            addPlans(plansPerScreen());
        },
        Qt::QueuedConnection);
}

QWidget *CatalogScreen::buildProducts(const Shown &shown)
{
    auto *grid = new TileGrid(gridGap);
    grid->setObjectName(QStringLiteral("productGrid"));
    const QList<Product> products = shown.products;
    grid->setTiles(int(products.size()), [this, products](int index) {
        const Product &product = products[index];
        auto *tile = new ProductTile(QStringLiteral("arrow_forward"));
        tile->setObjectName(QStringLiteral("product%1").arg(product.id));
        tile->setTexts(product.name, product.unit.value_or(QString()), product.description,
                       formatMoney(product.amount, product.currency));
        connect(tile, &QAbstractButton::clicked, this, [this, product] { controller().chooseProduct(product); });
        return tile;
    });
    m_grid = grid;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 4);
    column->addWidget(grid);
    column->addStretch(1);
    return content;
}

QWidget *CatalogScreen::buildGiftCardInvite(const Shown &shown)
{
    const Strings t = controller().t();
    auto *invite = new TappableCard(&KioskPalette::surface);
    invite->setObjectName(QStringLiteral("giftCardInvite"));
    invite->setMaximumWidth(inviteWidth);
    invite->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *inside = new QVBoxLayout(invite);
    inside->setContentsMargins(28, 26, 28, 28);
    inside->setSpacing(0);
    inside->addWidget(new GlyphLabel(QStringLiteral("card_giftcard"), 46, &KioskPalette::primary));
    inside->addSpacing(14);
    const QString title = t.get(QStringLiteral("gift_card_title"));
    inside->addWidget(wrapped(StyledLabel::role(&KioskTheme::headlineSmall, &KioskPalette::text), title,
                              "giftCardTitle"));
    inside->addSpacing(6);
    inside->addWidget(wrapped(withLineHeight(16, 400, &KioskPalette::muted, 1.35),
                              t.get(QStringLiteral("gift_card_sub")), "giftCardSub"));
    QString spoken = title;
    // The first amount Control lists, not the smallest: Control puts the
    // one it wants seen first.
    if (!shown.giftCards.amounts.isEmpty()) {
        const QString from = t.call(QStringLiteral("from_price"),
                                    {{QStringLiteral("amount"),
                                      formatMoney(shown.giftCards.amounts.first(), shown.currency)}});
        auto *price = new ShrinkToFitLabel(StyledLabel::fixed(22, 700, &KioskPalette::text));
        price->setObjectName(QStringLiteral("giftCardFrom"));
        price->setText(from);
        inside->addSpacing(16);
        inside->addWidget(price);
        spoken += QStringLiteral(", ") + from;
    }
    invite->setText(title);
    invite->setAccessibleName(spoken);
    connect(invite, &QAbstractButton::clicked, this, [this] { controller().startGiftCard(); });

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 4);
    // At the left, 520 wide, or narrower on a narrower screen.
    column->addWidget(invite);
    column->addStretch(1);
    return content;
}

void CatalogScreen::resizeEvent(QResizeEvent *event)
{
    ScaffoldPage::resizeEvent(event);
    fitToScreen();
    revealCurrentTab();
}

void CatalogScreen::fitToScreen()
{
    const Responsive screen = Responsive::of(this);
    const int margin = cardMargin(screen);
    for (const QPointer<QWidget> &card : std::as_const(m_groupCards))
        if (card)
            card->layout()->setContentsMargins(margin, margin, margin, margin);
    if (m_grid) {
        m_grid->setColumns(screen.gridColumns(m_grid->count()));
        m_grid->setTileHeight(tileHeight(screen));
    }
}

