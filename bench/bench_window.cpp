// The window's costs:
//  - cold start: from process start to the first painted frame of the attract
//    screen on the demo service (offscreen platform), median of 10 runs;
//  - building and painting the attract screen and a framed page at
//    1920 x 1080, median per page;
//  - CPU used while the attract screen sits idle without a backdrop for 30 s.
//
//   bench_window [--idle-seconds N]

#include "figures.h"
#include "app/kiosk_app.h"
#include "core/config/memory_token_store.h"
#include "ui/screens/shared/attract_screen.h"
#include "ui/screens/shared/placeholder_page.h"
#include "core/theme/kiosk_theme.h"
#include "core/time/manual_scheduler.h"
#include "core/time/system_scheduler.h"
#include "ui/media/mpv_runtime.h"
#include "ui/theming/theme_host.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

// Points both INI and native user-scope settings at the folder and stores demo and setup_done
// there. Both callers do this before building the controller that reads these settings, so it
// starts as a set-up demo kiosk.
void useDemoSettings(const QString &folder)
{
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings store(QStringLiteral("Korvane"), QStringLiteral("Kiosk"));
    store.setValue("demo", true);
    store.setValue("setup_done", true);
}

// Child: starts the kiosk like the program entry does and reports the first
// painted frame of the attract screen.
class FirstPaint : public QObject {
public:
    // Installed on the application, this filter sees every object's events. Only the first Paint
    // of an AttractScreen is reported. The exit is queued with a zero timer so the paint itself
    // still finishes, and returning false lets it through.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<AttractScreen *>(watched) && !m_reported) {
            m_reported = true;
            QTimer::singleShot(0, [] {
                std::printf("painted\n");
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    bool m_reported = false;
};

// With idleSeconds 0 the child exits after the first attract paint. Otherwise it runs without the
// watcher, prints idle-start after a 2 s settle and exits idleSeconds later. If MpvRuntime fails,
// it returns 1 and prints nothing, so the parent never reads "painted".
int runChild(int argc, char *argv[], int idleSeconds)
{
    QApplication app(argc, argv);
    QTemporaryDir settings;
    useDemoSettings(settings.path());
    QString error;
    if (!MpvRuntime::initialise(&error))
        return 1;
    SystemScheduler scheduler;
    MemoryTokenStore tokens;
    KioskApp kiosk(scheduler, KioskController::Options{&tokens, {}});
    kiosk.resize(1920, 1080);
    FirstPaint watcher;
    if (idleSeconds == 0)
        app.installEventFilter(&watcher);
    kiosk.show();
    if (idleSeconds > 0) {
        // Settle, then measure only the idle stretch.
        QTimer::singleShot(2000, [&] {
            std::printf("idle-start\n");
            std::fflush(stdout);
            QTimer::singleShot(idleSeconds * 1000, [] { QCoreApplication::exit(0); });
        });
    }
    return app.exec();
}

// Returns the process's user plus system CPU in clock ticks, or -1 if the stat file cannot be
// opened. Splitting after the last ')' skips the command name, which may contain spaces.
qint64 cpuTicksOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
    // utime and stime are fields 14 and 15 of the whole line, 12 and 13 here.
    return fields.value(11).toLongLong() + fields.value(12).toLongLong();
}

// The controller runs on a ManualScheduler. Events are pumped for up to 5 s until the demo service
// is ready. Each of the 41 runs per page builds the page, adds it to the layout, activates the
// layout so the page has its geometry, and renders into one reused canvas. The page is deleted
// after the timer is read, so the deletion is not timed and the next run starts from an empty
// layout.
void pageBuildAndPaint()
{
    QTemporaryDir settings;
    useDemoSettings(settings.path());
    MemoryTokenStore tokens;
    ManualScheduler clock;
    KioskController controller(clock, KioskController::Options{&tokens, {}});
    auto booting = controller.boot();
    QElapsedTimer wait;
    wait.start();
    while (controller.serviceState() != ServiceState::ready && wait.elapsed() < 5000)
        QCoreApplication::processEvents();

    QWidget root;
    ThemeHost::install(&root, KioskTheme::build(controller.styledAppearance().value()));
    root.resize(1920, 1080);
    auto *layout = new QVBoxLayout(&root);
    layout->setContentsMargins(0, 0, 0, 0);
    QImage canvas(1920, 1080, QImage::Format_ARGB32_Premultiplied);

    for (int kind = 0; kind < 2; ++kind) {
        std::vector<double> ms;
        for (int i = 0; i < 41; ++i) {
            QElapsedTimer timer;
            timer.start();
            QWidget *page = kind == 0 ? static_cast<QWidget *>(new AttractScreen(controller, clock, {}, &root))
                                      : static_cast<QWidget *>(new PlaceholderPage(controller, &root));
            layout->addWidget(page);
            root.layout()->activate();
            page->render(&canvas);
            ms.push_back(timer.nsecsElapsed() / 1e6);
            delete page;
        }
        const char *what = kind == 0 ? "attract screen" : "framed page";
        std::printf("build and paint at 1920x1080, %s: median %.2f ms\n", what, median(ms));
        printFigure(qPrintable(QStringLiteral("%1, build and paint").arg(QString::fromUtf8(what))), ms, "ms");
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Unlike the other benches, this one always forces offscreen. The child processes inherit the
    // environment, so they paint offscreen too.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Child mode: the optional second argument gives the idle seconds, and 0 (cold start) is used
    // when it is absent.
    if (argc > 1 && QByteArray(argv[1]) == "--child")
        return runChild(argc, argv, argc > 2 ? QByteArray(argv[2]).toInt() : 0);

    int idleSeconds = 30;
    // The loop stops one argument early, so --idle-seconds always has a value after it.
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--idle-seconds")
            idleSeconds = QByteArray(argv[i + 1]).toInt();

    QApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();

    std::vector<double> starts;
    for (int i = 0; i < 10; ++i) {
        QProcess child;
        QElapsedTimer timer;
        timer.start();
        // The child writes nothing before its first attract paint, so the time to the first
        // readable output covers process launch, kiosk start and that paint. A child that fails
        // produces output other than "painted", and the bench stops.
        child.start(self, {QStringLiteral("--child")});
        child.waitForReadyRead(30'000);
        const double ms = timer.nsecsElapsed() / 1e6;
        child.waitForFinished(10'000);
        if (!child.readAllStandardOutput().startsWith("painted")) {
            std::fprintf(stderr, "cold start run %d did not paint\n", i);
            return 1;
        }
        starts.push_back(ms);
    }
    std::printf("cold start to the first painted attract frame: median %.1f ms over 10 runs\n", median(starts));
    printFigure("cold start to the attract frame, offscreen", starts, "ms");

    pageBuildAndPaint();

    // Passing --idle-seconds 0 (or a negative value) skips this step. Here the first output is
    // idle-start, printed after the child's 2 s settle, and the first CPU reading is taken there.
    // With 30 s the second reading comes after 29500 ms, while the child still runs and its stat
    // file exists.
    if (idleSeconds > 0) {
        QProcess child;
        child.start(self, {QStringLiteral("--child"), QString::number(idleSeconds)});
        child.waitForReadyRead(30'000);
        const qint64 before = cpuTicksOf(child.processId());
        QElapsedTimer timer;
        timer.start();
        // Read again shortly before the child ends by itself.
        child.waitForFinished(idleSeconds * 1000 - 500);
        const qint64 after = cpuTicksOf(child.processId());
        const double seconds = timer.nsecsElapsed() / 1e9;
        child.waitForFinished(30'000);
        // Ticks are converted to seconds with the system tick rate. For example, 0.3 s of CPU in
        // 29.5 s of wall time gives 1.02 % of one core.
        const double cpuSeconds = double(after - before) / double(sysconf(_SC_CLK_TCK));
        std::printf("idle attract screen without backdrop: %.3f s CPU in %.1f s = %.2f %% of one core\n",
                    cpuSeconds, seconds, 100.0 * cpuSeconds / seconds);
        printFigure("idle attract screen, share of one core", 100.0 * cpuSeconds / seconds, "%");
    }
    return 0;
}
