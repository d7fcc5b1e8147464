/*
 * Runs the probe program at PROBE_PATH as a child process against an in-process FakeHttpServer and
 * checks both sides: the request it sends, and what it prints with its exit code. The request
 * check covers method, target, body and bearer token. Successes print JSON on standard output and
 * exit 0; failures print one `error: <kind>: ...` line on standard error and exit 1; usage
 * mistakes exit 2 without sending anything. Each test queues the server's reply before starting
 * the probe.
 */
#include "fake_http_server.h"
#include "task_helpers.h"
#include "test_main.h"

#include <QProcess>
#include <QtTest>

namespace {

const QString probeToken = QStringLiteral("tok-SECRET-4711");

struct ProbeRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the probe against `server` while this process keeps serving it.
ProbeRun probe(FakeHttpServer &server, QStringList args, int timeoutMs = 15'000)
{
    QProcess process;
    process.setProgram(QStringLiteral(PROBE_PATH));
    // The probe gets the server's /kiosk URL as its base, so every command target below is checked
    // with that prefix.
    process.setArguments(QStringList{"--url", server.url("/kiosk").toString(), "--token", probeToken} + args);
    process.start();
    // Events are processed while waiting instead of blocking, because the fake server in this same
    // process must keep answering; a probe still running at the limit aborts the whole run through
    // qFatal.
    if (!processEventsUntil([&] { return process.state() == QProcess::NotRunning; }, timeoutMs))
        qFatal("the probe did not end");
    // A crash counts as exit code -1, so it can never match the codes 0, 1 or 2 the tests expect.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

class TestControlProbe : public QObject {
    Q_OBJECT

private slots:
    void commandsSendWhatTheKioskSends_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("requestBody");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("expectedOut");

        // Each expected output is a piece of indented JSON, written `"key": value` with a blank
        // after the colon.
        QTest::newRow("health") << QStringList{"health"} << QByteArray("GET") << "/kiosk/health" << QByteArray()
                                << FakeReply::json(200, R"({"terminal":"busy","kiosk_enabled":true})")
                                << R"("terminal": "busy")";
        QTest::newRow("config") << QStringList{"config"} << QByteArray("GET") << "/kiosk/config" << QByteArray()
                                << FakeReply::json(200, R"({"gym_name":"  Iron  "})") << R"("gym_name": "Iron")";
        QTest::newRow("catalog") << QStringList{"catalog"} << QByteArray("GET") << "/kiosk/catalog" << QByteArray()
                                 << FakeReply::json(200, R"({"memberships":[{"id":1,"name":"Monthly","amount":150000}]})")
                                 << R"("key": "all")";
        QTest::newRow("find") << QStringList{"find", "070 123 456"} << QByteArray("POST") << "/kiosk/members/find"
                              << QByteArray(R"({"query":"070 123 456"})")
                              << FakeReply::json(200, R"({"member":{"id":5,"name":"Ана"}})") << R"("name": "Ана")";
        // An empty object reply is printed as null.
        QTest::newRow("find nobody") << QStringList{"find", "x"} << QByteArray("POST") << "/kiosk/members/find"
                                     << QByteArray(R"({"query":"x"})") << FakeReply::json(200, "{}") << "null";
        // The arguments are language then scan, but the body puts scan first; an empty reply
        // prints an empty email.
        QTest::newRow("profile-scan") << QStringList{"profile-scan", "mk", "M-1"} << QByteArray("POST")
                                      << "/kiosk/members/profile" << QByteArray(R"({"scan":"M-1","lang":"mk"})")
                                      << FakeReply::json(200, "{}") << R"("email": "")";
        QTest::newRow("profile-email") << QStringList{"profile-email", "en", "a@b.mk"} << QByteArray("POST")
                                       << "/kiosk/members/profile"
                                       << QByteArray(R"({"email":"a@b.mk","lang":"en"})")
                                       << FakeReply::json(200, R"({"challenge":"c1","email":"a***@b.mk"})")
                                       << R"("challenge": "c1")";
        QTest::newRow("verify") << QStringList{"verify", "c1", "123456"} << QByteArray("POST")
                                << "/kiosk/members/profile/verify"
                                << QByteArray(R"({"challenge":"c1","code":"123456"})")
                                << FakeReply::json(200, R"({"member":{"id":9}})") << R"("id": 9)";
        // The items are passed as a JSON argument and sent with qty 1 added to each line.
        QTest::newRow("check-code") << QStringList{"check-code", "SPRING", R"([{"type":"membership","id":1}])"}
                                    << QByteArray("POST") << "/kiosk/codes/check"
                                    << QByteArray(R"({"code":"SPRING","items":[{"type":"membership","id":1,"qty":1}]})")
                                    << FakeReply::json(200, R"({"kind":"coupon","discount":1500})")
                                    << R"("discount": 1500)";
        // The argument's keys come out in the order items, member, email_invoice_to, code, and the
        // gift card line gains qty 1; the byte comparison below pins that order.
        QTest::newRow("create-order")
            << QStringList{"create-order", R"({"code":"X","email_invoice_to":"a@b.mk","member":{"id":5},
                                             "items":[{"type":"gift_card","amount":100000}]})"}
            << QByteArray("POST") << "/kiosk/orders"
            << QByteArray(R"({"items":[{"type":"gift_card","qty":1,"amount":100000}],"member":{"id":5},)"
                          R"("email_invoice_to":"a@b.mk","code":"X"})")
            << FakeReply::json(200, R"({"id":"A1","state":"CREATED"})") << R"("state": "CREATED")";
        // pay and cancel send an empty object as their body.
        QTest::newRow("pay") << QStringList{"pay", "A1"} << QByteArray("POST") << "/kiosk/orders/A1/pay"
                             << QByteArray("{}")
                             << FakeReply::json(200, R"({"id":"A1","state":"PAYMENT_PENDING"})")
                             << R"("state": "PAYMENT_PENDING")";
        QTest::newRow("cancel") << QStringList{"cancel", "A1"} << QByteArray("POST") << "/kiosk/orders/A1/pay/cancel"
                                << QByteArray("{}") << FakeReply::noContent() << "null";
        // The third argument becomes version=7 in the query, alongside wait=25.
        QTest::newRow("order") << QStringList{"order", "A1", "7"} << QByteArray("GET")
                               << "/kiosk/orders/A1?wait=25&version=7" << QByteArray()
                               << FakeReply::json(200, R"({"id":"A1","state":"COMPLETED","version":8})")
                               << R"("version": 8)";
        // A 204 reply is printed as null.
        QTest::newRow("current-order none") << QStringList{"current-order"} << QByteArray("GET")
                                            << "/kiosk/orders/current" << QByteArray() << FakeReply::noContent()
                                            << "null";
    }

    void commandsSendWhatTheKioskSends()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, method);
        QFETCH(QString, target);
        QFETCH(QByteArray, requestBody);
        QFETCH(FakeReply, reply);
        QFETCH(QString, expectedOut);

        FakeHttpServer server;
        server.enqueue(reply);
        const ProbeRun run = probe(server, args);

        // Standard error must stay empty on success.
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(expectedOut), qPrintable(run.out));
        // Exactly one request per command, so the probe makes no retries.
        QCOMPARE(server.requests().size(), 1);
        const RecordedRequest &request = server.requests().first();
        QCOMPARE(request.method, method);
        QCOMPARE(request.target, target);
        // Compared byte for byte: exactly one blank between Bearer and the token.
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer ") + probeToken.toUtf8());
        // GET rows give no body, so only rows with a body have it compared.
        if (!requestBody.isEmpty())
            QCOMPARE(request.body, requestBody);
    }

    void failuresAreOneLineWithTheirKind_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("expectedErr");

        // A JSON `message` becomes the error text, and status= is appended to every control
        // failure.
        QTest::newRow("control message")
            << QStringList{"health"} << FakeReply::json(401, R"({"message":"Unknown kiosk token"})")
            << "error: control: Unknown kiosk token status=401\n";
        // Without a message the text falls back to HTTP and the status.
        QTest::newRow("control status only")
            << QStringList{"catalog"} << FakeReply::json(500, "{}") << "error: control: HTTP 500 status=500\n";
        // A body that is not JSON gives a fixed text naming the status.
        QTest::newRow("unreadable") << QStringList{"config"} << FakeReply::raw(502, "text/html", "<h1>Bad</h1>")
                                    << "error: control: Unexpected reply from Control (HTTP 502) status=502\n";
        // A 422 counts as a rejection, not a control error; tries_left is printed only when the
        // reply carries it, as the next row shows.
        QTest::newRow("rejected with tries")
            << QStringList{"verify", "c1", "000000"} << FakeReply::json(422, R"({"reason":"wrong","tries_left":2})")
            << "error: rejected: profile code wrong reason=wrong tries_left=2\n";
        QTest::newRow("rejected without tries")
            << QStringList{"verify", "c1", "000000"} << FakeReply::json(422, R"({"reason":"expired"})")
            << "error: rejected: profile code expired reason=expired\n";
    }

    void failuresAreOneLineWithTheirKind()
    {
        QFETCH(QStringList, args);
        QFETCH(FakeReply, reply);
        QFETCH(QString, expectedErr);

        FakeHttpServer server;
        server.enqueue(reply);
        const ProbeRun run = probe(server, args);
        // A failure prints nothing on standard output.
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QString());
        QCOMPARE(run.err, expectedErr);
    }

    void formatFailures()
    {
        FakeHttpServer server;
        // A membership without a name has to be reported as a format error.
        server.enqueue(FakeReply::json(200, R"({"memberships":[{"id":1,"amount":100}]})"));
        ProbeRun run = probe(server, {"catalog"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith("error: format: "), qPrintable(run.err));
        // Exactly one newline, so the message stays on a single line.
        QCOMPARE(run.err.count('\n'), 1);

        // The same server is reused. An items argument that is an object rather than a list fails
        // before sending, so the count stays at the one request of the first run.
        run = probe(server, {"check-code", "X", R"({"type":"membership"})"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith("error: format: "), qPrintable(run.err));
        QCOMPARE(server.requests().size(), 1);
    }

    void unreachableControl()
    {
        QProcess process;
        // No fake server runs in this process here, so the blocking waitForFinished is enough.
        process.start(QStringLiteral(PROBE_PATH),
                      {"--url", QStringLiteral("http://127.0.0.1:%1/").arg(FakeHttpServer::closedPort()),
                       "--token", probeToken, "health"});
        QVERIFY(process.waitForFinished(15'000));
        QCOMPARE(process.exitCode(), 1);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(err.startsWith("error: network: "), qPrintable(err));
        // The network error must not echo the token.
        QVERIFY(!err.contains(probeToken));
    }

    void silentControlIsATimeout()
    {
        FakeHttpServer server;
        // The queued reply never comes, so the probe has to give up on its own within the limit of
        // probe().
        server.enqueue(FakeReply::never());
        const ProbeRun run = probe(server, {"health"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith("error: timeout: "), qPrintable(run.err));
        QVERIFY(!run.err.contains(probeToken));
    }

    void usageMistakesExitWithTwo_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no command") << QStringList{};
        QTest::newRow("unknown command") << QStringList{"launch"};
        QTest::newRow("missing argument") << QStringList{"pay"};
        // The rows cover no command, an unknown word, too few arguments and too many.
        QTest::newRow("extra argument") << QStringList{"health", "now"};
    }

    void usageMistakesExitWithTwo()
    {
        QFETCH(QStringList, args);
        FakeHttpServer server;
        const ProbeRun run = probe(server, args);
        QCOMPARE(run.exitCode, 2);
        // A usage mistake is caught before any request is sent.
        QVERIFY(server.requests().isEmpty());
    }
};

// Registers the class as guiless, so the shared test program runs it when called with
// test_control_probe or TestControlProbe.
KIOSK_TEST_GUILESS_MAIN(TestControlProbe)
#include "test_control_probe.moc"
