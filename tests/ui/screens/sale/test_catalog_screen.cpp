#include "page_scene.h"
#include "temp_settings.h"
#include "core/api/money.h"
#include "ui/screens/sale/catalog_screen.h"
#include "ui/theming/kiosk_colors.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/choice_chip.h"
#include "ui/widgets/price_chip.h"
#include "ui/widgets/product_tile.h"
#include "ui/widgets/shrink_to_fit_label.h"
#include "ui/widgets/tappable_card.h"
#include "ui/widgets/tile_grid.h"
#include "ui/widgets/tinted_pill.h"
#include "test_main.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QtTest>

#include <algorithm>
#include <memory>

Q_DECLARE_METATYPE(Membership)

namespace {

const QString ellipsis = QStringLiteral("…");
// 2^53: the largest amount a JSON number carries exactly.
constexpr qint64 hugeAmount = 9007199254740992;

Membership plan(qint64 id, qint64 amount, qint64 days = 30, const QString &label = {},
                std::optional<qint64> perMonth = std::nullopt, qint64 saving = 0)
{
    Membership m;
    m.id = id;
    m.name = QStringLiteral("Plan %1").arg(id);
    m.amount = amount;
    m.durationDays = days;
    m.label = label;
    m.perMonth = perMonth;
    m.saving = saving;
    return m;
}

Product product(qint64 id, const QString &name, std::optional<qint64> category, bool inStock = true,
                qint64 amount = 15000)
{
    Product p;
    p.id = id;
    p.name = name;
    p.amount = amount;
    p.categoryId = category;
    p.inStock = inStock;
    return p;
}

MembershipGroup group(const QString &name, const QList<Membership> &options)
{
    return MembershipGroup{.key = name, .name = name, .options = options};
}

// Memberships in groups (the flat list holds them all), categories with
// their products, and gift cards when amounts are given.
Catalog catalog(const QList<MembershipGroup> &groups, const QList<CatalogCategory> &categories = {},
                const QList<Product> &products = {}, std::optional<QList<qint64>> giftAmounts = std::nullopt)
{
    Catalog c;
    c.groups = groups;
    for (const MembershipGroup &g : groups)
        c.memberships += g.options;
    c.categories = categories;
    c.products = products;
    if (giftAmounts) {
        c.giftCards.enabled = true;
        c.giftCards.amounts = *giftAmounts;
    }
    return c;
}

QByteArray json(const Catalog &c)
{
    return QByteArray::fromStdString(c.toJson().dump());
}

QString repeated(const QString &piece, int length)
{
    QString text;
    while (text.size() < length)
        text += piece;
    return text.left(length);
}

// A kiosk at the catalogue step with the page on screen: on the demo
// service, or on a local Control serving a catalogue of the test's own.
struct CatalogScene : PageScene<CatalogScreen> {
    using PageScene::PageScene;

    static std::unique_ptr<CatalogScene> demo(QSize size = fullHd)
    {
        auto scene = std::make_unique<CatalogScene>(size);
        scene->open();
        return scene;
    }

    // The catalogue must have something to sell, or the kiosk is out of
    // service and never reaches the catalogue step.
    static std::unique_ptr<CatalogScene> live(const QByteArray &catalogue, QSize size = fullHd,
                                              const QByteArray &config = "{\"gym_name\":\"Iron Temple\",\"language\":\"en\"}")
    {
        auto scene = std::make_unique<CatalogScene>(OnControl{.catalog = catalogue, .config = config}, size);
        scene->open();
        return scene;
    }
    static std::unique_ptr<CatalogScene> live(const Catalog &c, QSize size = fullHd,
                                              const QByteArray &config = "{\"gym_name\":\"Iron Temple\",\"language\":\"en\"}")
    {
        return live(json(c), size, config);
    }

    void open()
    {
        controller->start();
        QCOMPARE(controller->step(), KioskStep::catalog);
        show();
    }

    void serve(const Catalog &c) { control->setCatalog(FakeReply::json(200, json(c))); }
    void refresh()
    {
        runTask(controller->refresh());
        settle();
    }

    template <typename W = QWidget>
    W *find(const QString &name) const
    {
        return page->findChild<W *>(name);
    }
    // The tab pills as the customer reads them, left to right.
    QStringList tabLabels() const
    {
        QStringList labels;
        auto *bar = find<QScrollArea>(QStringLiteral("catalogTabs"));
        if (!bar->isVisible())
            return labels;
        QList<ChoiceChip *> chips = bar->findChildren<ChoiceChip *>();
        std::sort(chips.begin(), chips.end(), [](auto *a, auto *b) { return a->x() < b->x(); });
        for (ChoiceChip *chip : chips)
            if (chip->isVisible())
                labels << chip->labelWidget()->shownText();
        return labels;
    }
    void click(QWidget *w) const
    {
        QVERIFY2(w, "nothing to click");
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        settle();
    }
    void clickTab(const QString &name) const { click(find(name)); }
};

// Everything `parent` shows directly inside it: each visible child within
// its bounds and clear of its siblings. Empty when nothing overlaps.
QStringList overlaps(const QWidget *parent)
{
    QList<const QWidget *> shown;
    for (const QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isVisibleTo(parent) && !child->geometry().isEmpty())
            shown << child;
    QStringList faults;
    const auto name = [](const QWidget *w) { return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName(); };
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (!parent->rect().contains(shown[i]->geometry()))
            faults << QStringLiteral("%1 sticks out of %2").arg(name(shown[i]), name(parent));
        for (qsizetype j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                faults << QStringLiteral("%1 overlaps %2 in %3").arg(name(shown[i]), name(shown[j]), name(parent));
    }
    return faults;
}

// The text was cut at a whole character (a letter with all its marks).
bool cutAtGrapheme(const QString &full, const QString &shown)
{
    if (!shown.endsWith(ellipsis))
        return false;
    const QString kept = shown.chopped(1);
    if (!full.startsWith(kept))
        return false;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, full);
    graphemes.setPosition(int(kept.size()));
    return graphemes.isAtBoundary();
}

// A row for each screen the kiosk is made for: landscape, portrait, small.
void screenRows()
{
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1920x1080") << QSize(1920, 1080);
    QTest::newRow("1080x1920") << QSize(1080, 1920);
    QTest::newRow("800x600") << QSize(800, 600);
}

// `count` memberships with ids from `first`, named by their id.
QList<Membership> plans(qint64 first, int count)
{
    QList<Membership> list;
    for (int i = 0; i < count; ++i)
        list << plan(first + i, 100000 + i * 100, 30, QStringLiteral("Plan %1").arg(first + i));
    return list;
}

// The membership chips made so far, as the customer reads them: card by
// card, line by line, left to right.
QList<PriceChip *> madeChips(const CatalogScene &scene)
{
    const QWidget *list = scene.find(QStringLiteral("planList"));
    QList<PriceChip *> chips = list->findChildren<PriceChip *>();
    const auto at = [list](const PriceChip *chip) { return chip->mapTo(list, QPoint(0, 0)); };
    std::sort(chips.begin(), chips.end(), [&](auto *a, auto *b) {
        const QPoint pa = at(a);
        const QPoint pb = at(b);
        return std::pair(pa.y(), pa.x()) < std::pair(pb.y(), pb.x());
    });
    return chips;
}

// Scrolls the list to its end again and again, as a customer flicking on
// would, until every chip of `total` is made. A batch takes a few turns of
// the event loop to be laid out and lengthen the list, so a scroll may find
// the end where it was; three in a row that bring nothing are a fault.
void scrollUntilAllMade(const CatalogScene &scene, int total)
{
    QScrollBar *bar = scene.page->tabBody()->verticalScrollBar();
    qsizetype made = madeChips(scene).size();
    for (int idle = 0; made < total && idle < 3;) {
        bar->setValue(bar->maximum());
        CatalogScene::settle();
        const qsizetype now = madeChips(scene).size();
        idle = now > made ? 0 : idle + 1;
        made = now;
    }
    QCOMPARE(made, qsizetype(total));
    // The last batch laid out and the list lengthened by it.
    CatalogScene::settle();
    CatalogScene::settle();
}

} // namespace

class TestCatalogScreen : public QObject {
    Q_OBJECT

private:
    TempSettings m_settingsFolder;

private slots:
    // Memberships, each category with something in stock, gift cards, in
    // the language in force.
    void demoTabs_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("en") << QString() << QStringList{"Memberships", "Massages", "Bar", "Gift cards"};
        QTest::newRow("mk") << QStringLiteral("mk")
                            << QStringList{"Членарини", "Massages", "Bar", "Подарок картички"};
    }
    void demoTabs()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, labels);
        auto scene = CatalogScene::demo();
        if (!language.isEmpty())
            scene->controller->setLanguage(language);
        CatalogScene::settle();
        QCOMPARE(scene->tabLabels(), labels);
        QCOMPARE(scene->page->currentTab(), std::optional<int>(0));
        QCOMPARE(scene->find<StyledLabel>(QStringLiteral("catalogTitle"))->text(),
                 scene->controller->t().get(QStringLiteral("choose_membership")));
        QCOMPARE(scene->find<StyledLabel>(QStringLiteral("catalogSub"))->text(),
                 scene->controller->t().get(QStringLiteral("choose_membership_sub")));
    }

    // Each tab shows its own body under the same title; the pill tapped is
    // the one filled.
    void eachTabShowsItsBody_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("memberships") << "tabMemberships" << "planList"
                                     << QStringList{"durationChip4", "durationChip1", "durationChip2",
                                                    "durationChip6", "durationChip5", "durationChip3"};
        QTest::newRow("massages") << "tabCategory10" << "productGrid"
                                  << QStringList{"product101", "product102", "product103"};
        QTest::newRow("bar") << "tabCategory11" << "productGrid"
                             << QStringList{"product110", "product111", "product112"};
        QTest::newRow("gift cards") << "tabGiftCards" << "giftCardInvite" << QStringList{"giftCardInvite"};
    }
    void eachTabShowsItsBody()
    {
        QFETCH(QString, tab);
        QFETCH(QString, body);
        QFETCH(QStringList, items);
        auto scene = CatalogScene::demo();
        // From another tab, so that every tap changes something.
        scene->clickTab(tab == u"tabGiftCards" ? QStringLiteral("tabCategory11") : QStringLiteral("tabGiftCards"));
        scene->clickTab(tab);
        QScrollArea *shown = scene->page->tabBody();
        QVERIFY(shown && shown->isVisible());
        QVERIFY(shown->findChild<QWidget *>(body));
        QStringList found;
        for (QAbstractButton *b : shown->findChildren<QAbstractButton *>())
            if (b->isVisible())
                found << b->objectName();
        QCOMPARE(found, items);
        // Only the body of the current tab is on the page.
        QCOMPARE(scene->page->findChildren<QScrollArea *>(QStringLiteral("catalogBody")).size(), 1);
        for (ChoiceChip *chip : scene->find<QScrollArea>(QStringLiteral("catalogTabs"))->findChildren<ChoiceChip *>())
            QCOMPARE(chip->isChosen(), chip->objectName() == tab);
        QCOMPARE(scene->controller->step(), KioskStep::catalog);
    }

    // The pill of the tab on screen is filled in primary, the others are
    // surface with a border outline.
    void pillColours()
    {
        auto scene = CatalogScene::demo();
        const KioskPalette palette = KioskColors::of(scene->page).palette;
        auto *chosen = scene->find<ChoiceChip>(QStringLiteral("tabMemberships"));
        auto *other = scene->find<ChoiceChip>(QStringLiteral("tabCategory10"));
        QCOMPARE(chosen->fillColor(), palette.primary);
        QCOMPARE(chosen->labelColor(), palette.onPrimary);
        QCOMPARE(other->fillColor(), palette.surface);
        QCOMPARE(other->outlineColor(), palette.outline);
        QCOMPARE(other->labelColor(), palette.text);
        QCOMPARE(chosen->labelWidget()->textFont().pixelSize(), 18);
        QCOMPARE(chosen->labelWidget()->textFont().weight(), QFont::DemiBold);
    }

    // A tap puts that one thing into a new cart and moves the flow on.
    void tapStartsTheSale_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("type");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<KioskStep>("step");
        QTest::newRow("a duration") << "tabMemberships" << "durationChip2" << "membership" << qint64(2)
                                    << KioskStep::member;
        QTest::newRow("a product") << "tabCategory11" << "product111" << "product" << qint64(111)
                                   << KioskStep::member;
        QTest::newRow("the gift card invitation") << "tabGiftCards" << "giftCardInvite" << "gift_card"
                                                  << qint64(-1) << KioskStep::giftcard;
    }
    void tapStartsTheSale()
    {
        QFETCH(QString, tab);
        QFETCH(QString, item);
        QFETCH(QString, type);
        QFETCH(qint64, id);
        QFETCH(KioskStep, step);
        auto scene = CatalogScene::demo();
        scene->clickTab(tab);
        auto *target = scene->page->tabBody()->findChild<QAbstractButton *>(item);
        QVERIFY(target);
        QVERIFY(!target->accessibleName().isEmpty());
        scene->click(target);
        QCOMPARE(scene->controller->step(), step);
        const CartItem line = scene->controller->cart().mainItem.value();
        QCOMPARE(line.type, type);
        QCOMPARE(line.id.value_or(-1), id);
        QVERIFY(scene->controller->cart().addons.isEmpty());
        if (type == u"membership")
            QCOMPARE(scene->controller->chosenMembership()->id, id);
        // The page fading out still shows what was tapped.
        QVERIFY(scene->page->tabBody()->findChild<QAbstractButton *>(item));
    }

    // The tab list follows the catalogue: a category only with something in
    // stock, products only with a category, gift cards only when enabled.
    void tabsFollowTheCatalogue_data()
    {
        QTest::addColumn<QByteArray>("catalogue");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<QString>("body");
        const QList<MembershipGroup> plans{group({}, {plan(1, 150000)})};
        const QList<CatalogCategory> shop{{7, QStringLiteral("Shop")}, {8, QStringLiteral("Sold out")}};
        QTest::newRow("memberships only: no tab bar, the plans at once")
            << json(catalog(plans)) << QStringList{} << "planList";
        QTest::newRow("nothing for this page: title and subtitle only")
            << json(catalog({}, shop, {product(80, "Shaker", 8, false), product(90, "Loose", std::nullopt)}))
            << QStringList{} << "";
        QTest::newRow("a sold-out category and products without one have no tab")
            << json(catalog(plans, shop,
                            {product(70, "Towel", 7), product(80, "Shaker", 8, false),
                             product(90, "Loose", std::nullopt)}))
            << QStringList{"Memberships", "Shop"} << "planList";
        QTest::newRow("a category alone shows its grid")
            << json(catalog({}, shop, {product(70, "Towel", 7)})) << QStringList{} << "productGrid";
        QTest::newRow("gift cards alone, without amounts") << json(catalog({}, {}, {}, QList<qint64>{}))
                                                          << QStringList{} << "giftCardInvite";
        Catalog disabled = catalog(plans, shop, {product(70, "Towel", 7)}, QList<qint64>{5000});
        disabled.giftCards.enabled = false;
        QTest::newRow("disabled gift cards have no tab")
            << json(disabled) << QStringList{"Memberships", "Shop"} << "planList";
    }
    void tabsFollowTheCatalogue()
    {
        QFETCH(QByteArray, catalogue);
        QFETCH(QStringList, tabs);
        QFETCH(QString, body);
        auto scene = CatalogScene::live(catalogue);
        QCOMPARE(scene->tabLabels(), tabs);
        QVERIFY(scene->find(QStringLiteral("catalogTitle"))->isVisible());
        QVERIFY(scene->find(QStringLiteral("catalogSub"))->isVisible());
        if (body.isEmpty()) {
            QCOMPARE(scene->page->tabBody(), nullptr);
            QCOMPARE(scene->page->currentTab(), std::nullopt);
        } else {
            QVERIFY(scene->page->tabBody()->findChild<QWidget *>(body));
        }
        if (body == u"giftCardInvite")
            QVERIFY(!scene->find(QStringLiteral("giftCardFrom")));
    }

    // The selected tab stays as tapped while tabs come and go; the page
    // shows the last tab while there are fewer.
    void selectedTabIsClampedNotForgotten()
    {
        const QList<MembershipGroup> plans{group({}, {plan(1, 150000)})};
        const QList<CatalogCategory> categories{{7, QStringLiteral("Shop")}, {8, QStringLiteral("Bar")}};
        const Catalog four = catalog(plans, categories, {product(70, "Towel", 7), product(80, "Water", 8)},
                                     QList<qint64>{5000});
        const Catalog three = catalog(plans, categories, {product(70, "Towel", 7), product(80, "Water", 8, false)},
                                      QList<qint64>{5000});
        auto scene = CatalogScene::live(four);
        QCOMPARE(scene->tabLabels(), (QStringList{"Memberships", "Shop", "Bar", "Gift cards"}));
        scene->clickTab(QStringLiteral("tabGiftCards"));
        QCOMPARE(scene->page->selectedTab(), 3);

        scene->serve(three);
        scene->refresh();
        QCOMPARE(scene->tabLabels(), (QStringList{"Memberships", "Shop", "Gift cards"}));
        QCOMPARE(scene->page->selectedTab(), 3);
        QCOMPARE(scene->page->currentTab(), std::optional<int>(2));
        QVERIFY(scene->page->tabBody()->findChild<QWidget *>(QStringLiteral("giftCardInvite")));
        QVERIFY(scene->find<ChoiceChip>(QStringLiteral("tabGiftCards"))->isChosen());

        // The water is back: the fourth tab again, which is Gift cards again.
        scene->serve(four);
        scene->refresh();
        QCOMPARE(scene->page->currentTab(), std::optional<int>(3));
        QVERIFY(scene->page->tabBody()->findChild<QWidget *>(QStringLiteral("giftCardInvite")));

        // Down to one tab: the plans, without a bar.
        scene->serve(catalog(plans));
        scene->refresh();
        QCOMPARE(scene->tabLabels(), QStringList{});
        QCOMPARE(scene->page->currentTab(), std::optional<int>(0));
        QVERIFY(scene->page->tabBody()->findChild<QWidget *>(QStringLiteral("planList")));
    }

    // A tab tapped at the end of a row wider than the screen scrolls into
    // sight.
    void chosenTabScrollsIntoSight()
    {
        const QString longName = repeated(QStringLiteral("Recovery and massage "), 60);
        const Catalog c = catalog({group({}, {plan(1, 150000)})}, {{7, longName}, {8, longName}},
                                  {product(70, "Towel", 7), product(80, "Water", 8)}, QList<qint64>{5000});
        auto scene = CatalogScene::live(c, QSize(800, 600));
        auto *bar = scene->find<QScrollArea>(QStringLiteral("catalogTabs"));
        auto *gift = scene->find<ChoiceChip>(QStringLiteral("tabGiftCards"));
        const auto inSight = [&] {
            const QRect shown(gift->mapTo(bar->viewport(), QPoint(0, 0)), gift->size());
            return bar->viewport()->rect().contains(shown);
        };
        QVERIFY(!inSight());
        scene->click(gift);
        QVERIFY(inSight());
        QVERIFY(gift->isChosen());
    }

    // A refresh that changes nothing on the tab leaves its body alone: the
    // list keeps where the customer scrolled to.
    void unchangedRefreshKeepsTheScroll()
    {
        QList<Product> many;
        for (int i = 0; i < 30; ++i)
            many << product(100 + i, QStringLiteral("Item %1").arg(i), 7);
        const Catalog shop = catalog({group({}, {plan(1, 150000)})}, {{7, QStringLiteral("Shop")}}, many);
        auto scene = CatalogScene::live(shop);
        scene->clickTab(QStringLiteral("tabCategory7"));
        QScrollArea *body = scene->page->tabBody();
        QVERIFY(body->verticalScrollBar()->maximum() > 400);
        body->verticalScrollBar()->setValue(400);
        scene->refresh();
        QCOMPARE(scene->page->tabBody(), body);
        QCOMPARE(body->verticalScrollBar()->value(), 400);

        // A new price is shown at the next refresh.
        many[0].amount = 99900;
        Catalog dearer = shop;
        dearer.products = many;
        scene->serve(dearer);
        scene->refresh();
        QCOMPARE(scene->find<ProductTile>(QStringLiteral("product100"))->price()->text(), QStringLiteral("999 ден."));
    }

    // Group headers show unless the catalogue has one group without a name
    // (a catalogue without groups comes that way).
    void groupHeaders_data()
    {
        QTest::addColumn<QByteArray>("catalogue");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("no groups: one unnamed group, no header")
            << QByteArray("{\"memberships\":[{\"id\":1,\"name\":\"Monthly\",\"amount\":150000},"
                          "{\"id\":2,\"name\":\"Yearly\",\"amount\":1200000,\"duration_days\":365}]}")
            << QStringList{};
        QTest::newRow("one named group") << json(catalog({group("Gym", {plan(1, 150000)})})) << QStringList{"Gym"};
        QTest::newRow("two groups, one unnamed")
            << json(catalog({group("Gym", {plan(1, 150000)}), group({}, {plan(2, 90000)})}))
            << QStringList{"Gym", ""};
    }
    void groupHeaders()
    {
        QFETCH(QByteArray, catalogue);
        QFETCH(QStringList, names);
        auto scene = CatalogScene::live(catalogue);
        QStringList shown;
        for (StyledLabel *name : scene->page->tabBody()->findChildren<StyledLabel *>(QStringLiteral("groupName")))
            shown << name->text();
        QCOMPARE(shown, names);
        // The chips show either way, in the order Control sent them.
        QList<PriceChip *> chips = scene->page->tabBody()->findChildren<PriceChip *>();
        QCOMPARE(chips.size(), scene->controller->catalog().memberships.size());
        QCOMPARE(chips.first()->objectName(), QStringLiteral("durationChip1"));
    }

    void groupHeaderTexts()
    {
        MembershipGroup gym = group("Gym", {plan(1, 150000)});
        gym.description = QStringLiteral("The gym floor and the classes");
        gym.features = {QStringLiteral("All zones"), QStringLiteral("Any time")};
        auto scene = CatalogScene::live(catalog({gym, group("Student", {plan(2, 120000)})}));
        auto *card = scene->find(QStringLiteral("planGroup0"));
        QCOMPARE(card->findChild<StyledLabel *>(QStringLiteral("groupDescription"))->text(), gym.description);
        QCOMPARE(card->findChild<StyledLabel *>(QStringLiteral("groupFeatures"))->text(),
                 QStringLiteral("All zones · Any time"));
        // Nothing empty takes room in the second card.
        auto *student = scene->find(QStringLiteral("planGroup1"));
        QVERIFY(!student->findChild<QWidget *>(QStringLiteral("groupDescription")));
        QVERIFY(!student->findChild<QWidget *>(QStringLiteral("groupFeatures")));
    }

    // Label, saving pill, price and the line under it.
    void durationChip_data()
    {
        QTest::addColumn<Membership>("membership");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("sub");
        QTest::newRow("no label: the days") << plan(1, 150000, 30) << "30 days" << "" << "1.500 ден." << "30 days";
        QTest::newRow("one day") << plan(2, 30000, 1) << "1 day" << "" << "300 ден." << "1 day";
        QTest::newRow("label, per month, saving")
            << plan(3, 1500000, 365, "12 months", 125000, 17) << "12 months" << "Save 17%" << "15.000 ден."
            << "1.250 ден. / month";
        QTest::newRow("no saving, no pill") << plan(4, 150050, 30, "1 month", 150050, 0) << "1 month" << ""
                                            << "1.500,50 ден." << "1.500,50 ден. / month";
    }
    void durationChip()
    {
        QFETCH(Membership, membership);
        QFETCH(QString, label);
        QFETCH(QString, pill);
        QFETCH(QString, price);
        QFETCH(QString, sub);
        auto scene = CatalogScene::live(catalog({group({}, {membership})}));
        auto *chip = scene->find<PriceChip>(QStringLiteral("durationChip%1").arg(membership.id));
        QVERIFY(chip);
        QCOMPARE(chip->width(), 210);
        QCOMPARE(chip->labelWidget()->shownText(), label);
        QCOMPARE(chip->pill()->isVisible(), !pill.isEmpty());
        QCOMPARE(chip->price()->text(), price);
        QCOMPARE(chip->subLine()->text(), sub);
        QCOMPARE(chip->fillColor(), KioskColors::of(chip).palette.background);
        if (!pill.isEmpty()) {
            QCOMPARE(chip->pill()->text(), pill);
            QCOMPARE(chip->pill()->textColor(), KioskColors::of(chip).palette.successText);
            QCOMPARE(chip->pill()->fillColor().rgb() & 0xFFFFFF, 0x16A34Au);
            QVERIFY(qAbs(chip->pill()->fillColor().alphaF() - 0.14) < 0.005);
            // After the label, on its line.
            QVERIFY(chip->pill()->x() > chip->labelWidget()->geometry().right());
            QVERIFY(qAbs(chip->pill()->geometry().center().y() - chip->labelWidget()->geometry().center().y()) <= 1);
        }
        QCOMPARE(chip->price()->fittedStyle().pixelSize, 26.0);
        QVERIFY(overlaps(chip).isEmpty());
        // A new cart with that membership.
        scene->click(chip);
        QCOMPARE(scene->controller->cart().mainItem->id, std::optional<qint64>(membership.id));
    }

    // The plan's name is never cut to make room for its saving: where both
    // do not fit on one line, the pill goes under the name.
    void savingNeverCutsTheName_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("under");
        QTest::newRow("English, beside") << QByteArray("en") << "3 months" << false;
        QTest::newRow("Macedonian, under") << QByteArray("mk") << u"3 месеци"_qs << true;
        QTest::newRow("a longer name, under") << QByteArray("en") << "3 months + 2 weeks" << true;
    }
    void savingNeverCutsTheName()
    {
        QFETCH(QByteArray, language);
        QFETCH(QString, label);
        QFETCH(bool, under);
        auto scene = CatalogScene::live(catalog({group({}, {plan(3, 400000, 90, label, 133333, 15), plan(4, 150000, 30)})}),
                                 QSize(1920, 1080), R"({"gym_name":"Iron Temple","language":")" + language + R"("})");
        auto *chip = scene->find<PriceChip>(QStringLiteral("durationChip3"));
        QVERIFY(chip);
        QCOMPARE(chip->width(), 210);
        QCOMPARE(chip->labelWidget()->shownText(), label);
        QVERIFY(chip->pill()->isVisible());
        QCOMPARE(chip->pillUnderLabel(), under);
        const QRect name = chip->labelWidget()->geometry();
        const QRect pill = chip->pill()->geometry();
        if (under)
            QVERIFY(pill.top() > name.bottom());
        else
            QVERIFY(pill.left() > name.right());
        QVERIFY(chip->rect().contains(pill));
        QVERIFY(overlaps(chip).isEmpty());
        // Its neighbour without a saving stands as tall, texts at the top.
        auto *plain = scene->find<PriceChip>(QStringLiteral("durationChip4"));
        QCOMPARE(plain->height(), chip->height());
        QCOMPARE(plain->labelWidget()->y(), chip->labelWidget()->y());
    }

    // A price too wide for its place gets smaller, never cut: the whole
    // amount shows, inside the tile.
    void priceShrinksToFit_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<bool>("chipShrinks");
        QTest::addColumn<bool>("tileShrinks");
        QTest::newRow("ordinary") << qint64(150000) << false << false;
        QTest::newRow("a billion") << qint64(100000000000) << true << false;
        QTest::newRow("2^53") << hugeAmount << true << true;
    }
    void priceShrinksToFit()
    {
        QFETCH(qint64, amount);
        QFETCH(bool, chipShrinks);
        QFETCH(bool, tileShrinks);
        const QList<Product> three{product(70, "Towel", 7, true, amount), product(71, "Soap", 7),
                                   product(72, "Lock", 7)};
        auto scene = CatalogScene::live(catalog({group({}, {plan(1, amount, 30, {}, amount)})}, {{7, "Shop"}}, three),
                                 QSize(800, 600));
        const auto check = [&](ShrinkToFitLabel *price, bool shrinks) {
            QVERIFY(price);
            QCOMPARE(price->text(), formatMoney(amount, QStringLiteral("MKD")));
            QCOMPARE(price->shownText(), price->text());
            const TextStyle fitted = price->fittedStyle();
            QCOMPARE(fitted.pixelSize < 26, shrinks);
            QVERIFY(QFontMetricsF(fitted.font()).horizontalAdvance(price->text()) <= price->contentsRect().width());
            QVERIFY(price->parentWidget()->rect().contains(price->geometry()));
        };
        check(scene->find<PriceChip>(QStringLiteral("durationChip1"))->price(), chipShrinks);
        scene->clickTab(QStringLiteral("tabCategory7"));
        check(scene->find<ProductTile>(QStringLiteral("product70"))->price(), tileShrinks);
    }

    // Columns by the screen's rules, tiles of one height, 16 apart.
    void gridColumns_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("products");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("height");
        QTest::newRow("landscape 1920x1080") << QSize(1920, 1080) << 7 << 3 << 206;
        QTest::newRow("landscape, two products") << QSize(1920, 1080) << 2 << 2 << 206;
        QTest::newRow("portrait 1080x1920") << QSize(1080, 1920) << 7 << 2 << 206;
        QTest::newRow("small landscape 800x600") << QSize(800, 600) << 7 << 2 << 186;
        QTest::newRow("small portrait 600x800") << QSize(600, 800) << 7 << 1 << 186;
    }
    void gridColumns()
    {
        QFETCH(QSize, screen);
        QFETCH(int, products);
        QFETCH(int, columns);
        QFETCH(int, height);
        QList<Product> items;
        for (int i = 0; i < products; ++i)
            items << product(100 + i, QStringLiteral("Item %1").arg(i), 7);
        auto scene = CatalogScene::live(catalog({}, {{7, QStringLiteral("Shop")}}, items), screen);
        auto *grid = scene->find<TileGrid>(QStringLiteral("productGrid"));
        QCOMPARE(grid->columns(), columns);
        QList<QWidget *> tiles;
        for (int i = 0; i < products; ++i)
            tiles << grid->makeTile(i);
        QSet<int> lefts;
        for (QWidget *tile : tiles) {
            QCOMPARE(tile->height(), height);
            lefts << tile->x();
            QVERIFY2(overlaps(tile).isEmpty(), qPrintable(overlaps(tile).join(u'\n')));
        }
        QCOMPARE(lefts.size(), columns);
        QVERIFY(overlaps(grid).isEmpty());
        if (columns > 1) {
            QCOMPARE(tiles[1]->x() - tiles[0]->geometry().right() - 1, 16);
            QCOMPARE(qAbs(tiles[1]->width() - tiles[0]->width()) <= 1, true);
            QCOMPARE(tiles[columns - 1]->geometry().right(), grid->width() - 1);
        }
        if (products > columns)
            QCOMPARE(tiles[columns]->y() - tiles[0]->geometry().bottom() - 1, 16);
        // The grid takes the content's width.
        QCOMPARE(grid->width(), scene->page->tabBody()->viewport()->width());
    }

    // Turning the screen changes the columns of the grid on screen; the
    // page narrows with the window.
    void gridFollowsTheWindow()
    {
        QList<Product> items;
        for (int i = 0; i < 4; ++i)
            items << product(100 + i, QStringLiteral("Item %1").arg(i), 7);
        auto scene = CatalogScene::live(catalog({}, {{7, QStringLiteral("Shop")}}, items));
        auto *grid = scene->find<TileGrid>(QStringLiteral("productGrid"));
        QCOMPARE(grid->columns(), 3);
        const QList<std::pair<QSize, int>> turns{{QSize(1080, 1920), 2}, {QSize(600, 800), 1}, {QSize(1920, 1080), 3}};
        for (const auto &[size, columns] : turns) {
            scene->window->resize(size);
            CatalogScene::settle();
            QCOMPARE(scene->window->size(), size);
            QCOMPARE(scene->page->width(), size.width());
            QCOMPARE(grid->columns(), columns);
        }
        QCOMPARE(grid->tile(0)->height(), 206);
    }

    void productTile()
    {
        Product towel = product(70, "Towel", 7, true, 25000);
        towel.unit = QStringLiteral("1 piece");
        towel.description = QStringLiteral("Large, cotton");
        auto scene = CatalogScene::live(catalog({}, {{7, "Shop"}}, {towel, product(71, "Soap", 7)}));
        auto *tile = scene->find<ProductTile>(QStringLiteral("product70"));
        const KioskColors colors = KioskColors::of(tile);
        QCOMPARE(tile->name()->text(), QStringLiteral("Towel"));
        QCOMPARE(tile->unit()->text(), QStringLiteral("1 piece"));
        QCOMPARE(tile->description()->text(), QStringLiteral("Large, cotton"));
        QCOMPARE(tile->price()->text(), QStringLiteral("250 ден."));
        QCOMPARE(tile->fillColor(), colors.palette.surface);
        QCOMPARE(tile->action()->size(), QSize(44, 44));
        // The price row along the bottom, the action square at the right.
        QCOMPARE(tile->action()->geometry().right(), tile->width() - 1 - ProductTile::padding);
        QCOMPARE(tile->action()->geometry().bottom(), tile->height() - 1 - ProductTile::padding);
        QVERIFY(overlaps(tile).isEmpty());
        // Without unit and description the tile shows neither.
        auto *soap = scene->find<ProductTile>(QStringLiteral("product71"));
        QVERIFY(!soap->unit()->isVisible());
        QVERIFY(!soap->description()->isVisible());
    }

    // Gift card invitation: the first listed amount, not the smallest.
    void giftCardInvite()
    {
        auto scene = CatalogScene::live(catalog({}, {}, {}, QList<qint64>{5000, 2000, 10000}));
        auto *from = scene->find<ShrinkToFitLabel>(QStringLiteral("giftCardFrom"));
        QVERIFY(from);
        QCOMPARE(from->text(), QStringLiteral("from 50 ден."));
        auto *invite = scene->find<TappableCard>(QStringLiteral("giftCardInvite"));
        QCOMPARE(invite->width(), 520);
        QCOMPARE(invite->pos(), QPoint(0, 0));
        QCOMPARE(scene->find<StyledLabel>(QStringLiteral("giftCardTitle"))->text(), QStringLiteral("Gift card"));
        scene->controller->setLanguage(QStringLiteral("mk"));
        CatalogScene::settle();
        QCOMPARE(scene->find<ShrinkToFitLabel>(QStringLiteral("giftCardFrom"))->text(), QStringLiteral("од 50 ден."));
    }

    // The amount shows in the currency the gift card is sold in, which is
    // what the gift card page shows next.
    void giftCardCurrencyIsTheSaleCurrency()
    {
        Membership euro = plan(1, 5000);
        euro.currency = QStringLiteral("EUR");
        auto scene = CatalogScene::live(catalog({group({}, {euro})}, {}, {}, QList<qint64>{2500}));
        scene->clickTab(QStringLiteral("tabGiftCards"));
        QCOMPARE(scene->find<ShrinkToFitLabel>(QStringLiteral("giftCardFrom"))->text(), QStringLiteral("from 25 EUR"));
        scene->click(scene->find(QStringLiteral("giftCardInvite")));
        QCOMPARE(scene->controller->cart().mainItem->currency, QStringLiteral("EUR"));
    }

    // Texts too long for their place are cut with an ellipsis where the page
    // cuts them, at a whole character, and nothing overlaps.
    void longTextsAreCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("300 latin characters") << repeated(QStringLiteral("Protein shake with oats "), 300);
        // Cyrillic letters written with combining marks (breve, grave, acute).
        QTest::newRow("cyrillic with combining marks")
            << repeated(QStringLiteral("Фитнес Ѓорѓиј\u0306 Ѐре\u0300н Сту\u0301дио "), 300);
        QTest::newRow("one word") << repeated(QStringLiteral("Ж"), 300);
    }
    void longTextsAreCut()
    {
        QFETCH(QString, text);
        Product p = product(70, text, 7);
        p.description = text;
        p.unit = text;
        const QByteArray config = QByteArray("{\"language\":\"en\",\"gym_name\":\"") + text.toUtf8() + "\"}";
        auto scene = CatalogScene::live(catalog({group(text, {plan(1, 150000, 30, text, 150000, 12)})},
                                         {{7, text}, {8, QStringLiteral("Bar")}}, {p, product(80, "Water", 8)}),
                                 QSize(1920, 1080), config);

        // The gym's name in the header: one line.
        auto *gym = scene->find<StyledLabel>(QStringLiteral("gymName"));
        QCOMPARE(gym->text(), text);
        QVERIFY2(cutAtGrapheme(text, gym->shownText()), qPrintable(gym->shownText()));

        // The chip's label: one line, the pill still beside it.
        auto *chip = scene->find<PriceChip>(QStringLiteral("durationChip1"));
        QCOMPARE(chip->width(), 210);
        QVERIFY2(cutAtGrapheme(text, chip->labelWidget()->shownText()), qPrintable(chip->labelWidget()->shownText()));
        QVERIFY(chip->pill()->isVisible());
        QVERIFY(overlaps(chip).isEmpty());
        // The group's name wraps inside its card.
        auto *card = scene->find(QStringLiteral("planGroup0"));
        QVERIFY(card->geometry().right() < scene->page->tabBody()->viewport()->width());
        QVERIFY(overlaps(card).isEmpty());

        // The tab keeps room for the others.
        auto *tab = scene->find<ChoiceChip>(QStringLiteral("tabCategory7"));
        QVERIFY(tab->width() <= 440);
        QVERIFY2(cutAtGrapheme(text, tab->labelWidget()->shownText()), qPrintable(tab->labelWidget()->shownText()));

        // The tile: two lines of name, a unit, two lines of description.
        scene->clickTab(QStringLiteral("tabCategory7"));
        auto *tile = scene->find<ProductTile>(QStringLiteral("product70"));
        QVERIFY(tile);
        QCOMPARE(tile->name()->lineCountForWidth(tile->name()->width()), 2);
        QVERIFY2(cutAtGrapheme(text, tile->name()->shownText()), qPrintable(tile->name()->shownText()));
        QVERIFY(tile->description()->shownText().endsWith(ellipsis));
        QVERIFY(tile->unit()->shownText().endsWith(ellipsis));
        const QStringList faults = overlaps(tile);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QCOMPARE(tile->height(), 206);
    }

    // Forty durations in one group wrap into rows inside the card; the
    // list scrolls.
    void fortyMembershipsWrap()
    {
        QList<Membership> plans;
        for (int i = 0; i < 40; ++i)
            plans << plan(i + 1, 100000 + i * 1000, 30 + i,
                          i % 2 ? QStringLiteral("%1 days").arg(30 + i) : repeated(QStringLiteral("Long label "), 300));
        auto scene = CatalogScene::live(catalog({group("Gym", plans)}), QSize(800, 600));
        auto *row = scene->find(QStringLiteral("durationChips"));
        const QList<PriceChip *> chips = row->findChildren<PriceChip *>();
        QCOMPARE(chips.size(), 40);
        // As many 210-wide chips, 12 apart, as the row has room for on
        // each line.
        const int perLine = (row->width() + 12) / (210 + 12);
        QVERIFY(perLine >= 2);
        QSet<int> lines;
        for (PriceChip *chip : chips) {
            lines << chip->y();
            QCOMPARE(chip->width(), 210);
        }
        QCOMPARE(lines.size(), (40 + perLine - 1) / perLine);
        QCOMPARE(chips[1]->x() - chips[0]->geometry().right() - 1, 12);
        QCOMPARE(chips[perLine]->y() - chips[0]->geometry().bottom() - 1, 12);
        QVERIFY2(overlaps(row).isEmpty(), qPrintable(overlaps(row).join(u'\n')));
        QVERIFY(overlaps(scene->find(QStringLiteral("planGroup0"))).isEmpty());
        QScrollArea *body = scene->page->tabBody();
        QVERIFY(body->verticalScrollBar()->maximum() > 0);
        // In Control's order.
        QCOMPARE(chips[1]->labelWidget()->text(), QStringLiteral("31 days"));
        QCOMPARE(chips.last()->labelWidget()->text(), QStringLiteral("69 days"));
    }

    // A long list opens with the chips a screen needs, not all of them;
    // scrolling to its end brings the rest a batch at a time, in Control's
    // order, each named, placed and read out like the first.
    void longListComesInBatches_data() { screenRows(); }
    void longListComesInBatches()
    {
        QFETCH(QSize, screen);
        constexpr int total = 600;
        auto scene = CatalogScene::live(catalog({group({}, plans(1, total))}), screen);
        const QList<PriceChip *> first = madeChips(*scene);
        QVERIFY(!first.isEmpty());
        QVERIFY2(first.size() < total / 2, qPrintable(QString::number(first.size())));
        // The first batch fills the list's view.
        QScrollArea *body = scene->page->tabBody();
        QVERIFY(body->verticalScrollBar()->maximum() > 0);

        scrollUntilAllMade(*scene, total);
        if (QTest::currentTestFailed())
            return;
        const QList<PriceChip *> chips = madeChips(*scene);
        for (int i = 0; i < total; ++i) {
            const QString label = QStringLiteral("Plan %1").arg(i + 1);
            QCOMPARE(chips[i]->objectName(), QStringLiteral("durationChip%1").arg(i + 1));
            QCOMPARE(chips[i]->labelWidget()->text(), label);
            QVERIFY(chips[i]->isVisible());
            QCOMPARE(chips[i]->width(), 210);
            QVERIFY2(chips[i]->accessibleName().startsWith(label + QStringLiteral(", ")),
                     qPrintable(chips[i]->accessibleName()));
        }
        const QWidget *row = scene->find(QStringLiteral("durationChips"));
        QVERIFY2(overlaps(row).isEmpty(), qPrintable(overlaps(row).join(u'\n')));

        // Chips of the last batch are read out and pressed like the first.
        for (PriceChip *chip : {chips.first(), chips.last()}) {
            QAccessibleInterface *node = QAccessible::queryAccessibleInterface(chip);
            QCOMPARE(node->role(), QAccessible::Button);
            QCOMPARE(node->text(QAccessible::Name), chip->accessibleName());
            QVERIFY(node->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        }
    }

    // A tap on a chip that came with a later batch reaches the controller
    // like one on a chip that was there from the start.
    void chipOfALaterBatchTakesATap()
    {
        constexpr int total = 300;
        auto scene = CatalogScene::live(catalog({group({}, plans(1, total))}));
        QVERIFY(!scene->find(QStringLiteral("durationChip%1").arg(total)));
        scrollUntilAllMade(*scene, total);
        if (QTest::currentTestFailed())
            return;
        auto *chip = scene->find<PriceChip>(QStringLiteral("durationChip%1").arg(total - 1));
        QVERIFY(chip);
        QScrollArea *body = scene->page->tabBody();
        body->ensureWidgetVisible(chip);
        CatalogScene::settle();
        scene->click(chip);
        QCOMPARE(scene->controller->step(), KioskStep::member);
        QCOMPARE(scene->controller->cart().mainItem->id, std::optional<qint64>(total - 1));
    }

    // The groups after a long one are not lost: each comes when the
    // batches reach it, under the long one, with its header and its own
    // chips, its card like the first.
    void groupsAfterALongGroupComeInOrder()
    {
        MembershipGroup student = group("Student", plans(1001, 3));
        student.description = QStringLiteral("With a student card");
        const QList<MembershipGroup> groups{group("Gym", plans(1, 300)), student, group("Night", plans(2001, 2))};
        auto scene = CatalogScene::live(catalog(groups));
        QVERIFY(scene->find(QStringLiteral("planGroup0")));
        QVERIFY(!scene->find(QStringLiteral("planGroup1")));
        scrollUntilAllMade(*scene, 305);
        if (QTest::currentTestFailed())
            return;

        QStringList names;
        int lastTop = -1;
        for (int g = 0; g < groups.size(); ++g) {
            auto *card = scene->find(QStringLiteral("planGroup%1").arg(g));
            QVERIFY(card);
            QVERIFY(card->isVisible());
            QVERIFY(card->y() > lastTop);
            lastTop = card->y();
            names << card->findChild<StyledLabel *>(QStringLiteral("groupName"))->text();
            QStringList ids;
            for (const PriceChip *chip : card->findChildren<PriceChip *>())
                ids << chip->objectName();
            QStringList wanted;
            for (const Membership &m : groups[g].options)
                wanted << QStringLiteral("durationChip%1").arg(m.id);
            QCOMPARE(ids, wanted);
            QCOMPARE(card->layout()->contentsMargins(), scene->find(QStringLiteral("planGroup0"))->layout()->contentsMargins());
            QVERIFY2(overlaps(card).isEmpty(), qPrintable(overlaps(card).join(u'\n')));
        }
        QCOMPARE(names, (QStringList{"Gym", "Student", "Night"}));
        QCOMPARE(scene->find<StyledLabel>(QStringLiteral("groupDescription"))->text(), student.description);
        QVERIFY(!scene->find(QStringLiteral("planGroup3")));
    }

    // A group's chips stand equally tall across batches: a taller chip in a
    // later batch raises those made before it, and chips after a tall one
    // stand as tall.
    void equalHeightsAcrossBatches_data()
    {
        QTest::addColumn<int>("tallAt");
        QTest::newRow("tall chip first") << 0;
        QTest::newRow("tall chip in a later batch") << 250;
        QTest::newRow("tall chip last") << 299;
    }
    void equalHeightsAcrossBatches()
    {
        QFETCH(int, tallAt);
        QList<Membership> options = plans(1, 300);
        // A saving that does not fit beside the name goes under it.
        options[tallAt] = plan(tallAt + 1, 400000, 90, QStringLiteral("3 months + 2 weeks"), 133333, 15);
        auto scene = CatalogScene::live(catalog({group({}, options)}));
        scrollUntilAllMade(*scene, 300);
        if (QTest::currentTestFailed())
            return;
        auto *tall = scene->find<PriceChip>(QStringLiteral("durationChip%1").arg(tallAt + 1));
        QVERIFY(tall->pillUnderLabel());
        auto *plain = scene->find<PriceChip>(QStringLiteral("durationChip%1").arg(tallAt == 0 ? 2 : 1));
        // The fixture shows the fault: left alone, a plain chip is shorter.
        QVERIFY(plain->layout()->sizeHint().height() < tall->height());
        for (const PriceChip *chip : madeChips(*scene))
            QVERIFY2(chip->height() == tall->height(),
                     qPrintable(QStringLiteral("%1 is %2 high, not %3")
                                    .arg(chip->objectName())
                                    .arg(chip->height())
                                    .arg(tall->height())));
        // The texts still at the top of the raised chips.
        QCOMPARE(plain->labelWidget()->y(), tall->labelWidget()->y());
    }

    // Five hundred products: a tile for each, in rows of three; the tiles
    // are made as the list comes near them, so opening the tab does not
    // wait for all five hundred.
    void fiveHundredProducts()
    {
        QList<Product> items;
        for (int i = 0; i < 500; ++i)
            items << product(1000 + i, QStringLiteral("Item %1").arg(i), 7, true, (i + 1) * 1000);
        auto scene = CatalogScene::live(catalog({group({}, {plan(1, 150000)})}, {{7, QStringLiteral("Shop")}}, items));
        scene->clickTab(QStringLiteral("tabCategory7"));
        auto *grid = scene->find<TileGrid>(QStringLiteral("productGrid"));
        QCOMPARE(grid->count(), 500);
        QCOMPARE(grid->height(), 167 * 206 + 166 * 16);
        QVERIFY(grid->tile(0));
        QVERIFY(!grid->tile(499));
        const auto madeTiles = [&] { return grid->findChildren<ProductTile *>().size(); };
        QVERIFY(madeTiles() < 40);

        // Scrolled to the end: the last tiles are there, in their places,
        // and take the customer on.
        QScrollArea *body = scene->page->tabBody();
        body->verticalScrollBar()->setValue(body->verticalScrollBar()->maximum());
        CatalogScene::settle();
        QVERIFY(madeTiles() < 80);
        auto *last = scene->find<ProductTile>(QStringLiteral("product1499"));
        QVERIFY(last);
        QCOMPARE(last->geometry(), grid->tileRect(499));
        QCOMPARE(last->price()->text(), QStringLiteral("5.000 ден."));
        const QRect inView(last->mapTo(body->viewport(), QPoint(0, 0)), last->size());
        QVERIFY(body->viewport()->rect().contains(inView));
        scene->click(last);
        QCOMPARE(scene->controller->cart().mainItem->id, std::optional<qint64>(1499));
    }

    // The page fits between header and footer on each screen, whatever the
    // tab: the tab bodies scroll, the page does not.
    void fitsEveryScreen_data() { screenRows(); }
    void fitsEveryScreen()
    {
        QFETCH(QSize, screen);
        auto scene = CatalogScene::demo(screen);
        for (const char *tab : {"tabMemberships", "tabCategory10", "tabCategory11", "tabGiftCards"}) {
            scene->clickTab(QString::fromLatin1(tab));
            QScrollArea *body = scene->page->tabBody();
            QVERIFY(body->height() > 0);
            const QRect inPage(body->mapTo(scene->page, QPoint(0, 0)), body->size());
            const QWidget *footer = scene->page->findChild<QWidget *>(QStringLiteral("scaffoldFooter"));
            QVERIFY2(inPage.bottom() < footer->mapTo(scene->page, QPoint(0, 0)).y(), tab);
            QVERIFY2(inPage.right() < scene->page->width(), tab);
            QVERIFY2(overlaps(scene->page->body()).isEmpty(), qPrintable(overlaps(scene->page->body()).join(u'\n')));
        }
    }
};

KIOSK_TEST_MAIN(TestCatalogScreen)
#include "test_catalog_screen.moc"
