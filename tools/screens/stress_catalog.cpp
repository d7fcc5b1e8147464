/*
 * Builds one oversized catalogue in memory and turns it, or a gym configuration, into JSON bytes.
 * catalog() calls repeated() and combining() to make long text, and plan() and product() to build
 * entries. json() then serializes the result through the catalogue's own toJson. No state is
 * shared, so each call rebuilds everything.
 */
#include "stress_catalog.h"

namespace StressCatalog {

QString repeated(const QString &piece, int length)
{
    QString text;
    // Appends whole pieces until the text is long enough, then trims to the exact length. For
    // example, "ab" with length 5 grows to "ababab" and is cut to "ababa".
    while (text.size() < length)
        text += piece;
    return text.left(length);
}

QString combining()
{
    return QStringLiteral("Фитнес Ѓорѓиј\u0306 Ѐре\u0300н Сту\u0301дио ");
}

Membership plan(qint64 id, qint64 amount, qint64 days, const QString &label, std::optional<qint64> perMonth,
                qint64 saving)
{
    Membership m;
    m.id = id;
    // An empty label gives the name "Plan <id>", while the label field itself stays empty.
    m.name = label.isEmpty() ? QStringLiteral("Plan %1").arg(id) : label;
    m.amount = amount;
    m.durationDays = days;
    m.label = label;
    m.perMonth = perMonth;
    m.saving = saving;
    return m;
}

Product product(qint64 id, const QString &name, const QString &description, std::optional<QString> unit,
                qint64 amount, qint64 category)
{
    Product p;
    p.id = id;
    p.name = name;
    p.description = description;
    p.unit = std::move(unit);
    p.amount = amount;
    p.categoryId = category;
    return p;
}

QByteArray json(const Catalog &c)
{
    return QByteArray::fromStdString(c.toJson().dump());
}

QByteArray gymConfig(const QString &name)
{
    // The name goes in as raw UTF-8 bytes between fixed JSON fragments.
    return QByteArray(R"({"gym_name":")") + name.toUtf8()
           + R"(","support_phone":"+389 2 555 0101","footer_text":"Open 06-23 every day"})";
}

Catalog catalog()
{
    Catalog c;
    MembershipGroup gym;
    gym.key = QStringLiteral("gym");
    gym.name = repeated(QStringLiteral("Unlimited gym, pool and every class "), 300);
    gym.description = repeated(combining(), 300);
    gym.features = {repeated(QStringLiteral("All zones "), 120), QStringLiteral("Any time"), repeated(combining(), 80)};
    for (int i = 0; i < 40; ++i) {
        // Plan 1 costs hugeAmount and plan 2 costs 100 billion. The rest follow 150000 + i*12345,
        // so i=3 gives 187035.
        const qint64 amount = i == 0 ? hugeAmount : i == 1 ? 100'000'000'000 : 150000 + i * 12345;
        // Labels cycle through three cases: long combining text, empty (named "Plan i+1"), and "i
        // months".
        const QString label = i % 3 == 0 ? repeated(combining(), 300) : i % 3 == 1 ? QString()
                                                                                  : QStringLiteral("%1 months").arg(i);
        // Plan 6 lasts one day and the others last 30*(i+1) days. Only odd i get a monthly price,
        // such as 187035/4 = 46758 for i=3. Saving is 2i unless i is a multiple of 4.
        gym.options << plan(i + 1, amount, i == 5 ? 1 : 30 * (i + 1), label,
                            i % 2 ? std::optional<qint64>(amount / (i + 1)) : std::nullopt, i % 4 ? i * 2 : 0);
    }
    // A group with a key and no options.
    MembershipGroup empty;
    empty.key = QStringLiteral("none");
    c.groups = {gym, empty};
    c.memberships = gym.options;
    c.categories = {CatalogCategory{7, repeated(combining(), 300)}, CatalogCategory{8, QStringLiteral("Bar")},
                    CatalogCategory{9, QStringLiteral("Sold out")}};
    // Even items carry long names, descriptions and units, and odd items are short with none.
    // Every item is in category 7, and item 0 costs hugeAmount.
    for (int i = 0; i < 500; ++i) {
        const bool longOne = i % 2 == 0;
        c.products << product(1000 + i, longOne ? repeated(combining(), 300) : QStringLiteral("Item %1").arg(i),
                              longOne ? repeated(QStringLiteral("Fresh every morning, with oats and honey "), 300)
                                      : QString(),
                              longOne ? std::optional<QString>(repeated(QStringLiteral("500 ml "), 300)) : std::nullopt,
                              i == 0 ? hugeAmount : (i + 1) * 1000, 7);
    }
    c.products << product(2000, QStringLiteral("Water 0.5 l"), {}, std::nullopt, 6000, 8);
    Product gone = product(3000, QStringLiteral("Old shaker"), {}, std::nullopt, 6000, 9);
    // The only out-of-stock entry, in the "Sold out" category.
    gone.inStock = false;
    c.products << gone;
    for (int i = 0; i < 500; ++i)
        c.addons << product(5000 + i, i % 2 ? QStringLiteral("Towel %1").arg(i) : repeated(combining(), 300),
                            i % 2 ? QString() : repeated(QStringLiteral("Fresh and folded "), 300), std::nullopt,
                            i == 0 ? hugeAmount : 500 + i, 0);
    c.giftCards.enabled = true;
    c.giftCards.amounts = {hugeAmount, 5000};
    c.giftCards.custom = true;
    c.giftCards.min = 100;
    c.giftCards.max = hugeAmount;
    // A megabyte of house rules: paragraphs, lists and emphasis as an
    // editor writes them.
    QString rules;
    const QString block = QStringLiteral("<h3>Section</h3><p>Bring a <b>towel</b> and clean shoes. ")
                          + repeated(combining(), 120) + QStringLiteral("</p><ul><li>Wipe down</li><li>Rack the weights</li></ul>");
    // Stops at the first block that reaches a million UTF-16 units, so the text can overshoot by
    // up to one block.
    while (rules.size() < 1'000'000)
        rules += block;
    c.agreements = {Agreement{QStringLiteral("rules"), repeated(combining(), 300), rules},
                    Agreement{QStringLiteral("privacy"), QStringLiteral("Privacy policy"), QStringLiteral("<p>Short.</p>")}};
    return c;
}

} // namespace StressCatalog
