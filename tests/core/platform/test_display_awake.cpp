/*
 * Checks that DisplayAwake asks the desktop screen saver, over the session bus, to stay off while
 * the object lives and hands the hold back when it is destroyed. The screen saver is a fake
 * service that records each call. A second case checks that with no such service registered,
 * held() is false.
 */
#include "core/platform/display_awake.h"
#include "test_main.h"

#include <QDBusConnection>
#include <QtTest>

// Stands in for the desktop's screen saver on a private session bus.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    QStringList inhibitedBy;
    QList<uint> released;

public slots:
    uint Inhibit(const QString &application, const QString &reason)
    {
        inhibitedBy << application + QStringLiteral(": ") + reason;
        // A fixed cookie lets the test check that UnInhibit receives exactly the value Inhibit
        // handed out.
        return 4711;
    }
    void UnInhibit(uint cookie) { released << cookie; }
};

class TestDisplayAwake : public QObject {
    Q_OBJECT

private slots:
    void holdsTheScreenSaverWhileItLives()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY2(bus.isConnected(), "runs under dbus-run-session");
        FakeScreenSaver saver;
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));

        {
            DisplayAwake awake(QStringLiteral("backdrop video"));
            QVERIFY(awake.held());
            QCOMPARE(saver.inhibitedBy, QStringList{QStringLiteral("test_display_awake: backdrop video")});
            QVERIFY(saver.released.isEmpty());
        }
        // The release reaches the fake through the bus and the event loop, so QTRY_COMPARE keeps
        // processing events until it arrives instead of checking once.
        QTRY_COMPARE(saver.released, QList<uint>{4711});

        bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
    }

    void withoutAScreenSaverNothingIsHeld()
    {
        DisplayAwake awake(QStringLiteral("backdrop video"));
        QVERIFY(!awake.held());
    }
};

KIOSK_TEST_GUILESS_MAIN(TestDisplayAwake)
#include "test_display_awake.moc"
