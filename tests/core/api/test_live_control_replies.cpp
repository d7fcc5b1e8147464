// How LiveControlClient reads Control's replies: statuses, bodies that are not
// JSON objects, records that do not read, character sets, and the replies
// that some operations treat as answers rather than failures.

#include "core/api/live_control_client.h"

#include "client_calls.h"
#include "client_failure.h"
#include "fake_http_server.h"
#include "task_helpers.h"
#include "test_main.h"

#include <QStringEncoder>
#include <QTest>

#include <memory>

// Drives LiveControlClient against a FakeHttpServer that plays back prepared statuses, content
// types and bodies. Each test then checks what one client operation returns, or how it fails.
// Every slot queues or routes a reply, builds a fresh client on the server's URL with kToken, and
// runs a single operation to its end through runTask or taskFailure. Failures are reduced to a
// ClientFailure so that rows can compare a kind, a text and an optional HTTP status. The kind is
// "control" for replies that are not a readable answer and "format" for answers whose fields do
// not read. The metatype declarations let these result types sit in QTest data columns.
Q_DECLARE_METATYPE(ControlHealth)
Q_DECLARE_METATYPE(CodeCheck)
Q_DECLARE_METATYPE(std::optional<MemberMatch>)
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// Content type with no charset parameter, for rows where the client must choose the character set
// itself.
const QByteArray kJson = "application/json";
const QByteArray kJsonUtf8 = "application/json; charset=utf-8";

// Turns text into bytes of the named character set, which differ from UTF-8 for non-ASCII text, so
// a row can show whether the declared charset is honoured.
QByteArray encoded(const char *charset, const QString &text)
{
    QStringEncoder encoder(charset);
    return encoder.encode(text);
}

} // namespace

class TestLiveControlReplies : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, so the reply queue and the request log
    // start empty every time.
    void init() { m_server = std::make_unique<FakeHttpServer>(); }
    // The client in each test is a local that has already gone out of scope here, so no client
    // outlives the server it talks to.
    void cleanup() { m_server.reset(); }

    // Each row pairs an operation name passed to callOperation with a raw reply, then gives the
    // failure expected from it.
    void failures_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text"); // for "control"; empty: not compared
        QTest::addColumn<int>("failureStatus"); // -1: none

        // Expected text whenever a body cannot be read as a JSON object at all, even on a success
        // status; the status also appears in failureStatus.
        const QString unexpected200 = QStringLiteral("Unexpected reply from Control (HTTP 200)");

        // Valid JSON that is not an object is an unreadable reply, not a format failure.
        QTest::newRow("200 with a JSON array")
            << "health" << 200 << kJsonUtf8 << QByteArray("[1,2]") << "control" << unexpected200 << 200;
        QTest::newRow("200 with a JSON string")
            << "health" << 200 << kJsonUtf8 << QByteArray(R"("ok")") << "control" << unexpected200 << 200;
        // On an error status, a string message field becomes the failure text; the next rows show
        // that an absent, null or non-string message falls back to "HTTP <status>".
        QTest::newRow("401 with a message")
            << "health" << 401 << kJsonUtf8 << QByteArray(R"({"message":"Kiosk token not accepted"})")
            << "control" << "Kiosk token not accepted" << 401;
        QTest::newRow("401 without a message")
            << "health" << 401 << kJsonUtf8 << QByteArray("{}") << "control" << "HTTP 401" << 401;
        QTest::newRow("403 with a null message")
            << "catalog" << 403 << kJsonUtf8 << QByteArray(R"({"message":null})")
            << "control" << "HTTP 403" << 403;
        QTest::newRow("409 with a message that is no string")
            << "pay" << 409 << kJsonUtf8 << QByteArray(R"({"message":42})") << "control" << "HTTP 409" << 409;
        // An error status whose body is not JSON reads as an unexpected reply, the same as a 200
        // would, rather than as "HTTP 500".
        QTest::newRow("500 with an HTML page")
            << "health" << 500 << QByteArray("text/html")
            << QByteArray("<html><body><h1>Internal Server Error</h1></body></html>")
            << "control" << "Unexpected reply from Control (HTTP 500)" << 500;
        // A 200 carrying an HTML page must not be taken for an answer just because its status is a
        // success.
        QTest::newRow("200 with an HTML page")
            << "appearance" << 200 << QByteArray("text/html; charset=utf-8")
            << QByteArray("<!DOCTYPE html><html><head><title>Login</title></head></html>")
            << "control" << unexpected200 << 200;
        // With no body there is no object to take a message from, so the unexpected-reply wording
        // is used even for a 404.
        QTest::newRow("404 with no body and no content type")
            << "catalog" << 404 << QByteArray() << QByteArray() << "control"
            << "Unexpected reply from Control (HTTP 404)" << 404;
        // A body cut off mid-string does not parse, and it is treated as not JSON rather than as a
        // partly read health report.
        QTest::newRow("truncated JSON")
            << "health" << 200 << kJsonUtf8 << QByteArray("{\"version\":\"2.4.1\",\"terminal\":\"onl")
            << "control" << unexpected200 << 200;
        // An empty 200 body fails for health, while healthReplies shows that a 204 gives defaults;
        // the status decides whether an empty body is acceptable.
        QTest::newRow("empty 200 body")
            << "health" << 200 << kJsonUtf8 << QByteArray() << "control" << unexpected200 << 200;
        // The windows-1251 bytes are not guessed when no charset is named; this row expects
        // failure, while characterSets shows that UTF-8 reads fine without a charset.
        QTest::newRow("windows-1251 bytes sent without a charset")
            << "findMember" << 200 << kJson
            << encoded("windows-1251", QStringLiteral(R"({"member":{"id":5,"name":"Ана"}})"))
            << "control" << unexpected200 << 200;
        // A declared UTF-8 charset is held to: bytes that are invalid UTF-8 make the whole reply
        // unreadable instead of being replaced.
        QTest::newRow("bytes that are not UTF-8 though it is named")
            << "health" << 200 << kJsonUtf8 << QByteArray("{\"version\":\"\xff\xfe\"}")
            << "control" << unexpected200 << 200;
        // An unrecognised charset is refused outright, even though this ASCII body would parse as
        // UTF-8.
        QTest::newRow("a character set nobody knows")
            << "health" << 200 << QByteArray("application/json; charset=x-kiosk-9")
            << QByteArray(R"({"version":"1"})") << "control" << unexpected200 << 200;
        // From here rows expect "format": the body is a JSON object but a field has the wrong type
        // or is missing, the text is not compared, and no status is kept.
        QTest::newRow("number where a string belongs")
            << "health" << 200 << kJsonUtf8 << QByteArray(R"({"version":2})") << "format" << "" << -1;
        // An integer beyond 64 bits must be refused, not rounded through a double.
        QTest::newRow("integer too large for 64 bits")
            << "order" << 200 << kJsonUtf8
            << QByteArray(R"({"id":"A1","state":"CREATED","amount":123456789012345678901234567890})")
            << "format" << "" << -1;
        // 2.5 is not accepted as an order version; it is not truncated to 2.
        QTest::newRow("real where an integer belongs")
            << "order" << 200 << kJsonUtf8 << QByteArray(R"({"id":"A1","state":"CREATED","version":2.5})")
            << "format" << "" << -1;
        // pay must not make up a state for an order reply that lacks one.
        QTest::newRow("order without state")
            << "pay" << 200 << kJsonUtf8 << QByteArray(R"({"id":"A1","amount":150000})") << "format" << "" << -1;
        // An order id is required too; the operation string is passed to callOperation exactly as
        // written here.
        QTest::newRow("order without id")
            << "createOrder items only" << 200 << kJsonUtf8 << QByteArray(R"({"state":"CREATED"})")
            << "format" << "" << -1;
        // Cancel accepts a 204, but pay must return an order, so an empty success from pay is a
        // format failure.
        QTest::newRow("204 where an order must come")
            << "pay" << 204 << QByteArray() << QByteArray() << "format" << "" << -1;
        // A member given as a string, not an object, fails rather than being read as no match.
        QTest::newRow("member that is no object")
            << "findMember" << 200 << kJsonUtf8 << QByteArray(R"({"member":"Ana"})") << "format" << "" << -1;
        // verifyProfile needs a member object on success, whereas findMember reads an empty object
        // as no match.
        QTest::newRow("verified code without member")
            << "verifyProfile" << 200 << kJsonUtf8 << QByteArray("{}") << "format" << "" << -1;
        // A single membership without a name fails the whole catalogue.
        QTest::newRow("catalogue with a nameless membership")
            << "catalog" << 200 << kJsonUtf8 << QByteArray(R"({"memberships":[{"id":1,"amount":100}]})")
            << "format" << "" << -1;
        // A refused cancel is reported like any other error status, carrying Control's message.
        QTest::newRow("cancel refused")
            << "cancelPayment" << 409 << kJsonUtf8 << QByteArray(R"({"message":"Payment already approved"})")
            << "control" << "Payment already approved" << 409;
        QTest::newRow("cancel answered with an HTML error")
            << "cancelPayment" << 502 << QByteArray("text/html") << QByteArray("<h1>Bad gateway</h1>")
            << "control" << "Unexpected reply from Control (HTTP 502)" << 502;
        // A 429 is handled the same way as the other error statuses, and its message becomes the
        // text.
        QTest::newRow("profile too many requests")
            << "profile email" << 429 << kJsonUtf8 << QByteArray(R"({"message":"Slow down"})")
            << "control" << "Slow down" << 429;
        // A 404 from verifyProfile is a plain control failure; only 422 becomes a refusal, as
        // verifyRefusals shows.
        QTest::newRow("verify answered 404")
            << "verifyProfile" << 404 << kJsonUtf8 << QByteArray("{}") << "control" << "HTTP 404" << 404;
        // checkCode likewise reads only 422 as a refusal, so a 500 stays a failure with Control's
        // message.
        QTest::newRow("check answered 500")
            << "checkCode" << 500 << kJsonUtf8 << QByteArray(R"({"message":"Database down"})")
            << "control" << "Database down" << 500;
    }

    // Every bad reply ends as one failure of the documented type; nothing
    // half-read comes back.
    void failures()
    {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(int, failureStatus);

        // enqueue is not tied to a path the way route is, so one row can drive whichever operation
        // it names.
        m_server->enqueue(FakeReply::raw(status, contentType, body));
        LiveControlClient client(m_server->url(QStringLiteral("/kiosk/")), kToken);
        // taskFailure yields what the finished task failed with, and ClientFailure::of reduces
        // that to the kind, text and status compared below.
        const ClientFailure failure = ClientFailure::of(taskFailure(callOperation(&client, operation)));

        QCOMPARE(failure.kind, kind);
        // Format rows leave text empty because their wording is not fixed by these tests.
        if (!text.isEmpty())
            QCOMPARE(failure.text, text);
        // -1 in a row means the failure must carry no status at all, not merely some other status.
        QCOMPARE(failure.status, failureStatus < 0 ? std::nullopt : std::optional<int>(failureStatus));
    }

    // A redirect is Control's answer, not a new address to carry the token to.
    void redirectIsNotFollowed()
    {
        FakeReply moved = FakeReply::raw(302, "text/html", "<a href=\"/login\">moved</a>");
        // Location points at a route that would answer 200 with an object, so following the
        // redirect would turn this failure into a success.
        moved.headers.append({"Location", m_server->url(QStringLiteral("/login")).toEncoded()});
        m_server->route("GET", QStringLiteral("/health"), moved);
        m_server->route("GET", QStringLiteral("/login"), FakeReply::json(200, "{}"));
        // The base URL has no path here, so health is routed to /health.
        LiveControlClient client(m_server->url(), kToken);

        const ClientFailure failure = ClientFailure::of(taskFailure(client.health()));
        QCOMPARE(failure.text, QStringLiteral("Unexpected reply from Control (HTTP 302)"));
        QCOMPARE(failure.status, 302);
        // Only the /health request reached the server, so the token was never carried to /login.
        QCOMPARE(m_server->requests().size(), 1);
    }

    void healthReplies_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<ControlHealth>("expected");

        // A 204 and an empty object both read as a ControlHealth with every field left at its
        // default.
        QTest::newRow("204 gives every default") << FakeReply::noContent() << ControlHealth{};
        QTest::newRow("empty object gives every default") << FakeReply::json(200, "{}") << ControlHealth{};
        // For health, null counts as absent and gives the default instead of a format failure.
        QTest::newRow("nulls give defaults")
            << FakeReply::json(200, R"({"version":null,"terminal":null,"terminal_provider":null})")
            << ControlHealth{};
        // Fields the client does not know, such as extra, are ignored rather than failing the
        // report.
        QTest::newRow("full report")
            << FakeReply::json(200, R"({"version":"2.4.1","platform_reachable":true,"kiosk_enabled":true,)"
                                    R"("terminal":"busy","terminal_provider":"simulator",)"
                                    R"("printer":"online","printer_detail":"FP-700","extra":[1]})")
            << ControlHealth{.version = QStringLiteral("2.4.1"),
                             .platformReachable = true,
                             .kioskEnabled = true,
                             .terminal = QStringLiteral("busy"),
                             .terminalProvider = QStringLiteral("simulator"),
                             .printer = QStringLiteral("online"),
                             .printerDetail = QStringLiteral("FP-700")};
        // A reply under 400 is Control's answer whatever its exact status.
        QTest::newRow("202 with an object")
            << FakeReply::json(202, R"({"version":"3"})") << ControlHealth{.version = QStringLiteral("3")};
    }

    void healthReplies()
    {
        QFETCH(FakeReply, reply);
        QFETCH(ControlHealth, expected);

        m_server->enqueue(reply);
        LiveControlClient client(m_server->url(QStringLiteral("/kiosk/")), kToken);
        QCOMPARE(runTask(client.health()), expected);
    }

    void canSellFromTheReply_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("canSell");

        // canSell is worked out from the reply: with the kiosk enabled, a busy terminal can still
        // sell and an offline one cannot.
        QTest::newRow("busy") << QByteArray(R"({"terminal":"busy","kiosk_enabled":true})") << true;
        QTest::newRow("offline") << QByteArray(R"({"terminal":"offline","kiosk_enabled":true})") << false;
    }

    void canSellFromTheReply()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, canSell);

        m_server->enqueue(FakeReply::json(200, body));
        LiveControlClient client(m_server->url(QStringLiteral("/")), kToken);
        QCOMPARE(runTask(client.health()).canSell(), canSell);
    }

    void currentOrder_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("orderId"); // empty: none

        // A 204, an empty object, and an id that is null or absent all mean there is no current
        // order; none of these is a format failure, unlike the order rows in failures.
        QTest::newRow("204") << FakeReply::noContent() << QString();
        QTest::newRow("empty object") << FakeReply::json(200, "{}") << QString();
        QTest::newRow("null id") << FakeReply::json(200, R"({"id":null,"state":"CREATED"})") << QString();
        QTest::newRow("no id") << FakeReply::json(200, R"({"state":"PAYMENT_PENDING"})") << QString();
        // Only this row has an order, and the state and version checks below are written for it.
        QTest::newRow("an order")
            << FakeReply::json(200, R"({"id":"A9","state":"PAYMENT_PENDING","version":3})") << "A9";
    }

    void currentOrder()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, orderId);

        m_server->enqueue(reply);
        LiveControlClient client(m_server->url(QStringLiteral("/")), kToken);
        const std::optional<Order> order = runTask(client.currentOrder());

        QCOMPARE(order.has_value(), !orderId.isEmpty());
        // The expected state and version are fixed because just one row yields an order.
        if (order) {
            QCOMPARE(order->id, orderId);
            QCOMPARE(order->state, OrderState::paymentPending);
            QCOMPARE(order->version, 3);
        }
    }

    void findMember_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<MemberMatch>>("expected");

        // Null and a missing member both mean no match, while a member that is not an object
        // fails, as in failures.
        QTest::newRow("null member") << QByteArray(R"({"member":null})") << std::optional<MemberMatch>();
        QTest::newRow("no member") << QByteArray("{}") << std::optional<MemberMatch>();
        // valid_until is kept as the text given, and unknown fields would not be needed for the
        // match.
        QTest::newRow("a member")
            << QByteArray(R"({"member":{"id":5,"name":"Ана Петрова","valid_until":"2025-03-31"}})")
            << std::optional<MemberMatch>(MemberMatch{.id = 5,
                                                      .name = QStringLiteral("Ана Петрова"),
                                                      .validUntil = QStringLiteral("2025-03-31")});
    }

    void findMember()
    {
        QFETCH(QByteArray, body);
        QFETCH(std::optional<MemberMatch>, expected);

        m_server->enqueue(FakeReply::json(200, body));
        LiveControlClient client(m_server->url(QStringLiteral("/")), kToken);
        QCOMPARE(runTask(client.findMember(QStringLiteral("070123456"))), expected);
    }

    // Names come out right whether Control names UTF-8, names another
    // character set, or names none.
    void characterSets_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("name");

        const QString cyrillic = QStringLiteral("Ана Петрова");
        // QString::arg fills in the name, and each row then encodes the same JSON text
        // differently.
        const QString reply = QStringLiteral(R"({"member":{"id":5,"name":"%1"}})");
        QTest::newRow("UTF-8 without a charset") << kJson << reply.arg(cyrillic).toUtf8() << cyrillic;
        QTest::newRow("UTF-8 named") << kJsonUtf8 << reply.arg(cyrillic).toUtf8() << cyrillic;
        // The parameter name and a quoted value must be recognised whatever their case and
        // quoting.
        QTest::newRow("quoted upper-case charset")
            << QByteArray("application/json; Charset=\"UTF-8\"") << reply.arg(cyrillic).toUtf8() << cyrillic;
        QTest::newRow("windows-1251 named")
            << QByteArray("application/json; charset=windows-1251")
            << encoded("windows-1251", reply.arg(cyrillic)) << cyrillic;
        // No space follows the semicolon, and the Latin-1 bytes for the accented letters decode
        // correctly only if the declared set is used.
        QTest::newRow("ISO-8859-1 named")
            << QByteArray("application/json;charset=ISO-8859-1")
            << encoded("ISO-8859-1", reply.arg(QStringLiteral("José Müller")))
            << QStringLiteral("José Müller");
        QTest::newRow("escaped in JSON")
            << kJson << QByteArray(R"({"member":{"id":5,"name":"\u0410\u043d\u0430"}})") << QStringLiteral("Ана");
        // With no content type at all, a UTF-8 body still reads as JSON.
        QTest::newRow("no content type at all") << QByteArray() << reply.arg(cyrillic).toUtf8() << cyrillic;
    }

    void characterSets()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, name);

        m_server->enqueue(FakeReply::raw(200, contentType, body));
        LiveControlClient client(m_server->url(QStringLiteral("/")), kToken);
        const std::optional<MemberMatch> match = runTask(client.findMember(QStringLiteral("Ана")));
        // QVERIFY leaves the function on failure, so the dereference below runs only when there is
        // a match.
        QVERIFY(match);
        QCOMPARE(match->name, name);
    }

    void checkCode_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<CodeCheck>("expected");

        // Each row gives the reply and the CodeCheck it must equal, field by field.
        QTest::newRow("accepted")
            << FakeReply::json(200, R"({"ok":true,"kind":"coupon","code":"SPRING25","label":"Spring -25%",)"
                                    R"("discount":37500})")
            << CodeCheck{.ok = true,
                         .kind = QStringLiteral("coupon"),
                         .code = QStringLiteral("SPRING25"),
                         .label = QStringLiteral("Spring -25%"),
                         .discount = 37500};
        // ok is taken as true when absent, and fields not in the reply keep CodeCheck's defaults.
        QTest::newRow("no ok counts as accepted")
            << FakeReply::json(200, R"({"kind":"gift_card","discount":5000})")
            << CodeCheck{.kind = QStringLiteral("gift_card"), .discount = 5000};
        // A refusal can come inside a 200, with ok false and a message.
        QTest::newRow("refused in a 200 answer")
            << FakeReply::json(200, R"({"ok":false,"message":"Not valid today"})")
            << CodeCheck{.ok = false, .message = QStringLiteral("Not valid today")};
        // A 422 is a refusal, not a failure; only its message survives, and the kind and discount
        // in the body are dropped.
        QTest::newRow("422 with a message")
            << FakeReply::json(422, R"({"message":"Code expired","kind":"coupon","discount":100})")
            << CodeCheck::refused(QStringLiteral("Code expired"));
        // Without a message, the refusal text falls back to "HTTP 422", the same wording that
        // failures uses.
        QTest::newRow("422 without a message")
            << FakeReply::json(422, "{}") << CodeCheck::refused(QStringLiteral("HTTP 422"));
        // Even a 422 body that is not JSON gives a refusal, with the unexpected-reply text as its
        // message, instead of throwing.
        QTest::newRow("422 that is not JSON")
            << FakeReply::raw(422, "text/plain", "nope")
            << CodeCheck::refused(QStringLiteral("Unexpected reply from Control (HTTP 422)"));
    }

    void checkCode()
    {
        QFETCH(FakeReply, reply);
        QFETCH(CodeCheck, expected);

        m_server->enqueue(reply);
        LiveControlClient client(m_server->url(QStringLiteral("/")), kToken);
        QCOMPARE(runTask(client.checkCode(QStringLiteral("spring25"), {membershipLine()})), expected);
    }

    void verifyRefusals_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<std::optional<qint64>>("triesLeft");

        QTest::newRow("expired") << FakeReply::json(422, R"({"reason":"expired"})") << "expired"
                                 << std::optional<qint64>();
        // Without a reason the refusal reads as "wrong", and JSON null is read like an empty
        // object here, though a non-object 200 is unreadable elsewhere.
        QTest::newRow("empty object") << FakeReply::json(422, "{}") << "wrong" << std::optional<qint64>();
        QTest::newRow("JSON null") << FakeReply::json(422, "null") << "wrong" << std::optional<qint64>();
        // tries_left is optional and comes back only when present; the message does not affect
        // reason or count.
        QTest::newRow("wrong with tries left")
            << FakeReply::json(422, R"({"reason":"wrong","tries_left":2,"message":"Wrong code"})") << "wrong"
            << std::optional<qint64>(2);
        // A count of 0 is kept as a value, distinct from an absent count.
        QTest::newRow("too many") << FakeReply::json(422, R"({"reason":"too_many","tries_left":0})")
                                  << "too_many" << std::optional<qint64>(0);
    }

    void verifyRefusals()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, reason);
        QFETCH(std::optional<qint64>, triesLeft);

        m_server->enqueue(reply);
        LiveControlClient client(m_server->url(QStringLiteral("/")), kToken);
        // A refused code surfaces as a ProfileRejected thrown by the task; any other exception is
        // not caught here and fails the test.
        try {
            runTask(client.verifyProfile(QStringLiteral("ch-1"), QStringLiteral("000000")));
            // Reached only if the task returned a profile instead of throwing.
            QFAIL("a refused code must fail with ProfileRejected");
        } catch (const ProfileRejected &e) {
            QCOMPARE(e.reason(), reason);
            QCOMPARE(e.triesLeft(), triesLeft);
        }
    }

    void verifyRefusalThatDoesNotRead_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("kind");

        // On 422, HTML and an array are control failures, while an object with tries_left as text
        // is a format failure.
        QTest::newRow("HTML") << FakeReply::raw(422, "text/html", "<p>no</p>") << "control";
        QTest::newRow("array") << FakeReply::json(422, "[]") << "control";
        QTest::newRow("tries left as text") << FakeReply::json(422, R"({"tries_left":"2"})") << "format";
    }

    void verifyRefusalThatDoesNotRead()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, kind);

        m_server->enqueue(reply);
        LiveControlClient client(m_server->url(QStringLiteral("/")), kToken);
        const ClientFailure failure = ClientFailure::of(
            taskFailure(client.verifyProfile(QStringLiteral("ch-1"), QStringLiteral("000000"))));
        QCOMPARE(failure.kind, kind);
        // Format failures have no fixed text or status to compare.
        if (kind == QLatin1String("control")) {
            QCOMPARE(failure.text, QStringLiteral("Unexpected reply from Control (HTTP 422)"));
            QCOMPARE(failure.status, 422);
        }
    }

    void verifiedProfile()
    {
        // The nested memberships array and first_name are read, with days_left becoming daysLeft.
        m_server->enqueue(FakeReply::json(
            200, R"({"member":{"id":12,"name":"Ана Петрова","first_name":"Ана",)"
                 R"("memberships":[{"name":"Monthly","status":"active","days_left":12}]}})"));
        LiveControlClient client(m_server->url(QStringLiteral("/")), kToken);
        const MemberProfile profile =
            runTask(client.verifyProfile(QStringLiteral("ch-1"), QStringLiteral("123456")));
        QCOMPARE(profile.id, 12);
        QCOMPARE(profile.firstName, QStringLiteral("Ана"));
        QCOMPARE(profile.memberships.size(), 1);
        QCOMPARE(profile.memberships.constFirst().daysLeft, 12);
    }

    // The answer to a cancel is not read unless it is an error.
    void cancelIgnoresWhatItIsToldOnSuccess_data()
    {
        QTest::addColumn<FakeReply>("reply");

        QTest::newRow("order object") << FakeReply::json(200, R"({"id":"A1","state":"PAYMENT_PENDING"})");
        // Even a success body that is not JSON is accepted, because it is never read.
        QTest::newRow("plain text") << FakeReply::raw(200, "text/plain", "OK");
        // A 202 with neither body nor content type also succeeds, where pay would need an order.
        QTest::newRow("202 empty") << FakeReply::raw(202, QByteArray(), QByteArray());
        QTest::newRow("204") << FakeReply::noContent();
    }

    void cancelIgnoresWhatItIsToldOnSuccess()
    {
        QFETCH(FakeReply, reply);

        m_server->enqueue(reply);
        LiveControlClient client(m_server->url(QStringLiteral("/")), kToken);
        // taskFailure yields an empty result when the task completes, so negating it checks that
        // cancel succeeded.
        QVERIFY(!taskFailure(client.cancelPayment(QStringLiteral("A1"))));
    }

    void createdOrderReads()
    {
        // 201 counts as success, and amounts are integers read as given: 150000 subtotal minus
        // 37500 discount is the 112500 amount.
        m_server->enqueue(FakeReply::json(
            201, R"({"id":"A1","state":"CREATED","amount":112500,"subtotal":150000,"discount":37500,)"
                 R"("code":"SPRING25","version":1,"items":[{"type":"membership","id":3,"name":"Monthly",)"
                 R"("total":150000}]})"));
        LiveControlClient client(m_server->url(QStringLiteral("/")), kToken);
        const Order order = runTask(client.createOrder({membershipLine()}, std::nullopt,
                                                       QStringLiteral("SPRING25"), std::nullopt));
        QCOMPARE(order.id, QStringLiteral("A1"));
        QCOMPARE(order.state, OrderState::created);
        QCOMPARE(order.discount, 37500);
        QCOMPARE(order.items.size(), 1);
    }

private:
    // Owned per row: created in init and destroyed in cleanup.
    std::unique_ptr<FakeHttpServer> m_server;
};

KIOSK_TEST_GUILESS_MAIN(TestLiveControlReplies)
#include "test_live_control_replies.moc"
