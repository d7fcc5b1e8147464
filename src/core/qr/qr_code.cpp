/*
 * Turns text into a QrCode by having libqrencode encode its UTF-8 bytes and copying out the module
 * grid, then draws that grid as a grayscale image scaled by whole pixels per module.
 */
#include "core/qr/qr_code.h"



#include <qrencode.h>

#include <memory>

std::optional<QrCode> QrCode::encode(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets libqrencode take the smallest version that holds the text;
    // case-sensitive so that links keep their letters.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), &QRcode_free);
    if (!code)
        return std::nullopt;
    QrCode result;
    result.m_size = code->width;
    result.m_modules.resize(qsizetype(code->width) * code->width);
    for (int i = 0; i < code->width * code->width; ++i)
        result.m_modules[i] = (code->data[i] & 1) != 0;
    return result;
}

QImage QrCode::image(int modulePx, int quietModules) const
{
    // For example, a 21-module code at 4 px with a 4-module quiet zone is (21 + 8) * 4 = 116 px
    // square.
    const int side = (m_size + 2 * quietModules) * modulePx;
    QImage out(side, side, QImage::Format_Grayscale8);
    // The white fill is both the quiet zone and every light module; only dark modules are painted.
    out.fill(Qt::white);
    for (int y = 0; y < m_size; ++y) {
        for (int x = 0; x < m_size; ++x) {
            if (!dark(x, y))
                continue;
            for (int dy = 0; dy < modulePx; ++dy) {
                // Grayscale8 has one byte per pixel, so modulePx bytes blacken one module's width.
                uchar *row = out.scanLine((y + quietModules) * modulePx + dy);
                std::fill_n(row + (x + quietModules) * modulePx, modulePx, uchar(0));
            }
        }
    }
    return out;
}
