/*
 * Checks how member profiles, their memberships and profile starts are read from and written to
 * JSON, and what ProfileRejected reports. Readers fill defaults for missing fields. They keep only
 * visit times that parse and fit the representable years. The tests expect an explicit status or
 * the "active" default to choose the current membership. Written JSON uses a fixed key order and
 * reads back to equal records, except for the one-time code, which is never written.
 */
#include "core/api/profile.h"
#include "json_text.h"
#include "test_main.h"

#include <QtTest>

namespace {

// Builds a UTC instant, with seconds and milliseconds defaulting to zero.
QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

} // namespace

class TestProfileRecords : public QObject {
    Q_OBJECT

private slots:
    void readsAProfile()
    {
        const MemberProfile p = MemberProfile::fromJson(json(R"({
          "id": 42, "name": "Ana Petrova", "first_name": "Ana", "member_code": "M-42",
          "photo": "assets/42.jpg",
          "memberships": [
            {"name": "Month", "status": "active", "end_date": "2025-02-01", "days_left": 12,
             "visits_total": 20, "visits_left": 8},
            {}
          ],
          "visits": ["2024-05-01T10:00:00Z"]})"));
        QCOMPARE(p.id, 42);
        QCOMPARE(p.name, QStringLiteral("Ana Petrova"));
        QCOMPARE(p.firstName, QStringLiteral("Ana"));
        QCOMPARE(p.memberCode, std::optional<QString>("M-42"));
        QCOMPARE(p.photo, std::optional<QString>("assets/42.jpg"));
        QCOMPARE(p.memberships.size(), 2);
        // Each field is read from its snake_case key into the matching camelCase member.
        QVERIFY(p.memberships[0]
                == (ProfileMembership{.name = "Month", .status = "active", .endDate = "2025-02-01",
                                      .daysLeft = 12, .visitsTotal = 20, .visitsLeft = 8}));
        // Defaults: an unnamed active membership with nothing counted.
        QVERIFY(p.memberships[1] == ProfileMembership{});
        QCOMPARE(p.memberships[1].status, QStringLiteral("active"));
        QCOMPARE(p.visits, QList<QDateTime>{utc(2024, 5, 1, 10, 0)});

        // A profile with only an id equals the default record with that id. Member code and photo
        // are absent optionals, not empty strings.
        const MemberProfile bare = MemberProfile::fromJson(json(R"({"id":1})"));
        QVERIFY(bare == MemberProfile{.id = 1});
        QVERIFY(!bare.memberCode && !bare.photo);
    }

    void visitsKeepWhatParses()
    {
        // Of the nine entries, four are dropped: the word, the bare number, the empty string and
        // the impossible date. That leaves the five checked below.
        const MemberProfile p = MemberProfile::fromJson(json(R"({"id": 1, "visits": [
            "2024-05-01T10:00:00Z", "yesterday", "2024-05-02T08:30:00+02:00", 12345, "",
            "2024-05-03T07:15:30.250Z", "2024-13-40T99:00:00Z", "2024-05-04T18:00:00",
            "2024-05-05T09:00:00.123456+00:00"]})"));
        QCOMPARE(p.visits.size(), 5);
        QCOMPARE(p.visits[0], utc(2024, 5, 1, 10, 0));
        // 08:30 at +02:00 is 06:30 UTC.
        QCOMPARE(p.visits[1], utc(2024, 5, 2, 6, 30));
        QCOMPARE(p.visits[2], utc(2024, 5, 3, 7, 15, 30, 250));
        // Without an offset the time is already local.
        QCOMPARE(p.visits[3], QDateTime(QDate(2024, 5, 4), QTime(18, 0), Qt::LocalTime));
        // Microseconds, as some servers write them, are cut to milliseconds.
        QCOMPARE(p.visits[4], utc(2024, 5, 5, 9, 0, 0, 123));
        // Every kept visit is held in local time. QDateTime equality compares instants, so the UTC
        // comparisons above still match.
        for (const QDateTime &visit : p.visits)
            QCOMPARE(visit.timeSpec(), Qt::LocalTime);
    }

    // Each row holds for every time zone from -12:00 to +13:00.
    void visitsAtTheEndsOfTheWrittenYears_data()
    {
        QTest::addColumn<QByteArray>("visit");
        QTest::addColumn<bool>("kept");
        QTest::newRow("late in 9999") << QByteArray("9999-12-30T12:00:00Z") << true;
        // 23:59:59 at -14:00 is 13:59:59 UTC on the first day after 9999, so it cannot be kept.
        QTest::newRow("past 9999 by its offset") << QByteArray("9999-12-31T23:59:59-14:00") << false;
        QTest::newRow("early in year 1") << QByteArray("0001-01-02T12:00:00Z") << true;
        // Midnight at +14:00 is 10:00 UTC on the day before year 1, so it is dropped.
        QTest::newRow("before year 1 by its offset") << QByteArray("0001-01-01T00:00:00+14:00") << false;
    }

    void visitsAtTheEndsOfTheWrittenYears()
    {
        QFETCH(QByteArray, visit);
        QFETCH(bool, kept);
        // The visit text is spliced into the JSON between quotes.
        const MemberProfile p = MemberProfile::fromJson(JsonRead::parse(R"({"id":1,"visits":[")" + visit + R"("]})"));
        QCOMPARE(p.visits.size(), kept ? 1 : 0);
        // What is kept can be written, and reads back as the same instant.
        const MemberProfile back = MemberProfile::fromJson(JsonRead::parse(JsonRead::dump(p.toJson())));
        QCOMPARE(back.visits, p.visits);
    }

    void current_data()
    {
        QTest::addColumn<QByteArray>("memberships");
        QTest::addColumn<QString>("current"); // "" for none
        // The expected selection rule is the first membership whose status is exactly "active". If
        // none is active, the first membership is chosen, and an empty list gives none.
        QTest::newRow("none") << QByteArray("[]") << "";
        QTest::newRow("first active")
            << QByteArray(R"([{"name":"A","status":"expired"},{"name":"B","status":"active"},)"
                          R"({"name":"C","status":"active"}])")
            << "B";
        QTest::newRow("all expired")
            << QByteArray(R"([{"name":"A","status":"expired"},{"name":"B","status":"expired"}])")
            << "A";
        // "frozen" is not active, and B has no status, so B defaults to active and is chosen.
        QTest::newRow("status defaults to active")
            << QByteArray(R"([{"name":"A","status":"frozen"},{"name":"B"}])") << "B";
        // "ACTIVE" does not count as active, and neither entry is active, so the first one, A, is
        // chosen.
        QTest::newRow("status words are exact")
            << QByteArray(R"([{"name":"A","status":"ACTIVE"},{"name":"B","status":"paused"}])")
            << "A";
    }

    void current()
    {
        QFETCH(QByteArray, memberships);
        QFETCH(QString, current);
        // The memberships array is replaced after parsing the base object, so each row supplies
        // only its list.
        Json obj = json(R"({"id":1})");
        obj["memberships"] = JsonRead::parse(memberships);
        const std::optional<ProfileMembership> found = MemberProfile::fromJson(obj).current();
        QCOMPARE(found.has_value(), !current.isEmpty());
        if (found)
            QCOMPARE(found->name, current);
    }

    void profileStart()
    {
        const ProfileStart scanned = ProfileStart::fromJson(
            json(R"({"member":{"id":42,"name":"Ana"},"email":"","code":"123456"})"));
        QVERIFY(scanned.member);
        QCOMPARE(scanned.member->id, 42);
        QVERIFY(!scanned.challenge);
        QVERIFY(!scanned.code); // only the demo services set it

        const ProfileStart challenged =
            ProfileStart::fromJson(json(R"({"challenge":"ch-1","email":"a***@b.mk"})"));
        QVERIFY(!challenged.member);
        QCOMPARE(challenged.challenge, std::optional<QString>("ch-1"));
        QCOMPARE(challenged.email, QStringLiteral("a***@b.mk"));

        // A null member reads as no member, and the rest falls to defaults.
        const ProfileStart nobody = ProfileStart::fromJson(json(R"({"member":null})"));
        QVERIFY(nobody == ProfileStart{});
    }

    void writesKeysInOrder()
    {
        const ProfileStart start{
            .member = MemberProfile{.id = 42, .name = "Ana", .firstName = "Ana",
                                    .memberCode = "M-42",
                                    .memberships = {ProfileMembership{.name = "Month",
                                                                      .endDate = "2025-02-01",
                                                                      .daysLeft = 3}},
                                    .visits = {utc(2024, 5, 1, 10, 0)}},
            .challenge = "ch-1", .email = "a@b.mk", .code = "123456"};
        const Json written = start.toJson();
        // Membership keys come out in the order name, status, end_date, days_left. The default
        // status is written, and unset counts are left out.
        QCOMPARE(JsonRead::dump(written.at("member").at("memberships")),
                 QByteArray(R"([{"name":"Month","status":"active","end_date":"2025-02-01",)"
                            R"("days_left":3}])"));
        // Visits are dropped from this comparison so that the fixed text does not depend on how a
        // time is written. They are checked separately by the round trip below.
        Json withoutVisits = written;
        withoutVisits["member"].erase("visits");
        // Top-level keys follow member, challenge, email, and no "code" appears, although the
        // start carried one.
        QCOMPARE(JsonRead::dump(withoutVisits),
                 QByteArray(R"({"member":{"id":42,"name":"Ana","first_name":"Ana",)"
                            R"("member_code":"M-42","memberships":[{"name":"Month",)"
                            R"("status":"active","end_date":"2025-02-01","days_left":3}]},)"
                            R"("challenge":"ch-1","email":"a@b.mk"})"));

        // Visits go out with their offset and come back as the same instants.
        const ProfileStart back = ProfileStart::fromJson(written);
        QCOMPARE(back.member->visits, start.member->visits);
        ProfileStart expected = start;
        // Since code is never written, the read-back record equals the original with code cleared.
        expected.code.reset();
        QVERIFY(back == expected);
    }

    void profileRejected()
    {
        try {
            // The test catches this through std::exception and recovers the concrete type with
            // dynamic_cast. It expects what() and message() to read "profile code " followed by
            // the reason.
            throw ProfileRejected(QStringLiteral("wrong"), 4);
        } catch (const std::exception &e) {
            QCOMPARE(QByteArray(e.what()), QByteArray("profile code wrong"));
            const auto *rejected = dynamic_cast<const ProfileRejected *>(&e);
            QVERIFY(rejected);
            QCOMPARE(rejected->reason(), QStringLiteral("wrong"));
            QCOMPARE(rejected->triesLeft(), std::optional<qint64>(4));
            QCOMPARE(rejected->message(), QStringLiteral("profile code wrong"));
        }
        // Built without a tries count, the exception reports triesLeft as empty.
        const ProfileRejected expired(QStringLiteral("expired"));
        QVERIFY(!expired.triesLeft());
        QCOMPARE(expired.message(), QStringLiteral("profile code expired"));
    }
};

KIOSK_TEST_GUILESS_MAIN(TestProfileRecords)
#include "test_profile_records.moc"
