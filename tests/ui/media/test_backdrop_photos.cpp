/*
 * Drives a Backdrop through BackdropHarness: each test serves PNG files from the fake Control
 * server, boots the kiosk with a background setting, shows the backdrop and then moves the
 * backdrop's own scheduler `slides` by hand. The slide index, the shown and current photo names
 * and grabbed pixels are then checked. Pixels are judged by colour family rather than exact value,
 * because scaling and the shade shift the numbers. The green window colour from paintBackground
 * shows through wherever no photo is drawn, so green in a grab means "nothing covers this spot".
 */
#include "backdrop_harness.h"
#include "temp_settings.h"
#include "ui/media/mpv_runtime.h"
#include "test_main.h"

#include <QBuffer>
#include <QPainter>
#include <QtTest>

namespace {

// Green, so greenish() can tell bare background apart from the red and blue test photos. Magenta
// marks content and matches neither.
const QColor backgroundColour(0, 160, 0);
const QColor markerColour(255, 0, 255);

// Encodes the image in memory; the bytes become the body of a fake server reply.
QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The default 64×48 is smaller than the harness's 320×240 backdrop, so a photo must be scaled up
// to cover it.
QByteArray solidPng(const QColor &colour, QSize size = {64, 48})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return png(image);
}

// Red on the left half, blue on the right: shows where the middle went.
QByteArray splitPng()
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The temporary QPainter is destroyed at the end of this statement, so the painting is
    // finished before png() reads the image.
    QPainter(&image).fillRect(0, 0, 50, 100, Qt::red);
    return png(image);
}

FakeReply image(const QByteArray &bytes)
{
    return FakeReply::raw(200, "image/png", bytes);
}

// The channel must be above 60 and more than twice each other channel. A pure red under a 25 %
// black shade, (191, 0, 0), still passes.
bool reddish(const QColor &c)
{
    return c.red() > 60 && c.red() > 2 * c.green() && c.red() > 2 * c.blue();
}

bool bluish(const QColor &c)
{
    return c.blue() > 60 && c.blue() > 2 * c.red() && c.blue() > 2 * c.green();
}

// The threshold is lower than the others because the background's green starts at only 160. Under
// a 65 % shade it drops to about 56, which would fail a test of more than 60.
bool greenish(const QColor &c)
{
    return c.green() > 40 && c.green() > 2 * c.red() && c.green() > 2 * c.blue();
}

// Turns fractions into pixel coordinates, clamped to the image. For example, fx = 1.0 on a width
// of 320 gives 320, which is clamped to 319.
QColor pixel(const QImage &image, qreal fx, qreal fy)
{
    const int x = qBound(0, int(fx * image.width()), image.width() - 1);
    const int y = qBound(0, int(fy * image.height()), image.height() - 1);
    return image.pixelColor(x, y);
}

// A grab at one logical pixel per image pixel, whatever the screen's ratio.
QImage grabbed(QWidget &widget)
{
    // On a high-density screen grab() returns device pixels. Scaling back to the widget size lets
    // (100, 199) mean the logical pixel. RGB32 makes every pixel opaque, so exact QColor
    // comparisons work.
    return widget.grab().toImage().scaled(widget.size()).convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestBackdropPhotos : public QObject {
    Q_OBJECT

private:
    // Cleared before each test, so settings stored by one test's boot() are not seen by the next.
    TempSettings m_settingsFolder;

    static void serveTwoPhotos(BackdropHarness &h)
    {
        h.control.server.route("GET", "/assets/a.png", image(solidPng(Qt::red)));
        h.control.server.route("GET", "/assets/b.png", image(solidPng(Qt::blue)));
    }

    // shownPhotoName is what is drawn, while currentPhotoName is the slide chosen. This waits for
    // the drawn one to match and for any crossfade to end, and it returns false if that never
    // happens in time.
    static bool settledOn(const Backdrop &b, const QString &name)
    {
        return processEventsUntil([&] { return b.shownPhotoName() == name && !b.crossFading(); });
    }

    static void paintBackground(Backdrop &b)
    {
        QPalette palette = b.palette();
        palette.setColor(QPalette::Window, backgroundColour);
        b.setPalette(palette);
    }

private slots:
    void init() { m_settingsFolder.clear(); }

    // The token must arrive both as a query item and as a Bearer header on the same request.
    void photosAreFetchedWithTheToken()
    {
        BackdropHarness h;
        serveTwoPhotos(h);
        h.boot(BackdropHarness::photos({"a.png", "b.png"}));
        Backdrop &b = h.show();

        QVERIFY(settledOn(b, "a.png"));
        const QList<RecordedRequest> asked = h.requestsFor("/assets/a.png");
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].target, QStringLiteral("/assets/a.png?token=Kt-93f1c2"));
        QCOMPARE(asked[0].header("Authorization"), QByteArray("Bearer Kt-93f1c2"));
        // Only the photo on screen is fetched.
        QVERIFY(h.requestsFor("/assets/b.png").isEmpty());
        QVERIFY(b.hasMedia());
    }

    void slideshowPeriod_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("interval");
        // The rows show the interval held between 3 s and 120 s. A single photo gets no timer at
        // all.
        QTest::addColumn<int>("periodMs"); // 0: no slideshow

        QTest::newRow("one photo, no timer") << QStringList{"a.png"} << 8 << 0;
        QTest::newRow("two photos every interval") << QStringList{"a.png", "b.png"} << 8 << 8000;
        QTest::newRow("1 s is raised to 3 s") << QStringList{"a.png", "b.png"} << 1 << 3000;
        QTest::newRow("600 s is cut to 120 s") << QStringList{"a.png", "b.png"} << 600 << 120000;
    }

    void slideshowPeriod()
    {
        QFETCH(QStringList, names);
        QFETCH(int, interval);
        QFETCH(int, periodMs);
        BackdropHarness h;
        serveTwoPhotos(h);
        h.boot(BackdropHarness::photos(names, interval));
        Backdrop &b = h.show();
        QVERIFY(settledOn(b, "a.png"));

        if (periodMs == 0) {
            QVERIFY(!b.slideshowRunning());
            QCOMPARE(h.slides.pendingTimers(), 0);
            // Ten minutes, which is longer than any allowed period; one photo must still not move.
            h.slides.advance(600000);
            QCOMPARE(b.slideIndex(), 0);
            QCOMPARE(b.shownPhotoName(), QStringLiteral("a.png"));
            return;
        }

        // Stopping one millisecond short, then taking the last one, pins the switch to exactly
        // periodMs.
        h.slides.advance(periodMs - 1);
        QCOMPARE(b.slideIndex(), 0);
        h.slides.advance(1);
        QCOMPARE(b.slideIndex(), 1);
        QCOMPARE(b.currentPhotoName(), QStringLiteral("b.png"));
        QVERIFY(settledOn(b, "b.png"));
        QVERIFY(bluish(pixel(grabbed(b), 0.5, 0.5)));

        // The count wraps round to the first photo, which is not fetched again.
        h.slides.advance(periodMs);
        QCOMPARE(b.slideIndex(), 0);
        QVERIFY(settledOn(b, "a.png"));
        QCOMPARE(h.requestsFor("/assets/a.png").size(), 1);
        QVERIFY(reddish(pixel(grabbed(b), 0.5, 0.5)));
    }

    void eachSetUpRestartsTheSlideshow()
    {
        BackdropHarness h;
        serveTwoPhotos(h);
        h.boot(BackdropHarness::photos({"a.png", "b.png"}, 8));
        Backdrop &b = h.show();

        // This worked example shows the restart. Without it, the total of 5000 + 5000 ms would
        // pass the 8000 ms period and show index 1. After the refresh restarts the timer at 5000
        // ms, index 1 comes only after 8000 ms more, that is after the further 3000 ms.
        h.slides.advance(5000);
        h.change(BackdropHarness::photos({"a.png", "b.png"}, 8)); // a refresh, nothing new
        h.slides.advance(5000);
        QCOMPARE(b.slideIndex(), 0);
        h.slides.advance(3000);
        QCOMPARE(b.slideIndex(), 1);
    }

    void hiddenBackdropDoesNotMoveOn()
    {
        BackdropHarness h;
        serveTwoPhotos(h);
        h.boot(BackdropHarness::photos({"a.png", "b.png"}, 3));
        Backdrop &b = h.show();
        // Hidden at index 0. Three full 3 s periods then pass without a move, and one period after
        // showing again the index is 1.
        b.hide();

        h.slides.advance(9000);
        QCOMPARE(b.slideIndex(), 0);
        b.show();
        h.slides.advance(3000);
        QCOMPARE(b.slideIndex(), 1);
    }

    void oldPhotoStaysWhileTheNextLoads()
    {
        BackdropHarness h;
        serveTwoPhotos(h);
        // The b.png reply is held back by 500 ms, so there is a window in which b is chosen but
        // not yet loaded.
        h.control.server.route("GET", "/assets/b.png", image(solidPng(Qt::blue)).after(500));
        h.boot(BackdropHarness::photos({"a.png", "b.png"}, 3));
        Backdrop &b = h.show();
        paintBackground(b);
        QVERIFY(settledOn(b, "a.png"));

        h.slides.advance(3000);
        // The slide has already moved to b while a.png is still drawn.
        QCOMPARE(b.currentPhotoName(), QStringLiteral("b.png"));
        QVERIFY(processEventsUntil([&] { return !h.requestsFor("/assets/b.png").isEmpty(); }));
        // b.png is asked for and not here yet: a.png is still on screen.
        QCOMPARE(b.shownPhotoName(), QStringLiteral("a.png"));
        QVERIFY(!b.crossFading());
        QVERIFY(reddish(pixel(grabbed(b), 0.5, 0.5)));

        QVERIFY(settledOn(b, "b.png"));
        QVERIFY(bluish(pixel(grabbed(b), 0.5, 0.5)));
    }

    void failedPhotoShowsNothing()
    {
        BackdropHarness h;
        serveTwoPhotos(h);
        // b.png fails, so the second slide has nothing to show.
        h.control.server.route("GET", "/assets/b.png", FakeReply::raw(404, "text/plain", "gone"));
        h.boot(BackdropHarness::photos({"a.png", "b.png"}, 3));
        Backdrop &b = h.show();
        paintBackground(b);
        QVERIFY(settledOn(b, "a.png"));

        h.slides.advance(3000);
        QVERIFY(processEventsUntil([&] { return b.shownPhotoName().isEmpty() && !b.crossFading(); }));
        // Nothing but the page's background under the shade: the failed
        // photo does not leave the old one standing either.
        const QImage shot = grabbed(b);
        QVERIFY(greenish(pixel(shot, 0.5, 0.5)));
        // The photos setting still counts as media even while the shown photo is empty.
        QVERIFY(b.hasMedia());

        // The next turn shows the photo that loads.
        h.slides.advance(3000);
        // The index wraps back to 0 and a.png, which loads.
        QVERIFY(settledOn(b, "a.png"));
        QVERIFY(reddish(pixel(grabbed(b), 0.5, 0.5)));
    }

    void photoCoversAndIsCentred_data()
    {
        QTest::addColumn<QSize>("size");
        // A square 100×100 photo covering 400×100 or 100×400 is scaled to 400×400. The first case
        // cuts the top and bottom, the second cuts the sides.
        QTest::newRow("wide") << QSize(400, 100);
        QTest::newRow("tall") << QSize(100, 400);
        QTest::newRow("same shape") << QSize(200, 200);
    }

    void photoCoversAndIsCentred()
    {
        QFETCH(QSize, size);
        BackdropHarness h;
        h.control.server.route("GET", "/assets/split.png", image(splitPng()));
        h.boot(BackdropHarness::photos({"split.png"}));
        Backdrop &b = h.show(size);
        paintBackground(b);
        QVERIFY(settledOn(b, "split.png"));

        const QImage shot = grabbed(b);
        // The photo's middle is the backdrop's middle, whichever side is cut.
        QVERIFY(reddish(pixel(shot, 0.4, 0.5)));
        QVERIFY(bluish(pixel(shot, 0.6, 0.5)));
        // Covered to every edge.
        for (const auto &[fx, fy] : {std::pair{0.0, 0.0}, {0.99, 0.0}, {0.0, 0.99}, {0.99, 0.99}})
            QVERIFY2(!greenish(pixel(shot, fx, fy)), qPrintable(QStringLiteral("%1,%2").arg(fx).arg(fy)));
    }

    void shadeLiesOnlyOverMedia_data()
    {
        QTest::addColumn<QJsonObject>("background");
        QTest::addColumn<bool>("media");

        QTest::newRow("photos") << BackdropHarness::photos({"white.png"}) << true;
        // An empty photo list and a video with no name both count as no media.
        QTest::newRow("photos, empty list") << BackdropHarness::photos({}) << false;
        QTest::newRow("video, empty name") << BackdropHarness::video(QString()) << false;
        QTest::newRow("none") << BackdropHarness::none() << false;
    }

    void shadeLiesOnlyOverMedia()
    {
        QFETCH(QJsonObject, background);
        QFETCH(bool, media);
        BackdropHarness h;
        h.control.server.route("GET", "/assets/white.png", image(solidPng(Qt::white)));
        h.boot(background);
        Backdrop &b = h.show({200, 200});
        paintBackground(b);
        auto *content = new QWidget;
        auto *marker = new QWidget(content);
        // The 20×20 marker at (0, 80) has its centre at (10, 90), which is sampled below.
        marker->setGeometry(0, 80, 20, 20);
        marker->setAutoFillBackground(true);
        QPalette palette = marker->palette();
        palette.setColor(QPalette::Window, markerColour);
        marker->setPalette(palette);
        b.setContent(content);

        QCOMPARE(b.hasMedia(), media);
        // No row plays a video; the video row has an empty name.
        QVERIFY(!b.hasVideo());
        if (media)
            QVERIFY(settledOn(b, "white.png"));
        const QImage shot = grabbed(b);
        const QColor top = shot.pixelColor(100, 0);
        const QColor bottom = shot.pixelColor(100, 199);
        if (media) {
            // Black at 25 % over white at the top, at 65 % at the bottom.
            QVERIFY2(qAbs(top.red() - 191) <= 8, qPrintable(top.name()));
            QVERIFY2(qAbs(bottom.red() - 89) <= 8, qPrintable(bottom.name()));
            // Equal red and blue mean the shade greys the white without tinting it.
            QCOMPARE(top.red(), top.blue());
        } else {
            // Without media there is no shade either: the exact background colour at both edges.
            QCOMPARE(top, backgroundColour);
            QCOMPARE(bottom, backgroundColour);
        }
        // The content is drawn over the media and the shade.
        QCOMPARE(shot.pixelColor(10, 90), markerColour);
    }

    void photoOnAnotherHostGetsNoCredentials()
    {
        FakeHttpServer elsewhere;
        elsewhere.route("GET", "/pics/c.png", image(solidPng(Qt::red)));
        BackdropHarness h;
        const QString address = elsewhere.url(QStringLiteral("/pics/c.png")).toString();
        // The photo name is a full address on another server, and it is also the name settledOn
        // waits for.
        h.boot(BackdropHarness::photos({address}));
        Backdrop &b = h.show();

        QVERIFY(settledOn(b, address));
        QCOMPARE(elsewhere.requests().size(), 1);
        // The request has no token query, unlike the Control's own assets.
        QCOMPARE(elsewhere.requests()[0].target, QStringLiteral("/pics/c.png"));
        QVERIFY(!elsewhere.requests()[0].hasHeader("Authorization"));
    }

    // The headless platform of these tests has no OpenGL windows, like a PC
    // without OpenGL drivers: the video's place stays black, nothing crashes.
    void videoWithoutOpenGLLeavesItsPlaceBlack()
    {
        // The rest only makes sense when no player can render here.
        QVERIFY(!MpvRuntime::canRender());
        BackdropHarness h;
        h.boot(BackdropHarness::video("clip.mp4"));
        Backdrop &b = h.show({200, 200});
        paintBackground(b);

        QVERIFY(b.hasMedia());
        // The video setting counts as media and gets its shade even though no video widget exists.
        QVERIFY(!b.hasVideo());
        const QColor middle = grabbed(b).pixelColor(100, 100);
        QVERIFY2(middle.red() < 10 && middle.green() < 10 && middle.blue() < 10, qPrintable(middle.name()));

        h.change(BackdropHarness::none());
        QVERIFY(!b.hasMedia());
        // Switching to none takes away both the black area and the shade.
        QCOMPARE(grabbed(b).pixelColor(100, 100), backgroundColour);
    }

    void leavingPhotosClearsThem()
    {
        BackdropHarness h;
        serveTwoPhotos(h);
        h.boot(BackdropHarness::photos({"a.png", "b.png"}, 3));
        Backdrop &b = h.show();
        paintBackground(b);
        QVERIFY(settledOn(b, "a.png"));

        h.change(BackdropHarness::none());
        // Leaving photos mode stops the timer and forgets the shown photo.
        QVERIFY(!b.slideshowRunning());
        QVERIFY(!b.hasMedia());
        QCOMPARE(b.shownPhotoName(), QString());
        QCOMPARE(grabbed(b).pixelColor(5, 5), backgroundColour);
    }
};

KIOSK_TEST_MAIN(TestBackdropPhotos)
#include "test_backdrop_photos.moc"
