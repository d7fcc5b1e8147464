/*
 * setText encodes the text once into a module image. paintEvent draws the white rounded tile and
 * scales that image into the code square inside the padding.
 */
#include "ui/widgets/qr_code_box.h"

#include "core/qr/qr_code.h"

#include <QPainter>

QrCodeBox::QrCodeBox(QWidget *parent) : QWidget(parent)
{
    setFixedSize(codeSide + 2 * padding, codeSide + 2 * padding);
    setAttribute(Qt::WA_TranslucentBackground);
}

void QrCodeBox::setText(const QString &text)
{
    // The same text is skipped only when it already has an image, so a text that failed to encode
    // is tried again on each call.
    if (text == m_text && !m_modules.isNull())
        return;
    m_text = text;
    const std::optional<QrCode> code = QrCode::encode(text);
    m_modules = code ? code->image(1, 0) : QImage();
    update();
}

void QrCodeBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    if (m_modules.isNull())
        return;
    // With smoothing off, each module scales to a sharp square instead of a blurred edge.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(padding, padding, codeSide, codeSide), m_modules);
}
