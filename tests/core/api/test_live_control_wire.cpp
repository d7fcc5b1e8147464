// What LiveControlClient puts on the wire: method, address, headers and the
// exact body bytes of every operation, against a real HTTP server.

#include "core/api/live_control_client.h"

#include "client_calls.h"
#include "fake_http_server.h"
#include "raw_http_recorder.h"
#include "task_helpers.h"
#include "test_main.h"

#include <QTest>

#include <memory>

namespace {


// A reply every operation reads without complaint, so that a row fails only
// on what was sent.
const QByteArray kAnyReply =
    R"({"id":"A1","state":"CREATED","member":{"id":5,"name":"Ana"}})";

} // namespace

// Each slot builds the client against a fresh FakeHttpServer, queues one reply, runs a single
// operation to completion with runTask, and then checks the request the server recorded. The _data
// slots add named rows whose columns the matching slot reads back with QFETCH, so one check body
// covers many operations or addresses. Two slots use RawHttpRecorder instead, because they must
// see the request head byte for byte, before any server parsing. No slot depends on a reply's
// content beyond the client accepting it.
class TestLiveControlWire : public QObject {
    Q_OBJECT

private slots:
    // QTest calls init and cleanup around every data row, so queued replies and recorded requests
    // never carry over from one row to the next.
    void init() { m_server = std::make_unique<FakeHttpServer>(); }
    void cleanup() { m_server.reset(); }

    void everyOperation_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("body");

        // An empty expected body means the GET must send no body at all; the text comparison below
        // treats empty as equal only to empty.
        QTest::newRow("health") << "health" << QByteArray("GET") << "/kiosk/health" << QByteArray();
        QTest::newRow("appearance") << "appearance" << QByteArray("GET") << "/kiosk/config" << QByteArray();
        QTest::newRow("catalog") << "catalog" << QByteArray("GET") << "/kiosk/catalog" << QByteArray();
        QTest::newRow("findMember")
            << "findMember" << QByteArray("POST") << "/kiosk/members/find"
            << QByteArray(R"({"query":"+389 70 123 456"})");
        QTest::newRow("profile with e-mail")
            << "profile email" << QByteArray("POST") << "/kiosk/members/profile"
            << QByteArray(R"({"email":"ana@example.com","lang":"mk"})");
        QTest::newRow("profile with scan only")
            << "profile scan" << QByteArray("POST") << "/kiosk/members/profile"
            << QByteArray(R"({"scan":"K-0042","lang":"en"})");
        QTest::newRow("verifyProfile")
            << "verifyProfile" << QByteArray("POST") << "/kiosk/members/profile/verify"
            << QByteArray(R"({"challenge":"ch-1","code":"123456"})");
        QTest::newRow("checkCode")
            << "checkCode" << QByteArray("POST") << "/kiosk/codes/check"
            << QByteArray(R"({"code":"SPRING","items":[{"type":"membership","id":3,"qty":1}]})");
        QTest::newRow("createOrder with only items")
            << "createOrder items only" << QByteArray("POST") << "/kiosk/orders"
            << QByteArray(R"({"items":[{"type":"membership","id":3,"qty":1}]})");
        QTest::newRow("createOrder with every key")
            << "createOrder all keys" << QByteArray("POST") << "/kiosk/orders"
            << QByteArray(R"({"items":[{"type":"membership","id":3,"qty":1},)"
                          R"({"type":"gift_card","qty":1,"amount":200000,"recipient":{"name":"Marko"}}],)"
                          R"("member":{"name":"Ана Петрова","email":"ana@example.com","phone":"070123456",)"
                          R"("agreements":["terms"]},"email_invoice_to":"bills@example.com","code":"SPRING"})");
        // A POST with nothing to say still sends the two bytes "{}", never an empty body.
        QTest::newRow("pay") << "pay" << QByteArray("POST") << "/kiosk/orders/A1/pay" << QByteArray("{}");
        QTest::newRow("cancelPayment")
            << "cancelPayment" << QByteArray("POST") << "/kiosk/orders/A1/pay/cancel" << QByteArray("{}");
        // The target holds the query string too, so its parameters and their order are compared
        // along with the path.
        QTest::newRow("order long poll")
            << "order" << QByteArray("GET") << "/kiosk/orders/A1?wait=25&version=7" << QByteArray();
        QTest::newRow("currentOrder")
            << "currentOrder" << QByteArray("GET") << "/kiosk/orders/current" << QByteArray();
    }

    void everyOperation()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, target);
        QFETCH(QByteArray, body);

        // kAnyReply is queued for every row, so a failing row points at what was sent, not at how
        // the reply was read.
        m_server->enqueue(FakeReply::json(200, kAnyReply));
        // The base ends in "/kiosk/", so by the resolution rule tested below every expected target
        // starts with /kiosk/.
        LiveControlClient client(m_server->url(QStringLiteral("/kiosk/")), kToken);
        runTask(callOperation(&client, operation));

        // Exactly one request: a retry or an extra call by the client would fail here.
        QCOMPARE(m_server->requests().size(), 1);
        const RecordedRequest &request = m_server->requests().constFirst();
        QCOMPARE(request.method, method);
        QCOMPARE(request.target, target);
        QCOMPARE(request.header("Authorization"), "Bearer " + kToken.toUtf8());
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        // Compared as text: the key order is part of the protocol.
        QCOMPARE(QString::fromUtf8(request.body), QString::fromUtf8(body));
        // Content-Type belongs only to requests that carry a JSON body; a GET must send none.
        if (method == "POST")
            QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        else
            QVERIFY(!request.hasHeader("Content-Type"));
    }

    // Addresses are resolved like any relative reference: a path segment that
    // ends in "/" stays, one without it is replaced.
    void addressResolution_data()
    {
        QTest::addColumn<QString>("basePath");
        QTest::addColumn<QString>("target");

        QTest::newRow("root") << "/" << "/health";
        QTest::newRow("segment with slash") << "/kiosk/" << "/kiosk/health";
        QTest::newRow("two segments") << "/control/kiosk/" << "/control/kiosk/health";
        // Example: against base /kiosk, "health" replaces the last segment "kiosk", giving /health
        // instead of /kiosk/health.
        QTest::newRow("segment without slash") << "/kiosk" << "/health";
    }

    void addressResolution()
    {
        QFETCH(QString, basePath);
        QFETCH(QString, target);

        // "{}" is enough for health, since only the address is under test here.
        m_server->enqueue(FakeReply::json(200, "{}"));
        LiveControlClient client(m_server->url(basePath), kToken);
        runTask(client.health());

        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(m_server->requests().constFirst().target, target);
    }

    // Ids go into the path as Control gave them; only what would change the
    // address around them is escaped.
    void orderIdsInThePath_data()
    {
        QTest::addColumn<QString>("orderId");
        QTest::addColumn<QString>("target");

        // Hyphens and underscores are kept as they are.
        QTest::newRow("plain") << "ord_2024-0001" << "/kiosk/orders/ord_2024-0001/pay";
        // Without escaping, "A/1" would make two segments and give /kiosk/orders/A/1/pay.
        QTest::newRow("slash") << "A/1" << "/kiosk/orders/A%2F1/pay";
        // An unescaped "?" or "#" would cut the path short and start a query or a fragment.
        QTest::newRow("query and fragment marks") << "A?b#c" << "/kiosk/orders/A%3Fb%23c/pay";
    }

    void orderIdsInThePath()
    {
        QFETCH(QString, orderId);
        QFETCH(QString, target);

        m_server->enqueue(FakeReply::json(200, kAnyReply));
        LiveControlClient client(m_server->url(QStringLiteral("/kiosk/")), kToken);
        runTask(client.pay(orderId));

        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(m_server->requests().constFirst().target, target);
    }

    void dotSegmentsAreNoOrderIds()
    {
        // Nothing is queued, so the client must fail these calls before it sends anything.
        LiveControlClient client(m_server->url(QStringLiteral("/kiosk/")), kToken);
        // Resolved as path segments, ".." would climb to /kiosk/ and "." would stay at
        // /kiosk/orders/, so both are refused instead of sent.
        QVERIFY(taskFailure(client.pay(QStringLiteral(".."))));
        QVERIFY(taskFailure(client.order(QStringLiteral("."), 1)));
        QVERIFY(m_server->requests().isEmpty());
    }

    // An HTTP server trims header values, so the blank is checked on the
    // raw bytes.
    void emptyTokenStillSendsBearer()
    {
        RawHttpRecorder recorder;
        // An empty QString stands for an empty token.
        LiveControlClient client(recorder.url(), QString());
        runTask(client.health());

        QVERIFY(recorder.waitForHead());
        // The space after "Bearer" must be in the raw bytes, even though a header-trimming server
        // would drop it.
        QVERIFY2(recorder.head().contains("\r\nAuthorization: Bearer \r\n"), recorder.head().constData());
    }

    // A token read from a damaged settings file must not add headers.
    void tokenCannotAddHeaders()
    {
        RawHttpRecorder recorder;
        // The CR LF inside the token would end the Authorization line and begin a second header.
        LiveControlClient client(recorder.url(), QStringLiteral("abc\r\nX-Injected: 1"));
        runTask(client.health());

        QVERIFY(recorder.waitForHead());
        QVERIFY2(!recorder.head().contains("\r\nX-Injected"), recorder.head().constData());
        // The CR and LF are removed and the rest stays in the one value, so "abc" and "X-Injected:
        // 1" are joined as "abcX-Injected: 1".
        QVERIFY2(recorder.head().contains("\r\nAuthorization: Bearer abcX-Injected: 1\r\n"),
                 recorder.head().constData());
    }

private:
    std::unique_ptr<FakeHttpServer> m_server;
};

KIOSK_TEST_GUILESS_MAIN(TestLiveControlWire)
#include "test_live_control_wire.moc"
