/*
 * Tests the kiosk's photo step. PhotoScene drives a Control-backed controller from start to the
 * photo step. Each test sets up a CameraDesk with a scripted camera before it builds the scene,
 * because the page takes its camera from the desk when it is shown. The tests then click the
 * page's named buttons and check three things: which buttons show, what the camera square draws,
 * and what the controller keeps as the member's photo and step. Camera disposal, the idle
 * countdown and the square's size are checked as well.
 */
#include "message_log.h"
#include "page_scene.h"
#include "scripted_camera.h"
#include "temp_settings.h"
#include "ui/screens/sale/photo_screen.h"
#include "ui/widgets/big_button.h"
#include "ui/widgets/camera_square.h"
#include "test_main.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

namespace {

// Fills a 640x480 frame with one colour and encodes it as JPEG at quality 85. JPEG is lossy, so
// tests that read a decoded pixel back compare it with a tolerance rather than exactly.
QByteArray pictureOf(const QColor &color)
{
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", 85);
    return bytes;
}

// A new member at the photo step of a Control whose kiosk may use its camera.
struct PhotoScene : PageScene<PhotoScreen> {
    // The calls must run in this order, since each one moves the sale on by one step.
    // theFlowIncludesThePhotoStep checks that they end at the photo step.
    explicit PhotoScene(QSize size = fullHd)
        : PageScene(OnControl{.config = R"({"gym_name":"Iron Temple","language":"en","camera_enabled":true})"}, size)
    {
        controller->start();
        controller->choose(controller->catalog().memberships.first());
        controller->chooseNew();
        MemberInput member;
        member.name = QStringLiteral("Ana Petrova");
        member.email = QStringLiteral("ana@example.com");
        controller->submitDetails(member);
    }
    // Looks a button up by its object name. shownButtons uses the result without a null check, so
    // every name it passes must exist on the page.
    BigButton *button(const char *name) const { return page->findChild<BigButton *>(QString::fromLatin1(name)); }
    // Collects labels in the fixed order Take, Use, Retake, Skip, so comparing the list also
    // checks the order of the visible buttons.
    QStringList shownButtons() const
    {
        QStringList shown;
        for (const char *name : {"photoTake", "photoUse", "photoRetake", "photoSkip"})
            if (button(name)->isVisible())
                shown << button(name)->label();
        return shown;
    }
    void click(const char *name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
};

} // namespace

class TestPhotoScreen : public QObject {
    Q_OBJECT

private:
    TempSettings m_settingsFolder;

private slots:
    void theFlowIncludesThePhotoStep()
    {
        PhotoScene scene;
        QCOMPARE(scene.controller->step(), KioskStep::photo);
    }

    // The buttons of each situation, in order, and what the square shows.
    void buttonsFollowTheCamera()
    {
        CameraDesk desk;
        // hold keeps the camera from arriving until release(), so the first checks see the
        // starting state.
        desk.hold = true;
        // The frame is queued before the page exists, so the live square has something to draw as
        // soon as the camera arrives.
        desk.camera->sendFrame(Qt::darkCyan);
        desk.camera->pictures = {pictureOf(Qt::red)};
        PhotoScene scene;
        PhotoScreen *page = scene.show();
        QCOMPARE(desk.opened, QList<bool>{false});
        QCOMPARE(scene.shownButtons(), QStringList{"Skip"});
        QCOMPARE(page->square()->shows(), CameraSquare::Shows::starting);
        QCOMPARE(page->square()->text(), QStringLiteral("Starting the camera…"));

        desk.release();
        // QTRY because the camera reaches the page through the event loop after release().
        QTRY_VERIFY(!page->starting());
        QCOMPARE(scene.shownButtons(), (QStringList{"Take photo", "Skip"}));
        QCOMPARE(page->square()->shows(), CameraSquare::Shows::live);
        QCOMPARE(page->square()->shownImage().pixelColor(10, 10), QColor(Qt::darkCyan));
        QVERIFY(!scene.button("photoTake")->isOutlined());
        QCOMPARE(scene.button("photoTake")->iconName(), QStringLiteral("photo_camera"));
        QVERIFY(scene.button("photoSkip")->isOutlined());

        scene.click("photoTake");
        QTRY_VERIFY(page->photo().has_value());
        QCOMPARE(scene.shownButtons(), (QStringList{"Use this photo", "Retake"}));
        QCOMPARE(page->square()->shows(), CameraSquare::Shows::picture);
        // JPEG can shift a pure red slightly, so a difference below 8 from 255 is accepted.
        QVERIFY(qAbs(page->square()->shownImage().pixelColor(10, 10).red() - 255) < 8);
        QCOMPARE(scene.button("photoUse")->iconName(), QStringLiteral("check"));
        QCOMPARE(scene.button("photoRetake")->iconName(), QStringLiteral("refresh"));
        QVERIFY(scene.button("photoRetake")->isOutlined());
    }

    void noCameraOffersOnlySkip()
    {
        CameraDesk desk;
        // With no camera on the desk, the page must fall back to the unavailable text and offer
        // Skip alone.
        desk.camera.reset();
        PhotoScene scene;
        PhotoScreen *page = scene.show();
        QCOMPARE(page->square()->shows(), CameraSquare::Shows::unavailable);
        QCOMPARE(page->square()->text(), QStringLiteral("The camera is not available on this kiosk."));
        QCOMPARE(scene.shownButtons(), QStringList{"Skip"});
        scene.click("photoSkip");
        QCOMPARE(scene.controller->step(), KioskStep::summary);
        QCOMPARE(scene.controller->member().photo, std::nullopt);
    }

    // After Retake, Take shows a new picture, and only the last one is used:
    // the camera's bytes exactly, as standard base64 with padding.
    void useSendsTheLastPictureAsTheCameraWroteIt()
    {
        CameraDesk desk;
        const QByteArray first = pictureOf(Qt::red);
        // 1,007 bytes: base64 ends in one "=".
        const QByteArray second = QByteArray("\xff\xd8\xff\xe0") + QByteArray(1000, '\xfb') + QByteArray("\xff\xd9?");
        desk.camera->pictures = {first, second};
        PhotoScene scene;
        PhotoScreen *page = scene.show();
        scene.click("photoTake");
        QTRY_COMPARE(page->photo(), std::optional<QByteArray>(first));
        scene.click("photoRetake");
        // Retake drops the picture at once, without waiting, and keeps the same camera open rather
        // than disposing of it.
        QCOMPARE(page->photo(), std::nullopt);
        QCOMPARE(page->square()->shows(), CameraSquare::Shows::live);
        QCOMPARE(scene.shownButtons(), (QStringList{"Take photo", "Skip"}));
        QVERIFY(!desk.camera->disposed);
        scene.click("photoTake");
        QTRY_COMPARE(page->photo(), std::optional<QByteArray>(second));
        scene.click("photoUse");
        const QString photo = scene.controller->member().photo.value();
        QVERIFY(photo.endsWith(QLatin1Char('=')));
        QCOMPARE(QByteArray::fromBase64(photo.toLatin1(), QByteArray::AbortOnBase64DecodingErrors), second);
        QCOMPARE(photo, QString::fromLatin1(second.toBase64()));
        QCOMPARE(scene.controller->step(), KioskStep::summary);
        // Two Take taps make two captures; Use and Retake ask for none.
        QCOMPARE(desk.camera->captures, 2);
    }

    // A picture that cannot be taken leaves the page as it was.
    void failedPictureChangesNothing()
    {
        MessageLog log;
        CameraDesk desk;
        // Every capture fails with this message, so Take has nothing to show.
        desk.camera->failWith = QStringLiteral("device busy");
        PhotoScene scene;
        PhotoScreen *page = scene.show();
        scene.click("photoTake");
        QTRY_COMPARE(desk.camera->captures, 1);
        // QTRY only waited for the capture call; settle lets the failure's handling run before the
        // page is checked.
        scene.settle();
        QCOMPARE(page->photo(), std::nullopt);
        QCOMPARE(page->square()->shows(), CameraSquare::Shows::live);
        QCOMPARE(scene.shownButtons(), (QStringList{"Take photo", "Skip"}));
        QVERIFY(scene.button("photoTake")->isEnabled());
        QCOMPARE(scene.controller->step(), KioskStep::photo);
    }

    // Taking a photo is the customer at work: the idle countdown starts over.
    void takeRecordsActivity()
    {
        CameraDesk desk;
        // The picture stays pending until answer(), which leaves time to see the Take button
        // disabled.
        desk.camera->hold = true;
        PhotoScene scene;
        PhotoScreen *page = scene.show();
        const int full = scene.controller->idleSecondsLeft();
        // Advances the virtual clock by 20,000 ms (20 seconds), so the countdown is below full
        // before the tap.
        scene.clock.advance(20'000);
        QVERIFY(scene.controller->idleSecondsLeft() < full);
        scene.click("photoTake");
        QCOMPARE(scene.controller->idleSecondsLeft(), full);
        // A second tap while the picture is on its way asks for no second one.
        QVERIFY(!scene.button("photoTake")->isEnabled());
        scene.click("photoTake");
        QCOMPARE(desk.camera->captures, 1);
        desk.camera->answer(pictureOf(Qt::blue));
        QTRY_VERIFY(page->photo().has_value());
    }

    // Coming back to the step opens the camera afresh and shows it live, not
    // the photo used before; Skip then keeps that photo.
    void skipAfterComingBackKeepsTheEarlierPhoto()
    {
        CameraDesk desk;
        const QByteArray used = pictureOf(Qt::green);
        desk.camera->pictures = {used};
        PhotoScene scene;
        scene.show();
        scene.click("photoTake");
        QTRY_VERIFY(scene.page->photo().has_value());
        scene.click("photoUse");
        const std::optional<QString> earlier = scene.controller->member().photo;
        QVERIFY(earlier.has_value());
        // Deleting the page must dispose of its camera.
        delete scene.page;
        QVERIFY(desk.camera->disposed);

        scene.controller->back();
        QCOMPARE(scene.controller->step(), KioskStep::photo);
        // The old camera was disposed of, so a fresh one is placed on the desk before the page is
        // shown again. opened then counts two openings.
        desk.camera = std::make_shared<ScriptedCamera>();
        desk.camera->sendFrame(Qt::yellow);
        PhotoScreen *again = scene.show();
        QCOMPARE(desk.opened.size(), 2);
        QCOMPARE(again->square()->shows(), CameraSquare::Shows::live);
        QCOMPARE(again->photo(), std::nullopt);
        QCOMPARE(scene.shownButtons(), (QStringList{"Take photo", "Skip"}));
        scene.click("photoSkip");
        QCOMPARE(scene.controller->member().photo, earlier);
        QCOMPARE(scene.controller->step(), KioskStep::summary);
    }

    // The page's camera is disposed of when the page goes, also when it
    // arrives after the page has gone.
    void cameraOutlivesNoPage_data()
    {
        QTest::addColumn<bool>("late");
        QTest::newRow("open camera") << false;
        QTest::newRow("camera arrives after the page") << true;
    }
    void cameraOutlivesNoPage()
    {
        QFETCH(bool, late);
        CameraDesk desk;
        // When late is true, the camera arrives only after the page is deleted, and it must still
        // be disposed of once it arrives.
        desk.hold = late;
        PhotoScene scene;
        scene.show();
        delete scene.page;
        if (late) {
            QVERIFY(!desk.camera->disposed);
            desk.release();
        }
        QTRY_VERIFY(desk.camera->disposed);
    }

    // On a landscape screen the page fits without scrolling.
    void fitsALandscapeScreen()
    {
        CameraDesk desk;
        PhotoScene scene;
        PhotoScreen *page = scene.show();
        QScrollArea *scroll = page->scaffold()->scrollArea();
        QVERIFY(scroll);
        QWidget *column = scroll->widget();
        // A scroll-bar maximum of 0 means the content fits the viewport. The message prints the
        // heights involved when it does not.
        QVERIFY2(scroll->verticalScrollBar()->maximum() == 0,
                 qPrintable(QStringLiteral("content %1 high in %2; body min %3 hint %4")
                                .arg(column->height())
                                .arg(scroll->viewport()->height())
                                .arg(page->body()->minimumSizeHint().height())
                                .arg(page->body()->sizeHint().height())));
    }

    void squareSide_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("side");
        // Worked sides: 1080 / 2 = 540; portrait is capped at 620; 600 / 2 = 300; 320 / 2 = 160,
        // which is raised to the 280 minimum.
        QTest::newRow("landscape: half the height") << QSize(1920, 1080) << 540;
        QTest::newRow("portrait: the width inside the margins, at most 620") << QSize(1080, 1920) << 620;
        QTest::newRow("small landscape: half the height") << QSize(800, 600) << 300;
        QTest::newRow("tiny: at least 280") << QSize(480, 320) << 280;
    }
    void squareSide()
    {
        QFETCH(QSize, window);
        QFETCH(int, side);
        CameraDesk desk;
        PhotoScene scene(window);
        PhotoScreen *page = scene.show();
        QCOMPARE(page->square()->width(), side);
        QCOMPARE(page->square()->height(), side);
    }
};

// The moc include is needed because the Q_OBJECT test class is declared in this .cpp file.
KIOSK_TEST_MAIN(TestPhotoScreen)
#include "test_photo_screen.moc"
