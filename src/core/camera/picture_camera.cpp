/*
 * A camera over picture bytes held in memory. capture walks through them by a running count, and
 * the preview sink gets frames that videoFrameOf builds from decoded QImages.
 */
#include "core/camera/picture_camera.h"

#include <QFile>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <stdexcept>

QVideoFrame videoFrameOf(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // ARGB32 lies in memory as B, G, R, A on the little-endian machines the
    // kiosk runs on.
    QVideoFrame frame(QVideoFrameFormat(argb.size(), QVideoFrameFormat::Format_BGRA8888));
    // A frame that cannot be mapped for writing gives an empty QVideoFrame.
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    // Each row copies only as many bytes as both buffers hold, because the frame's stride may
    // differ from the image's.
    const int rowBytes = qMin<int>(frame.bytesPerLine(0), argb.bytesPerLine());
    for (int y = 0; y < argb.height(); ++y)
        memcpy(frame.bits(0) + qsizetype(y) * frame.bytesPerLine(0), argb.constScanLine(y), size_t(rowBytes));
    frame.unmap();
    return frame;
}

PictureCamera::PictureCamera(QList<QByteArray> pictures) : m_pictures(std::move(pictures))
{
    // A first picture that does not decode leaves the sink without a frame, since showFrame skips
    // null images.
    if (!m_pictures.isEmpty())
        showFrame(QImage::fromData(m_pictures.first()));
}

std::shared_ptr<PictureCamera> PictureCamera::fromFiles(const QStringList &paths)
{
    QList<QByteArray> pictures;
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        pictures.append(file.readAll());
    }
    return std::make_shared<PictureCamera>(std::move(pictures));
}

QCoro::Task<QByteArray> PictureCamera::capture()
{
    if (m_disposed)
        throw std::runtime_error("the camera is closed");
    if (m_pictures.isEmpty())
        throw std::runtime_error("no pictures to serve");
    // With three pictures, captures 0, 1, 2, 3 serve pictures 0, 1, 2, 0.
    const QByteArray picture = m_pictures.at(m_captures % m_pictures.size());
    ++m_captures;
    co_return picture;
}

QCoro::Task<void> PictureCamera::dispose()
{
    m_disposed = true;
    co_return;
}

void PictureCamera::showFrame(const QImage &frame)
{
    if (!frame.isNull())
        m_sink.setVideoFrame(videoFrameOf(frame));
}
