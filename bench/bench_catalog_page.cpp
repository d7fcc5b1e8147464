// What the catalogue page costs to come up: building the page and painting
// its first frame at 1920 x 1080, median of 20 runs, on the demo catalogue
// and with a category of 500 products (opened as the first tab, and reached
// by a tap on its tab from the memberships).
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

#include <cstdio>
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

QByteArray fiveHundredProducts()
{
    Json products = Json::array();
    for (int i = 0; i < 500; ++i)
        products.push_back({{"id", 1000 + i},
                            {"name", "Protein shake " + std::to_string(i)},
                            {"description", "Fresh every morning, with oats and honey"},
                            {"unit", "500 ml"},
                            {"amount", 15000 + i * 100},
                            {"category_id", 7}});
    Json catalog = {{"memberships", Json::array({{{"id", 1}, {"name", "Monthly"}, {"amount", 150000}}})},
                    {"products", products},
                    {"categories", Json::array({{{"id", 7}, {"name", "Shop"}}})},
                    {"gift_cards", {{"enabled", true}, {"amounts", {100000, 200000}}}}};
    return JsonRead::dump(catalog);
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
        FakeHttpServer server;
        server.route("GET", "/health", FakeReply::json(200, R"({"kiosk_enabled":true,"terminal":"online"})"));
        server.route("GET", "/config", FakeReply::json(200, R"({"gym_name":"Bench Gym"})"));
        server.route("GET", "/catalog", FakeReply::json(200, fiveHundredProducts()));
        server.route("GET", "/orders/current", FakeReply::noContent());
        ManualScheduler clock;
        MemoryTokenStore tokens;
        tokens.token = QStringLiteral("bench-token");
        KioskController controller(clock, {&tokens, {}});
        KioskSettings settings;
        settings.controlUrl = server.url().toString();
        settings.token = tokens.token.value();
        settings.setupDone = true;
        runTask(controller.saveSettings(settings));
        if (controller.serviceState() != ServiceState::ready) {
            std::fprintf(stderr, "the kiosk did not get ready: %s\n", qPrintable(controller.serviceMessage()));
            return 1;
        }
        controller.start();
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
    return 0;
}
