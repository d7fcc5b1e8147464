#include "camera/platform_camera.h"

#include <QCamera>
#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QTimer>
#include <QUuid>

#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// Deadlines of the device itself, on real time (they measure the hardware,
// not the kiosk's flow of time).
// A camera that neither starts nor fails within this time is taken as broken
// rather than leaving the customer before "Starting the camera…" for good.
constexpr auto startLimit = 10s;
// A still that is not written within this time counts as a failed picture.
constexpr auto captureLimit = 10s;

std::runtime_error failure(const QString &text)
{
    return std::runtime_error(text.toStdString());
}

} // namespace

QSize PlatformCamera::wantedSize(bool scanning)
{
    return scanning ? QSize(1280, 720) : QSize(640, 480);
}

int PlatformCamera::chooseDevice(const QList<QCameraDevice::Position> &positions)
{
    if (positions.isEmpty())
        return -1;
    const qsizetype front = positions.indexOf(QCameraDevice::FrontFace);
    return front >= 0 ? int(front) : 0;
}

int PlatformCamera::chooseFormat(const QList<QSize> &sizes, const QList<float> &frameRates, QSize wanted)
{
    auto area = [](QSize s) { return qint64(s.width()) * s.height(); };
    auto rate = [&](int i) { return i < frameRates.size() ? frameRates[i] : 0.0f; };
    int best = -1;
    bool bestCovers = false;
    for (int i = 0; i < sizes.size(); ++i) {
        const QSize size = sizes[i];
        const bool covers = size.width() >= wanted.width() && size.height() >= wanted.height();
        bool better = false;
        if (best < 0) {
            better = true;
        } else if (covers != bestCovers) {
            better = covers;
        } else if (area(size) != area(sizes[best])) {
            // Of those large enough the smallest; of those too small the largest.
            better = covers ? area(size) < area(sizes[best]) : area(size) > area(sizes[best]);
        } else {
            better = rate(i) > rate(best);
        }
        if (better) {
            best = i;
            bestCovers = covers;
        }
    }
    return best;
}

QCoro::Task<std::shared_ptr<KioskCamera>> PlatformCamera::open(bool scanning)
{
    try {
        const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
        QList<QCameraDevice::Position> positions;
        for (const QCameraDevice &device : devices)
            positions.append(device.position());
        const int chosen = chooseDevice(positions);
        if (chosen < 0)
            throw failure(QStringLiteral("no camera is attached"));
        std::shared_ptr<PlatformCamera> camera(new PlatformCamera);
        co_await camera->start(devices[chosen], scanning);
        co_return camera;
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("camera: ") + QString::fromUtf8(e.what());
    } catch (...) {
        qDebug().noquote() << QStringLiteral("camera: unknown error");
    }
    co_return std::shared_ptr<KioskCamera>();
}

QCoro::Task<void> PlatformCamera::start(const QCameraDevice &device, bool scanning)
{
    const QSize wanted = wantedSize(scanning);
    m_camera = new QCamera(device, this);
    const QList<QCameraFormat> formats = device.videoFormats();
    QList<QSize> sizes;
    QList<float> rates;
    for (const QCameraFormat &format : formats) {
        sizes.append(format.resolution());
        rates.append(format.maxFrameRate());
    }
    if (const int format = chooseFormat(sizes, rates, wanted); format >= 0)
        m_camera->setCameraFormat(formats[format]);

    m_imageCapture = new QImageCapture(this);
    m_imageCapture->setFileFormat(QImageCapture::JPEG);
    m_imageCapture->setQuality(QImageCapture::HighQuality);
    const QList<QSize> stills = device.photoResolutions();
    if (const int still = chooseFormat(stills, {}, wanted); still >= 0)
        m_imageCapture->setResolution(stills[still]);

    // Without an audio input the session records no sound.
    m_session = new QMediaCaptureSession(this);
    m_session->setCamera(m_camera);
    m_session->setImageCapture(m_imageCapture);
    m_session->setVideoSink(&m_sink);

    m_started = std::make_shared<OneShot<QString>>();
    connect(m_camera, &QCamera::activeChanged, this, [this](bool active) {
        if (active)
            m_started->settle(QString());
    });
    connect(m_camera, &QCamera::errorOccurred, this, [this](QCamera::Error, const QString &text) {
        m_started->settle(text.isEmpty() ? QStringLiteral("the camera failed") : text);
    });
    connect(m_imageCapture, &QImageCapture::imageSaved, this, [this](int id, const QString &path) {
        if (const auto still = m_stills.take(id))
            still->settle({path, QString()});
    });
    connect(m_imageCapture, &QImageCapture::errorOccurred, this,
            [this](int id, QImageCapture::Error, const QString &text) {
                if (const auto still = m_stills.take(id))
                    still->settle({QString(), text.isEmpty() ? QStringLiteral("the picture failed") : text});
            });

    m_camera->start();
    if (m_camera->error() != QCamera::NoError)
        throw failure(m_camera->errorString());
    if (m_camera->isActive())
        co_return;
    const std::shared_ptr<OneShot<QString>> started = m_started;
    QTimer::singleShot(startLimit, this, [started] {
        started->settle(QStringLiteral("the camera did not start within %1 s").arg(startLimit.count()));
    });
    const QString error = co_await started->future();
    if (!error.isEmpty())
        throw failure(error);
}

PlatformCamera::~PlatformCamera()
{
    if (m_camera)
        m_camera->stop();
}

QCoro::Task<QByteArray> PlatformCamera::capture()
{
    if (m_disposed)
        throw failure(QStringLiteral("the camera is closed"));
    // A camera between two stills is not ready for the next one; the
    // capture loop simply tries again after its pause.
    if (!m_imageCapture->isReadyForCapture())
        throw failure(QStringLiteral("the camera is not ready for a picture"));
    // A name of our own in the temporary folder: the platform's default place
    // is the user's picture folder, where stills must not pile up.
    const QString path = QDir::temp().filePath(
        QStringLiteral("korvane-camera-%1.jpg").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    const int id = m_imageCapture->captureToFile(path);
    if (id < 0)
        throw failure(m_imageCapture->errorString());
    const auto still = std::make_shared<OneShot<Still>>();
    m_stills.insert(id, still);
    QTimer::singleShot(captureLimit, this, [still] {
        still->settle({QString(), QStringLiteral("no picture within %1 s").arg(captureLimit.count())});
    });
    const Still settled = co_await still->future();
    if (!settled.error.isEmpty())
        throw failure(settled.error);
    const QString written = settled.path.isEmpty() ? path : settled.path;
    QFile file(written);
    if (!file.open(QIODevice::ReadOnly))
        throw failure(QStringLiteral("cannot read the picture: ") + file.errorString());
    const QByteArray bytes = file.readAll();
    file.close();
    // A file that cannot be deleted stays behind; the picture still counts.
    file.remove();
    co_return bytes;
}

QCoro::Task<void> PlatformCamera::dispose()
{
    if (m_disposed)
        co_return;
    m_disposed = true;
    if (m_camera)
        m_camera->stop();
    const auto stills = std::exchange(m_stills, {});
    for (const auto &still : stills)
        still->settle({QString(), QStringLiteral("the camera is closed")});
    if (m_started)
        m_started->settle(QStringLiteral("the camera is closed"));
    co_return;
}
