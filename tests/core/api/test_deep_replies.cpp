// Replies nested far deeper than any real document, from Control and from the
// cloud portal. The kiosk reads them as unreadable replies; it must not run
// out of stack on them. CTest runs this program with a 1 MiB stack, what a
// Windows main thread gets.

#include "core/api/json_read.h"
#include "core/api/live_control_client.h"
#include "core/api/preview_control_client.h"

#include "client_calls.h"
#include "client_failure.h"
#include "fake_http_server.h"
#include "preview_failure.h"
#include "task_helpers.h"
#include "temp_settings.h"
#include "core/time/manual_scheduler.h"
#include "test_main.h"

#include <QSettings>
#include <QTest>

#include <memory>

namespace {

// Far beyond the limit, and deep enough that reading it recursively would
// overflow a 1 MiB stack many times over.
constexpr int hostileDepth = 100000;

// `depth` arrays, one inside the other, around `inner`.
QByteArray nestedArrays(int depth, const QByteArray &inner = {})
{
    return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
}

// `depth` objects, each the value of "a" in the one around it.
QByteArray nestedObjects(int depth)
{
    QByteArray text;
    for (int i = 0; i < depth - 1; ++i)
        text += "{\"a\":";
    text += "{}";
    return text + QByteArray(depth - 1, '}');
}

// An appearance whose deepest value lies `depth` levels down: the object
// itself, "background_photos" and the arrays inside its one photo.
QByteArray photosReply(int depth)
{
    return "{\"background_photos\":" + nestedArrays(depth - 1) + "}";
}

QVariant storedPreview()
{
    return QSettings(QStringLiteral("Korvane"), QStringLiteral("Kiosk")).value(QStringLiteral("preview_cache"));
}

} // namespace


class TestDeepReplies : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_settings = std::make_unique<TempSettings>();
        m_server = std::make_unique<FakeHttpServer>();
    }

    void cleanup()
    {
        m_server.reset();
        m_settings.reset();
    }

    // The limit counts containers from the outside in: "{}" is one level,
    // {"a":[1]} two. Real replies from Control and the portal stay below ten.
    void depthLimit_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("reads");
        QTest::newRow("arrays 64 deep") << nestedArrays(64, "1") << true;
        QTest::newRow("arrays 65 deep") << nestedArrays(65, "1") << false;
        QTest::newRow("objects 64 deep") << nestedObjects(64) << true;
        QTest::newRow("objects 65 deep") << nestedObjects(65) << false;
        QTest::newRow("objects and arrays 65 deep")
            << QByteArray("{\"a\":" + nestedArrays(63, "{}") + "}") << false;
        QTest::newRow("wide but shallow") << QByteArray("[" + QByteArray("[],").repeated(10000) + "[]]") << true;
        QTest::newRow("arrays far too deep") << nestedArrays(hostileDepth) << false;
        QTest::newRow("objects far too deep") << nestedObjects(hostileDepth) << false;
    }

    void depthLimit()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, reads);
        bool parsed = false;
        try {
            JsonRead::parse(text);
            parsed = true;
        } catch (const JsonTypeError &) {
        }
        QCOMPARE(parsed, reads);
    }

    // Within the limit the kiosk's parser builds the very value nlohmann's
    // own parser builds: same types, same numbers, same key order.
    void parsedValuesAreNlohmanns_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("a bare number") << QByteArray(" 42 ");
        QTest::newRow("a bare string") << QByteArray(R"("Ива")");
        QTest::newRow("empty containers") << QByteArray(R"({"a": {}, "b": [], "c": [[], {}]})");
        QTest::newRow("every kind of value")
            << QByteArray(R"({"i": -7, "u": 18446744073709551615, "f": 2.5e3, "t": true, "n": null, "s": "Ж"})");
        QTest::newRow("key order kept, not sorted") << QByteArray(R"({"z": 1, "a": 2, "m": {"y": 3, "b": 4}})");
        QTest::newRow("a key named twice") << QByteArray(R"({"a": 1, "b": 2, "a": [3]})");
        QTest::newRow("objects in arrays in objects")
            << QByteArray(R"({"items": [{"id": 1, "tags": ["x", "y"]}, {"id": 2, "tags": []}], "n": 2})");
    }

    void parsedValuesAreNlohmanns()
    {
        QFETCH(QByteArray, text);
        const Json expected = Json::parse(text.constBegin(), text.constEnd());
        const Json parsed = JsonRead::parse(text);
        QCOMPARE(parsed.type(), expected.type());
        QCOMPARE(JsonRead::dump(parsed), JsonRead::dump(expected));
        QVERIFY(parsed == expected);
    }

    // Every element of "background_photos" is taken in its text form: a
    // photo 62 arrays deep is still a (strange) photo address.
    void liveAppearanceAtTheLimit_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("reads");
        QTest::newRow("64 levels") << 64 << true;
        QTest::newRow("65 levels") << 65 << false;
    }

    void liveAppearanceAtTheLimit()
    {
        QFETCH(int, depth);
        QFETCH(bool, reads);
        m_server->enqueue(FakeReply::json(200, photosReply(depth)));
        LiveControlClient client(m_server->url(), kToken);
        if (reads) {
            const Appearance appearance = runTask(client.appearance());
            QCOMPARE(appearance.backgroundPhotos, QList<QString>{QString::fromLatin1(nestedArrays(depth - 2))});
        } else {
            const ClientFailure failure = ClientFailure::of(taskFailure(client.appearance()));
            QCOMPARE(failure.kind, QStringLiteral("control"));
            QCOMPARE(failure.text, QStringLiteral("Unexpected reply from Control (HTTP 200)"));
            QCOMPARE(failure.status, 200);
        }
    }

    // Each reply puts the nesting where a reader takes a value whole: a photo
    // address, an agreement id, a visit, the reason of a refused code (which
    // verifyProfile reads apart from the other replies).
    void liveRepliesFarTooDeep_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<int>("status");

        const QByteArray deep = nestedArrays(hostileDepth);
        QTest::newRow("appearance, a photo")
            << "appearance" << FakeReply::json(200, "{\"background_photos\":[" + deep + "]}") << 200;
        QTest::newRow("catalogue, an agreement id")
            << "catalog" << FakeReply::json(200, "{\"agreements\":[{\"id\":" + deep + "}]}") << 200;
        QTest::newRow("verified profile, a visit")
            << "verifyProfile"
            << FakeReply::json(200, "{\"member\":{\"id\":5,\"visits\":[" + deep + "]}}") << 200;
        QTest::newRow("refused profile code, the reason")
            << "verifyProfile" << FakeReply::json(422, "{\"reason\":" + deep + "}") << 422;
        QTest::newRow("an error status, the message")
            << "health" << FakeReply::json(500, "{\"message\":" + deep + "}") << 500;
    }

    void liveRepliesFarTooDeep()
    {
        QFETCH(QString, operation);
        QFETCH(FakeReply, reply);
        QFETCH(int, status);
        m_server->enqueue(reply);
        LiveControlClient client(m_server->url(), kToken);
        const ClientFailure failure = ClientFailure::of(taskFailure(callOperation(&client, operation)));
        QCOMPARE(failure.kind, QStringLiteral("control"));
        QCOMPARE(failure.text, QStringLiteral("Unexpected reply from Control (HTTP %1)").arg(status));
        QCOMPARE(failure.status, status);
    }

    // A reply from the portal that does not read: with nothing held and
    // nothing stored the preview cannot start, and the reply is not stored.
    void previewReplyFarTooDeep_data()
    {
        QTest::addColumn<QByteArray>("body");
        const QByteArray deep = nestedArrays(hostileDepth);
        QTest::newRow("inside the look") << QByteArray("{\"config\":{\"gym_name\":\"Deep\",\"x\":" + deep + "}}");
        QTest::newRow("a member's lookup key")
            << QByteArray("{\"members\":[{\"id\":1,\"name\":\"A\",\"lookup\":[" + deep + "]}]}");
        QTest::newRow("the whole reply") << deep;
    }

    void previewReplyFarTooDeep()
    {
        QFETCH(QByteArray, body);
        m_server->enqueue(FakeReply::json(200, body));
        ManualScheduler clock;
        PreviewControlClient client(clock, m_server->url(previewPath));
        const Failure failure = failureOf(taskFailure(client.appearance()));
        QVERIFY(failure.control);
        QCOMPARE(failure.status, std::nullopt);
        QCOMPARE(failure.message, QStringLiteral("Cannot reach 127.0.0.1 (JSON nested deeper than 64 levels)"));
        QVERIFY(!storedPreview().isValid());
    }

    // A stored copy that does not read counts as none.
    void storedPreviewFarTooDeep()
    {
        const QByteArray deep = nestedArrays(hostileDepth);
        QSettings(QStringLiteral("Korvane"), QStringLiteral("Kiosk"))
            .setValue(QStringLiteral("preview_cache"),
                      QString::fromLatin1("{\"config\":{\"gym_name\":\"Deep\",\"x\":" + deep + "}}"));
        m_server->enqueue(FakeReply::raw(200, "text/html", "<html>portal</html>"));
        ManualScheduler clock;
        PreviewControlClient client(clock, m_server->url(previewPath));
        const Failure failure = failureOf(taskFailure(client.appearance()));
        QVERIFY(failure.control);
        QVERIFY2(failure.message.startsWith(QStringLiteral("Cannot reach 127.0.0.1 (not JSON")),
                 qPrintable(failure.message));
    }

private:
    std::unique_ptr<TempSettings> m_settings;
    std::unique_ptr<FakeHttpServer> m_server;
};

KIOSK_TEST_GUILESS_MAIN(TestDeepReplies)
#include "test_deep_replies.moc"
