/*
 * Builds the fixed data the demo service answers with: a health report with every device ready,
 * the default appearance, a catalogue of six memberships, three membership groups, six products,
 * gift card settings and two agreements, a member table and two code tables. Anonymous helpers
 * construct each record with its repeated fields filled in the same way, and the DemoData
 * functions put them together. Each call builds its answer afresh and returns it by value.
 * catalog() must fill its memberships before its groups, since every group option is copied out of
 * that list.
 */
#include "core/api/demo_data.h"

namespace {

// The one currency of the demo: every membership and product built below is priced in it, whatever
// the other arguments say.
const QString mkd = QStringLiteral("MKD");

// Fills a Membership from its arguments and sets the currency; fields not named here, such as
// label, perMonth and saving, keep their defaults until option() sets them.
Membership membership(qint64 id, QString name, QString description, qint64 amount, qint64 days,
                      std::optional<QString> badge, QList<QString> perks)
{
    Membership m;
    m.id = id;
    m.name = std::move(name);
    m.description = std::move(description);
    m.amount = amount;
    m.currency = mkd;
    m.durationDays = days;
    m.badge = std::move(badge);
    m.perks = std::move(perks);
    return m;
}

// Same pattern as membership(), but every product made here is also marked in stock, so none of
// them can appear sold out.
Product product(qint64 id, QString name, QString description, qint64 amount, qint64 category,
                std::optional<QString> unit)
{
    Product p;
    p.id = id;
    p.name = std::move(name);
    p.description = std::move(description);
    p.amount = amount;
    p.currency = mkd;
    p.categoryId = category;
    p.unit = std::move(unit);
    p.inStock = true;
    return p;
}

// Six plans with ids 1 to 6; option() looks plans up by these ids, so changing an id here needs
// the same change in groups().
QList<Membership> memberships()
{
    return {
        membership(1, QStringLiteral("Monthly"), QStringLiteral("Unlimited gym access for 30 days"), 150000, 30,
                   QStringLiteral("Popular"), {QStringLiteral("All zones"), QStringLiteral("Any time")}),
        membership(2, QStringLiteral("3 months"), QStringLiteral("Three months, one payment"), 400000, 90,
                   std::nullopt,
                   {QStringLiteral("All zones"), QStringLiteral("Any time"), QStringLiteral("Freeze once")}),
        membership(3, QStringLiteral("10 visits"), QStringLiteral("Ten entries, use them within 60 days"), 100000,
                   60, std::nullopt, {QStringLiteral("All zones")}),
        membership(4, QStringLiteral("Day pass"), QStringLiteral("One day, everything included"), 30000, 1,
                   std::nullopt, {}),
        membership(5, QStringLiteral("Student monthly"), QStringLiteral("30 days with a valid student card"),
                   120000, 30, std::nullopt, {QStringLiteral("Show your card at the desk")}),
        membership(6, QStringLiteral("Annual"), QStringLiteral("A whole year, best price per month"), 1500000, 365,
                   QStringLiteral("Best value"),
                   {QStringLiteral("All zones"), QStringLiteral("Any time"), QStringLiteral("Freeze twice"),
                    QStringLiteral("Guest pass monthly")}),
    };
}

// A membership as an option of a group: the same plan with its duration
// label, its price per month and what it saves against the monthly price.
Membership option(const QList<Membership> &all, qint64 id, QString label, std::optional<qint64> perMonth,
                  qint64 saving)
{
    // Starts as a default Membership: if no plan has the id, the option carries only its label,
    // perMonth and saving.
    Membership m;
    for (const Membership &candidate : all) {
        // There is no break, so with duplicate ids the last match would win; the ids in
        // memberships() are unique, so exactly one plan matches.
        if (candidate.id == id)
            m = candidate;
    }
    m.label = std::move(label);
    m.perMonth = perMonth;
    m.saving = saving;
    return m;
}

// The perMonth and saving figures are written out, not computed: 400000 / 3 gives 133333 and
// 1500000 / 12 gives 125000, both set against the Monthly 150000. A price change in memberships()
// therefore needs these figures updated by hand.
QList<MembershipGroup> groups(const QList<Membership> &all)
{
    MembershipGroup gym;
    gym.key = QStringLiteral("c1");
    gym.name = QStringLiteral("Gym");
    gym.description = QStringLiteral("The gym floor and the classes");
    gym.features = {QStringLiteral("All zones"), QStringLiteral("Any time")};
    // Options run from the shortest plan to the longest; the day pass has no per-month price and
    // no saving.
    gym.options = {
        option(all, 4, QStringLiteral("1 day"), std::nullopt, 0),
        option(all, 1, QStringLiteral("1 month"), 150000, 0),
        option(all, 2, QStringLiteral("3 months"), 133333, 11),
        option(all, 6, QStringLiteral("12 months"), 125000, 17),
    };

    MembershipGroup student;
    student.key = QStringLiteral("c2");
    student.name = QStringLiteral("Student");
    student.description = QStringLiteral("With a valid student card");
    // The student and visit groups hold one option each and set no features.
    student.options = {option(all, 5, QStringLiteral("1 month"), 120000, 0)};

    MembershipGroup visits;
    visits.key = QStringLiteral("visits");
    visits.name = QStringLiteral("Visit packs");
    visits.options = {option(all, 3, QStringLiteral("10 visits"), std::nullopt, 0)};

    return {gym, student, visits};
}

// Products 101 to 103 belong to category 10 and carry a duration unit; 110 to 112 belong to
// category 11 and have no description and no unit.
QList<Product> products()
{
    return {
        product(101, QStringLiteral("Relax massage 60 min"), QStringLiteral("Gentle, relaxing, head to toe"), 150000,
                10, QStringLiteral("60 min")),
        product(102, QStringLiteral("Deep tissue massage 60 min"), QStringLiteral("Intense relief for tight muscles"),
                180000, 10, QStringLiteral("60 min")),
        product(103, QStringLiteral("Sports massage 60 min"), QStringLiteral("Recovery and flexibility for athletes"),
                180000, 10, QStringLiteral("60 min")),
        product(110, QStringLiteral("Water 0.5 l"), QString(), 6000, 11, std::nullopt),
        product(111, QStringLiteral("Protein shake"), QString(), 15000, 11, std::nullopt),
        product(112, QStringLiteral("Energy bar"), QString(), 9000, 11, std::nullopt),
    };
}

Agreement agreement(QString id, QString title, QString body)
{
    Agreement a;
    a.id = std::move(id);
    a.title = std::move(title);
    a.body = std::move(body);
    return a;
}

// The member stored under two keys in members(); it carries an end date, which demoProfileOf()
// uses as long as it is not yet past.
MemberMatch memberA()
{
    return MemberMatch{4821, QStringLiteral("Марија Стојановска"), QStringLiteral("2026-10-02")};
}

// A member without an end date, so demoProfileOf() makes its membership end a fixed number of days
// after today.
MemberMatch memberB()
{
    return MemberMatch{1207, QStringLiteral("Александар Петровски"), std::nullopt};
}

} // namespace

namespace DemoData {

// A report with Control reachable, the kiosk enabled, the terminal online on a simulated provider
// and the printer ready.
ControlHealth health()
{
    ControlHealth h;
    h.version = QStringLiteral("demo");
    h.platformReachable = true;
    h.kioskEnabled = true;
    h.terminal = QStringLiteral("online");
    h.terminalProvider = QStringLiteral("simulator");
    h.printer = QStringLiteral("ready");
    return h;
}

Appearance appearance()
{
    // What Control's empty configuration reads as.
    return Appearance{};
}

Catalog catalog()
{
    Catalog c;
    c.memberships = memberships();
    c.groups = groups(c.memberships);
    c.categories = {CatalogCategory{10, QStringLiteral("Massages")}, CatalogCategory{11, QStringLiteral("Bar")}};
    c.products = products();
    // The add-ons are the bar products, picked by id; if those ids change in products(), they drop
    // out of the add-on list without any error.
    for (const Product &p : c.products) {
        if (p.id == 110 || p.id == 111 || p.id == 112)
            c.addons.append(p);
    }
    c.giftCards.enabled = true;
    // Each preset amount lies inside the custom range of 50000 to 2000000 set just below.
    c.giftCards.amounts = {100000, 200000, 500000};
    c.giftCards.custom = true;
    c.giftCards.min = 50000;
    c.giftCards.max = 2000000;
    c.codesEnabled = true;
    // The rules body carries HTML tags, while the privacy body is plain text.
    c.agreements = {
        agreement(QStringLiteral("rules"), QStringLiteral("House rules"),
                  QStringLiteral("<h3>In the gym</h3><ul><li>Bring a <strong>towel</strong> and clean shoes.</li>"
                                 "<li>Wipe down equipment after use and put weights back on the rack.</li></ul>"
                                 "<p>Your card is personal: lending it to someone else <strong>ends the "
                                 "membership</strong>. Lockers are emptied at closing time.</p>")),
        agreement(QStringLiteral("privacy"), QStringLiteral("Privacy policy"),
                  QStringLiteral("We keep your name, email, phone and photo to run your membership and let you "
                                 "in at the door. We never sell your details. Ask at the desk to see or delete "
                                 "what we hold about you.")),
    };
    c.demo = true;
    return c;
}

MemberTable members()
{
    MemberTable table;
    // Member A goes in twice, under its phone and its e-mail keys, so either lookup finds the same
    // match; member B is found only by its card number.
    table.insert(QStringLiteral("070123456"), memberA());
    table.insert(QStringLiteral("marija@example.com"), memberA());
    table.insert(QStringLiteral("1000001207"), memberB());
    return table;
}

MemberMatch fallbackMember()
{
    // An id that neither table member uses, with no end date.
    return MemberMatch{9000, QStringLiteral("Demo"), std::nullopt};
}

CodeTable coupons()
{
    // One coupon code with the value 10.
    return {{QStringLiteral("JOINNOW10"), 10}};
}

CodeTable giftCardCodes()
{
    // One gift card code worth 100000, the same as the smallest preset gift card amount.
    return {{QStringLiteral("GCTRYX7733"), 100000}};
}

} // namespace DemoData
