#include "qr_pictures.h"

#include "core/qr/qr_code.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace QrPictures {

namespace {

QColor grey(int level)
{
    const int v = std::clamp(level, 0, 255);
    return QColor(v, v, v);
}

// A wall and a counter under a ceiling lamp: light falls off from the top
// right, and a faint warm tint keeps the three colour channels apart, so the
// reader's own luminance formula is what turns the picture grey.
void paintScene(QPainter &painter, QSize canvas)
{
    QLinearGradient wall(0, 0, canvas.width(), canvas.height());
    wall.setColorAt(0, QColor(128, 124, 118));
    wall.setColorAt(1, QColor(176, 172, 165));
    painter.fillRect(QRect(QPoint(0, 0), canvas), wall);

    QRadialGradient lamp(QPointF(canvas.width() * 0.8, canvas.height() * 0.1), canvas.width() * 0.6);
    lamp.setColorAt(0, QColor(255, 250, 240, 70));
    lamp.setColorAt(1, QColor(255, 250, 240, 0));
    painter.fillRect(QRect(QPoint(0, 0), canvas), lamp);

    // The counter's edge along the bottom and a poster on the wall: straight
    // dark-light edges of the kind a finder-pattern search must not take for
    // a code.
    painter.fillRect(QRectF(0, canvas.height() * 0.82, canvas.width(), canvas.height() * 0.18), QColor(92, 86, 80));
    painter.fillRect(QRectF(canvas.width() * 0.06, canvas.height() * 0.1, canvas.width() * 0.14, canvas.height() * 0.3),
                     QColor(70, 74, 86));
    painter.fillRect(QRectF(canvas.width() * 0.08, canvas.height() * 0.14, canvas.width() * 0.10, canvas.height() * 0.05),
                     QColor(210, 205, 196));
}

// The code on a phone screen: a dark body, the screen in the ground colour,
// and the modules as one path, so that neighbouring dark modules join without
// the hairline seams separate anti-aliased squares would leave.
void paintCode(QPainter &painter, const PictureOptions &options, const QrCode &code)
{
    const int quiet = 4;
    const double side = options.codeSide;
    const double module = side / (code.size() + 2 * quiet);
    const int ground = options.inverted ? 255 - options.groundGrey : options.groundGrey;
    const int modules = options.inverted ? 255 - options.moduleGrey : options.moduleGrey;

    painter.save();
    painter.translate(options.centre.x() * options.canvas.width(), options.centre.y() * options.canvas.height());
    painter.rotate(options.angle);
    painter.setPen(Qt::NoPen);

    painter.setBrush(grey(options.inverted ? 12 : 38));
    painter.drawRoundedRect(QRectF(-side * 0.58, -side * 0.75, side * 1.16, side * 1.5), side * 0.12, side * 0.12);
    painter.setBrush(grey(ground));
    painter.drawRect(QRectF(-side * 0.53, -side * 0.68, side * 1.06, side * 1.36));

    QPainterPath dark;
    dark.setFillRule(Qt::WindingFill);
    const double origin = -side / 2 + quiet * module;
    for (int y = 0; y < code.size(); ++y) {
        for (int x = 0; x < code.size(); ++x) {
            if (code.dark(x, y))
                dark.addRect(QRectF(origin + x * module, origin + y * module, module, module));
        }
    }
    painter.fillPath(dark, grey(modules));
    painter.restore();
}

// Light that fades towards the left edge.
void dimLeft(QImage &image, double loss)
{
    if (loss <= 0)
        return;
    const int width = image.width();
    std::vector<int> factor(width);
    for (int x = 0; x < width; ++x)
        factor[x] = int(std::lround(1024 * (1 - loss * (1 - double(x) / std::max(1, width - 1)))));
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int f = factor[x];
            row[x] = qRgb(qRed(row[x]) * f / 1024, qGreen(row[x]) * f / 1024, qBlue(row[x]) * f / 1024);
        }
    }
}

// One box pass along rows (or columns, by swapping the strides), edges
// repeated; three passes come close to a Gaussian.
void boxPass(std::vector<int> &channel, int width, int height, int radius, bool alongRows)
{
    const int lines = alongRows ? height : width;
    const int length = alongRows ? width : height;
    const int step = alongRows ? 1 : width;
    const int lineStep = alongRows ? width : 1;
    const int window = 2 * radius + 1;
    std::vector<int> line(length);
    for (int l = 0; l < lines; ++l) {
        int *first = channel.data() + qsizetype(l) * lineStep;
        for (int i = 0; i < length; ++i)
            line[i] = first[qsizetype(i) * step];
        auto at = [&](int i) { return line[std::clamp(i, 0, length - 1)]; };
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += at(i);
        for (int i = 0; i < length; ++i) {
            first[qsizetype(i) * step] = (sum + window / 2) / window;
            sum += at(i + radius + 1) - at(i - radius);
        }
    }
}

void blur(QImage &image, int radius)
{
    if (radius <= 0)
        return;
    const int width = image.width();
    const int height = image.height();
    std::vector<int> channels[3];
    for (auto &c : channels)
        c.resize(qsizetype(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            channels[0][qsizetype(y) * width + x] = qRed(row[x]);
            channels[1][qsizetype(y) * width + x] = qGreen(row[x]);
            channels[2][qsizetype(y) * width + x] = qBlue(row[x]);
        }
    }
    for (auto &c : channels) {
        for (int pass = 0; pass < 3; ++pass) {
            boxPass(c, width, height, radius, true);
            boxPass(c, width, height, radius, false);
        }
    }
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const qsizetype i = qsizetype(y) * width + x;
            row[x] = qRgb(channels[0][i], channels[1][i], channels[2][i]);
        }
    }
}

// Gaussian sensor noise by Box-Muller on the seeded generator: the standard
// library's distributions differ between implementations, this does not.
void addNoise(QImage &image, double sigma, quint32 seed)
{
    if (sigma <= 0)
        return;
    QRandomGenerator random(seed);
    bool haveSpare = false;
    double spare = 0;
    auto gaussian = [&] {
        if (haveSpare) {
            haveSpare = false;
            return spare;
        }
        const double u = 1 - random.generateDouble(); // (0, 1]: the logarithm stays finite
        const double v = random.generateDouble();
        const double r = std::sqrt(-2 * std::log(u));
        spare = r * std::sin(2 * std::numbers::pi * v);
        haveSpare = true;
        return r * std::cos(2 * std::numbers::pi * v);
    };
    auto noisy = [&](int value) { return std::clamp(int(std::lround(value + sigma * gaussian())), 0, 255); };
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgb(noisy(qRed(row[x])), noisy(qGreen(row[x])), noisy(qBlue(row[x])));
    }
}

} // namespace

QImage picture(const PictureOptions &options)
{
    QImage image(options.canvas, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paintScene(painter, options.canvas);
        if (options.withCode) {
            const std::optional<QrCode> code = QrCode::encode(options.text);
            Q_ASSERT_X(code, "QrPictures::picture", "the text does not fit a QR code");
            if (code)
                paintCode(painter, options, *code);
        }
    }
    // The light falls on the scene, the lens softens what it sees, the
    // sensor adds its grain, and only then does the camera flip the picture.
    dimLeft(image, options.unevenLight);
    blur(image, options.blurRadius);
    addNoise(image, options.noise, options.seed);
    if (options.mirrored)
        image = image.mirrored(true, false);
    return image;
}

QByteArray encoded(const QImage &image, const QByteArray &format, int jpegQuality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool jpeg = format.compare("JPG", Qt::CaseInsensitive) == 0 || format.compare("JPEG", Qt::CaseInsensitive) == 0;
    const bool saved = image.save(&buffer, format.constData(), jpeg ? jpegQuality : -1);
    Q_ASSERT_X(saved, "QrPictures::encoded", "no image writer for the format");
    Q_UNUSED(saved);
    return bytes;
}

QByteArray pictureFile(const PictureOptions &options)
{
    return encoded(picture(options), options.format, options.jpegQuality);
}

QStringList damageKinds()
{
    return {QStringLiteral("angle"),      QStringLiteral("blur"),       QStringLiteral("noise"),
            QStringLiteral("contrast"),   QStringLiteral("uneven light"), QStringLiteral("small code"),
            QStringLiteral("jpeg"),       QStringLiteral("mirrored"),   QStringLiteral("inverted")};
}

QList<SamplePicture> damageSet(int perKind)
{
    QList<SamplePicture> set;
    const QStringList kinds = damageKinds();
    for (int k = 0; k < kinds.size(); ++k) {
        const QString &kind = kinds[k];
        for (int i = 0; i < perKind; ++i) {
            // From mild (0) to severe (1).
            const double t = perKind > 1 ? double(i) / (perKind - 1) : 0;
            PictureOptions o;
            // Member card numbers and set-up links: codes of a few versions.
            o.text = i % 2 == 0 ? QStringLiteral("KM-%1").arg(100000 + 97 * (k * perKind + i))
                                : QStringLiteral("https://portal.korvane.com/setup/%1-%2")
                                      .arg(QString::number(0x5eed + 7919u * (k * perKind + i), 36))
                                      .arg(i);
            o.seed = 1 + 1000u * k + i;
            // Every picture held a little differently, as people do.
            o.centre = QPointF(0.38 + 0.05 * (i % 5), 0.42 + 0.04 * (i % 3));
            o.angle = ((i * 7) % 13) - 6;
            o.codeSide = 260 + 15 * (i % 4);

            if (kind == u"angle") {
                o.angle = -42 + t * 84;
            } else if (kind == u"blur") {
                o.blurRadius = 1 + int(std::lround(t * 7));
            } else if (kind == u"noise") {
                o.noise = 5 + t * 85;
            } else if (kind == u"contrast") {
                const int difference = int(std::lround(80 - t * 72));
                o.moduleGrey = 140 - difference / 2;
                o.groundGrey = o.moduleGrey + difference;
            } else if (kind == u"uneven light") {
                o.unevenLight = 0.4 + t * 0.58;
                o.centre.setX(0.22);
            } else if (kind == u"small code") {
                const std::optional<QrCode> code = QrCode::encode(o.text);
                const double modulePx = 5.0 - t * 3.6;
                o.codeSide = (code->size() + 8) * modulePx;
            } else if (kind == u"jpeg") {
                o.jpegQuality = int(std::lround(60 - t * 55));
            } else if (kind == u"mirrored") {
                o.mirrored = true;
            } else if (kind == u"inverted") {
                o.inverted = true;
            }
            set.append({kind, QStringLiteral("%1-%2").arg(QString(kind).replace(u' ', u'-')).arg(i, 2, 10, QChar(u'0')),
                        o.text, o, pictureFile(o)});
        }
    }
    return set;
}

} // namespace QrPictures
