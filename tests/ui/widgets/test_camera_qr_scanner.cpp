#include "page_scene.h"
#include "message_log.h"
#include "scripted_camera.h"
#include "temp_settings.h"
#include "ui/theming/styled_label.h"
#include "ui/theming/theme_host.h"
#include "ui/widgets/big_button.h"
#include "ui/screens/shared/scanner_surroundings.h"
#include "ui/widgets/camera_qr_scanner.h"
#include "ui/widgets/camera_square.h"
#include "ui/widgets/glyph_label.h"
#include "ui/widgets/physical_keyboard.h"
#include "ui/widgets/text_editing.h"
#include "core/camera/picture_camera.h"
#include "test_main.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

using Result = std::shared_ptr<Pending<std::optional<QString>>>;

// A kiosk in the middle of a sale (so that the idle countdown runs), with a
// window to show the dialog in. The decoding worker runs outside the clock:
// settle(done) waits for it.
struct ScannerScene : PageScene<QWidget> {
    explicit ScannerScene(QSize size = fullHd) : PageScene(size)
    {
        controller->start();
        show();
    }
    Result open() { return begin(CameraQrScanner::show(window.get(), scannerSurroundingsOf(*controller))); }
    CameraQrScanner *dialog() const { return CameraQrScanner::current(window.get()); }
    void cancel() const { QTest::mouseClick(dialog()->findChild<BigButton *>("cameraScanCancel"), Qt::LeftButton); }
};

// A camera square on screen, following a sink the test hands frames to.
struct LiveSquare {
    QWidget root;
    QPointer<CameraSquare> square = new CameraSquare(&root);
    QVideoSink sink;
    QList<QColor> shown; // the middle of every picture the square took

    LiveSquare()
    {
        ThemeHost::install(&root, KioskTheme::build(Appearance{}));
        root.resize(240, 240);
        square->setSide(200);
        square->move(20, 20);
        root.show();
        square->showLive(&sink);
        QObject::connect(square, &CameraSquare::shownImageChanged, &root, [this] {
            const QImage image = square->shownImage();
            shown.append(image.isNull() ? QColor() : image.pixelColor(image.rect().center()));
        });
    }
};

QVideoFrame frameOf(const QColor &color)
{
    QImage picture(1280, 720, QImage::Format_RGB32);
    picture.fill(color);
    return videoFrameOf(picture);
}

using MakeFrame = QVideoFrame (*)(const QImage &);

bool near(const QColor &a, const QColor &b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

Q_DECLARE_METATYPE(MakeFrame)

class TestCameraQrScanner : public QObject {
    Q_OBJECT

private:
    TempSettings m_settingsFolder;

private slots:
    // The text of the first code read closes the dialog, trimmed; a code of
    // spaces only and a picture without a code are passed over.
    void closesWithTheFirstText_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("pictures");
        QTest::newRow("code") << QStringList{"MEMBER-1042"} << "MEMBER-1042" << 1;
        QTest::newRow("spaces around") << QStringList{"  MEMBER-7  "} << "MEMBER-7" << 1;
        QTest::newRow("spaces only, then a code") << QStringList{"    ", "MEMBER-9"} << "MEMBER-9" << 2;
        QTest::newRow("no code, then a code") << QStringList{"", "MEMBER-3"} << "MEMBER-3" << 2;
        QTest::newRow("Cyrillic") << QStringList{"Член Петровски"} << "Член Петровски" << 1;
    }
    void closesWithTheFirstText()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, expected);
        QFETCH(int, pictures);
        CameraDesk desk;
        for (const QString &code : codes)
            desk.camera->pictures.append(code.isEmpty() ? emptyScene() : qrScene(code, "JPG"));
        ScannerScene scene;
        const Result result = scene.open();
        QVERIFY(ScannerScene::settle([&] { return result->done; }));
        QCOMPARE(result->value.value(), std::optional<QString>(expected));
        QCOMPARE(desk.camera->captures, pictures);
        QCOMPARE(desk.opened, QList<bool>{true});
        QVERIFY(desk.camera->disposed);
        QVERIFY(ScannerScene::settle([&] { return !scene.window->findChild<CameraQrScanner *>(); }));
    }

    // Every decoded picture counts as the customer being there.
    void everyPictureRestartsTheIdleCountdown()
    {
        CameraDesk desk;
        desk.camera->hold = true;
        ScannerScene scene;
        const Result result = scene.open();
        const int full = scene.controller->idleSecondsLeft();
        scene.clock.advance(10'000);
        QVERIFY(scene.controller->idleSecondsLeft() < full);
        QCOMPARE(desk.camera->waiting, 1);
        desk.camera->answer(emptyScene());
        QVERIFY(ScannerScene::settle([&] { return desk.camera->waiting == 1 && desk.camera->captures == 2; }));
        QCOMPARE(scene.controller->idleSecondsLeft(), full);
        QVERIFY(!result->done);
        scene.cancel();
    }

    // The dialog reads in the kiosk's language of the moment, also when it
    // changes while the dialog is open.
    void readsInTheKiosksLanguage()
    {
        CameraDesk desk;
        desk.camera->hold = true;
        ScannerScene scene;
        const Result result = scene.open();
        const auto title = [&] { return scene.dialog()->findChild<StyledLabel *>("cameraScanTitle")->text(); };
        QCOMPARE(title(), Strings(QStringLiteral("en")).get(QStringLiteral("camera_scan_title")));

        scene.controller->setLanguage(QStringLiteral("mk"));

        QCOMPARE(title(), Strings(QStringLiteral("mk")).get(QStringLiteral("camera_scan_title")));
        QVERIFY(title() != Strings(QStringLiteral("en")).get(QStringLiteral("camera_scan_title")));
        scene.cancel();
    }

    void cancelGivesNone()
    {
        CameraDesk desk;
        desk.camera->hold = true;
        ScannerScene scene;
        const Result result = scene.open();
        QVERIFY(scene.dialog());
        QCOMPARE(scene.dialog()->square()->shows(), CameraSquare::Shows::live);
        scene.cancel();
        QVERIFY(ScannerScene::settle([&] { return result->done; }));
        QCOMPARE(result->value.value(), std::nullopt);
        QVERIFY(desk.camera->disposed);
    }

    // A minute without a code closes the dialog, with a camera and without.
    void timesOut_data()
    {
        QTest::addColumn<bool>("camera");
        QTest::newRow("scanning") << true;
        QTest::newRow("no camera") << false;
    }
    void timesOut()
    {
        QFETCH(bool, camera);
        CameraDesk desk;
        desk.camera->hold = true;
        if (!camera)
            desk.camera.reset();
        ScannerScene scene;
        const Result result = scene.open();
        scene.clock.advance(CameraQrScanner::timeoutMs - 1);
        QCoreApplication::processEvents();
        QVERIFY(!result->done);
        scene.clock.advance(1);
        QVERIFY(ScannerScene::settle([&] { return result->done; }));
        QCOMPARE(result->value.value(), std::nullopt);
        if (camera)
            QVERIFY(desk.camera->disposed);
    }

    void withoutACameraSaysSoAndWaits()
    {
        CameraDesk desk;
        desk.camera.reset();
        ScannerScene scene;
        const Result result = scene.open();
        CameraSquare *square = scene.dialog()->square();
        QCOMPARE(square->shows(), CameraSquare::Shows::unavailable);
        QCOMPARE(square->text(), QStringLiteral("The camera is not available on this kiosk."));
        QVERIFY(square->findChild<GlyphLabel *>()->isVisible());
        scene.clock.advance(30'000);
        QCoreApplication::processEvents();
        QVERIFY(!result->done);
        scene.cancel();
        QVERIFY(ScannerScene::settle([&] { return result->done; }));
        QCOMPARE(result->value.value(), std::nullopt);
    }

    void startingUntilTheCameraAnswers()
    {
        CameraDesk desk;
        desk.hold = true;
        desk.camera->hold = true;
        ScannerScene scene;
        const Result result = scene.open();
        CameraSquare *square = scene.dialog()->square();
        QCOMPARE(square->shows(), CameraSquare::Shows::starting);
        QCOMPARE(square->text(), QStringLiteral("Starting the camera…"));
        QCOMPARE(desk.camera->captures, 0);
        desk.release();
        QVERIFY(ScannerScene::settle([&] { return desk.camera->captures == 1; }));
        QCOMPARE(square->shows(), CameraSquare::Shows::live);
        QVERIFY(square->aimingFrame());
        scene.cancel();
    }

    // A camera that arrives after the dialog has gone is closed at once.
    void lateCameraIsDisposed()
    {
        CameraDesk desk;
        desk.hold = true;
        ScannerScene scene;
        const Result result = scene.open();
        scene.cancel();
        QVERIFY(ScannerScene::settle([&] { return result->done; }));
        desk.release();
        QVERIFY(ScannerScene::settle([&] { return desk.camera->disposed; }));
        QCOMPARE(desk.camera->captures, 0);
    }

    // A picture read after the dialog closed neither answers nor counts as
    // activity.
    void closingWhileADecodeRunsDropsItsResult()
    {
        CameraDesk desk;
        desk.camera->hold = true;
        ScannerScene scene;
        const Result result = scene.open();
        scene.clock.advance(5'000);
        const int before = scene.controller->idleSecondsLeft();
        desk.camera->answer(qrScene(QStringLiteral("LATE"), "JPG"));
        // The picture is on the worker now.
        scene.cancel();
        QVERIFY(ScannerScene::settle([&] { return result->done; }));
        QThread::msleep(300);
        QCoreApplication::processEvents();
        QCOMPARE(result->value.value(), std::nullopt);
        QCOMPARE(scene.controller->idleSecondsLeft(), before);
        QCOMPARE(desk.camera->captures, 1);
    }

    // A failed picture is written down and the next one taken half a
    // second later.
    void failedPictureWaitsBeforeTheNext()
    {
        MessageLog log;
        CameraDesk desk;
        desk.camera->failWith = QStringLiteral("sensor unplugged");
        ScannerScene scene;
        const Result result = scene.open();
        QCOMPARE(desk.camera->captures, 1);
        QCOMPARE(log.containing(QStringLiteral("camera capture: sensor unplugged")).size(), 1);
        scene.clock.advance(CameraQrScanner::retryPauseMs - 1);
        QCOMPARE(desk.camera->captures, 1);
        scene.clock.advance(1);
        QCOMPARE(desk.camera->captures, 2);
        // An empty picture is a failure too, not a reason to ask again at once.
        desk.camera->failWith.reset();
        desk.camera->pictures = {QByteArray()};
        scene.clock.advance(CameraQrScanner::retryPauseMs);
        QCOMPARE(desk.camera->captures, 3);
        QCOMPARE(log.containing(QStringLiteral("camera capture: ")).size(), 3);
        desk.camera->pictures = {qrScene(QStringLiteral("AFTER"))};
        scene.clock.advance(CameraQrScanner::retryPauseMs);
        QVERIFY(ScannerScene::settle([&] { return result->done; }));
        QCOMPARE(result->value.value(), std::optional<QString>(QStringLiteral("AFTER")));
    }

    // The dialog and its square keep their sizes on a large screen and fit
    // a small one.
    void sizes_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("side");
        QTest::newRow("landscape") << QSize(1920, 1080) << 560;
        QTest::newRow("portrait") << QSize(1080, 1920) << 560;
        QTest::newRow("tablet: the square gives way to the text") << QSize(1280, 800) << -1;
        QTest::newRow("small") << QSize(800, 600) << -1;
    }
    void sizes()
    {
        QFETCH(QSize, window);
        QFETCH(int, side);
        CameraDesk desk;
        desk.camera->hold = true;
        ScannerScene scene(window);
        const Result result = scene.open();
        CameraQrScanner *dialog = scene.dialog();
        QCoreApplication::processEvents();
        if (side > 0)
            QCOMPARE(dialog->square()->width(), side);
        QCOMPARE(dialog->square()->width(), dialog->square()->height());
        const QRect card = dialog->card()->geometry();
        QVERIFY2(QRect(QPoint(), window).adjusted(24, 24, -24, -24).contains(card),
                 qPrintable(QStringLiteral("card %1,%2 %3x%4").arg(card.x()).arg(card.y()).arg(card.width()).arg(card.height())));
        auto *cancel = dialog->findChild<BigButton *>("cameraScanCancel");
        QVERIFY(cancel->isOutlined());
        QVERIFY(card.contains(cancel->mapTo(dialog, cancel->rect().bottomRight())));
        scene.cancel();
    }

    // Touches beside the card reach nothing below.
    void touchOutsideClosesNothing()
    {
        CameraDesk desk;
        desk.camera->hold = true;
        ScannerScene scene;
        const Result result = scene.open();
        QTest::mouseClick(scene.dialog(), Qt::LeftButton, {}, QPoint(5, 5));
        QCoreApplication::processEvents();
        QVERIFY(!result->done);
        QVERIFY(scene.dialog());
        scene.cancel();
    }

    // However the dialog ends, the page's hardware input has the keyboard
    // focus again: typing reaches its field, and Space never presses the
    // control Qt's focus chain would find next.
    void focusGoesBackToThePage_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("code read") << "code";
        QTest::newRow("time-out") << "timeout";
    }
    void focusGoesBackToThePage()
    {
        QFETCH(QString, end);
        CameraDesk desk;
        if (end == u"code")
            desk.camera->pictures.append(qrScene(QStringLiteral("MEMBER-5")));
        else
            desk.camera->hold = true;
        ScannerScene scene;
        // A control that takes Tab focus comes first, as the header's does.
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        auto *other = new QPushButton(QStringLiteral("Dark mode"), page);
        other->setFocusPolicy(Qt::TabFocus);
        QSignalSpy pressed(other, &QAbstractButton::clicked);
        column->addWidget(other);
        TextEditingController typed;
        auto *input = new PhysicalKeyboardInput([&] { return &typed; }, {}, {}, new QWidget);
        column->addWidget(input);
        scene.window->hold(page);
        QTRY_VERIFY(input->hasFocus());

        const Result result = scene.open();
        QVERIFY(scene.dialog()->hasFocus());
        if (end == u"cancel")
            scene.cancel();
        else if (end == u"timeout")
            scene.clock.advance(CameraQrScanner::timeoutMs);
        QVERIFY(ScannerScene::settle([&] { return result->done; }));
        QVERIFY(input->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" 7"));
        QCOMPARE(typed.text(), QStringLiteral(" 7"));
        QCOMPARE(pressed.count(), 0);
    }

    // A wide frame fills the square by its height and loses equal strips on
    // both sides: here the blue bands outside the middle 720 x 720.
    void liveFrameIsCutToTheSquare_data()
    {
        QTest::addColumn<MakeFrame>("make");
        QTest::addColumn<int>("tolerance");
        QTest::newRow("picture camera, 32-bit") << MakeFrame(&videoFrameOf) << 2;
        QTest::newRow("webcam, NV12") << MakeFrame(&nv12FrameOf) << 12;
    }
    void liveFrameIsCutToTheSquare()
    {
        QFETCH(MakeFrame, make);
        QFETCH(int, tolerance);
        QImage picture(1280, 720, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QPainter painter(&picture);
        painter.fillRect(280, 0, 360, 720, Qt::red);
        painter.fillRect(640, 0, 360, 720, Qt::green);
        painter.end();
        LiveSquare live;
        live.sink.setVideoFrame(make(picture));
        QTRY_COMPARE(live.shown.size(), 1);
        // Painted for the square: the screen only copies it.
        QCOMPARE(live.square->shownImage().size(), QSize(200, 200));
        const QImage screen = live.square->grab().toImage();
        for (const QPoint at : {QPoint(4, 100), QPoint(50, 20), QPoint(96, 180)})
            QVERIFY2(near(screen.pixelColor(at), Qt::red, tolerance), qPrintable(screen.pixelColor(at).name()));
        for (const QPoint at : {QPoint(104, 100), QPoint(150, 20), QPoint(195, 180)})
            QVERIFY2(near(screen.pixelColor(at), Qt::green, tolerance), qPrintable(screen.pixelColor(at).name()));
    }

    // Frames that come faster than the worker paints them are passed over:
    // the one being painted shows, then the newest, never those between.
    void newestWaitingFrameWins()
    {
        LiveSquare live;
        const QList<QColor> colors{Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
        // Without a return to the event loop, no painted frame can land
        // before the last one has come.
        for (const QColor &color : colors)
            live.sink.setVideoFrame(frameOf(color));
        QTRY_COMPARE(live.shown.size(), 2);
        QCOMPARE(live.shown, (QList<QColor>{colors.first(), colors.last()}));
    }

    // A frame still on the worker when the square goes, or turns to a still
    // or a text, changes nothing when it is done.
    void framePaintedTooLateGoesNowhere_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("square deleted") << "delete";
        QTest::newRow("still shown") << "picture";
        QTest::newRow("text shown") << "text";
    }
    void framePaintedTooLateGoesNowhere()
    {
        QFETCH(QString, then);
        LiveSquare first;
        first.sink.setVideoFrame(frameOf(Qt::red));
        QImage still(64, 64, QImage::Format_RGB32);
        still.fill(Qt::blue);
        if (then == u"delete")
            delete first.square;
        else if (then == u"picture")
            first.square->showPicture(still);
        else
            first.square->showStarting(QStringLiteral("Starting the camera…"));
        // One worker paints for every square, in turn: once the second
        // square shows its frame, the first one's was done before it.
        LiveSquare second;
        second.sink.setVideoFrame(frameOf(Qt::green));
        QTRY_COMPARE(second.shown, QList<QColor>{QColor(Qt::green)});
        QCoreApplication::processEvents();
        if (then == u"delete") {
            QVERIFY(!first.square);
            return;
        }
        QCOMPARE(first.shown.size(), 1);
        QCOMPARE(first.square->shownImage().isNull(), then == u"text");
        if (then == u"picture")
            QCOMPARE(first.square->shownImage().pixelColor(10, 10), QColor(Qt::blue));
    }

    // A dialog destroyed with its window still answers, with none.
    void destroyedDialogAnswersNone()
    {
        CameraDesk desk;
        desk.camera->hold = true;
        ScannerScene scene;
        const Result result = scene.open();
        delete scene.dialog();
        QVERIFY(ScannerScene::settle([&] { return result->done; }));
        QCOMPARE(result->value.value(), std::nullopt);
        QVERIFY(desk.camera->disposed);
    }
};

KIOSK_TEST_MAIN(TestCameraQrScanner)
#include "test_camera_qr_scanner.moc"
