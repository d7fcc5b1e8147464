#include "mpv_runtime.h"

#include <mpv/client.h>

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QStringList>

#include <clocale>

void MpvRuntime::useCNumericLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}

bool MpvRuntime::initialise(QString *error)
{
    useCNumericLocale();
    mpv_handle *probe = mpv_create();
    if (!probe) {
        if (error)
            *error = QStringLiteral("libmpv could not create a player (out of memory or a non-C numeric locale)");
        return false;
    }
    // A probe that prints nothing and opens no device: only the core starts.
    mpv_set_option_string(probe, "msg-level", "all=no");
    mpv_set_option_string(probe, "terminal", "no");
    mpv_set_option_string(probe, "vo", "null");
    mpv_set_option_string(probe, "ao", "null");
    const int status = mpv_initialize(probe);
    mpv_terminate_destroy(probe);
    if (status < 0) {
        if (error)
            *error = QStringLiteral("libmpv could not start a player: %1")
                         .arg(QString::fromUtf8(mpv_error_string(status)));
        return false;
    }
    if (error)
        error->clear();
    return true;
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
