#pragma once

#include <QImage>
#include <QPointer>
#include <QVideoSink>
#include <QWidget>

class FramePainter;
class GlyphLabel;
class StyledLabel;

// The rounded square where the photo page and the QR scanner show the camera:
// a text while the camera starts, a crossed-out camera when there is none, the
// live picture, or a still. Pictures fill the square (cut at the sides rather
// than framed by bars) and are clipped to its corners. The camera's frames
// are scaled to the square on a worker thread, so the live picture costs the
// screen's thread little more than copying the square; a frame that comes
// while the worker is busy waits in place of the one before.
class CameraSquare : public QWidget {
    Q_OBJECT

public:
    enum class Shows { starting, unavailable, live, picture };

    // The aiming frame covers this share of the square's width and height.
    static constexpr qreal aimShare = 0.62;

    explicit CameraSquare(QWidget *parent = nullptr);

    void setSide(int side);
    void showStarting(const QString &text);
    void showUnavailable(const QString &text);
    // Follows the camera's frames; the last frame it has shows at once, so
    // going back from a still to the live picture never shows an empty square.
    void showLive(QVideoSink *sink);
    void showPicture(const QImage &picture);
    // The frame a QR code is held inside, over the live picture.
    void setAimingFrame(bool on);

    Shows shows() const { return m_shows; }
    // The still as it was given, or the camera's latest frame as painted
    // for the square.
    QImage shownImage() const { return m_image; }
    QString text() const;
    QRect aimingRect() const;
    bool aimingFrame() const { return m_aiming; }

signals:
    void shownImageChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showText(Shows shows, const QString &text);
    void stopFollowing();
    void showLastFrame();
    void followFrame(const QVideoFrame &frame);
    void showImage(const QImage &image);

    Shows m_shows = Shows::starting;
    QImage m_image;
    QPointer<QVideoSink> m_sink;
    QMetaObject::Connection m_frames;
    FramePainter *m_painter = nullptr;
    bool m_aiming = false;
    GlyphLabel *m_icon = nullptr;
    StyledLabel *m_text = nullptr;
};
