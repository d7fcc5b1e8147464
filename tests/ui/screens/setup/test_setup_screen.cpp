/*
 * Exercises the kiosk's setup screen end to end: PIN unlock and lockout, form checks and saving,
 * connection and preview tests, how the on-screen keyboard follows and resets with the active
 * field, idle closing, and the demo outcome chooser. Each test builds a SetupScene, which writes
 * the settings for a live, demo or fresh kiosk, boots a KioskController on a ManualScheduler and
 * opens the screen in a ThemedWindow. The lockout, idle and connection-test timers run on that
 * scheduler, so tests move virtual time with clock.advance. Requests to the fixture's HTTP server
 * go over a real socket and are awaited with processEventsUntil or waitForRequests. Results are
 * read back from the page's accessors, its named child widgets and the stored settings.
 */
#include "demo_harness.h"
#include "live_control_fixture.h"
#include "page_harness.h"
#include "temp_settings.h"
#include "core/api/demo_control_client.h"
#include "build_config.h"
#include "core/config/staff_pin.h"
#include "ui/screens/setup/setup_outcome_chooser.h"
#include "ui/screens/setup/setup_screen.h"
#include "ui/screens/setup/setup_status_panel.h"
#include "core/state/pin_lockout.h"
#include "ui/theming/kiosk_fonts.h"
#include "ui/widgets/big_button.h"
#include "ui/widgets/choice_chip.h"
#include "ui/widgets/glyph_button.h"
#include "ui/widgets/keyboard_key.h"
#include "ui/widgets/kiosk_text_field.h"
#include "ui/widgets/on_screen_keyboard.h"
#include "ui/widgets/physical_keyboard.h"
#include "ui/widgets/text_editing.h"
#include "ui/widgets/toggle_switch.h"
#include "test_main.h"

#include <QAccessible>
#include <QtTest>

namespace {

// The PIN a kiosk accepts until staff set another one; the first-run form is expected to offer it.
const QString defaultPin = QString::fromUtf8(BuildConfig::defaultStaffPin);
// A distinctive token value, so tests can search everything shown on screen for it and prove it
// never appears in clear.
const QString secretToken = QStringLiteral("tok-7f3a9c-secret");

// Every key and value of the settings file, to see that nothing was written.
QMap<QString, QVariant> storedSettings()
{
    // Opens the same organisation and application pair that the tests read after a save, so this
    // snapshot and those checks see one store.
    QSettings store(QStringLiteral("Korvane"), QStringLiteral("Kiosk"));
    // Tests take one snapshot before an action and one after and compare them whole, so any added,
    // changed or removed key shows up.
    QMap<QString, QVariant> all;
    for (const QString &key : store.allKeys())
        all.insert(key, store.value(key));
    return all;
}

// A kiosk on a local Control (or in demo mode), with the setup screen open
// over it as staff open it, or as on first run.
struct SetupScene {
    // The local Control's fake HTTP server. Its URL becomes the live kiosk's address and also
    // serves the preview route that tests re-route.
    LiveControlFixture control;
    // Virtual clock for the controller; nothing timed on it moves until a test calls advance.
    ManualScheduler clock;
    // Token store handed to the controller. A test reads tokens.token directly to see what a save
    // stored.
    MemoryTokenStore tokens;
    // Held by pointer so it can be built after the settings are written, since boot reads them.
    std::unique_ptr<KioskController> controller;
    // Replaced on each open(), which destroys the previous window along with anything it still
    // holds.
    std::unique_ptr<ThemedWindow> window;
    // A QPointer, so it becomes null when a test deletes the page before reopening, instead of
    // dangling.
    QPointer<SetupScreen> page;
    // Counts the page's closed signals, so a test can tell a close from a save, an idle timeout or
    // the close button apart from no close at all.
    int closed = 0;

    // live stores an address, setup_done and the secret token. demo stores the demo flag and
    // setup_done. fresh stores nothing, as on a first run.
    enum class Kiosk { live, demo, fresh };

    explicit SetupScene(Kiosk kiosk = Kiosk::live, bool firstRun = false)
    {
        // Stays empty for Kiosk::fresh, so no settings are written for it.
        QList<QPair<QString, QVariant>> values;
        // Cleared first so that only the live kiosk boots with a token; demo and fresh start
        // without one.
        tokens.token.reset();
        if (kiosk == Kiosk::live) {
            values = {{"control_url", control.server.url().toString()}, {"setup_done", true}};
            tokens.token = secretToken;
        } else if (kiosk == Kiosk::demo) {
            values = {{"demo", true}, {"setup_done", true}};
        }
        LiveControlFixture::storeSettings(values);
        // The preview comes from this Control's server too, never the cloud.
        controller = std::make_unique<KioskController>(
            clock, KioskController::Options{&tokens, control.server.url("/api/kiosk/preview")});
        // The demo answers on virtual time, Control over a real socket.
        if (kiosk == Kiosk::demo)
            finish(clock, controller->boot());
        else
            runTask(controller->boot());
        // Opened only after boot has finished, so the screen sees the kiosk's settled state.
        open(firstRun);
    }

    // Called again after a test deletes the page, to show a fresh screen over the same controller.
    // State kept by the controller, such as the lockout, carries over.
    void open(bool firstRun = false)
    {
        window = std::make_unique<ThemedWindow>(*controller);
        // The window holds the page, so the page lives until the test deletes it or the next
        // open() replaces the window.
        page = window->hold(new SetupScreen(*controller, firstRun, window.get()));
        // The lambda captures this, so the scene must outlive the page.
        QObject::connect(page, &SetupScreen::closed, [this] { ++closed; });
    }

    template <typename W = QWidget>
    W *find(const QString &name) const
    {
        // Searches all descendants of the page by object name.
        W *found = page->findChild<W *>(name);
        // When no widget has that name, a warning naming it is logged and null is returned, so the
        // log shows which name was missing when the test then fails.
        if (!found)
            qWarning("no %s", qPrintable(name));
        return found;
    }
    void click(const QString &name) const { QTest::mouseClick(find(name), Qt::LeftButton); }

    // Types with the on-screen keys and presses the done key.
    void keyIn(const QString &text) const
    {
        // Each character must match the label of one on-screen key exactly, one click per
        // character.
        for (const QChar c : text)
            QTest::mouseClick(page->keyboard()->keyLabelled(QString(c)), Qt::LeftButton);
    }
    // Enters a PIN on the on-screen keys and submits it with the key labelled Continue, which is
    // the keypad's done key.
    void tryPinOnScreen(const QString &pin) const
    {
        keyIn(pin);
        QTest::mouseClick(page->keyboard()->keyLabelled(QStringLiteral("Continue")), Qt::LeftButton);
    }
    // Enters a PIN through the screen's hardware keyboard input and submits it with Return.
    void tryPinByHardware(const QString &pin) const
    {
        auto *keys = page->findChild<PhysicalKeyboardInput *>();
        QTest::keyClicks(keys, pin);
        QTest::keyClick(keys, Qt::Key_Return);
    }
    void unlock() const { tryPinOnScreen(defaultPin); }

    // Returns the first visible, non-empty label inside the PIN field other than its Staff PIN
    // caption, or an empty string when no error or lockout text is shown.
    QString pinError() const
    {
        // The locked view's field shows wrong PIN and lockout texts.
        auto *field = find<KioskTextField>(QStringLiteral("setupPinEntry"));
        for (auto *label : field->findChildren<QLabel *>())
            if (label->isVisibleTo(field) && label->text() != QStringLiteral("Staff PIN") && !label->text().isEmpty())
                return label->text();
        return {};
    }

    // Runs a connection test and waits for its answer from a real socket.
    void test()
    {
        // Starts the test from the button, as staff would.
        click(QStringLiteral("setupTest"));
        // QVERIFY returns from this helper on a time-out, so the failure is reported here, inside
        // the calling test.
        QVERIFY(processEventsUntil([this] { return !page->testing(); }));
    }
};

} // namespace

class TestSetupScreen : public QObject {
    Q_OBJECT

private:
    // Kept for the life of the test object, and with it through every test in this class.
    TempSettings m_settingsFolder;

private slots:
    // Loads the kiosk's fonts once for all tests, before any screen is built.
    void initTestCase() { loadKioskFonts(); }

    void unlocks_data()
    {
        QTest::addColumn<bool>("hardware");
        QTest::newRow("on-screen keys") << false;
        QTest::newRow("hardware keys and Enter") << true;
    }

    // Runs once with on-screen keys and once with hardware keys. Either way a wrong PIN is refused
    // and the entry cleared, and the right PIN unlocks the form.
    void unlocks()
    {
        QFETCH(bool, hardware);
        SetupScene scene;
        QVERIFY(!scene.page->unlocked());
        // The Save button does not exist before unlocking; it is not merely hidden.
        QVERIFY(!scene.page->findChild<QWidget *>(QStringLiteral("setupSave")));
        const auto tryPin = [&](const QString &pin) {
            hardware ? scene.tryPinByHardware(pin) : scene.tryPinOnScreen(pin);
        };

        tryPin(QStringLiteral("9999"));
        QVERIFY(!scene.page->unlocked());
        // A refused PIN clears the entry, both the stored text and the masked text shown.
        QCOMPARE(scene.page->pinEntry()->text(), QString());
        QCOMPARE(scene.pinError(), QStringLiteral("Wrong PIN"));
        QCOMPARE(scene.find<KioskTextField>(QStringLiteral("setupPinEntry"))->shownText(), QString());

        tryPin(defaultPin);
        QVERIFY(scene.page->unlocked());
        QVERIFY(scene.find<BigButton>(QStringLiteral("setupSave"))->isVisible());
        // A right PIN resets the run of wrong tries to zero.
        QCOMPARE(scene.controller->pinLockout().wrongInARow(), 0);
    }

    // Four wrong PINs are allowed freely, and the fifth starts a lock. Each further wrong PIN
    // after a lock ends doubles the wait, 30, 60, 120, 240 and 480 seconds, until it stops at 900
    // seconds.
    void lockoutGrowsOnTheSchedulerAndARightPinEndsIt()
    {
        SetupScene scene;
        // Four wrong PINs: still within the free tries.
        for (int i = 0; i < 4; ++i)
            scene.tryPinOnScreen(QStringLiteral("0000"));
        QVERIFY(!scene.controller->pinLockout().lockedOut());

        // 900 appears twice to show that the wait stops growing at 900 seconds and does not reach
        // 1800.
        const QList<int> locks{30, 60, 120, 240, 480, 900, 900};
        for (int seconds : locks) {
            scene.tryPinOnScreen(QStringLiteral("0000"));
            QVERIFY(scene.controller->pinLockout().lockedOut());
            // Seconds become words: 30 gives "30 seconds", 60 gives "1 minute", and 120 gives "2
            // minutes" through seconds / 60, as 900 gives "15 minutes".
            const QString words = seconds < 60   ? QStringLiteral("%1 seconds").arg(seconds)
                                  : seconds == 60 ? QStringLiteral("1 minute")
                                                  : QStringLiteral("%1 minutes").arg(seconds / 60);
            QCOMPARE(scene.pinError(), QStringLiteral("Too many wrong PINs. Try again in %1.").arg(words));
            // The on-screen keypad is disabled for as long as the lock lasts.
            QVERIFY(!scene.page->keyboard()->isEnabled());

            // The right PIN typed by hardware is refused during the lock.
            scene.tryPinByHardware(defaultPin);
            QVERIFY(!scene.page->unlocked());

            // Stops one second before the lock ends; for 30 seconds that is 29,000 ms, leaving "1
            // second" shown.
            scene.clock.advance(seconds * 1000 - 1000);
            QCOMPARE(scene.pinError(), QStringLiteral("Too many wrong PINs. Try again in 1 second."));
            // The last second ends the lock. The keypad comes back and the text returns to the
            // plain wrong-PIN message.
            scene.clock.advance(1000);
            QVERIFY(!scene.controller->pinLockout().lockedOut());
            QVERIFY(scene.page->keyboard()->isEnabled());
            QCOMPARE(scene.pinError(), QStringLiteral("Wrong PIN"));
        }
        // A right PIN after all these locks unlocks the form and resets the wrong-try count.
        scene.tryPinOnScreen(defaultPin);
        QVERIFY(scene.page->unlocked());
        QCOMPARE(scene.controller->pinLockout().wrongInARow(), 0);
    }

    // The lockout lives in the controller, not in the screen, so closing and reopening the setup
    // screen does not restart it.
    void lockoutSurvivesClosingAndReopening()
    {
        SetupScene scene;
        // This many wrong PINs start the first lock.
        for (int i = 0; i < PinLockout::freeTries; ++i)
            scene.tryPinOnScreen(QStringLiteral("0000"));
        scene.click(QStringLiteral("setupClose"));
        QCOMPARE(scene.closed, 1);
        // Deleting the page leaves scene.page null, and open() then builds a new one.
        delete scene.page;

        scene.open();
        // The new screen shows the running lock at once, without a fresh wrong try.
        QVERIFY(scene.pinError().startsWith(QStringLiteral("Too many wrong PINs")));
        scene.tryPinByHardware(defaultPin);
        QVERIFY(!scene.page->unlocked());
        // Waiting out exactly the first lock is enough; the right PIN is then accepted.
        scene.clock.advance(PinLockout::firstLockMs);
        scene.tryPinByHardware(defaultPin);
        QVERIFY(scene.page->unlocked());
    }

    // Each row sets one invalid field and expects that field's message. An empty PIN column means
    // the PIN is left unchanged, so only the address or token is at fault.
    void invalidFormSavesNothing_data()
    {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("error");
        const QString url = QStringLiteral("http://127.0.0.1:7420/");
        QTest::newRow("PIN of three digits") << "123" << url << "t" << "The PIN must be 4 to 8 digits";
        // A leading blank is not trimmed away: it makes the PIN fail the digits-only rule.
        QTest::newRow("PIN with a leading blank") << " 1234" << url << "t" << "The PIN must be 4 to 8 digits";
        // A token of blanks only counts as no token.
        QTest::newRow("no token") << "" << url << "  " << "Enter the kiosk token, or switch on demo mode";
        // A line break in the token is refused, since the token is sent as a header value.
        QTest::newRow("token with a line break")
            << "" << url << "abc\nHost: evil" << "The kiosk token must be one line, without line breaks";
        // Only http addresses ending with a port are accepted; other schemes are refused.
        QTest::newRow("a file address") << "" << "file:///etc/passwd" << "t"
                                        << "The address must start with http:// and end with the port, e.g. "
                                           "http://192.168.1.10:7420/";
        QTest::newRow("address without scheme") << "" << "127.0.0.1:7420" << "t"
                                                << "The address must start with http:// and end with the port, "
                                                   "e.g. http://192.168.1.10:7420/";
    }

    // Every invalid form shows its message in the visible error widget, writes no setting and
    // keeps the screen open.
    void invalidFormSavesNothing()
    {
        QFETCH(QString, pin);
        QFETCH(QString, address);
        QFETCH(QString, token);
        QFETCH(QString, error);
        SetupScene scene;
        scene.unlock();
        const auto before = storedSettings();
        // Fields are set through their text controllers rather than typed, so each row needs only
        // one Save click.
        scene.page->newPinText()->setText(pin);
        scene.page->addressText()->setText(address);
        scene.page->tokenText()->setText(token);
        scene.click(QStringLiteral("setupSave"));
        // error() is empty while the form is valid; value_or turns that into an empty string, so
        // the comparison fails with a readable value.
        QCOMPARE(scene.page->error().value_or(QString()), error);
        QVERIFY(scene.find<QWidget>(QStringLiteral("setupError"))->isVisible());
        QCOMPARE(storedSettings(), before);
        QCOMPARE(scene.closed, 0);
    }

    // A first run opens already unlocked, with no way to close or go back. It can save a demo
    // kiosk without an address or token.
    void firstRunSavesDemoWithoutToken()
    {
        SetupScene scene(SetupScene::Kiosk::fresh, true);
        QCOMPARE(scene.controller->serviceState(), ServiceState::notConfigured);
        QVERIFY(scene.page->unlocked());
        QVERIFY(!scene.page->findChild<QWidget *>(QStringLiteral("setupClose")));
        QVERIFY(!scene.page->findChild<QWidget *>(QStringLiteral("setupBack")));
        QVERIFY(scene.find<QWidget>(QStringLiteral("setupIntro"))->isVisible());
        // The title first, then the introduction.
        const auto top = [&](const QString &name) { return scene.find(name)->mapTo(scene.page, QPoint()).y(); };
        QVERIFY(top(QStringLiteral("setupTitle")) < top(QStringLiteral("setupIntro")));
        // The first-run form offers the default PIN, so saving without typing a PIN stores it.
        QCOMPARE(scene.page->newPinText()->text(), defaultPin);

        scene.click(QStringLiteral("setupDemoSwitch"));
        QVERIFY(scene.page->demoOn());
        scene.click(QStringLiteral("setupSave"));
        // The demo works on virtual time, so each poll moves the clock 50 ms until saving ends.
        QVERIFY(processEventsUntil([&] { scene.clock.advance(50); return !scene.page->saving(); }));
        QCOMPARE(scene.page->error(), std::nullopt);

        QSettings store(QStringLiteral("Korvane"), QStringLiteral("Kiosk"));
        QCOMPARE(store.value("demo").toBool(), true);
        QCOMPARE(store.value("setup_done").toBool(), true);
        // Checked with StaffPin::matches rather than by equality with the stored value.
        QVERIFY(StaffPin::matches(store.value("staff_pin").toString(), defaultPin));
        QVERIFY(scene.controller->settings().setupDone);
        // The shell replaces a first run; it does not close itself.
        QCOMPARE(scene.closed, 0);
    }

    // A save stores the typed address with a trailing slash added, trims the token, keeps the PIN,
    // and reconnects the kiosk to the new Control with the new token.
    void saveStoresTheAddressWithSlashAndReconnects()
    {
        SetupScene scene;
        LiveControlFixture other;
        // A second Control with its own health answer, so the version and terminal shown can only
        // come from the new address.
        other.setHealth(FakeReply::json(
            200, R"({"version":"4.2","kiosk_enabled":true,"terminal":"busy","printer":"ready"})"));
        scene.unlock();
        // The server URL ends in a slash; chopped(1) drops it so the save has to add it back.
        const QString typed = other.server.url().toString().chopped(1);
        scene.page->addressText()->setText(typed);
        scene.page->tokenText()->setText(QStringLiteral(" fresh-token "));
        scene.click(QStringLiteral("setupSave"));
        // The screen closes itself after a save that reconnects.
        QVERIFY(processEventsUntil([&] { return scene.closed == 1; }));

        QSettings store(QStringLiteral("Korvane"), QStringLiteral("Kiosk"));
        QCOMPARE(store.value("control_url").toString(), typed + QLatin1Char('/'));
        QCOMPARE(scene.tokens.token, QStringLiteral("fresh-token"));
        // The PIN field was left empty: the PIN in force stays.
        QVERIFY(scene.controller->settings().pinMatches(defaultPin));
        // Version 4.2 comes from the other Control's health reply, proving the kiosk now talks to
        // it.
        QCOMPARE(scene.controller->health()->version, QStringLiteral("4.2"));
        QCOMPARE(other.server.requests().first().header("Authorization"), QByteArray("Bearer fresh-token"));

        // Reopens over the reconnected kiosk to read its status panel.
        delete scene.page;
        scene.open();
        scene.unlock();
        // Rows are checked by index; value() gives an empty string for a missing row, so a short
        // panel fails the comparison instead of crashing. Row 3 is not checked.
        const QStringList status = scene.find<SetupStatusPanel>(QStringLiteral("setupStatus"))->values();
        QCOMPARE(status.value(0), QStringLiteral("ready"));
        QCOMPARE(status.value(1), QStringLiteral("v4.2, platform unreachable"));
        QCOMPARE(status.value(2), QStringLiteral("busy"));
        QCOMPARE(status.value(4), QStringLiteral("2 memberships"));
    }

    // Preview mode needs neither token nor address, so an empty token and an invalid address do
    // not block the save.
    void previewSkipsTokenAndAddress()
    {
        SetupScene scene;
        scene.unlock();
        scene.page->tokenText()->clear();
        scene.page->addressText()->setText(QStringLiteral("not an address"));
        scene.click(QStringLiteral("setupPreviewSwitch"));
        QVERIFY(scene.page->previewOn());
        QVERIFY(!scene.find<QWidget>(QStringLiteral("setupAddress"))->isVisible());
        QVERIFY(!scene.find<QWidget>(QStringLiteral("setupToken"))->isVisible());
        // With the address and token hidden, the new PIN becomes the active field on the numeric
        // keypad.
        QCOMPARE(scene.page->activeField(), int(SetupScreen::newPin));
        QCOMPARE(scene.page->keyboard()->controller(), scene.page->newPinText());
        QCOMPARE(scene.page->keyboard()->state().layout, KeyboardLayout::numeric);
        // Tab stays on the PIN: nothing else is left to type.
        QTest::keyClick(scene.page->findChild<PhysicalKeyboardInput *>(), Qt::Key_Tab);
        QCOMPARE(scene.page->activeField(), int(SetupScreen::newPin));

        scene.click(QStringLiteral("setupSave"));
        QVERIFY(processEventsUntil([&] { return scene.closed == 1; }));
        QSettings store(QStringLiteral("Korvane"), QStringLiteral("Kiosk"));
        QCOMPARE(store.value("preview").toBool(), true);
        // Saving preview writes demo as false, since the two modes exclude each other.
        QCOMPARE(store.value("demo").toBool(), false);
    }

    // The preview test asks the portal itself: a stored copy from an earlier
    // load must not pass for a portal that cannot be reached.
    void previewTest_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");
        QTest::newRow("loaded") << QByteArray("200") << true
                                << u" · Iron Hall · 2 memberships, 1 products"_qs;
        QTest::newRow("switched off") << QByteArray("404") << false
                                      << u"Cannot reach Korvane Control: The kiosk preview is switched off on 127.0.0.1."_qs;
        QTest::newRow("not a preview, stored copy at hand")
            << QByteArray("html") << false << u"Cannot reach Korvane Control: Cannot reach 127.0.0.1 ("_qs;
    }
    // The preview route is set on the kiosk's own Control, which is where the controller's preview
    // URL points.
    void previewTest()
    {
        QFETCH(QByteArray, status);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        // Planted before the test so a failing load could fall back to it; its name must not show
        // in any result.
        const QString stored = QStringLiteral(R"({"config": {"gym_name": "Stored Hall"}})");
        SetupScene scene;
        QSettings(QStringLiteral("Korvane"), QStringLiteral("Kiosk")).setValue(QStringLiteral("preview_cache"), stored);
        const QByteArray portal = R"({"config": {"gym_name": "Iron Hall"},
            "catalog": {"memberships": [{"id": 7, "name": "Open gym", "amount": 200000},
                                        {"id": 8, "name": "Ten visits", "amount": 90000}],
                        "products": [{"id": 201, "name": "Towel", "amount": 5000}]}})";
        const QString route = QStringLiteral("/api/kiosk/preview");
        // "200" serves a full catalog, "404" an error reply, and anything else an HTML page that
        // is not a preview.
        if (status == "200")
            scene.control.server.route("GET", route, FakeReply::json(200, portal));
        else if (status == "404")
            scene.control.server.route("GET", route, FakeReply::json(404, R"({"message": "no such kiosk"})"));
        else
            scene.control.server.route("GET", route, FakeReply::raw(200, "text/html", "<html>maintenance</html>"));
        scene.unlock();
        scene.click(QStringLiteral("setupPreviewSwitch"));
        scene.test();

        QCOMPARE(scene.page->testOk(), ok);
        // Checked with contains(), since each expected text is only part of the result; the whole
        // result is printed when it fails.
        QVERIFY2(scene.page->testResult().value_or(QString()).contains(text),
                 qPrintable(scene.page->testResult().value_or(QString())));
        // Only a load from the portal replaces the stored copy.
        const QString copy =
            QSettings(QStringLiteral("Korvane"), QStringLiteral("Kiosk")).value(QStringLiteral("preview_cache")).toString();
        // On success the stored copy is the portal's exact reply body.
        QCOMPARE(copy, ok ? QString::fromUtf8(portal) : stored);
        // Nothing of the running kiosk changed: it still runs on its Control.
        QVERIFY(!scene.controller->settings().preview);
    }

    // The keyboard follows the active field. The address starts active on the email layout, Tab
    // moves to the token, a tap on the new PIN gives the numeric layout, and Return on the PIN
    // goes back to the address.
    void keyboardFollowsTheActiveField()
    {
        SetupScene scene;
        scene.unlock();
        OnScreenKeyboard *keys = scene.page->keyboard();
        QCOMPARE(keys->controller(), scene.page->addressText());
        // Mode switches the keyboard to its symbols page; the next check proves it took effect
        // before the field changes.
        keys->press(KeySpec{.action = KeySpec::Action::mode}); // the symbols page
        QVERIFY(keys->state().symbols);
        QTest::keyClick(scene.page->findChild<PhysicalKeyboardInput *>(), Qt::Key_Tab);
        QCOMPARE(keys->controller(), scene.page->tokenText());
        // Each field starts on the letters, whatever page the last one was on.
        QVERIFY(!keys->state().symbols);
        QTest::mouseClick(scene.find(QStringLiteral("setupNewPin")), Qt::LeftButton);
        QCOMPARE(keys->controller(), scene.page->newPinText());
        QCOMPARE(keys->state().layout, KeyboardLayout::numeric);
        // Return on the last field goes back to the first field.
        QTest::keyClick(scene.page->findChild<PhysicalKeyboardInput *>(), Qt::Key_Return);
        QCOMPARE(keys->controller(), scene.page->addressText());
        QCOMPARE(keys->state().layout, KeyboardLayout::email);
        QVERIFY(!keys->state().symbols);
    }

    // A shift (or the symbols page) meant for one field never reaches the
    // next: the keyboard starts afresh whenever the field changes, however
    // it changes.
    void keyboardStartsAfreshForEachField_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("move"); // "tap" the field, "tab", or "done" on the keys
        QTest::newRow("address to token, tapped") << 0 << 1 << "tap";
        QTest::newRow("address to token, Tab") << 0 << 1 << "tab";
        QTest::newRow("token to PIN, done key") << 1 << 2 << "done";
        QTest::newRow("PIN to address, Tab") << 2 << 0 << "tab";
        QTest::newRow("PIN to token, tapped") << 2 << 1 << "tap";
        QTest::newRow("address to PIN, tapped") << 0 << 2 << "tap";
    }
    // fields follows the order of the SetupScreen field indices 0, 1 and 2, so from and to index
    // it and compare with activeField().
    void keyboardStartsAfreshForEachField()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, move);
        const QStringList fields{QStringLiteral("setupAddress"), QStringLiteral("setupToken"),
                                 QStringLiteral("setupNewPin")};
        SetupScene scene;
        scene.unlock();
        OnScreenKeyboard *keys = scene.page->keyboard();
        // The address is active after unlocking; other start fields have to be tapped first.
        if (from != SetupScreen::address)
            QTest::mouseClick(scene.find(fields[from]), Qt::LeftButton);
        QCOMPARE(scene.page->activeField(), from);
        // Shift on, and the symbols page where the field has one.
        keys->press(KeySpec{.action = KeySpec::Action::shift});
        // The numeric PIN keypad has no symbols page, so mode is pressed only for the two text
        // fields.
        if (from != SetupScreen::newPin)
            keys->press(KeySpec{.action = KeySpec::Action::mode});
        QVERIFY(keys->state().shift);

        if (move == u"tap")
            QTest::mouseClick(scene.find(fields[to]), Qt::LeftButton);
        else if (move == u"tab")
            QTest::keyClick(scene.page->findChild<PhysicalKeyboardInput *>(), Qt::Key_Tab);
        else
            keys->press(KeySpec{.action = KeySpec::Action::done});
        QCOMPARE(scene.page->activeField(), to);
        // The same keyboard object serves every field: it is reset, not rebuilt.
        QCOMPARE(scene.page->keyboard(), keys);
        QVERIFY2(!keys->state().shift, "shift stayed on for the next field");
        QVERIFY(!keys->state().symbols);
        QCOMPARE(keys->state().layout, to == SetupScreen::newPin ? KeyboardLayout::numeric : KeyboardLayout::email);

        // The next letter typed into the new field is a small one.
        if (to != SetupScreen::newPin) {
            TextEditingController *typed = to == SetupScreen::address ? scene.page->addressText()
                                                                      : scene.page->tokenText();
            const QString before = typed->text();
            QTest::mouseClick(keys->keyLabelled(QStringLiteral("q")), Qt::LeftButton);
            // A lower-case q after a shift pressed on the previous field proves the shift did not
            // carry over.
            QCOMPARE(typed->text(), before + u'q');
        }
    }

    // While the PIN is refused the keypad looks and reads as what it is: a
    // keypad that takes no taps. It comes back as it was when the wait ends.
    void lockedOutKeypadIsDrawnDisabled()
    {
        SetupScene scene;
        OnScreenKeyboard *keys = scene.page->keyboard();
        // Lets pending layout and paint events run, so the grab shows the keypad as it really
        // looks.
        QCoreApplication::processEvents();
        // The live keypad's picture; once the lock ends the keypad must match it pixel for pixel.
        const QImage live = keys->grab().toImage();
        KeyboardKey *done = keys->keyLabelled(QStringLiteral("Continue"));
        QVERIFY(done);
        const QColor liveDoneFill = done->fillColor();

        // This many wrong PINs start the first lock.
        for (int i = 0; i < PinLockout::freeTries; ++i)
            scene.tryPinOnScreen(QStringLiteral("0000"));
        QVERIFY(scene.controller->pinLockout().lockedOut());
        QCOMPARE(scene.page->keyboard(), keys);
        QCoreApplication::processEvents();
        const QList<KeyboardKey *> all = keys->keys();
        QVERIFY(!all.isEmpty());
        // Each key must be disabled for input, reported as disabled to accessibility, and drawn
        // with content at under half opacity.
        for (KeyboardKey *key : all) {
            QVERIFY(!key->isEnabled());
            QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(key);
            QVERIFY(reader);
            QVERIFY2(reader->state().disabled, qPrintable(key->text()));
            QVERIFY2(key->contentColor().alphaF() < 0.5, qPrintable(key->text()));
        }
        // The done key gives up the primary colour that invites a tap.
        QVERIFY(keys->keyLabelled(QStringLiteral("Continue"))->fillColor() != liveDoneFill);
        // The whole picture must differ from the live one, so a keypad that is disabled but drawn
        // unchanged fails.
        QVERIFY2(keys->grab().toImage() != live, "the refused keypad is drawn as a live one");

        // Advancing exactly the first lock length ends it.
        scene.clock.advance(PinLockout::firstLockMs);
        QVERIFY(!scene.controller->pinLockout().lockedOut());
        QCoreApplication::processEvents();
        QVERIFY(keys->keyLabelled(QStringLiteral("5"))->isEnabled());
        // The keypad returns to exactly its first look.
        QCOMPARE(keys->grab().toImage(), live);
    }

    // An empty health column means nothing listens at the address, "401" means an unknown token,
    // and any other value is served as a 200 health body.
    void connectionTest_data()
    {
        QTest::addColumn<QByteArray>("health"); // empty: nothing listens
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");
        QTest::newRow("reached") << LiveControlFixture::healthy() << true
                                 << u"Connected to Korvane Control · v3.1 · kiosk on · terminal online"_qs;
        // A Control that answers but has its kiosk switched off still counts as reached: ok is
        // true.
        QTest::newRow("switched off") << QByteArray(R"({"version":"3.2","kiosk_enabled":false,"terminal":"offline"})")
                                      << true
                                      << u"Connected to Korvane Control · v3.2 · kiosk off · terminal offline"_qs;
        QTest::newRow("401") << QByteArray("401") << false << "Cannot reach Korvane Control: Unknown kiosk token";
        QTest::newRow("closed port") << QByteArray() << false << "Cannot reach Korvane Control (connection refused)";
    }

    void connectionTest()
    {
        QFETCH(QByteArray, health);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        SetupScene scene;
        // A second Control, so the test reaches what was typed, not the Control the kiosk runs on.
        LiveControlFixture tested;
        if (health == "401")
            tested.setHealth(FakeReply::json(401, R"({"message":"Unknown kiosk token"})"));
        else if (!health.isEmpty())
            tested.setHealth(FakeReply::json(200, health));
        scene.unlock();
        const QString address = health.isEmpty()
                                    ? QStringLiteral("http://127.0.0.1:%1/").arg(FakeHttpServer::closedPort())
                                    : tested.server.url().toString();
        scene.page->addressText()->setText(address);
        // A typed token that differs from the stored one, to show which token the test sends.
        scene.page->tokenText()->setText(QStringLiteral("typed-") + secretToken);
        const auto settingsBefore = scene.controller->settings();
        scene.test();

        QCOMPARE(scene.page->testOk(), ok);
        QCOMPARE(scene.page->testResult().value_or(QString()), text);
        QCOMPARE(scene.find<QLabel>(QStringLiteral("setupTestResult"))->text(), text);
        QCOMPARE(scene.find<QWidget>(QStringLiteral("setupTestOk"))->isVisible(), ok);
        QCOMPARE(scene.find<QWidget>(QStringLiteral("setupTestFailed"))->isVisible(), !ok);
        // The request carries the typed token, not the kiosk's stored one.
        if (!health.isEmpty())
            QCOMPARE(tested.server.requests().first().header("Authorization"),
                     "Bearer typed-" + secretToken.toUtf8());
        // A test changes nothing of the running kiosk, and shows no token.
        QCOMPARE(scene.controller->settings(), settingsBefore);
        const QString shown = scene.find<SetupStatusPanel>(QStringLiteral("setupStatus"))->values().join(' ') + text;
        QVERIFY(!shown.contains(secretToken));
        // The token contains the letter k, and a masked field shows only bullets, so any k in the
        // shown text would mean the token was shown.
        QVERIFY(!scene.find<KioskTextField>(QStringLiteral("setupToken"))->shownText().contains(u'k'));
    }

    // A connection test stays running while the Control does not answer and ends on the scheduler
    // at exactly 6,000 ms.
    void connectionTestGivesUpAfterSixSeconds()
    {
        SetupScene scene;
        LiveControlFixture silent;
        silent.setHealth(FakeReply::never());
        scene.unlock();
        scene.page->addressText()->setText(silent.server.url().toString());
        scene.click(QStringLiteral("setupTest"));
        // Waits until the request has reached the silent server before time is moved.
        QVERIFY(silent.server.waitForRequests(1));
        QVERIFY(scene.page->testing());
        QVERIFY(!scene.find<QWidget>(QStringLiteral("setupTest"))->isEnabled());
        QCOMPARE(scene.find<BigButton>(QStringLiteral("setupTest"))->label(), u"Connecting…"_qs);
        QVERIFY(scene.find<QWidget>(QStringLiteral("setupTestProgress"))->isVisible());
        // 5,999 ms: one millisecond short of the limit, so the test still runs.
        scene.clock.advance(5999);
        QVERIFY(scene.page->testing());
        // The last millisecond ends it with the time-out text, and the button is enabled again.
        scene.clock.advance(1);
        QVERIFY(!scene.page->testing());
        QCOMPARE(scene.page->testResult().value_or(QString()), u"Cannot reach Korvane Control (time-out)"_qs);
        QVERIFY(scene.find<QWidget>(QStringLiteral("setupTest"))->isEnabled());
    }

    // The token is masked, one bullet per character, and shown in clear only while the eye button
    // is held down.
    void tokenShowsOnlyWhileHeld()
    {
        SetupScene scene;
        scene.unlock();
        auto *field = scene.find<KioskTextField>(QStringLiteral("setupToken"));
        QCOMPARE(field->shownText(), QString(secretToken.size(), u'•'));
        auto *eye = scene.find<GlyphButton>(QStringLiteral("setupShowToken"));
        QTest::mousePress(eye, Qt::LeftButton);
        QCOMPARE(field->shownText(), secretToken);
        QTest::mouseRelease(eye, Qt::LeftButton);
        QCOMPARE(field->shownText(), QString(secretToken.size(), u'•'));
    }

    void idleCloses_data()
    {
        QTest::addColumn<bool>("testRunning");
        QTest::newRow("untouched") << false;
        QTest::newRow("while a test runs") << true;
    }

    // The screen closes itself after 60,000 ms on the scheduler without a counted touch. A running
    // test does not keep it open.
    void idleCloses()
    {
        QFETCH(bool, testRunning);
        SetupScene scene;
        // 59,000 ms: one second short, and the PIN entry that follows restarts the minute.
        scene.clock.advance(59'000);
        // Any touch on the screen, the PIN keys included, starts the minute again.
        scene.tryPinOnScreen(defaultPin);
        scene.clock.advance(59'000);
        QCOMPARE(scene.closed, 0);
        // Tab on the hardware keyboard counts as a touch and restarts the minute again.
        QTest::keyClick(scene.page->findChild<PhysicalKeyboardInput *>(), Qt::Key_Tab);
        scene.clock.advance(59'000);
        QCOMPARE(scene.closed, 0);
        if (testRunning) {
            // The portal's preview never answers, and its own limit is on the
            // wall clock: the test is still running a minute later.
            scene.control.server.route("GET", "/api/kiosk/preview", FakeReply::never());
            scene.click(QStringLiteral("setupPreviewSwitch"));
            scene.click(QStringLiteral("setupTest"));
            // Waits for one request more than before, so the preview request has reached the
            // server.
            QVERIFY(scene.control.server.waitForRequests(scene.control.server.requests().size() + 1));
            // The two clicks just made restarted the minute, so 59,999 ms leaves the screen open
            // with the test still running.
            scene.clock.advance(59'999);
            QVERIFY(scene.page->testing());
            QCOMPARE(scene.closed, 0);
        } else {
            // A hardware key other than Enter and Tab does not count.
            QTest::keyClick(scene.page->findChild<PhysicalKeyboardInput *>(), Qt::Key_A);
            scene.clock.advance(999);
            QCOMPARE(scene.closed, 0);
        }
        // One more millisecond reaches 60,000 ms since the last counted touch, in both rows, and
        // the screen closes.
        scene.clock.advance(1);
        QCOMPARE(scene.closed, 1);
    }

    // A first-run screen has no idle timer, so even 30 minutes of virtual time leave it open.
    void firstRunNeverClosesByItself()
    {
        SetupScene scene(SetupScene::Kiosk::fresh, true);
        QVERIFY(!scene.page->idleTimerRunning());
        scene.clock.advance(30 * 60'000);
        QCOMPARE(scene.closed, 0);
    }

    // Demo and preview switch each other off, and switching into preview clears an earlier test
    // result.
    void demoAndPreviewExcludeEachOtherAndClearTheResult()
    {
        SetupScene scene;
        scene.unlock();
        scene.page->addressText()->setText(QStringLiteral("no address"));
        // An address this malformed fails the test at once, so no wait is needed.
        scene.click(QStringLiteral("setupTest"));
        QVERIFY(scene.page->testResult());
        QVERIFY(!scene.page->testOk());

        // Tapped by the name setupPreview rather than the switch; it turns preview on all the
        // same.
        scene.click(QStringLiteral("setupPreview"));
        QVERIFY(scene.page->previewOn());
        QVERIFY(!scene.page->testResult());
        QVERIFY(!scene.find<QWidget>(QStringLiteral("setupTestResult"))->isVisible());

        scene.click(QStringLiteral("setupDemoSwitch"));
        QVERIFY(scene.page->demoOn());
        QVERIFY(!scene.page->previewOn());
        QVERIFY(!scene.find<ToggleSwitch>(QStringLiteral("setupPreviewSwitch"))->isOn());

        scene.click(QStringLiteral("setupPreviewSwitch"));
        QVERIFY(scene.page->previewOn());
        QVERIFY(!scene.page->demoOn());
        // The switches only choose; the chooser waits for a running demo.
        QVERIFY(!scene.page->findChild<SetupOutcomeChooser *>());
    }

    // On a kiosk running the demo the chooser is shown with approved chosen. A chip sets the demo
    // client's next outcome.
    void outcomeChooserSetsTheRunningDemo()
    {
        SetupScene scene(SetupScene::Kiosk::demo);
        scene.unlock();
        // The cast is null unless the running client is the demo one.
        auto demo = std::dynamic_pointer_cast<DemoControlClient>(scene.controller->client());
        QVERIFY(demo);
        auto *chooser = scene.page->findChild<SetupOutcomeChooser *>();
        QVERIFY(chooser && chooser->isVisible());
        QCOMPARE(scene.find<ChoiceChip>(QStringLiteral("setupOutcome_approved"))->isChosen(), true);

        scene.click(QStringLiteral("setupOutcome_declined"));
        QCOMPARE(demo->nextOutcome(), QStringLiteral("declined"));
        QVERIFY(scene.find<ChoiceChip>(QStringLiteral("setupOutcome_declined"))->isChosen());
        QVERIFY(!scene.find<ChoiceChip>(QStringLiteral("setupOutcome_approved"))->isChosen());

        // Demo switched off: the chooser goes with it, the client keeps the choice.
        scene.click(QStringLiteral("setupDemoSwitch"));
        // Switching demo off only in the form removes the chooser, but leaves the running client
        // and its choice untouched.
        QVERIFY(!scene.page->findChild<SetupOutcomeChooser *>());
        QCOMPARE(demo->nextOutcome(), QStringLiteral("declined"));
    }

    // The chooser asks the kiosk's connection, not a client it holds: a
    // reconnect brings a new demo whose next payment is approved again.
    void outcomeChooserFollowsANewDemo()
    {
        SetupScene scene(SetupScene::Kiosk::demo);
        scene.unlock();
        auto before = std::dynamic_pointer_cast<DemoControlClient>(scene.controller->client());
        scene.click(QStringLiteral("setupOutcome_timeout"));
        QVERIFY(scene.find<ChoiceChip>(QStringLiteral("setupOutcome_timeout"))->isChosen());

        // Reconnects on virtual time, replacing the demo client with a new one.
        finish(scene.clock, scene.controller->connect());
        auto after = std::dynamic_pointer_cast<DemoControlClient>(scene.controller->client());
        QVERIFY(after && after != before);
        QVERIFY(scene.find<ChoiceChip>(QStringLiteral("setupOutcome_approved"))->isChosen());
        QVERIFY(!scene.find<ChoiceChip>(QStringLiteral("setupOutcome_timeout"))->isChosen());

        scene.click(QStringLiteral("setupOutcome_declined"));
        QCOMPARE(after->nextOutcome(), QStringLiteral("declined"));
        // The old client keeps its own choice: the new choice went only to the new client.
        QCOMPARE(before->nextOutcome(), QStringLiteral("timeout"));
    }
};

KIOSK_TEST_MAIN(TestSetupScreen)
#include "test_setup_screen.moc"
