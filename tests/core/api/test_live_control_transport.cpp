// Requests that get no usable answer: time-outs, nothing listening, a closed
// client; and that no failure text gives the token away.

#include "core/api/live_control_client.h"
#include "core/api/request_deadline.h"

#include "client_calls.h"
#include "client_failure.h"
#include "fake_http_server.h"
#include "task_helpers.h"
#include "test_main.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(ControlTimeouts)

class TestLiveControlTransport : public QObject {
    Q_OBJECT

private slots:
    void init() { m_server = std::make_unique<FakeHttpServer>(); }
    void cleanup() { m_server.reset(); }

    // A reply whose deadline passes is aborted; whoever waits for it may
    // free it the moment it finishes, which frees the deadline's timer too.
    // That must not happen while the timer is still sending its signal.
    void ownerMayFreeAnExpiredReplyAtOnce()
    {
        m_server->enqueue(FakeReply::never());
        QNetworkAccessManager network;
        QPointer<QNetworkReply> reply = network.get(QNetworkRequest(m_server->url()));
        RequestDeadline::arm(reply, std::chrono::milliseconds(50));
        bool expired = false;
        QObject::connect(reply, &QNetworkReply::finished, [&] {
            expired = RequestDeadline::failureOf(*reply, QStringLiteral("Control"), std::chrono::milliseconds(50))
                          .has_value();
            delete reply.data();
        });
        QTRY_VERIFY(reply.isNull());
        QVERIFY(expired);
        // The event loop goes on unharmed.
        QTest::qWait(100);
    }

    // Each kind of request has its own limit. Replies that come after a
    // shorter limit of another kind show which limit applies.
    void timeLimits_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<ControlTimeouts>("timeouts");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("kind");

        const FakeReply order = FakeReply::json(200, R"({"id":"A1","state":"PAYMENT_PENDING"})");

        QTest::newRow("GET with the standard 5 s") << "health" << ControlTimeouts{} << FakeReply::never()
                                                 << "timeout";
        QTest::newRow("POST past its limit")
            << "pay" << ControlTimeouts{.get = 5s, .post = 300ms} << FakeReply::never() << "timeout";
        QTest::newRow("long poll past its limit")
            << "order" << ControlTimeouts{.get = 5s, .post = 5s, .longPoll = 300ms} << FakeReply::never()
            << "timeout";
        QTest::newRow("POST is not held to the GET limit")
            << "pay" << ControlTimeouts{.get = 100ms, .post = 5s} << order.after(600) << "none";
        QTest::newRow("long poll is not held to the GET limit")
            << "order" << ControlTimeouts{.get = 100ms, .post = 100ms, .longPoll = 5s} << order.after(600)
            << "none";
    }

    void timeLimits()
    {
        QFETCH(QString, operation);
        QFETCH(ControlTimeouts, timeouts);
        QFETCH(FakeReply, reply);
        QFETCH(QString, kind);

        m_server->enqueue(reply);
        LiveControlClient client(m_server->url(), kToken, timeouts);
        const ClientFailure failure = ClientFailure::of(taskFailure(callOperation(&client, operation)));
        QCOMPARE(failure.kind, kind);
        QCOMPARE(failure.status, std::nullopt);
        if (kind == u"timeout")
            QVERIFY2(failure.text.startsWith(QStringLiteral("No answer from Control within ")),
                     qPrintable(failure.text));
    }

    // A limit holds for the whole request, not for each pause in it: a reply
    // that keeps trickling in is cut off when its time is up.
    void limitsHoldAgainstATrickle_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<ControlTimeouts>("timeouts");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");

        // 37 bytes: at a byte every 250 ms the whole body takes over 9 s.
        const FakeReply order = FakeReply::json(200, R"({"id":"A1","state":"PAYMENT_PENDING"})").trickled(250);
        const FakeReply health = FakeReply::json(200, R"({"version":"2.4.1"})");

        QTest::newRow("GET") << "health" << ControlTimeouts{.get = 2s} << health.trickled(400) << "timeout"
                             << "No answer from Control within 2 s";
        QTest::newRow("POST") << "pay" << ControlTimeouts{.get = 30s, .post = 2s} << order << "timeout"
                              << "No answer from Control within 2 s";
        QTest::newRow("long poll") << "order" << ControlTimeouts{.get = 30s, .post = 30s, .longPoll = 2s}
                                   << order << "timeout" << "No answer from Control within 2 s";
        QTest::newRow("a trickle that ends in time reads")
            << "health" << ControlTimeouts{.get = 5s} << health.trickled(10) << "none" << "";
    }

    void limitsHoldAgainstATrickle()
    {
        QFETCH(QString, operation);
        QFETCH(ControlTimeouts, timeouts);
        QFETCH(FakeReply, reply);

        m_server->enqueue(reply);
        LiveControlClient client(m_server->url(), kToken, timeouts);
        const ClientFailure failure = ClientFailure::of(taskFailure(callOperation(&client, operation)));
        QTEST(failure.kind, "kind");
        QTEST(failure.text, "text");
        QCOMPARE(failure.status, std::nullopt);
    }

    void nothingListening()
    {
        const quint16 port = FakeHttpServer::closedPort();
        QVERIFY(port != 0);
        LiveControlClient client(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)), kToken);

        const ClientFailure failure = ClientFailure::of(taskFailure(client.health()));
        QCOMPARE(failure.kind, QStringLiteral("network"));
        QVERIFY(!failure.text.isEmpty());
    }

    void connectionDroppedWithoutReply()
    {
        // A raw listener that closes every connection before answering.
        QTcpServer listener;
        QVERIFY(listener.listen(QHostAddress::LocalHost, 0));
        connect(&listener, &QTcpServer::newConnection, &listener, [&listener] {
            while (QTcpSocket *socket = listener.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    socket->close();
                    socket->deleteLater();
                });
            }
        });
        LiveControlClient client(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(listener.serverPort())),
                                 kToken);

        const ClientFailure failure = ClientFailure::of(taskFailure(client.health()));
        QCOMPARE(failure.kind, QStringLiteral("network"));
    }

    // Qt's HTTP client sends a request again when the connection closes
    // before the status line. Control may have acted on the first copy (made
    // the order, asked the terminal for the card), so a request that changes
    // something reaches it once and fails; a GET may be asked again.
    void connectionClosedBeforeTheAnswerSendsAPostOnce()
    {
        m_server->route("POST", "/orders", FakeReply::resetConnection());
        m_server->route("POST", "/orders/A1/pay", FakeReply::resetConnection());
        LiveControlClient client(m_server->url(), kToken);
        const QList<CartItem> items{CartItem{.type = QStringLiteral("membership"), .id = 1}};

        QCOMPARE(ClientFailure::of(taskFailure(client.createOrder(items, std::nullopt, std::nullopt, std::nullopt))).kind,
                 QStringLiteral("network"));
        QCOMPARE(ClientFailure::of(taskFailure(client.pay(QStringLiteral("A1")))).kind, QStringLiteral("network"));
        QTest::qWait(100);
        int creates = 0, pays = 0;
        for (const RecordedRequest &r : m_server->requests()) {
            creates += r.target == u"/orders";
            pays += r.target == u"/orders/A1/pay";
        }
        QCOMPARE(creates, 1);
        QCOMPARE(pays, 1);
        // The body still goes out whole, with its length.
        QCOMPARE(m_server->requests().first().body, QByteArray(R"({"items":[{"type":"membership","id":1,"qty":1}]})"));
        QCOMPARE(m_server->requests().first().header("Content-Length"), QByteArray("48"));
    }

    void tokenNeverInFailureTexts_data()
    {
        QTest::addColumn<QUrl>("base");
        QTest::addColumn<FakeReply>("reply");

        const QByteArray echo = R"({"message":"Token kiosk-token-7f3a is not known here"})";
        const QByteArray query = R"({"message":"Bad request: /kiosk/health?x=1&token=abc123&y=2"})";
        QTest::newRow("Control echoes the token") << QUrl() << FakeReply::json(401, echo);
        QTest::newRow("Control echoes an address with token=")
            << QUrl() << FakeReply::json(400, query);
        QTest::newRow("unknown host named like the token")
            << QUrl(QStringLiteral("http://kiosk-token-7f3a.invalid/")) << FakeReply();
        QTest::newRow("refused, address with token=")
            << QUrl(QStringLiteral("http://127.0.0.1:%1/?token=kiosk-token-7f3a")
                        .arg(FakeHttpServer::closedPort()))
            << FakeReply();
    }

    void tokenNeverInFailureTexts()
    {
        QFETCH(QUrl, base);
        QFETCH(FakeReply, reply);

        m_server->enqueue(reply);
        LiveControlClient client(base.isEmpty() ? m_server->url(QStringLiteral("/kiosk/")) : base, kToken);
        const std::exception_ptr failure = taskFailure(client.health());
        QVERIFY(failure);

        const ClientFailure described = ClientFailure::of(failure);
        QVERIFY2(!described.text.contains(kToken), qPrintable(described.text));
        QVERIFY2(!described.text.contains(QLatin1String("abc123")), qPrintable(described.text));
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &e) {
            QVERIFY2(!QString::fromUtf8(e.what()).contains(kToken), e.what());
        }
    }

    void disposedClientRefusesNewCalls()
    {
        LiveControlClient client(m_server->url(), kToken);
        client.dispose();

        const ClientFailure failure = ClientFailure::of(taskFailure(client.health()));
        QCOMPARE(failure.kind, QStringLiteral("network"));
        QCOMPARE(failure.text, QStringLiteral("client closed"));
        QVERIFY(m_server->requests().isEmpty());
    }

    // The controller disposes a client on reconnect while a long poll may
    // still be running; that call still ends with Control's answer.
    void callUnderWayFinishesAfterDispose()
    {
        m_server->enqueue(FakeReply::json(200, R"({"id":"A1","state":"COMPLETED","version":8})").after(300));
        auto client = std::make_shared<LiveControlClient>(m_server->url(), kToken);
        QCoro::Task<Order> poll = client->order(QStringLiteral("A1"), 7);
        QVERIFY(m_server->waitForRequests(1));
        client->dispose();

        QCOMPARE(runTask(std::move(poll)).version, 8);
        QCOMPARE(ClientFailure::of(taskFailure(client->health())).text, QStringLiteral("client closed"));
    }

    // A kiosk that is closing ends its calls at once: the long poll fails as
    // closed without waiting for Control, and the connections go with it.
    void callsUnderWayAbortedOnClose()
    {
        m_server->enqueue(FakeReply::json(200, R"({"id":"A1","state":"COMPLETED","version":8})").after(30000));
        LiveControlClient client(m_server->url(), kToken);
        QCoro::Task<Order> poll = client.order(QStringLiteral("A1"), 7);
        QVERIFY(m_server->waitForRequests(1));

        client.abortCallsUnderWay();

        QVERIFY(poll.isReady());
        QCOMPARE(ClientFailure::of(taskFailure(std::move(poll))).text, QStringLiteral("client closed"));
        QCOMPARE(ClientFailure::of(taskFailure(client.health())).text, QStringLiteral("client closed"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(client.findChildren<QNetworkAccessManager *>().isEmpty());
    }

    // A long poll held by Control does not hold up other requests.
    void requestsOverlap()
    {
        m_server->route("GET", QStringLiteral("/orders/A1"),
                        FakeReply::json(200, R"({"id":"A1","state":"PAYMENT_PENDING","version":2})").after(1500));
        m_server->route("GET", QStringLiteral("/health"), FakeReply::json(200, R"({"version":"2"})"));
        LiveControlClient client(m_server->url(), kToken);

        QCoro::Task<Order> poll = client.order(QStringLiteral("A1"), 1);
        QVERIFY(m_server->waitForRequests(1));
        QCOMPARE(runTask(client.health()).version, QStringLiteral("2"));
        QCOMPARE(m_server->requests().size(), 2);
        QCOMPARE(runTask(std::move(poll)).version, 2);
    }

private:
    std::unique_ptr<FakeHttpServer> m_server;
};

KIOSK_TEST_GUILESS_MAIN(TestLiveControlTransport)
#include "test_live_control_transport.moc"
