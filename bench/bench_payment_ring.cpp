// What the payment page's pulsing ring costs while a customer finds the card:
// the page of a demo sale waiting for the card, on the real clock and event
// loop of the offscreen platform, measured as process CPU time over wall time
// with the ring running and, for comparison, with it hidden, in turns, so
// that the load of other programs falls on both alike.

#include "figures.h"
#include "core/api/demo_control_client.h"
#include "core/config/memory_token_store.h"
#include "ui/screens/sale/payment_illustration.h"
#include "ui/screens/sale/payment_screen.h"
#include "core/state/kiosk_controller.h"
#include "core/theme/kiosk_theme.h"
#include "ui/theming/kiosk_fonts.h"
#include "ui/theming/theme_host.h"
#include "core/time/system_scheduler.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <ctime>
#include <functional>

namespace {

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Share of one core the process used while the event loop ran for `ms`.
double cpuShare(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    const std::clock_t cpuStart = std::clock();
    QElapsedTimer wall;
    wall.start();
    loop.exec();
    const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    return cpu / (wall.nsecsElapsed() / 1e9);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    loadKioskFonts();
    QTemporaryDir settingsDir;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    {
        QSettings store(QStringLiteral("Korvane"), QStringLiteral("Kiosk"));
        store.setValue("demo", true);
        store.setValue("setup_done", true);
    }
    // The demo terminal of a payment that times out waits 8 s for the card,
    // with the ring all along: three turns of 1.2 s each way fit.
    const int windowMs = 1200;
    const int turns = 3;

    SystemScheduler clock;
    MemoryTokenStore tokens;
    KioskController c(clock, {&tokens, {}});
    auto booting = c.boot();
    if (!waitFor([&] { return c.serviceState() == ServiceState::ready; }, 10'000)) {
        std::fprintf(stderr, "bench_payment_ring: the demo kiosk did not become ready\n");
        return 1;
    }
    qobject_cast<DemoControlClient *>(c.client().get())->setNextOutcome(DemoOutcome::timeout);
    c.start();
    c.choose(c.catalog().memberships.first());
    auto paying = c.pay();
    if (!waitFor([&] { return c.order() && c.order()->payment == PaymentState::waitingForCard; }, 5000)) {
        std::fprintf(stderr, "bench_payment_ring: the demo terminal did not wait for the card\n");
        return 1;
    }

    QWidget root;
    root.setObjectName(QStringLiteral("kioskRoot"));
    ThemeHost::install(&root, KioskTheme::build(c.styledAppearance().value()));
    root.resize(1920, 1080);
    auto *layout = new QVBoxLayout(&root);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *page = new PaymentScreen(c, &root);
    layout->addWidget(page);
    root.show();
    waitFor([] { return false; }, 200);

    PaymentIllustration *ring = page->illustration();
    double withRing = 0;
    double without = 0;
    std::vector<double> ringShares; // per turn, in % of one core
    bool ticked = true;
    for (int turn = 0; turn < turns; ++turn) {
        ring->show();
        const double on = cpuShare(windowMs);
        ticked = ticked && ring->ticking();
        ring->hide();
        const double off = cpuShare(windowMs);
        withRing += on / turns;
        without += off / turns;
        ringShares.push_back((on - off) * 100);
    }

    std::printf("payment page waiting for the card, 1920x1080, offscreen, %d turns of %d ms each way:\n", turns,
                windowMs);
    std::printf("  with the ring:    %.2f %% of one core%s\n", withRing * 100, ticked ? "" : " (ring not running!)");
    std::printf("  ring hidden:      %.2f %% of one core\n", without * 100);
    std::printf("  the ring's share: %.2f %% of one core\n", (withRing - without) * 100);
    printFigure("payment ring, its share of one core", ringShares, "%");
    return ticked ? 0 : 1;
}
