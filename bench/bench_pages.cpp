// What each page of a sale costs to come up on the demo data: building the
// page and painting its first frame at 1920 x 1080, median of 20 runs, as a
// table with the slowest page last.
//
//   bench_pages [--png DIR]   (DIR: each page's first frame, as PNG files)
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "page_timing.h"
#include "demo_harness.h"
#include "scripted_camera.h"
#include "temp_settings.h"
#include "core/config/memory_token_store.h"
#include "ui/screens/sale/addons_screen.h"
#include "ui/screens/sale/catalog_screen.h"
#include "ui/screens/sale/details_screen.h"
#include "ui/screens/sale/done_screen.h"
#include "ui/screens/sale/email_screen.h"
#include "ui/screens/sale/giftcard_screen.h"
#include "ui/screens/sale/member_screen.h"
#include "ui/screens/sale/payment_screen.h"
#include "ui/screens/sale/photo_screen.h"
#include "ui/screens/sale/summary_screen.h"
#include "core/state/kiosk_controller.h"
#include "ui/theming/kiosk_fonts.h"
#include "core/time/manual_scheduler.h"

#include <QApplication>
#include <QDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kRuns = 20;

using SetUp = std::function<void(KioskController &, ManualScheduler &)>;
using Factory = std::function<QWidget *(KioskController &, QWidget *root)>;

// One page of the sale: the demo sale brought to its step, and the page.
struct PageCase {
    const char *name;
    SetUp setUp;
    Factory make;
};

template <typename Page>
QWidget *pageOf(KioskController &controller, QWidget *root)
{
    return new Page(controller, root);
}

void membership(KioskController &c, ManualScheduler &)
{
    c.start();
    c.choose(c.catalog().memberships.first());
}

void newMember(KioskController &c, ManualScheduler &clock)
{
    membership(c, clock);
    c.chooseNew();
}

// A new member who gave a name only: what the e-mail page asks for.
void namedNewMember(KioskController &c, ManualScheduler &clock)
{
    newMember(c, clock);
    MemberInput member;
    member.name = QStringLiteral("Petra Trajkovska");
    c.submitDetails(member);
}

void cardMember(KioskController &c, ManualScheduler &clock)
{
    membership(c, clock);
    finish(clock, c.lookup(QStringLiteral("1000001207")));
}

void atSummary(KioskController &c, ManualScheduler &clock)
{
    cardMember(c, clock);
    c.submitAddons();
}

// The card asked for on the terminal: the demo's payment has begun.
void paying(KioskController &c, ManualScheduler &clock)
{
    atSummary(c, clock);
    begin(c.pay());
    for (int i = 0; i < 50 && !c.order(); ++i)
        clock.advance(100);
}

// The demo's simulated payment run to its end.
void paid(KioskController &c, ManualScheduler &clock)
{
    paying(c, clock);
    for (int i = 0; i < 600 && c.step() != KioskStep::done; ++i)
        clock.advance(100);
}

// The demo prints receipts and keeps its camera off, so the e-mail and photo
// steps are not in its flow; their pages are built all the same.
const PageCase pages[] = {
    {"catalogue", [](KioskController &c, ManualScheduler &) { c.start(); }, pageOf<CatalogScreen>},
    {"member", membership, pageOf<MemberScreen>},
    {"details", newMember, pageOf<DetailsScreen>},
    {"photo", namedNewMember, pageOf<PhotoScreen>},
    {"e-mail", namedNewMember, pageOf<EmailScreen>},
    {"gift card", [](KioskController &c, ManualScheduler &) { c.start(); c.startGiftCard(); },
     pageOf<GiftCardScreen>},
    {"add-ons", cardMember, pageOf<AddonsScreen>},
    {"summary", atSummary, pageOf<SummaryScreen>},
    {"payment", paying, pageOf<PaymentScreen>},
    {"done", paid, pageOf<DoneScreen>},
};

struct Row {
    QString name;
    PageMedians medians;
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    loadKioskFonts();
    TempSettings settingsFolder;
    // The photo page opens a camera that answers at once, not the machine's.
    CameraDesk cameras;
    const QString pngDir = pngFolder(app.arguments());

    // `--only NAME` times one page, for a profiler's run.
    const QStringList args = app.arguments();
    const qsizetype onlyAt = args.indexOf(QStringLiteral("--only"));
    const QString only = onlyAt >= 0 ? args.value(onlyAt + 1) : QString();

    QList<Row> rows;
    for (const PageCase &page : pages) {
        if (!only.isEmpty() && only != QString::fromUtf8(page.name))
            continue;
        ManualScheduler clock;
        MemoryTokenStore tokens;
        KioskController controller(clock, {&tokens, {}});
        KioskSettings settings;
        settings.demo = true;
        settings.setupDone = true;
        finish(clock, controller.saveSettings(settings));
        page.setUp(controller, clock);
        const QString name = QString::fromUtf8(page.name);
        const QString png =
            pngDir.isEmpty() ? QString() : QDir(pngDir).filePath(QString(name).replace(u' ', u'-') + QStringLiteral(".png"));
        rows.append({name, medianPageTiming(
                               controller, [&](QWidget *root) { return page.make(controller, root); }, kRuns, png)});
    }

    if (rows.isEmpty()) {
        std::fprintf(stderr, "bench_pages: no page called %s\n", qPrintable(only));
        return 2;
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row &a, const Row &b) { return a.medians.total < b.medians.total; });
    std::printf("Pages of a demo sale at %dx%d, median of %d runs, in ms:\n", kioskScreen.width(),
                kioskScreen.height(), kRuns);
    std::printf("%-12s %9s %9s %9s\n", "page", "build", "paint", "total");
    for (const Row &row : rows)
        std::printf("%-12s %9.2f %9.2f %9.2f\n", qPrintable(row.name), row.medians.build, row.medians.paint,
                    row.medians.total);
    std::printf("slowest: %s\n", qPrintable(rows.last().name));
    for (const Row &row : rows)
        printFigure(qPrintable(QStringLiteral("page %1, build and first frame").arg(row.name)), row.medians.totals, "ms");
    return 0;
}
