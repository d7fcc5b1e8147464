// korvane-qr-decode: reads QR codes from picture files the way the kiosk
// reads its camera's pictures, so that a picture a member complains about can
// be tried on a desk with the kiosk's own reader.

#include "core/camera/qr_decoder.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QScopeGuard>

#include <cstdio>

namespace {

const char description[] = R"(Reads the QR code in each picture file with the kiosk's own reader: the picture
reduced to 960 pixels on its longer side, its luminance, and zxing tried on it
as it is, mirrored, inverted, and inverted and mirrored.

One line per file, columns separated by tabs:
  FILE  TEXT  [(FORM)]  TIME
TEXT is what the code holds, with backslash, tab, carriage return and line feed
written as \\, \t, \r and \n; "-" when no code was found. FORM, only when the
picture had to be changed to be read: (mirrored), (inverted) or
(inverted, mirrored). TIME is how long the reading took, as "12.4 ms".
A file that cannot be opened, or whose picture cannot be read (empty, not a
picture, too large for the image reader), gives "FILE  -"; a damaged picture
(cut short, say) is read as far as it goes, as the kiosk would read it. Either
way standard error says why, and the exit status is then 1.)";

// One file, one line, whatever the code holds.
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// What the image reader said while it read, for a picture it read only in
// part: libjpeg, for one, warns of a file cut short and fills the rest in.
QStringList *readerMessages = nullptr;

void keepReaderMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (readerMessages && type != QtDebugMsg && type != QtInfoMsg)
        readerMessages->append(message.trimmed());
}

// Why the kiosk could not read `bytes` as a picture, or what was wrong with
// the picture it read; empty for a sound picture.
struct PictureCheck {
    bool readable = true;
    QString problem;
};

PictureCheck checkPicture(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {false, QStringLiteral("the file is empty")};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QStringList messages;
    readerMessages = &messages;
    const QtMessageHandler before = qInstallMessageHandler(keepReaderMessage);
    const auto restore = qScopeGuard([before] {
        qInstallMessageHandler(before);
        readerMessages = nullptr;
    });
    if (!reader.canRead())
        return {false, QStringLiteral("not a picture the image reader knows")};
    const QSize size = reader.size();
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (size.isValid() && limit > 0 && qint64(size.width()) * size.height() * 4 > limit) {
        return {false, QStringLiteral("too large for the image reader: %1 x %2 pixels, more than its %3 MB")
                           .arg(size.width())
                           .arg(size.height())
                           .arg(QImageReader::allocationLimit())};
    }
    QImage picture;
    const bool read = reader.read(&picture);
    if (!read || picture.isNull()) {
        QString why = reader.errorString();
        if (!messages.isEmpty())
            why += QStringLiteral(" (") + messages.join(QStringLiteral("; ")) + u')';
        return {false, QStringLiteral("the picture cannot be read: ") + why};
    }
    if (!messages.isEmpty())
        return {true, QStringLiteral("the picture is damaged: ") + messages.join(QStringLiteral("; "))};
    return {};
}

void printLine(const QString &line)
{
    const QByteArray utf8 = line.toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvane-qr-decode"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(description));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Picture files (JPEG, PNG, ...)."),
                                 QStringLiteral("FILE..."));
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        parser.showHelp(2);

    bool allRead = true;
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            printLine(path + QStringLiteral("\t-"));
            std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(file.errorString()));
            allRead = false;
            continue;
        }
        const QByteArray bytes = file.readAll();
        // "No code" would send someone looking for a fault in the code, or
        // in the reader, when the picture itself never arrived whole.
        const PictureCheck check = checkPicture(bytes);
        if (!check.problem.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(check.problem));
            allRead = false;
        }
        if (!check.readable) {
            printLine(path + QStringLiteral("\t-"));
            continue;
        }

        QElapsedTimer timer;
        timer.start();
        const std::optional<QrDecoder::Reading> reading = QrDecoder::decodePicture(bytes);
        const double ms = double(timer.nsecsElapsed()) / 1e6;

        QString line = path + u'\t' + (reading ? escaped(reading->text) : QStringLiteral("-"));
        if (reading && reading->candidate != QrDecoder::Candidate::unchanged)
            line += QStringLiteral("\t(%1)").arg(QrDecoder::candidateName(reading->candidate));
        line += QStringLiteral("\t%1 ms").arg(ms, 0, 'f', 1);
        printLine(line);
    }
    return allRead ? 0 : 1;
}
