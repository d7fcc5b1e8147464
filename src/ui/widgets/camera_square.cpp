#include "widgets/camera_square.h"

#include "theming/kiosk_colors.h"
#include "theming/styled_label.h"
#include "widgets/glyph_label.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVideoFrame>

namespace {

// Cameras and the picture camera hand over 32-bit frames that wrap into an
// image without a conversion; anything else (the YUV of most webcams) goes
// through Qt's converter.
QImage imageOfFrame(QVideoFrame frame)
{
    if (!frame.isValid())
        return {};
    const auto format = frame.pixelFormat();
    if (format == QVideoFrameFormat::Format_BGRA8888 || format == QVideoFrameFormat::Format_BGRX8888) {
        if (!frame.map(QVideoFrame::ReadOnly))
            return {};
        const QImage wrapped(frame.bits(0), frame.width(), frame.height(), frame.bytesPerLine(0),
                             format == QVideoFrameFormat::Format_BGRA8888 ? QImage::Format_ARGB32
                                                                          : QImage::Format_RGB32);
        QImage copy = wrapped.copy();
        frame.unmap();
        return copy;
    }
    return frame.toImage();
}

} // namespace

CameraSquare::CameraSquare(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cameraSquare"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 0, 24, 0);
    column->setSpacing(12);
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
    showStarting(QString());
}

void CameraSquare::setSide(int side)
{
    setFixedSize(side, side);
}

void CameraSquare::showText(Shows shows, const QString &text)
{
    disconnect(m_frames);
    m_sink = nullptr;
    m_image = QImage();
    m_shows = shows;
    m_icon->setVisible(shows == Shows::unavailable);
    m_text->setText(text);
    m_text->setVisible(true);
    update();
}

void CameraSquare::showStarting(const QString &text)
{
    showText(Shows::starting, text);
}

void CameraSquare::showUnavailable(const QString &text)
{
    showText(Shows::unavailable, text);
}

void CameraSquare::showLive(QVideoSink *sink)
{
    disconnect(m_frames);
    m_shows = Shows::live;
    m_icon->hide();
    m_text->hide();
    m_sink = sink;
    if (sink) {
        m_frames = connect(sink, &QVideoSink::videoFrameChanged, this, &CameraSquare::followFrame);
        const QImage last = imageOfFrame(sink->videoFrame());
        if (!last.isNull())
            m_image = last;
    }
    update();
}

void CameraSquare::followFrame(const QVideoFrame &frame)
{
    // A page that is not on screen has no use for a converted frame.
    if (!isVisible())
        return;
    const QImage image = imageOfFrame(frame);
    if (image.isNull())
        return;
    m_image = image;
    update();
}

void CameraSquare::showPicture(const QImage &picture)
{
    disconnect(m_frames);
    m_sink = nullptr;
    m_shows = Shows::picture;
    m_icon->hide();
    m_text->hide();
    m_image = picture;
    update();
}

void CameraSquare::setAimingFrame(bool on)
{
    m_aiming = on;
    update();
}

QString CameraSquare::text() const
{
    return m_text->isVisibleTo(this) ? m_text->text() : QString();
}

QRect CameraSquare::aimingRect() const
{
    const QSizeF size = QSizeF(rect().size()) * aimShare;
    QRectF frame(QPointF(), size);
    frame.moveCenter(QRectF(rect()).center());
    return frame.toRect();
}

void CameraSquare::paintEvent(QPaintEvent *)
{
    const KioskColors colors = KioskColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    const qreal radius = 1.5 * colors.radius;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, colors.palette.surfaceHigh);

    const bool picture = (m_shows == Shows::live || m_shows == Shows::picture) && !m_image.isNull();
    if (picture) {
        painter.save();
        painter.setClipPath(shape);
        // Cover: the picture's shorter side fills the square, the longer one
        // is cut equally on both ends.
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
        painter.drawRoundedRect(QRectF(aimingRect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2), colors.radius,
                                colors.radius);
    }
    painter.setPen(QPen(colors.palette.border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}
