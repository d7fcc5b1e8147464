/*
 * Drives KioskController through a ManualScheduler clock, a MemoryTokenStore and
 * LiveControlFixture HTTP servers to check four things: how saved settings pick the client, how
 * each refresh turns health, appearance and catalogue replies into a service state and message,
 * how a customer's sale and the stored credentials survive failures, and how setup trials stay
 * apart from the running connection. Each test builds its own clock and fixture, while the
 * settings folder and token store are members shared by all tests and reset in init. Time moves
 * only when a test calls clock.advance, so the fifteen-second refresh, token retries and delayed
 * replies are stepped explicitly. runTask and processEventsUntil pump the Qt event loop until
 * asynchronous work lands.
 */
#include "core/api/control_errors.h"
#include "core/api/demo_control_client.h"
#include "core/api/live_control_client.h"
#include "core/api/preview_control_client.h"
#include "live_control_fixture.h"
#include "message_log.h"
#include "core/state/kiosk_controller.h"
#include "task_helpers.h"
#include "temp_settings.h"
#include "core/time/manual_scheduler.h"
#include "test_main.h"

#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Health body for rows and restores that expect the service to be ready again once health is the
// only thing that changed.
const QByteArray healthy = LiveControlFixture::healthy();
// Catalogue body for rows where only the health reply should decide the state, so the catalogue
// never pushes the kiosk out of service on its own.
const QByteArray twoMemberships = LiveControlFixture::twoMemberships();
using ControlFixture = LiveControlFixture;

// Writes values into the stored settings before a controller is built, so that boot() reads them
// back as if an earlier run had saved them.
void storeSettings(const QList<QPair<QString, QVariant>> &values)
{
    LiveControlFixture::storeSettings(values);
}

} // namespace

// Qt Test runs every private slot as a test and calls init before each one; a slot ending in _data
// supplies the rows for the test of the same name, which reads them with QFETCH.
class TestControllerService : public QObject {
    Q_OBJECT

private:
    // Backing folder for QSettings, wiped in init so values stored by one test never reach the
    // next controller's boot.
    TempSettings m_settingsFolder;
    // In-memory credential store shared by all tests; reachable, token, delay and reads let a test
    // model a store that fails, answers late or holds nothing, and count how often it is asked.
    MemoryTokenStore m_tokens;

    // Boots a controller against the fixture's server with the shared token store; extra holds
    // stored settings such as theme_mode or language that must win over what Control sends.
    std::unique_ptr<KioskController> bootLive(ManualScheduler &clock, ControlFixture &control,
                                              QList<QPair<QString, QVariant>> extra = {})
    {
        return control.boot(clock, m_tokens, extra);
    }

private slots:
    // Runs before every test, so each one starts from empty settings and a reachable store that
    // holds no token and answers at once.
    void init()
    {
        m_settingsFolder.clear();
        // A test that made the store unreachable must not leave later tests unable to read their
        // token.
        m_tokens.reachable = true;
        m_tokens.token.reset();
        // A zero delay keeps boot() from waiting on the store, unless a test sets a delay of its
        // own.
        m_tokens.delay = std::chrono::milliseconds(0);
    }

    // With nothing stored, boot ends in notConfigured, builds no client and starts no refresh
    // timer, and the message tells staff how to open setup.
    void emptyStoreIsNotConfigured()
    {
        ManualScheduler clock;
        m_tokens.token.reset();
        // The second argument pairs the token store with the preview endpoint; an empty URL makes
        // preview fall back to the built-in default, as the later preview test shows.
        KioskController controller(clock, {&m_tokens, {}});
        QSignalSpy changed(&controller, &KioskController::changed);

        runTask(controller.boot());

        QVERIFY(controller.settingsLoaded());
        QVERIFY(!controller.settings().setupDone);
        QCOMPARE(controller.serviceState(), ServiceState::notConfigured);
        QCOMPARE(controller.serviceMessage(),
                 QStringLiteral("Open setup (touch the top-left corner five times)."));
        QVERIFY(!controller.client());
        QVERIFY(!controller.refreshTimerRunning());
        // Once for booting, once for not configured.
        QCOMPARE(changed.count(), 2);
        // A full minute of scheduler time brings no further notification, which shows that no
        // refresh timer was started without a client.
        clock.advance(60'000);
        QCOMPARE(changed.count(), 2);
    }

    // Rows give the order in which the client is chosen: preview wins over demo, and demo wins
    // over a stored token. Only a token alone gives the live client.
    void clientFollowsTheSettings_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("expected");
        QTest::newRow("preview wins over demo") << true << true << "t" << "preview";
        QTest::newRow("demo wins over a token") << false << true << "t" << "demo";
        QTest::newRow("token alone is live") << false << false << "t" << "live";
    }

    void clientFollowsTheSettings()
    {
        QFETCH(bool, preview);
        QFETCH(bool, demo);
        QFETCH(QString, token);
        QFETCH(QString, expected);

        ManualScheduler clock;
        ControlFixture control;
        // An explicit endpoint, so that the preview row can check that the client carries exactly
        // this address and not the default one.
        const QUrl endpoint(QStringLiteral("http://127.0.0.1:9/api/kiosk/preview"));
        KioskController controller(clock, {&m_tokens, endpoint});
        KioskSettings settings;
        settings.controlUrl = control.server.url().toString();
        settings.preview = preview;
        settings.demo = demo;
        settings.token = token;
        settings.setupDone = true;
        // saveSettings replaces the client straight away; in the live row it also refreshes
        // against the fixture, which is why the state is ready and a request is recorded by the
        // time the checks run.
        runTask(controller.saveSettings(settings));

        ControlClient *client = controller.client().get();
        QVERIFY(client);
        if (expected == u"preview") {
            auto *previewClient = qobject_cast<PreviewControlClient *>(client);
            QVERIFY(previewClient);
            QCOMPARE(previewClient->endpoint(), endpoint);
        } else if (expected == u"demo") {
            QVERIFY(qobject_cast<DemoControlClient *>(client));
            QVERIFY(!qobject_cast<PreviewControlClient *>(client));
        } else {
            QVERIFY(qobject_cast<LiveControlClient *>(client));
            QCOMPARE(controller.serviceState(), ServiceState::ready);
            // The first request to Control carries the saved token as a bearer credential, "t"
            // giving "Bearer t".
            QCOMPARE(control.server.requests().first().header("Authorization"), QByteArray("Bearer t"));
        }
    }

    // With no endpoint given to the constructor, the preview client uses https on
    // BuildConfig::cloudHost with the path /api/kiosk/preview.
    void defaultPreviewEndpointIsTheCloudPortal()
    {
        ManualScheduler clock;
        KioskController controller(clock, {&m_tokens, {}});
        KioskSettings settings;
        settings.preview = true;
        runTask(controller.saveSettings(settings));
        auto *client = qobject_cast<PreviewControlClient *>(controller.client().get());
        QVERIFY(client);
        QCOMPARE(client->endpoint().scheme(), QStringLiteral("https"));
        QCOMPARE(client->endpoint().host(), QString::fromUtf8(BuildConfig::cloudHost));
        QCOMPARE(client->endpoint().path(), QStringLiteral("/api/kiosk/preview"));
    }

    // Rows give the order of checks in a refresh. kiosk_enabled false comes first, even over an
    // offline terminal. A terminal word other than online or busy comes next, and a missing word
    // reads as not_configured. Last, the catalogue must offer memberships or enabled gift cards. A
    // ready state carries an empty message.
    void refreshDerivesTheServiceState_data()
    {
        QTest::addColumn<QByteArray>("health");
        QTest::addColumn<QByteArray>("catalog");
        QTest::addColumn<ServiceState>("state");
        QTest::addColumn<QString>("message");

        // The switched-off message wins although the terminal is offline as well.
        QTest::newRow("switched off wins over an offline terminal")
            << QByteArray(R"({"kiosk_enabled":false,"terminal":"offline"})") << twoMemberships
            << ServiceState::outOfService << "Kiosk is switched off in Korvane Control.";
        QTest::newRow("offline terminal")
            << QByteArray(R"({"kiosk_enabled":true,"terminal":"offline"})") << twoMemberships
            << ServiceState::outOfService << "Card terminal: offline.";
        // With no terminal key in the health body, the message shows the word not_configured.
        QTest::newRow("no terminal word")
            << QByteArray(R"({"kiosk_enabled":true})") << twoMemberships << ServiceState::outOfService
            << "Card terminal: not_configured.";
        // Busy still counts as able to sell, so the state stays ready.
        QTest::newRow("busy terminal can sell")
            << QByteArray(R"({"kiosk_enabled":true,"terminal":"busy"})") << twoMemberships
            << ServiceState::ready << "";
        QTest::newRow("empty catalogue")
            << healthy << QByteArray("{}") << ServiceState::outOfService << "No memberships to sell yet.";
        // An enabled gift card with at least one amount is enough to sell, even with no
        // memberships.
        QTest::newRow("gift cards alone are something to sell")
            << healthy << QByteArray(R"({"gift_cards":{"enabled":true,"amounts":[100000]}})")
            << ServiceState::ready << "";
    }

    void refreshDerivesTheServiceState()
    {
        QFETCH(QByteArray, health);
        QFETCH(QByteArray, catalog);
        QFETCH(ServiceState, state);
        QFETCH(QString, message);

        ManualScheduler clock;
        ControlFixture control;
        control.setHealth(FakeReply::json(200, health));
        control.setCatalog(FakeReply::json(200, catalog));
        // bootLive runs boot and the first refresh to completion, so the state checked next is the
        // one derived from this row's replies.
        auto controller = bootLive(clock, control);

        QCOMPARE(controller->serviceState(), state);
        QCOMPARE(controller->serviceMessage(), message);
    }

    // Each row breaks one of the three refresh requests. The reason in parentheses is Control's
    // own message from the body when there is one, otherwise the HTTP status, otherwise the
    // unexpected-reply text with its status.
    void failedRefreshNamesTheFailure_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("message");

        QTest::newRow("Control's message") << "/health" << FakeReply::json(500, R"({"message":"database down"})")
                                           << "Cannot reach Korvane Control on this PC. (database down)";
        QTest::newRow("status only") << "/config" << FakeReply::json(503, "{}")
                                     << "Cannot reach Korvane Control on this PC. (HTTP 503)";
        // An HTML body with status 200 still fails the refresh because it cannot be read as JSON.
        QTest::newRow("unreadable reply") << "/catalog" << FakeReply::raw(200, "text/html", "<html>oops</html>")
                                          << "Cannot reach Korvane Control on this PC. (Unexpected reply from "
                                             "Control (HTTP 200))";
    }

    void failedRefreshNamesTheFailure()
    {
        QFETCH(QString, route);
        QFETCH(FakeReply, reply);
        QFETCH(QString, message);

        ManualScheduler clock;
        ControlFixture control;
        // route() replaces the fixture's answer for just this path, so the other two requests
        // still succeed.
        control.server.route("GET", route, reply);
        auto controller = bootLive(clock, control);

        QCOMPARE(controller->serviceState(), ServiceState::outOfService);
        QCOMPARE(controller->serviceMessage(), message);
        // No refresh ever succeeded, so there is no earlier health to keep.
        QVERIFY(!controller->health());
    }

    // Covers a catalogue that fails to parse and a refused connection; both give the generic
    // unreachable prefix followed by the reason in parentheses.
    void refusedConnectionAndBadCatalogueAreOutOfService()
    {
        ManualScheduler clock;
        ControlFixture control;
        // This membership has no name, so the parse error that ends up in the message names that
        // field.
        control.setCatalog(FakeReply::json(200, R"({"memberships":[{"id":1,"amount":100}]})"));
        auto controller = bootLive(clock, control);
        QCOMPARE(controller->serviceState(), ServiceState::outOfService);
        QVERIFY(controller->serviceMessage().startsWith(
            QStringLiteral("Cannot reach Korvane Control on this PC. (")));
        QVERIFY(controller->serviceMessage().contains(QStringLiteral("name")));

        KioskSettings settings = controller->settings();
        // closedPort gives a port that nothing listens on, so the next refresh fails at the
        // connection itself and not with an HTTP status.
        settings.controlUrl = QStringLiteral("http://127.0.0.1:%1/").arg(FakeHttpServer::closedPort());
        runTask(controller->saveSettings(settings));
        QCOMPARE(controller->serviceState(), ServiceState::outOfService);
        QVERIFY(controller->serviceMessage().startsWith(
            QStringLiteral("Cannot reach Korvane Control on this PC. (")));
        QVERIFY(!controller->serviceMessage().contains(QStringLiteral("secret")));
    }

    // After a failed refresh, the last good health (version 3.1), appearance and catalogue are all
    // kept; only the service state changes.
    void failedRefreshKeepsWhatWasKnownAndRecovers()
    {
        ManualScheduler clock;
        ControlFixture control;
        auto controller = bootLive(clock, control);
        QCOMPARE(controller->serviceState(), ServiceState::ready);
        const Appearance appearance = controller->appearance();

        control.setHealth(FakeReply::json(500, "{}"));
        runTask(controller->refresh());
        QCOMPARE(controller->serviceState(), ServiceState::outOfService);
        QVERIFY(controller->health());
        QCOMPARE(controller->health()->version, QStringLiteral("3.1"));
        QCOMPARE(controller->appearance(), appearance);
        QCOMPARE(controller->catalog().memberships.size(), 2);

        // The refresh timer keeps running, so the kiosk heals by itself.
        control.setHealth(FakeReply::json(200, healthy));
        // One full cycle of 15 000 ms should give exactly one more catalogue request, which shows
        // that the whole refresh ran again after the failure.
        const int before = control.count("/catalog");
        clock.advance(15'000);
        QVERIFY(processEventsUntil([&] { return controller->serviceState() == ServiceState::ready; }));
        QCOMPARE(control.count("/catalog"), before + 1);
    }

    // The timer fires at 15 000 ms and not at 14 999; boot's own refresh counts as the first
    // health request.
    void refreshRunsEveryFifteenSeconds()
    {
        ManualScheduler clock;
        ControlFixture control;
        auto controller = bootLive(clock, control);
        QCOMPARE(control.count("/health"), 1);
        clock.advance(14'999);
        QCoreApplication::processEvents();
        QCOMPARE(control.count("/health"), 1);
        clock.advance(1);
        // Waits for the three requests of the first tick to arrive before moving the clock again.
        QVERIFY(control.server.waitForRequests(control.server.requests().size() + 3));
        clock.advance(15'000);
        // Boot, then two ticks, gives three catalogue requests in all.
        QVERIFY(processEventsUntil([&] { return control.count("/catalog") == 3; }));
        // Health, appearance and catalogue, strictly one after the other.
        QStringList order;
        for (const RecordedRequest &r : control.server.requests())
            order << r.target;
        // Only the last three targets are checked, which are those of the second tick, in the
        // fixed order health, config, catalogue.
        QCOMPARE(order.mid(order.size() - 3),
                 (QStringList{"/health", "/config", "/catalog"}));
    }

    // changed fires on every refresh even when nothing is new, while styledAppearance emits only
    // when its value really differs.
    void refreshNotifiesEveryTimeButRestylesOnlyOnChange()
    {
        ManualScheduler clock;
        ControlFixture control;
        auto controller = bootLive(clock, control);
        QSignalSpy changed(controller.get(), &KioskController::changed);
        QSignalSpy restyled(&controller->styledAppearance(), &AppearanceValue::changed);

        runTask(controller->refresh());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(restyled.count(), 0);

        control.setConfig(FakeReply::json(200, R"({"gym_name":"Iron Temple","primary":"\u0023FF0000"})"));
        runTask(controller->refresh());
        QCOMPARE(changed.count(), 2);
        QCOMPARE(restyled.count(), 1);
        QCOMPARE(controller->styledAppearance().value().primary, QColor(255, 0, 0));
    }

    // Control's midnight theme makes the appearance dark, but a stored theme_mode of light sets
    // the styled brightness to light and drops Control's background colour.
    void themeOverrideStylesTheAppearance()
    {
        ManualScheduler clock;
        ControlFixture control;
        control.setConfig(FakeReply::json(200, R"({"theme":"midnight","background":"\u0023101010"})"));
        auto controller = bootLive(clock, control, {{"theme_mode", "light"}});
        QCOMPARE(controller->appearance().brightness, Brightness::dark);
        QCOMPARE(controller->styledAppearance().value().brightness, Brightness::light);
        QVERIFY(!controller->styledAppearance().value().background);
    }

    // At boot, an order that Control still holds is rebuilt into the cart. The membership item
    // becomes mainItem (id 2), the product becomes an addon, and the code and discount are copied
    // over. The kiosk then goes straight to payment.
    void orderInProgressIsResumedOnThePaymentPage()
    {
        ManualScheduler clock;
        ControlFixture control;
        control.server.route("GET", "/orders/current", FakeReply::json(200, R"({
            "id":"A1","state":"PAYMENT_PENDING","version":3,"amount":140000,"discount":10000,
            "code":"SPRING","code_kind":"coupon",
            "payment":{"state":"WAITING_FOR_CARD"},
            "items":[{"type":"membership","id":2,"name":"Yearly","total":120000},
                     {"type":"product","id":7,"name":"Towel","total":30000}]})"));
        // A reply that never comes keeps the order's long poll open, so nothing moves the kiosk
        // off the payment step during the test.
        control.server.route("GET", "/orders/A1", FakeReply::never());
        auto controller = bootLive(clock, control);

        QCOMPARE(controller->step(), KioskStep::payment);
        QVERIFY(controller->order());
        QCOMPARE(controller->order()->id, QStringLiteral("A1"));
        QVERIFY(controller->cart().mainItem);
        QCOMPARE(controller->cart().mainItem->id, 2);
        QCOMPARE(controller->cart().addons.size(), 1);
        QCOMPARE(controller->cart().code, QStringLiteral("SPRING"));
        QCOMPARE(controller->cart().discountMinor, 10000);
        QVERIFY(controller->chosenMembership());
        QCOMPARE(controller->chosenMembership()->name, QStringLiteral("Yearly"));
        // A payment that is under way is never cut short by the idle countdown.
        QVERIFY(!controller->idleTimerRunning());
        // The long poll asks with wait=25 and the order's version 3, taken from the current-order
        // reply.
        QVERIFY(processEventsUntil([&] { return control.count("/orders/A1?wait=25&version=3") == 1; }));

        // Control going away meanwhile does not drop the customer's sale.
        control.setHealth(FakeReply::json(500, "{}"));
        // A failed refresh puts the service out, yet the payment step, the order and the cart all
        // stay.
        runTask(controller->refresh());
        QCOMPARE(controller->serviceState(), ServiceState::outOfService);
        QCOMPARE(controller->step(), KioskStep::payment);
        QVERIFY(controller->order());
        QVERIFY(controller->cart().mainItem);
    }

    // A failing /orders/current only logs Control's message and leaves the kiosk in attract while
    // still ready. It is asked again on later refreshes until it answers.
    void failedCurrentOrderIsLoggedAndIgnored()
    {
        ManualScheduler clock;
        ControlFixture control;
        control.server.route("GET", "/orders/current", FakeReply::json(500, R"({"message":"orders offline"})"));
        // The debug line is expected; ignoreMessage makes the test fail if it is not printed, and
        // keeps it out of the output.
        QTest::ignoreMessage(QtDebugMsg, "control: orders offline");
        auto controller = bootLive(clock, control);
        QCOMPARE(controller->step(), KioskStep::attract);
        QCOMPARE(controller->serviceState(), ServiceState::ready);
        QVERIFY(!controller->order());

        // Control may still hold one: it is asked again after each refresh
        // until it answers, while nobody is in a sale.
        control.server.route("GET", "/orders/current", FakeReply::json(200, R"({
            "id":"A1","state":"PAYMENT_PENDING","version":3,
            "payment":{"state":"WAITING_FOR_CARD"},
            "items":[{"type":"membership","id":2,"name":"Yearly","total":120000}]})"));
        control.server.route("GET", "/orders/A1", FakeReply::never());
        // The next tick asks again and finds the order, moving the kiosk to payment.
        clock.advance(15'000);
        QVERIFY(processEventsUntil([&] { return controller->step() == KioskStep::payment; }));
        QCOMPARE(controller->order()->id, QStringLiteral("A1"));
        const int asked = control.count("/orders/current");
        // While a sale is open, a further tick does not ask for the current order; the wait gives
        // any such request time to show up in the count.
        clock.advance(15'000);
        QTest::qWait(100);
        QCOMPARE(control.count("/orders/current"), asked);
    }

    // One failed refresh is often Control restarting: the customer's sale is
    // kept and Pay waits. Still out at the next refresh, the sale ends.
    void saleOutlivesOneFailedRefresh()
    {
        ManualScheduler clock;
        ControlFixture control;
        auto c = bootLive(clock, control);
        // start() leaves attract for the catalogue, and choosing a membership moves on to the
        // member step.
        c->start();
        c->choose(c->catalog().memberships.first());
        QCOMPARE(c->step(), KioskStep::member);
        const Cart cart = c->cart();
        QVERIFY(!c->reconnecting());

        control.setHealth(FakeReply::json(500, "{}"));
        runTask(c->refresh());
        QCOMPARE(c->serviceState(), ServiceState::outOfService);
        QCOMPARE(c->step(), KioskStep::member);
        QCOMPARE(c->cart(), cart);
        QVERIFY(c->reconnecting());
        // While reconnecting, pay() does nothing: the step stays and no /orders request is sent.
        runTask(c->pay());
        QCOMPARE(c->step(), KioskStep::member);
        QCOMPARE(control.count("/orders"), 0);

        // Back in time: the sale goes on, and a later blink is forgiven again.
        control.setHealth(FakeReply::json(200, healthy));
        // One good refresh clears reconnecting, so the next failure is forgiven again instead of
        // ending the sale.
        runTask(c->refresh());
        QVERIFY(!c->reconnecting());
        control.setHealth(FakeReply::json(500, "{}"));
        runTask(c->refresh());
        QCOMPARE(c->cart(), cart);

        // A second failure in a row ends the sale: back to attract with an empty cart and no
        // longer reconnecting.
        runTask(c->refresh());
        QCOMPARE(c->step(), KioskStep::attract);
        QVERIFY(!c->cart().mainItem);
        QVERIFY(!c->reconnecting());
    }

    // Texts follow the language in Control's config, here mk, and the unreachable message is then
    // in that language; a stored language setting overrides it.
    void languageOfTheTexts()
    {
        ManualScheduler clock;
        ControlFixture control;
        control.setConfig(FakeReply::json(200, R"({"language":"mk"})"));
        auto controller = bootLive(clock, control);
        QCOMPARE(controller->t().language(), QStringLiteral("mk"));
        control.setHealth(FakeReply::json(500, "{}"));
        runTask(controller->refresh());
        QVERIFY(controller->serviceMessage().startsWith(
            QStringLiteral("Нема врска со Korvane Control на овој компјутер. (")));

        // A second controller booted against the same fixture, with the stored override en winning
        // over Control's mk.
        auto overridden = bootLive(clock, control, {{"language", "en"}});
        QCOMPARE(overridden->t().language(), QStringLiteral("en"));
    }

    // Demo mode also turns on when health reports the simulator as terminal provider, although the
    // settings never asked for demo.
    void demoFollowsSettingsOrASimulatedTerminal()
    {
        ManualScheduler clock;
        ControlFixture control;
        auto controller = bootLive(clock, control);
        QVERIFY(!controller->demo());
        control.setHealth(FakeReply::json(
            200, R"({"kiosk_enabled":true,"terminal":"online","terminal_provider":"simulator"})"));
        runTask(controller->refresh());
        QVERIFY(controller->demo());
    }

    // A relative asset name goes under assets/ of the control URL with exactly one slash between
    // them. The name is percent-encoded, '/' included, and the token is added as a query value.
    // Absolute http and https addresses are returned as given, in preview too.
    void assetAddresses_data()
    {
        QTest::addColumn<QString>("controlUrl");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("url");

        QTest::newRow("file under assets")
            << "http://127.0.0.1:7420/" << "abc" << false << "hall.jpg"
            << "http://127.0.0.1:7420/assets/hall.jpg?token=abc";
        // "main hall.mp4" becomes main%20hall.mp4, and the token "a b+c" becomes a+b%2Bc: a space
        // turns into '+', and a literal '+' is encoded so it is not read back as a space.
        QTest::newRow("space in name and token")
            << "http://10.0.0.5:7420/kiosk/" << "a b+c" << false << "main hall.mp4"
            << "http://10.0.0.5:7420/kiosk/assets/main%20hall.mp4?token=a+b%2Bc";
        // "x/y.png" is one name, so its slash is encoded as %2F rather than opening a subfolder.
        QTest::newRow("address without closing slash gets exactly one")
            << "http://10.0.0.5:7420" << "t" << false << "x/y.png"
            << "http://10.0.0.5:7420/assets/x%2Fy.png?token=t";
        QTest::newRow("absolute https kept") << "http://127.0.0.1:7420/" << "t" << false
                                             << "https://cdn.example.com/a b.jpg"
                                             << "https://cdn.example.com/a b.jpg";
        QTest::newRow("absolute http kept in preview") << "http://127.0.0.1:7420/" << "t" << true
                                                       << "http://cdn.example.com/v.mp4"
                                                       << "http://cdn.example.com/v.mp4";
        QTest::newRow("preview builds the same address")
            << "http://127.0.0.1:7420/" << "t" << true << "p.jpg"
            << "http://127.0.0.1:7420/assets/p.jpg?token=t";
    }

    void assetAddresses()
    {
        QFETCH(QString, controlUrl);
        QFETCH(QString, token);
        QFETCH(bool, preview);
        QFETCH(QString, name);
        QFETCH(QString, url);

        // Settings are stored and the token placed in the store before boot(), which then reads
        // both the way it would at start-up.
        storeSettings({{"control_url", controlUrl}, {"preview", preview}, {"setup_done", true}});
        m_tokens.token = token;
        ManualScheduler clock;
        KioskController controller(clock, {&m_tokens, QUrl("http://127.0.0.1:9/api/kiosk/preview")});
        runTask(controller.boot());

        QCOMPARE(controller.assetUrl(name), url);
        const QMap<QString, QString> headers = controller.assetHeaders();
        // A live client sends exactly one header, the bearer token; preview sends none.
        if (preview) {
            QVERIFY(headers.isEmpty());
        } else {
            QCOMPARE(headers.size(), 1);
            QCOMPARE(headers.value("Authorization"), QStringLiteral("Bearer ") + token);
        }
    }

    // Saving settings on an unconfigured controller stores them, writes the token to the
    // credential store and connects, starting the refresh timer.
    void saveSettingsStoresAndReconnects()
    {
        ManualScheduler clock;
        ControlFixture control;
        KioskController controller(clock, {&m_tokens, {}});
        runTask(controller.boot());
        QCOMPARE(controller.serviceState(), ServiceState::notConfigured);

        KioskSettings settings = controller.settings();
        // chopped(1) removes the trailing slash; the store is then expected to hold the address
        // with it, so saving adds it back.
        settings.controlUrl = control.server.url().toString().chopped(1); // no closing slash
        settings.token = QStringLiteral("fresh-token");
        settings.setupDone = true;
        QSignalSpy changed(&controller, &KioskController::changed);
        runTask(controller.saveSettings(settings));

        QCOMPARE(controller.serviceState(), ServiceState::ready);
        QVERIFY(controller.refreshTimerRunning());
        // Booting, then the refresh's own notification.
        QCOMPARE(changed.count(), 2);
        // The same organisation and application names the controller uses, so this reads what the
        // controller wrote.
        QSettings store(QStringLiteral("Korvane"), QStringLiteral("Kiosk"));
        QCOMPARE(store.value("control_url").toString(), control.server.url().toString());
        // The token goes into the credential store through m_tokens.
        QCOMPARE(m_tokens.token, QStringLiteral("fresh-token"));
    }

    void reconnectDropsTheOldClientAndTimer()
    {
        ManualScheduler clock;
        ControlFixture first;
        ControlFixture second;
        auto controller = bootLive(clock, first);
        // A weak_ptr that has expired after the save shows that the controller held the last
        // reference to the old client.
        std::weak_ptr<ControlClient> old = controller->client();

        KioskSettings settings = controller->settings();
        settings.controlUrl = second.server.url().toString();
        runTask(controller->saveSettings(settings));
        QVERIFY(old.expired());

        const int firstHealth = first.count("/health");
        clock.advance(15'000);
        // The second server sees the save's own refresh and then the tick, which makes two, while
        // the first gets nothing more.
        QVERIFY(processEventsUntil([&] { return second.count("/health") == 2; }));
        QCOMPARE(first.count("/health"), firstHealth);
    }

    // A switch tapped on the attract screen while a slow credential store
    // still holds up boot must not write defaults over the stored address,
    // PIN, setup flag and token; its choice is kept.
    void switchesTappedWhileSettingsLoad()
    {
        ManualScheduler clock;
        ControlFixture control;
        // withStaffPin gives the stored form of the PIN, which is then compared byte for byte with
        // what remains in the store.
        const QString pin = KioskSettings{}.withStaffPin(QStringLiteral("918273")).staffPin;
        storeSettings({{"control_url", control.server.url().toString()},
                       {"setup_done", true},
                       {"demo", false},
                       {"staff_pin", pin}});
        m_tokens.token = QStringLiteral("secret");
        // A 300 ms store delay keeps boot() pending, so the switches below are tapped before the
        // settings are known.
        m_tokens.delay = std::chrono::milliseconds(300);
        KioskController controller(clock, {&m_tokens, {}});

        auto booting = controller.boot();
        QVERIFY(!controller.settingsLoaded());
        // Both switches take effect at once; the styled brightness is already dark while boot is
        // still waiting.
        controller.setDark(true);
        controller.setLanguage(QStringLiteral("mk"));
        QCOMPARE(controller.styledAppearance().value().brightness, Brightness::dark);
        runTask(std::move(booting));

        QCOMPARE(controller.serviceState(), ServiceState::ready);
        QCOMPARE(controller.settings().controlUrl, control.server.url().toString());
        QCOMPARE(controller.settings().token, QStringLiteral("secret"));
        QCOMPARE(controller.settings().themeOverride, QStringLiteral("dark"));
        QCOMPARE(controller.settings().languageOverride, QStringLiteral("mk"));
        QCOMPARE(controller.t().language(), QStringLiteral("mk"));
        QCOMPARE(controller.styledAppearance().value().brightness, Brightness::dark);

        // The choice is stored once the settings are known, over them.
        QVERIFY(processEventsUntil([] {
            return QSettings(QStringLiteral("Korvane"), QStringLiteral("Kiosk")).value("theme_mode").toString()
                   == u"dark";
        }));
        // Longer than the store's 300 ms delay, so a late write of defaults would have landed
        // before the checks that follow.
        QTest::qWait(400);
        const QSettings store(QStringLiteral("Korvane"), QStringLiteral("Kiosk"));
        QCOMPARE(store.value("control_url").toString(), control.server.url().toString());
        QCOMPARE(store.value("staff_pin").toString(), pin);
        QCOMPARE(store.value("setup_done").toBool(), true);
        QCOMPARE(store.value("language").toString(), QStringLiteral("mk"));
        QCOMPARE(m_tokens.token, QStringLiteral("secret"));
    }

    // A refresh still waiting on the old client when settings are saved
    // reports on a client that is gone ("client closed", as it is disposed):
    // it must not overwrite the state of the new one.
    void refreshOfAReplacedClientIsDropped_data()
    {
        QTest::addColumn<bool>("anotherControl");
        QTest::addColumn<ServiceState>("state");
        QTest::newRow("saved as not configured") << false << ServiceState::notConfigured;
        QTest::newRow("saved for another Control") << true << ServiceState::ready;
    }

    void refreshOfAReplacedClientIsDropped()
    {
        QFETCH(bool, anotherControl);
        QFETCH(ServiceState, state);

        ManualScheduler clock;
        ControlFixture first;
        ControlFixture second;
        auto controller = bootLive(clock, first);
        controller->start();
        QCOMPARE(controller->step(), KioskStep::catalog);

        // Delays the health reply by 300 ms, so the refresh started next is still waiting when the
        // settings change.
        first.setHealth(FakeReply::json(200, healthy).after(300));
        const int asked = first.count("/health");
        auto slow = controller->refresh();
        // Makes sure the slow request has reached the first server before the client is replaced.
        QVERIFY(first.server.waitForRequests(first.server.requests().size() + 1));
        QCOMPARE(first.count("/health"), asked + 1);

        KioskSettings settings = controller->settings();
        settings.token = anotherControl ? QStringLiteral("t2") : QString();
        settings.controlUrl = second.server.url().toString();
        runTask(controller->saveSettings(settings));
        QCOMPARE(controller->serviceState(), state);
        const QString message = controller->serviceMessage();

        QSignalSpy changed(controller.get(), &KioskController::changed);
        runTask(std::move(slow));
        QCOMPARE(controller->serviceState(), state);
        QCOMPARE(controller->serviceMessage(), message);
        // Finishing the stale refresh emits nothing and changes neither the state, the message nor
        // the customer's step.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(controller->step(), KioskStep::catalog);
    }

    // A credential store that fails at boot (locked, not started yet, slow to
    // answer) is not the same as one without a token: the kiosk asks again
    // and connects once the token arrives, without restarting.
    void tokenReadThatFailedIsRetried()
    {
        ManualScheduler clock;
        ControlFixture control;
        storeSettings({{"control_url", control.server.url().toString()}, {"setup_done", true}, {"demo", false}});
        m_tokens.token = QStringLiteral("secret-7f3a");
        m_tokens.reachable = false;
        // MessageLog collects the messages logged from here on, so the test can look for the
        // read-failure and success lines.
        MessageLog log;
        KioskController controller(clock, {&m_tokens, {}});
        runTask(controller.boot());
        QCOMPARE(controller.serviceState(), ServiceState::notConfigured);
        QVERIFY(controller.settings().tokenUnknown);
        QCOMPARE(log.containing(QStringLiteral("could not be read")).size(), 1);

        // A switch tapped meanwhile saves the settings without the token it
        // does not know, and leaves the stored one alone.
        m_tokens.reachable = true;
        // Saving with an unknown token must not write an empty one over the token the store still
        // holds.
        controller.setDark(true);
        QVERIFY(processEventsUntil([] {
            return QSettings(QStringLiteral("Korvane"), QStringLiteral("Kiosk")).value("theme_mode").toString()
                   == u"dark";
        }));
        QTest::qWait(50);
        QCOMPARE(m_tokens.token, QStringLiteral("secret-7f3a"));

        const int reads = m_tokens.reads;
        clock.advance(15'000);
        // One tick, one more read of the store.
        QCOMPARE(m_tokens.reads, reads + 1);
        QVERIFY(processEventsUntil([&] { return controller.serviceState() == ServiceState::ready; }));
        QCOMPARE(controller.settings().token, QStringLiteral("secret-7f3a"));
        QCOMPARE(control.server.requests().last().header("Authorization"), QByteArray("Bearer secret-7f3a"));
        QCOMPARE(log.containing(QStringLiteral("was read from the credential store")).size(), 1);
        // Every log line is checked, and the message shows the offending line if it contains the
        // token.
        for (const MessageLog::Entry &entry : log.entries())
            QVERIFY2(!entry.text.contains(QStringLiteral("secret-7f3a")), qPrintable(entry.text));

        // Once read, the store is left alone.
        clock.advance(60'000);
        // Once the token is read there are no more reads, even over a minute of ticks.
        QCOMPARE(m_tokens.reads, reads + 1);
    }

    // Retrying stops either when the store answers with no token or when staff save a token of
    // their own.
    void tokenRetryEndsWhenTheStoreAnswersWithout_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("store holds no token") << "none";
        QTest::newRow("staff typed a token") << "typed";
    }

    void tokenRetryEndsWhenTheStoreAnswersWithout()
    {
        QFETCH(QString, ending);
        ManualScheduler clock;
        ControlFixture control;
        storeSettings({{"control_url", control.server.url().toString()}, {"setup_done", true}, {"demo", false}});
        m_tokens.reachable = false;
        KioskController controller(clock, {&m_tokens, {}});
        runTask(controller.boot());
        QCOMPARE(controller.serviceState(), ServiceState::notConfigured);

        // Still unreachable: asked again at every tick.
        const int reads = m_tokens.reads;
        clock.advance(15'000);
        // Still unreachable, so the tick asks again.
        QVERIFY(processEventsUntil([&] { return m_tokens.reads == reads + 1; }));
        QTest::qWait(20);

        m_tokens.reachable = true;
        if (ending == u"typed") {
            KioskSettings settings = controller.settings();
            settings.token = QStringLiteral("typed-token");
            runTask(controller.saveSettings(settings));
            QCOMPARE(m_tokens.token, QStringLiteral("typed-token"));
            QCOMPARE(controller.serviceState(), ServiceState::ready);
        } else {
            clock.advance(15'000);
            QVERIFY(processEventsUntil([&] { return m_tokens.reads == reads + 2; }));
            QTest::qWait(20);
            QCOMPARE(controller.serviceState(), ServiceState::notConfigured);
            // The store answered with nothing, so the token is now known to be missing and the
            // controller stays unconfigured.
            QVERIFY(!controller.settings().tokenUnknown);
        }
        const int settled = m_tokens.reads;
        clock.advance(60'000);
        QTest::qWait(20);
        // A minute of ticks brings no further reads once the retry has ended.
        QCOMPARE(m_tokens.reads, settled);
    }

    // A connection test made in setup runs on a client of its own, with the
    // values typed, and leaves the running connection as it was.
    void trialAsksTheTypedControlAndLeavesTheRunningConnection_data()
    {
        QTest::addColumn<QByteArray>("health"); // empty: nothing listens
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("status");
        QTest::newRow("reached") << healthy << true << 0;
        QTest::newRow("token refused") << QByteArray(R"({"message":"Unknown kiosk token"})") << false << 401;
        QTest::newRow("closed port") << QByteArray() << false << 0;
    }

    void trialAsksTheTypedControlAndLeavesTheRunningConnection()
    {
        QFETCH(QByteArray, health);
        QFETCH(bool, ok);
        QFETCH(int, status);

        ManualScheduler clock;
        ControlFixture running;
        auto controller = bootLive(clock, running);
        const std::shared_ptr<ControlClient> client = controller->client();
        const int healthAsked = running.count(QStringLiteral("/health"));
        QSignalSpy changed(controller.get(), &KioskController::changed);
        QSignalSpy serviceChanged(&controller->connection(), &KioskConnection::serviceChanged);

        FakeHttpServer typed;
        // A status of 0 in a row means a plain 200 reply.
        typed.route("GET", "/health", FakeReply::json(status ? status : 200, health));
        // An empty health body sends the trial to the closed port, so no server is reached.
        const QUrl base = health.isEmpty() ? QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(FakeHttpServer::closedPort()))
                                           : typed.url();

        std::optional<ControlHealth> answer;
        std::exception_ptr failure;
        // tryControl returns the health on success. On an HTTP error it throws ControlException,
        // which carries the status; a refused connection throws TransportError.
        try {
            answer = runTask(controller->connection().tryControl(base, QStringLiteral("typed")));
        } catch (...) {
            failure = std::current_exception();
        }

        QCOMPARE(answer.has_value(), ok);
        if (ok) {
            QVERIFY(answer->kioskEnabled);
            QCOMPARE(answer->terminal, QStringLiteral("online"));
        } else {
            QVERIFY(failure);
            try {
                std::rethrow_exception(failure);
            } catch (const ControlException &e) {
                QCOMPARE(e.statusCode().value_or(0), status);
            } catch (const TransportError &) {
                QCOMPARE(status, 0);
            }
        }
        // A request is recorded only when the typed server was the one tried, and it carries the
        // typed token.
        if (!health.isEmpty()) {
            QCOMPARE(typed.requests().size(), 1);
            QCOMPARE(typed.requests().first().header("Authorization"), QByteArray("Bearer typed"));
        }
        // Same client, no extra health request and no signals: the trial used a client of its own.
        QCOMPARE(controller->client(), client);
        QCOMPARE(running.count(QStringLiteral("/health")), healthAsked);
        QCOMPARE(controller->serviceState(), ServiceState::ready);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(serviceChanged.count(), 0);
    }

    // Setup closed, or a newer test started: the trial's request is dropped
    // at once, not held open until its own time-out.
    void endedTrialFailsAtOnce()
    {
        ManualScheduler clock;
        KioskController controller(clock, {&m_tokens, {}});
        FakeHttpServer silent;
        silent.route("GET", "/health", FakeReply::never());
        FakeHttpServer answering;
        answering.route("GET", "/health", FakeReply::json(200, healthy));

        // Closed, not timed out: the client's own limit would end the call too, later.
        const auto howItEnded = [](QCoro::Task<ControlHealth> task) -> QString {
            try {
                runTask(std::move(task));
            } catch (const TransportError &e) {
                // A time-out maps to its own text, so "client closed" can only come from the
                // client being closed.
                return e.isTimeout() ? QStringLiteral("timed out") : e.message();
            }
            return QStringLiteral("answered");
        };

        QCoro::Task<ControlHealth> first = controller.connection().tryControl(silent.url(), QStringLiteral("t"));
        QVERIFY(silent.waitForRequests(1));
        // Starting a second trial ends the first, which is still waiting on the silent server.
        QCoro::Task<ControlHealth> second = controller.connection().tryControl(answering.url(), QStringLiteral("t"));
        QCOMPARE(howItEnded(std::move(first)), QStringLiteral("client closed"));
        QVERIFY(runTask(std::move(second)).kioskEnabled);

        QCoro::Task<ControlHealth> third = controller.connection().tryControl(silent.url(), QStringLiteral("t"));
        QVERIFY(silent.waitForRequests(2));
        // endTrial closes the third trial's client while its request is still open.
        controller.connection().endTrial();
        QCOMPARE(howItEnded(std::move(third)), QStringLiteral("client closed"));
    }

    // The connection's own signals come with their own values: a screen
    // that follows one of them is not woken by the customer's cart, nor by
    // a refresh that brings nothing new.
    void connectionSignalsFollowTheirOwnValues()
    {
        ManualScheduler clock;
        ControlFixture control;
        auto controller = bootLive(clock, control);
        KioskConnection &connection = controller->connection();
        QSignalSpy service(&connection, &KioskConnection::serviceChanged);
        QSignalSpy catalog(&connection, &KioskConnection::catalogChanged);
        QSignalSpy appearance(&connection, &KioskConnection::appearanceChanged);
        QSignalSpy settings(&connection, &KioskConnection::settingsChanged);
        QSignalSpy changed(controller.get(), &KioskController::changed);
        const auto counts = [&] {
            return QList<qsizetype>{service.count(), catalog.count(), appearance.count(), settings.count()};
        };
        using Counts = QList<qsizetype>;

        // The customer's steps notify through changed only.
        controller->start();
        controller->choose(controller->catalog().memberships.first());
        QVERIFY(changed.count() > 0);
        QCOMPARE(counts(), Counts({0, 0, 0, 0}));

        runTask(controller->refresh());
        QCOMPARE(counts(), Counts({0, 0, 0, 0}));

        control.setHealth(FakeReply::json(200, R"({"kiosk_enabled":true,"terminal":"offline"})"));
        runTask(controller->refresh());
        QCOMPARE(controller->serviceState(), ServiceState::outOfService);
        // Only the service state changed, so only serviceChanged fires.
        QCOMPARE(counts(), Counts({1, 0, 0, 0}));

        control.setHealth(FakeReply::json(200, healthy));
        control.setCatalog(FakeReply::json(200, R"({"memberships":[{"id":1,"name":"Monthly","amount":150000}]})"));
        runTask(controller->refresh());
        QCOMPARE(controller->serviceState(), ServiceState::ready);
        // Back to ready plus a new catalogue gives one more serviceChanged and the first
        // catalogChanged.
        QCOMPARE(counts(), Counts({2, 1, 0, 0}));

        control.setConfig(FakeReply::json(200, R"({"gym_name":"Iron Temple","language":"mk"})"));
        runTask(controller->refresh());
        // A new gym name and language in the config fire appearanceChanged only.
        QCOMPARE(counts(), Counts({2, 1, 1, 0}));

        controller->setLanguage(QStringLiteral("en"));
        // Setting the language from the kiosk changes the stored settings, which fires
        // settingsChanged.
        QCOMPARE(counts(), Counts({2, 1, 1, 1}));
    }

    // The outcome chooser in setup reaches the running client through the
    // connection; where a real terminal decides there is nothing to choose.
    void paymentOutcomeIsTheRunningClients()
    {
        ManualScheduler clock;
        KioskController controller(clock, {&m_tokens, {}});
        KioskSettings settings;
        settings.demo = true;
        settings.setupDone = true;
        runTask(controller.saveSettings(settings));
        KioskConnection &connection = controller.connection();
        auto demo = std::dynamic_pointer_cast<DemoControlClient>(controller.client());
        QVERIFY(demo);
        QCOMPARE(connection.nextPaymentOutcome(), std::optional(QStringLiteral("approved")));

        connection.setNextPaymentOutcome(QStringLiteral("declined"));
        // The setter reaches the demo client directly.
        QCOMPARE(demo->nextOutcome(), QStringLiteral("declined"));
        QCOMPARE(connection.nextPaymentOutcome(), std::optional(QStringLiteral("declined")));

        // A new client has a choice of its own.
        runTask(controller.saveSettings(settings));
        QVERIFY(controller.client() != demo);
        QCOMPARE(connection.nextPaymentOutcome(), std::optional(QStringLiteral("approved")));

        ControlFixture control;
        settings.demo = false;
        settings.controlUrl = control.server.url().toString();
        settings.token = QStringLiteral("t");
        runTask(controller.saveSettings(settings));
        QVERIFY(qobject_cast<LiveControlClient *>(controller.client().get()));
        connection.setNextPaymentOutcome(QStringLiteral("declined"));
        // With a live client, the setter has no effect and there is no outcome to read.
        QCOMPARE(connection.nextPaymentOutcome(), std::nullopt);
    }

    // After dispose() the refresh timer is stopped, ticks send no requests, and even an explicit
    // refresh emits no signals.
    void disposeStopsTimersAndNotifications()
    {
        ManualScheduler clock;
        ControlFixture control;
        auto controller = bootLive(clock, control);
        QSignalSpy changed(controller.get(), &KioskController::changed);
        QSignalSpy restyled(&controller->styledAppearance(), &AppearanceValue::changed);
        const int requests = control.server.requests().size();

        controller->dispose();
        QVERIFY(!controller->refreshTimerRunning());
        clock.advance(60'000);
        QCoreApplication::processEvents();
        QCOMPARE(control.server.requests().size(), requests);
        runTask(controller->refresh());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(restyled.count(), 0);
    }
};

// Builds the test executable's main without a GUI application.
KIOSK_TEST_GUILESS_MAIN(TestControllerService)
#include "test_controller_service.moc"
