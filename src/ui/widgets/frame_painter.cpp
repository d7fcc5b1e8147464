#include "ui/widgets/frame_painter.h"

#include "core/camera/single_thread_pool.h"

#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// One thread for every camera square, apart from the QR reader's, whose
// slow pictures would hold the live picture up.
QThreadPool &worker()
{
    static SingleThreadPool pool;
    return pool;
}

} // namespace

QImage coverPictureOf(const QVideoFrame &frame, QSize size, qreal ratio)
{
    if (!frame.isValid() || size.isEmpty())
        return {};
    QVideoFrame mapped = frame;
    QImage source;
    const auto format = frame.pixelFormat();
    // The picture camera's 32-bit frames (and some cameras') are read where
    // they lie; anything else (the YUV of most webcams) goes through Qt's
    // converter.
    const bool wraps = format == QVideoFrameFormat::Format_BGRA8888 || format == QVideoFrameFormat::Format_BGRX8888;
    if (wraps) {
        if (!mapped.map(QVideoFrame::ReadOnly))
            return {};
        source = QImage(mapped.bits(0), mapped.width(), mapped.height(), mapped.bytesPerLine(0),
                        format == QVideoFrameFormat::Format_BGRA8888 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    } else {
        source = frame.toImage();
    }
    QImage picture;
    if (!source.isNull()) {
        picture = QImage((QSizeF(size) * ratio).toSize(),
                         source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF area{QPointF(), QSizeF(size)};
        QRectF target(QPointF(), QSizeF(source.size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding));
        target.moveCenter(area.center());
        painter.drawImage(target, source);
    }
    if (wraps)
        mapped.unmap();
    return picture;
}

FramePainter::FramePainter(QObject *parent) : QObject(parent)
{
    connect(&m_onWorker, &QFutureWatcher<QImage>::finished, this, &FramePainter::finishOne);
}

void FramePainter::paint(const QVideoFrame &frame, QSize size, qreal ratio)
{
    m_waiting = Job{frame, size, ratio};
    if (!m_busy)
        startNext();
}

void FramePainter::drop()
{
    m_waiting.reset();
    m_wanted = false;
}

void FramePainter::startNext()
{
    m_busy = m_waiting.has_value();
    if (!m_busy)
        return;
    const Job job = *std::exchange(m_waiting, std::nullopt);
    m_wanted = true;
    m_onWorker.setFuture(QtConcurrent::run(&worker(), [job] { return coverPictureOf(job.frame, job.size, job.ratio); }));
}

void FramePainter::finishOne()
{
    const QImage picture = m_onWorker.result();
    const bool wanted = m_wanted;
    // The next frame goes to the worker before anyone hears of this one,
    // whatever they do on hearing it.
    startNext();
    if (wanted && !picture.isNull())
        emit painted(picture);
}
