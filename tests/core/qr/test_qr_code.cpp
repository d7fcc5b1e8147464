/*
 * Encodes text with QrCode, draws it, and reads the picture back through the camera's QrDecoder to
 * check that each text survives the round trip unchanged. It checks which symbol size is chosen
 * for texts at and just past the capacity limits. It also compares image() pixel by pixel against
 * dark() to check that each module is scaled to modulePx and surrounded by the quiet zone.
 */
#include "core/camera/qr_decoder.h"
#include "core/qr/qr_code.h"
#include "qr_pictures.h"
#include "test_main.h"

#include <QtTest>

class TestQrCode : public QObject {
    Q_OBJECT

private slots:
    // What the done page draws must be what a phone, and the kiosk itself,
    // reads back.
    void drawnCodesReadBack_data()
    {
        QTest::addColumn<QString>("text");

        QTest::newRow("card number") << QStringLiteral("KM-1");
        QTest::newRow("set-up link") << QStringLiteral("https://demo.portal.korvane.com/setup?token=Zx81-Qa_7&lang=mk");
        QTest::newRow("Macedonian") << QStringLiteral("Ѓорѓи Ќосевски");
        QString link = QStringLiteral("https://portal.korvane.com/setup?t=");
        const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789-_");
        // Each appended character is chosen by the current length, so the loop stops at exactly
        // 2000 characters with a varied tail.
        while (link.size() < 2000)
            link += alphabet[link.size() % alphabet.size()];
        QTest::newRow("link of 2000 characters") << link;
    }

    void drawnCodesReadBack()
    {
        QFETCH(QString, text);

        const std::optional<QrCode> code = QrCode::encode(text);
        QVERIFY(code);
        const QImage image = code->image(4);
        // Even the 2000-character link, drawn at 4 pixels per module, must fit within the largest
        // side the decoder accepts.
        QVERIFY(image.width() <= QrDecoder::maxSide);
        const std::optional<QrDecoder::Reading> reading =
            QrDecoder::decodePicture(QrPictures::encoded(image, "PNG"));
        QVERIFY(reading);
        QCOMPARE(reading->text, text);
        QCOMPARE(reading->candidate, QrDecoder::Candidate::unchanged);
    }

    void takesTheSmallestVersionThatHoldsTheText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("size"); // modules per side; 0 for none

        QTest::newRow("short: version 1") << QStringLiteral("KM-1") << 21;
        // Level L holds 17 bytes in version 1, 2953 in version 40.
        QTest::newRow("17 bytes: version 1") << QString(17, u'x') << 21;
        // The side is 17 + 4 × version modules, so version 1 is 21, version 2 is 25 and version 40
        // is 177.
        QTest::newRow("18 bytes: version 2") << QString(18, u'x') << 25;
        QTest::newRow("2953 bytes: version 40") << QString(2953, u'x') << 177;
        // One byte past version 40's capacity leaves no version to use, so encode must return no
        // code, which the row writes as 0.
        QTest::newRow("2954 bytes: none") << QString(2954, u'x') << 0;
        QTest::newRow("8000 bytes: none") << QString(8000, u'x') << 0;
        // Digits pack tighter: 7089 of them fill version 40.
        QTest::newRow("7089 digits: version 40") << QString(7089, u'7') << 177;
        QTest::newRow("7090 digits: none") << QString(7090, u'7') << 0;
    }

    void takesTheSmallestVersionThatHoldsTheText()
    {
        QFETCH(QString, text);
        QFETCH(int, size);

        const std::optional<QrCode> code = QrCode::encode(text);
        // A missing code compares as size 0, so the rows expecting none check that encode failed
        // without dereferencing an empty optional.
        QCOMPARE(code ? code->size() : 0, size);
    }

    void imageDrawsEachModuleInsideTheQuietZone_data()
    {
        QTest::addColumn<int>("modulePx");
        QTest::addColumn<int>("quiet");

        // With no quiet zone the first module starts at pixel 0, the edge case of the index
        // arithmetic below.
        QTest::newRow("1 px, no quiet zone") << 1 << 0;
        QTest::newRow("3 px, 2 modules quiet") << 3 << 2;
        QTest::newRow("8 px, the usual 4") << 8 << 4;
    }

    void imageDrawsEachModuleInsideTheQuietZone()
    {
        QFETCH(int, modulePx);
        QFETCH(int, quiet);

        const std::optional<QrCode> code = QrCode::encode(QStringLiteral("KM-000184"));
        QVERIFY(code);
        // The finder pattern at the top left: dark rim, light ring, dark core.
        QVERIFY(code->dark(0, 0));
        QVERIFY(!code->dark(1, 1));
        QVERIFY(code->dark(3, 3));
        QVERIFY(code->dark(code->size() - 1, 0));
        QVERIFY(code->dark(0, code->size() - 1));

        const QImage image = code->image(modulePx, quiet);
        // For example, KM-000184 fits version 1 with 21 modules, so 3 px per module and a 2-module
        // quiet zone give (21 + 4) × 3 = 75 pixels a side.
        const int side = (code->size() + 2 * quiet) * modulePx;
        QCOMPARE(image.size(), QSize(side, side));
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                // Integer division maps a pixel to its module, and subtracting quiet pushes
                // quiet-zone pixels out of range: at 3 px and quiet 2, pixel 5 gives 5 / 3 − 2 =
                // −1, which counts as light.
                const int mx = x / modulePx - quiet;
                const int my = y / modulePx - quiet;
                const bool inside = mx >= 0 && my >= 0 && mx < code->size() && my < code->size();
                const QRgb expected = inside && code->dark(mx, my) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
                // Failing on the first wrong pixel, with its module named, keeps a bad image from
                // producing thousands of failures.
                if (image.pixel(x, y) != expected)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 (module %3,%4)").arg(x).arg(y).arg(mx).arg(my)));
            }
        }
    }
};

KIOSK_TEST_MAIN(TestQrCode)
#include "test_qr_code.moc"
