// What the catalogue page costs to come up: building the page and painting
// its first frame at 1920 x 1080, median of 20 runs, on the demo catalogue
// and with a category of 500 products (opened as the first tab, and reached
// by a tap on its tab from the memberships); then on a large catalogue,
// 2,000 memberships in one list and 2,000 products in one category, with
// the memory the page takes (resident set before and after one is built).
//
//   bench_catalog_page [--png DIR]   (DIR: the frames measured, as PNG files)
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "page_timing.h"
#include "demo_harness.h"
#include "fake_http_server.h"
#include "task_helpers.h"
#include "temp_settings.h"
#include "config/memory_token_store.h"
#include "screens/catalog_screen.h"
#include "state/kiosk_controller.h"
#include "theming/kiosk_fonts.h"
#include "time/manual_scheduler.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kRuns = 20;

// A page already on screen: a tap on a tab until the new body is painted.
double switchOnce(KioskController &controller, int tab)
{
    const std::unique_ptr<QWidget> root = themedRoot(controller);
    auto *page = new CatalogScreen(controller, root.get());
    root->layout()->addWidget(page);
    showAndPaint(*root);

    QElapsedTimer clock;
    clock.start();
    page->selectTab(tab);
    // What the event loop does before the next frame: the new body is shown
    // and laid out by posted events.
    QCoreApplication::sendPostedEvents();
    root->grab();
    return clock.nsecsElapsed() / 1e6;
}

void report(const char *what, KioskController &controller, const std::function<void(CatalogScreen *)> &before,
            const QString &png)
{
    const PageMedians m = medianPageTiming(
        controller,
        [&](QWidget *root) {
            auto *page = new CatalogScreen(controller, root);
            if (before)
                before(page);
            return page;
        },
        kRuns, png);
    std::printf("%s at %dx%d, median of %d: %.2f ms to the first frame (build %.2f ms, show and paint %.2f ms)\n",
                what, kioskScreen.width(), kioskScreen.height(), kRuns, m.total, m.build, m.paint);
    printFigure(qPrintable(QStringLiteral("catalogue page, %1").arg(QString::fromUtf8(what))), m.totals, "ms");
}

// `memberships` in one list without groups and `products` in one category.
QByteArray catalogueOf(int memberships, int products)
{
    Json plans = Json::array();
    for (int i = 0; i < memberships; ++i)
        plans.push_back({{"id", 1 + i},
                         {"name", "Plan " + std::to_string(i + 1)},
                         {"amount", 150000 + i * 100},
                         {"duration_days", 30 * (1 + i % 12)}});
    Json items = Json::array();
    for (int i = 0; i < products; ++i)
        items.push_back({{"id", 100000 + i},
                         {"name", "Protein shake " + std::to_string(i)},
                         {"description", "Fresh every morning, with oats and honey"},
                         {"unit", "500 ml"},
                         {"amount", 15000 + i * 100},
                         {"category_id", 7}});
    Json catalog = {{"memberships", plans},
                    {"products", items},
                    {"categories", Json::array({{{"id", 7}, {"name", "Shop"}}})},
                    {"gift_cards", {{"enabled", true}, {"amounts", {100000, 200000}}}}};
    return JsonRead::dump(catalog);
}

// A kiosk on a Control on loopback that sells `catalogue`, at the catalogue step.
struct LiveKiosk {
    FakeHttpServer server;
    ManualScheduler clock;
    MemoryTokenStore tokens;
    std::unique_ptr<KioskController> controller;

    explicit LiveKiosk(const QByteArray &catalogue)
    {
        server.route("GET", "/health", FakeReply::json(200, R"({"kiosk_enabled":true,"terminal":"online"})"));
        server.route("GET", "/config", FakeReply::json(200, R"({"gym_name":"Bench Gym"})"));
        server.route("GET", "/catalog", FakeReply::json(200, catalogue));
        server.route("GET", "/orders/current", FakeReply::noContent());
        tokens.token = QStringLiteral("bench-token");
        controller = std::make_unique<KioskController>(clock, KioskController::Options{&tokens, {}});
        KioskSettings settings;
        settings.controlUrl = server.url().toString();
        settings.token = tokens.token.value();
        settings.setupDone = true;
        runTask(controller->saveSettings(settings));
        if (controller->serviceState() != ServiceState::ready) {
            std::fprintf(stderr, "the kiosk did not get ready: %s\n", qPrintable(controller->serviceMessage()));
            std::exit(1);
        }
        controller->start();
    }
};

// The resident set of this process, in MB (Linux; 0 elsewhere).
double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / (1024 * 1024) : 0;
}

// The resident set before and after one page on this tab is built, shown
// and painted, the first one this kiosk builds on its catalogue (a later one
// reuses memory the earlier ones gave back).
std::pair<double, double> pageMemoryMb(KioskController &controller, int tab,
                                       std::unique_ptr<QWidget> &keep)
{
    const double before = residentMb();
    keep = themedRoot(controller);
    auto *page = new CatalogScreen(controller, keep.get());
    page->selectTab(tab);
    keep->layout()->addWidget(page);
    showAndPaint(*keep);
    return {before, residentMb()};
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    loadKioskFonts();
    TempSettings settingsFolder;
    const QString pngDir = pngFolder(app.arguments());
    const auto png = [&](const char *name) {
        return pngDir.isEmpty() ? QString() : QDir(pngDir).filePath(QString::fromLatin1(name));
    };

    // The demo catalogue, on the demo service.
    {
        ManualScheduler clock;
        MemoryTokenStore tokens;
        KioskController controller(clock, {&tokens, {}});
        KioskSettings settings;
        settings.demo = true;
        settings.setupDone = true;
        finish(clock, controller.saveSettings(settings));
        controller.start();
        report("demo catalogue, memberships tab", controller, {}, png("demo.png"));
    }

    // 500 products in one category, from a Control on loopback.
    {
        LiveKiosk kiosk(catalogueOf(1, 500));
        KioskController &controller = *kiosk.controller;
        report("500 products, opened on their tab", controller, [](CatalogScreen *page) { page->selectTab(1); },
               png("products.png"));
        switchOnce(controller, 1);
        std::vector<double> taps;
        for (int i = 0; i < kRuns; ++i)
            taps.push_back(switchOnce(controller, 1));
        std::printf("500 products, tab tapped from the memberships, median of %d: %.2f ms to the painted grid\n",
                    kRuns, median(taps));
        printFigure("catalogue page, 500 products, tab tapped", taps, "ms");
    }

    // A large catalogue: 2,000 memberships and 2,000 products, each tab in
    // a kiosk of its own so that the first page built on it is measured.
    for (const int tab : {0, 1}) {
        const char *what = tab == 0 ? "2,000 memberships" : "2,000 products";
        LiveKiosk kiosk(catalogueOf(2000, 2000));
        KioskController &controller = *kiosk.controller;
        std::unique_ptr<QWidget> kept;
        const auto [before, after] = pageMemoryMb(controller, tab, kept);
        kept.reset();
        std::printf("%s: resident set %.1f MB before the page, %.1f MB with it shown\n", what, before, after);
        printFigure(qPrintable(QStringLiteral("catalogue page, %1, resident set before").arg(QString::fromUtf8(what))),
                    before, "MB");
        printFigure(qPrintable(QStringLiteral("catalogue page, %1, resident set shown").arg(QString::fromUtf8(what))),
                    after, "MB");
        report(what, controller, [tab](CatalogScreen *page) { page->selectTab(tab); },
               png(tab == 0 ? "large-memberships.png" : "large-products.png"));
    }
    return 0;
}
