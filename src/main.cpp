// The kiosk program: reads nothing from its command line or environment;
// everything comes from its stored settings and from Korvane Control.

#include "app/full_screen.h"
#include "app/kiosk_app.h"
#include "time/system_scheduler.h"
#include "media/mpv_runtime.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Kiosk"));

    // The backdrop video needs libmpv; without it the kiosk does not start.
    QString error;
    if (!MpvRuntime::initialise(&error)) {
        std::fprintf(stderr, "korvane-kiosk: the video back end cannot start: %s\n", qPrintable(error));
        return 1;
    }

    SystemScheduler scheduler;
    KioskApp kiosk(scheduler, KioskController::Options{});
    showOnWholeScreen(&kiosk);
    return app.exec();
}
