// The kiosk program: reads nothing from its command line or environment;
// everything comes from its stored settings and from Korvane Control.

#include "app/full_screen.h"
#include "app/kiosk_app.h"
#include "ui/media/mpv_startup.h"
#include "ui/theming/kiosk_fonts.h"
#include "core/time/system_scheduler.h"

#include <QAccessible>
#include <QApplication>

#include <cstdio>

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char *argv[])
{
    // The backdrop video needs libmpv; without it the kiosk does not start.
    // It opens while the toolkit starts and the first page is built, and is
    // waited for before the window shows.
    MpvStartup mpv;

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Kiosk"));
    mpv.startPlayer();

    // Taken here rather than by the first page, which would start the
    // accessibility bridge and its D-Bus thread as it names its first control.
    QAccessible::isActive();
    loadKioskFonts();

    SystemScheduler scheduler;
    KioskApp kiosk(scheduler, KioskController::Options{});
    QString error;
    if (!mpv.finish(&error)) {
        std::fprintf(stderr, "korvane-kiosk: the video back end cannot start: %s\n", qPrintable(error));
        return 1;
    }
    showOnWholeScreen(&kiosk);
#ifdef __GLIBC__
    // Starting leaves freed memory behind in the allocator's pools (the probe
    // player's above all, on a thread of its own): handed back once the first
    // page is up, it is not kept for as long as the kiosk runs.
    QMetaObject::invokeMethod(&app, [] { malloc_trim(0); }, Qt::QueuedConnection);
#endif
    return app.exec();
}
