#include "camera/kiosk_camera.h"
#include "camera/picture_camera.h"
#include "camera/platform_camera.h"
#include "message_log.h"
#include "scripted_camera.h"
#include "task_helpers.h"

#include <QMediaDevices>
#include <QVideoFrame>
#include <QtTest>

Q_DECLARE_METATYPE(QList<QCameraDevice::Position>)

class TestKioskCamera : public QObject {
    Q_OBJECT

private slots:
    // This machine has no camera: opening says so in one "camera: " line
    // and hands back none, for photos and for scanning alike.
    void withoutACameraOpenGivesNone()
    {
        if (!QMediaDevices::videoInputs().isEmpty())
            QSKIP("this machine has a camera");
        for (const bool scanning : {false, true}) {
            MessageLog log;
            const std::shared_ptr<KioskCamera> camera = runTask(KioskCamera::open(scanning));
            QVERIFY(!camera);
            const auto lines = log.containing(QStringLiteral("camera: "));
            QCOMPARE(lines.size(), 1);
            QVERIFY(lines.first().text.startsWith(QStringLiteral("camera: ")));
        }
    }

    void chooseDevice_data()
    {
        using P = QCameraDevice::Position;
        QTest::addColumn<QList<P>>("positions");
        QTest::addColumn<int>("chosen");
        QTest::newRow("none") << QList<P>{} << -1;
        QTest::newRow("only a back camera") << QList<P>{P::BackFace} << 0;
        QTest::newRow("only an external camera") << QList<P>{P::UnspecifiedPosition} << 0;
        QTest::newRow("front after others") << QList<P>{P::BackFace, P::UnspecifiedPosition, P::FrontFace} << 2;
        QTest::newRow("two fronts: the first") << QList<P>{P::UnspecifiedPosition, P::FrontFace, P::FrontFace} << 1;
    }
    void chooseDevice()
    {
        QFETCH(QList<QCameraDevice::Position>, positions);
        QFETCH(int, chosen);
        QCOMPARE(PlatformCamera::chooseDevice(positions), chosen);
    }

    // Scanning and photos ask for different sizes, and each takes the
    // smallest offered size that is at least as large.
    void chooseFormat_data()
    {
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::addColumn<QList<float>>("rates");
        QTest::addColumn<bool>("scanning");
        QTest::addColumn<int>("chosen");
        const QList<QSize> webcam{QSize(320, 240), QSize(1920, 1080), QSize(640, 480), QSize(1280, 720),
                                  QSize(800, 600)};
        QTest::newRow("scanning: 1280x720") << webcam << QList<float>{} << true << 3;
        QTest::newRow("photo: 640x480") << webcam << QList<float>{} << false << 2;
        QTest::newRow("scanning, nothing that large: the largest")
            << QList<QSize>{QSize(640, 480), QSize(1024, 576), QSize(320, 240)} << QList<float>{} << true << 1;
        QTest::newRow("scanning, only larger: the smallest of them")
            << QList<QSize>{QSize(3840, 2160), QSize(1920, 1080)} << QList<float>{} << true << 1;
        QTest::newRow("same size: the faster")
            << QList<QSize>{QSize(1280, 720), QSize(1280, 720)} << QList<float>{15, 30} << true << 1;
        QTest::newRow("wide but not tall enough is too small")
            << QList<QSize>{QSize(1280, 400), QSize(1280, 960)} << QList<float>{} << true << 1;
        QTest::newRow("none offered") << QList<QSize>{} << QList<float>{} << true << -1;
    }
    void chooseFormat()
    {
        QFETCH(QList<QSize>, sizes);
        QFETCH(QList<float>, rates);
        QFETCH(bool, scanning);
        QFETCH(int, chosen);
        QCOMPARE(PlatformCamera::chooseFormat(sizes, rates, PlatformCamera::wantedSize(scanning)), chosen);
    }

    // open() asks whoever stands in for the platform, and the platform again
    // once the stand-in is gone.
    void openerOverrideEndsWithItsGuard()
    {
        auto mine = std::make_shared<ScriptedCamera>();
        {
            KioskCamera::OpenerOverride guard([mine](bool) -> QCoro::Task<std::shared_ptr<KioskCamera>> {
                co_return mine;
            });
            const std::shared_ptr<KioskCamera> camera = runTask(KioskCamera::open(true));
            QCOMPARE(camera.get(), mine.get());
        }
        if (QMediaDevices::videoInputs().isEmpty()) {
            MessageLog log;
            QVERIFY(!runTask(KioskCamera::open(false)));
        }
    }

    void releaseDisposes()
    {
        auto camera = std::make_shared<ScriptedCamera>();
        KioskCamera::release(camera);
        QVERIFY(camera->disposed);
        KioskCamera::release(nullptr);
    }

    // The picture camera hands over its files' bytes untouched, in turn,
    // and shows the first as its live frame.
    void pictureCameraServesItsFiles()
    {
        QImage red(64, 48, QImage::Format_RGB32);
        red.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
        const QByteArray other("not a picture at all");
        PictureCamera camera({png, other});
        QCOMPARE(runTask(camera.capture()), png);
        QCOMPARE(runTask(camera.capture()), other);
        QCOMPARE(runTask(camera.capture()), png);
        QCOMPARE(runTask(camera.streamLuminance()), false);
        const QVideoFrame frame = camera.preview()->videoFrame();
        QVERIFY(frame.isValid());
        QCOMPARE(frame.size(), QSize(64, 48));
        runTask(camera.dispose());
        QVERIFY_THROWS_EXCEPTION(std::exception, runTask(camera.capture()));
    }

    void pictureCameraFromMissingFileIsNone()
    {
        QVERIFY(!PictureCamera::fromFiles({QStringLiteral("/nonexistent/picture.jpg")}));
    }
};

QTEST_MAIN(TestKioskCamera)
#include "test_kiosk_camera.moc"
