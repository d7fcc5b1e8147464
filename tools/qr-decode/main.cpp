// korvane-qr-decode: reads QR codes from picture files the way the kiosk
// reads its camera's pictures, so that a picture a member complains about can
// be tried on a desk with the kiosk's own reader.

#include "camera/qr_decoder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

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
A file that cannot be opened gives "FILE  -" and a message on standard error;
the exit status is then 1.)";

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

    bool allOpened = true;
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            printLine(path + QStringLiteral("\t-"));
            std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(file.errorString()));
            allOpened = false;
            continue;
        }
        const QByteArray bytes = file.readAll();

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
    return allOpened ? 0 : 1;
}
