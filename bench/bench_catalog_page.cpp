// What the catalogue page costs to come up: building the page and painting
// its first frame at 1920 x 1080, median of 20 runs, on the demo catalogue
// and with a category of 500 products (opened as the first tab, and reached
// by a tap on its tab from the memberships); then on a large catalogue:
// 2,000 memberships in one list, and a shop of 2,000 products in one
// category with nothing else to open on first. For each large one, the
// memory its page takes: the resident set before and after the page is
// built, in a process of its own so that neither counts the other's.
//
//   bench_catalog_page [--png DIR]   (DIR: the frames measured, as PNG files)
//   bench_catalog_page --resident memberships|products   (that memory alone)
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "page_timing.h"
#include "demo_harness.h"
#include "fake_http_server.h"
#include "task_helpers.h"
#include "temp_settings.h"
#include "core/config/memory_token_store.h"
#include "ui/screens/sale/catalog_screen.h"
#include "core/state/kiosk_controller.h"
#include "ui/theming/kiosk_fonts.h"
#include "core/time/manual_scheduler.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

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

// A large catalogue: its name in the figures, what it sells, its frame's file.
struct Large {
    const char *what;
    const char *key;
    int memberships;
    int products;
    const char *png;
};

// The memberships with the shop's tab beside them; the shop alone, so that
// its page opens on the products instead of building memberships first.
const Large largeCatalogues[] = {
    {"2,000 memberships", "memberships", 2000, 2000, "large-memberships.png"},
    {"2,000 products", "products", 0, 2000, "large-products.png"},
};

// The resident set before and after the first page this process builds,
// shows and paints: a later page would reuse memory the earlier ones gave
// back, and count less than it takes.
void reportResident(const Large &large)
{
    LiveKiosk kiosk(catalogueOf(large.memberships, large.products));
    const double before = residentMb();
    const std::unique_ptr<QWidget> root = themedRoot(*kiosk.controller);
    root->layout()->addWidget(new CatalogScreen(*kiosk.controller, root.get()));
    showAndPaint(*root);
    const double after = residentMb();
    std::printf("%s: resident set %.1f MB before the page, %.1f MB with it shown\n", large.what, before, after);
    printFigure(qPrintable(QStringLiteral("catalogue page, %1, resident set before").arg(QString::fromUtf8(large.what))),
                before, "MB");
    printFigure(qPrintable(QStringLiteral("catalogue page, %1, resident set shown").arg(QString::fromUtf8(large.what))),
                after, "MB");
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    loadKioskFonts();
    TempSettings settingsFolder;
    const qsizetype resident = app.arguments().indexOf(QStringLiteral("--resident"));
    if (resident >= 0) {
        const QString key = app.arguments().value(resident + 1);
        for (const Large &large : largeCatalogues)
            if (key == QLatin1String(large.key)) {
                reportResident(large);
                return 0;
            }
        std::fprintf(stderr, "bench_catalog_page: --resident takes memberships or products\n");
        return 2;
    }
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

    for (const Large &large : largeCatalogues) {
        // Its output goes where this one's does, after what this one wrote.
        std::fflush(stdout);
        QProcess::execute(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--resident"), QString::fromLatin1(large.key)});
        LiveKiosk kiosk(catalogueOf(large.memberships, large.products));
        report(large.what, *kiosk.controller, {}, png(large.png));
    }
    return 0;
}
