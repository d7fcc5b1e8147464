// What the live camera picture costs the thread that draws the screen: the
// QR scanner's 560-pixel square following a camera that hands over 1280x720
// frames 30 times a second, on the real event loop of the offscreen platform.
// Measured per second of the run: the UI thread's busy time (handling
// events, including time it waits on Qt's own helper threads) and its CPU
// time over wall time, the busy time per frame shown, the part of it that is
// the square's own work (taking frames and painting; the rest is Qt's
// repainting and the event loop), and the frames shown (painted). Run with the 32-bit frames of the picture camera, with NV12,
// the YUV of most webcams, and, as the floor, with one frame that is only
// repainted 30 times a second. The whole process's CPU share is printed
// beside it, so that work moved to another thread shows as moved, not as
// gone.
//
//   bench_camera_preview [--seconds N]   (default 5 per run)

#include "figures.h"
#include "scripted_camera.h"
#include "core/camera/picture_camera.h"
#include "core/theme/kiosk_theme.h"
#include "ui/theming/kiosk_fonts.h"
#include "ui/theming/theme_host.h"
#include "ui/widgets/camera_square.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QEventLoop>
#include <QPainter>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>

namespace {

constexpr QSize frameSize(1280, 720);
constexpr int framesPerSecond = 30;

double cpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// A picture with something in it to scale: a gradient and a disc that moves
// from frame to frame.
QImage scene(int index)
{
    QImage image(frameSize, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient ground(0, 0, frameSize.width(), frameSize.height());
    ground.setColorAt(0, QColor(40, 90, 160));
    ground.setColorAt(1, QColor(220, 180, 90));
    painter.fillRect(image.rect(), ground);
    painter.setBrush(QColor(230, 60, 60));
    painter.drawEllipse(QPoint(300 + 40 * index, 360), 120, 120);
    return image;
}

struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Wall time the UI thread spends handling events (the outermost ones; those
// sent from inside a handler are part of it), so that time it waits on Qt's
// own helper threads counts too; and, of that, the camera square's own work:
// painting it, taking a frame from the sink (timed by the caller) and taking
// a painted one from the worker (the only futures here are the square's).
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    QPointer<QWidget> square;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        const bool outermost = m_depth == 0;
        const bool squares = (receiver == square && event->type() == QEvent::Paint)
                             || qobject_cast<QFutureWatcherBase *>(receiver);
        QElapsedTimer timer;
        timer.start();
        ++m_depth;
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        const qint64 ns = timer.nsecsElapsed();
        if (outermost)
            m_busyNs += ns;
        if (squares)
            squareNs += ns;
        return handled;
    }
    double busySeconds() const { return double(m_busyNs) / 1e9; }
    double squareSeconds() const { return double(squareNs) / 1e9; }

    qint64 squareNs = 0;

private:
    int m_depth = 0;
    qint64 m_busyNs = 0;
};

struct Run {
    std::vector<double> uiBusy;       // % of wall time, per second
    std::vector<double> uiCpu;        // % of one core, per second
    std::vector<double> msPerFrame;   // UI thread busy ms per frame shown, per second
    std::vector<double> squareShare;  // % of wall time the square's own work took, per second
    std::vector<double> squarePerFrame; // its ms per frame shown, per second
    std::vector<double> shown;        // frames painted, per second
    std::vector<double> processShare; // % of one core, per second
};

// With `repaintOnly`, the square keeps the first frame and is only
// repainted at the camera's pace.
Run follow(TimedApplication &app, const QList<QVideoFrame> &frames, bool repaintOnly, int seconds)
{
    QWidget root;
    root.setObjectName(QStringLiteral("kioskRoot"));
    ThemeHost::install(&root, KioskTheme::build(Appearance{}));
    root.resize(800, 800);
    auto *layout = new QVBoxLayout(&root);
    auto *square = new CameraSquare(&root);
    square->setSide(560);
    layout->addWidget(square, 0, Qt::AlignCenter);
    QVideoSink sink;
    sink.setVideoFrame(frames.first());
    square->showLive(&sink);
    root.show();
    PaintCounter counter;
    square->installEventFilter(&counter);

    int next = 0;
    QTimer camera;
    camera.setTimerType(Qt::PreciseTimer);
    camera.setInterval(1000 / framesPerSecond);
    app.square = square;
    QObject::connect(&camera, &QTimer::timeout, [&] {
        QElapsedTimer handing;
        handing.start();
        if (repaintOnly)
            square->update();
        else
            sink.setVideoFrame(frames.at(next++ % frames.size()));
        app.squareNs += handing.nsecsElapsed();
    });
    camera.start();

    // The first second warms the caches and the allocator; it is not counted.
    Run run;
    for (int second = -1; second < seconds; ++second) {
        const int paintsBefore = counter.paints;
        const double busyBefore = app.busySeconds();
        const double squareBefore = app.squareSeconds();
        const double uiBefore = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double processBefore = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        const double wallSeconds = double(wall.nsecsElapsed()) / 1e9;
        const double ui = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - uiBefore;
        const double uiBusy = app.busySeconds() - busyBefore;
        const double squareBusy = app.squareSeconds() - squareBefore;
        const double process = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processBefore;
        const int painted = counter.paints - paintsBefore;
        if (second < 0)
            continue;
        run.uiBusy.push_back(100 * uiBusy / wallSeconds);
        run.uiCpu.push_back(100 * ui / wallSeconds);
        run.processShare.push_back(100 * process / wallSeconds);
        run.shown.push_back(painted / wallSeconds);
        run.msPerFrame.push_back(painted > 0 ? 1000 * uiBusy / painted : 0);
        run.squareShare.push_back(100 * squareBusy / wallSeconds);
        run.squarePerFrame.push_back(painted > 0 ? 1000 * squareBusy / painted : 0);
    }
    camera.stop();
    square->showStarting(QString());
    // Lets a frame still on its way land before the square goes.
    QEventLoop drain;
    QTimer::singleShot(200, &drain, &QEventLoop::quit);
    drain.exec();
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    loadKioskFonts();
    int seconds = 5;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = qMax(1, std::atoi(argv[i + 1]));
    }

    QList<QImage> scenes;
    for (int i = 0; i < 4; ++i)
        scenes.append(scene(i));
    const struct {
        const char *name;
        std::function<QVideoFrame(const QImage &)> make;
        bool repaintOnly;
    } formats[] = {{"bgra", videoFrameOf, false}, {"nv12", nv12FrameOf, false}, {"repaint only", videoFrameOf, true}};

    std::printf("camera preview: a 560 px square, %dx%d frames at %d a second, %d s per run, offscreen\n",
                frameSize.width(), frameSize.height(), framesPerSecond, seconds);
    for (const auto &format : formats) {
        QList<QVideoFrame> frames;
        for (const QImage &picture : scenes)
            frames.append(format.make(picture));
        const Run run = follow(app, frames, format.repaintOnly, seconds);
        std::printf("  %s: UI thread busy %.1f %% of the time (CPU %.1f %%), %.2f ms a frame shown, of which "
                    "the square's own work %.2f ms (%.1f %%); %.1f frames shown a second; whole process %.1f %% "
                    "of a core\n",
                    format.name, median(run.uiBusy), median(run.uiCpu), median(run.msPerFrame),
                    median(run.squarePerFrame), median(run.squareShare), median(run.shown), median(run.processShare));
        const QByteArray prefix = QByteArray("camera preview ") + format.name;
        printFigure((prefix + ", UI thread busy").constData(), run.uiBusy, "%");
        printFigure((prefix + ", UI thread CPU").constData(), run.uiCpu, "%");
        printFigure((prefix + ", UI thread busy per frame shown").constData(), run.msPerFrame, "ms");
        printFigure((prefix + ", square's own work on the UI thread").constData(), run.squareShare, "%");
        printFigure((prefix + ", square's own work per frame shown").constData(), run.squarePerFrame, "ms");
        printFigure((prefix + ", frames shown").constData(), run.shown, "1/s");
        printFigure((prefix + ", process share").constData(), run.processShare, "%");
    }
    return 0;
}
