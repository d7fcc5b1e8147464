/*
 * Plays real MP4 clips through libmpv inside a Backdrop, served by the harness's fake Control.
 * initTestCase first loads libmpv through MpvRuntime, then encodes three one-second clips with
 * ffmpeg into a temporary folder; the whole class is skipped if ffmpeg is absent. Most tests boot
 * in video mode, wait in real time for the player to report the clip's size, and then check the
 * server's recorded requests: that they carry the token, how many there are, and whether a refresh
 * kept or replaced the player. One test reads back the screen to check the picture's orientation,
 * the shade and the content on top. Another redirects the process's terminal output to make sure
 * no token or asset path is written.
 */
#include "backdrop_harness.h"
#include "message_log.h"
#include "temp_settings.h"
#include "ui/media/mpv_runtime.h"
#include "ui/media/mpv_video_widget.h"
#include "test_main.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Real time for a software-rendered player to open a file and show it.
constexpr int playbackWaitMs = 30000;

FakeReply mp4(const QByteArray &bytes)
{
    // The player is served the clip with an MP4 content type.
    return FakeReply::raw(200, "video/mp4", bytes);
}

bool playing(const Backdrop &b, QSize size)
{
    // Each clip has its own size, so the reported size also tells which clip is playing. The
    // result is false if that size never appears within playbackWaitMs.
    return processEventsUntil([&] { return b.videoWidget() && b.videoWidget()->videoSize() == size; },
                              playbackWaitMs);
}

// What the screen shows of `widget`, one image pixel per logical pixel.
QImage onScreen(QWidget &widget)
{
    // Reads the native window back from the screen rather than painting the widget, then scales it
    // to logical pixels.
    const QPixmap shot = widget.screen()->grabWindow(widget.winId());
    return shot.toImage().scaled(widget.size()).convertToFormat(QImage::Format_RGB32);
}

#ifdef Q_OS_UNIX
// Everything the process writes to its standard output and error while it
// lives, libmpv's own terminal output included. Nothing may be asserted while
// it captures: the test log goes to the standard output too.
class TerminalCapture {
public:
    TerminalCapture()
    {
        m_file.open();
        for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
            // Flushes every C stdio stream before redirecting, so output buffered earlier still
            // goes to the terminal and not into the file.
            std::fflush(nullptr);
            m_saved.append({fd, dup(fd)});
            // The saved duplicate keeps the terminal open so that stop() can put it back.
            dup2(m_file.handle(), fd);
        }
    }
    ~TerminalCapture() { stop(); }

    QByteArray stop()
    {
        // Flushes what was buffered during the capture into the file before the descriptors are
        // restored.
        std::fflush(nullptr);
        for (const auto &[fd, saved] : m_saved) {
            dup2(saved, fd);
            close(saved);
        }
        // Emptied, so the destructor's call to stop() restores nothing a second time.
        m_saved.clear();
        // A fresh reader starts at the beginning of the file. The redirected descriptors share
        // m_file's offset, which stands at the end of what was written.
        QFile reader(m_file.fileName());
        reader.open(QIODevice::ReadOnly);
        return reader.readAll();
    }

private:
    QTemporaryFile m_file;
    QList<std::pair<int, int>> m_saved;
};
#endif

} // namespace

class TestBackdropVideo : public QObject {
    Q_OBJECT

private:
    TempSettings m_settingsFolder;
    // Holds the encoded clips for the life of the test object.
    QTemporaryDir m_folder;
    QByteArray m_clip;  // 160 × 120 test pattern
    QByteArray m_other; // 96 × 64
    QByteArray m_split; // 160 × 120, red above blue

    QByteArray encode(const QString &name, const QString &source)
    {
        const QString path = m_folder.filePath(name);
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-v", "error", "-y", "-f", "lavfi", "-i", source, "-t", "1", "-pix_fmt", "yuv420p",
                      "-movflags", "+faststart", path});
        // Returns empty if ffmpeg takes longer than 60 s, fails, or leaves no readable file. "-y"
        // overwrites, "-t 1" makes one second, and faststart puts the index at the front of the
        // MP4.
        if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
            return {};
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void serve(BackdropHarness &h, const QString &name, const QByteArray &bytes)
    {
        h.control.server.route("GET", QStringLiteral("/assets/") + name, mp4(bytes));
    }

    static bool allCarryTheToken(const QList<RecordedRequest> &requests)
    {
        for (const RecordedRequest &r : requests) {
            if (r.header("Authorization") != "Bearer " + BackdropHarness::token.toUtf8()
                || !r.target.endsWith(QStringLiteral("?token=") + BackdropHarness::token))
                return false;
        }
        // An empty list fails, so a test in which nothing was fetched cannot pass by default.
        return !requests.isEmpty();
    }

private slots:
    void initTestCase()
    {
        // Preset, so a successful initialise must also clear the error; the next check requires
        // it.
        QString error = QStringLiteral("not run");
        QVERIFY2(MpvRuntime::initialise(&error), qPrintable(error));
        QVERIFY(error.isEmpty());
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
            QSKIP("ffmpeg is needed to make the test videos");
        m_clip = encode("clip.mp4", "testsrc=size=160x120:rate=10");
        m_other = encode("other.mp4", "testsrc=size=96x64:rate=10");
        // Two 160×60 colour sources stacked vertically make a 160×120 clip with red above blue.
        m_split = encode("split.mp4",
                         "color=c=red:s=160x60:r=10[a];color=c=blue:s=160x60:r=10[b];[a][b]vstack");
        QVERIFY(!m_clip.isEmpty() && !m_other.isEmpty() && !m_split.isEmpty());
    }

    void init() { m_settingsFolder.clear(); }

    void videoPlaysWithTheToken()
    {
        BackdropHarness h;
        serve(h, "clip.mp4", m_clip);
        h.boot(BackdropHarness::video("clip.mp4"));
        Backdrop &b = h.show({480, 360});
        QVERIFY(b.hasVideo());
        QVERIFY(b.hasMedia());
        // The spy is set up before waiting, so a size reported during start-up is recorded.
        QSignalSpy sizes(b.videoWidget(), &MpvVideoWidget::videoSizeChanged);

        QVERIFY(playing(b, QSize(160, 120)));
        QVERIFY(sizes.contains(QVariantList{QSize(160, 120)}));
        QVERIFY(allCarryTheToken(h.requestsFor("/assets/clip.mp4")));
        QCOMPARE(b.videoWidget()->loadedUrl(), h.controller->assetUrl("clip.mp4"));
    }

    void sameVideoKeepsPlaying()
    {
        BackdropHarness h;
        serve(h, "clip.mp4", m_clip);
        h.boot(BackdropHarness::video("clip.mp4"));
        Backdrop &b = h.show({480, 360});
        QVERIFY(playing(b, QSize(160, 120)));
        // A QPointer turns null if the widget is deleted, so the comparison after the refresh
        // means the same player is still alive.
        const QPointer<MpvVideoWidget> player = b.videoWidget();
        // Past the end of the one-second clip: the loop plays from the
        // player's cache, not from the network.
        QTest::qWait(1500);
        QCOMPARE(h.requestsFor("/assets/clip.mp4").size(), 1);

        h.change(BackdropHarness::video("clip.mp4"));
        // A player that opened the file again would ask for it at once.
        QTest::qWait(1500);
        QCOMPARE(b.videoWidget(), player.data());
        QCOMPARE(h.requestsFor("/assets/clip.mp4").size(), 1);
        QCOMPARE(player->videoSize(), QSize(160, 120));
    }

    void newVideoStartsOver()
    {
        BackdropHarness h;
        serve(h, "clip.mp4", m_clip);
        serve(h, "other.mp4", m_other);
        h.boot(BackdropHarness::video("clip.mp4"));
        Backdrop &b = h.show({480, 360});
        QVERIFY(playing(b, QSize(160, 120)));
        const QPointer<MpvVideoWidget> old = b.videoWidget();

        h.change(BackdropHarness::video("other.mp4"));
        // The old player is already gone by the time change() returns.
        QVERIFY(old.isNull());
        QVERIFY(b.hasVideo());
        QVERIFY(playing(b, QSize(96, 64)));
        QVERIFY(allCarryTheToken(h.requestsFor("/assets/other.mp4")));
    }

    void otherModesDisposeThePlayer_data()
    {
        QTest::addColumn<QJsonObject>("background");
        QTest::addColumn<bool>("media");
        QTest::newRow("none") << BackdropHarness::none() << false;
        QTest::newRow("video without a name") << BackdropHarness::video(QString()) << false;
        // The photos row keeps media but has no player.
        QTest::newRow("photos") << BackdropHarness::photos({"a.png"}) << true;
    }

    void otherModesDisposeThePlayer()
    {
        QFETCH(QJsonObject, background);
        QFETCH(bool, media);
        BackdropHarness h;
        serve(h, "clip.mp4", m_clip);
        h.boot(BackdropHarness::video("clip.mp4"));
        Backdrop &b = h.show({480, 360});
        QVERIFY(playing(b, QSize(160, 120)));
        const QPointer<MpvVideoWidget> player = b.videoWidget();

        h.change(background);
        QVERIFY(player.isNull());
        QVERIFY(!b.hasVideo());
        QCOMPARE(b.videoWidget(), nullptr);
        QCOMPARE(b.hasMedia(), media);

        // Coming back to the video opens it again from the start.
        const int asked = h.requestsFor("/assets/clip.mp4").size();
        h.change(BackdropHarness::video("clip.mp4"));
        QVERIFY(playing(b, QSize(160, 120)));
        // More requests than before show that the clip was opened again rather than resumed.
        QVERIFY(h.requestsFor("/assets/clip.mp4").size() > asked);
    }

    void pictureIsUprightUnderShadeAndContent()
    {
        BackdropHarness h;
        serve(h, "split.mp4", m_split);
        h.boot(BackdropHarness::video("split.mp4"));
        // Wider than the video: black bars left and right.
        Backdrop &b = h.show({640, 360});
        auto *content = new QWidget;
        auto *marker = new QWidget(content);
        // The marker covers (310–329, 160–179), which includes the sampled point (320, 170).
        marker->setGeometry(310, 160, 20, 20);
        marker->setAutoFillBackground(true);
        QPalette palette = marker->palette();
        palette.setColor(QPalette::Window, QColor(255, 0, 255));
        marker->setPalette(palette);
        b.setContent(content);
        // The screen can only be read once the window is really shown.
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        QVERIFY(playing(b, QSize(160, 120)));

        QImage shot;
        // Polls the screen until the red top half appears (y = 60 is in the upper 180 rows), since
        // the player may report its size before a frame reaches the screen.
        const bool shown = processEventsUntil(
            [&] {
                shot = onScreen(b);
                const QColor top = shot.pixelColor(320, 60);
                return top.red() > 100 && top.blue() < 60;
            },
            playbackWaitMs);
        QVERIFY2(shown, qPrintable(shot.pixelColor(320, 60).name()));
        const QColor top = shot.pixelColor(320, 60);
        const QColor bottom = shot.pixelColor(320, 300);
        // y = 300 lies in the lower half, which is blue, so red above blue means the picture is
        // not upside down.
        QVERIFY2(bottom.blue() > 60 && bottom.red() < 60, qPrintable(bottom.name()));
        // The shade darkens the picture: never full red at the top.
        QVERIFY2(top.red() < 230, qPrintable(top.name()));
        // The bars are black, the content lies on top.
        const QColor bar = shot.pixelColor(20, 180);
        QVERIFY2(bar.red() < 30 && bar.green() < 30 && bar.blue() < 30, qPrintable(bar.name()));
        QCOMPARE(shot.pixelColor(320, 170), QColor(255, 0, 255));
    }

    void videoThatCannotOpenIsNotRetried()
    {
        BackdropHarness h;
        h.control.server.route("GET", "/assets/missing.mp4", FakeReply::raw(404, "text/plain", "gone"));
        h.boot(BackdropHarness::video("missing.mp4"));
        Backdrop &b = h.show({480, 360});
        // A player exists even though the file cannot be fetched.
        QVERIFY(b.hasVideo());
        QVERIFY(processEventsUntil([&] { return !h.requestsFor("/assets/missing.mp4").isEmpty(); },
                                   playbackWaitMs));
        // A looping player must not turn one failure into a stream of them.
        QTest::qWait(2000);
        QCOMPARE(h.requestsFor("/assets/missing.mp4").size(), 1);
        // No size is ever reported for the missing file, yet the video setting still counts as
        // media.
        QVERIFY(!b.videoWidget()->videoSize().isValid());
        QVERIFY(b.hasMedia());
    }

    void nothingLogsTheToken()
    {
#ifndef Q_OS_UNIX
        QSKIP("captures the standard error through POSIX descriptors");
#else
        MessageLog log;
        bool asked = false;
        bool played = false;
        QByteArray written;
        {
            TerminalCapture capture;
            // A known line, so an empty capture cannot pass as "nothing logged".
            std::fprintf(stderr, "capture-check\n");
            BackdropHarness h;
            serve(h, "clip.mp4", m_clip);
            h.control.server.route("GET", "/assets/missing.mp4", FakeReply::raw(404, "text/plain", "gone"));
            // The failing file is opened first and then a working one, so the output of both a
            // failure and a successful playback is captured.
            h.boot(BackdropHarness::video("missing.mp4"));
            Backdrop &b = h.show({480, 360});
            asked = processEventsUntil([&] { return !h.requestsFor("/assets/missing.mp4").isEmpty(); },
                                       playbackWaitMs);
            h.change(BackdropHarness::video("clip.mp4"));
            played = playing(b, QSize(160, 120));
            // Destroying the backdrop inside the capture also catches anything the player writes
            // while shutting down.
            h.backdrop.reset();
            // Stopped before any assertion, because QtTest's own output would otherwise land in
            // the capture.
            written = capture.stop();
        }
        QVERIFY(asked);
        QVERIFY(played);
        QVERIFY(written.contains("capture-check"));
        QVERIFY2(!written.contains(BackdropHarness::token.toUtf8()), written.constData());
        QVERIFY2(!written.contains("/assets/"), written.constData());
        // Messages recorded by MessageLog must carry neither the token nor an asset path either.
        for (const MessageLog::Entry &entry : log.entries())
            QVERIFY2(!entry.text.contains(BackdropHarness::token) && !entry.text.contains(u"/assets/"),
                     qPrintable(entry.text));
#endif
    }
};

KIOSK_TEST_MAIN(TestBackdropVideo)
#include "test_backdrop_video.moc"
