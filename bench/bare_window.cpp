// The yardstick for the kiosk's cold start: a bare Qt Widgets window with
// one heading, one line and one button, covering the screen the same way.
//
// Built three times. With BARE_WINDOW_INITIALISES_MPV it is the naive kiosk:
// libmpv linked directly (so the loader maps it before main) and a probe
// player started in series before the window, the way a program proves its
// video back end before showing anything. With BARE_WINDOW_OPENS_MPV_ALONGSIDE
// it is the same window done the kiosk's way, as nothing more: libmpv opened
// on a thread of its own (its libraries leaf first, as the kiosk opens them)
// while the toolkit starts and the window is built, the probe player started
// once both are done, then the window shown. The floor of that way of
// starting, for a window that does almost nothing else.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#if defined(BARE_WINDOW_INITIALISES_MPV) || defined(BARE_WINDOW_OPENS_MPV_ALONGSIDE)
#include <mpv/client.h>

#include <clocale>
#include <cstdio>
#endif

#ifdef BARE_WINDOW_OPENS_MPV_ALONGSIDE
#include "ui/media/library_preload.h"

#include <dlfcn.h>

#include <thread>

// The few libmpv calls the probe needs, found in the library opened at run time.
#define mpv_create reinterpret_cast<decltype(&::mpv_create)>(dlsym(libmpv, "mpv_create"))
#define mpv_set_option_string \
    reinterpret_cast<decltype(&::mpv_set_option_string)>(dlsym(libmpv, "mpv_set_option_string"))
#define mpv_initialize reinterpret_cast<decltype(&::mpv_initialize)>(dlsym(libmpv, "mpv_initialize"))
#define mpv_terminate_destroy \
    reinterpret_cast<decltype(&::mpv_terminate_destroy)>(dlsym(libmpv, "mpv_terminate_destroy"))
static void *libmpv = nullptr;
#endif

#if defined(BARE_WINDOW_INITIALISES_MPV) || defined(BARE_WINDOW_OPENS_MPV_ALONGSIDE)
static bool startProbePlayer()
{
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle *probe = mpv_create();
    if (!probe)
        return false;
    mpv_set_option_string(probe, "msg-level", "all=no");
    mpv_set_option_string(probe, "terminal", "no");
    mpv_set_option_string(probe, "vo", "null");
    mpv_set_option_string(probe, "ao", "null");
    const int status = mpv_initialize(probe);
    mpv_terminate_destroy(probe);
    return status >= 0;
}
#endif

int main(int argc, char *argv[])
{
#ifdef BARE_WINDOW_OPENS_MPV_ALONGSIDE
    std::thread opening([] {
        LibraryPreload::open(QStringLiteral("libmpv.so.2"));
        libmpv = dlopen("libmpv.so.2", RTLD_LAZY | RTLD_LOCAL);
    });
#endif
    QApplication app(argc, argv);
#ifdef BARE_WINDOW_INITIALISES_MPV
    if (!startProbePlayer()) {
        std::fprintf(stderr, "bench_bare_window_mpv: libmpv cannot start a player\n");
        return 1;
    }
#endif
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *heading = new QLabel(QStringLiteral("Choose your membership"));
    QFont big = heading->font();
    big.setPixelSize(64);
    big.setBold(true);
    heading->setFont(big);
    column->addStretch(1);
    column->addWidget(heading);
    column->addWidget(new QLabel(QStringLiteral("Pay by card on the terminal beside this screen.")));
    column->addWidget(new QPushButton(QStringLiteral("Start")), 0, Qt::AlignLeft);
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
#ifdef BARE_WINDOW_OPENS_MPV_ALONGSIDE
    opening.join();
    if (!libmpv || !startProbePlayer()) {
        std::fprintf(stderr, "bench_bare_window_mpv_alongside: libmpv cannot start a player\n");
        return 1;
    }
#endif
    window.showFullScreen();
    return app.exec();
}
