#pragma once

#include "core/camera/kiosk_camera.h"
#include "core/camera/still_files.h"
#include "core/time/one_shot.h"

#include <QCameraDevice>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QVideoSink>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;

// The PC's own camera through QtMultimedia.
//
// Formats: QR scanning asks for 1280 × 720. The reader reduces every picture
// to 960 pixels on its longer side, so more pixels would only make each still
// slower to take and so scan less often, while fewer would lose small codes
// held far away. Member photos ask for 640 × 480: plenty for a card and a
// quick still. Of the formats a camera offers, the smallest that is at least
// that large in both directions is taken (the fastest frame rate among equal
// sizes); a camera with nothing that large gives its largest.
class PlatformCamera : public QObject, public KioskCamera {
    Q_OBJECT

public:
    static QSize wantedSize(bool scanning);
    // Which camera: the first facing the customer, else the first of all; -1
    // for an empty list.
    static int chooseDevice(const QList<QCameraDevice::Position> &positions);
    // Which of the offered sizes (and their top frame rates) to use; -1 for none.
    static int chooseFormat(const QList<QSize> &sizes, const QList<float> &frameRates, QSize wanted);

    // None, after a "camera: " debug line, when there is no camera or it fails.
    static QCoro::Task<std::shared_ptr<KioskCamera>> open(bool scanning);

    ~PlatformCamera() override;

    QCoro::Task<QByteArray> capture() override;
    QVideoSink *preview() override { return &m_sink; }
    QCoro::Task<void> dispose() override;

private:
    PlatformCamera() = default;
    QCoro::Task<void> start(const QCameraDevice &device, bool scanning);

    QCamera *m_camera = nullptr;
    QImageCapture *m_imageCapture = nullptr;
    QMediaCaptureSession *m_session = nullptr;
    QVideoSink m_sink;
    bool m_disposed = false;
    // The error of starting (empty: started).
    std::shared_ptr<OneShot<QString>> m_started;
    // In this order: the files go before what writes them.
    std::unique_ptr<StillSource> m_stillSource;
    std::unique_ptr<StillFiles> m_stills;
};
