/*
 * Opens the PC's camera through QtMultimedia. open picks a device with chooseDevice, and start
 * picks video and still sizes with chooseFormat. start then joins QCamera, QImageCapture and the
 * preview sink in one capture session and waits until the camera is active or has failed.
 * m_started is a one-shot that the active signal, the error signal, a start deadline and dispose()
 * can each settle. Stills go through StillFiles over an ImageCaptureStills adapter, and dispose()
 * waits for StillFiles to close.
 */
#include "core/camera/platform_camera.h"

#include "core/time/system_scheduler.h"

#include <QCamera>
#include <QCoro/QCoroFuture>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QTimer>

#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// Deadlines of the device itself, on real time (they measure the hardware,
// not the kiosk's flow of time).
// A camera that neither starts nor fails within this time is taken as broken
// rather than leaving the customer before "Starting the camera…" for good.
constexpr auto startLimit = 10s;

// The stills' deadlines are the device's too.
Scheduler &deviceClock()
{
    static SystemScheduler clock;
    return clock;
}

std::runtime_error failure(const QString &text)
{
    // toStdString gives UTF-8, which open() turns back with fromUtf8 when it logs e.what().
    return std::runtime_error(text.toStdString());
}

// QImageCapture writes each still on a worker of its own and reports it
// from there, whether or not anyone still waits.
class ImageCaptureStills final : public StillSource {
public:
    explicit ImageCaptureStills(QImageCapture *capture) : m_capture(capture)
    {
        // Saved files go straight on as StillSource::saved. Errors go on as failed with the
        // request id and text; the error code is dropped.
        connect(capture, &QImageCapture::imageSaved, this, &StillSource::saved);
        connect(capture, &QImageCapture::errorOccurred, this,
                [this](int id, QImageCapture::Error, const QString &text) { Q_EMIT failed(id, text); });
    }

    bool readyForCapture() const override { return m_capture->isReadyForCapture(); }
    int captureToFile(const QString &path) override { return m_capture->captureToFile(path); }
    QString errorString() const override { return m_capture->errorString(); }

private:
    QImageCapture *m_capture;
};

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
    // For {BackFace, FrontFace, FrontFace} this gives 1; for {BackFace, Unspecified} it gives 0.
    return front >= 0 ? int(front) : 0;
}

int PlatformCamera::chooseFormat(const QList<QSize> &sizes, const QList<float> &frameRates, QSize wanted)
{
    auto area = [](QSize s) { return qint64(s.width()) * s.height(); };
    // A missing rate counts as 0, so still sizes, which are passed with no rates, tie on rate, and
    // the first of equal area stays.
    auto rate = [&](int i) { return i < frameRates.size() ? frameRates[i] : 0.0f; };
    int best = -1;
    bool bestCovers = false;
    // Wanted 1280×720 with {640×480, 1920×1080, 1280×720}: 640×480 starts as best, 1920×1080
    // covers and wins, and 1280×720 covers with less area and wins, so the result is 2.
    for (int i = 0; i < sizes.size(); ++i) {
        const QSize size = sizes[i];
        const bool covers = size.width() >= wanted.width() && size.height() >= wanted.height();
        bool better = false;
        // The first size always becomes best; after that, a size that covers beats one that does
        // not.
        if (best < 0) {
            better = true;
        } else if (covers != bestCovers) {
            better = covers;
        } else if (area(size) != area(sizes[best])) {
            // Of those large enough the smallest; of those too small the largest.
            better = covers ? area(size) < area(sizes[best]) : area(size) > area(sizes[best]);
        } else {
            // Only a strictly higher rate wins, so of full ties the earliest index stays.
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
        // Any exception in listing, choosing or starting ends in the catches below, so open
        // reports failure only as a null camera.
        const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
        QList<QCameraDevice::Position> positions;
        for (const QCameraDevice &device : devices)
            positions.append(device.position());
        const int chosen = chooseDevice(positions);
        if (chosen < 0)
            throw failure(QStringLiteral("no camera is attached"));
        // Plain new, because make_shared cannot reach the private constructor.
        std::shared_ptr<PlatformCamera> camera(new PlatformCamera);
        // When start throws, this camera is destroyed as the exception leaves the try, and its
        // destructor stops any QCamera already made.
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
    // Parented to this camera, like the capture and the session below, so Qt deletes them with it.
    m_camera = new QCamera(device, this);
    const QList<QCameraFormat> formats = device.videoFormats();
    QList<QSize> sizes;
    QList<float> rates;
    for (const QCameraFormat &format : formats) {
        sizes.append(format.resolution());
        rates.append(format.maxFrameRate());
    }
    // A device that lists no formats keeps its default.
    if (const int format = chooseFormat(sizes, rates, wanted); format >= 0)
        m_camera->setCameraFormat(formats[format]);

    m_imageCapture = new QImageCapture(this);
    m_imageCapture->setFileFormat(QImageCapture::JPEG);
    m_imageCapture->setQuality(QImageCapture::HighQuality);
    const QList<QSize> stills = device.photoResolutions();
    // Stills are chosen by size alone, since no rates are given.
    if (const int still = chooseFormat(stills, {}, wanted); still >= 0)
        m_imageCapture->setResolution(stills[still]);

    // Without an audio input the session records no sound.
    m_session = new QMediaCaptureSession(this);
    m_session->setCamera(m_camera);
    m_session->setImageCapture(m_imageCapture);
    m_session->setVideoSink(&m_sink);

    // The lambdas below reach the one-shot through this. The deadline holds its own shared_ptr.
    m_started = std::make_shared<OneShot<QString>>();
    connect(m_camera, &QCamera::activeChanged, this, [this](bool active) {
        if (active)
            m_started->settle(QString());
    });
    connect(m_camera, &QCamera::errorOccurred, this, [this](QCamera::Error, const QString &text) {
        // An error with empty text still settles with a non-empty message, because empty means
        // started.
        m_started->settle(text.isEmpty() ? QStringLiteral("the camera failed") : text);
    });
    m_stillSource = std::make_unique<ImageCaptureStills>(m_imageCapture);
    m_stills = std::make_unique<StillFiles>(*m_stillSource, deviceClock());

    m_camera->start();
    // start() can fail at once, before any signal, so the error is read directly.
    if (m_camera->error() != QCamera::NoError)
        throw failure(m_camera->errorString());
    // A camera that is active right after start() needs no wait and no deadline.
    if (m_camera->isActive())
        co_return;
    const std::shared_ptr<OneShot<QString>> started = m_started;
    // The timer is parented to this camera, so it cannot fire once the camera is deleted.
    QTimer::singleShot(startLimit, this, [started] {
        started->settle(QStringLiteral("the camera did not start within %1 s").arg(startLimit.count()));
    });
    // Resumes with the settled text: empty for started, else the reason, which may be dispose()'s
    // "the camera is closed".
    const QString error = co_await started->future();
    if (!error.isEmpty())
        throw failure(error);
}

PlatformCamera::~PlatformCamera()
{
    // Stops the device also when dispose() was never called.
    if (m_camera)
        m_camera->stop();
}

QCoro::Task<QByteArray> PlatformCamera::capture()
{
    // m_stills is made during start, so a camera whose start did not get that far refuses
    // captures.
    if (m_disposed || !m_stills)
        throw failure(QStringLiteral("the camera is closed"));
    QByteArray bytes = co_await m_stills->take();
    co_return bytes;
}

QCoro::Task<void> PlatformCamera::dispose()
{
    // A second dispose returns at once, without waiting for the close that the first one started.
    if (m_disposed)
        co_return;
    m_disposed = true;
    if (m_camera)
        m_camera->stop();
    // If start() is still waiting, this makes it throw, so open() returns none rather than a
    // closed camera.
    if (m_started)
        m_started->settle(QStringLiteral("the camera is closed"));
    // The stills on their way still come after the camera stopped; this
    // camera lives until they are in and deleted, or clearly lost.
    if (m_stills)
        co_await m_stills->close();
}
