/*
 * Shows one of four states in a fixed square: starting and unavailable as centred text (the latter
 * with an icon), a live camera preview from a QVideoSink, or a still picture. Each state change
 * goes through stopFollowing() first, so frames from an earlier sink stop arriving. Live frames go
 * to a FramePainter, whose painted() signal feeds showImage(), while showLastFrame() paints the
 * sink's current frame directly when live starts and on every resize. paintEvent() draws the
 * rounded surface, the picture scaled to cover and clipped to the shape, the aiming frame in the
 * live state, and the border last.
 */
#include "ui/widgets/camera_square.h"

#include "ui/theming/kiosk_colors.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/frame_painter.h"
#include "ui/widgets/glyph_label.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

CameraSquare::CameraSquare(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cameraSquare"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 0, 24, 0);
    column->setSpacing(12);
    // Stretches above and below keep the icon and text centred vertically.
    column->addStretch(1);
    m_icon = new GlyphLabel(QStringLiteral("no_photography"), 56, &KioskPalette::muted, this);
    m_icon->setObjectName(QStringLiteral("cameraUnavailableIcon"));
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    m_text = new StyledLabel(StyledLabel::fixed(18, 400, &KioskPalette::muted), this);
    m_text->setObjectName(QStringLiteral("cameraSquareText"));
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignCenter);
    column->addWidget(m_text);
    column->addStretch(1);
    m_painter = new FramePainter(this);
    connect(m_painter, &FramePainter::painted, this, &CameraSquare::showImage);
    showStarting(QString());
}

void CameraSquare::setSide(int side)
{
    setFixedSize(side, side);
}

void CameraSquare::stopFollowing()
{
    disconnect(m_frames);
    m_sink = nullptr;
    m_painter->drop();
}

// Emits shownImageChanged() on every call, a cleared image included.
void CameraSquare::showImage(const QImage &image)
{
    m_image = image;
    update();
    emit shownImageChanged();
}

// The image is cleared so that switching back to a picture state never shows a stale one.
void CameraSquare::showText(Shows shows, const QString &text)
{
    stopFollowing();
    m_shows = shows;
    m_icon->setVisible(shows == Shows::unavailable);
    m_text->setText(text);
    m_text->setVisible(true);
    showImage(QImage());
}

void CameraSquare::showStarting(const QString &text)
{
    showText(Shows::starting, text);
}

void CameraSquare::showUnavailable(const QString &text)
{
    showText(Shows::unavailable, text);
}

// A null sink is allowed: the square is live but draws only its surface and the aiming frame.
void CameraSquare::showLive(QVideoSink *sink)
{
    stopFollowing();
    m_shows = Shows::live;
    m_icon->hide();
    m_text->hide();
    m_sink = sink;
    if (sink)
        m_frames = connect(sink, &QVideoSink::videoFrameChanged, this, &CameraSquare::followFrame);
    showLastFrame();
    update();
}

// Painted here and now rather than on the worker: it happens once when the
// live picture starts and when the square changes size (a camera that sends
// no new frames, like the picture camera, would otherwise keep a picture
// made for another size).
void CameraSquare::showLastFrame()
{
    if (m_shows != Shows::live || !m_sink)
        return;
    // A null result, as with a sink holding no frame yet, keeps the image already shown.
    const QImage last = coverPictureOf(m_sink->videoFrame(), size(), devicePixelRatioF());
    if (!last.isNull())
        showImage(last);
}

void CameraSquare::followFrame(const QVideoFrame &frame)
{
    // A page that is not on screen has no use for a painted frame.
    if (isVisible())
        m_painter->paint(frame, size(), devicePixelRatioF());
}

void CameraSquare::showPicture(const QImage &picture)
{
    stopFollowing();
    m_shows = Shows::picture;
    m_icon->hide();
    m_text->hide();
    showImage(picture);
}

void CameraSquare::setAimingFrame(bool on)
{
    m_aiming = on;
    update();
}

QString CameraSquare::text() const
{
    // Empty in the live and picture states, where the text is hidden.
    return m_text->isVisibleTo(this) ? m_text->text() : QString();
}

QRect CameraSquare::aimingRect() const
{
    // The frame is the square scaled by aimShare in both directions and centred on it.
    const QSizeF size = QSizeF(rect().size()) * aimShare;
    QRectF frame(QPointF(), size);
    frame.moveCenter(QRectF(rect()).center());
    return frame.toRect();
}

void CameraSquare::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    showLastFrame();
}

void CameraSquare::paintEvent(QPaintEvent *)
{
    const KioskColors colors = KioskColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    // Half a pixel inset puts the 1-pixel border on pixel centres, so it draws sharp.
    const qreal radius = 1.5 * colors.radius;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, colors.palette.surfaceHigh);

    const bool picture = (m_shows == Shows::live || m_shows == Shows::picture) && !m_image.isNull();
    if (picture) {
        painter.save();
        painter.setClipPath(shape);
        // Cover: the picture's shorter side fills the square, the longer one
        // is cut equally on both ends. A live frame comes painted for the
        // square already and is only copied.
        const QSizeF covered = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        QRectF target(QPointF(), covered);
        target.moveCenter(QRectF(rect()).center());
        painter.drawImage(target, m_image);
        painter.restore();
    }
    if (m_aiming && m_shows == Shows::live) {
        const qreal pen = 4;
        painter.setPen(QPen(colors.palette.primary, pen));
        painter.setBrush(Qt::NoBrush);
        // Inset by half the 4-pixel pen, so the stroke stays inside the aiming rect.
        painter.drawRoundedRect(QRectF(aimingRect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2), colors.radius,
                                colors.radius);
    }
    // Drawn last, so the border lies over the picture's edge.
    painter.setPen(QPen(colors.palette.border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}
