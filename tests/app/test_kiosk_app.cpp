/*
 * Drives a whole KioskApp window through its staff and sale paths: the entrances to the setup
 * screen (the S shortcut with modifiers and five corner taps), how they are held back until
 * settings load, focus returning to a typing page, the cross-fade between pages, idle activity,
 * theme and language switches, and a PIN lockout that survives a restart. Before each app is
 * built, QSettings is written, so the settings are fixed. Time moves only through
 * ManualScheduler::advance, so idle countdowns and lockouts give exact numbers. Credentials come
 * from a MemoryTokenStore held by the test object or made locally.
 */
#include "app/kiosk_app.h"
#include "core/config/memory_token_store.h"
#include "ui/screens/shared/attract_screen.h"
#include "ui/screens/sale/details_screen.h"
#include "ui/screens/setup/setup_screen.h"
#include "task_helpers.h"
#include "temp_settings.h"
#include "core/time/manual_scheduler.h"
#include "ui/theming/theme_host.h"
#include "ui/widgets/physical_keyboard.h"
#include "ui/widgets/text_editing.h"
#include "test_main.h"

#include <QLineEdit>
#include <QAbstractButton>
#include <QSettings>
#include <QtTest>

namespace {

// Clears the whole store before writing, so each test starts with only the listed keys; an empty
// list gives the first-run store. sync() flushes the values before the next KioskApp reads them.
void storeSettings(const QList<QPair<QString, QVariant>> &values)
{
    QSettings store(QStringLiteral("Korvane"), QStringLiteral("Kiosk"));
    store.clear();
    for (const auto &[key, value] : values)
        store.setValue(key, value);
    store.sync();
}

// Sends a press and a release of S with the given modifiers straight to target through sendEvent,
// so the keyboard focus is bypassed; autoRepeat marks both events as repeats.
void pressKey(QWidget *target, Qt::KeyboardModifiers mods, bool autoRepeat = false)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_S, mods, QStringLiteral("s"), autoRepeat);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_S, mods, QStringLiteral("s"), autoRepeat);
    QApplication::sendEvent(target, &release);
}

} // namespace

class TestKioskApp : public QObject {
    Q_OBJECT

private:
    TempSettings m_settingsFolder;
    MemoryTokenStore m_tokens;

    // Builds a kiosk with demo and setup_done set, shows it at 1280x800 and spins events until the
    // controller reports ready, so the caller starts on the attract page. If the wait gives up,
    // qFatal stops the whole run instead of failing one test.
    std::unique_ptr<KioskApp> demoKiosk(ManualScheduler &clock)
    {
        storeSettings({{"demo", true}, {"setup_done", true}});
        auto app = std::make_unique<KioskApp>(clock, KioskController::Options{&m_tokens, {}});
        app->resize(1280, 800);
        app->show();
        if (!processEventsUntil([&] { return app->controller().serviceState() == ServiceState::ready; }))
            qFatal("the demo kiosk did not become ready");
        return app;
    }

private slots:
    void firstRunShowsSetupAndIgnoresTheStaffEntrances()
    {
        // With an empty store setup is not done, so setup is the ordinary page, not an overlay,
        // and it has no setupClose button to leave it.
        storeSettings({});
        ManualScheduler clock;
        KioskApp app(clock, KioskController::Options{&m_tokens, {}});
        app.resize(1280, 800);
        app.show();
        // The page is only chosen once settings are loaded, so this wait comes before the page
        // check.
        QVERIFY(processEventsUntil([&] { return app.controller().settingsLoaded(); }));
        QVERIFY(processEventsUntil([&] { return app.currentPageKey() == u"setup"; }));
        QCOMPARE(app.currentPage()->objectName(), QStringLiteral("setupScreen"));
        QVERIFY(!app.currentPage()->findChild<QAbstractButton *>(QStringLiteral("setupClose")));
        // Neither the shortcut nor a direct _openSetup call opens the overlay while setup is the
        // page itself.
        pressKey(&app, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(!app.setupOpen());
        app._openSetup();
        QVERIFY(!app.setupOpen());
    }

    void shortcutOpensSetupOnce()
    {
        ManualScheduler clock;
        auto app = demoKiosk(clock);
        QCOMPARE(app->currentPageKey(), QStringLiteral("attract"));

        // Alt alone, and a Control+Alt auto-repeat, are both ignored; only a fresh press with
        // Control (or Meta, as the later presses show) opens setup.
        pressKey(app.get(), Qt::AltModifier); // no Control or Meta
        QVERIFY(!app->setupOpen());
        pressKey(app.get(), Qt::ControlModifier | Qt::AltModifier, true); // a repeat
        QVERIFY(!app->setupOpen());
        pressKey(app.get(), Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(app->setupOpen());
        auto *setup = app->findChild<QWidget *>(QStringLiteral("setupScreen"));
        QVERIFY(setup);
        // A second shortcut while setup is open must not stack another setup screen, so exactly
        // one child named setupScreen exists.
        pressKey(app.get(), Qt::MetaModifier | Qt::AltModifier);
        QCOMPARE(app->findChildren<QWidget *>(QStringLiteral("setupScreen")).size(), 1);

        QTest::mouseClick(setup->findChild<QAbstractButton *>(QStringLiteral("setupClose")), Qt::LeftButton);
        QVERIFY(!app->setupOpen());
        // After closing, Meta+Alt opens setup again.
        pressKey(app.get(), Qt::MetaModifier | Qt::AltModifier);
        QVERIFY(app->setupOpen());
    }

    // Staff at a keyboard: the shortcut, the PIN typed and Enter, with no
    // touch in between, unlock the setup.
    void pinTypedAfterTheShortcutUnlocks()
    {
        ManualScheduler clock;
        auto app = demoKiosk(clock);
        app->show();
        // keyClick targets QApplication::focusWidget(), which is only set once the window is
        // active.
        QVERIFY(QTest::qWaitForWindowActive(app.get()));
        // The shortcut goes to the focused widget, not the app, so setup must take the focus for
        // the digits and Return that follow to reach it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
        auto *setup = app->findChild<SetupScreen *>(QStringLiteral("setupScreen"));
        QVERIFY(setup);
        QVERIFY(!setup->unlocked());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5173"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(setup->unlocked());
    }

    // Setup closed over a typing page: the page's hardware input has the
    // focus again, so typing reaches the field and Space is a space, not
    // the header's theme switch.
    void closedSetupGivesTheKeyboardBack()
    {
        ManualScheduler clock;
        auto app = demoKiosk(clock);
        QVERIFY(QTest::qWaitForWindowActive(app.get()));
        KioskController &c = app->controller();
        c.start();
        // start, then the first membership, then chooseNew leads to the details page, whose field
        // takes typed input.
        c.choose(c.catalog().memberships.first());
        c.chooseNew();
        QCOMPARE(app->currentPageKey(), QStringLiteral("details"));
        auto *page = qobject_cast<DetailsScreen *>(app->currentPage());
        QVERIFY(page);
        // QTRY_COMPARE retries because the hardware input gets the focus some time after the page
        // appears.
        QTRY_COMPARE(QApplication::focusWidget(), page->findChild<PhysicalKeyboardInput *>());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
        auto *setup = app->findChild<QWidget *>(QStringLiteral("setupScreen"));
        // While open, setup holds the focus inside itself.
        QVERIFY(setup && setup->isAncestorOf(QApplication::focusWidget()));
        QTest::mouseClick(setup->findChild<QAbstractButton *>(QStringLiteral("setupClose")), Qt::LeftButton);
        QVERIFY(!app->setupOpen());
        QCOMPARE(QApplication::focusWidget(), page->findChild<PhysicalKeyboardInput *>());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ana P"));
        QCOMPARE(page->field(DetailsScreen::name)->text(), QStringLiteral("Ana P"));
        // The space in "Ana P" must have gone into the field and not switched the theme, so the
        // palette is still light.
        QVERIFY(!ThemeHost::of(app.get()).palette.isDark());
    }

    void otherKeysReachTheFocusedControl()
    {
        ManualScheduler clock;
        auto app = demoKiosk(clock);
        // A plain field inside the app: S without modifiers must reach it as text and must not
        // count as the shortcut.
        QLineEdit field(app.get());
        field.show();
        field.setFocus();
        QTest::keyClick(&field, Qt::Key_S);
        QCOMPARE(field.text(), QStringLiteral("s"));
        QVERIFY(!app->setupOpen());
    }

    void pagesFollowTheStepWithACrossFade()
    {
        ManualScheduler clock;
        auto app = demoKiosk(clock);
        // QPointer turns null when the page is deleted, so the test can wait for the old page to
        // go without keeping a dangling pointer.
        QPointer<QWidget> attract = app->currentPage();
        app->controller().start();
        QCOMPARE(app->currentPageKey(), QStringLiteral("catalog"));
        QPointer<QWidget> catalog = app->currentPage();
        QVERIFY(catalog != attract);
        // Both are on screen while the fade runs; the old one goes after it.
        QVERIFY(attract);
        // Waits up to 2000 ms for the fade to end and the old attract page to be deleted.
        QVERIFY(processEventsUntil([&] { return attract.isNull(); }, 2000));
        // A notification without a change of step keeps the page.
        app->controller().touch();
        app->controller().toggleAddon(app->controller().catalog().addons.first());
        QCOMPARE(app->currentPage(), catalog.data());
    }

    void everyPressOnAPageIsActivity()
    {
        ManualScheduler clock;
        auto app = demoKiosk(clock);
        KioskController &c = app->controller();
        c.start();
        // Worked numbers: the idle limit starts at 90 s, and after 30 000 ms 60 s are left; a
        // press and release anywhere on the page brings it back to 90.
        clock.advance(30'000);
        QCOMPARE(c.idleSecondsLeft(), 60);
        QTest::mousePress(app->currentPage(), Qt::LeftButton, {}, QPoint(400, 400));
        QTest::mouseRelease(app->currentPage(), Qt::LeftButton, {}, QPoint(400, 400));
        QCOMPARE(c.idleSecondsLeft(), 90);

        // Presses on the staff setup do not keep the sale alive.
        clock.advance(30'000);
        // Another 30 s leaves 60; a click on the setup overlay must leave it at 60, not reset it.
        app->_openSetup();
        auto *setup = app->findChild<QWidget *>(QStringLiteral("setupScreen"));
        QTest::mouseClick(setup, Qt::LeftButton, {}, QPoint(300, 300));
        QCOMPARE(c.idleSecondsLeft(), 60);
    }

    void themeFollowsTheStyledAppearance()
    {
        ManualScheduler clock;
        auto app = demoKiosk(clock);
        QVERIFY(!ThemeHost::of(app.get()).palette.isDark());
        // setDark must reach the theme of both the window and the page inside it.
        app->controller().setDark(true);
        QVERIFY(ThemeHost::of(app.get()).palette.isDark());
        QVERIFY(ThemeHost::of(app->currentPage()).palette.isDark());
    }

    // A page over the pages wears the kiosk theme: in dark mode its
    // background is the dark palette's, not the application's light grey.
    void setupOverlayWearsTheTheme_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void setupOverlayWearsTheTheme()
    {
        QFETCH(bool, dark);
        ManualScheduler clock;
        auto app = demoKiosk(clock);
        if (dark)
            app->controller().setDark(true);
        app->_openSetup();
        auto *setup = app->findChild<QWidget *>(QStringLiteral("setupScreen"));
        QVERIFY(setup);
        // Lets the overlay take its size and theme before the window is grabbed.
        QCoreApplication::processEvents();
        const KioskPalette &palette = ThemeHost::of(setup).palette;
        QCOMPARE(palette.isDark(), dark);
        const QImage picture = app->grab().toImage();
        // Samples the middle of the right edge and the bottom-left corner; both must show the
        // palette background, so the overlay covers the whole window in its theme's colour.
        QCOMPARE(picture.pixelColor(app->width() - 5, app->height() / 2), palette.background);
        QCOMPARE(picture.pixelColor(5, app->height() - 5), palette.background);
    }

    // Every text of a framed page comes from the language in force, also
    // after a switch while the page is shown.
    void framedPageFollowsTheLanguage()
    {
        ManualScheduler clock;
        auto app = demoKiosk(clock);
        KioskController &c = app->controller();
        c.start();
        QWidget *page = app->currentPage();
        auto *title = page->findChild<QLabel *>(QStringLiteral("catalogTitle"));
        auto *sub = page->findChild<QLabel *>(QStringLiteral("catalogSub"));
        QVERIFY(title && sub);
        QCOMPARE(title->text(), QStringLiteral("Choose your membership"));
        const QString englishSub = sub->text();
        // Switching to mk must keep the same page object (no rebuild) and update its labels in
        // place with the texts from c.t().
        c.setLanguage(QStringLiteral("mk"));
        QCOMPARE(app->currentPage(), page);
        QCOMPARE(title->text(), c.t().get(QStringLiteral("choose_membership")));
        QCOMPARE(sub->text(), c.t().get(QStringLiteral("choose_membership_sub")));
        QVERIFY(sub->text() != englishSub);
    }

    // The credential store may take seconds to answer: until the settings
    // are read, neither entrance opens setup, where only the build's
    // default PIN would be known and a save would write defaults over the
    // real settings.
    void setupStaysShutWhileSettingsLoad()
    {
        storeSettings({{"demo", true}, {"setup_done", true}, {"staff_pin", "2468"}});
        MemoryTokenStore slowStore;
        // A 400 ms delay keeps settings unread just after show(), which is checked at once below.
        slowStore.delay = std::chrono::milliseconds(400);
        ManualScheduler clock;
        KioskApp app(clock, KioskController::Options{&slowStore, {}});
        app.resize(1280, 800);
        app.show();
        QVERIFY(!app.controller().settingsLoaded());
        pressKey(&app, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(!app.setupOpen());
        auto *attract = qobject_cast<AttractScreen *>(app.currentPage());
        QVERIFY(attract);
        // Five taps at (8, 8), the corner entrance of cornerTapsOpenSetup, also stay shut while
        // loading.
        for (int i = 0; i < 5; ++i)
            QTest::mouseClick(attract, Qt::LeftButton, {}, QPoint(8, 8));
        QVERIFY(!app.setupOpen());

        // Once settings are read, the same shortcut opens setup.
        QVERIFY(processEventsUntil([&] { return app.controller().settingsLoaded(); }));
        pressKey(&app, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(app.setupOpen());
    }

    // Wrong PINs before a restart still count after it.
    void pinLockOutOutlivesARestart()
    {
        storeSettings({{"demo", true}, {"setup_done", true}});
        ManualScheduler clock;
        {
            KioskApp app(clock, KioskController::Options{&m_tokens, {}});
            QVERIFY(processEventsUntil([&] { return app.controller().settingsLoaded(); }));
            for (int i = 0; i < PinLockout::freeTries; ++i)
                app.controller().pinLockout().recordWrong();
            QVERIFY(app.controller().pinLockout().lockedOut());
            // Worked numbers: 10 000 ms pass while locked out; the restarted app still counts
            // freeTries wrong PINs and reports 20 000 ms left, so the lockout deadline carries
            // over and does not start again.
            clock.advance(10'000);
        }
        KioskApp again(clock, KioskController::Options{&m_tokens, {}});
        QVERIFY(processEventsUntil([&] { return again.controller().settingsLoaded(); }));
        QCOMPARE(again.controller().pinLockout().wrongInARow(), PinLockout::freeTries);
        QCOMPARE(again.controller().pinLockout().remainingMs(), 20'000);
    }

    void cornerTapsOpenSetup()
    {
        ManualScheduler clock;
        auto app = demoKiosk(clock);
        auto *attract = qobject_cast<AttractScreen *>(app->currentPage());
        QVERIFY(attract);
        // Five clicks at (8, 8) near the top-left corner of the attract page open setup as an
        // overlay; the sale step stays attract.
        for (int i = 0; i < 5; ++i)
            QTest::mouseClick(attract, Qt::LeftButton, {}, QPoint(8, 8));
        QVERIFY(app->setupOpen());
        QCOMPARE(app->controller().step(), KioskStep::attract);
    }
};

KIOSK_TEST_MAIN(TestKioskApp)
#include "test_kiosk_app.moc"
