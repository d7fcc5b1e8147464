#pragma once

#include "core/camera/kiosk_camera.h"
#include "core/camera/still_files.h"
#include "core/time/one_shot.h"

#include <QImage>
#include <QObject>
#include <QVideoFrame>
#include <QVideoSink>

#include <memory>
#include <optional>

// A camera a test drives by hand. Without `hold`, captures answer at once
// with `pictures` in turn (the last one again and again), or fail with
// `failWith`; with `hold`, each capture waits for answer() or fail().
class ScriptedCamera : public QObject, public KioskCamera {
    Q_OBJECT

public:
    ScriptedCamera();

    QList<QByteArray> pictures;
    std::optional<QString> failWith;
    bool hold = false;

    int captures = 0;
    int waiting = 0;
    bool disposed = false;
    QVideoSink sink;

    // Answers the capture that waits (held captures only).
    void answer(const QByteArray &bytes) { settle({bytes, QString()}); }
    void fail(const QString &error) { settle({QByteArray(), error}); }
    // Sends a live frame of one colour.
    void sendFrame(const QColor &color, QSize size = QSize(640, 480));

    QCoro::Task<QByteArray> capture() override;
    QVideoSink *preview() override { return &sink; }
    QCoro::Task<void> dispose() override;

private:
    struct Answer {
        QByteArray bytes;
        QString error;
    };
    void settle(const Answer &answer);
    std::shared_ptr<OneShot<Answer>> m_waiting;
};

// The platform's still pictures as a test drives them: each picture asked
// for is only noted; the test writes its file, or fails it, when it likes:
// in time, after the deadline, after the camera was closed or is gone.
// Ids count from 1 in the order of asking.
class ScriptedStills : public StillSource {
    Q_OBJECT

public:
    bool ready = true;
    // Every path asked for, in order.
    QStringList asked;

    bool readyForCapture() const override { return ready; }
    int captureToFile(const QString &path) override;
    QString errorString() const override { return QStringLiteral("the camera is not ready"); }

    // Writes the file of picture `id` as the platform does, then reports it
    // (a platform whose report is lost writes without one).
    void write(int id, const QByteArray &bytes, bool report = true);
    // Leaves part of a file behind, then reports the picture failed.
    void fail(int id, const QString &error);
};

// Stands in for the platform while it lives: every KioskCamera::open() gets
// `camera` (none when null), at once or, with `hold`, when release() is called.
class CameraDesk : public QObject {
    Q_OBJECT

public:
    CameraDesk();

    std::shared_ptr<ScriptedCamera> camera = std::make_shared<ScriptedCamera>();
    bool hold = false;
    // The `scanning` flag of every open, in order.
    QList<bool> opened;

    void release() { Q_EMIT released(); }

Q_SIGNALS:
    void released();

private:
    KioskCamera::OpenerOverride m_override;
};

// A camera's picture file holding a QR code of `text`: a 1280 × 720 grey scene
// with the code in the middle, as PNG (or JPEG) bytes.
QByteArray qrScene(const QString &text, const char *format = "PNG");
// The same scene without a code.
QByteArray emptyScene();

// A picture as most webcams hand their frames over: NV12, full-size
// luminance, then the two chroma values of every 2 x 2 block side by side
// (BT.601, limited range). Even sizes only.
QVideoFrame nv12FrameOf(const QImage &picture);
