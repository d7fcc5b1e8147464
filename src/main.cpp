// The kiosk program: reads nothing from its command line or environment;
// everything comes from its stored settings and from Korvane Control.

#include "app/full_screen.h"
#include "app/kiosk_app.h"
#include "media/mpv_startup.h"
#include "theming/kiosk_fonts.h"
#include "time/system_scheduler.h"

#include <QAccessible>
#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Kiosk"));

    // While libmpv loads, the system loader's lock is held, and more than
    // loading takes it: starting a thread, and a thread's first object with
    // a thread-local destructor. What the first page would do of that is done
    // before: the accessibility bridge starts the D-Bus thread as the page
    // names its first control, and the fonts' folder listing is the main
    // thread's first regular expression.
    QAccessible::isActive();
    loadKioskFonts();

    // The backdrop video needs libmpv; without it the kiosk does not start.
    // It opens while the first page is built, and is waited for before the
    // window shows.
    MpvStartup mpv;
    SystemScheduler scheduler;
    KioskApp kiosk(scheduler, KioskController::Options{});
    QString error;
    if (!mpv.finish(&error)) {
        std::fprintf(stderr, "korvane-kiosk: the video back end cannot start: %s\n", qPrintable(error));
        return 1;
    }
    showOnWholeScreen(&kiosk);
    return app.exec();
}
