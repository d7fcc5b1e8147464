#include "core/camera/qr_decoder.h"

#include "core/camera/single_thread_pool.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <array>
#include <vector>

namespace QrDecoder {

namespace {

struct Found {
    QString text;
    // zxing reads some mirrored codes by itself and says so; the kiosk's
    // own mirrored candidate is then not needed, but the code was mirrored
    // all the same.
    bool mirrored = false;
};

std::optional<Found> readQr(const QByteArray &luma, int width, int height)
{
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setBinarizer(ZXing::Binarizer::LocalAverage);
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::ImageView view(reinterpret_cast<const uint8_t *>(luma.constData()), width, height,
                                ZXing::ImageFormat::Lum);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    const std::string text = result.text();
    return Found{QString::fromUtf8(text.data(), qsizetype(text.size())), result.isMirrored()};
}

// What the picture held: a code zxing read mirrored from the mirrored
// candidate was a straight code, and the other way round.
Reading readingOf(const Found &found, bool invertedCandidate, bool mirroredCandidate)
{
    const bool mirrored = found.mirrored != mirroredCandidate;
    const Candidate candidate = invertedCandidate ? (mirrored ? Candidate::invertedMirrored : Candidate::inverted)
                                                  : (mirrored ? Candidate::mirrored : Candidate::unchanged);
    return Reading{found.text, candidate};
}

QByteArray mirroredRows(const LumaImage &image)
{
    QByteArray out(image.bytes.size(), Qt::Uninitialized);
    for (int y = 0; y < image.height; ++y) {
        const char *from = image.bytes.constData() + qsizetype(y) * image.rowLength;
        char *to = out.data() + qsizetype(y) * image.rowLength;
        std::reverse_copy(from, from + image.width, to);
    }
    return out;
}

QByteArray inverted(const QByteArray &luma)
{
    QByteArray out(luma.size(), Qt::Uninitialized);
    std::transform(luma.cbegin(), luma.cend(), out.begin(), [](char v) { return char(255 - uchar(v)); });
    return out;
}

// Black and white by the picture's own neighbourhoods: a pixel is dark when
// it is a little darker than the mean of the square around it (an eighth of
// the picture across). zxing's own binariser takes a flat patch as light
// unless it is darker than half the light around it, so the modules of a
// faint code (grey on a slightly lighter grey: a dim phone screen, glare)
// come out light; here they keep what sets them apart.
QByteArray locallyThresholded(const QByteArray &luma, int width, int height)
{
    const int half = qMax(8, qMax(width, height) / 16);
    const qsizetype stride = width + 1;
    std::vector<quint32> sums(size_t(stride) * (height + 1), 0);
    for (int y = 0; y < height; ++y) {
        quint32 row = 0;
        const auto *line = reinterpret_cast<const uchar *>(luma.constData()) + qsizetype(y) * width;
        for (int x = 0; x < width; ++x) {
            row += line[x];
            sums[size_t((y + 1) * stride + x + 1)] = sums[size_t(y * stride + x + 1)] + row;
        }
    }
    // Dark: below 97 % of the local mean.
    constexpr quint64 percent = 97;
    QByteArray out(luma.size(), Qt::Uninitialized);
    for (int y = 0; y < height; ++y) {
        const int top = qMax(0, y - half);
        const int bottom = qMin(height, y + half + 1);
        const auto *line = reinterpret_cast<const uchar *>(luma.constData()) + qsizetype(y) * width;
        char *to = out.data() + qsizetype(y) * width;
        for (int x = 0; x < width; ++x) {
            const int left = qMax(0, x - half);
            const int right = qMin(width, x + half + 1);
            const quint64 sum = quint64(sums[size_t(bottom * stride + right)]) - sums[size_t(top * stride + right)] -
                                sums[size_t(bottom * stride + left)] + sums[size_t(top * stride + left)];
            const quint64 count = quint64(bottom - top) * quint64(right - left);
            to[x] = quint64(line[x]) * count * 100 < sum * percent ? char(0) : char(255);
        }
    }
    return out;
}

// One worker, so that pictures are decoded one at a time and a slow decode
// never takes a second core from the screen.
QThreadPool &worker()
{
    static SingleThreadPool pool;
    return pool;
}

} // namespace

std::optional<QImage> reducedPicture(const QByteArray &fileBytes)
{
    QImage picture = QImage::fromData(fileBytes);
    if (picture.isNull())
        return std::nullopt;
    if (picture.width() > maxSide || picture.height() > maxSide) {
        picture = picture.height() > picture.width() ? picture.scaledToHeight(maxSide, Qt::SmoothTransformation)
                                                     : picture.scaledToWidth(maxSide, Qt::SmoothTransformation);
    }
    return picture;
}

LumaImage luminanceOf(const QImage &picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    LumaImage out{QByteArray(qsizetype(rgb.width()) * rgb.height(), Qt::Uninitialized), rgb.width(), rgb.width(),
                  rgb.height()};
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *to = reinterpret_cast<uchar *>(out.bytes.data()) + qsizetype(y) * out.rowLength;
        for (int x = 0; x < rgb.width(); ++x) {
            // In thousandths, so that the truncation is exact (doubles would
            // give 99 for a white that should read 100).
            to[x] = uchar((299 * qRed(row[x]) + 587 * qGreen(row[x]) + 114 * qBlue(row[x])) / 1000);
        }
    }
    return out;
}

std::optional<Reading> decodeLuma(const LumaImage &image)
{
    if (image.width <= 0 || image.height <= 0 || image.bytes.size() < qsizetype(image.rowLength) * image.height)
        return std::nullopt;
    // Both common forms are made up front; the inverted ones only when those
    // fail, so a code read at once costs nothing more.
    const std::array<QByteArray, 2> common{image.bytes, mirroredRows(image)};
    if (auto found = readQr(common[0], image.width, image.height))
        return readingOf(*found, false, false);
    if (auto found = readQr(common[1], image.width, image.height))
        return readingOf(*found, false, true);
    if (auto found = readQr(inverted(common[0]), image.width, image.height))
        return readingOf(*found, true, false);
    if (auto found = readQr(inverted(common[1]), image.width, image.height))
        return readingOf(*found, true, true);
    // Last, for codes too faint for zxing's own threshold: only a picture
    // that held no readable code pays for it.
    if (image.rowLength == image.width) {
        if (auto found = readQr(locallyThresholded(common[0], image.width, image.height), image.width, image.height))
            return readingOf(*found, false, false);
    }
    return std::nullopt;
}

std::optional<Reading> decodePicture(const QByteArray &fileBytes)
{
    const std::optional<QImage> picture = reducedPicture(fileBytes);
    if (!picture)
        return std::nullopt;
    return decodeLuma(luminanceOf(*picture));
}

QCoro::Task<std::optional<Reading>> decodeInBackground(QByteArray fileBytes)
{
    QFuture<std::optional<Reading>> future =
        QtConcurrent::run(&worker(), [bytes = std::move(fileBytes)] { return decodePicture(bytes); });
    std::optional<Reading> reading = co_await future;
    co_return reading;
}

QString candidateName(Candidate candidate)
{
    switch (candidate) {
    case Candidate::unchanged:
        return {};
    case Candidate::mirrored:
        return QStringLiteral("mirrored");
    case Candidate::inverted:
        return QStringLiteral("inverted");
    case Candidate::invertedMirrored:
        return QStringLiteral("inverted, mirrored");
    }
    return {};
}

} // namespace QrDecoder
