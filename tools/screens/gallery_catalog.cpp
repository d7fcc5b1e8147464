#include "gallery_catalog.h"

#include "api/catalog.h"
#include "screens/catalog_screen.h"
#include "state/kiosk_controller.h"

namespace {

// 2^53 minor units: the largest amount a JSON number carries exactly.
constexpr qint64 hugeAmount = 9'007'199'254'740'992;

QString repeated(const QString &piece, int length)
{
    QString text;
    while (text.size() < length)
        text += piece;
    return text.left(length);
}

// Cyrillic written with combining marks (breve, grave, acute), as some
// keyboards and name databases produce it.
const QString combining = QStringLiteral("Фитнес Ѓорѓиј\u0306 Ѐре\u0300н Сту\u0301дио ");

Membership plan(qint64 id, qint64 amount, qint64 days, const QString &label, std::optional<qint64> perMonth,
                qint64 saving)
{
    Membership m;
    m.id = id;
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
    return QByteArray(R"({"gym_name":")") + name.toUtf8()
           + R"(","support_phone":"+389 2 555 0101","footer_text":"Open 06-23 every day"})";
}

// Every limit at once: 40 durations in one group, labels and names of 300
// characters, amounts up to 2^53, 500 products, a gym named in combining
// Cyrillic.
Catalog stress()
{
    Catalog c;
    MembershipGroup gym;
    gym.key = QStringLiteral("gym");
    gym.name = repeated(QStringLiteral("Unlimited gym, pool and every class "), 300);
    gym.description = repeated(combining, 300);
    gym.features = {repeated(QStringLiteral("All zones "), 120), QStringLiteral("Any time"), repeated(combining, 80)};
    for (int i = 0; i < 40; ++i) {
        const qint64 amount = i == 0 ? hugeAmount : i == 1 ? 100'000'000'000 : 150000 + i * 12345;
        const QString label = i % 3 == 0 ? repeated(combining, 300) : i % 3 == 1 ? QString()
                                                                                  : QStringLiteral("%1 months").arg(i);
        gym.options << plan(i + 1, amount, i == 5 ? 1 : 30 * (i + 1), label,
                            i % 2 ? std::optional<qint64>(amount / (i + 1)) : std::nullopt, i % 4 ? i * 2 : 0);
    }
    MembershipGroup empty;
    empty.key = QStringLiteral("none");
    c.groups = {gym, empty};
    c.memberships = gym.options;
    c.categories = {CatalogCategory{7, repeated(combining, 300)}, CatalogCategory{8, QStringLiteral("Bar")},
                    CatalogCategory{9, QStringLiteral("Sold out")}};
    for (int i = 0; i < 500; ++i) {
        const bool longOne = i % 2 == 0;
        c.products << product(1000 + i, longOne ? repeated(combining, 300) : QStringLiteral("Item %1").arg(i),
                              longOne ? repeated(QStringLiteral("Fresh every morning, with oats and honey "), 300)
                                      : QString(),
                              longOne ? std::optional<QString>(repeated(QStringLiteral("500 ml "), 300)) : std::nullopt,
                              i == 0 ? hugeAmount : (i + 1) * 1000, 7);
    }
    c.products << product(2000, QStringLiteral("Water 0.5 l"), {}, std::nullopt, 6000, 8);
    Product gone = product(3000, QStringLiteral("Old shaker"), {}, std::nullopt, 6000, 9);
    gone.inStock = false;
    c.products << gone;
    c.giftCards.enabled = true;
    c.giftCards.amounts = {hugeAmount, 5000};
    return c;
}

Catalog membershipsOnly()
{
    Catalog c;
    c.memberships = {plan(1, 150000, 30, {}, std::nullopt, 0), plan(2, 400000, 90, {}, 133333, 11),
                     plan(3, 30000, 1, {}, std::nullopt, 0)};
    // As Control's answer without groups reads: one group without a name.
    c.groups = {MembershipGroup{.key = QStringLiteral("all"), .options = c.memberships}};
    return c;
}

} // namespace

void renderCatalogPages(const PageGallery &gallery)
{
    const auto show = [&](const QString &name, KioskController &c, int tab) {
        c.start();
        gallery.render(name, c, [&](QWidget *root) {
            auto *page = new CatalogScreen(c, root);
            page->selectTab(tab);
            return page;
        });
    };

    const QStringList demoTabs{QStringLiteral("memberships"), QStringLiteral("massages"), QStringLiteral("bar"),
                               QStringLiteral("gift-cards")};
    for (int tab = 0; tab < demoTabs.size(); ++tab) {
        auto c = gallery.demo();
        show(QStringLiteral("catalog-") + demoTabs[tab], *c, tab);
    }
    {
        auto c = gallery.live(gymConfig(QStringLiteral("Iron Temple")), json(membershipsOnly()));
        show(QStringLiteral("catalog-memberships-only"), *c, 0);
    }
    {
        auto c = gallery.live(gymConfig(QStringLiteral("Iron Temple")), "{}");
        show(QStringLiteral("catalog-nothing-to-sell"), *c, 0);
    }
    const QStringList stressTabs{QStringLiteral("memberships"), QStringLiteral("products"), QStringLiteral("bar"),
                                 QStringLiteral("gift-cards")};
    for (int tab = 0; tab < stressTabs.size(); ++tab) {
        auto c = gallery.live(gymConfig(repeated(combining, 300)), json(stress()));
        show(QStringLiteral("catalog-stress-") + stressTabs[tab], *c, tab);
    }
}
