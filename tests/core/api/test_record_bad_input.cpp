// Every reader fails the whole read with JsonTypeError on a missing required
// key or a wrong JSON type, never handing back a partly filled record. Each
// row pairs the faulty document with the same document put right, so that a
// row cannot pass by failing for some other reason. ("\/" in addresses keeps
// moc from reading "//" inside a raw string as a comment.)

#include "core/api/catalog.h"
#include "core/api/member.h"
#include "core/api/order.h"
#include "core/api/profile.h"
#include "core/api/appearance.h"
#include "test_main.h"

#include <QtTest>

#include <functional>

namespace {

using Reader = std::function<void(const Json &)>;

// Maps a row's reader name to a call of that record's `fromJson`, discarding the result, since
// only whether the call throws matters. An unknown name gives an empty function, which the test
// rejects before parsing anything.
Reader readerFor(const QString &name)
{
    if (name == QLatin1String("catalog"))
        return [](const Json &j) { Catalog::fromJson(j); };
    if (name == QLatin1String("appearance"))
        return [](const Json &j) { Appearance::fromJson(j); };
    if (name == QLatin1String("order"))
        return [](const Json &j) { Order::fromJson(j); };
    if (name == QLatin1String("match"))
        return [](const Json &j) { MemberMatch::fromJson(j); };
    if (name == QLatin1String("profile"))
        return [](const Json &j) { MemberProfile::fromJson(j); };
    if (name == QLatin1String("start"))
        return [](const Json &j) { ProfileStart::fromJson(j); };
    return {};
}

} // namespace

// Data-driven test: one `_data` slot lists faulty and corrected documents per reader, and one test
// slot runs each pair.
class TestRecordBadInput : public QObject {
    Q_OBJECT

private slots:
    // Each row has three columns: the reader name, the faulty JSON and the same JSON with only the
    // fault removed. The rows are grouped by kind of fault: missing keys, swapped string and
    // number, out-of-range integers, reals where integers belong, nested values of the wrong shape
    // and top-level non-objects.
    void failsTheWholeRead_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QByteArray>("bad");
        QTest::addColumn<QByteArray>("good");

        // Builds one row from plain C strings. The reader name is read as Latin-1, and both
        // documents are kept as raw bytes so that parsing happens in the test slot.
        auto row = [](const char *name, const char *reader, const char *bad, const char *good) {
            QTest::newRow(name) << QString::fromLatin1(reader) << QByteArray(bad) << QByteArray(good);
        };

        // Required keys.
        row("membership without name", "catalog",
            R"({"memberships":[{"id":1,"name":"A","amount":1},{"id":2,"amount":100}]})",
            R"({"memberships":[{"id":1,"name":"A","amount":1},{"id":2,"name":"B","amount":100}]})");
        // The corrected document sets amount to 0, so the key must be present but zero is
        // accepted.
        row("membership without amount", "catalog",
            R"({"memberships":[{"id":1,"name":"A"}]})",
            R"({"memberships":[{"id":1,"name":"A","amount":0}]})");
        // A null required string fails, while the empty string in the corrected document is
        // accepted, so presence and type are checked, not content.
        row("membership with null name", "catalog",
            R"({"memberships":[{"id":1,"name":null,"amount":1}]})",
            R"({"memberships":[{"id":1,"name":"","amount":1}]})");
        // A required key is enforced inside nested arrays too. The group without "key" is accepted
        // in both documents.
        row("group option without id", "catalog",
            R"({"groups":[{"key":"g","options":[{"name":"A","amount":1}]}]})",
            R"({"groups":[{"key":"g","options":[{"id":1,"name":"A","amount":1}]}]})");
        row("product without amount", "catalog", R"({"products":[{"id":1}]})",
            R"({"products":[{"id":1,"amount":1}]})");
        row("add-on without id", "catalog", R"({"addons":[{"amount":1}]})",
            R"({"addons":[{"id":1,"amount":1}]})");
        row("category without id", "catalog", R"({"categories":[{"name":"Drinks"}]})",
            R"({"categories":[{"id":1,"name":"Drinks"}]})");
        // Order needs both "id" and "state". This row and the next each remove one of them.
        row("order without state", "order", R"({"id":"o1"})", R"({"id":"o1","state":"CREATED"})");
        row("order without id", "order", R"({"state":"CREATED"})",
            R"({"id":"o1","state":"CREATED"})");
        row("match without name", "match", R"({"id":1})", R"({"id":1,"name":"Ana"})");
        row("profile without id", "profile", R"({"name":"Ana"})", R"({"id":1,"name":"Ana"})");
        // The required "id" of a profile is still checked when the profile sits under a start's
        // "member".
        row("profile inside a start without id", "start", R"({"member":{"name":"Ana"}})",
            R"({"member":{"id":1,"name":"Ana"}})");

        // A number where a string belongs, and the other way round.
        row("number as membership name", "catalog",
            R"({"memberships":[{"id":1,"name":5,"amount":1}]})",
            R"({"memberships":[{"id":1,"name":"5","amount":1}]})");
        // Appearance has no required keys here, so a one-key document is enough to exercise the
        // type check.
        row("number as gym name", "appearance", R"({"gym_name":5})", R"({"gym_name":"5"})");
        row("number as order id", "order", R"({"id":42,"state":"CREATED"})",
            R"({"id":"42","state":"CREATED"})");
        row("number as order state", "order", R"({"id":"o","state":3})",
            R"({"id":"o","state":"3"})");
        row("number as payment state", "order",
            R"({"id":"o","state":"CREATED","payment":{"state":1}})",
            R"({"id":"o","state":"CREATED","payment":{"state":"1"}})");
        // A numeric string is still a string. Amounts must be JSON numbers.
        row("string as amount", "catalog",
            R"({"memberships":[{"id":1,"name":"A","amount":"150000"}]})",
            R"({"memberships":[{"id":1,"name":"A","amount":150000}]})");
        row("string as idle time", "appearance", R"({"idle_seconds":"90"})",
            R"({"idle_seconds":90})");
        row("string as a truth value", "appearance", R"({"show_vat_note":"false"})",
            R"({"show_vat_note":false})");
        // Arrays are checked element by element. A single wrong element among valid ones fails the
        // read.
        row("string in the gift card amounts", "catalog",
            R"({"gift_cards":{"amounts":[100,"200"]}})", R"({"gift_cards":{"amounts":[100,200]}})");
        row("number among the perks", "catalog",
            R"({"memberships":[{"id":1,"name":"A","amount":1,"perks":["Sauna",1]}]})",
            R"({"memberships":[{"id":1,"name":"A","amount":1,"perks":["Sauna","1"]}]})");

        // Integers that do not fit 64 signed bits.
        row("huge amount", "catalog",
            R"({"memberships":[{"id":1,"name":"A","amount":123456789012345678901234}]})",
            R"({"memberships":[{"id":1,"name":"A","amount":1234567890123456789}]})");
        // 2^63 is one past the largest signed 64-bit value. The corrected document uses 2^63 − 1,
        // 9223372036854775807, so the boundary itself passes.
        row("amount of 2^63", "catalog",
            R"({"memberships":[{"id":1,"name":"A","amount":9223372036854775808}]})",
            R"({"memberships":[{"id":1,"name":"A","amount":9223372036854775807}]})");
        // −2^63 − 1 is one below the smallest signed 64-bit value. The corrected
        // −9223372036854775808 is the lowest accepted value.
        row("id below -2^63", "catalog", R"({"products":[{"id":-9223372036854775809,"amount":1}]})",
            R"({"products":[{"id":-9223372036854775808,"amount":1}]})");
        // 2^64 fits neither signed nor unsigned 64 bits.
        row("order version of 2^64", "order",
            R"({"id":"o","state":"CREATED","version":18446744073709551616})",
            R"({"id":"o","state":"CREATED","version":1})");
        row("idle time beyond 64 bits", "appearance", R"({"idle_seconds":1e300})",
            R"({"idle_seconds":1e3})");

        // A real where an integer belongs, also one without a fraction.
        row("real amount", "catalog",
            R"({"memberships":[{"id":1,"name":"A","amount":150000.5}]})",
            R"({"memberships":[{"id":1,"name":"A","amount":150000}]})");
        // 1.0 has no fractional part but is written as a real, and the row requires it to fail
        // like 150000.5 does.
        row("real 1.0 as id", "catalog", R"({"memberships":[{"id":1.0,"name":"A","amount":1}]})",
            R"({"memberships":[{"id":1,"name":"A","amount":1}]})");
        row("real duration", "catalog",
            R"({"memberships":[{"id":1,"name":"A","amount":1,"duration_days":30.0}]})",
            R"({"memberships":[{"id":1,"name":"A","amount":1,"duration_days":30}]})");
        // The same integer rule applies inside a profile's membership list.
        row("real days left", "profile", R"({"id":1,"memberships":[{"days_left":2.5}]})",
            R"({"id":1,"memberships":[{"days_left":2}]})");
        row("real order total", "order",
            R"({"id":"o","state":"CREATED","items":[{"total":1.0}]})",
            R"({"id":"o","state":"CREATED","items":[{"total":1}]})");

        // Nested values of the wrong type.
        row("array as gift card offer", "catalog", R"({"gift_cards":[]})", R"({"gift_cards":{}})");
        row("string as codes", "catalog", R"({"codes":"on"})", R"({"codes":{"enabled":"on"}})");
        row("object as memberships", "catalog", R"({"memberships":{"id":1,"name":"A","amount":1}})",
            R"({"memberships":[{"id":1,"name":"A","amount":1}]})");
        // An empty "memberships" array is accepted; a string element is not.
        row("string as a membership", "catalog", R"({"memberships":["Month"]})",
            R"({"memberships":[]})");
        // A group without "key" and with no options is accepted, so the only fault here is the
        // number in "options".
        row("number as a group option", "catalog", R"({"groups":[{"options":[5]}]})",
            R"({"groups":[{"options":[]}]})");
        row("object as photo list", "appearance", R"({"background_photos":{"a":"b.jpg"}})",
            R"({"background_photos":["b.jpg"]})");
        row("string as payment", "order", R"({"id":"o","state":"CREATED","payment":"APPROVED"})",
            R"({"id":"o","state":"CREATED","payment":{"state":"APPROVED"}})");
        // An empty "fiscal" object is accepted, so no key inside it is required.
        row("number as fiscal", "order", R"({"id":"o","state":"CREATED","fiscal":1})",
            R"({"id":"o","state":"CREATED","fiscal":{}})");
        row("array as membership result", "order",
            R"({"id":"o","state":"CREATED","membership":["active"]})",
            R"({"id":"o","state":"CREATED","membership":{"state":"active"}})");
        row("string as account", "order", R"({"id":"o","state":"CREATED","account":"https:\/\/s"})",
            R"({"id":"o","state":"CREATED","account":{"setup_url":"https:\/\/s"}})");
        // An empty object as an order line passes, so the line's keys are all optional and only
        // the element's type fails.
        row("number as an order line", "order", R"({"id":"o","state":"CREATED","items":[1]})",
            R"({"id":"o","state":"CREATED","items":[{}]})");
        row("string as an issued gift card", "order",
            R"({"id":"o","state":"CREATED","gift_cards":["GC-1"]})",
            R"({"id":"o","state":"CREATED","gift_cards":[{"code":"GC-1"}]})");
        row("object as profile memberships", "profile", R"({"id":1,"memberships":{"name":"A"}})",
            R"({"id":1,"memberships":[{"name":"A"}]})");
        row("string as visits", "profile", R"({"id":1,"visits":"2024-05-01T10:00:00Z"})",
            R"({"id":1,"visits":["2024-05-01T10:00:00Z"]})");
        // The corrected member carries only "id", the one key the profile rows show as required.
        row("string as the member of a start", "start", R"({"member":"Ana"})",
            R"({"member":{"id":1}})");

        // Not an object at all.
        row("catalogue as an array", "catalog", "[]", "{}");
        row("appearance as a string", "appearance", R"("dark")", "{}");
        // null at the top level must raise `JsonTypeError` like any other non-object.
        row("order as null", "order", "null", R"({"id":"o","state":"CREATED"})");
    }

    // For each row, the corrected document must read without throwing, and then the faulty one
    // must throw `JsonTypeError`.
    void failsTheWholeRead()
    {
        QFETCH(QString, reader);
        QFETCH(QByteArray, bad);
        QFETCH(QByteArray, good);
        // An empty function here means the row names no known reader.
        const Reader read = readerFor(reader);
        QVERIFY(read);
        // Parsed apart from the read, so that a typo in a row cannot pass as
        // a failed read.
        Json badJson;
        Json goodJson;
        // Both texts are checked for valid syntax before parsing. A malformed row then fails on
        // this check, not as the expected type error.
        QVERIFY(Json::accept(bad.toStdString()));
        QVERIFY(Json::accept(good.toStdString()));
        badJson = Json::parse(bad.toStdString());
        goodJson = Json::parse(good.toStdString());

        // The corrected document goes first. If it throws, the row ends before the faulty one is
        // tried, so a reader that rejects everything cannot pass.
        read(goodJson);
        // Passes only if `JsonTypeError`, or a type derived from it, is thrown. Any other
        // exception, or none, fails the row.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, read(badJson));
    }
};

KIOSK_TEST_GUILESS_MAIN(TestRecordBadInput)
#include "test_record_bad_input.moc"
