// The kiosk window on a real X server without a window manager, the way a
// kiosk PC often runs: the window must cover the screen by itself, and the
// pixels must reach the display (the root window), not only the widget.

#include "app/full_screen.h"
#include "app/kiosk_app.h"
#include "core/config/memory_token_store.h"
#include "task_helpers.h"
#include "temp_settings.h"
#include "core/time/manual_scheduler.h"
#include "test_main.h"

#include <QScreen>
#include <QSettings>
#include <QWindow>
#include <QtTest>

class TestFullScreen : public QObject {
    Q_OBJECT

private:
    TempSettings m_settingsFolder;
    MemoryTokenStore m_tokens;

private slots:
    void kioskCoversTheScreenWithoutAWindowManager()
    {
        QSettings store(QStringLiteral("Korvane"), QStringLiteral("Kiosk"));
        store.setValue("demo", true);
        store.setValue("setup_done", true);
        store.sync();

        ManualScheduler clock;
        KioskApp app(clock, KioskController::Options{&m_tokens, {}});
        showOnWholeScreen(&app);
        QScreen *screen = QGuiApplication::primaryScreen();
        QCOMPARE(screen->geometry(), QRect(0, 0, 1920, 1080));
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        QVERIFY(processEventsUntil([&] { return app.controller().serviceState() == ServiceState::ready; }));
        QCOMPARE(app.geometry(), screen->geometry());

        // What the display shows is what the kiosk drew: sample the root
        // window against the widget's own picture across the whole screen.
        QImage drawn;
        QImage shown;
        const bool same = processEventsUntil([&] {
            drawn = app.grab().toImage().convertToFormat(QImage::Format_RGB32);
            shown = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
            if (shown.size() != QSize(1920, 1080) || drawn.size() != shown.size())
                return false;
            for (int y = 5; y < 1080; y += 97) {
                for (int x = 5; x < 1920; x += 89) {
                    if (drawn.pixel(x, y) != shown.pixel(x, y))
                        return false;
                }
            }
            return true;
        });
        QVERIFY2(same, "the root window does not show the kiosk");
        // Not an empty screen: the attract page has its own background and
        // a primary-coloured Start button somewhere.
        QVERIFY(shown.pixel(960, 540) != qRgb(0, 0, 0));
        QSet<QRgb> colours;
        for (int y = 0; y < 1080; y += 7)
            for (int x = 0; x < 1920; x += 7)
                colours.insert(shown.pixel(x, y));
        QVERIFY(colours.size() > 10);

        // A change of the screen's geometry (another resolution, another
        // display) is followed; here the window is made smaller by hand and
        // the screen announces its geometry again.
        app.setGeometry(100, 100, 640, 480);
        QTRY_COMPARE(app.geometry().size(), QSize(640, 480));
        Q_EMIT screen->geometryChanged(screen->geometry());
        QTRY_COMPARE(app.geometry(), screen->geometry());
    }
};

KIOSK_TEST_MAIN(TestFullScreen)
#include "test_full_screen.moc"
