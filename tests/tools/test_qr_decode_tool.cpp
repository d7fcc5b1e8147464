/*
 * Runs the QR decode tool as a separate process on picture files written into a temporary folder,
 * and checks what it prints. For every argument it prints one tab-separated line, in argument
 * order: the path, the decoded text or a dash, optional notes in brackets, and a time column in
 * milliseconds. Each test builds pictures with QrPictures, saves them through write, runs them
 * through decodeTool and then splits the printed lines. Failing cases expect exit code 1 and a
 * reason on standard error that names only the file at fault.
 */
#include "qr_pictures.h"
#include "task_helpers.h"
#include "test_main.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What one run of the tool left behind: its exit code, standard output split into lines, and
// standard error as one string.
struct ToolRun {
    // Stays -1 when the process did not exit normally, so a crash never matches an expected 0 or
    // 1.
    int exitCode = -1;
    QStringList lines;
    QString err;
};

// Starts the tool with the given arguments and pumps events until it stops, for at most 30
// seconds. One trailing newline is chopped before splitting, so "a\nb\n" gives two lines and not a
// third empty one. Empty output gives an empty list rather than a list holding one empty string.
ToolRun decodeTool(const QStringList &args)
{
    QProcess process;
    process.setProgram(QStringLiteral(QR_DECODE_PATH));
    process.setArguments(args);
    process.start();
    // processEventsUntil returns false on timeout; qFatal then stops the whole test binary instead
    // of reading output from a run that is still going.
    if (!processEventsUntil([&] { return process.state() == QProcess::NotRunning; }, 30'000))
        qFatal("korvane-qr-decode did not end");
    QString out = QString::fromUtf8(process.readAllStandardOutput());
    if (out.endsWith(u'\n'))
        out.chop(1);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            out.isEmpty() ? QStringList() : out.split(u'\n'), QString::fromUtf8(process.readAllStandardError())};
}

// Picture options with only the encoded text set; every other option keeps its default.
QrPictures::PictureOptions holding(const QString &text)
{
    QrPictures::PictureOptions options;
    options.text = text;
    return options;
}

// The last column: digits, one dot, exactly one decimal digit, then " ms". "12.3 ms" matches, but
// "12 ms" and "12.34 ms" do not.
const QRegularExpression timeColumn(QStringLiteral("^\\d+\\.\\d ms$"));

// Same as holding, but the picture is saved as PNG.
QrPictures::PictureOptions pngHolding(const QString &text)
{
    QrPictures::PictureOptions options = holding(text);
    options.format = "PNG";
    return options;
}

// A PNG file that says it is `width` x `height` pixels, with no picture data
// in it: an image reader looks at no more before it makes room for the
// picture.
QByteArray pngHeader(quint32 width, quint32 height)
{
    // Bitwise CRC-32 over a chunk's type and data, which PNG stores after each chunk. "0u - (crc &
    // 1u)" is all ones when the low bit is set and zero otherwise, so the polynomial is XORed in
    // only on a set bit.
    const auto crc32 = [](const QByteArray &bytes) {
        quint32 crc = 0xFFFFFFFFu;
        for (const char byte : bytes) {
            crc ^= quint8(byte);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    // Writes a 32-bit value as four big-endian bytes, the byte order PNG uses for lengths, sizes
    // and checksums.
    const auto be32 = [](quint32 v) {
        const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(bytes, 4);
    };
    // Chunk layout: the length counts the data only, not the type. The CRC covers the type plus
    // the data.
    const auto chunk = [&](const QByteArray &type, const QByteArray &data) {
        const QByteArray body = type + data;
        return be32(quint32(data.size())) + body + be32(crc32(body));
    };
    // The header chunk carries the width and height the reader will report, followed by five fixed
    // header bytes.
    const QByteArray header = be32(width) + be32(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
    // An empty zlib stream: the picture data is missing, not malformed.
    const QByteArray data("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);
    // Signature first, then the chunks in the order a PNG reader expects them; IEND has no data.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", data) + chunk("IEND", {});
}

} // namespace

// Every row writes into m_dir, which lives as long as the test object, so files from earlier rows
// stay on disk next to newer ones.
class TestQrDecodeTool : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Fails the binary if the file cannot be opened or is written short. Returns the full path,
    // which serves both as the tool's argument and as the expected first column.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    // The first four rows share one options object that is changed between rows, so flags carry
    // over. "mirrored" turns mirroring on. "inverted" turns it off again and switches to PNG.
    // "inverted, mirrored" turns mirroring back on while keeping inversion and PNG. The expected
    // notes follow the decoded text in that fixed order.
    void printsWhatTheKioskReads_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("fileBytes");
        QTest::addColumn<QStringList>("columns"); // after the file name, before the time

        QrPictures::PictureOptions options = holding(QStringLiteral("KM-204811"));
        QTest::newRow("straight") << "straight.jpg" << QrPictures::pictureFile(options) << QStringList{"KM-204811"};
        options.mirrored = true;
        QTest::newRow("mirrored") << "front camera.jpg" << QrPictures::pictureFile(options)
                                  << QStringList{"KM-204811", "(mirrored)"};
        options.mirrored = false;
        options.inverted = true;
        options.format = "PNG";
        QTest::newRow("inverted") << "dark mode.png" << QrPictures::pictureFile(options)
                                  << QStringList{"KM-204811", "(inverted)"};
        options.mirrored = true;
        QTest::newRow("inverted, mirrored") << "both.png" << QrPictures::pictureFile(options)
                                            << QStringList{"KM-204811", "(inverted, mirrored)"};

        QrPictures::PictureOptions scene;
        scene.withCode = false;
        // A picture with no code prints "-" as its text, yet printsWhatTheKioskReads still expects
        // exit code 0 for it.
        QTest::newRow("no code") << "empty counter.jpg" << QrPictures::pictureFile(scene) << QStringList{"-"};

        // Tab, CR, LF and backslash in the decoded text are printed as \t, \r, \n and \\. This
        // keeps the result on one line and leaves the tab as the only separator. The C++ literal
        // doubles every backslash.
        QTest::newRow("tabs and line breaks stay on the line")
            << "two lines.jpg" << QrPictures::pictureFile(holding(QStringLiteral("Ана\tKM-7\r\nC:\\cards\\7")))
            << QStringList{QStringLiteral("Ана\\tKM-7\\r\\nC:\\\\cards\\\\7")};
    }

    // Expects exactly one line. Its last tab field must match timeColumn, and the remaining fields
    // must be the path followed by the row's columns. Because the text escapes its own tabs, the
    // split on tabs is exact.
    void printsWhatTheKioskReads()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, fileBytes);
        QFETCH(QStringList, columns);

        const QString path = write(name, fileBytes);
        const ToolRun run = decodeTool({path});
        QCOMPARE(run.exitCode, 0);
        // A second line would mean the tool split a result or printed something extra.
        QCOMPARE(run.lines.size(), 1);
        QStringList got = run.lines[0].split(u'\t');
        QVERIFY2(timeColumn.match(got.last()).hasMatch(), qPrintable(run.lines[0]));
        got.removeLast();
        QCOMPARE(got, QStringList{path} + columns);
    }

    // A picture the kiosk cannot read, or reads only in part, is not "no
    // code": the run says why on standard error and fails, and the line
    // still follows the arguments.
    void unreadablePictureSaysWhyAndFails_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("fileBytes");
        QTest::addColumn<QString>("why");

        // A PNG and a JPEG of the same code; the cut-short rows below keep only their first fifth.
        const QByteArray png = QrPictures::pictureFile(pngHolding(QStringLiteral("KM-204811")));
        const QByteArray jpeg = QrPictures::pictureFile(holding(QStringLiteral("KM-204811")));
        QTest::newRow("empty") << "empty.jpg" << QByteArray() << "the file is empty";
        QTest::newRow("not a picture") << "notes.txt" << QByteArray("no picture here\n")
                                       << "not a picture the image reader knows";
        // The header alone claims 40000 x 30000 pixels, so the tool refuses the file before any
        // decoding. The reason repeats those numbers from the header.
        QTest::newRow("too large for the image reader")
            << "huge.png" << pngHeader(40000, 30000) << "too large for the image reader: 40000 x 30000 pixels";
        QTest::newRow("PNG cut short") << "cut.png" << png.left(png.size() / 5) << "the picture cannot be read";
        // A cut JPEG and a cut PNG are expected to give different reasons.
        QTest::newRow("JPEG cut short") << "cut.jpg" << jpeg.left(jpeg.size() / 5) << "the picture is damaged";
    }

    void unreadablePictureSaysWhyAndFails()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, fileBytes);
        QFETCH(QString, why);
        const QString good = write(QStringLiteral("good.jpg"), QrPictures::pictureFile(holding(QStringLiteral("KM-9"))));
        const QString path = write(name, fileBytes);

        // The bad file goes first and a good one second. The bad file's line starts with a dash,
        // and the good file still decodes on the next line, so one bad file neither stops the run
        // nor shifts the lines. Standard error names the bad path and never the good one.
        const ToolRun run = decodeTool({path, good});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.lines.size(), 2);
        QVERIFY2(run.lines[0].startsWith(path + QStringLiteral("\t-")), qPrintable(run.lines[0]));
        QVERIFY(run.lines[1].startsWith(good + QStringLiteral("\tKM-9\t")));
        QVERIFY2(run.err.contains(path + QStringLiteral(": ") + why), qPrintable(run.err));
        QVERIFY2(!run.err.contains(good), qPrintable(run.err));
    }

    // A file that cannot be opened keeps its line, so that the lines still
    // follow the arguments, and fails the run.
    void fileThatCannotBeOpenedGivesADashAndFails()
    {
        const QString good = write(QStringLiteral("good.jpg"), QrPictures::pictureFile(holding(QStringLiteral("KM-9"))));
        const QString missing = m_dir.filePath(QStringLiteral("missing.jpg"));

        // The missing file sits between two copies of the same good path. Repeating a path is
        // accepted and gives one line per copy.
        const ToolRun run = decodeTool({good, missing, good});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.lines.size(), 3);
        QVERIFY(run.lines[0].startsWith(good + QStringLiteral("\tKM-9\t")));
        // A file that cannot be opened gets exactly the path and a dash, with no time column.
        QCOMPARE(run.lines[1], missing + QStringLiteral("\t-"));
        QVERIFY(run.lines[2].startsWith(good + QStringLiteral("\tKM-9\t")));
        QVERIFY2(run.err.contains(missing), qPrintable(run.err));
    }

    void helpExplainsTheColumns()
    {
        // Help goes to standard output with exit code 0; the checks only look for the argument
        // name, the notes and the time unit.
        const ToolRun run = decodeTool({QStringLiteral("--help")});
        QCOMPARE(run.exitCode, 0);
        const QString help = run.lines.join(u'\n');
        QVERIFY(help.contains(QStringLiteral("FILE")));
        QVERIFY(help.contains(QStringLiteral("(inverted, mirrored)")));
        QVERIFY(help.contains(QStringLiteral("ms")));
    }
};

KIOSK_TEST_MAIN(TestQrDecodeTool)
#include "test_qr_decode_tool.moc"
