/*
 * Test doubles for the kiosk camera layer. ScriptedCamera answers captures from a list, or holds
 * each capture until the test settles it. ScriptedStills only records the paths asked for and lets
 * the test write or spoil each file later. CameraDesk hands the current ScriptedCamera to every
 * open through an opener override. The free functions build picture bytes (a grey scene with or
 * without a centred QR code) and NV12 video frames for the preview path.
 */
#include "scripted_camera.h"

#include "core/camera/picture_camera.h"
#include "core/qr/qr_code.h"

#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QFile>
#include <QPainter>
#include <QVideoFrame>

#include <stdexcept>

ScriptedCamera::ScriptedCamera() = default;

void ScriptedCamera::sendFrame(const QColor &color, QSize size)
{
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(color);
    // Pushes the frame into the sink that preview() returns, so whatever watches the preview
    // receives it as a live frame.
    sink.setVideoFrame(videoFrameOf(frame));
}

QCoro::Task<QByteArray> ScriptedCamera::capture()
{
    // Counted before any check, so captures after dispose() and captures that fail still show up
    // in `captures`.
    ++captures;
    if (disposed)
        throw std::runtime_error("the camera is closed");
    if (!hold) {
        // failWith is checked before pictures, so it wins even when pictures are queued.
        if (failWith)
            throw std::runtime_error(failWith->toStdString());
        if (pictures.isEmpty())
            throw std::runtime_error("no picture");
        // The last picture is never removed: with pictures A and B the answers are A, B, B, B and
        // so on.
        co_return pictures.size() > 1 ? pictures.takeFirst() : pictures.first();
    }
    ++waiting;
    m_waiting = std::make_shared<OneShot<Answer>>();
    // The coroutine keeps its own reference because settle() empties m_waiting before delivering
    // the answer.
    const std::shared_ptr<OneShot<Answer>> shot = m_waiting;
    const Answer answer = co_await shot->future();
    if (!answer.error.isEmpty())
        throw std::runtime_error(answer.error.toStdString());
    co_return answer.bytes;
}

void ScriptedCamera::settle(const Answer &answer)
{
    // Does nothing when no held capture waits, so an answer() or fail() given before a capture is
    // lost.
    if (!m_waiting)
        return;
    --waiting;
    // The slot is emptied before the answer is delivered; `waiting` was already lowered.
    std::exchange(m_waiting, nullptr)->settle(answer);
}

QCoro::Task<void> ScriptedCamera::dispose()
{
    disposed = true;
    // A held capture waiting at that moment fails with the same message that later captures get.
    if (waiting)
        fail(QStringLiteral("the camera is closed"));
    co_return;
}

int ScriptedStills::captureToFile(const QString &path)
{
    asked << path;
    // The new count is the id, so ids start at 1 and follow the order of asking.
    return int(asked.size());
}

void ScriptedStills::write(int id, const QByteArray &bytes, bool report)
{
    // An id never handed out gives an empty path; the file then cannot be opened and only a
    // warning is printed.
    const QString path = asked.value(id - 1);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qWarning("cannot write %s", qPrintable(path));
    file.write(bytes);
    file.close();
    // With report false the file appears on disk but saved() never comes.
    if (report)
        Q_EMIT saved(id, path);
}

void ScriptedStills::fail(int id, const QString &error)
{
    QFile file(asked.value(id - 1));
    if (file.open(QIODevice::WriteOnly))
        file.write("\xFF\xD8 half a picture");
    file.close();
    // The partial file is written before failed() is emitted, so a listener already finds it on
    // disk.
    Q_EMIT failed(id, error);
}

CameraDesk::CameraDesk()
    : m_override([this](bool scanning) -> QCoro::Task<std::shared_ptr<KioskCamera>> {
          opened.append(scanning);
          // The camera of the moment the open was asked for.
          std::shared_ptr<KioskCamera> handed = camera;
          // `hold` is read when the open is asked for; a held open resumes on the next released()
          // signal.
          if (hold)
              co_await qCoro(this, &CameraDesk::released);
          co_return handed;
      })
{
}

namespace {

QImage scene()
{
    // Same size and gradient every time, so the QR code is the only difference between qrScene and
    // emptyScene.
    QImage picture(1280, 720, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient ground(0, 0, 1280, 720);
    ground.setColorAt(0, QColor(150, 150, 150));
    ground.setColorAt(1, QColor(110, 110, 110));
    painter.fillRect(picture.rect(), ground);
    return picture;
}

QByteArray bytesOf(const QImage &picture, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format, 90);
    return bytes;
}

} // namespace

QByteArray qrScene(const QString &text, const char *format)
{
    QImage picture = scene();
    const std::optional<QrCode> code = QrCode::encode(text);
    // Text the encoder rejects gives the plain scene, the same picture emptyScene gives for PNG.
    if (!code)
        return bytesOf(picture, format);
    const QImage drawn = code->image(8);
    QPainter painter(&picture);
    // Centres the code; for example, a code 264 pixels wide starts at x = (1280 - 264) / 2 = 508.
    painter.drawImage((picture.width() - drawn.width()) / 2, (picture.height() - drawn.height()) / 2, drawn);
    painter.end();
    return bytesOf(picture, format);
}

QByteArray emptyScene()
{
    return bytesOf(scene(), "PNG");
}

QVideoFrame nv12FrameOf(const QImage &picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    QVideoFrame frame(QVideoFrameFormat(rgb.size(), QVideoFrameFormat::Format_NV12));
    // A frame that cannot be mapped for writing comes back as a default, invalid frame.
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        // Rows are addressed through bytesPerLine because a plane may be padded beyond the image
        // width.
        uchar *luma = frame.bits(0) + qsizetype(y) * frame.bytesPerLine(0);
        // White (255, 255, 255) gives 16 + (220 × 255 + 128) / 256 = 16 + 219 = 235, and black
        // gives 16.
        for (int x = 0; x < rgb.width(); ++x)
            luma[x] = uchar(16 + (66 * qRed(row[x]) + 129 * qGreen(row[x]) + 25 * qBlue(row[x]) + 128) / 256);
    }
    for (int y = 0; y < rgb.height() / 2; ++y) {
        // Each chroma pair takes the top-left pixel of its 2 x 2 block rather than an average; an
        // odd last row or column gets no chroma.
        const auto *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(2 * y));
        uchar *chroma = frame.bits(1) + qsizetype(y) * frame.bytesPerLine(1);
        for (int x = 0; x < rgb.width() / 2; ++x) {
            // For any grey pixel both weighted sums are 0, so U and V come out as 128 + (0 + 128)
            // / 256 = 128.
            const QRgb p = row[2 * x];
            chroma[2 * x] = uchar(128 + (-38 * qRed(p) - 74 * qGreen(p) + 112 * qBlue(p) + 128) / 256);
            chroma[2 * x + 1] = uchar(128 + (112 * qRed(p) - 94 * qGreen(p) - 18 * qBlue(p) + 128) / 256);
        }
    }
    frame.unmap();
    return frame;
}
