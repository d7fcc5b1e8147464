// How long one catalogue refresh spends turning Control's reply into a
// Catalog: from the parsed JSON, and from the reply bytes (parse included).
// The catalogue is the size of a large gym chain: 200 memberships in 20
// groups, 2,000 products, 50 agreements.

#include "core/api/catalog.h"
#include "figures.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Converts to the std::string the Json values take, so the QStringLiteral(...).arg() texts below
// can be stored in them.
std::string text(const QString &s)
{
    return JsonRead::toStd(s);
}

// With asOption the membership also carries the label, per_month and saving fields of a group
// option; for i = 13 that gives id 1013, amount 151300, 60 days, label "2 months", per_month
// 125130 and saving 13, and the "Popular" badge appears only when i is a multiple of 5.
Json membershipJson(int i, bool asOption)
{
    Json m = {
        {"id", 1000 + i},
        {"name", text(QStringLiteral("Membership %1").arg(i))},
        {"description", "Full access to the gym floor, group classes and the sauna."},
        {"amount", 150000 + i * 100},
        {"currency", "MKD"},
        {"duration_days", 30 * (1 + i % 12)},
        {"perks", {"Sauna", "Towel service", "Locker", "Free parking"}},
    };
    if (i % 5 == 0)
        m["badge"] = "Popular";
    if (asOption) {
        m["label"] = text(QStringLiteral("%1 months").arg(1 + i % 12));
        m["per_month"] = 125000 + i * 10;
        m["saving"] = i % 30;
    }
    return m;
}

Json catalogJson()
{
    Json memberships = Json::array();
    for (int i = 0; i < 200; ++i)
        memberships.push_back(membershipJson(i, false));

    Json groups = Json::array();
    // Group g takes memberships g*10 to g*10+9 as its options, so the 20 groups repeat all 200
    // flat memberships with the option fields added.
    for (int g = 0; g < 20; ++g) {
        Json options = Json::array();
        for (int i = g * 10; i < g * 10 + 10; ++i)
            options.push_back(membershipJson(i, true));
        groups.push_back({
            {"key", text(QStringLiteral("group-%1").arg(g))},
            {"name", text(QStringLiteral("Group %1").arg(g))},
            {"description", "Memberships for every schedule."},
            {"features", {"24/7 access", "Personal plan", "App"}},
            {"options", std::move(options)},
        });
    }

    Json categories = Json::array();
    // Products name categories by p % 40, so each of the 40 categories holds 50 of the 2,000
    // products.
    for (int c = 0; c < 40; ++c)
        categories.push_back({{"id", c}, {"name", text(QStringLiteral("Category %1").arg(c))}});

    Json products = Json::array();
    // The optional fields vary so the reader meets both their presence and their absence: every
    // 17th product (0, 17, 34, ...) is out of stock, every third has a unit and every second an
    // image.
    for (int p = 0; p < 2000; ++p) {
        Json product = {
            {"id", 5000 + p},
            {"name", text(QStringLiteral("Product %1").arg(p))},
            {"description", "Protein shake with oat milk, 500 ml."},
            {"amount", 25000 + p},
            {"currency", "MKD"},
            {"category_id", p % 40},
            {"in_stock", p % 17 != 0},
        };
        if (p % 3 == 0)
            product["unit"] = "60 min";
        if (p % 2 == 0)
            product["image"] = text(QStringLiteral("assets/products/%1.jpg").arg(p));
        products.push_back(std::move(product));
    }

    Json addons = Json::array();
    // The add-ons are copies of the first 20 products, ids 5000 to 5019.
    for (int a = 0; a < 20; ++a)
        addons.push_back(products[size_t(a)]);

    // Agreements are the long texts of a catalogue: a few kilobytes of HTML.
    QString body;
    for (int para = 0; para < 12; ++para)
        body += QStringLiteral("<p>The member agrees to follow the house rules, to use the "
                               "equipment with care and to show the membership card at the "
                               "entrance. <b>Section %1.</b></p>")
                    .arg(para);
    Json agreements = Json::array();
    for (int a = 0; a < 50; ++a) {
        // Even agreements get a numeric id and odd ones a string id such as "terms-1", so the read
        // handles both kinds.
        Json id = a % 2 == 0 ? Json(a) : Json(text(QStringLiteral("terms-%1").arg(a)));
        agreements.push_back({{"id", std::move(id)},
                              {"title", text(QStringLiteral("Agreement %1").arg(a))},
                              {"body", text(body)}});
    }

    return {
        {"memberships", std::move(memberships)},
        {"groups", std::move(groups)},
        {"categories", std::move(categories)},
        {"products", std::move(products)},
        {"addons", std::move(addons)},
        {"gift_cards",
         {{"enabled", true}, {"amounts", {100000, 200000, 500000}}, {"custom", true}, {"min", 50000}}},
        {"codes", {{"enabled", true}}},
        {"agreements", std::move(agreements)},
        {"demo", false},
    };
}

// `runs` timed calls, in milliseconds, after a few untimed ones.
std::vector<double> timesMs(int runs, const std::function<void()> &work)
{
    // Three untimed calls first, so first-call allocations and cold caches stay out of the
    // figures.
    for (int i = 0; i < 3; ++i)
        work();
    std::vector<double> times;
    times.reserve(size_t(runs));
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The first argument sets the run count, at least 1, so a non-numeric argument (atoi gives 0)
    // still gives one run; 101 without one.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 101;

    const Json doc = catalogJson();
    // Serialised once, so every bytes-based run parses the same input.
    const QByteArray bytes = JsonRead::dump(doc);

    // Checks the reads do the whole job, so the figures mean something.
    const Catalog check = Catalog::fromJson(JsonRead::parse(bytes));
    // The counts must match what catalogJson built, or the timings would measure a read that
    // stopped early.
    if (check.memberships.size() != 200 || check.groups.size() != 20 || check.products.size() != 2000
        || check.agreements.size() != 50) {
        std::fprintf(stderr, "catalogue read incompletely\n");
        return 1;
    }

    // Each run adds its result's size here, and main returns 2 if it stays zero, so the work has a
    // use and cannot be dropped.
    qsizetype sink = 0;
    const std::vector<double> fromJsonMs = timesMs(runs, [&] { sink += Catalog::fromJson(doc).products.size(); });
    const std::vector<double> fromBytesMs = timesMs(runs, [&] {
        sink += Catalog::fromJson(JsonRead::parse(bytes)).products.size();
    });
    // Parse alone, so the read's own share of the from-bytes time can be seen by taking this from
    // it.
    const std::vector<double> parseOnlyMs = timesMs(runs, [&] { sink += qsizetype(JsonRead::parse(bytes).size()); });
    const double fromJson = median(fromJsonMs);
    const double fromBytes = median(fromBytesMs);
    const double parseOnly = median(parseOnlyMs);

    std::printf("catalogue: 200 memberships, 20 groups, 2000 products, 50 agreements, %lld bytes\n",
                static_cast<long long>(bytes.size()));
    std::printf("median of %d runs\n", runs);
    std::printf("  read from parsed JSON: %8.3f ms\n", fromJson);
    std::printf("  read from bytes:       %8.3f ms (parse alone %.3f ms)\n", fromBytes, parseOnly);
    // Only the two from-bytes figures go to printFigure; the read from parsed JSON is printed as
    // text only.
    printFigure("catalogue read, 2000 products, from bytes", fromBytesMs, "ms");
    printFigure("catalogue read, 2000 products, parse alone", parseOnlyMs, "ms");
    return sink == 0 ? 2 : 0;
}
