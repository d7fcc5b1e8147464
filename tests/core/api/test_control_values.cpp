// The small values of the Control protocol and the text helpers of the live
// client, without any network.

#include "core/api/code_check.h"
#include "core/api/control_errors.h"
#include "core/api/control_health.h"
#include "core/api/reply_decoding.h"
#include "core/api/secret_redaction.h"
#include "test_main.h"

#include <QStringEncoder>
#include <QTest>

// Table-driven checks of ControlHealth, CodeCheck, redactSecret and decodeReply, all on values
// built in memory.
class TestControlValues : public QObject {
    Q_OBJECT

private slots:
    // canSell needs terminal to be exactly "online" or "busy", case included, and kiosk_enabled
    // true; a missing terminal means no sale. simulatedPayments is true only for the provider
    // "simulator" in these rows.
    void canSell_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("canSell");
        QTest::addColumn<bool>("simulated");

        QTest::newRow("online and enabled") << QByteArray(R"({"terminal":"online","kiosk_enabled":true})") << true << false;
        QTest::newRow("busy and enabled") << QByteArray(R"({"terminal":"busy","kiosk_enabled":true})") << true << false;
        QTest::newRow("offline") << QByteArray(R"({"terminal":"offline","kiosk_enabled":true})") << false << false;
        QTest::newRow("online, kiosk switched off") << QByteArray(R"({"terminal":"online","kiosk_enabled":false})") << false << false;
        QTest::newRow("not configured") << QByteArray(R"({"kiosk_enabled":true})") << false << false;
        QTest::newRow("upper-case word") << QByteArray(R"({"terminal":"ONLINE","kiosk_enabled":true})") << false << false;
        QTest::newRow("simulator") << QByteArray(R"({"terminal":"online","kiosk_enabled":true,"terminal_provider":"simulator"})") << true << true;
        QTest::newRow("real provider") << QByteArray(R"({"terminal":"online","kiosk_enabled":true,"terminal_provider":"castles"})") << true << false;
    }

    void canSell()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, canSell);
        QFETCH(bool, simulated);

        const ControlHealth health = ControlHealth::fromJson(JsonRead::parse(json));
        QCOMPARE(health.canSell(), canSell);
        QCOMPARE(health.simulatedPayments(), simulated);
    }

    void healthReadsBackWhatItWrites()
    {
        const ControlHealth health{.version = QStringLiteral("2.4"), .kioskEnabled = true,
                                   .terminal = QStringLiteral("online"),
                                   .terminalProvider = QStringLiteral("simulator"),
                                   .printerDetail = QStringLiteral("paper low")};
        // Every field set here, including printerDetail, must survive toJson and fromJson
        // unchanged.
        QCOMPARE(ControlHealth::fromJson(health.toJson()), health);
    }

    // Unlike the catalogue's codes.enabled, these readers reject a value of the wrong JSON type
    // with JsonTypeError instead of falling back to a default; a real number where discount wants
    // an integer also fails.
    void wrongTypesFailTheRead_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("health"); // else a code check

        QTest::newRow("health: enabled as text") << QByteArray(R"({"kiosk_enabled":"true"})") << true;
        QTest::newRow("health: terminal as number") << QByteArray(R"({"terminal":1})") << true;
        QTest::newRow("code: discount as real") << QByteArray(R"({"discount":10.5})") << false;
        QTest::newRow("code: ok as number") << QByteArray(R"({"ok":1})") << false;
    }

    void wrongTypesFailTheRead()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, health);

        const Json obj = JsonRead::parse(json);
        if (health)
            QVERIFY_THROWS_EXCEPTION(JsonTypeError, ControlHealth::fromJson(obj));
        else
            QVERIFY_THROWS_EXCEPTION(JsonTypeError, CodeCheck::fromJson(obj));
    }

    void codeCheckDefaults()
    {
        // An empty object reads as an accepted code: ok defaults to true, discount to zero and the
        // text fields to empty.
        const CodeCheck check = CodeCheck::fromJson(JsonRead::parse("{}"));
        QVERIFY(check.ok);
        QCOMPARE(check.discount, 0);
        QVERIFY(check.kind.isEmpty() && check.code.isEmpty() && check.label.isEmpty());

        // refused gives a failed check with the given text as its message and no discount.
        const CodeCheck refused = CodeCheck::refused(QStringLiteral("HTTP 422"));
        QVERIFY(!refused.ok);
        QCOMPARE(refused.message, QStringLiteral("HTTP 422"));
        QCOMPARE(refused.discount, 0);
    }

    // Each whole occurrence of the secret becomes ***, including inside a host name. The value of
    // a token query parameter is masked up to & or the end of the text even with no secret. A
    // one-letter secret is masked only where it stands alone, as the t inside Connection stays,
    // while a long one is masked inside a word too.
    void redaction_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("expected");

        QTest::newRow("secret itself") << "Token s3cr3t refused" << "s3cr3t" << "Token *** refused";
        QTest::newRow("twice") << "s3cr3t/s3cr3t" << "s3cr3t" << "***/***";
        QTest::newRow("token parameter")
            << "Error transferring http://h/assets/a.mp4?token=abc&size=2 - x" << ""
            << "Error transferring http://h/assets/a.mp4?token=***&size=2 - x";
        QTest::newRow("token parameter at the end") << "http://h/x?token=abc" << "" << "http://h/x?token=***";
        QTest::newRow("empty secret leaves the text") << "Connection refused" << "" << "Connection refused";
        QTest::newRow("in a host name") << "Host k7f3a.invalid not found" << "k7f3a" << "Host ***.invalid not found";
        QTest::newRow("short secret inside words stays")
            << "Connection to t refused" << "t" << "Connection to *** refused";
        QTest::newRow("long secret inside a word") << "idkiosk-token-7f3aX" << "kiosk-token-7f3a" << "id***X";
        QTest::newRow("secret of symbols") << "key=+/= ok" << "+/=" << "key=*** ok";
    }

    void redaction()
    {
        QFETCH(QString, text);
        QFETCH(QString, secret);
        QFETCH(QString, expected);

        QCOMPARE(redactSecret(text, secret), expected);
    }

    // Below 400 an object body is returned, and 204 skips the body. From 400 up decodeReply throws
    // "HTTP n", but a body that is not an object gives "Unexpected reply" at any status, even 500.
    // The exception carries the status.
    void decodeStatuses_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message"); // empty: no failure

        QTest::newRow("204 ignores the body") << 204 << QByteArray("not json") << QString();
        QTest::newRow("399 is an answer") << 399 << QByteArray("{}") << QString();
        QTest::newRow("400 is a failure") << 400 << QByteArray("{}") << "HTTP 400";
        QTest::newRow("array at 201") << 201 << QByteArray("[]") << "Unexpected reply from Control (HTTP 201)";
        QTest::newRow("null at 500") << 500 << QByteArray("null") << "Unexpected reply from Control (HTTP 500)";
    }

    void decodeStatuses()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);

        // A row with an empty message expects no throw; any ControlException is compared with the
        // row, so an unexpected throw fails on its message.
        try {
            const Json obj = decodeReply(status, "application/json", body);
            QVERIFY(message.isEmpty());
            QVERIFY(obj.is_object());
        } catch (const ControlException &e) {
            QCOMPARE(e.message(), message);
            QCOMPARE(e.statusCode(), status);
        }
    }
};

KIOSK_TEST_GUILESS_MAIN(TestControlValues)
#include "test_control_values.moc"
