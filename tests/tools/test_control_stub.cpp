// The stand-in Control on 127.0.0.1, spoken to by the kiosk's own live client
// and by raw HTTP where the client cannot say what a test needs. The server
// runs on virtual time: a test moves the clock, the network stays real.

#include "control_stub_server.h"

#include "../core/api/client_failure.h"
#include "core/api/live_control_client.h"
#include "task_helpers.h"
#include "core/time/manual_scheduler.h"
#include "test_main.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <memory>

namespace {

// The token each Stub gives its server unless told otherwise, and that clients and raw requests
// send by default. Tests also search logs and process output for it, to show the server never
// writes it out.
const QString token = QStringLiteral("tok-SECRET-4711");

// Lets virtual time run while real requests travel: a tenth of a virtual
// second for every pass of the event loop, so a whole simulated payment
// goes by in a blink and the same way every time.
class Ticking {
public:
    // Virtual time moves only while the event loop runs, for example inside runTask or
    // processEventsUntil. The clock is held by reference, so it must outlive this object. At the
    // default step of 100 ms, a 60 s virtual payment takes about 600 timer rounds. Time stops
    // again once the Ticking goes out of scope.
    explicit Ticking(ManualScheduler &clock, qint64 stepMs = 100)
    {
        m_timer.setInterval(1);
        // The timer is the connection's context, so the connection ends when the timer is
        // destroyed with this object.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [&clock, stepMs] { clock.advance(stepMs); });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

// One reply as read off a raw socket, with no client in between. That way tests see exactly what
// the server sent, including cut or missing replies.
struct HttpReply {
    int status = 0; // 0: the connection closed without a reply
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    // Throws JsonTypeError when the body is not JSON, as aLostReplyOnTheWire relies on.
    Json json() const { return JsonRead::parse(body); }
};

// Reads one reply from a connected socket.
HttpReply readReply(QTcpSocket &socket)
{
    // Bytes pile up in `received` across event-loop passes. The head is parsed once, as soon as
    // its blank line has arrived. The loop then waits until the announced body length follows it
    // or the peer closes. headEnd stays -1 until that blank line is seen, and it is the marker
    // that the head has been parsed.
    QByteArray received;
    HttpReply reply;
    qsizetype headEnd = -1;
    qint64 length = -1;
    const bool complete = processEventsUntil(
        [&] {
            received += socket.readAll();
            // This block runs at most once: after the head is found, headEnd is no longer negative
            // and later passes only check the body length.
            if (headEnd < 0) {
                headEnd = received.indexOf("\r\n\r\n");
                // With no blank line yet, keep waiting unless the peer has closed. A close at this
                // point leaves status 0 and no headers.
                if (headEnd < 0)
                    return socket.state() != QAbstractSocket::ConnectedState;
                const QList<QByteArray> lines = received.left(headEnd).split('\n');
                // The status is the second word of the status line: "HTTP/1.1 413 Payload Too
                // Large" gives 413. A missing second word gives 0.
                reply.status = lines.first().split(' ').value(1).toInt();
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    // Lines were split on '\n' only, so each still ends in '\r'; trimmed() removes
                    // it. A line without a colon gives -1 here, so left() keeps the whole line as
                    // the name and mid(0) keeps it as the value.
                    const qsizetype colon = lines.at(i).indexOf(':');
                    reply.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
                }
                // A reply without Content-Length counts as having no body.
                length = reply.headers.value("content-length", "0").toLongLong();
            }
            // With the head ending at index 100 and Content-Length 30, the reply is complete once
            // 134 bytes have arrived (100 + 4 for the blank line + 30). A close also ends the
            // wait, so a reply cut short comes back with what did arrive.
            return received.size() - headEnd - 4 >= length || socket.state() != QAbstractSocket::ConnectedState;
        },
        10'000);
    // qFatal stops the whole test program, not only the current test function.
    if (!complete)
        qFatal("no reply within 10 s");
    // mid() stops at the announced length, so extra bytes are dropped. A body that was cut short
    // stays shorter than Content-Length, which aLostReplyOnTheWire compares against.
    if (headEnd >= 0)
        reply.body = received.mid(headEnd + 4, length);
    return reply;
}

// Sends `bytes` exactly as given and reads one reply.
HttpReply rawBytes(quint16 port, const QByteArray &bytes)
{
    // The socket is destroyed on return, which closes the connection after the one reply.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // An empty reply (status 0) stands for "could not connect" as well as for "closed without a
    // reply".
    if (!socket.waitForConnected(5000))
        return {};
    socket.write(bytes);
    return readReply(socket);
}

// Sends `head` (request line and headers, without the closing blank line)
// and `body` exactly as given, and reads one reply.
HttpReply rawExchange(quint16 port, const QByteArray &head, const QByteArray &body = {})
{
    // `head` must not end in CRLF; this adds Host and a Content-Length computed from the body, for
    // example "Content-Length: 2" for "{}", then the blank line and the body.
    return rawBytes(port, head + "\r\nHost: 127.0.0.1\r\nContent-Length: " + QByteArray::number(body.size())
                              + "\r\n\r\n" + body);
}

// The resident memory of this process, in kB; none where it cannot be read.
std::optional<qint64> residentKb()
{
    // Linux only: the status file has a line such as "VmRSS:   12345 kB", which gives 12345.
    // Systems without the file give none, and the test that uses this then skips.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return std::nullopt;
}

// One header line with no line ending; callers join it to the head with "\r\n".
QByteArray bearer(const QString &t)
{
    return "Authorization: Bearer " + t.toUtf8();
}

// A server on a free port of 127.0.0.1, its log kept for reading.
struct Stub {
    // Declared before `server`, so the clock is built before the server that holds it and
    // destroyed after it, since members are destroyed in reverse order.
    ManualScheduler clock;
    // Every line the server logs, in order. Tests count request lines in it and check that it
    // never contains the token.
    QStringList log;
    std::unique_ptr<ControlStubServer> server;

    // `start`: where virtual time begins, for a server started after another.
    explicit Stub(StubOptions options = {}, bool withToken = true, const QDateTime &start = {})
        : clock(start.isValid() ? start : ManualScheduler().now())
    {
        // Without withToken, options.token stays whatever the caller set, or its default.
        if (withToken)
            options.token = token;
        // The callback captures `this`, so each server line lands in this Stub's log. The server
        // is destroyed before `log`, so the callback never outlives it.
        options.log = [this](const QString &line) { log << line; };
        // The server gets the clock by reference and runs all its timing on it.
        server = std::make_unique<ControlStubServer>(clock, std::move(options));
        QString error;
        // Port 0 lets the system pick a free port, which port() then reports. A failed start stops
        // the whole program with the server's own error text.
        if (!server->start(0, &error))
            qFatal("the stub did not start: %s", qPrintable(error));
    }

    // The port the server actually bound, as chosen by the system.
    quint16 port() const { return server->port(); }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port())); }
    // A live client pointed at this server; passing another token gives a client the server should
    // turn away.
    std::unique_ptr<LiveControlClient> client(const QString &t = token) const
    {
        return std::make_unique<LiveControlClient>(url(), t);
    }

    // An empty `authorization` sends no Authorization line at all, which is how the refusal tests
    // send requests without a token.
    HttpReply request(const QByteArray &method, const QByteArray &target, const QByteArray &body = {},
                      const QByteArray &authorization = bearer(token))
    {
        QByteArray head = method + ' ' + target + " HTTP/1.1";
        if (!authorization.isEmpty())
            head += "\r\n" + authorization;
        return rawExchange(port(), head, body);
    }
    // Admin paths live under /_admin/ and take the same bearer token as the rest.
    HttpReply admin(const QByteArray &method, const QByteArray &what, const QByteArray &body = {})
    {
        return request(method, "/_admin/" + what, body);
    }
    // Any status other than 200 stops the run. Tests that expect the switches to be refused call
    // admin() directly instead.
    void setFaults(const QByteArray &switches)
    {
        // The body is sent as given, so callers pass a JSON object of switches.
        const HttpReply reply = admin("POST", "faults", switches);
        if (reply.status != 200)
            qFatal("switches refused: %s", reply.body.constData());
    }
};

// Two cart lines at 150000 and 6000, which makes the order amount of 156000 the sale test expects.
QList<CartItem> monthlyAndWater()
{
    CartItem monthly;
    monthly.type = QStringLiteral("membership");
    monthly.id = 1;
    monthly.name = QStringLiteral("Monthly");
    monthly.amount = 150000;
    CartItem water;
    water.type = QStringLiteral("product");
    water.id = 110;
    water.name = QStringLiteral("Water 0.5 l");
    water.amount = 6000;
    return {monthly, water};
}

// Returns the order as the pay call answers it, so the order has already been asked to start its
// payment. Both steps block in the event loop until their reply comes.
Order createAndPay(ControlClient &client)
{
    const Order created = runTask(client.createOrder(monthlyAndWater(), std::nullopt, std::nullopt, std::nullopt));
    return runTask(client.pay(created.id));
}

// Long-polls until the order reaches a final state, as the kiosk does.
QList<Order> followToTheEnd(ControlClient &client, Order order)
{
    // Each round asks with the version last seen and a wait of 25, so the server holds the answer
    // until the order changes or the wait ends. Only the answers are returned, not the starting
    // order, so an order that is already final gives an empty list. At most 50 rounds are made.
    // Callers keep the clock moving with a Ticking, since nothing else advances it while a poll
    // waits.
    QList<Order> seen;
    for (int round = 0; round < 50 && !isFinal(order.state); ++round) {
        order = runTask(client.order(order.id, order.version, 25));
        seen.append(order);
    }
    return seen;
}

} // namespace

// Every private slot is one test, and a slot ending in _data gives the rows for the slot of the
// same name. Each test starts its own stub on a fresh port.
class TestControlStub : public QObject {
    Q_OBJECT

private slots:
    // Follows one sale through the live client from health check to receipt. It then checks what
    // the server counted through its admin statistics.
    void aWholeSaleFromOrderToReceipt()
    {
        Stub stub;
        // The payment only moves on with virtual time, so the clock has to tick while runTask
        // waits.
        Ticking ticking(stub.clock);
        auto client = stub.client();

        const ControlHealth health = runTask(client->health());
        QVERIFY(health.canSell());
        // An integrator's kiosk stays in live mode against the stand-in.
        QVERIFY(!health.simulatedPayments());
        const Catalog catalog = runTask(client->catalog());
        QCOMPARE(catalog.memberships.first().name, QStringLiteral("Monthly"));
        runTask(client->appearance());

        const Order created = runTask(client->createOrder(monthlyAndWater(), std::nullopt, std::nullopt, std::nullopt));
        QCOMPARE(created.state, OrderState::created);
        // 150000 for the membership plus 6000 for the water.
        QCOMPARE(created.amount, qint64(156000));
        const Order paying = runTask(client->pay(created.id));
        QCOMPARE(paying.state, OrderState::paymentPending);
        // While the payment runs, the server reports this order as the current one. Once it is
        // complete it reports none, which is checked further down.
        const std::optional<Order> during = runTask(client->currentOrder());
        QVERIFY(during);
        QCOMPARE(during->id, created.id);

        const QList<Order> seen = followToTheEnd(*client, paying);
        QVERIFY(!seen.isEmpty());
        const Order done = seen.last();
        QCOMPARE(done.state, OrderState::completed);
        // The receipt number must be exactly seven digits; a missing receipt number gives an empty
        // string and fails the match.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{7}$")).match(done.receiptNumber.value_or(QString())).hasMatch());
        QVERIFY(done.authCode);
        // Starting from the version the pay call returned, each long-poll answer must carry a
        // strictly higher version. So no poll came back with an order that had not changed.
        qint64 version = paying.version;
        for (const Order &order : seen) {
            QVERIFY2(order.version > version, "every answer of the long poll is a newer order");
            version = order.version;
        }
        QVERIFY(!runTask(client->currentOrder()));

        // Statistics come over raw HTTP on the admin path, independent of the client under test.
        const Json stats = stub.admin("GET", "stats").json();
        QCOMPARE(stats["orders_created"].get<int>(), 1);
        QCOMPARE(stats["pay_calls"].get<int>(), 1);
        QCOMPARE(QString::fromStdString(stats["orders"][0]["id"].get<std::string>()), created.id);
        QCOMPARE(QString::fromStdString(stats["orders"][0]["state"].get<std::string>()), QStringLiteral("COMPLETED"));
        QCOMPARE(stats["orders"][0]["version"].get<qint64>(), done.version);
        QCOMPARE(stats["orders"][0]["pay_calls"].get<int>(), 1);
        QCOMPARE(stats["orders"][0]["cancel_calls"].get<int>(), 0);
    }

    // There is no Ticking here: the clock moves only where the test advances it. So the waits stay
    // parked until then.
    void longPollAnswersAsSoonAsTheOrderChanges()
    {
        Stub stub;
        auto client = stub.client();
        const Order paying = createAndPay(*client);

        // Two kiosks' worth of waiters on one order.
        auto first = std::make_shared<std::optional<Order>>();
        auto second = std::make_shared<std::optional<Order>>();
        // Each call starts a coroutine and drops its task. It writes into its own shared slot when
        // the reply comes, and the slot outlives the coroutine.
        auto wait = [&](std::shared_ptr<std::optional<Order>> into) -> QCoro::Task<void> {
            Order answer = co_await client->order(paying.id, paying.version, 25);
            *into = answer;
        };
        wait(first);
        wait(second);
        // Both polls must be parked at the server before the clock moves, so that the advance
        // below is what wakes them.
        QVERIFY(processEventsUntil([&] { return stub.server->waitingPolls() == 2; }));

        // At 600 ms of virtual time the payment moves on by one step, to waiting for the card.
        stub.clock.advance(600); // the terminal asks for the card
        QVERIFY(processEventsUntil([&] { return *first && *second; }));
        // Both waiters got the same order, one version up, and neither poll is left parked at the
        // server.
        QCOMPARE((*first)->version, paying.version + 1);
        QCOMPARE((*first)->payment, PaymentState::waitingForCard);
        QCOMPARE(**second, **first);
        QCOMPARE(stub.server->waitingPolls(), 0);
    }

    // Rows give the wait to ask for and the virtual time at which the unchanged order must come
    // back. A wait of 600 s comes back at 30 s, so the server caps it there.
    void longPollWithoutAChangeAnswersWhenItsWaitEnds_data()
    {
        QTest::addColumn<int>("wait");
        QTest::addColumn<qint64>("answerAtMs");
        QTest::newRow("3 s") << 3 << qint64(3000);
        QTest::newRow("a wait above 30 s ends at 30 s") << 600 << qint64(30000);
    }

    // Asks with version 0 on a fresh, unpaid order. Since the poll parks, 0 matches the order's
    // version, and only the end of the wait releases it.
    void longPollWithoutAChangeAnswersWhenItsWaitEnds()
    {
        QFETCH(int, wait);
        QFETCH(qint64, answerAtMs);
        Stub stub;
        auto client = stub.client();
        const Order created = runTask(client->createOrder(monthlyAndWater(), std::nullopt, std::nullopt, std::nullopt));

        auto answer = std::make_shared<std::optional<Order>>();
        [](ControlClient &c, QString id, int w, std::shared_ptr<std::optional<Order>> into) -> QCoro::Task<void> {
            Order order = co_await c.order(id, 0, w);
            *into = order;
        }(*client, created.id, wait, answer);
        QVERIFY(processEventsUntil([&] { return stub.server->waitingPolls() == 1; }));

        // One millisecond short of the limit, 200 ms of real event-loop time pass without an
        // answer. The last millisecond then releases it. For the "3 s" row that is 2999 ms, then
        // 1.
        stub.clock.advance(answerAtMs - 1);
        QVERIFY(!processEventsUntil([&] { return answer->has_value(); }, 200));
        stub.clock.advance(1);
        QVERIFY(processEventsUntil([&] { return answer->has_value(); }));
        // The order comes back exactly as created, since nothing changed while the poll waited.
        QCOMPARE(**answer, created);
    }

    // Each row sends one request over raw HTTP and names the status it must get. `reply` is the
    // exact JSON body expected; when it is empty, any non-empty "message" will do.
    void refusalsCarryTheStatusesTheKioskReads_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("authorization");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");

        const QByteArray ok = bearer(token);
        // A cart of one membership line, used inside the code-check body.
        const QByteArray monthly = R"([{"type":"membership","id":1,"qty":1}])";
        // The query carries a wait and a version, but an unknown order is refused at once rather
        // than waited on.
        QTest::newRow("unknown order") << QByteArray("GET") << QByteArray("/orders/KIOSK-999999?wait=25&version=0")
                                       << QByteArray() << ok << 404 << QByteArray(R"({"message":"Unknown order"})");
        QTest::newRow("paying an unknown order") << QByteArray("POST") << QByteArray("/orders/NOPE/pay")
                                                 << QByteArray("{}") << ok << 404
                                                 << QByteArray(R"({"message":"Unknown order"})");
        QTest::newRow("refused code") << QByteArray("POST") << QByteArray("/codes/check")
                                      << QByteArray(R"({"code":"NOPE","items":)" + monthly + "}") << ok << 422
                                      << QByteArray(R"({"message":"Invalid or expired code."})");
        // This refusal carries a reason and the tries left, not a message;
        // theKioskReadsTheRefusalsAsItShould shows the client reads the reason as its text.
        QTest::newRow("refused profile code") << QByteArray("POST") << QByteArray("/members/profile/verify")
                                              << QByteArray(R"({"challenge":"demo:a@example.org","code":"12345"})")
                                              << ok << 422 << QByteArray(R"({"reason":"wrong","tries_left":4})");
        QTest::newRow("unknown membership") << QByteArray("POST") << QByteArray("/orders")
                                            << QByteArray(R"({"items":[{"type":"membership","id":99}]})") << ok
                                            << 422 << QByteArray(R"({"message":"Unknown membership 99"})");
        // No Authorization line at all; /health is guarded like the other paths.
        QTest::newRow("no token") << QByteArray("GET") << QByteArray("/health") << QByteArray() << QByteArray()
                                  << 401 << QByteArray();
        // A token that differs from the server's one gets no answer beyond 401.
        QTest::newRow("wrong token") << QByteArray("GET") << QByteArray("/catalog") << QByteArray()
                                     << bearer(QStringLiteral("tok-SECRET-4712")) << 401 << QByteArray();
        // The right token under the Basic scheme is still refused, so only the Bearer scheme is
        // accepted.
        QTest::newRow("token of another scheme") << QByteArray("GET") << QByteArray("/catalog") << QByteArray()
                                                 << QByteArray("Authorization: Basic " + token.toUtf8()) << 401
                                                 << QByteArray();
        // Admin paths are refused without a token like any other path.
        QTest::newRow("admin without token") << QByteArray("GET") << QByteArray("/_admin/stats") << QByteArray()
                                             << QByteArray() << 401 << QByteArray();
        // A body cut off in the middle of the JSON is a bad request, not a server error.
        QTest::newRow("body not JSON") << QByteArray("POST") << QByteArray("/orders") << QByteArray("{\"items\":")
                                       << ok << 400 << QByteArray();
        QTest::newRow("body not an object") << QByteArray("POST") << QByteArray("/members/find")
                                            << QByteArray("[\"0701\"]") << ok << 400 << QByteArray();
        // The cart lines must be an array; a number in their place is refused with 400.
        QTest::newRow("lines not an array") << QByteArray("POST") << QByteArray("/orders")
                                            << QByteArray(R"({"items":5})") << ok << 400 << QByteArray();
        QTest::newRow("line without an id") << QByteArray("POST") << QByteArray("/codes/check")
                                            << QByteArray(R"({"code":"X","items":[{"type":"product"}]})") << ok
                                            << 400 << QByteArray();
        QTest::newRow("query of the wrong type") << QByteArray("POST") << QByteArray("/members/find")
                                                 << QByteArray(R"({"query":7})") << ok << 400 << QByteArray();
        // A wait that is not a number is refused, even for an order id that a fresh stub gives its
        // first order.
        QTest::newRow("wait not a number") << QByteArray("GET") << QByteArray("/orders/KIOSK-000181?wait=soon")
                                           << QByteArray() << ok << 400 << QByteArray();
        QTest::newRow("unknown path") << QByteArray("GET") << QByteArray("/nothing/here") << QByteArray() << ok
                                      << 404 << QByteArray();
        // /orders takes POST for creating orders, so GET on it is refused with 405 rather than
        // 404.
        QTest::newRow("wrong method") << QByteArray("GET") << QByteArray("/orders") << QByteArray() << ok << 405
                                      << QByteArray();
    }

    // Every refusal, whatever its status, must be JSON with the charset given, and must leave the
    // server able to answer the next request.
    void refusalsCarryTheStatusesTheKioskReads()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, authorization);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        Stub stub;
        Ticking ticking(stub.clock);

        // The request goes out with exactly the row's authorization line, or with none when the
        // row gives none.
        const HttpReply got = stub.request(method, target, body, authorization);
        QCOMPARE(got.status, status);
        QCOMPARE(got.headers.value("content-type"), QByteArray("application/json; charset=utf-8"));
        const Json answer = got.json();
        // Rows with a known body must match it field for field. The others need only a message
        // that is not empty, and the raw body is printed when the check fails.
        if (!reply.isEmpty())
            QCOMPARE(answer, JsonRead::parse(reply));
        else
            QVERIFY2(answer.contains("message") && !answer["message"].get<std::string>().empty(), got.body);
        // The server is still there for the next request.
        QCOMPARE(stub.request("GET", "/health").status, 200);
    }

    // Shows how the live client turns the server's refusals into results or into ClientFailure
    // values, and that the successful paths work against the same server.
    void theKioskReadsTheRefusalsAsItShould()
    {
        Stub stub;
        Ticking ticking(stub.clock);
        auto client = stub.client();

        // A refused code is a normal result with ok false and the server's message, not an
        // exception.
        const CodeCheck refused = runTask(client->checkCode(QStringLiteral("nope"), monthlyAndWater()));
        QVERIFY(!refused.ok);
        QCOMPARE(refused.message, QStringLiteral("Invalid or expired code."));
        const CodeCheck coupon = runTask(client->checkCode(QStringLiteral("join-now-10"), monthlyAndWater()));
        QVERIFY(coupon.ok);
        // Priced by the stand-in from its catalogue, not by the kiosk's lines.
        QCOMPARE(coupon.discount, qint64(15600));

        // A wrong profile code becomes kind "rejected", with the reply's "reason" as its text, as
        // in the 422 row of the refusal table.
        const ClientFailure wrongCode = ClientFailure::of(
            taskFailure(client->verifyProfile(QStringLiteral("demo:a@example.org"), QStringLiteral("12"))));
        QCOMPARE(wrongCode.kind, QStringLiteral("rejected"));
        QCOMPARE(wrongCode.text, QStringLiteral("wrong"));
        // A refused poll becomes kind "control", with the HTTP status and the server's message.
        const ClientFailure unknown = ClientFailure::of(taskFailure(client->order(QStringLiteral("X-1"), 0, 25)));
        QCOMPARE(unknown.kind, QStringLiteral("control"));
        QCOMPARE(unknown.status.value_or(-1), 404);
        QCOMPARE(unknown.text, QStringLiteral("Unknown order"));
        // The same server with a client holding another token: its health call fails with 401.
        auto stranger = stub.client(QStringLiteral("guess"));
        QCOMPARE(ClientFailure::of(taskFailure(stranger->health())).status.value_or(-1), 401);

        // Starting a profile lookup yields a challenge, which verifyProfile then answers with a
        // code the server accepts, giving the member's memberships.
        const ProfileStart start = runTask(
            client->profile(QStringLiteral("en"), {QStringLiteral("a@example.org"), std::nullopt}));
        QVERIFY(start.challenge);
        const MemberProfile profile = runTask(client->verifyProfile(*start.challenge, QStringLiteral("480715")));
        QVERIFY(!profile.memberships.isEmpty());
        QVERIFY(runTask(client->findMember(QStringLiteral("someone"))));
    }

    // With a server given no token, a client whose token is empty is accepted. Raw requests with
    // no Authorization line, or with a Bearer value of "x", still get 401.
    void anEmptyTokenIsTheBareBearerHeader()
    {
        // withToken false keeps the Stub from giving the server the shared token.
        Stub stub({}, false);
        Ticking ticking(stub.clock);
        auto client = stub.client(QString());
        QVERIFY(runTask(client->health()).canSell());
        QCOMPARE(stub.request("GET", "/health", {}, QByteArray()).status, 401);
        QCOMPARE(stub.request("GET", "/health", {}, bearer(QStringLiteral("x"))).status, 401);
    }

    // Each row sets switches at start and names what health must then report. The rows show that
    // "busy" and a missing printer still allow selling, while any unknown terminal word or a
    // disabled kiosk does not.
    void switchesShowInHealth_data()
    {
        QTest::addColumn<QByteArray>("switches");
        QTest::addColumn<QString>("terminal");
        QTest::addColumn<bool>("kioskEnabled");
        QTest::addColumn<QString>("printer");
        QTest::addColumn<bool>("canSell");
        QTest::addColumn<bool>("simulated");

        QTest::newRow("as started") << QByteArray("{}") << "online" << true << "ready" << true << false;
        QTest::newRow("terminal offline") << QByteArray(R"({"terminal":"offline"})") << "offline" << true << "ready"
                                          << false << false;
        QTest::newRow("terminal busy") << QByteArray(R"({"terminal":"busy"})") << "busy" << true << "ready" << true
                                       << false;
        // The server passes an unknown terminal word through to health unchanged.
        QTest::newRow("any terminal word") << QByteArray(R"({"terminal":"updating"})") << "updating" << true
                                           << "ready" << false << false;
        QTest::newRow("kiosk switched off") << QByteArray(R"({"kiosk_enabled":false})") << "online" << false
                                            << "ready" << false << false;
        QTest::newRow("no printer") << QByteArray(R"({"printer":"none"})") << "online" << true << "none" << true
                                    << false;
        // Only the provider switch makes health report simulated payments; the terminal stays
        // "online".
        QTest::newRow("simulated terminal") << QByteArray(R"({"terminal_provider":"simulator"})") << "online"
                                            << true << "ready" << true << true;
    }

    // Switches are set through the admin path before the client asks, so they apply to the very
    // first health call.
    void switchesShowInHealth()
    {
        QFETCH(QByteArray, switches);
        QFETCH(QString, terminal);
        QFETCH(bool, kioskEnabled);
        QFETCH(QString, printer);
        QFETCH(bool, canSell);
        QFETCH(bool, simulated);
        Stub stub;
        stub.setFaults(switches);

        const ControlHealth health = runTask(stub.client()->health());
        QCOMPARE(health.terminal, terminal);
        QCOMPARE(health.kioskEnabled, kioskEnabled);
        QCOMPARE(health.printer, printer);
        QCOMPARE(health.canSell(), canSell);
        QCOMPARE(health.simulatedPayments(), simulated);
    }

    // A share of 1 makes every reply fail in that way. Status -1 stands for a failure that carries
    // no HTTP status.
    void switchesBreakReplies_data()
    {
        QTest::addColumn<QByteArray>("switches");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("status");

        // Both failing modes give kind "control" and a text naming the HTTP status the client saw.
        QTest::newRow("server errors") << QByteArray(R"({"error_share":1})") << "control"
                                       << "Unexpected reply from Control (HTTP 500)" << 500;
        QTest::newRow("replies cut short") << QByteArray(R"({"not_json_share":1})") << "control"
                                           << "Unexpected reply from Control (HTTP 200)" << 200;
        // A dropped connection reaches the client as a network failure with no status and no fixed
        // text.
        QTest::newRow("connections dropped") << QByteArray(R"({"drop_share":1})") << "network" << QString() << -1;
    }

    // Each switch must fail health and catalog alike. The admin paths must stay reachable, so the
    // switches can be set back to zero.
    void switchesBreakReplies()
    {
        QFETCH(QByteArray, switches);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(int, status);
        Stub stub;
        stub.setFaults(switches);

        // Two calls wrapped as the same function type, so that one loop checks both endpoints,
        // each with a fresh client.
        for (const auto &call : {std::function<QCoro::Task<void>(ControlClient &)>(
                                     [](ControlClient &c) -> QCoro::Task<void> { co_await c.health(); }),
                                 std::function<QCoro::Task<void>(ControlClient &)>(
                                     [](ControlClient &c) -> QCoro::Task<void> { co_await c.catalog(); })}) {
            auto client = stub.client();
            const ClientFailure failure = ClientFailure::of(taskFailure(call(*client)));
            QCOMPARE(failure.kind, kind);
            if (!text.isEmpty())
                QCOMPARE(failure.text, text);
            // -1 when the failure carries no HTTP status.
            QCOMPARE(failure.status.value_or(-1), status);
        }
        // The switches never reach the admin paths, or they could not be undone.
        QCOMPARE(stub.admin("GET", "stats").status, 200);
        // Shares of 0 turn each kind of failure off again, and the next health call succeeds.
        stub.setFaults(R"({"error_share":0,"not_json_share":0,"drop_share":0})");
        QVERIFY(runTask(stub.client()->health()).canSell());
    }

    // latency_ms is set at start through faultChanges and holds each reply for that many virtual
    // milliseconds. Real time alone never releases it.
    void latencyHoldsEveryReply()
    {
        StubOptions options;
        options.faultChanges = JsonRead::parse(R"({"latency_ms":5000})");
        Stub stub(options);
        auto client = stub.client();

        auto health = std::make_shared<std::optional<ControlHealth>>();
        [](ControlClient &c, std::shared_ptr<std::optional<ControlHealth>> into) -> QCoro::Task<void> {
            ControlHealth h = co_await c.health();
            *into = h;
        }(*client, health);
        // No clock movement and 300 ms of real time: still no reply.
        QVERIFY(!processEventsUntil([&] { return health->has_value(); }, 300));
        // 4999 ms is one short of the latency, so the reply stays held; the last millisecond
        // releases it.
        stub.clock.advance(4999);
        QVERIFY(!processEventsUntil([&] { return health->has_value(); }, 200));
        stub.clock.advance(1);
        QVERIFY(processEventsUntil([&] { return health->has_value(); }));
    }

    // With half the replies set to fail, the seed alone decides which of 24 health requests fail.
    // Each run records its fates as a string of 'o' (200) and 'x' (any other status).
    void faultSharesRepeatWithTheSeed()
    {
        auto run = [](quint64 seed) {
            StubOptions options;
            options.seed = seed;
            options.faultChanges = JsonRead::parse(R"({"error_share":0.5})");
            // Each run has its own stub and its own seed, so the runs do not share any random
            // state.
            Stub stub(options);
            QString fates;
            for (int i = 0; i < 24; ++i)
                fates += stub.request("GET", "/health").status == 200 ? QLatin1Char('o') : QLatin1Char('x');
            return fates;
        };
        const QString first = run(7);
        QCOMPARE(run(7), first);
        // Both fates must occur, so that the equality above compares real patterns rather than all
        // passes or all failures.
        QVERIFY2(first.contains(QLatin1Char('o')) && first.contains(QLatin1Char('x')), qPrintable(first));
        // A different seed must give a different pattern of the 24.
        QVERIFY(run(8) != first);
    }

    // Several rows mix a valid switch with a bad one, such as a latency of 5 beside a share of
    // 1.5. The test shows the whole body is refused, not just the bad key.
    void badSwitchesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("switches");
        QTest::newRow("share above 1") << QByteArray(R"({"latency_ms":5,"error_share":1.5})");
        QTest::newRow("negative latency") << QByteArray(R"({"terminal":"offline","latency_ms":-1})");
        QTest::newRow("unknown switch") << QByteArray(R"({"printer":"none","eror_share":1})");
        QTest::newRow("unknown outcome") << QByteArray(R"({"next_outcome":"maybe"})");
        QTest::newRow("flag as text") << QByteArray(R"({"kiosk_enabled":"no"})");
        QTest::newRow("not an object") << QByteArray(R"([{"terminal":"offline"}])");
        QTest::newRow("not JSON") << QByteArray("terminal=offline");
        // "health" is a valid endpoint for lost replies elsewhere, so "payment" is what makes this
        // list bad.
        QTest::newRow("lost reply of no endpoint") << QByteArray(R"({"lose_reply":["health","payment"]})");
        QTest::newRow("lost replies not a list") << QByteArray(R"({"lose_reply":"pay"})");
        // The endpoint is valid; the mode of loss is not one the server knows.
        QTest::newRow("unknown loss") << QByteArray(R"({"lose_reply":["pay"],"lose_reply_as":"eaten"})");
        // Delays are keyed by endpoint names, and "orders/ID" is not one.
        QTest::newRow("delay of no endpoint") << QByteArray(R"({"delay_ms_by":{"orders/ID":5}})");
        QTest::newRow("negative endpoint delay") << QByteArray(R"({"delay_ms_by":{"pay":-5}})");
    }

    // The switches are read before and after the refused POST, and must be identical.
    void badSwitchesChangeNothing()
    {
        QFETCH(QByteArray, switches);
        Stub stub;
        const Json before = stub.admin("GET", "faults").json();

        const HttpReply refused = stub.admin("POST", "faults", switches);
        // The refusal is 400 with a message, and no switch from the body takes effect.
        QCOMPARE(refused.status, 400);
        QVERIFY(refused.json().contains("message"));
        QCOMPARE(stub.admin("GET", "faults").json(), before);
    }

    // A declined outcome and a long card wait are set. The card comes early through the admin
    // path, and the chosen outcome then applies to this one payment.
    void theNextOutcomeAndTheCardAreStaffs()
    {
        Stub stub;
        stub.setFaults(R"({"next_outcome":"declined","card_wait_ms":60000})");
        auto client = stub.client();
        const Order paying = createAndPay(*client);
        // Reading the switches right after pay shows the outcome has gone back to "approved", so
        // next_outcome serves one payment only.
        QCOMPARE(QString::fromStdString(stub.admin("GET", "faults").json()["next_outcome"].get<std::string>()), QStringLiteral("approved"));

        // The terminal asks at 600 ms and the card is due 60000 ms later, at 60600. Advancing
        // 59600 stays short of it, so the order is still waiting.
        stub.clock.advance(600 + 59000);
        // A wait of 0 answers at once, so these reads never park.
        QCOMPARE(runTask(client->order(paying.id, 0, 0)).payment, PaymentState::waitingForCard);
        // Presenting a card through the admin path is accepted once; a second try, after the card
        // is in, gets 409.
        QCOMPARE(stub.admin("POST", "present-card").status, 200);
        // runDue runs what is due now without moving the clock, so the presented card takes effect
        // before the next read.
        stub.clock.runDue();
        QCOMPARE(runTask(client->order(paying.id, 0, 0)).payment, PaymentState::cardPresented);
        QCOMPARE(stub.admin("POST", "present-card").status, 409);

        // 2900 ms after the card, the declined outcome has been reached.
        stub.clock.advance(900 + 2000);
        const Order declined = runTask(client->order(paying.id, 0, 0));
        QCOMPARE(declined.state, OrderState::paymentDeclined);
        QCOMPARE(declined.payment, PaymentState::declined);
    }

    // A card presented before the terminal asks is kept. The terminal sees it as soon as it asks
    // at 600 ms, instead of waiting out the ten-minute card wait.
    void aCardPresentedEarlyIsSeenOnceTheTerminalAsks()
    {
        Stub stub;
        stub.setFaults(R"({"card_wait_ms":600000})");
        auto client = stub.client();
        const Order paying = createAndPay(*client);
        QCOMPARE(stub.admin("POST", "present-card").status, 200);

        stub.clock.advance(600);
        QCOMPARE(runTask(client->order(paying.id, 0, 0)).payment, PaymentState::cardPresented);
        // 900 + 2000 + 500 + 2000 = 5400 ms after the card is seen, the payment has completed.
        stub.clock.advance(900 + 2000 + 500 + 2000);
        QCOMPARE(runTask(client->order(paying.id, 0, 0)).state, OrderState::completed);
    }

    // Cancelling while the terminal waits for the card declines the order with a cancelled
    // payment. The cancel is counted on the order.
    void cancellingCountsAndStopsThePayment()
    {
        Stub stub;
        auto client = stub.client();
        const Order paying = createAndPay(*client);
        // After 600 ms the terminal is waiting for the card, so there is a payment to cancel.
        stub.clock.advance(600);
        runTask(client->cancelPayment(paying.id));
        const Order after = runTask(client->order(paying.id, 0, 0));
        QCOMPARE(after.state, OrderState::paymentDeclined);
        QCOMPARE(after.payment, PaymentState::cancelled);
        const Json order = stub.admin("GET", "stats").json()["orders"][0];
        QCOMPARE(order["cancel_calls"].get<int>(), 1);
        QCOMPARE(QString::fromStdString(order["state"].get<std::string>()), QStringLiteral("PAYMENT_DECLINED"));
    }

    // The kiosk's worst moment: Control did what was asked and the answer
    // never came. Each mode must reach the kiosk's client as what it stands
    // for, and what Control did must stand.
    //
    // A GET whose connection closes before any byte of the reply is sent
    // again by Qt on its own, and the copy is answered: the long poll sees no
    // failure there. A POST must not be sent twice, so it fails.
    void aLostReplyComesAfterControlActed_data()
    {
        // Each row names the endpoint whose reply is lost, how it is lost, and what the client
        // must report.
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("sent"); // how often the request reached Control

        // One way to lose a reply: the switch value, the kind of failure the client reports, its
        // text, and its status, where -1 means none.
        struct Mode {
            const char *name;
            const char *kind;
            const char *text;
            int status;
        };
        // "late" is expected to reach the client as a timeout, so the test client below uses short
        // limits.
        const Mode modes[] = {
            {"reset", "network", "", -1},
            {"502", "control", "Unexpected reply from Control (HTTP 502)", 502},
            {"cut", "network", "", -1},
            {"not_json", "control", "Unexpected reply from Control (HTTP 200)", 200},
            {"late", "timeout", "", -1},
        };
        // Each of four endpoints is tried with each of five modes, making twenty rows.
        for (const char *endpoint : {"orders", "pay", "pay/cancel", "poll"}) {
            for (const Mode &mode : modes) {
                const QByteArray name(endpoint);
                const QByteArray how(mode.name);
                // The kiosk reads no body from a cancel that was not refused.
                const bool bodyIgnored = name == "pay/cancel" && how == "not_json";
                // A poll whose connection resets is repeated by Qt, so Control sees it twice.
                const bool sentAgain = name == "poll" && how == "reset";
                // Rows that fail nothing on the client side expect kind "none", no text and no
                // status.
                const bool fine = bodyIgnored || sentAgain;
                QTest::addRow("%s, %s", endpoint, mode.name)
                    << QString::fromLatin1(endpoint) << QString::fromLatin1(mode.name)
                    << QString::fromLatin1(fine ? "none" : mode.kind) << QString::fromLatin1(fine ? "" : mode.text)
                    << (fine ? -1 : mode.status) << (sentAgain ? 2 : 1);
            }
        }
    }

    // Prepares the order the endpoint needs, arms one lost reply, calls that endpoint through a
    // client with short limits, and checks the failure. It then checks through a normal client
    // that what Control did still stands.
    void aLostReplyComesAfterControlActed()
    {
        QFETCH(QString, endpoint);
        QFETCH(QString, mode);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(int, status);
        QFETCH(int, sent);
        Stub stub;
        auto client = stub.client();
        // Short limits, so that a reply that never comes fails soon.
        const ControlTimeouts shortLimits{std::chrono::milliseconds(500), std::chrono::milliseconds(500),
                                    std::chrono::milliseconds(500)};
        // Only this client has the short limits. The default client sets orders up and reads the
        // outcome, and must not time out itself.
        LiveControlClient losing(stub.url(), token, shortLimits);

        std::optional<Order> order;
        // pay needs an order that exists; cancel and poll need one that is paying.
        if (endpoint == u"pay")
            order = runTask(client->createOrder(monthlyAndWater(), std::nullopt, std::nullopt, std::nullopt));
        if (endpoint == u"pay/cancel" || endpoint == u"poll")
            order = createAndPay(*client);
        // 600 ms lets the terminal ask for the card, so the cancel has a payment to stop.
        if (endpoint == u"pay/cancel")
            stub.clock.advance(600); // the terminal waits for the card
        // For the "pay, cut" row this sends {"lose_reply":["pay"],"lose_reply_as":"cut"}.
        stub.setFaults(QByteArray(R"({"lose_reply":[")") + endpoint.toLatin1() + R"("],"lose_reply_as":")"
                       + mode.toLatin1() + R"("})");

        // An empty exception_ptr means the call succeeded.
        std::exception_ptr failure;
        if (endpoint == u"orders")
            failure = taskFailure(losing.createOrder(monthlyAndWater(), std::nullopt, std::nullopt, std::nullopt));
        else if (endpoint == u"pay")
            failure = taskFailure(losing.pay(order->id));
        else if (endpoint == u"pay/cancel")
            failure = taskFailure(losing.cancelPayment(order->id));
        else
            failure = taskFailure(losing.order(order->id, -1, 25));
        // A call that succeeded maps to kind "none", which is what the rows without a failure
        // expect.
        const ClientFailure got = ClientFailure::of(failure);
        QCOMPARE(got.kind, kind);
        if (!text.isEmpty())
            QCOMPARE(got.text, text);
        QCOMPARE(got.status.value_or(-1), status);

        const Json stats = stub.admin("GET", "stats").json();
        // After a lost create, the order is still there under the id the first order of a fresh
        // stub gets, unpaid, with the full amount.
        if (endpoint == u"orders") {
            QCOMPARE(stats["orders_created"].get<int>(), sent);
            // The order of the lost reply is there, waiting to be paid.
            const Order first = runTask(client->order(QStringLiteral("KIOSK-000181"), -1, 25));
            QCOMPARE(first.state, OrderState::created);
            QCOMPARE(first.amount, qint64(156000));
        } else if (endpoint == u"pay") {
            const Order after = runTask(client->order(order->id, -1, 25));
            QCOMPARE(after.state, OrderState::paymentPending);
            QCOMPARE(after.payment, PaymentState::sentToTerminal);
            QCOMPARE(stats["pay_calls"].get<int>(), sent);
            QCOMPARE(stats["payments_started"].get<int>(), 1);
        } else if (endpoint == u"pay/cancel") {
            const Order after = runTask(client->order(order->id, -1, 25));
            QCOMPARE(after.state, OrderState::paymentDeclined);
            QCOMPARE(after.payment, PaymentState::cancelled);
            QCOMPARE(stats["orders"][0]["cancel_calls"].get<int>(), sent);
        } else {
            const QStringList polls = stub.log.filter(
                QRegularExpression(QStringLiteral("^GET /orders/%1\\?").arg(QRegularExpression::escape(order->id))));
            QCOMPARE(polls.size(), sent);
            // A poll with version -1 answers at once, and the order is unchanged by the lost poll.
            QCOMPARE(runTask(client->order(order->id, -1, 25)), *order);
        }
        // One reply was lost, and only one.
        QCOMPARE(stub.admin("GET", "faults").json()["lose_reply"], Json::array());
        // After its one lost reply, the same short-limit client works again.
        QVERIFY(runTask(losing.health()).canSell());
    }

    // What a lost reply looks like on the wire, without a client that might
    // hide it.
    void aLostReplyOnTheWire_data()
    {
        // A lost reply on a raw socket, showing exactly what the client would have to cope with.
        // "late" is left out, since a raw read would just wait for it.
        QTest::addColumn<QByteArray>("mode");
        // reset closes the connection before any byte of a reply.
        QTest::addColumn<int>("status"); // 0: no reply
        // cut announces more body than it sends. 502 and not_json send all they announce.
        QTest::addColumn<bool>("whole"); // all the body the head announced came
        QTest::newRow("reset") << QByteArray("reset") << 0 << false;
        QTest::newRow("502") << QByteArray("502") << 502 << true;
        QTest::newRow("cut") << QByteArray("cut") << 200 << false;
        QTest::newRow("not_json") << QByteArray("not_json") << 200 << true;
    }

    // Sends a create-order request by hand and reads whatever comes back, without any client in
    // between.
    void aLostReplyOnTheWire()
    {
        QFETCH(QByteArray, mode);
        QFETCH(int, status);
        QFETCH(bool, whole);
        Stub stub;
        stub.setFaults(R"({"lose_reply":["orders"],"lose_reply_as":")" + mode + R"("})");
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, stub.port());
        QVERIFY(socket.waitForConnected(5000));
        const QByteArray body = R"({"items":[{"type":"membership","id":1,"qty":1}]})";
        socket.write("POST /orders HTTP/1.1\r\nHost: 127.0.0.1\r\n" + bearer(token) + "\r\nContent-Length: "
                     + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        const HttpReply reply = readReply(socket);
        QCOMPARE(reply.status, status);
        // Where there is a head, the body is checked against Content-Length for completeness, and
        // it must not parse as JSON.
        if (status != 0) {
            QCOMPARE(reply.body.size() == reply.headers.value("content-length").toLongLong(), whole);
            bool json = true;
            // JsonRead::parse signals a body that is not JSON by throwing JsonTypeError.
            try {
                JsonRead::parse(reply.body);
            } catch (const JsonTypeError &) {
                json = false;
            }
            QVERIFY(!json);
        }
        // Whatever the client saw, the order was created.
        QCOMPARE(stub.admin("GET", "stats").json()["orders_created"].get<int>(), 1);
    }

    // Three lost replies are armed. Each request to a named endpoint uses up the first entry for
    // that endpoint, even when another endpoint's entry comes before it in the list.
    void lostRepliesAreUsedUpOneByOne()
    {
        Stub stub;
        // The mode is shared by every entry in the list.
        stub.setFaults(R"({"lose_reply":["health","catalog","health"],"lose_reply_as":"502"})");
        auto client = stub.client();
        // Gives the status of the failure, or -1 when the call succeeded.
        const auto healthFails = [&] { return ClientFailure::of(taskFailure(client->health())).status.value_or(-1); };
        QCOMPARE(healthFails(), 502);
        // The first "health" entry is gone, while "catalog" and the second "health" remain.
        QCOMPARE(stub.admin("GET", "faults").json()["lose_reply"], JsonRead::parse(R"(["catalog","health"])"));
        QCOMPARE(healthFails(), 502);
        // Both health entries are used up, so the third call succeeds.
        QCOMPARE(healthFails(), -1);
        QCOMPARE(ClientFailure::of(taskFailure(client->catalog())).status.value_or(-1), 502);
        // Once the list is empty the mode stays "502", but no reply is lost any more.
        QCOMPARE(ClientFailure::of(taskFailure(client->catalog())).kind, QStringLiteral("none"));
        const Json faults = stub.admin("GET", "faults").json();
        QCOMPARE(faults["lose_reply"], Json::array());
        QCOMPARE(faults["lose_reply_as"], Json("502"));
    }

    // Two orders each run their own payment, one starting while the other waits for its card. Each
    // ends with its own authorisation code.
    void ordersArePaidIndependently()
    {
        Stub stub;
        auto client = stub.client();
        const Order first = createAndPay(*client);
        // 2000 ms puts the first order at waiting for the card.
        stub.clock.advance(2000);
        QCOMPARE(runTask(client->order(first.id, -1, 25)).payment, PaymentState::waitingForCard);

        // A second kiosk's sale starts while the first waits for its card.
        const Order second = createAndPay(*client);
        // The current order is the one started last, and starting it did not move the first order
        // on.
        QCOMPARE(runTask(client->currentOrder())->id, second.id);
        QCOMPARE(runTask(client->order(first.id, -1, 25)).payment, PaymentState::waitingForCard);

        // Ticking starts only now, so up to here the clock moved only by the explicit 2000 ms.
        Ticking ticking(stub.clock);
        const QList<Order> firstSeen = followToTheEnd(*client, runTask(client->order(first.id, -1, 25)));
        QVERIFY(!firstSeen.isEmpty());
        QCOMPARE(firstSeen.last().state, OrderState::completed);
        QVERIFY(firstSeen.last().receiptNumber);
        const QList<Order> secondSeen = followToTheEnd(*client, runTask(client->order(second.id, -1, 25)));
        QVERIFY(!secondSeen.isEmpty());
        QCOMPARE(secondSeen.last().state, OrderState::completed);
        QVERIFY(secondSeen.last().authCode != firstSeen.last().authCode);

        const Json stats = stub.admin("GET", "stats").json();
        QCOMPARE(stats["payments_started"].get<int>(), 2);
        // Every order counts one payment started, and each of them completed.
        for (const Json &order : stats["orders"]) {
            QCOMPARE(order["state"], Json("COMPLETED"));
            QCOMPARE(order["payments_started"].get<int>(), 1);
        }
    }

    // A pay call on a completed order is refused with 409, both over raw HTTP and through the
    // client. It is still counted as a call, but starts nothing.
    void payOnACompletedOrderIsRefused()
    {
        Stub stub;
        auto client = stub.client();
        const Order paying = createAndPay(*client);
        // 60 s is enough for the default payment to complete.
        stub.clock.advance(60'000);
        QCOMPARE(runTask(client->order(paying.id, -1, 25)).state, OrderState::completed);

        const HttpReply refused = stub.request("POST", "/orders/" + paying.id.toLatin1() + "/pay", "{}");
        QCOMPARE(refused.status, 409);
        const QString message = QString::fromStdString(refused.json()["message"].get<std::string>());
        // The message must name the order and say it is final.
        QVERIFY2(message.contains(paying.id) && message.contains(QLatin1String("final")), qPrintable(message));
        const ClientFailure again = ClientFailure::of(taskFailure(client->pay(paying.id)));
        QCOMPARE(again.kind, QStringLiteral("control"));
        QCOMPARE(again.status.value_or(-1), 409);
        QCOMPARE(again.text, message);

        const Json stats = stub.admin("GET", "stats").json();
        // One pay from createAndPay, one raw, one through the client.
        QCOMPARE(stats["pay_calls"].get<int>(), 3);
        QCOMPARE(stats["payments_started"].get<int>(), 1);
        QCOMPARE(runTask(client->order(paying.id, -1, 25)).state, OrderState::completed);
    }

    // Repeating pay while a payment runs returns the order as it stands and starts nothing new.
    void aRepeatedPayStartsNoSecondPayment()
    {
        Stub stub;
        auto client = stub.client();
        const Order paying = createAndPay(*client);
        stub.clock.advance(2000);
        const Order waiting = runTask(client->order(paying.id, -1, 25));
        QCOMPARE(waiting.payment, PaymentState::waitingForCard);

        // The kiosk lost the first answer and asks again, twice.
        QCOMPARE(runTask(client->pay(paying.id)), waiting);
        QCOMPARE(runTask(client->pay(paying.id)), waiting);

        Ticking ticking(stub.clock);
        const QList<Order> seen = followToTheEnd(*client, waiting);
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.last().state, OrderState::completed);
        // The one payment's steps, and no more.
        QCOMPARE(seen.last().version, qint64(7));
        const Json stats = stub.admin("GET", "stats").json();
        QCOMPARE(stats["pay_calls"].get<int>(), 3);
        QCOMPARE(stats["payments_started"].get<int>(), 1);
        QCOMPARE(stats["orders"][0]["payments_started"].get<int>(), 1);
    }

    // After a declined payment, pay starts a second one. Since the declined outcome was for one
    // payment only, the second completes.
    void aDeclinedPaymentIsTriedAgain()
    {
        Stub stub;
        stub.setFaults(R"({"next_outcome":"declined"})");
        auto client = stub.client();
        const Order paying = createAndPay(*client);
        stub.clock.advance(60'000);
        QCOMPARE(runTask(client->order(paying.id, -1, 25)).state, OrderState::paymentDeclined);

        const Order again = runTask(client->pay(paying.id));
        QCOMPARE(again.state, OrderState::paymentPending);
        stub.clock.advance(60'000);
        QCOMPARE(runTask(client->order(paying.id, -1, 25)).state, OrderState::completed);
        QCOMPARE(stub.admin("GET", "stats").json()["payments_started"].get<int>(), 2);
    }

    // A request is judged on its head: no body is read before the token is
    // known good, and none over 1 MB at all. Each request sends its head
    // and at most a few bytes of its body, and the reply must come anyway.
    void aBodyIsReadOnlyAfterItsHeadIsAccepted_data()
    {
        // Each row is a request head that the server must answer with the given status from the
        // head alone.
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("status");

        const QByteArray ok = bearer(token);
        // One byte more than the server reads.
        const QByteArray big = QByteArray::number(ControlStubServer::maxBodyBytes + 1);
        // 2^30 bytes, far more than the test ever sends.
        const QByteArray giga = QByteArray::number(1LL << 30);
        QTest::newRow("no token") << QByteArray("POST /orders HTTP/1.1\r\nContent-Length: 20") << 401;
        // With no token and an oversized body, the token is checked first, so the answer is 401
        // rather than 413.
        QTest::newRow("no token, body too large")
            << QByteArray("POST /orders HTTP/1.1\r\nContent-Length: " + giga) << 401;
        QTest::newRow("wrong token") << QByteArray("POST /members/find HTTP/1.1\r\n" + bearer(QStringLiteral("x"))
                                                   + "\r\nContent-Length: 20")
                                     << 401;
        // The admin paths too answer 401 before looking at the length.
        QTest::newRow("admin without token")
            << QByteArray("POST /_admin/faults HTTP/1.1\r\nContent-Length: " + giga) << 401;
        QTest::newRow("one byte over 1 MB")
            << QByteArray("POST /orders HTTP/1.1\r\n" + ok + "\r\nContent-Length: " + big) << 413;
        QTest::newRow("1 GB") << QByteArray("POST /orders HTTP/1.1\r\n" + ok + "\r\nContent-Length: " + giga) << 413;
        QTest::newRow("1 GB to the admin")
            << QByteArray("POST /_admin/faults HTTP/1.1\r\n" + ok + "\r\nContent-Length: " + giga) << 413;
        // The header name is matched regardless of case.
        QTest::newRow("length in lower case")
            << QByteArray("POST /codes/check HTTP/1.1\r\n" + ok + "\r\ncontent-length: " + giga) << 413;
        // A body without a Content-Length is refused with 411, even when chunked encoding is
        // announced.
        QTest::newRow("no length") << QByteArray("POST /orders HTTP/1.1\r\n" + ok + "\r\nTransfer-Encoding: chunked")
                                   << 411;
        // Two Content-Length headers with different values are refused as a bad request.
        QTest::newRow("lengths that disagree")
            << QByteArray("POST /orders HTTP/1.1\r\n" + ok + "\r\nContent-Length: 5\r\nContent-Length: " + giga) << 400;
    }

    // Only four body bytes follow the head, far fewer than any row announces. A reply can only
    // come if the server answered from the head, and it must also close the connection.
    void aBodyIsReadOnlyAfterItsHeadIsAccepted()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, status);
        Stub stub;

        // The Host line and the blank line are added here, then the start of a body.
        const HttpReply reply = rawBytes(stub.port(), head + "\r\nHost: 127.0.0.1\r\n\r\n{\"it");
        QCOMPARE(reply.status, status);
        QVERIFY2(reply.json().contains("message"), reply.body);
        QCOMPARE(reply.headers.value("connection"), QByteArray("close"));
        // Turned away before the server was asked: nothing was created.
        QCOMPARE(stub.admin("GET", "stats").json()["orders_created"].get<int>(), 0);
        QCOMPARE(stub.request("GET", "/health").status, 200);
    }

    // A body of exactly maxBodyBytes is still read in full and answered.
    void aBodyOfOneMegabyteIsRead()
    {
        Stub stub;
        Ticking ticking(stub.clock);
        // The spaces pad the query string's value. Truncating to two under the limit leaves room
        // for the closing quote and brace, so the body is exactly maxBodyBytes long.
        QByteArray padded = R"({"query":"0701)" + QByteArray(ControlStubServer::maxBodyBytes, ' ');
        padded.truncate(ControlStubServer::maxBodyBytes - 2);
        padded += "\"}";
        QCOMPARE(qint64(padded.size()), ControlStubServer::maxBodyBytes);
        const HttpReply found = stub.request("POST", "/members/find", padded);
        QCOMPARE(found.status, 200);
        QVERIFY(found.json()["member"].contains("id"));
    }

    // A client that sends its large body anyway: the stand-in answers at
    // once, and drops what follows as it comes instead of keeping it.
    void aRefusedBodyIsDroppedAsItComes()
    {
#if defined(__SANITIZE_ADDRESS__)
        // Under AddressSanitizer, freed memory stays in quarantine, so the resident size cannot
        // show whether the body was dropped.
        QSKIP("AddressSanitizer keeps freed memory in quarantine, so the resident size says nothing here");
#endif
        // Measured before the stub starts, since the stub runs inside this process.
        const std::optional<qint64> start = residentKb();
        if (!start)
            QSKIP("this system does not report the resident size");
        Stub stub;
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, stub.port());
        QVERIFY(socket.waitForConnected(5000));
        // Announces a body of 2^30 bytes and sends none of it before reading the reply.
        socket.write("POST /orders HTTP/1.1\r\nHost: 127.0.0.1\r\n" + bearer(token)
                     + "\r\nContent-Length: 1073741824\r\n\r\n");
        const HttpReply reply = readReply(socket);
        // The 413 comes from the head alone, before any body byte arrives.
        QCOMPARE(reply.status, 413);

        // 96 pieces of 1 MiB follow the refusal. At most one piece waits in this socket's buffer
        // at a time, so the sender side does not hold the data itself.
        const QByteArray piece(1024 * 1024, 'x');
        const qint64 sendMb = 96;
        qint64 sent = 0;
        QVERIFY(processEventsUntil(
            [&] {
                while (sent < sendMb && socket.bytesToWrite() < piece.size()) {
                    socket.write(piece);
                    ++sent;
                }
                // Done once every piece is written and the buffer has emptied.
                return sent == sendMb && socket.bytesToWrite() == 0;
            },
            30'000));
        // The server runs in this process, so its growth shows here. Growth below 32 × 1024 kB
        // after 96 MiB were sent means the server did not keep them.
        const qint64 grownKb = *residentKb() - *start;
        QVERIFY2(grownKb < 32 * 1024, qPrintable(QStringLiteral("grew by %1 kB").arg(grownKb)));
        QCOMPARE(stub.request("GET", "/health").status, 200);
    }

    // A delay keyed to "orders" holds the create reply for 5000 ms. The order is created at once,
    // and other endpoints, including the current-order path, answer without delay.
    void delayByEndpointHoldsOnlyThatEndpoint()
    {
        Stub stub;
        stub.setFaults(R"({"delay_ms_by":{"orders":5000}})");
        auto client = stub.client();
        // The switch reads back exactly as set.
        QCOMPARE(stub.admin("GET", "faults").json()["delay_ms_by"], JsonRead::parse(R"({"orders":5000})"));

        auto created = std::make_shared<std::optional<Order>>();
        [](ControlClient &c, std::shared_ptr<std::optional<Order>> into) -> QCoro::Task<void> {
            Order order = co_await c.createOrder(monthlyAndWater(), std::nullopt, std::nullopt, std::nullopt);
            *into = order;
        }(*client, created);
        // Control has created the order; only its answer waits.
        QVERIFY(processEventsUntil(
            [&] { return stub.admin("GET", "stats").json()["orders_created"].get<int>() == 1; }));
        // Health and the current order answer while the create reply is still held.
        QVERIFY(runTask(client->health()).canSell());
        QVERIFY(runTask(client->currentOrder()));
        QVERIFY(!created->has_value());
        // 4999 ms still holds the reply; the last millisecond releases it.
        stub.clock.advance(4999);
        QVERIFY(!processEventsUntil([&] { return created->has_value(); }, 200));
        stub.clock.advance(1);
        QVERIFY(processEventsUntil([&] { return created->has_value(); }));
        // The held reply carries the order the server already reported as current.
        QCOMPARE((*created)->id, runTask(client->currentOrder())->id);
    }

    // A kiosk that lost track of an order asks with a version it cannot
    // hold (-1), or one it holds from before: the answer must not wait.
    void aVersionOtherThanTheOrdersIsAnsweredAtOnce_data()
    {
        // The offset is added to the paid order's version. The minimum qint64 marks the row that
        // asks with -1 instead.
        QTest::addColumn<qint64>("offset"); // from the order's version; 0 waits
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("-1") << qint64(std::numeric_limits<qint64>::min()) << true;
        QTest::newRow("older") << qint64(-1) << true;
        QTest::newRow("newer") << qint64(3) << true;
        QTest::newRow("the same") << qint64(0) << false;
    }

    // Only a poll asking with the order's own version waits. Any other version, older, newer or
    // -1, answers at once with the order as it is.
    void aVersionOtherThanTheOrdersIsAnsweredAtOnce()
    {
        QFETCH(qint64, offset);
        QFETCH(bool, atOnce);
        Stub stub;
        auto client = stub.client();
        const Order paying = createAndPay(*client);
        // With the paid order at version v, "older" asks v - 1 and "newer" asks v + 3.
        const qint64 version = offset == std::numeric_limits<qint64>::min() ? -1 : paying.version + offset;

        auto answer = std::make_shared<std::optional<Order>>();
        [](ControlClient &c, QString id, qint64 v, std::shared_ptr<std::optional<Order>> into) -> QCoro::Task<void> {
            Order order = co_await c.order(id, v, 25);
            *into = order;
        }(*client, paying.id, version, answer);
        // An answer at once must be the paid order unchanged, with no poll left parked.
        if (atOnce) {
            QVERIFY(processEventsUntil([&] { return answer->has_value(); }));
            QCOMPARE(**answer, paying);
            QCOMPARE(stub.server->waitingPolls(), 0);
        } else {
            // The waiting poll parks until the 600 ms step moves the payment on.
            QVERIFY(processEventsUntil([&] { return stub.server->waitingPolls() == 1; }));
            QVERIFY(!answer->has_value());
            stub.clock.advance(600);
            QVERIFY(processEventsUntil([&] { return answer->has_value(); }));
            QCOMPARE((*answer)->payment, PaymentState::waitingForCard);
        }
    }

    // Each row asks for one asset and gives the status, the Content-Range and the body it must
    // get.
    void assetsAreServedFromTheirFolderOnly_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentRange");
        QTest::addColumn<QByteArray>("body"); // "video" stands for the whole video file

        const QByteArray auth = bearer(token);
        // The token is also accepted in the query, percent-encoded.
        const QByteArray query = "?token=" + QUrl::toPercentEncoding(token);
        QTest::newRow("whole file, header token") << QByteArray("/assets/loop.mp4") << auth << 200 << QByteArray()
                                                  << QByteArray("video");
        QTest::newRow("whole file, query token") << QByteArray("/assets/loop.mp4" + query) << QByteArray() << 200
                                                 << QByteArray() << QByteArray("video");
        // The file repeats "0123456789", so bytes 10 to 19 are exactly those ten digits.
        QTest::newRow("range") << QByteArray("/assets/loop.mp4") << auth + "\r\nRange: bytes=10-19" << 206
                               << QByteArray("bytes 10-19/1000") << QByteArray("0123456789");
        // An open range runs to the last byte, 999 of a 1000-byte file.
        QTest::newRow("open range") << QByteArray("/assets/loop.mp4") << auth + "\r\nRange: bytes=995-" << 206
                                    << QByteArray("bytes 995-999/1000") << QByteArray("56789");
        // A suffix range gives the last three bytes, 997 to 999.
        QTest::newRow("last bytes") << QByteArray("/assets/loop.mp4") << auth + "\r\nRange: bytes=-3" << 206
                                    << QByteArray("bytes 997-999/1000") << QByteArray("789");
        // A range starting at the file's size is refused with 416, and Content-Range gives the
        // size.
        QTest::newRow("range past the end") << QByteArray("/assets/loop.mp4") << auth + "\r\nRange: bytes=1000-"
                                            << 416 << QByteArray("bytes */1000") << QByteArray();
        // "%20" decodes to the blank in the stored file name.
        QTest::newRow("file in a folder") << QByteArray("/assets/photos/a%20b.jpg") << auth << 200 << QByteArray()
                                          << QByteArray("photo");
        QTest::newRow("wrong query token") << QByteArray("/assets/loop.mp4?token=tok") << QByteArray() << 401
                                           << QByteArray() << QByteArray();
        QTest::newRow("no token") << QByteArray("/assets/loop.mp4") << QByteArray() << 401 << QByteArray()
                                  << QByteArray();
        // Paths that lead outside the folder, by dots, encoded dots, encoded slashes, a leading
        // slash or a link, are answered 404. So are folders and missing files.
        QTest::newRow("dot dot") << QByteArray("/assets/../secret.txt") << auth << 404 << QByteArray() << QByteArray();
        QTest::newRow("encoded dot dot") << QByteArray("/assets/%2e%2e/secret.txt") << auth << 404 << QByteArray()
                                         << QByteArray();
        QTest::newRow("encoded slash") << QByteArray("/assets/photos%2F..%2F..%2Fsecret.txt") << auth << 404
                                       << QByteArray() << QByteArray();
        QTest::newRow("absolute path") << QByteArray("/assets//etc/passwd") << auth << 404 << QByteArray()
                                       << QByteArray();
        QTest::newRow("link leading out") << QByteArray("/assets/escape.txt") << auth << 404 << QByteArray()
                                          << QByteArray();
        QTest::newRow("folder") << QByteArray("/assets/photos") << auth << 404 << QByteArray() << QByteArray();
        QTest::newRow("missing file") << QByteArray("/assets/none.mp4") << auth << 404 << QByteArray()
                                      << QByteArray();
    }

    // Builds a temporary assets folder with a video, a photo in a subfolder, and a link to a file
    // outside the folder. It then asks the server for one path over raw HTTP.
    void assetsAreServedFromTheirFolderOnly()
    {
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, headers);
        QFETCH(int, status);
        QFETCH(QByteArray, contentRange);
        QFETCH(QByteArray, body);

        QTemporaryDir top;
        QVERIFY(QDir(top.path()).mkpath(QStringLiteral("assets/photos")));
        // 1000 bytes of "0123456789" repeated, so any range's content is known.
        QByteArray video;
        for (int i = 0; i < 1000; ++i)
            video += char('0' + i % 10);
        auto write = [](const QString &path, const QByteArray &bytes) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        write(top.filePath(QStringLiteral("assets/loop.mp4")), video);
        write(top.filePath(QStringLiteral("assets/photos/a b.jpg")), "photo");
        write(top.filePath(QStringLiteral("secret.txt")), "secret");
        // A link inside the assets folder that points at a file outside it.
        QVERIFY(QFile::link(top.filePath(QStringLiteral("secret.txt")), top.filePath(QStringLiteral("assets/escape.txt"))));

        StubOptions options;
        options.assetsDir = top.filePath(QStringLiteral("assets"));
        Stub stub(options);
        QByteArray head = "GET " + target + " HTTP/1.1";
        if (!headers.isEmpty())
            head += "\r\n" + headers;
        const HttpReply reply = rawExchange(stub.port(), head);

        QCOMPARE(reply.status, status);
        QCOMPARE(reply.headers.value("content-range"), contentRange);
        if (status == 200 || status == 206)
            QCOMPARE(reply.body, body == "video" ? video : body);
        if (target.endsWith(".mp4") && status == 200)
            QCOMPARE(reply.headers.value("content-type"), QByteArray("video/mp4"));
        // The file outside the folder must never reach a reply.
        QVERIFY(!reply.body.contains("secret"));
        // The token, even when given in the query, must never appear in the log.
        for (const QString &line : stub.log)
            QVERIFY2(!line.contains(token), qPrintable(line));
    }

    // A token with a blank and a plus shows that query tokens are form-decoded and header tokens
    // are taken as they stand.
    void theAssetTokenIsReadAsTheKioskWritesIt()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("still.jpg")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("jpeg");
        file.close();
        StubOptions options;
        options.assetsDir = dir.path();
        options.token = QStringLiteral("a b+c");
        // withToken false keeps the token set in the options.
        Stub stub(options, false);

        // Form encoding: a blank is "+", a plus is "%2B".
        QCOMPARE(rawExchange(stub.port(), "GET /assets/still.jpg?token=a+b%2Bc HTTP/1.1").status, 200);
        QCOMPARE(rawExchange(stub.port(), "GET /assets/still.jpg?token=a+b+c HTTP/1.1").status, 401);
        const HttpReply reply = rawExchange(stub.port(), "GET /assets/still.jpg HTTP/1.1\r\nAuthorization: Bearer a b+c");
        QCOMPARE(reply.status, 200);
        // The content type follows the ".jpg" suffix.
        QCOMPARE(reply.headers.value("content-type"), QByteArray("image/jpeg"));
    }

    // A server is stopped while a payment waits for the card, and a second one starts from the
    // same state file. Its clock begins one second after the first one stopped. The payment then
    // goes on from where it was, with the switches and the order counter kept.
    void aRestartInTheMiddleOfAPaymentGoesOn()
    {
        QTemporaryDir dir;
        StubOptions options;
        options.stateFile = dir.filePath(QStringLiteral("control.json"));
        // These switches apply only to the first start. The second start passes none, so the
        // "busy" terminal seen later comes from the state file.
        options.faultChanges = JsonRead::parse(R"({"card_wait_ms":5000,"terminal":"busy"})");
        QString orderId;
        QString unpaidId;
        QDateTime stopped;
        {
            // The inner block destroys the first server before the second starts on the same file.
            Stub before(options);
            auto client = before.client();
            unpaidId = runTask(client->createOrder(monthlyAndWater(), std::nullopt, std::nullopt, std::nullopt)).id;
            orderId = createAndPay(*client).id;
            // The terminal asks for the card at 0.6 s and gets it at 5.6 s.
            before.clock.advance(600 + 2000);
            QCOMPARE(runTask(client->order(orderId, 0, 0)).payment, PaymentState::waitingForCard);
            stopped = before.clock.now();
        }
        QVERIFY(QFile::exists(options.stateFile));

        // Back a second later: the card is 2 s away, as it was.
        options.faultChanges = Json::object();
        // Starting 1000 ms after the stop leaves the card 2000 ms away.
        Stub after(options, true, stopped.addMSecs(1000));
        auto client = after.client();
        const std::optional<Order> resumed = runTask(client->currentOrder());
        QVERIFY(resumed);
        QCOMPARE(resumed->id, orderId);
        QCOMPARE(resumed->payment, PaymentState::waitingForCard);
        // Every order came back, not only the one being paid.
        QCOMPARE(runTask(client->order(unpaidId, -1, 25)).state, OrderState::created);
        QCOMPARE(runTask(client->health()).terminal, QStringLiteral("busy"));
        // 1999 ms is one short, and the last millisecond brings the card.
        after.clock.advance(1999);
        QCOMPARE(runTask(client->order(orderId, 0, 0)).payment, PaymentState::waitingForCard);
        after.clock.advance(1);
        QCOMPARE(runTask(client->order(orderId, 0, 0)).payment, PaymentState::cardPresented);

        Ticking ticking(after.clock);
        const QList<Order> seen = followToTheEnd(*client, *resumed);
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.last().state, OrderState::completed);
        QVERIFY(seen.last().receiptNumber);

        const Json stats = after.admin("GET", "stats").json();
        QCOMPARE(stats["pay_calls"].get<int>(), 1);
        // The unpaid order comes first in the statistics, so the paid one is second.
        QCOMPARE(QString::fromStdString(stats["orders"][1]["id"].get<std::string>()), orderId);
        QCOMPARE(QString::fromStdString(stats["orders"][1]["state"].get<std::string>()), QStringLiteral("COMPLETED"));
        // The counter goes on too: no second order under the same id.
        const Order next = runTask(client->createOrder(monthlyAndWater(), std::nullopt, std::nullopt, std::nullopt));
        QVERIFY(next.id != orderId && next.id != unpaidId);
        // Two orders before the restart and one after.
        QCOMPARE(after.admin("GET", "stats").json()["orders_created"].get<int>(), 3);
    }

    // A state file with an order that has no state makes the start fail. The error names the file,
    // and the file is left as it was.
    void anUnreadableStateFileStopsTheStart()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("control.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"demo":{"order":{"id":"KIOSK-000181"}}})"); // an order without a state
        file.close();

        ManualScheduler clock;
        StubOptions options;
        options.stateFile = path;
        // The server is built directly, since a Stub would stop the whole program on a failed
        // start.
        ControlStubServer server(clock, options);
        QString error;
        QVERIFY(!server.start(0, &error));
        QVERIFY2(error.contains(path), qPrintable(error));
        // What was there is left for someone to look at.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("KIOSK-000181"));
    }

    // Starts the built program with port 0, a token and a switch, then reads the address it
    // announces on its first output line. It sells through it, and checks its log after it is
    // stopped.
    void theProgramStartsFromItsCommandLine()
    {
        QProcess process;
        process.start(QStringLiteral(STUB_PATH),
                      {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--token"), token,
                       QStringLiteral("--faults"), QStringLiteral(R"({"terminal":"busy"})")});
        QVERIFY(processEventsUntil([&] { return process.canReadLine(); }, 10'000));
        const QString line = QString::fromUtf8(process.readLine()).trimmed();
        // Group 1 captures the base URL and group 2 the port; port 0 on the command line must have
        // become a real port.
        const QRegularExpressionMatch listening =
            QRegularExpression(QStringLiteral("^korvane-control-stub: listening on (http://127\\.0\\.0\\.1:(\\d+)/)$"))
                .match(line);
        QVERIFY2(listening.hasMatch(), qPrintable(line));
        QVERIFY(listening.captured(2).toInt() > 0);

        LiveControlClient client(QUrl(listening.captured(1)), token);
        const ControlHealth health = runTask(client.health());
        // The switch from the command line shows in health.
        QCOMPARE(health.terminal, QStringLiteral("busy"));
        QVERIFY(!health.simulatedPayments());

        // Standard error is read only after the process ends, so its whole log is there.
        process.terminate();
        QVERIFY(process.waitForFinished(5000));
        const QString log = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(log.contains(QStringLiteral("GET /health 200")), qPrintable(log));
        // The token given on the command line never shows in the log.
        QVERIFY(!log.contains(token));
    }

    // The help text must name each command-line option, switch, loss mode and admin path, and
    // include a curl example. It must exit with 0.
    void helpNamesEveryOptionSwitchAndAdminPath()
    {
        QProcess process;
        process.start(QStringLiteral(STUB_PATH), {QStringLiteral("--help")});
        QVERIFY(process.waitForFinished(10'000));
        QCOMPARE(process.exitCode(), 0);
        const QString help = QString::fromUtf8(process.readAllStandardOutput());
        for (const char *word : {"--port", "--token", "--assets", "--state", "--faults", "--seed", "--provider",
                                 "/_admin/faults", "/_admin/present-card", "/_admin/stats", "latency_ms",
                                 "error_share", "drop_share", "not_json_share", "terminal", "kiosk_enabled",
                                 "printer", "next_outcome", "card_wait_ms", "lose_reply", "lose_reply_as",
                                 "delay_ms_by", "reset", "502", "cut", "not_json", "late", "members/profile/verify",
                                 "pay/cancel", "poll", "orders/current", "payments_started", "curl -X POST"})
            QVERIFY2(help.contains(QLatin1String(word)), word);
    }
};

KIOSK_TEST_MAIN(TestControlStub)
#include "test_control_stub.moc"
