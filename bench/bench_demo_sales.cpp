// A demo sale from start() to done in virtual time, many times in one
// process: the time per sale and whether memory grows with the number of
// sales (it must not).

#include "figures.h"
#include "core/api/demo_control_client.h"
#include "core/config/memory_token_store.h"
#include "core/state/kiosk_controller.h"
#include "core/time/manual_scheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QSettings>

#include <cstdio>

namespace {

// Resident and peak resident memory in KiB, from the kernel's view.
QPair<long, long> memoryKiB()
{
    // Reads the VmRSS and VmHWM lines, taking the first number after each label; either stays -1
    // when the file cannot be opened or its line is missing.
    QFile status(QStringLiteral("/proc/self/status"));
    long rss = -1, peak = -1;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                rss = line.mid(6).trimmed().split(' ').first().toLong();
            if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    return {rss, peak};
}

void runUntil(ManualScheduler &clock, const std::function<bool()> &done)
{
    // Steps virtual time 100 ms at a time, at most 10,000 steps (1,000 s), stopping as soon as
    // done() holds; it returns the same way whether or not done() ever became true.
    for (int i = 0; i < 10'000 && !done(); ++i)
        clock.advance(100);
}

// One whole sale; false when it did not end on the done page.
bool sale(KioskController &c, ManualScheduler &clock)
{
    // Needs a catalogue with at least one membership and one add-on, since it takes the first of
    // each.
    c.start();
    c.choose(c.catalog().memberships.first());
    bool found = false;
    auto lookup = [&]() -> QCoro::Task<void> { found = co_await c.lookup(QStringLiteral("070123456")); };
    // The tasks are kept in locals so the lookup and payment coroutines stay alive while the clock
    // is advanced.
    auto running = lookup();
    runUntil(clock, [&] { return c.step() != KioskStep::member; });
    c.toggleAddon(c.catalog().addons.first());
    c.submitAddons();
    auto paying = c.pay();
    runUntil(clock, [&] { return c.step() == KioskStep::done; });
    const bool ok = c.step() == KioskStep::done;
    c.finish();
    // A virtual second after finish() lets the timers it started run before the next sale begins.
    clock.advance(1'000);
    return ok && found;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir settingsDir;
    // Settings go into a temporary INI folder, with demo set, so the controller boots on the demo
    // service without touching the user's own settings.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    {
        QSettings store(QStringLiteral("Korvane"), QStringLiteral("Kiosk"));
        store.setValue("demo", true);
    }

    const int sales = argc > 1 ? std::atoi(argv[1]) : 10'000;
    MemoryTokenStore tokens;
    ManualScheduler clock;
    KioskController controller(clock, {&tokens, {}});
    auto booting = controller.boot();
    QCoreApplication::processEvents();
    // Boots once for all sales; the loop waits until the service is ready before any sale starts.
    runUntil(clock, [&] { return controller.serviceState() == ServiceState::ready; });

    // Warm up, so that one-off allocations do not count as growth.
    for (int i = 0; i < 100; ++i)
        sale(controller, clock);
    const auto before = memoryKiB();

    const qint64 virtualStart = clock.elapsedMs();
    QElapsedTimer timer;
    timer.start();
    int failed = 0;
    for (int i = 0; i < sales; ++i) {
        if (!sale(controller, clock))
            ++failed;
        // Posted events are handled every 1,000 sales (after sales 999, 1999, ...), so work queued
        // for the event loop does not pile up and show as memory growth.
        if (i % 1000 == 999)
            QCoreApplication::processEvents();
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    const auto after = memoryKiB();

    std::printf("demo sales: %d, failed %d, %.3f ms per sale (%.1f s in all), %.1f s of virtual time each\n",
                sales, failed, ms / sales, ms / 1000, (clock.elapsedMs() - virtualStart) / 1000.0 / sales);
    std::printf("memory: RSS %ld KiB before, %ld KiB after (growth %ld KiB); peak %ld KiB before, %ld KiB after\n",
                before.first, after.first, after.first - before.first, before.second, after.second);
    printFigure("demo sale through the controller", ms / sales, "ms");
    printFigure("resident growth over the demo sales", double(after.first - before.first) / 1024.0, "MB");
    // Exits 1 if any sale did not end on the done page or its lookup failed.
    return failed == 0 ? 0 : 1;
}
