#include "page_scene.h"
#include "temp_settings.h"
#include "ui/screens/sale/addon_tile.h"
#include "ui/screens/sale/addons_screen.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/big_button.h"
#include "ui/widgets/tile_grid.h"
#include "test_main.h"

#include <QtTest>

namespace {

QList<qint64> ids(const QList<AddonTile *> &tiles)
{
    QList<qint64> out;
    for (const AddonTile *tile : tiles)
        out.append(tile->product().id);
    return out;
}

// Add-ons offered after a membership bought by a known member, on a Control
// with three add-ons, one of them out of stock.
const QByteArray addonsCatalog =
    R"({"memberships":[{"id":1,"name":"Monthly","amount":150000}],)"
    R"("addons":[{"id":110,"name":"Water 0.5 l","amount":6000},)"
    R"({"id":111,"name":"Protein shake","amount":15000},)"
    R"({"id":112,"name":"Energy bar","amount":9000,"in_stock":false}]})";

} // namespace

class TestAddonsScreen : public QObject {
    Q_OBJECT

private:
    TempSettings m_settingsFolder;

private slots:
    // The product bought is not offered again; the others are, in order.
    void offersWhatIsNotBoughtAlready()
    {
        PageScene<AddonsScreen> scene;
        KioskController *c = scene.controller.get();
        c->start();
        Product water;
        for (const Product &p : c->catalog().products)
            if (p.id == 110)
                water = p;
        c->chooseProduct(water);
        AddonsScreen *page = scene.show();
        QCOMPARE(ids(page->tiles()), (QList<qint64>{111, 112}));
        // Two add-ons on a wide landscape screen: two columns, not three.
        QCOMPARE(page->grid()->columns(), 2);
    }

    void outOfStockIsNotOffered()
    {
        PageScene<AddonsScreen> scene(OnControl{.catalog = addonsCatalog});
        KioskController *c = scene.controller.get();
        c->start();
        c->choose(c->catalog().memberships.first());
        AddonsScreen *page = scene.show();
        QCOMPARE(ids(page->tiles()), (QList<qint64>{110, 111}));
    }

    // Control changes the add-ons while the page is open: a chosen add-on
    // that went out of stock leaves the tiles and the cart, and the page
    // names it; a new one is offered; what is still there stays chosen.
    void tilesFollowTheCatalogue()
    {
        PageScene<AddonsScreen> scene(OnControl{.catalog = addonsCatalog});
        KioskController *c = scene.controller.get();
        c->start();
        c->choose(c->catalog().memberships.first());
        AddonsScreen *page = scene.show();
        QTest::mouseClick(page->tiles().at(0), Qt::LeftButton);
        QTest::mouseClick(page->tiles().at(1), Qt::LeftButton);
        QCOMPARE(c->cart().addons.size(), 2);

        scene.control->setCatalog(FakeReply::json(
            200, R"({"memberships":[{"id":1,"name":"Monthly","amount":150000}],)"
                 R"("addons":[{"id":110,"name":"Water 0.5 l","amount":6000},)"
                 R"({"id":111,"name":"Protein shake","amount":15000,"in_stock":false},)"
                 R"({"id":113,"name":"Towel","amount":20000}]})"));
        runTask(c->refresh());
        scene.settle();
        QCOMPARE(ids(page->tiles()), (QList<qint64>{110, 113}));
        QList<qint64> inCart;
        for (const CartItem &addon : c->cart().addons)
            inCart << addon.id.value_or(0);
        QCOMPARE(inCart, QList<qint64>{110});
        QVERIFY(page->tiles().at(0)->selected());
        QVERIFY(!page->tiles().at(1)->selected());
        auto *gone = page->findChild<StyledLabel *>(QStringLiteral("addonsGone"));
        QVERIFY(gone && gone->isVisible());
        QCOMPARE(gone->text(), QStringLiteral("No longer available, taken out of your cart: Protein shake"));
        auto *next = page->findChild<BigButton *>(QStringLiteral("addonsContinue"));
        QCOMPARE(next->label(), QStringLiteral("Continue  ·  ") + c->cart().totalText());
        // The new one is offered like the others.
        QTest::mouseClick(page->tiles().at(1), Qt::LeftButton);
        QVERIFY(c->hasAddon(page->tiles().at(1)->product()));
    }

    // A tap adds, a second tap removes; the continue button shows the total
    // while something is chosen.
    void tilesToggleTheCart()
    {
        PageScene<AddonsScreen> scene;
        KioskController *c = scene.controller.get();
        c->start();
        c->choose(c->catalog().memberships.first());
        AddonsScreen *page = scene.show();
        auto *next = page->findChild<BigButton *>(QStringLiteral("addonsContinue"));
        QCOMPARE(next->label(), QStringLiteral("Continue"));
        const Cart before = c->cart();
        AddonTile *shake = page->tiles().at(1);
        QTest::mouseClick(shake, Qt::LeftButton);
        QVERIFY(c->hasAddon(shake->product()));
        QVERIFY(shake->selected());
        QCOMPARE(next->label(), QStringLiteral("Continue  ·  ") + c->cart().totalText());
        QVERIFY(c->cart().totalText() != before.totalText());
        QTest::mouseClick(shake, Qt::LeftButton);
        QVERIFY(!shake->selected());
        QCOMPARE(c->cart().addons, before.addons);
        QCOMPARE(next->label(), QStringLiteral("Continue"));
    }

    // Both buttons go on with the cart as it is: "No thanks" keeps what was
    // chosen.
    void bothButtonsGoOn_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("No thanks") << "addonsNoThanks";
        QTest::newRow("Continue") << "addonsContinue";
    }
    void bothButtonsGoOn()
    {
        QFETCH(QString, button);
        PageScene<AddonsScreen> scene;
        KioskController *c = scene.controller.get();
        c->start();
        c->choose(c->catalog().memberships.first());
        QCOMPARE(c->step(), KioskStep::member);
        c->chooseNew();
        MemberInput member;
        member.name = QStringLiteral("ana petrova");
        member.email = QStringLiteral("ana@example.mk");
        member.agreements = {QStringLiteral("rules"), QStringLiteral("privacy")};
        c->submitDetails(member);
        QCOMPARE(c->step(), KioskStep::addons);
        AddonsScreen *page = scene.show();
        QTest::mouseClick(page->tiles().first(), Qt::LeftButton);
        QTest::mouseClick(page->findChild<BigButton *>(button), Qt::LeftButton);
        QVERIFY(c->step() != KioskStep::addons);
        QCOMPARE(c->cart().addons.size(), 1);
    }

    // The greeting and the member's title for a known first name; the plain
    // title without one.
    void greeting_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hello");
        QTest::addColumn<QString>("title");
        QTest::newRow("new member") << "  ana petrova" << "Hello, Ana!" << "Would you like anything else?";
        QTest::newRow("no-break space between the names") << u"ana\u00A0petrova"_qs << "Hello, Ana!"
                                                          << "Would you like anything else?";
        QTest::newRow("em space between the names") << u"\u2003ana\u2003petrova"_qs << "Hello, Ana!"
                                                    << "Would you like anything else?";
        QTest::newRow("no name") << "" << "" << "Anything else?";
    }
    void greeting()
    {
        QFETCH(QString, name);
        QFETCH(QString, hello);
        QFETCH(QString, title);
        PageScene<AddonsScreen> scene;
        KioskController *c = scene.controller.get();
        c->start();
        c->choose(c->catalog().memberships.first());
        c->chooseNew();
        MemberInput member;
        member.name = name;
        c->submitDetails(member);
        AddonsScreen *page = scene.show();
        auto *helloLabel = page->findChild<StyledLabel *>(QStringLiteral("addonsHello"));
        QCOMPARE(helloLabel->isVisible(), !hello.isEmpty());
        if (!hello.isEmpty())
            QCOMPARE(helloLabel->text(), hello);
        QCOMPARE(page->findChild<StyledLabel *>(QStringLiteral("addonsTitle"))->text(), title);
    }

    // A tile per row on a portrait screen, where the page scrolls.
    void portraitStacksTheTiles()
    {
        PageScene<AddonsScreen> scene(QSize(1080, 1920));
        KioskController *c = scene.controller.get();
        c->start();
        c->choose(c->catalog().memberships.first());
        AddonsScreen *page = scene.show();
        QCOMPARE(page->grid()->columns(), 1);
        QVERIFY(page->scaffold()->scrollArea());
        QCOMPARE(page->tiles().first()->height(), AddonsScreen::tileHeight);
    }
};

KIOSK_TEST_MAIN(TestAddonsScreen)
#include "test_addons_screen.moc"
