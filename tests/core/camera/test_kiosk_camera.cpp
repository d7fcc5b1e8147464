#include "core/camera/kiosk_camera.h"
#include "core/camera/picture_camera.h"
#include "core/camera/platform_camera.h"
#include "core/camera/still_files.h"
#include "demo_harness.h"
#include "message_log.h"
#include "scripted_camera.h"
#include "task_helpers.h"
#include "core/time/manual_scheduler.h"
#include "test_main.h"

#include <QDir>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QtTest>

Q_DECLARE_METATYPE(QList<QCameraDevice::Position>)

namespace {

const QByteArray face("\xFF\xD8\xFF\xE0 a customer's face");

bool hiddenFromOthers(const QString &path)
{
    constexpr auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                            | QFile::WriteOther | QFile::ExeOther;
    return (QFile::permissions(path) & others) == 0;
}

// The picture files in the stills folder, whoever left them.
QStringList stillsOnDisk()
{
    return QDir(StillFiles::folder()).entryList(QDir::Files | QDir::Hidden);
}

QString failureText(const std::shared_ptr<Pending<QByteArray>> &pending)
{
    try {
        if (pending->failure)
            std::rethrow_exception(pending->failure);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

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

    // --- Picture files ---------------------------------------------------------

    // A picture is read from its file and the file deleted; the files lie
    // in a folder nobody else may open.
    void stillIsReadThenDeleted()
    {
        ManualScheduler clock;
        ScriptedStills stills;
        StillFiles files(stills, clock);
        const auto taking = begin(files.take());
        QCOMPARE(stills.asked.size(), 1);
        QVERIFY(stills.asked.first().startsWith(StillFiles::folder() + u'/'));
        QVERIFY(hiddenFromOthers(StillFiles::folder()));

        stills.write(1, face);
        QVERIFY(processEventsUntil([&] { return taking->done; }));
        QVERIFY(!taking->failure);
        QCOMPARE(*taking->value, face);
        QVERIFY(!QFile::exists(stills.asked.first()));
        QVERIFY(files.outstanding().isEmpty());
        QVERIFY(stillsOnDisk().isEmpty());
    }

    // A still being taken when its caller stops waiting for it (the picture
    // deadline, the scanner or the photo page closing the camera, the camera
    // object going away) is written by the platform all the same, later. Its
    // file must be deleted unread when it comes, whenever that is.
    void lateStillIsDeletedUnread_data()
    {
        QTest::addColumn<QString>("givenUpBy");
        QTest::addColumn<bool>("reported"); // the platform says it wrote the file
        QTest::newRow("the picture deadline") << "deadline" << true;
        QTest::newRow("closing the camera") << "close" << true;
        QTest::newRow("closing, the file written without a word") << "close" << false;
        QTest::newRow("the camera gone") << "gone" << true;
        QTest::newRow("the camera gone, the file written without a word") << "gone" << false;
    }

    void lateStillIsDeletedUnread()
    {
        QFETCH(QString, givenUpBy);
        QFETCH(bool, reported);
        ManualScheduler clock;
        ScriptedStills stills;
        auto files = std::make_unique<StillFiles>(stills, clock);
        const auto taking = begin(files->take());
        QCOMPARE(stills.asked.size(), 1);
        const QString path = stills.asked.first();

        std::shared_ptr<Pending<void>> closing;
        if (givenUpBy == u"deadline") {
            clock.advance(StillFiles::deadlineMs);
        } else {
            closing = begin(files->close());
            if (givenUpBy == u"gone") {
                // Nothing came while the camera waited for it.
                clock.advance(StillFiles::closeWaitMs);
                QVERIFY(processEventsUntil([&] { return closing->done; }));
                QCOMPARE(files->outstanding(), QStringList{path});
                files.reset();
                QCOMPARE(StillFiles::unclaimed(), QStringList{path});
            }
        }
        QVERIFY(processEventsUntil([&] { return taking->done; }));
        QVERIFY(taking->failure);
        QVERIFY2(!failureText(taking).isEmpty(), "failed without a reason");

        stills.write(1, face, reported);
        if (givenUpBy == u"close" && !reported) {
            // No word from the platform: the file is found when the wait ends.
            QVERIFY(!closing->done);
            clock.advance(StillFiles::closeWaitMs);
        }
        QVERIFY2(processEventsUntil([&] { return !QFile::exists(path); }), "the late picture stayed on disk");
        if (closing)
            QVERIFY(processEventsUntil([&] { return closing->done; }));
        if (files)
            QVERIFY(files->outstanding().isEmpty());
        QVERIFY(StillFiles::unclaimed().isEmpty());
        QVERIFY(stillsOnDisk().isEmpty());
    }

    // Closing waits for a still on its way, and ends as soon as it is in.
    void closeEndsWhenTheLastStillIsIn()
    {
        ManualScheduler clock;
        ScriptedStills stills;
        StillFiles files(stills, clock);
        begin(files.take());
        const auto closing = begin(files.close());
        QCoreApplication::processEvents();
        QVERIFY(!closing->done);
        stills.write(1, face);
        QVERIFY(processEventsUntil([&] { return closing->done; }));
        QVERIFY(!QFile::exists(stills.asked.first()));
        QVERIFY(files.outstanding().isEmpty());
        QVERIFY_THROWS_EXCEPTION(std::exception, runTask(files.take()));
        QCOMPARE(stills.asked.size(), 1);
    }

    // A picture that fails half-written leaves nothing behind either.
    void failedStillLeavesNoFile()
    {
        ManualScheduler clock;
        ScriptedStills stills;
        StillFiles files(stills, clock);
        const auto taking = begin(files.take());
        stills.fail(1, QStringLiteral("the device went away"));
        QVERIFY(processEventsUntil([&] { return taking->done; }));
        QCOMPARE(failureText(taking), QStringLiteral("the device went away"));
        QVERIFY(!QFile::exists(stills.asked.first()));
        QVERIFY(files.outstanding().isEmpty());
    }

    void pictureCameraFromMissingFileIsNone()
    {
        QVERIFY(!PictureCamera::fromFiles({QStringLiteral("/nonexistent/picture.jpg")}));
    }
};

KIOSK_TEST_MAIN(TestKioskCamera)
#include "test_kiosk_camera.moc"
