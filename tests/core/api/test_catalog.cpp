/*
 * Checks that Catalog and its record types read a Control catalogue from JSON, fill in defaults
 * for missing keys, and write the same values back. Each slot builds a Catalog with
 * Catalog::fromJson, from text parsed by json() or JsonRead::parse. It then compares fields, the
 * derived groups, isEmpty, productsIn and GiftCardOptions::allows against fixed answers.
 * Data-driven slots pair a _data method that adds rows with a slot of the same name that QFETCHes
 * them. The last two slots fix the key order that toJson writes and check that a written catalogue
 * reads back equal.
 */
#include "core/api/catalog.h"
#include "json_text.h"
#include "test_main.h"

#include <QtTest>

namespace {

// Keeps each product's id in list order, so results of productsIn can be compared as plain number
// lists and a change in order fails the test.
QList<qint64> idsOf(const QList<Product> &products)
{
    QList<qint64> ids;
    for (const Product &p : products)
        ids.append(p.id);
    return ids;
}

// A catalogue using every key, as a Control would send it.
const char *const kFullCatalog = R"({
  "memberships": [
    {"id": 1, "name": "Month", "description": "All areas", "amount": 150000,
     "currency": "MKD", "duration_days": 30, "badge": "Popular", "perks": ["Sauna", "Towel"]},
    {"id": 2, "name": "Year", "amount": 1200000, "duration_days": 365}
  ],
  "groups": [
    {"key": "gym", "name": "Gym", "description": "Weights and cardio", "features": ["24/7"],
     "options": [
       {"id": 1, "name": "Month", "amount": 150000, "label": "1 month"},
       {"id": 2, "name": "Year", "amount": 1200000, "label": "12 months", "per_month": 100000,
        "saving": 33}
     ]}
  ],
  "categories": [{"id": 10, "name": "Drinks"}, {"id": 11}],
  "products": [
    {"id": 100, "name": "Water", "amount": 5000, "category_id": 10},
    {"id": 101, "name": "Coach", "description": "Personal", "amount": 80000, "currency": "EUR",
     "unit": "60 min", "image": "assets/coach.jpg", "in_stock": false}
  ],
  "addons": [{"id": 200, "name": "Locker", "amount": 20000, "category_id": 10}],
  "gift_cards": {"enabled": true, "amounts": [100000, 200000], "custom": true, "min": 50000,
                 "max": 1000000},
  "codes": {"enabled": true},
  "agreements": [{"id": 7, "title": "Terms", "body": "<p>Be kind</p>"}, {"id": "gdpr"}],
  "demo": true
})";

} // namespace

class TestCatalog : public QObject {
    Q_OBJECT

private slots:
    // An empty object must give exactly a default-built Catalog; the field checks that follow fix
    // what those defaults are, so changing one breaks this test on purpose.
    void emptyObjectIsTheEmptyCatalogue()
    {
        const Catalog c = Catalog::fromJson(Json::object());
        QVERIFY(c == Catalog{});
        QVERIFY(c.isEmpty());
        QVERIFY(c.groups.isEmpty());
        QCOMPARE(c.codesEnabled, false);
        QCOMPARE(c.demo, false);
        QCOMPARE(c.giftCards.enabled, false);
        QVERIFY(c.giftCards.amounts.isEmpty());
        QCOMPARE(c.giftCards.custom, false);
        QCOMPARE(c.giftCards.min, 0);
        // max is optional and unset by default, meaning no upper bound, while min defaults to the
        // number zero.
        QVERIFY(!c.giftCards.max);
        // Keys holding null read as if they were absent, so both give the same empty catalogue
        // rather than a type error.
        QVERIFY(Catalog::fromJson(json(R"({"gift_cards":null,"memberships":null})")) == Catalog{});
    }

    void readsEveryField()
    {
        const Catalog c = Catalog::fromJson(json(kFullCatalog));

        QCOMPARE(c.memberships.size(), 2);
        const Membership &month = c.memberships[0];
        QCOMPARE(month.id, 1);
        QCOMPARE(month.name, QStringLiteral("Month"));
        QCOMPARE(month.description, QStringLiteral("All areas"));
        QCOMPARE(month.amount, 150000);
        QCOMPARE(month.currency, QStringLiteral("MKD"));
        QCOMPARE(month.durationDays, 30);
        QCOMPARE(month.badge, std::optional<QString>("Popular"));
        QCOMPARE(month.perks, (QList<QString>{"Sauna", "Towel"}));
        // The Year membership gives no description, currency or badge, so only its duration is
        // checked here; its defaults are pinned in recordDefaults.
        QCOMPARE(c.memberships[1].durationDays, 365);

        QCOMPARE(c.groups.size(), 1);
        const MembershipGroup &gym = c.groups[0];
        QCOMPARE(gym.key, QStringLiteral("gym"));
        QCOMPARE(gym.name, QStringLiteral("Gym"));
        QCOMPARE(gym.description, QStringLiteral("Weights and cardio"));
        QCOMPARE(gym.features, QList<QString>{"24/7"});
        QCOMPARE(gym.options.size(), 2);
        // The same membership inside a group carries the group-only fields.
        const Membership &year = gym.options[1];
        // Same id as the top-level Year membership, yet only the copy inside the group has label,
        // perMonth and saving set; the two lists are read apart.
        QCOMPARE(year.id, c.memberships[1].id);
        QCOMPARE(year.label, QStringLiteral("12 months"));
        QCOMPARE(year.perMonth, std::optional<qint64>(100000));
        QCOMPARE(year.saving, 33);

        QCOMPARE(c.categories.size(), 2);
        QCOMPARE(c.categories[0].id, 10);
        QCOMPARE(c.categories[0].name, QStringLiteral("Drinks"));
        // A category with only an id still reads, with an empty name.
        QCOMPARE(c.categories[1].name, QString());

        QCOMPARE(c.products.size(), 2);
        const Product &coach = c.products[1];
        QCOMPARE(coach.id, 101);
        QCOMPARE(coach.name, QStringLiteral("Coach"));
        QCOMPARE(coach.description, QStringLiteral("Personal"));
        QCOMPARE(coach.amount, 80000);
        QCOMPARE(coach.currency, QStringLiteral("EUR"));
        // Coach has no category_id key, so categoryId stays empty rather than becoming zero.
        QVERIFY(!coach.categoryId);
        QCOMPARE(coach.unit, std::optional<QString>("60 min"));
        QCOMPARE(coach.image, std::optional<QString>("assets/coach.jpg"));
        QCOMPARE(coach.inStock, false);
        QCOMPARE(c.products[0].categoryId, std::optional<qint64>(10));

        QCOMPARE(c.addons.size(), 1);
        QCOMPARE(c.addons[0].name, QStringLiteral("Locker"));

        QCOMPARE(c.giftCards.enabled, true);
        QCOMPARE(c.giftCards.amounts, (QList<qint64>{100000, 200000}));
        QCOMPARE(c.giftCards.custom, true);
        QCOMPARE(c.giftCards.min, 50000);
        QCOMPARE(c.giftCards.max, std::optional<qint64>(1000000));

        QCOMPARE(c.codesEnabled, true);
        QCOMPARE(c.agreements.size(), 2);
        // Agreement ids are read as text whatever their JSON type: the number 7 becomes "7" and
        // the string "gdpr" is kept as it is.
        QCOMPARE(c.agreements[0].id, QStringLiteral("7"));
        QCOMPARE(c.agreements[0].title, QStringLiteral("Terms"));
        QCOMPARE(c.agreements[0].body, QStringLiteral("<p>Be kind</p>"));
        QCOMPARE(c.agreements[1].id, QStringLiteral("gdpr"));
        // The second agreement has no body key, and its body reads as an empty string.
        QCOMPARE(c.agreements[1].body, QString());
        QCOMPARE(c.demo, true);
    }

    void recordDefaults()
    {
        const Membership m = Membership::fromJson(json(R"({"id":5,"name":"Day","amount":30000})"));
        // Comparing with an initializer that sets only id, name and amount shows every other
        // member keeps its in-class default when its key is missing.
        QVERIFY(m == (Membership{.id = 5, .name = QStringLiteral("Day"), .amount = 30000}));
        // currency and durationDays default to MKD and 30, not to empty and zero, so code reading
        // them cannot treat those values as absent.
        QCOMPARE(m.currency, QStringLiteral("MKD"));
        QCOMPARE(m.durationDays, 30);
        QVERIFY(!m.badge);
        QVERIFY(!m.perMonth);
        QCOMPARE(m.saving, 0);

        const Product p = Product::fromJson(json(R"({"id":9,"amount":100})"));
        QVERIFY(p == (Product{.id = 9, .amount = 100}));
        QCOMPARE(p.name, QString());
        // inStock defaults to true, so only an explicit false hides a product from productsIn.
        QCOMPARE(p.inStock, true);

        // An agreement with no keys at all reads without error as the default Agreement.
        QVERIFY(Agreement::fromJson(Json::object()) == Agreement{});
    }

    // Rows fix how groups are chosen: a non-empty "groups" array wins, else "membership_groups",
    // else a single "all" group is made when there are memberships, and no groups when there are
    // none.
    void groups_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QList<QString>>("keys");
        const QByteArray memberships = R"("memberships":[{"id":1,"name":"A","amount":1},)"
                                       R"({"id":2,"name":"B","amount":2}])";
        QTest::newRow("no groups, no memberships") << QByteArray("{}") << QList<QString>{};
        QTest::newRow("memberships without groups")
            << "{" + memberships + "}" << QList<QString>{"all"};
        // An empty "groups" array counts as none, so the made-up "all" group still appears.
        QTest::newRow("empty groups") << "{" + memberships + R"(,"groups":[]})"
                                      << QList<QString>{"all"};
        QTest::newRow("membership_groups only")
            << "{" + memberships + R"(,"membership_groups":[{"key":"x"},{"key":"y"}]})"
            << QList<QString>{"x", "y"};
        QTest::newRow("null groups use membership_groups")
            << "{" + memberships + R"(,"groups":null,"membership_groups":[{"key":"x"}]})"
            << QList<QString>{"x"};
        // When both keys hold groups, membership_groups is ignored entirely.
        QTest::newRow("groups win") << "{" + memberships
                                           + R"(,"groups":[{"key":"g"}],"membership_groups":[{"key":"x"}]})"
                                    << QList<QString>{"g"};
        QTest::newRow("groups without memberships")
            << QByteArray(R"({"groups":[{"key":"g"}]})") << QList<QString>{"g"};
    }

    // Collects the group keys in order, so the comparison checks both which groups exist and the
    // order they come in.
    void groups()
    {
        QFETCH(QByteArray, json);
        QFETCH(QList<QString>, keys);
        const Catalog c = Catalog::fromJson(JsonRead::parse(json));
        QList<QString> got;
        for (const MembershipGroup &g : c.groups)
            got.append(g.key);
        QCOMPARE(got, keys);
    }

    // The made-up group has key "all", default name, description and features, and options equal
    // to the memberships list in the same order.
    void theAllGroupHoldsEveryMembership()
    {
        const Catalog c = Catalog::fromJson(json(
            R"({"memberships":[{"id":1,"name":"A","amount":1},{"id":2,"name":"B","amount":2}]})"));
        QCOMPARE(c.groups.size(), 1);
        QVERIFY(c.groups[0]
                == (MembershipGroup{.key = QStringLiteral("all"), .options = c.memberships}));
    }

    // Only a JSON true under codes.enabled turns codes on; the string "true" and the number 1 read
    // as off instead of raising an error.
    void codesEnabled_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("missing") << QByteArray("{}") << false;
        QTest::newRow("null") << QByteArray(R"({"codes":null})") << false;
        QTest::newRow("empty object") << QByteArray(R"({"codes":{}})") << false;
        QTest::newRow("true") << QByteArray(R"({"codes":{"enabled":true}})") << true;
        QTest::newRow("false") << QByteArray(R"({"codes":{"enabled":false}})") << false;
        QTest::newRow("string") << QByteArray(R"({"codes":{"enabled":"true"}})") << false;
        QTest::newRow("number") << QByteArray(R"({"codes":{"enabled":1}})") << false;
    }

    void codesEnabled()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, enabled);
        QCOMPARE(Catalog::fromJson(JsonRead::parse(json)).codesEnabled, enabled);
    }

    // isEmpty looks only at what can be sold: memberships, products, or gift cards while enabled.
    // Add-ons, categories and agreements on their own leave the catalogue empty.
    void isEmpty_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("empty");
        QTest::newRow("nothing") << QByteArray("{}") << true;
        QTest::newRow("a membership") << QByteArray(R"({"memberships":[{"id":1,"name":"A","amount":1}]})")
                                      << false;
        QTest::newRow("a product") << QByteArray(R"({"products":[{"id":1,"amount":1}]})") << false;
        QTest::newRow("only gift cards") << QByteArray(R"({"gift_cards":{"enabled":true}})")
                                         << false;
        // Listed gift-card amounts do not count while the offer is switched off.
        QTest::newRow("gift cards switched off")
            << QByteArray(R"({"gift_cards":{"enabled":false,"amounts":[100]}})") << true;
        QTest::newRow("only add-ons") << QByteArray(R"({"addons":[{"id":1,"amount":1}]})") << true;
        QTest::newRow("only categories and agreements")
            << QByteArray(R"({"categories":[{"id":1}],"agreements":[{"id":1}]})") << true;
    }

    void isEmpty()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, empty);
        QCOMPARE(Catalog::fromJson(JsonRead::parse(json)).isEmpty(), empty);
    }

    // Products 1, 4 and 5 are in category 10, but 4 is out of stock, product 2 has no category,
    // and 6 is an add-on, which productsIn never searches.
    void productsIn()
    {
        const Catalog c = Catalog::fromJson(json(R"({
          "products": [
            {"id": 1, "amount": 1, "category_id": 10},
            {"id": 2, "amount": 1},
            {"id": 3, "amount": 1, "category_id": 11},
            {"id": 4, "amount": 1, "category_id": 10, "in_stock": false},
            {"id": 5, "amount": 1, "category_id": 10}
          ],
          "addons": [{"id": 6, "amount": 1, "category_id": 10}]})"));
        // Gives 1 and 5 in input order: 4 is dropped for in_stock false and 6 because only
        // products are searched.
        QCOMPARE(idsOf(c.productsIn(10)), (QList<qint64>{1, 5}));
        QCOMPARE(idsOf(c.productsIn(11)), QList<qint64>{3});
        // Category 0 does not match product 2, which has no category, so a missing category is not
        // read as zero.
        QCOMPARE(idsOf(c.productsIn(0)), QList<qint64>{});
        QCOMPARE(idsOf(c.productsIn(99)), QList<qint64>{});
    }

    // Rows fix the rule of allows: a listed amount is always accepted; any other amount only when
    // custom is true, it is at least min, and it is at most max if max is set.
    void giftCardAllows_data()
    {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<bool>("allowed");
        const QByteArray custom = R"({"amounts":[100000,200000],"custom":true,"min":50000})";
        const QByteArray listed = R"({"amounts":[100000,200000],"custom":false,"min":50000})";
        // capped lists 900000 above its own max of 500000, to show that listed amounts skip the
        // bounds.
        const QByteArray capped = R"({"amounts":[900000],"custom":true,"min":50000,"max":500000})";
        QTest::newRow("custom: below min") << custom << qint64(30000) << false;
        QTest::newRow("custom: at min") << custom << qint64(50000) << true;
        QTest::newRow("custom: no upper bound") << custom << qint64(7000000) << true;
        QTest::newRow("custom: listed") << custom << qint64(100000) << true;
        QTest::newRow("listed only: listed") << listed << qint64(200000) << true;
        QTest::newRow("listed only: other") << listed << qint64(150000) << false;
        // 60000 clears min, but a listed-only offer accepts nothing off its list.
        QTest::newRow("listed only: above min") << listed << qint64(60000) << false;
        QTest::newRow("capped: at max") << capped << qint64(500000) << true;
        QTest::newRow("capped: above max") << capped << qint64(500001) << false;
        // 900000 is over max yet accepted, because it is listed.
        QTest::newRow("capped: listed above max") << capped << qint64(900000) << true;
        // allows ignores enabled; whether the offer is shown at all is decided elsewhere.
        QTest::newRow("disabled offer still answers")
            << QByteArray(R"({"enabled":false,"amounts":[100]})") << qint64(100) << true;
        // No amounts and custom off: even zero, which equals the default min, is refused.
        QTest::newRow("defaults allow nothing") << QByteArray("{}") << qint64(0) << false;
    }

    void giftCardAllows()
    {
        QFETCH(QByteArray, options);
        QFETCH(qint64, amount);
        QFETCH(bool, allowed);
        QCOMPARE(GiftCardOptions::fromJson(JsonRead::parse(options)).allows(amount), allowed);
    }

    // dump keeps insertion order, so the expected text fixes the order in which toJson writes
    // keys. Defaulted fields such as description, currency and duration_days are still written,
    // while an unset gift-card max is left out, not written as null.
    void writesKeysInOrder()
    {
        const Membership m{.id = 2, .name = QStringLiteral("Year"), .amount = 1200000,
                           .badge = QStringLiteral("Best"), .perks = {QStringLiteral("Sauna")},
                           .label = QStringLiteral("12 months"), .perMonth = 100000, .saving = 33};
        QCOMPARE(JsonRead::dump(m.toJson()),
                 QByteArray(R"({"id":2,"name":"Year","description":"","amount":1200000,)"
                            R"("currency":"MKD","duration_days":30,"badge":"Best",)"
                            R"("perks":["Sauna"],"label":"12 months","per_month":100000,"saving":33})"));
        QCOMPARE(JsonRead::dump(Catalog{}.toJson()),
                 QByteArray(R"({"memberships":[],"groups":[],"categories":[],"products":[],)"
                            R"("addons":[],"gift_cards":{"enabled":false,"amounts":[],)"
                            R"("custom":false,"min":0},"codes":{"enabled":false},)"
                            R"("agreements":[],"demo":false})"));
    }

    // Round trip both through the Json value and through text; each must equal the catalogue read
    // from kFullCatalog, so every field that is read is also written.
    void writtenJsonReadsBackTheSame()
    {
        const Catalog c = Catalog::fromJson(json(kFullCatalog));
        QVERIFY(Catalog::fromJson(c.toJson()) == c);
        QVERIFY(Catalog::fromJson(JsonRead::parse(JsonRead::dump(c.toJson()))) == c);
    }
};

KIOSK_TEST_GUILESS_MAIN(TestCatalog)
#include "test_catalog.moc"
