// The kiosk in preview mode against a real HTTP server standing in for the
// cloud portal: one fetch per refresh, the stored copy when the portal is out
// of reach, "switched off", and the portal's members and codes.

#include "core/api/control_errors.h"
#include "core/api/preview_control_client.h"
#include "build_config.h"

#include "demo_harness.h"
#include "fake_http_server.h"
#include "preview_failure.h"
#include "task_helpers.h"
#include "temp_settings.h"
#include "test_main.h"

#include <QNetworkAccessManager>
#include <QSettings>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// No colour with a leading hash and no address in here: this file goes
// through moc, which misreads those inside raw strings.
const QByteArray sample = R"({
  "config": {"gym_name": "Iron Hall", "primary": "C2410C", "language": "mk"},
  "catalog": {
    "memberships": [
      {"id": 7, "name": "Open gym", "amount": 200000},
      {"id": 8, "name": "Ten visits", "amount": 90000, "duration_days": 60}
    ],
    "products": [{"id": 201, "name": "Towel", "amount": 5000}]
  },
  "members": [
    {"id": 31, "name": "Ива Николова", "valid_until": null, "lookup": ["078555111", "Iva.N@Example.org"]},
    {"id": 32, "name": "Petar Petrov", "valid_until": "2030-01-31", "lookup": [1234567890, " padded "]}
  ],
  "codes": [
    {"code": "SPRING15", "value": 15},
    {"code": "GIFT5000", "value": 5000, "kind": "gift_card"},
    {"code": "HALF", "value": 50.9, "kind": "coupon"},
    {"code": "summer-20", "value": 20}
  ]
})";

// Builds a fresh HTTP 200 reply carrying the whole sample body, used wherever the portal should
// answer normally.
FakeReply good()
{
    return FakeReply::json(200, sample);
}

// Reads the cached preview straight from the kiosk's QSettings scope. Returning nullopt when the
// key is absent lets tests tell "nothing stored" apart from a stored string.
std::optional<QString> storedCopy()
{
    const QVariant value = QSettings(QStringLiteral("Korvane"), QStringLiteral("Kiosk")).value(
        QStringLiteral("preview_cache"));
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

} // namespace


// Each test function gets fresh temporary settings and a fresh fake server from init, both
// released by cleanup. Resetting m_server partway through a test is how the portal is made
// unreachable.
class TestPreviewControl : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function and every data row, so no stored copy or
    // queued reply leaks between them.
    void init()
    {
        m_settings = std::make_unique<TempSettings>();
        m_server = std::make_unique<FakeHttpServer>();
        m_endpoint = m_server->url(previewPath);
    }

    void cleanup()
    {
        // Resetting an already-reset pointer does nothing, so tests that dropped the server early
        // still clean up.
        m_server.reset();
        m_settings.reset();
    }

    // Health, appearance and catalog are read back to back within the reuse window, so the test
    // expects all three to be answered by a single GET.
    void oneFetchServesARefresh()
    {
        ManualScheduler clock;
        PreviewControlClient client(clock, m_endpoint);
        m_server->route("GET", previewPath, good());

        const ControlHealth health = runTask(client.health());
        const Appearance appearance = runTask(client.appearance());
        const Catalog catalog = runTask(client.catalog());
        QCOMPARE(m_server->requests().size(), 1);

        const RecordedRequest &request = m_server->requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.target, previewPath);
        // The preview fetch asks for JSON and sends no credentials.
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QVERIFY(!request.hasHeader("Authorization"));

        // In preview mode, health is not taken from the reply. It reports "preview" for version
        // and terminal provider, a ready printer, selling allowed and no simulated payments.
        QCOMPARE(health.version, QStringLiteral("preview"));
        QCOMPARE(health.terminalProvider, QStringLiteral("preview"));
        QCOMPARE(health.printer, QStringLiteral("ready"));
        QVERIFY(health.canSell());
        QVERIFY(!health.simulatedPayments());
        QCOMPARE(appearance.gymName, QStringLiteral("Iron Hall"));
        QCOMPARE(appearance.language, QStringLiteral("mk"));
        QCOMPARE(catalog.memberships.size(), 2);
        QCOMPARE(catalog.products.first().name, QStringLiteral("Towel"));

        // The next refresh, 15 s later in real life, fetches again.
        clock.advance(6000);
        runTask(client.catalog());
        QCOMPARE(m_server->requests().size(), 2);
    }

    void reuseEndsFiveSecondsAfterTheLoad_data()
    {
        QTest::addColumn<qint64>("laterMs");
        QTest::addColumn<int>("requests");
        // At 4999 ms the loaded preview is still reused (one request); at 5000 ms it has expired
        // (two requests). The window therefore ends exactly at five seconds.
        QTest::newRow("just inside") << qint64(4999) << 1;
        QTest::newRow("five seconds on") << qint64(5000) << 2;
    }

    void reuseEndsFiveSecondsAfterTheLoad()
    {
        QFETCH(qint64, laterMs);
        ManualScheduler clock;
        PreviewControlClient client(clock, m_endpoint);
        m_server->route("GET", previewPath, good());
        runTask(client.load());
        clock.advance(laterMs);
        runTask(client.load());
        // QTEST compares against the "requests" column of the current row.
        QTEST(int(m_server->requests().size()), "requests");
    }

    void switchedOffEmptiesTheKioskUntilOnlyTheConnectionIsLost()
    {
        ManualScheduler clock;
        PreviewControlClient client(clock, m_endpoint);
        m_server->enqueue(good());
        runTask(client.load());

        clock.advance(6000);
        // Two 404 replies are queued, one with a message and one with an empty body. The loop
        // below expects the same message for both, so the reply body does not change the text.
        m_server->enqueue(FakeReply::json(404, R"({"message": "no such kiosk"})"));
        m_server->enqueue(FakeReply::json(404, "{}"));
        const QString switchedOff = QStringLiteral("The kiosk preview is switched off on 127.0.0.1.");
        // Each failing call makes its own request: 1 good load plus 2 refused fetches gives the 3
        // requests checked after the loop. A 404 therefore does not stop the next call from asking
        // again.
        for (int call = 0; call < 2; ++call) {
            // The stored copy exists, but the portal said no.
            const Failure failure = failureOf(taskFailure(client.health()));
            QVERIFY(failure.control);
            QCOMPARE(failure.message, switchedOff);
            QCOMPARE(failure.status, 404);
        }
        QCOMPARE(m_server->requests().size(), 3);
        // Nothing of the gym is held any more.
        QCOMPARE(finish(clock, client.findMember(QStringLiteral("078555111"))), std::nullopt);

        // Lost connection, not a "no": the stored copy carries on. A stored
        // copy that differs from what was held shows which one answers.
        QVERIFY(storedCopy());
        // The stored copy is replaced with a different gym name. Once the server is gone, "Stored
        // Hall" can only come from the stored copy and not from anything held in memory.
        QSettings(QStringLiteral("Korvane"), QStringLiteral("Kiosk"))
            .setValue(QStringLiteral("preview_cache"), QStringLiteral("{\"config\": {\"gym_name\": \"Stored Hall\"}}"));
        m_server.reset();
        const Appearance appearance = runTask(client.appearance());
        QCOMPARE(appearance.gymName, QStringLiteral("Stored Hall"));
    }

    void theStoredCopyOutlivesTheClient()
    {
        {
            ManualScheduler clock;
            // The inner scope destroys the first client, so anything found afterwards must come
            // from settings.
            PreviewControlClient first(clock, m_endpoint);
            m_server->enqueue(good());
            runTask(first.load());
        }
        // The stored copy is the reply body byte for byte.
        QCOMPARE(storedCopy(), QString::fromUtf8(sample));

        // A restart without internet.
        m_server.reset();
        ManualScheduler clock;
        PreviewControlClient second(clock, m_endpoint);
        // The second client has no server and has loaded nothing itself, so the catalogue must
        // come from the stored copy.
        const Catalog catalog = runTask(second.catalog());
        QCOMPARE(catalog.memberships.at(1).name, QStringLiteral("Ten visits"));
        // The stored copy brings the members along.
        const std::optional<MemberMatch> member = finish(clock, second.findMember(QStringLiteral("078555111")));
        QVERIFY(member);
        QCOMPARE(member->name, QStringLiteral("Ива Николова"));
    }

    // With no server and nothing stored, there is nothing to fall back on.
    void withNothingStoredThePortalCannotBeReached()
    {
        m_server.reset();
        ManualScheduler clock;
        PreviewControlClient client(clock, m_endpoint);
        const Failure failure = failureOf(taskFailure(client.health()));
        QVERIFY(failure.control);
        // A connection failure carries no HTTP status.
        QCOMPARE(failure.status, std::nullopt);
        QVERIFY2(failure.message.startsWith(QStringLiteral("Cannot reach 127.0.0.1 (")), qPrintable(failure.message));
        QVERIFY2(failure.message.endsWith(u')'), qPrintable(failure.message));
        // Together with the prefix and suffix checks, this length check proves that the
        // parentheses hold a non-empty reason.
        QVERIFY2(failure.message.size() > QStringLiteral("Cannot reach 127.0.0.1 ()").size(),
                 qPrintable(failure.message));
    }

    void anUnreadableStoredCopyCountsAsNone()
    {
        // The stored text is valid JSON, but "members" is a number instead of a list, so the whole
        // copy is treated as absent.
        QSettings(QStringLiteral("Korvane"), QStringLiteral("Kiosk"))
            .setValue(QStringLiteral("preview_cache"), QStringLiteral("{\"members\": 5}"));
        m_server.reset();
        ManualScheduler clock;
        PreviewControlClient client(clock, m_endpoint);
        const Failure failure = failureOf(taskFailure(client.load()));
        QVERIFY(failure.message.startsWith(QStringLiteral("Cannot reach 127.0.0.1 (")));
    }

    void otherStatusesFailButKeepTheHeldPreview_data()
    {
        QTest::addColumn<int>("status");
        // Every status here except 404 should fail the call, while the held preview stays for
        // later calls.
        QTest::newRow("server error") << 500;
        QTest::newRow("unauthorised") << 401;
        QTest::newRow("unavailable") << 503;
        QTest::newRow("teapot") << 418;
    }

    void otherStatusesFailButKeepTheHeldPreview()
    {
        QFETCH(int, status);
        ManualScheduler clock;
        PreviewControlClient client(clock, m_endpoint);
        m_server->enqueue(good());
        runTask(client.load());
        // Only the held preview can answer from here on.
        m_settings->clear();

        // The reuse window has expired, so the next call fetches and receives the queued error
        // status.
        clock.advance(6000);
        m_server->enqueue(FakeReply::json(status, R"({"message": "ignored"})"));
        const Failure failure = failureOf(taskFailure(client.appearance()));
        QVERIFY(failure.control);
        // The reply's own message is ignored, and the text names only the host and the status
        // number.
        QCOMPARE(failure.message, QStringLiteral("127.0.0.1 answered HTTP %1").arg(status));
        QCOMPARE(failure.status, status);

        // With the server gone and settings cleared, "Iron Hall" shows that the preview held
        // before the failed fetch was kept.
        m_server.reset();
        QCOMPARE(runTask(client.appearance()).gymName, QStringLiteral("Iron Hall"));
    }

    void unreadableRepliesFallBack_data()
    {
        QTest::addColumn<FakeReply>("reply");
        // The rows are: a non-JSON body, a top-level array, a member lacking its id, codes that
        // are not a list, a catalogue that is a list, and a byte that is invalid in the declared
        // UTF-8 body. Each counts as unreadable.
        QTest::newRow("not JSON") << FakeReply::raw(200, "text/html", "<html>portal</html>");
        QTest::newRow("JSON array") << FakeReply::json(200, "[1, 2]");
        QTest::newRow("member without id") << FakeReply::json(200, R"({"members": [{"name": "X"}]})");
        QTest::newRow("codes not an array") << FakeReply::json(200, R"({"codes": "SPRING15"})");
        QTest::newRow("catalogue of the wrong type") << FakeReply::json(200, R"({"catalog": []})");
        QTest::newRow("bytes not in the declared character set")
            << FakeReply::raw(200, "application/json; charset=utf-8", "{\"config\": {\"gym_name\": \"\xff\"}}");
    }

    void unreadableRepliesFallBack()
    {
        QFETCH(FakeReply, reply);
        ManualScheduler clock;
        PreviewControlClient client(clock, m_endpoint);

        // Nothing held, nothing stored.
        m_server->enqueue(reply);
        // With nothing to fall back on, an unreadable 200 reply is reported like an unreachable
        // portal, with no status, and nothing is written to settings.
        const Failure failure = failureOf(taskFailure(client.health()));
        QVERIFY(failure.control);
        QCOMPARE(failure.status, std::nullopt);
        QVERIFY2(failure.message.startsWith(QStringLiteral("Cannot reach 127.0.0.1 (")), qPrintable(failure.message));
        QCOMPARE(storedCopy(), std::nullopt);

        // With a preview held, the bad reply is passed over silently, and it
        // never replaces the stored copy.
        m_server->enqueue(good());
        runTask(client.load());
        clock.advance(6000);
        // This bad reply arrives after the window has expired. The held preview answers instead,
        // and the stored copy still holds the sample.
        m_server->enqueue(reply);
        QCOMPARE(runTask(client.appearance()).gymName, QStringLiteral("Iron Hall"));
        QCOMPARE(storedCopy(), QString::fromUtf8(sample));
        // The load time stayed, so the very next call asks the portal again.
        m_server->enqueue(good());
        runTask(client.catalog());
        // The requests are: bad, good, bad, then good again. The fourth request proves that the
        // bad reply did not restart the reuse window.
        QCOMPARE(m_server->requests().size(), 4);
    }

    // The limit holds for the whole request: a portal that never answers and
    // one that keeps a reply trickling in both run out of time.
    void aPortalThatDoesNotAnswerInTimeTimesOut_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<int>("limitMs");
        QTest::addColumn<QString>("message");
        // The limit appears in seconds in the message: 300 ms reads "0.3 s" and 2000 ms reads "2
        // s".
        QTest::newRow("never answers") << FakeReply::never() << 300
                                       << "Cannot reach 127.0.0.1 (No answer from the portal within 0.3 s)";
        // 14 bytes at one every 400 ms: over 5 s for the whole body.
        QTest::newRow("trickles past the limit")
            << FakeReply::json(200, R"({"config": {}})").trickled(400) << 2000
            << "Cannot reach 127.0.0.1 (No answer from the portal within 2 s)";
    }

    void aPortalThatDoesNotAnswerInTimeTimesOut()
    {
        QFETCH(FakeReply, reply);
        QFETCH(int, limitMs);
        ManualScheduler clock;
        PreviewControlClient client(clock, m_endpoint);
        // The timeout is set before the call so that it applies to this fetch.
        client.setRequestTimeout(std::chrono::milliseconds(limitMs));
        m_server->enqueue(reply);
        const Failure failure = failureOf(taskFailure(client.health()));
        QVERIFY(failure.control);
        QCOMPARE(failure.status, std::nullopt);
        QTEST(failure.message, "message");
    }

    void aReplyWithoutConfigOrCatalogGivesDefaults()
    {
        ManualScheduler clock;
        PreviewControlClient client(clock, m_endpoint);
        // route answers every GET with the empty object, so all three calls are served. Missing
        // sections produce defaults rather than failures.
        m_server->route("GET", previewPath, FakeReply::json(200, "{}"));
        QCOMPARE(runTask(client.appearance()), Appearance{});
        QVERIFY(runTask(client.catalog()).isEmpty());
        // An empty reply still leaves the kiosk able to sell.
        QVERIFY(runTask(client.health()).canSell());
    }

    void membersComeFromThePortal_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("id"); // 0: nobody
        QTest::newRow("phone") << "078555111" << qint64(31);
        // Lookups are trimmed and compared case-insensitively, so surrounding spaces and capitals
        // still find member 31.
        QTest::newRow("mixed-case address typed in capitals") << " IVA.N@EXAMPLE.ORG " << qint64(31);
        QTest::newRow("address typed in lower case") << "iva.n@example.org" << qint64(31);
        // The sample sends 1234567890 as a JSON number, and typed digits match it.
        QTest::newRow("a key sent as a number") << "1234567890" << qint64(32);
        // The portal key " padded " keeps its spaces, while the typed text is trimmed to "padded",
        // so they never meet.
        QTest::newRow("keys are not trimmed, lookups are") << " padded " << qint64(0);
        // An unknown phone gives no match, with no demo member substituted.
        QTest::newRow("no fall-back member") << "070123456" << qint64(0);
    }

    void membersComeFromThePortal()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, id);
        ManualScheduler clock;
        PreviewControlClient client(clock, m_endpoint);
        m_server->enqueue(good());
        runTask(client.load());
        const std::optional<MemberMatch> found = finish(clock, client.findMember(typed));
        // Not found is turned into id 0 so that it can be compared with the column.
        QCOMPARE(found ? found->id : 0, id);
    }

    void codesComeFromThePortal_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<CartItem>>("items");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("label");
        QTest::addColumn<qint64>("discount");

        const QList<CartItem> membership{membershipLine(200000)};
        // "spring15" matches SPRING15 regardless of case. 15% of 200000 is 30000.
        QTest::newRow("coupon without kind") << "spring15" << membership << true << "15% off" << qint64(30000);
        // 50.9 is cut to 50, so the label reads "50% off" and half of 200000 is 100000.
        QTest::newRow("value cut to a whole percent") << "HALF" << membership << true << "50% off"
                                                      << qint64(100000);
        // The typed "gift-5000" matches GIFT5000 despite the hyphen. The discount is the full 5000
        // balance, which is below the 200000 cart.
        QTest::newRow("gift card up to its balance") << "gift-5000" << membership << true << "Gift card"
                                                     << qint64(5000);
        // On a 3000 cart, the gift card covers only 3000 of its 5000 balance.
        QTest::newRow("gift card on a smaller cart") << "GIFT5000" << QList<CartItem>{productLine(3000)} << true
                                                     << "Gift card" << qint64(3000);
        // A cart that contains a gift-card line refuses the gift-card code outright.
        QTest::newRow("gift card with a gift card in the cart")
            << "GIFT5000" << QList<CartItem>{productLine(3000), giftCardLine(100000)} << false << "" << qint64(0);
        // The portal's "summer-20", with its hyphen and lower case, is expected never to match,
        // even when typed exactly as sent.
        QTest::newRow("a portal code not in typed form never matches") << "summer-20" << membership << false << ""
                                                                        << qint64(0);
        // A coupon that the demo knows is not accepted in preview mode unless the portal sends it.
        QTest::newRow("the demo's own coupon is not the portal's") << "JOINNOW10" << membership << false << ""
                                                                   << qint64(0);
    }

    void codesComeFromThePortal()
    {
        QFETCH(QString, typed);
        QFETCH(QList<CartItem>, items);
        ManualScheduler clock;
        PreviewControlClient client(clock, m_endpoint);
        m_server->enqueue(good());
        runTask(client.load());
        const CodeCheck check = finish(clock, client.checkCode(typed, items));
        QTEST(check.ok, "ok");
        QTEST(check.label, "label");
        QTEST(check.discount, "discount");
    }

    void profilesComeFromThePortal()
    {
        ManualScheduler clock;
        PreviewControlClient client(clock, m_endpoint);

        // Before anything loaded there is only "Demo".
        const MemberProfile nobodyYet =
            finish(clock, client.verifyProfile(QStringLiteral("demo:iva.n@example.org"), QStringLiteral("123456")));
        QCOMPARE(nobodyYet.id, 9000);
        QCOMPARE(nobodyYet.memberships.first().name, QStringLiteral("Monthly"));

        m_server->enqueue(good());
        runTask(client.load());

        // A scanned phone returns the member directly, with no challenge. The first name is the
        // first word of the portal name.
        const ProfileStart scanned =
            finish(clock, client.profile(QStringLiteral("mk"), scanQuery(QStringLiteral("078555111"))));
        QVERIFY(scanned.member);
        QCOMPARE(scanned.member->id, 31);
        QCOMPARE(scanned.member->firstName, QStringLiteral("Ива"));
        QCOMPARE(scanned.member->memberships.first().name, QStringLiteral("Ten visits"));

        const ProfileStart unknown =
            finish(clock, client.profile(QStringLiteral("mk"), scanQuery(QStringLiteral("999"))));
        QCOMPARE(unknown.member, std::nullopt);
        // An unknown scan yields neither a member nor a challenge.
        QCOMPARE(unknown.challenge, std::nullopt);

        const ProfileStart mailed =
            finish(clock, client.profile(QStringLiteral("en"), emailQuery(QStringLiteral("Iva.N@Example.org"))));
        // An e-mail lookup returns a challenge made from "demo:" and the lower-cased address,
        // together with a code.
        QCOMPARE(mailed.challenge, QStringLiteral("demo:iva.n@example.org"));
        QCOMPARE(mailed.code, QStringLiteral("480715"));

        // The test expects verification to succeed with a code other than the one returned.
        // "demo:" followed by a lookup key resolves to that member, and the unknown address in the
        // last call still resolves to member 31.
        QCOMPARE(finish(clock, client.verifyProfile(*mailed.challenge, QStringLiteral("654321"))).id, 31);
        QCOMPARE(finish(clock, client.verifyProfile(QStringLiteral("demo:1234567890"), QStringLiteral("654321"))).id,
                 32);
        QCOMPARE(finish(clock, client.verifyProfile(QStringLiteral("demo:x@example.org"), QStringLiteral("654321"))).id,
                 31);
    }

    void ordersRunTheDemoSimulation()
    {
        ManualScheduler clock;
        PreviewControlClient client(clock, m_endpoint);
        m_server->enqueue(good());
        runTask(client.load());

        // The order is built from a 200000 membership line with the spring15 coupon, so its
        // discount is 15% of 200000, 30000.
        const Order created = finish(clock, client.createOrder({membershipLine(200000)}, std::nullopt,
                                                               QStringLiteral("spring15"), std::nullopt));
        QCOMPARE(created.id, QStringLiteral("KIOSK-000181"));
        QCOMPARE(created.discount, 30000);
        // PublishedOrders is set up after the order exists, so it sees only what the payment
        // publishes.
        PublishedOrders published(client, clock);
        // The next payment is set to end declined. Advancing 6500 ms lets the simulation run to
        // its end, and the test expects five published states in total.
        client.setNextOutcome(QStringLiteral("declined"));
        runTask(client.pay(created.id));
        clock.advance(6500);
        QCOMPARE(published.last().state, OrderState::paymentDeclined);
        QCOMPARE(published.size(), 5);
    }

    void disposeClosesTheConnectionButKeepsThePreview()
    {
        ManualScheduler clock;
        PreviewControlClient client(clock, m_endpoint);
        m_server->enqueue(good());
        runTask(client.load());
        clock.advance(6000);
        // dispose is called after the reuse window has expired. The held preview still answers,
        // and no new request reaches the server.
        client.dispose();
        QCOMPARE(runTask(client.appearance()).gymName, QStringLiteral("Iron Hall"));
        QCOMPARE(m_server->requests().size(), 1);
    }

    // A kiosk that is closing does not wait for the portal.
    void aKioskClosingEndsAFetchUnderWay()
    {
        ManualScheduler clock;
        PreviewControlClient client(clock, m_endpoint);
        // The reply is delayed long enough that the fetch is still open when it is aborted.
        m_server->enqueue(good().after(30000));
        QCoro::Task<ControlHealth> health = client.health();
        // The test waits until the server has seen the request, so the abort hits a fetch that is
        // in flight rather than one not yet sent.
        QVERIFY(m_server->waitForRequests(1));

        client.abortCallsUnderWay();

        // Aborting finishes the task at once with a "client closed" failure, without waiting for
        // the delayed reply.
        QVERIFY(health.isReady());
        QVERIFY2(failureOf(taskFailure(std::move(health))).message.contains(QStringLiteral("client closed")),
                 "the fetch ended as closed");
        // Posted deferred deletes are delivered so that a network manager released with
        // deleteLater is gone before its absence is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(client.findChildren<QNetworkAccessManager *>().isEmpty());
    }

    void theCloudEndpointIsHttpsOnThePortal()
    {
        // The cloud endpoint combines HTTPS, the host from the build configuration and the same
        // preview path that the fake server serves.
        const QUrl endpoint = PreviewControlClient::cloudEndpoint();
        QCOMPARE(endpoint.scheme(), QStringLiteral("https"));
        QCOMPARE(endpoint.host(), QString::fromUtf8(BuildConfig::cloudHost));
        QCOMPARE(endpoint.path(), previewPath);
    }

private:
    // A temporary settings scope keeps the stored copy away from real kiosk settings.
    std::unique_ptr<TempSettings> m_settings;
    std::unique_ptr<FakeHttpServer> m_server;
    QUrl m_endpoint;
};

KIOSK_TEST_GUILESS_MAIN(TestPreviewControl)
#include "test_preview_control.moc"
