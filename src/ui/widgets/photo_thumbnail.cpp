#include "ui/widgets/photo_thumbnail.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

PhotoThumbnail::PhotoThumbnail(int side, qreal radius, QWidget *parent)
    : QWidget(parent), m_side(side), m_radius(radius)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TranslucentBackground);
}

bool PhotoThumbnail::setBase64Picture(const QString &base64)
{
    m_picture = QImage();
    update();
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return false;
    QByteArray bytes = decoded.decoded;
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // A camera picture is megapixels for a square of a few dozen: the reader
    // scales while it decodes (JPEG does so cheaply), never holding the
    // full picture.
    const qreal ratio = qMax<qreal>(1.0, devicePixelRatioF());
    const int target = int(std::ceil(m_side * ratio));
    const QSize full = reader.size();
    if (full.isValid() && full.width() > target && full.height() > target)
        reader.setScaledSize(full.scaled(target, target, Qt::KeepAspectRatioByExpanding));
    QImage image = reader.read();
    if (image.isNull())
        return false;
    // Cut to the square first, so the painter draws no more than it shows.
    const int shorter = qMin(image.width(), image.height());
    QRect square(0, 0, shorter, shorter);
    square.moveCenter(image.rect().center());
    image = image.copy(square);
    if (image.width() > target)
        image = image.scaled(target, target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(ratio);
    m_picture = image;
    return true;
}

void PhotoThumbnail::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath corners;
    corners.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.setClipPath(corners);
    painter.drawImage(QRectF(rect()), m_picture);
}
