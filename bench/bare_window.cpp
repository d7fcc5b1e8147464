// The yardstick for the kiosk's cold start: a bare Qt Widgets window with
// one heading, one line and one button, covering the screen the same way.
//
// Built twice. With BARE_WINDOW_INITIALISES_MPV it is the naive kiosk: libmpv
// linked directly (so the loader maps it before main) and a probe player
// started in series before the window, the way a program proves its video
// back end before showing anything.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#ifdef BARE_WINDOW_INITIALISES_MPV
#include <mpv/client.h>

#include <clocale>
#include <cstdio>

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
    window.showFullScreen();
    return app.exec();
}
