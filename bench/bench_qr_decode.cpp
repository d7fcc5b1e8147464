// How fast and how well the kiosk reads QR codes from camera pictures: the
// whole way from a 1280x720 JPEG file to text (decodePicture, called here
// and kept to one core), over pictures damaged in the ways a gym's webcam
// damages them. Beside each kind of damage stands what zbarimg reads of the
// same files, as a second opinion on what a reader can be expected to read.
//
// bench_qr_decode [--rounds N] [--per-kind N] [--keep DIR]
//   --keep DIR writes the pictures into DIR (for a look at the ones missed).

#include "core/camera/qr_decoder.h"
#include "figures.h"
#include "qr_pictures.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// zbarimg's reading of a file: the text when it found one code, else empty.
QString zbarReading(const QString &zbarimg, const QString &file)
{
    QProcess process;
    process.start(zbarimg, {QStringLiteral("--quiet"), QStringLiteral("--raw"), file});
    if (!process.waitForFinished(30'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    QString text = QString::fromUtf8(process.readAllStandardOutput());
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

struct KindCount {
    int pictures = 0;
    int kiosk = 0;
    int zbar = 0;
    std::vector<double> ms;
    QStringList missed; // read by zbarimg, not by the kiosk
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption roundsOption("rounds", "Decodes of each picture for the timing.", "N", "3");
    const QCommandLineOption perKindOption("per-kind", "Pictures per kind of damage.", "N", "10");
    const QCommandLineOption keepOption("keep", "Write the pictures into DIR.", "DIR");
    parser.addOptions({roundsOption, perKindOption, keepOption});
    parser.process(app);
    const int rounds = std::max(1, parser.value(roundsOption).toInt());
    const int perKind = std::max(1, parser.value(perKindOption).toInt());
    // Qt hands the scaling and conversion of large pictures to its global
    // pool in slices; one thread there keeps the whole decode on one core
    // at a time, as on a kiosk PC whose other core draws the screen.
    QThreadPool::globalInstance()->setMaxThreadCount(1);

    QTemporaryDir temporary;
    const QString folder = parser.isSet(keepOption) ? parser.value(keepOption) : temporary.path();
    QDir().mkpath(folder);

    const QList<QrPictures::SamplePicture> set = QrPictures::damageSet(perKind);
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));

    QMap<QString, KindCount> counts;
    std::vector<double> all;
    std::vector<double> readAtOnce; // read from the unchanged candidate
    for (const QrPictures::SamplePicture &sample : set) {
        KindCount &count = counts[sample.kind];
        ++count.pictures;

        std::optional<QrDecoder::Reading> reading;
        for (int round = 0; round < rounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            reading = QrDecoder::decodePicture(sample.fileBytes);
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            all.push_back(ms);
            count.ms.push_back(ms);
            if (reading && reading->candidate == QrDecoder::Candidate::unchanged)
                readAtOnce.push_back(ms);
        }
        const bool kioskRead = reading && reading->text == sample.text;
        count.kiosk += kioskRead ? 1 : 0;

        const QString file = QDir(folder).filePath(sample.name + QStringLiteral(".jpg"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(sample.fileBytes) != sample.fileBytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        out.close();
        if (!zbarimg.isEmpty()) {
            const bool zbarRead = zbarReading(zbarimg, file) == sample.text;
            count.zbar += zbarRead ? 1 : 0;
            if (zbarRead && !kioskRead)
                count.missed << sample.name;
        }
    }

    std::printf("QR reading, %lld pictures 1280x720 JPEG, %d decodes each\n\n", qlonglong(set.size()), rounds);
    if (zbarimg.isEmpty())
        std::printf("zbarimg not found (package zbar-tools): its column is left out\n\n");
    std::printf("%-14s %8s %8s %8s %10s  %s\n", "damage", "pictures", "kiosk", zbarimg.isEmpty() ? "" : "zbarimg",
                "median ms", zbarimg.isEmpty() ? "" : "read by zbarimg only");
    int kioskTotal = 0;
    int zbarTotal = 0;
    int missedTotal = 0;
    for (const QString &kind : QrPictures::damageKinds()) {
        const KindCount &count = counts.value(kind);
        kioskTotal += count.kiosk;
        zbarTotal += count.zbar;
        missedTotal += int(count.missed.size());
        std::printf("%-14s %8d %8d %8s %10.1f  %s\n", qPrintable(kind), count.pictures, count.kiosk,
                    zbarimg.isEmpty() ? "" : qPrintable(QString::number(count.zbar)), median(count.ms),
                    qPrintable(count.missed.join(u' ')));
    }
    std::printf("%-14s %8lld %8d %8s\n\n", "all", qlonglong(set.size()), kioskTotal,
                zbarimg.isEmpty() ? "" : qPrintable(QString::number(zbarTotal)));

    std::printf("decodePicture, file bytes to text, on one core:\n");
    std::printf("  %-32s median %6.1f ms   95th percentile %6.1f ms\n", "every picture", median(all),
                percentile95(all));
    if (!readAtOnce.empty())
        std::printf("  %-32s median %6.1f ms   95th percentile %6.1f ms\n", "read from the picture as it is",
                    median(readAtOnce), percentile95(readAtOnce));
    if (!zbarimg.isEmpty())
        std::printf("pictures zbarimg reads and the kiosk does not: %d\n", missedTotal);
    printFigure("QR decode, camera picture to text", all, "ms");
    printFigure("QR pictures read", 100.0 * kioskTotal / double(std::max<qsizetype>(set.size(), 1)), "%");
    return 0;
}
