// Opening libmpv while the program runs, and starting it beside the toolkit:
// what the kiosk says and does when the library is missing or is not libmpv.

#include "media/mpv_library.h"
#include "media/mpv_startup.h"
#include "test_main.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>
#include <cstring>

namespace {

// Not a library at all: what a broken install leaves behind.
bool writeNonLibrary(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("not a shared library\n") > 0;
}

} // namespace

class TestMpvStartup : public QObject {
    Q_OBJECT

private slots:
    void opensTheInstalledLibrary()
    {
        QString error = QStringLiteral("not run");
        const std::optional<MpvLibrary> mpv = MpvLibrary::open(MpvLibrary::defaultFileNames(), &error);
        QVERIFY2(mpv, qPrintable(error));
        QVERIFY(error.isEmpty());
        QCOMPARE(mpv->client_api_version() >> 16, MPV_CLIENT_API_VERSION >> 16);
        // Every function the program calls was found, not just the first.
        QVERIFY(mpv->render_context_free);
        QVERIFY(mpv->wait_event);
    }

    void saysWhyNoLibraryOpened_data()
    {
        QTest::addColumn<QStringList>("fileNames");
        QTest::addColumn<QStringList>("reasons");
        QTest::newRow("no such file") << QStringList{"libkiosk-test-no-such-mpv.so.9"}
                                      << QStringList{"libkiosk-test-no-such-mpv.so.9"};
        // A real library that is not libmpv: the missing function is named.
        QTest::newRow("not libmpv") << QStringList{"libz.so.1"} << QStringList{"libz.so.1", "lacks mpv_client_api_version"};
        QTest::newRow("every name tried")
            << QStringList{"libkiosk-test-no-such-mpv.so.9", "libz.so.1"}
            << QStringList{"libkiosk-test-no-such-mpv.so.9", "lacks mpv_"};
    }

    void saysWhyNoLibraryOpened()
    {
        QFETCH(QStringList, fileNames);
        QFETCH(QStringList, reasons);
        QString error;
        QVERIFY(!MpvLibrary::open(fileNames, &error));
        QVERIFY2(error.startsWith(QStringLiteral("libmpv cannot be loaded: ")), qPrintable(error));
        for (const QString &reason : reasons)
            QVERIFY2(error.contains(reason), qPrintable(error));
    }

    void fallsBackToTheNextName()
    {
        // The last name tried is the one a development package installs.
        const QStringList names{QStringLiteral("libkiosk-test-no-such-mpv.so.9"), MpvLibrary::defaultFileNames().last()};
        QString error = QStringLiteral("not run");
        QVERIFY2(MpvLibrary::open(names, &error), qPrintable(error));
        QVERIFY(error.isEmpty());
    }

    void startsAPlayerWithTheCNumericLocale()
    {
        // What QApplication leaves behind on a German PC, say.
        std::setlocale(LC_NUMERIC, "C.UTF-8");
        MpvStartup start;
        QString error = QStringLiteral("not run");
        QVERIFY2(start.finish(&error), qPrintable(error));
        QVERIFY(error.isEmpty());
        QCOMPARE(std::strcmp(std::setlocale(LC_NUMERIC, nullptr), "C"), 0);
    }

    void saysWhyWhenTheLibraryDoesNotOpen()
    {
        MpvStartup start([](QString *error) {
            static const std::optional<MpvLibrary> none =
                MpvLibrary::open({QStringLiteral("libkiosk-test-no-such-mpv.so.9")}, error);
            return none ? &*none : nullptr;
        });
        QString error;
        QVERIFY(!start.finish(&error));
        QVERIFY2(error.contains(QStringLiteral("libkiosk-test-no-such-mpv.so.9")), qPrintable(error));
        // Asking again gives the same answer; nothing is started twice.
        QString again;
        QVERIFY(!start.finish(&again));
        QCOMPARE(again, error);
    }

    void theKioskEndsWithItsMessageWithoutLibmpv()
    {
        // The loader looks in LD_LIBRARY_PATH first: a broken libmpv there
        // stands in for a PC whose libmpv is broken or gone.
        QTemporaryDir libraries;
        QTemporaryDir settings;
        for (const QString &name : {MpvLibrary::defaultFileNames().first(), QStringLiteral("libmpv.so")})
            QVERIFY(writeNonLibrary(libraries.filePath(name)));
        QProcess kiosk;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"), libraries.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        kiosk.setProcessEnvironment(environment);
        kiosk.start(QStringLiteral(KIOSK_PROGRAM), {});
        QVERIFY(kiosk.waitForFinished(60000));
        QCOMPARE(kiosk.exitStatus(), QProcess::NormalExit);
        QCOMPARE(kiosk.exitCode(), 1);
        // Qt may warn about the environment first; the kiosk's own line is the last.
        const QString said = QString::fromUtf8(kiosk.readAllStandardError()).trimmed();
        QVERIFY2(said.section(QLatin1Char('\n'), -1).startsWith(
                     QStringLiteral("korvane-kiosk: the video back end cannot start: libmpv cannot be loaded: ")),
                 qPrintable(said));
        // The first page is built while libmpv loads, but nothing of the
        // kiosk's settings is stored by a kiosk that does not start.
        const QString stored = settings.filePath(QStringLiteral("Korvane/Kiosk.conf"));
        QVERIFY2(QSettings(stored, QSettings::IniFormat).allKeys().isEmpty(), qPrintable(stored));
    }
};

KIOSK_TEST_GUILESS_MAIN(TestMpvStartup)
#include "test_mpv_startup.moc"
