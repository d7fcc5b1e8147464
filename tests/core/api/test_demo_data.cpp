// The demo's fixed gym: what the attract, catalogue and agreement screens
// show when the kiosk runs without Control.

#include "core/api/demo_control_client.h"

#include "demo_harness.h"
#include "task_helpers.h"
#include "test_main.h"

#include <QCryptographicHash>
#include <QTest>

namespace {

// Lower-case hex SHA-256 of the UTF-8 text, returned as a QByteArray so it compares directly with
// the digest literals.
QByteArray sha256(const QString &text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex();
}

// Ids in list order, so a comparison checks order as well as content.
QList<qint64> idsOf(const QList<Membership> &memberships)
{
    QList<qint64> ids;
    for (const Membership &m : memberships)
        ids.append(m.id);
    return ids;
}

QList<qint64> idsOf(const QList<Product> &products)
{
    QList<qint64> ids;
    for (const Product &p : products)
        ids.append(p.id);
    return ids;
}

} // namespace

// Checks the fixed data the demo client serves: health, appearance, catalogue and member lookups.
// Each test uses a fresh client and scheduler.
class TestDemoData : public QObject {
    Q_OBJECT

private slots:
    // The demo reports a reachable platform, an enabled kiosk, an online simulated terminal and a
    // ready printer with no detail. With those, both canSell and simulatedPayments must hold.
    void healthIsASimulatedControlThatCanSell()
    {
        ManualScheduler clock;
        DemoControlClient client(clock);
        const ControlHealth health = runTask(client.health());
        QCOMPARE(health.version, QStringLiteral("demo"));
        QVERIFY(health.platformReachable);
        QVERIFY(health.kioskEnabled);
        QCOMPARE(health.terminal, QStringLiteral("online"));
        QCOMPARE(health.terminalProvider, QStringLiteral("simulator"));
        QCOMPARE(health.printer, QStringLiteral("ready"));
        QCOMPARE(health.printerDetail, std::nullopt);
        QVERIFY(health.canSell());
        QVERIFY(health.simulatedPayments());
    }

    // The demo appearance must equal what Appearance::fromJson makes of an empty object, so
    // changing those parsing defaults changes the demo as well. The checks that follow pin the
    // current defaults, such as 90 idle seconds and the camera off.
    void appearanceIsWhatAnEmptyConfigurationReadsAs()
    {
        ManualScheduler clock;
        DemoControlClient client(clock);
        const Appearance appearance = runTask(client.appearance());
        QCOMPARE(appearance, Appearance::fromJson(Json::object()));
        QCOMPARE(appearance.gymName, QStringLiteral("Korvane"));
        QCOMPARE(appearance.primary, QColor(0x1D, 0x4E, 0xD8));
        QCOMPARE(appearance.idleSeconds, 90);
        QCOMPARE(appearance.backgroundMode, QStringLiteral("none"));
        QVERIFY(!appearance.cameraEnabled);
    }

    // Memberships come in catalogue order with ids 1 to 6; the sixth is the annual one and the
    // fourth is the day pass. At the top level, label stays empty and perMonth stays unset, unlike
    // the group copies in the next test.
    void membershipsInCatalogueOrder()
    {
        ManualScheduler clock;
        DemoControlClient client(clock);
        const Catalog catalog = runTask(client.catalog());
        // Handing out the catalogue must not use it up.
        QCOMPARE(runTask(client.catalog()), catalog);
        QVERIFY(catalog.codesEnabled);
        QVERIFY(catalog.demo);
        QVERIFY(!catalog.isEmpty());
        // The expected list is in parentheses because the commas inside its braces would otherwise
        // split the macro's arguments.
        QCOMPARE(idsOf(catalog.memberships), (QList<qint64>{1, 2, 3, 4, 5, 6}));

        const Membership &annual = catalog.memberships.at(5);
        QCOMPARE(annual.name, QStringLiteral("Annual"));
        QCOMPARE(annual.description, QStringLiteral("A whole year, best price per month"));
        QCOMPARE(annual.amount, 1500000);
        QCOMPARE(annual.currency, QStringLiteral("MKD"));
        QCOMPARE(annual.durationDays, 365);
        QCOMPARE(annual.badge, QStringLiteral("Best value"));
        QCOMPARE(annual.perks, (QList<QString>{"All zones", "Any time", "Freeze twice", "Guest pass monthly"}));
        QCOMPARE(annual.label, QString());
        QCOMPARE(annual.perMonth, std::nullopt);

        const Membership &dayPass = catalog.memberships.at(3);
        QCOMPARE(dayPass.name, QStringLiteral("Day pass"));
        QCOMPARE(dayPass.amount, 30000);
        QCOMPARE(dayPass.durationDays, 1);
        // The day pass has neither a badge nor perks, so the screens must cope with both missing.
        QCOMPARE(dayPass.badge, std::nullopt);
        QVERIFY(dayPass.perks.isEmpty());
    }

    // Groups hold copies of memberships in their own order (4, 1, 2, 6 in the first group, not
    // catalogue order). They add a label and monthly figures to each option.
    void groupsRepeatMembershipsWithTheirLabels()
    {
        ManualScheduler clock;
        DemoControlClient client(clock);
        const Catalog catalog = runTask(client.catalog());
        QCOMPARE(catalog.groups.size(), 3);
        const MembershipGroup &gym = catalog.groups.at(0);
        QCOMPARE(gym.key, QStringLiteral("c1"));
        QCOMPARE(gym.features, (QList<QString>{"All zones", "Any time"}));
        QCOMPARE(idsOf(gym.options), (QList<qint64>{4, 1, 2, 6}));
        const Membership &threeMonths = gym.options.at(2);
        QCOMPARE(threeMonths.name, QStringLiteral("3 months"));
        QCOMPARE(threeMonths.amount, 400000);
        QCOMPARE(threeMonths.label, QStringLiteral("3 months"));
        // 400000 over three months is 133333.33, kept as 133333.
        QCOMPARE(threeMonths.perMonth, 133333);
        QCOMPARE(threeMonths.saving, 11);
        // The day pass, first in the group, gets no monthly figure.
        QCOMPARE(gym.options.at(0).perMonth, std::nullopt);

        QCOMPARE(catalog.groups.at(1).key, QStringLiteral("c2"));
        QCOMPARE(idsOf(catalog.groups.at(1).options), (QList<qint64>{5}));
        // A group may have no description; it comes back as an empty string.
        const MembershipGroup &visits = catalog.groups.at(2);
        QCOMPARE(visits.key, QStringLiteral("visits"));
        QCOMPARE(visits.name, QStringLiteral("Visit packs"));
        QCOMPARE(visits.description, QString());
        QCOMPARE(visits.options.at(0).label, QStringLiteral("10 visits"));
    }

    // Products span two categories, and productsIn(10) keeps catalogue order. The addons are the
    // three products with ids 110 to 112.
    void productsAddonsAndGiftCards()
    {
        ManualScheduler clock;
        DemoControlClient client(clock);
        const Catalog catalog = runTask(client.catalog());
        QCOMPARE(catalog.categories.size(), 2);
        QCOMPARE(catalog.categories.at(0).id, 10);
        QCOMPARE(catalog.categories.at(0).name, QStringLiteral("Massages"));
        QCOMPARE(catalog.categories.at(1).name, QStringLiteral("Bar"));
        QCOMPARE(idsOf(catalog.products), (QList<qint64>{101, 102, 103, 110, 111, 112}));
        QCOMPARE(idsOf(catalog.productsIn(10)), (QList<qint64>{101, 102, 103}));
        const Product &deepTissue = catalog.products.at(1);
        QCOMPARE(deepTissue.name, QStringLiteral("Deep tissue massage 60 min"));
        QCOMPARE(deepTissue.amount, 180000);
        QCOMPARE(deepTissue.unit, QStringLiteral("60 min"));
        QCOMPARE(catalog.products.at(4).unit, std::nullopt);
        QCOMPARE(catalog.products.at(4).name, QStringLiteral("Protein shake"));
        QCOMPARE(idsOf(catalog.addons), (QList<qint64>{110, 111, 112}));

        // Besides the three fixed amounts, allows sets the range for any other amount. 50000 and
        // 2000000 are allowed and one below or above is not, so both ends are inclusive.
        QVERIFY(catalog.giftCards.enabled);
        QCOMPARE(catalog.giftCards.amounts, (QList<qint64>{100000, 200000, 500000}));
        QVERIFY(catalog.giftCards.allows(50000));
        QVERIFY(catalog.giftCards.allows(2000000));
        QVERIFY(!catalog.giftCards.allows(49999));
        QVERIFY(!catalog.giftCards.allows(2000001));
    }

    void agreementsWordForWord()
    {
        ManualScheduler clock;
        DemoControlClient client(clock);
        const Catalog catalog = runTask(client.catalog());
        QCOMPARE(catalog.agreements.size(), 2);
        const Agreement &rules = catalog.agreements.at(0);
        QCOMPARE(rules.id, QStringLiteral("rules"));
        QCOMPARE(rules.title, QStringLiteral("House rules"));
        // The opening is checked as text, giving a readable failure; the digest then catches a
        // change anywhere in the HTML body.
        QVERIFY(rules.body.startsWith(QStringLiteral("<h3>In the gym</h3><ul><li>Bring a <strong>towel")));
        // Digests of the published wording, so that a changed letter shows.
        QCOMPARE(sha256(rules.body), QByteArray("8880eabefd70671a15c01062717bc6a3d09f8aa02b0d546f7fe5b13bc105bca2"));
        const Agreement &privacy = catalog.agreements.at(1);
        QCOMPARE(privacy.id, QStringLiteral("privacy"));
        QCOMPARE(privacy.title, QStringLiteral("Privacy policy"));
        QCOMPARE(sha256(privacy.body), QByteArray("ce322668a4081b604aea6e5b695e81c5e69a75075643ff6699a716274b1eb1da"));
    }

    // The phone and the e-mail address find the same member. The card finds another member whose
    // validUntil is unset, so the column is an optional and both cases are compared.
    void membersCarryTheirCyrillicNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<QString>>("validUntil");
        const std::optional<QString> memberAUntil = QStringLiteral("2026-10-02");
        QTest::newRow("phone") << "070123456" << qint64(4821) << "Марија Стојановска" << memberAUntil;
        QTest::newRow("e-mail") << "marija@example.com" << qint64(4821) << "Марија Стојановска" << memberAUntil;
        QTest::newRow("card") << "1000001207" << qint64(1207) << "Александар Петровски"
                              << std::optional<QString>();
    }

    // findMember waits on the scheduler, so its answer is collected through finish with the
    // client's clock. Names are compared as exact Unicode strings, so any loss in encoding shows.
    void membersCarryTheirCyrillicNames()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, id);
        QFETCH(QString, name);
        QFETCH(std::optional<QString>, validUntil);
        ManualScheduler clock;
        DemoControlClient client(clock);
        const std::optional<MemberMatch> found = finish(clock, client.findMember(typed));
        QVERIFY(found);
        QCOMPARE(found->id, id);
        QCOMPARE(found->name, name);
        QCOMPARE(found->validUntil, validUntil);
    }
};

KIOSK_TEST_GUILESS_MAIN(TestDemoData)
#include "test_demo_data.moc"
