#include "ui/media/mpv_runtime.h"

#include "ui/media/mpv_library.h"
#include "ui/media/mpv_startup.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QStringList>

#include <clocale>

void MpvRuntime::useCNumericLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}

void MpvRuntime::keepQuiet(const MpvLibrary &mpv, mpv_handle *player)
{
    const auto set = [&](const char *name, const char *value) { mpv.set_option_string(player, name, value); };
    // The address a player opens may carry the kiosk token: nothing of
    // mpv's reaches a log or a terminal.
    set("msg-level", "all=no");
    set("terminal", "no");
    set("config", "no");
    set("load-scripts", "no");
    set("load-stats-overlay", "no");
    set("load-osd-console", "no");
    set("load-auto-profiles", "no");
    set("ytdl", "no");
    set("osc", "no");
}

bool MpvRuntime::initialise(QString *error)
{
    MpvStartup start;
    return start.finish(error);
}

bool MpvRuntime::canRender()
{
    static const bool available = [] {
        // These platforms compose windows in software only; Qt there cannot
        // show an OpenGL widget even when an OpenGL context can be made.
        static const QStringList softwareOnly{QStringLiteral("offscreen"), QStringLiteral("minimal"),
                                              QStringLiteral("vnc"), QStringLiteral("linuxfb")};
        if (softwareOnly.contains(QGuiApplication::platformName()))
            return false;
        QOpenGLContext probe;
        return probe.create();
    }();
    return available;
}
