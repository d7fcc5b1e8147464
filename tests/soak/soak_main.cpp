// The kiosk runs for months without a restart: this program sells and
// shows profiles thousands of times in virtual time, then takes the real
// window round its pages, and fails when the resident size keeps growing
// with the number of sales or when the sales did not end as planned. It is
// meant to run under AddressSanitizer (scripts/soak), which adds what was
// used after being freed and, at exit, what was never freed.
//
// Linux only: the resident size comes from /proc/self/statm.

#include "page_cycles.h"
#include "sale_soak.h"
#include "temp_settings.h"
#include "walking_kiosk.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime; g++ ships the runtime without its headers.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <algorithm>
#include <cstdio>

namespace {

// Resident size in KiB, as the kernel counts it.
qint64 residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    if (fields.size() < 2)
        return -1;
    return fields[1].toLongLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

// Bytes the program holds on the heap now, where the sanitizer's allocator
// can say: unlike the resident size, it does not count memory the allocator
// keeps for later, so it tells growth of what is held from growth of the
// allocator's stock.
long long heapKiB()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    return -1;
#endif
}

QString mix(const QMap<QString, int> &tally)
{
    QStringList parts;
    for (auto it = tally.begin(); it != tally.end(); ++it)
        parts << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    return parts.join(QStringLiteral(", "));
}

void printFailures(const char *where, const QStringList &failures)
{
    for (const QString &failure : failures)
        std::printf("  %s: %s\n", where, qPrintable(failure));
}

int option(const QCommandLineParser &parser, const QString &name)
{
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < 0)
        qFatal("--%s takes a whole number, not %s", qPrintable(name), qPrintable(parser.value(name)));
    return value;
}

} // namespace

int main(int argc, char *argv[])
{
    // The page cycles need widgets, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every failed lookup or refused code would print a line.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "*.debug=false;qt.network.ssl.warning=false");
    QApplication app(argc, argv);
    // LeakSanitizer ends the process at exit before buffered output is
    // written; the figures must be seen whatever it finds.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Many demo sales and profile visits in one kiosk process"));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("sales"), QStringLiteral("Sales through the controller."), QStringLiteral("n"),
                      QStringLiteral("10000")});
    parser.addOption({QStringLiteral("visits"), QStringLiteral("Profile visits through the controller."),
                      QStringLiteral("n"), QStringLiteral("1000")});
    parser.addOption({QStringLiteral("cycles"), QStringLiteral("Sale and profile cycles through the real window."),
                      QStringLiteral("n"), QStringLiteral("100")});
    parser.addOption({QStringLiteral("max-growth-kib"),
                      QStringLiteral("Most growth of the resident size from the first to the last thousand sales."),
                      QStringLiteral("kib"), QStringLiteral("2048")});
    parser.process(app);
    const int sales = option(parser, QStringLiteral("sales"));
    const int visits = option(parser, QStringLiteral("visits"));
    const int cycles = option(parser, QStringLiteral("cycles"));
    const int maxGrowthKiB = option(parser, QStringLiteral("max-growth-kib"));

    TempSettings settingsFolder;
    {
        QSettings store(QStringLiteral("Korvane"), QStringLiteral("Kiosk"));
        store.setValue("setup_done", true);
        store.setValue("demo", true);
    }

    bool ok = true;
    {
        Soak::SaleSoak soak;
        if (!soak.ready()) {
            std::printf("the demo service did not become ready\n");
            return 1;
        }
        // The first thousand sales warm up every cache and pool; growth is
        // what comes after them.
        const int firstMark = std::min(sales, 1000);
        const int visitEvery = visits > 0 ? std::max(1, sales / visits) : 0;
        qint64 firstKiB = residentKiB();
        long long firstHeapKiB = heapKiB();
        int visited = 0;
        QElapsedTimer wall;
        wall.start();
        for (int n = 0; n < sales; ++n) {
            soak.sale(n);
            if (visitEvery && visited < visits && (n + 1) % visitEvery == 0)
                soak.visit(visited++);
            if (n + 1 == firstMark) {
                firstKiB = residentKiB();
                firstHeapKiB = heapKiB();
            }
        }
        while (visited < visits)
            soak.visit(visited++);
        const double seconds = std::max(wall.nsecsElapsed() / 1e9, 1e-9);
        const qint64 lastKiB = residentKiB();
        const qint64 growthKiB = lastKiB - firstKiB;

        std::printf("sales: %d and %d profile visits in %.1f s wall, %.1f h virtual: %.0f sales per second\n", sales,
                    visits, seconds, soak.virtualMs() / 3.6e6, sales / seconds);
        std::printf("resident size: %lld KiB after the first thousand sales, %lld KiB after the last, growth %lld KiB "
                    "(at most %d)\n",
                    static_cast<long long>(firstKiB), static_cast<long long>(lastKiB),
                    static_cast<long long>(growthKiB), maxGrowthKiB);
        const long long lastHeapKiB = heapKiB();
        std::printf("heap in use: %lld KiB after the first thousand sales, %lld KiB after the last\n", firstHeapKiB,
                    lastHeapKiB);
        if (lastHeapKiB - firstHeapKiB > maxGrowthKiB) {
            std::printf("FAIL: the heap in use grew by %lld KiB with the sales\n", lastHeapKiB - firstHeapKiB);
            ok = false;
        }
        const QMap<QString, int> planned = Soak::SaleSoak::plannedTally(sales);
        std::printf("orders ended: %s\n", qPrintable(mix(soak.tally())));
        std::printf("profiles shown: %d of %d visits\n", soak.profilesShown(), visits);
        if (soak.failed() > 0) {
            std::printf("FAIL: %d customers did not get where they meant to, among them:\n", soak.failed());
            printFailures("controller", soak.failures());
            ok = false;
        }
        if (soak.tally() != planned) {
            std::printf("FAIL: the orders ended unlike the plan, which asks for: %s\n", qPrintable(mix(planned)));
            ok = false;
        }
        if (soak.profilesShown() != Soak::SaleSoak::plannedProfiles(visits)) {
            std::printf("FAIL: %d profiles should have shown\n", Soak::SaleSoak::plannedProfiles(visits));
            ok = false;
        }
        if (growthKiB > maxGrowthKiB) {
            std::printf("FAIL: the resident size grew by %lld KiB with the sales\n", static_cast<long long>(growthKiB));
            ok = false;
        }
    }

    if (cycles > 0) {
        WalkingKiosk kiosk(Service::demo);
        Soak::PageCycles pages(kiosk);
        const qint64 beforeKiB = residentKiB();
        // As with the sales: the first tenth brings every page, font and
        // picture in once; what grows after it grows with use.
        const int firstMark = std::max(1, cycles / 10);
        qint64 firstKiB = beforeKiB;
        qsizetype firstWidgets = QApplication::allWidgets().size();
        long long firstHeapKiB = heapKiB();
        QElapsedTimer wall;
        wall.start();
        for (int n = 0; n < cycles; ++n) {
            pages.cycle(n);
            if (n + 1 == firstMark) {
                firstKiB = residentKiB();
                firstWidgets = QApplication::allWidgets().size();
                firstHeapKiB = heapKiB();
            }
        }
        const qint64 afterKiB = residentKiB();
        const long long lastHeapKiB = heapKiB();
        std::printf("page cycles, heap in use: %lld KiB after the first cycles, %lld KiB after the last\n",
                    firstHeapKiB, lastHeapKiB);
        // The resident size of the window's cycles swings by megabytes with
        // the sanitizer's allocator stock (pictures of a whole screen come and
        // go); what the program holds must not grow.
        if (lastHeapKiB - firstHeapKiB > maxGrowthKiB) {
            std::printf("FAIL: the heap in use grew by %lld KiB with the page cycles\n", lastHeapKiB - firstHeapKiB);
            ok = false;
        }
        std::printf("widgets alive: %lld after the first %d cycles, %lld after the last\n",
                    static_cast<long long>(firstWidgets), firstMark,
                    static_cast<long long>(QApplication::allWidgets().size()));
        std::printf("page cycles: %d sales and %d profile visits through the window in %.1f s; resident size %lld "
                    "KiB before, %lld KiB after the first %d cycles, %lld KiB after the last, growth %lld KiB\n",
                    pages.sales(), pages.visits(), wall.nsecsElapsed() / 1e9, static_cast<long long>(beforeKiB),
                    static_cast<long long>(firstKiB), firstMark, static_cast<long long>(afterKiB),
                    static_cast<long long>(afterKiB - firstKiB));
        if (pages.sales() != cycles || pages.visits() != cycles) {
            std::printf("FAIL: not every page cycle went round, among them:\n");
            printFailures("window", pages.failures());
            ok = false;
        }
    }

    std::printf("%s\n", ok ? "soak passed" : "soak FAILED");
    return ok ? 0 : 1;
}
