#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QVideoFrame>

#include <optional>

// The camera square's picture of a camera frame: the frame scaled to cover
// `size` in logical pixels (its shorter side fills it, the longer one is cut
// equally on both ends), at `ratio` device pixels to one. Safe on any thread.
QImage coverPictureOf(const QVideoFrame &frame, QSize size, qreal ratio);

// Paints camera frames into the square's pictures on a worker thread of its own, so
// that the thread that draws the screen only copies a finished picture to it.
// One frame is painted at a time; a frame that comes meanwhile waits, and a
// newer one takes its place, so a slow worker shows fewer frames rather than
// older ones.
class FramePainter : public QObject {
    Q_OBJECT

public:
    explicit FramePainter(QObject *parent = nullptr);

    void paint(const QVideoFrame &frame, QSize size, qreal ratio);
    // Forgets the waiting frame and the picture of the one on the worker.
    void drop();

signals:
    void painted(const QImage &picture);

private:
    struct Job {
        QVideoFrame frame;
        QSize size;
        qreal ratio = 1;
    };
    void startNext();
    void finishOne();

    std::optional<Job> m_waiting;
    // Owned here, so that a picture finished after the painter is gone
    // reaches nobody.
    QFutureWatcher<QImage> m_onWorker;
    bool m_busy = false;
    bool m_wanted = false;
};
