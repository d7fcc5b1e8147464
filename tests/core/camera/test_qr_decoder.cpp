/*
 * Tests the QR reading path: `QrDecoder::reducedPicture` turns file bytes into an image whose
 * longest side is at most 960, keeping aspect. `luminanceOf` packs one grey byte per pixel, row
 * after row. `decodePicture` tries the picture as it is and in mirrored and inverted forms, and
 * reports which form gave the text. `decodeInBackground` must agree with it when run on a worker.
 * Pictures come from `QrPictures`, which draws a code from `PictureOptions` (tilt, blur, noise,
 * contrast, JPEG quality) and encodes it as a file. Each `_data` slot builds rows that its test
 * slot fetches.
 */
#include "core/camera/qr_decoder.h"
#include "qr_pictures.h"
#include "task_helpers.h"
#include "test_main.h"

#include <QPainter>
#include <QtTest>

using QrDecoder::Candidate;
using QrPictures::PictureOptions;

// Registering these types lets them be QtTest column types and be fetched with `QFETCH`.
Q_DECLARE_METATYPE(QrDecoder::Candidate)
Q_DECLARE_METATYPE(QrPictures::PictureOptions)

namespace {

// Dark in the top-left quarter only: a picture turned, flipped or transposed
// on its way through shows it.
QImage cornerMarked(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The temporary `QPainter` is destroyed at the end of this statement, which ends painting
    // before the image is returned.
    QPainter(&image).fillRect(QRect(0, 0, size.width() / 2, size.height() / 2), Qt::black);
    return image;
}

// Samples the pixel at fractions of the width and height, truncated to whole pixels. For example,
// 0.25 on a width of 960 is column 240. Fractions must stay below 1 to stay inside the image.
int greyAt(const QImage &image, double fx, double fy)
{
    return qGray(image.pixel(int(fx * image.width()), int(fy * image.height())));
}

// A picture holding the given text, with every other option left at its default.
PictureOptions holding(const QString &text)
{
    PictureOptions options;
    options.text = text;
    return options;
}

} // namespace

class TestQrDecoder : public QObject {
    Q_OBJECT

private slots:
    // Eight size cases, each encoded as PNG and as JPG, give sixteen rows. A 1280×720 input is
    // scaled by 960/1280 = 0.75 to 960×540. A 2000×900 input is scaled by 0.48 to 960×432. Sizes
    // already within 960 are kept.
    void reducesToTheLongestSideKeepingAspect_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("fileSize");
        QTest::addColumn<QSize>("reducedSize");

        const struct {
            const char *name;
            QSize file;
            QSize reduced;
        } cases[] = {
            {"camera landscape", {1280, 720}, {960, 540}},
            {"camera portrait", {720, 1280}, {540, 960}},
            {"square at the limit", {960, 960}, {960, 960}},
            {"square above it", {1500, 1500}, {960, 960}},
            {"wide, only the width over", {2000, 900}, {960, 432}},
            {"tall, only the height over", {900, 2000}, {432, 960}},
            {"full HD", {1920, 1080}, {960, 540}},
            {"small stays small", {640, 480}, {640, 480}},
        };
        // JPG is lossy, which is why the grey checks below use wide margins (below 64, above 192)
        // rather than exact black and white.
        for (const char *format : {"PNG", "JPG"}) {
            for (const auto &c : cases)
                QTest::addRow("%s %s", c.name, format) << QByteArray(format) << c.file << c.reduced;
        }
    }

    void reducesToTheLongestSideKeepingAspect()
    {
        QFETCH(QByteArray, format);
        QFETCH(QSize, fileSize);
        QFETCH(QSize, reducedSize);

        // The image is encoded to file bytes first, so decoding and reduction are tested together.
        const std::optional<QImage> reduced =
            QrDecoder::reducedPicture(QrPictures::encoded(cornerMarked(fileSize), format));
        QVERIFY(reduced);
        QCOMPARE(reduced->size(), reducedSize);
        // The top-left quarter must still be dark and its right and lower neighbours light,
        // proving the picture was not turned or flipped.
        QVERIFY(greyAt(*reduced, 0.25, 0.25) < 64);
        QVERIFY(greyAt(*reduced, 0.75, 0.25) > 192);
        QVERIFY(greyAt(*reduced, 0.25, 0.75) > 192);
    }

    void luminanceIsTheIntegerWeightedSumTruncated_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("luminance");

        QTest::newRow("white") << QColor(255, 255, 255) << 255;
        QTest::newRow("black") << QColor(0, 0, 0) << 0;
        // 255 × 0.299 = 76.245, truncated to 76.
        QTest::newRow("red") << QColor(255, 0, 0) << 76;
        // 149.685: truncated, not rounded to 150 (and not Qt's qGray, 127).
        QTest::newRow("green") << QColor(0, 255, 0) << 149;
        // 255 × 0.114 = 29.07, truncated to 29.
        QTest::newRow("blue") << QColor(0, 0, 255) << 29;
        // Greys where 0.299 r + 0.587 g + 0.114 b in doubles lands just
        // below the whole number and truncates one too low.
        QTest::newRow("grey 1") << QColor(1, 1, 1) << 1;
        QTest::newRow("grey 8") << QColor(8, 8, 8) << 8;
        QTest::newRow("grey 64") << QColor(64, 64, 64) << 64;
        // 10·0.299 + 20·0.587 + 30·0.114 = 2.99 + 11.74 + 3.42 = 18.15, giving 18.
        QTest::newRow("dark blue-grey") << QColor(10, 20, 30) << 18;
        // 200·0.299 + 100·0.587 + 50·0.114 = 59.8 + 58.7 + 5.7 = 124.2, giving 124.
        QTest::newRow("orange") << QColor(200, 100, 50) << 124;
    }

    void luminanceIsTheIntegerWeightedSumTruncated()
    {
        QFETCH(QColor, colour);
        QFETCH(int, luminance);

        // Two pixels rather than one, so both bytes are checked and the value is produced for
        // every pixel, not just the first.
        QImage picture(2, 1, QImage::Format_RGB32);
        picture.fill(colour);
        const QrDecoder::LumaImage luma = QrDecoder::luminanceOf(picture);
        QCOMPARE(luma.bytes.size(), 2);
        QCOMPARE(int(uchar(luma.bytes[0])), luminance);
        QCOMPARE(int(uchar(luma.bytes[1])), luminance);
    }

    // A 3-pixel-wide grey picture has padded scan lines in QImage; the
    // luminance must be packed row after row without them.
    void luminanceRowsFollowEachOtherWithoutGaps()
    {
        QImage picture(3, 2, QImage::Format_Grayscale8);
        // Guards the premise. If the scan lines were not padded, the test could not tell packed
        // rows from copied ones.
        QVERIFY(picture.bytesPerLine() > 3);
        const uchar values[2][3] = {{10, 20, 30}, {40, 50, 60}};
        // Writes only the three visible bytes of each scan line. The padding byte is left as it
        // is.
        for (int y = 0; y < 2; ++y)
            std::copy_n(values[y], 3, picture.scanLine(y));

        const QrDecoder::LumaImage luma = QrDecoder::luminanceOf(picture);
        QCOMPARE(luma.width, 3);
        // A row length equal to the width shows that the padding was dropped.
        QCOMPARE(luma.rowLength, 3);
        QCOMPARE(luma.height, 2);
        // The six values from the table above, in row order with nothing between the rows.
        QCOMPARE(luma.bytes, QByteArray("\x0a\x14\x1e\x28\x32\x3c", 6));
    }

    void bytesThatAreNoPictureReadAsNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("KM-000184-2207");
        QTest::newRow("html error page") << QByteArray("<html><body>503 Service Unavailable</body></html>");
        // A real PNG cut to its first 16 bytes: it starts like a picture but cannot be decoded.
        QTest::newRow("png signature alone")
            << QrPictures::encoded(cornerMarked({64, 64}), "PNG").left(16);
    }

    void bytesThatAreNoPictureReadAsNothing()
    {
        QFETCH(QByteArray, bytes);

        // Both the reducing step and the full decode must give an empty result rather than throw.
        QVERIFY(!QrDecoder::reducedPicture(bytes));
        QVERIFY(!QrDecoder::decodePicture(bytes));
    }

    void readsEachFormOfThePictureAndSaysWhichOne_data()
    {
        QTest::addColumn<bool>("mirrored");
        QTest::addColumn<bool>("inverted");
        QTest::addColumn<Candidate>("candidate");
        // The expected `candidateName` text, which is empty for the unchanged candidate.
        QTest::addColumn<QString>("name");

        QTest::addColumn<QString>("text");

        // zxing reads mirrored codes of version 2 and up by itself, those of
        // version 1 only from the kiosk's mirrored candidate; either way the
        // reading says the code was mirrored.
        const struct {
            const char *name;
            QString text;
        } codes[] = {
            {"card number, version 1", QStringLiteral("KM-106790")},
            {"link, version 3", QStringLiteral("https://portal.korvane.com/setup/7f3k2")},
        };
        for (const auto &code : codes) {
            // The unchanged form's name is an empty string.
            QTest::addRow("straight, %s", code.name) << false << false << Candidate::unchanged << QString() << code.text;
            QTest::addRow("front camera, %s", code.name)
                << true << false << Candidate::mirrored << "mirrored" << code.text;
            QTest::addRow("dark-mode app, %s", code.name)
                << false << true << Candidate::inverted << "inverted" << code.text;
            QTest::addRow("dark-mode app, front camera, %s", code.name)
                << true << true << Candidate::invertedMirrored << "inverted, mirrored" << code.text;
        }
    }

    void readsEachFormOfThePictureAndSaysWhichOne()
    {
        QFETCH(bool, mirrored);
        QFETCH(bool, inverted);
        QFETCH(Candidate, candidate);
        QFETCH(QString, name);
        QFETCH(QString, text);

        PictureOptions options = holding(text);
        options.mirrored = mirrored;
        options.inverted = inverted;
        // Every form is also tilted by 8 degrees, so each candidate is tried on a picture that is
        // not square to the frame.
        options.angle = 8;

        const std::optional<QrDecoder::Reading> reading = QrDecoder::decodePicture(QrPictures::pictureFile(options));
        QVERIFY(reading);
        QCOMPARE(reading->text, options.text);
        QCOMPARE(reading->candidate, candidate);
        // The name must match the form that was actually read.
        QCOMPARE(QrDecoder::candidateName(reading->candidate), name);
    }

    void readsDamagedCameraPictures_data()
    {
        QTest::addColumn<PictureOptions>("options");

        // Each row's text is "KM-" followed by the row name's `qHash` modulo 1000000. This gives
        // each row its own code text.
        auto row = [](const char *name, auto change) {
            PictureOptions options = holding(QStringLiteral("KM-%1").arg(qHash(QByteArray(name)) % 1000000));
            change(options);
            QTest::newRow(name) << options;
        };
        row("held at 20 degrees", [](PictureOptions &o) { o.angle = 20; });
        row("held at -35 degrees", [](PictureOptions &o) { o.angle = -35; });
        row("out of focus", [](PictureOptions &o) { o.blurRadius = 3; });
        row("grainy", [](PictureOptions &o) { o.noise = 25; });
        row("worn printout, tilted", [](PictureOptions &o) {
            o.moduleGrey = 90;
            o.groundGrey = 150;
            o.angle = 6;
        });
        row("JPEG quality 60", [](PictureOptions &o) { o.jpegQuality = 60; });
        row("JPEG quality 15", [](PictureOptions &o) { o.jpegQuality = 15; });
        row("lamp on one side", [](PictureOptions &o) {
            o.unevenLight = 0.85;
            o.centre = {0.25, 0.5};
        });
        // A smaller code in the frame, giving fewer pixels per module.
        row("far from the camera", [](PictureOptions &o) { o.codeSide = 120; });
        row("a bad day: all at once", [](PictureOptions &o) {
            o.angle = 15;
            o.blurRadius = 2;
            o.noise = 10;
            o.unevenLight = 0.4;
            o.jpegQuality = 60;
        });
        row("a long link", [](PictureOptions &o) {
            o.text = QStringLiteral("https://portal.korvane.com/setup/0123456789abcdefghijklmnopqrstuvwxyz?lang=mk&gym=17");
            o.codeSide = 260;
            o.angle = -10;
        });
    }

    void readsDamagedCameraPictures()
    {
        QFETCH(PictureOptions, options);

        const std::optional<QrDecoder::Reading> reading = QrDecoder::decodePicture(QrPictures::pictureFile(options));
        QVERIFY(reading);
        QCOMPARE(reading->text, options.text);
        // None of these pictures is mirrored or inverted, so the text must come from the unchanged
        // candidate despite the damage.
        QCOMPARE(reading->candidate, Candidate::unchanged);
    }

    // zxing's local-average binariser takes an 8x8 block with little
    // contrast in it for white unless it is darker than half of its
    // neighbours' black point, so the dark modules of a faint code (lighter
    // than half of its ground) come out white. The last candidate, black and
    // white by local means, reads them, down to a difference zbarimg reads.
    void readsFaintCodes_data()
    {
        QTest::addColumn<int>("moduleGrey");
        QTest::addColumn<int>("groundGrey");
        QTest::addColumn<double>("angle");
        // The contrast between module and ground is 40 grey levels in this row, 32 in the next and
        // 24 in the last.
        QTest::newRow("120 on 160, lying straight") << 120 << 160 << 3.0;
        QTest::newRow("124 on 156, tilted") << 124 << 156 << 14.0;
        QTest::newRow("128 on 152") << 128 << 152 << -6.0;
    }
    void readsFaintCodes()
    {
        QFETCH(int, moduleGrey);
        QFETCH(int, groundGrey);
        QFETCH(double, angle);
        PictureOptions options = holding(QStringLiteral("https://portal.korvane.com/setup/6gm2-5"));
        options.moduleGrey = moduleGrey;
        options.groundGrey = groundGrey;
        options.angle = angle;

        const std::optional<QrDecoder::Reading> reading = QrDecoder::decodePicture(QrPictures::pictureFile(options));
        QVERIFY(reading);
        QCOMPARE(reading->text, options.text);
        QCOMPARE(reading->candidate, Candidate::unchanged);
    }

    void textIsUtf8_data()
    {
        QTest::addColumn<QString>("text");

        // Most letters here are Cyrillic, which takes two bytes each in UTF-8.
        QTest::newRow("Macedonian") << QStringLiteral("Добредојдовте! Ѓорѓи Ќосевски, Љубица, Њивје, Џемо, Ѕвезда — членска карта 4711");
        QTest::newRow("Macedonian name alone") << QStringLiteral("Ѓорѓи");
        QTest::newRow("Latin with accents and a euro sign") << QStringLiteral("Zoë Ünal — 25,00 €");
    }

    void textIsUtf8()
    {
        QFETCH(QString, text);

        PictureOptions options = holding(text);
        // A larger code than the default, since these texts are denser in bytes than the other
        // rows.
        options.codeSide = 380;
        const std::optional<QrDecoder::Reading> reading = QrDecoder::decodePicture(QrPictures::pictureFile(options));
        QVERIFY(reading);
        QCOMPARE(reading->text, text);
    }

    void picturesWithoutACodeReadAsNothing_data()
    {
        QTest::addColumn<QByteArray>("fileBytes");

        // The same scene generator, but with no code drawn.
        PictureOptions scene;
        scene.withCode = false;
        QTest::newRow("the gym, nobody holding anything up") << QrPictures::pictureFile(scene);
        // Reuses the scene with noise added, so the grain is the only difference from the previous
        // row.
        scene.noise = 40;
        QTest::newRow("the gym in the dark, grainy") << QrPictures::pictureFile(scene);
        // A plain white frame at camera size. It has no edges at all for the decoder to find.
        QImage white(1280, 720, QImage::Format_RGB32);
        white.fill(Qt::white);
        QTest::newRow("lens covered by a white sheet") << QrPictures::encoded(white, "JPG");
    }

    void picturesWithoutACodeReadAsNothing()
    {
        QFETCH(QByteArray, fileBytes);

        QVERIFY(!QrDecoder::decodePicture(fileBytes));
    }

    // Covers a found code in two forms, a picture without a code, and bytes that are not a
    // picture. The background path must therefore match the direct path on failures as well as
    // readings.
    void readsTheSameInTheBackground_data()
    {
        QTest::addColumn<QByteArray>("fileBytes");

        PictureOptions options = holding(QStringLiteral("KM-551203"));
        QTest::newRow("straight") << QrPictures::pictureFile(options);
        options.inverted = true;
        options.mirrored = true;
        QTest::newRow("inverted, mirrored") << QrPictures::pictureFile(options);
        options.withCode = false;
        QTest::newRow("no code") << QrPictures::pictureFile(options);
        QTest::newRow("not a picture") << QByteArray("GIF89a");
    }

    void readsTheSameInTheBackground()
    {
        QFETCH(QByteArray, fileBytes);

        const std::optional<QrDecoder::Reading> here = QrDecoder::decodePicture(fileBytes);
        const std::optional<QrDecoder::Reading> there = runTask(QrDecoder::decodeInBackground(fileBytes));
        // Presence must match first. Text and candidate are compared only when both calls read
        // something.
        QCOMPARE(there.has_value(), here.has_value());
        if (here) {
            QCOMPARE(there->text, here->text);
            QCOMPARE(there->candidate, here->candidate);
        }
    }

    // The worker takes one picture at a time: a second picture handed over
    // while the first is decoded waits its turn and is read all the same.
    void picturesHandedOverTogetherAreAllRead()
    {
        const QStringList texts{QStringLiteral("KM-100001"), QStringLiteral("KM-100002"), QStringLiteral("KM-100003")};
        std::vector<QCoro::Task<std::optional<QrDecoder::Reading>>> tasks;
        // All three decodes are created before any is run to its end, so they are handed to the
        // worker together.
        for (const QString &text : texts)
            tasks.push_back(QrDecoder::decodeInBackground(QrPictures::pictureFile(holding(text))));
        // Every task runs to its end before anything is checked: a task
        // dropped while the worker still holds its picture would be resumed
        // after it is gone.
        QStringList read;
        for (auto &task : tasks) {
            // Each task is moved into `runTask` and awaited in creation order.
            const std::optional<QrDecoder::Reading> reading = runTask(std::move(task));
            // "-" marks a picture that read nothing, so a miss shows up at its place in the
            // compared list.
            read << (reading ? reading->text : QStringLiteral("-"));
        }
        // All three texts must come back, each in the position of its own picture.
        QCOMPARE(read, texts);
    }
};

KIOSK_TEST_MAIN(TestQrDecoder)
#include "test_qr_decoder.moc"
