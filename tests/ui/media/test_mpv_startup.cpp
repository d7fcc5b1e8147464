// Opening libmpv while the program runs, and starting it beside the toolkit:
// what the kiosk says and does when the library is missing or is not libmpv.

#include "ui/media/library_preload.h"
#include "ui/media/mpv_library.h"
#include "ui/media/mpv_startup.h"
#include "test_main.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>
#include <cstring>
#include <future>

#include <dlfcn.h>

namespace {

// Not a library at all: what a broken install leaves behind.
bool writeNonLibrary(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("not a shared library\n") > 0;
}

bool isLoaded(const QString &path)
{
    void *handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

QStringList fileNamesOf(const QStringList &libraries)
{
    QStringList names;
    for (const QString &library : libraries)
        names.append(QFileInfo(library).fileName());
    return names;
}

// The chain of test libraries, copied where nothing else of the program is.
QString copyOfTheChain(const QTemporaryDir &folder)
{
    const QFileInfo top(QStringLiteral(KIOSK_PRELOAD_TOP));
    for (const char *name : {"libkiosk_preload_leaf.so", "libkiosk_preload_middle.so", "libkiosk_preload_top.so"}) {
        if (!QFile::copy(top.dir().filePath(QLatin1String(name)), folder.filePath(QLatin1String(name))))
            return {};
    }
    return folder.filePath(QStringLiteral("libkiosk_preload_top.so"));
}

} // namespace

class TestMpvStartup : public QObject {
    Q_OBJECT

private slots:
    // First, while libmpv and what it needs are not loaded yet.
    void namesWhatLibmpvNeedsAsTheSystemLoaderFindsIt()
    {
        const QString mpv = LibraryPreload::locate(MpvLibrary::defaultFileNames().constFirst());
        QVERIFY2(QFileInfo(mpv).isAbsolute(), qPrintable(mpv));
        // The system's loader lists what a library needs and the file it takes for each.
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {mpv});
        QVERIFY(ldd.waitForFinished(30000));
        QCOMPARE(ldd.exitCode(), 0);
        QMap<QString, QString> taken;
        for (const QString &line : QString::fromLocal8Bit(ldd.readAllStandardOutput()).split(u'\n')) {
            const QStringList parts = line.trimmed().split(u' ');
            if (parts.size() >= 3 && parts.at(1) == u"=>")
                taken.insert(parts.at(0), parts.at(2));
        }
        QVERIFY(!taken.isEmpty());

        const QStringList order = LibraryPreload::leafFirst(mpv);
        QSet<QString> listed;
        for (const QString &library : order) {
            const QString name = QFileInfo(library).fileName();
            listed.insert(name);
            // Named by a file, it is the loader's own choice.
            if (library.contains(u'/'))
                QCOMPARE(library, taken.value(name));
        }
        // Every library the loader would bring in and this process lacks is there.
        for (auto it = taken.constBegin(); it != taken.constEnd(); ++it) {
            if (!isLoaded(it.value()))
                QVERIFY2(listed.contains(it.key()), qPrintable(it.key()));
        }
    }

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

    void startsThePlayerOnlyOnceTheLocaleIsSettled()
    {
        // Opening starts before the application exists, as in the program,
        // and the application sets the environment's locale meanwhile: here
        // as the opening ends. The probe player must be made only after
        // startPlayer(), in the numeric locale "C".
        static QStringList localesAtCreate;
        static MpvLibrary recording;
        recording.create = [] {
            localesAtCreate.append(QString::fromLatin1(std::setlocale(LC_NUMERIC, nullptr)));
            return static_cast<mpv_handle *>(nullptr);
        };
        localesAtCreate.clear();
        std::promise<void> opened;
        MpvStartup start([&opened](QString *) {
            std::setlocale(LC_NUMERIC, "C.UTF-8");
            opened.set_value();
            return &recording;
        });
        opened.get_future().wait();
        start.startPlayer();
        QString error;
        // The stand-in makes no player, and says so.
        QVERIFY(!start.finish(&error));
        QVERIFY2(error.contains(QStringLiteral("could not create a player")), qPrintable(error));
        QCOMPARE(localesAtCreate, QStringList{QStringLiteral("C")});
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

    void opensWhatALibraryNeedsLeafFirst()
    {
        // Copied, so that the libraries are found only through the folder the
        // top one names ($ORIGIN), and that no other test has loaded them.
        QTemporaryDir folder;
        const QString top = copyOfTheChain(folder);
        QVERIFY(!top.isEmpty());
        const QStringList order = LibraryPreload::leafFirst(top);
        // The middle one needs the leaf, which the top needs as well: once each.
        QCOMPARE(fileNamesOf(order), (QStringList{"libkiosk_preload_leaf.so", "libkiosk_preload_middle.so"}));
        // Found through the library's own folder, they are named by path:
        // asked by name, the loader would not look there.
        for (const QString &library : order)
            QCOMPARE(QFileInfo(library).absolutePath(), folder.path());

        LibraryPreload::open(top);
        QVERIFY(isLoaded(folder.filePath(QStringLiteral("libkiosk_preload_leaf.so"))));
        QVERIFY(isLoaded(folder.filePath(QStringLiteral("libkiosk_preload_middle.so"))));
        // The library itself is left to whoever opens it.
        QVERIFY(!isLoaded(top));
        // What is loaded already is not opened again.
        QCOMPARE(LibraryPreload::leafFirst(top), QStringList());
    }

    void preloadsNothingFromWhatIsNoLibrary_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("not a shared library\n");
        QFile real(QStringLiteral(KIOSK_PRELOAD_TOP));
        QVERIFY(real.open(QIODevice::ReadOnly));
        const QByteArray library = real.readAll();
        // Cut off inside the header, and before the dynamic section.
        QTest::newRow("header only") << library.left(64);
        QTest::newRow("half") << library.left(library.size() / 2);
        QByteArray otherWordSize = library;
        otherWordSize[4] = char(sizeof(void *) == 8 ? 1 : 2);
        QTest::newRow("other word size") << otherWordSize;
    }

    void preloadsNothingFromWhatIsNoLibrary()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("libkiosk-broken.so")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QCOMPARE(LibraryPreload::leafFirst(file.fileName()), QStringList());
        LibraryPreload::open(file.fileName());
        QCOMPARE(LibraryPreload::leafFirst(folder.filePath(QStringLiteral("libkiosk-no-such.so"))), QStringList());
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
