#pragma once

#include "core/camera/kiosk_camera.h"

#include <QImage>
#include <QList>
#include <QVideoSink>

// A camera that serves picture files instead of a lens: the gallery and the
// tools show and read real pictures through the same paths as a webcam. Each
// capture hands over the next picture, from the first again after the last.
class PictureCamera : public KioskCamera {
public:
    explicit PictureCamera(QList<QByteArray> pictures);
    // None when a file cannot be read.
    static std::shared_ptr<PictureCamera> fromFiles(const QStringList &paths);

    QCoro::Task<QByteArray> capture() override;
    QVideoSink *preview() override { return &m_sink; }
    QCoro::Task<void> dispose() override;

    bool disposed() const { return m_disposed; }
    int captures() const { return m_captures; }

    // Shows a picture as the live frame (the first picture at the start).
    void showFrame(const QImage &frame);

private:
    QList<QByteArray> m_pictures;
    QVideoSink m_sink;
    int m_captures = 0;
    bool m_disposed = false;
};

// A QImage as a video frame, as a camera would hand it to its preview.
QVideoFrame videoFrameOf(const QImage &image);
