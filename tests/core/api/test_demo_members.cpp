// Members at the demo kiosk: card, phone and e-mail lookups, the profile by
// scan or by an e-mailed code, and how long each answer takes.

#include "core/api/demo_control_client.h"
#include "core/api/demo_profiles.h"

#include "demo_harness.h"
#include "test_main.h"

#include <QTest>

#include <functional>

namespace {

// 5 March 2025, 10:00 local time.
const QDate clockStart(2025, 3, 5);

using Call = std::function<std::shared_ptr<Pending<bool>>(DemoControlClient &)>;

// Awaits any task and drops its value, turning a Task<T> into a Task<bool> so calls with different
// result types fit one Call column. An exception from the task passes through co_await, so a
// failed call still ends as a failed pending.
template <typename T>
QCoro::Task<bool> ended(QCoro::Task<T> task)
{
    T value = co_await std::move(task);
    Q_UNUSED(value)
    co_return true;
}

} // namespace

// Registers Call with Qt's meta-type system, which QTest needs before a std::function can be a
// data column.
Q_DECLARE_METATYPE(Call)

class TestDemoMembers : public QObject {
    Q_OBJECT

private slots:
    // findMember never answers with nobody. The phone is trimmed and the address is matched
    // regardless of case. Text that matches nothing, even empty text, falls back to the first
    // member (4821).
    void lookupFindsSomebodyForAnyText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("id");
        QTest::newRow("phone") << "070123456" << qint64(4821);
        QTest::newRow("phone with blanks around") << "  070123456 \n" << qint64(4821);
        QTest::newRow("e-mail in capitals") << "Marija@EXAMPLE.com" << qint64(4821);
        QTest::newRow("card") << "1000001207" << qint64(1207);
        QTest::newRow("unknown text finds the first member") << "nobody@example.com" << qint64(4821);
        QTest::newRow("empty text too") << "" << qint64(4821);
    }

    void lookupFindsSomebodyForAnyText()
    {
        QFETCH(QString, typed);
        ManualScheduler clock;
        DemoControlClient client(clock);
        const std::optional<MemberMatch> found = finish(clock, client.findMember(typed));
        QVERIFY(found);
        QTEST(found->id, "id");
    }

    // A scan opens the profile directly: only the member comes back, with no challenge, no masked
    // address and no code.
    void scanOpensTheProfileAtOnce()
    {
        ManualScheduler clock;
        DemoControlClient client(clock);
        const ProfileStart start =
            finish(clock, client.profile(QStringLiteral("mk"), scanQuery(QStringLiteral("1000001207"))));
        QCOMPARE(start.challenge, std::nullopt);
        QCOMPARE(start.email, QString());
        QCOMPARE(start.code, std::nullopt);
        QVERIFY(start.member);

        const MemberProfile &profile = *start.member;
        QCOMPARE(profile.id, 1207);
        QCOMPARE(profile.name, QStringLiteral("Александар Петровски"));
        QCOMPARE(profile.firstName, QStringLiteral("Александар"));
        QCOMPARE(profile.memberCode, QStringLiteral("KV001207"));
        QCOMPARE(profile.photo, std::nullopt);
        // Member B has no end date: the demo invents one 23 days ahead, on
        // the catalogue's second membership.
        QCOMPARE(profile.memberships.size(), 1);
        // The membership lasts from the clock's start day to 23 days later, so daysLeft is 23. A
        // time-based membership has no visit counts.
        const ProfileMembership &membership = profile.memberships.first();
        QCOMPARE(membership.name, QStringLiteral("3 months"));
        QCOMPARE(membership.status, QStringLiteral("active"));
        QCOMPARE(membership.endDate, QStringLiteral("2025-03-28"));
        QCOMPARE(membership.daysLeft, 23);
        QCOMPARE(membership.visitsTotal, std::nullopt);
        QCOMPARE(membership.visitsLeft, std::nullopt);

        // Five fixed visits, newest first; the latest is on the evening before the clock's start
        // day.
        const QList<QDateTime> expectedVisits{
            QDateTime(QDate(2025, 3, 4), QTime(18, 5)),  QDateTime(QDate(2025, 3, 2), QTime(7, 40)),
            QDateTime(QDate(2025, 2, 28), QTime(19, 15)), QDateTime(QDate(2025, 2, 25), QTime(18, 30)),
            QDateTime(QDate(2025, 2, 23), QTime(7, 55)),
        };
        QCOMPARE(profile.visits, expectedVisits);
    }

    // The member's own end date is used up to and including that day, with daysLeft counted from
    // the clock's date, so it is 0 on the last day. From the next day it is replaced by an
    // invented date 23 days ahead, as for members without one.
    void endDateComesFromTheMemberWhileItLasts_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("endDate");
        QTest::addColumn<qint64>("daysLeft");
        QTest::newRow("well before") << clockStart << "2026-10-02" << qint64(clockStart.daysTo(QDate(2026, 10, 2)));
        QTest::newRow("on the last day") << QDate(2026, 10, 2) << "2026-10-02" << qint64(0);
        QTest::newRow("a day after: 23 days ahead") << QDate(2026, 10, 3) << "2026-10-26" << qint64(23);
    }

    void endDateComesFromTheMemberWhileItLasts()
    {
        QFETCH(QDate, today);
        // The clock starts at 23:59 on each row's day. The counts still go by that date, so a
        // minute before midnight on the last day still gives 0 days left.
        ManualScheduler clock(QDateTime(today, QTime(23, 59)));
        DemoControlClient client(clock);
        const ProfileStart start =
            finish(clock, client.profile(QStringLiteral("en"), scanQuery(QStringLiteral("070123456"))));
        QVERIFY(start.member);
        QCOMPARE(start.member->memberCode, QStringLiteral("KV004821"));
        QCOMPARE(start.member->firstName, QStringLiteral("Марија"));
        // value_or turns a missing end date or day count into a value that cannot match, so the
        // comparison fails instead of dereferencing an empty optional.
        QTEST(start.member->memberships.first().endDate.value_or(QString()), "endDate");
        QTEST(start.member->memberships.first().daysLeft.value_or(-1), "daysLeft");
    }

    // An e-mail query returns no member yet. The challenge is "demo:" plus the trimmed,
    // lower-cased address, and the address is masked for display. The code to type is returned
    // too, so the demo screen can show it.
    void emailGetsAChallengeWithTheCodeToShow()
    {
        ManualScheduler clock;
        DemoControlClient client(clock);
        const ProfileStart start =
            finish(clock, client.profile(QStringLiteral("en"), emailQuery(QStringLiteral("  Ana.P@Example.COM "))));
        QCOMPARE(start.member, std::nullopt);
        QCOMPARE(start.challenge, QStringLiteral("demo:ana.p@example.com"));
        QCOMPARE(start.email, QStringLiteral("a***@example.com"));
        QCOMPARE(start.code, QStringLiteral("480715"));
    }

    // maskEmail keeps the first character before the first @, writes "***@", then everything after
    // the last @. Without an @ the domain part is empty, and an empty address gives only "***@".
    void maskKeepsOnlyTheFirstLetterAndTheDomain_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("masked");
        QTest::newRow("plain") << "marija@example.com" << "m***@example.com";
        QTest::newRow("no @") << "marija" << "m***@";
        QTest::newRow("starts with @") << "@example.com" << "***@example.com";
        QTest::newRow("two @: up to the first, after the last") << "a@b@example.com" << "a***@example.com";
        QTest::newRow("empty") << "" << "***@";
        // The first letter is a whole character, not a byte, so Cyrillic addresses mask the same
        // way.
        QTest::newRow("Cyrillic") << "марија@пример.мк" << "м***@пример.мк";
        // A character outside the basic plane takes two UTF-16 units. Both units are kept, so the
        // mask never splits a surrogate pair.
        QTest::newRow("a character outside the basic plane stays whole")
            << QString::fromUtf8("\xF0\x9F\x98\x80x@example.com") << QString::fromUtf8("\xF0\x9F\x98\x80***@example.com");
    }

    void maskKeepsOnlyTheFirstLetterAndTheDomain()
    {
        QFETCH(QString, address);
        QTEST(maskEmail(address), "masked");
    }

    // After trimming, any six ASCII digits pass. The member is found from the text after "demo:"
    // the same way findMember finds one, so a card number works as a key and an unknown address
    // opens the first member.
    void sixDigitsOpenTheProfile_data()
    {
        QTest::addColumn<QString>("challenge");
        QTest::addColumn<QString>("code");
        QTest::addColumn<qint64>("id");
        QTest::newRow("the shown code") << "demo:marija@example.com" << "480715" << qint64(4821);
        QTest::newRow("any six digits, trimmed") << "demo:marija@example.com" << " 000000 " << qint64(4821);
        QTest::newRow("the member whose key is the address") << "demo:1000001207" << "123456" << qint64(1207);
        QTest::newRow("an unknown address opens the first member") << "demo:who@example.com" << "123456"
                                                                   << qint64(4821);
    }

    void sixDigitsOpenTheProfile()
    {
        QFETCH(QString, challenge);
        QFETCH(QString, code);
        ManualScheduler clock;
        DemoControlClient client(clock);
        const MemberProfile profile = finish(clock, client.verifyProfile(challenge, code));
        QTEST(profile.id, "id");
        // A profile opened by code carries the same five visits as one opened by scan.
        QCOMPARE(profile.visits.size(), 5);
    }

    // Every row is refused: a wrong length, letters, digits of another script, a blank inside, or
    // nothing at all.
    void anyOtherCodeIsWrong_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("five digits") << "48071";
        QTest::newRow("seven digits") << "4807150";
        QTest::newRow("letters") << "abcdef";
        QTest::newRow("a letter among digits") << "48071a";
        QTest::newRow("digits of another script") << "٤٨٠٧١٥";
        QTest::newRow("blank inside") << "480 715";
        QTest::newRow("empty") << "";
    }

    // A refusal throws ProfileRejected rather than returning. On a fresh client the first wrong
    // code leaves 4 tries. QFAIL marks the row failed if the code is accepted.
    void anyOtherCodeIsWrong()
    {
        QFETCH(QString, code);
        ManualScheduler clock;
        DemoControlClient client(clock);
        try {
            finish(clock, client.verifyProfile(QStringLiteral("demo:marija@example.com"), code));
            QFAIL("the code was accepted");
        } catch (const ProfileRejected &rejected) {
            QCOMPARE(rejected.reason(), QStringLiteral("wrong"));
            QCOMPARE(rejected.triesLeft(), 4);
        }
    }

    // The screens show their busy states for as long as a real Control
    // would take.
    void answerDelays_data()
    {
        // Each call is wrapped so it starts at once and reports when it is done. The delay is how
        // many milliseconds of scheduler time pass before it ends.
        QTest::addColumn<Call>("call");
        QTest::addColumn<qint64>("delayMs");

        QTest::newRow("findMember") << Call([](DemoControlClient &c) {
            return begin(ended(c.findMember(QStringLiteral("070123456"))));
        }) << qint64(500);
        QTest::newRow("profile by e-mail") << Call([](DemoControlClient &c) {
            return begin(ended(c.profile(QStringLiteral("en"), emailQuery(QStringLiteral("a@example.com")))));
        }) << qint64(500);
        // A scan first looks the member up (500 ms) and then opens the profile (another 500 ms).
        QTest::newRow("profile by scan also waits for the lookup") << Call([](DemoControlClient &c) {
            return begin(ended(c.profile(QStringLiteral("en"), scanQuery(QStringLiteral("070123456")))));
        }) << qint64(1000);
        QTest::newRow("verifyProfile") << Call([](DemoControlClient &c) {
            return begin(ended(c.verifyProfile(QStringLiteral("demo:a@example.com"), QStringLiteral("480715"))));
        }) << qint64(400);
        QTest::newRow("checkCode") << Call([](DemoControlClient &c) {
            return begin(ended(c.checkCode(QStringLiteral("JOINNOW10"), {membershipLine()})));
        }) << qint64(300);
        // With a code, createOrder waits the same 300 ms as checkCode; without one it has no
        // delay.
        QTest::newRow("createOrder with a code checks it") << Call([](DemoControlClient &c) {
            return begin(ended(c.createOrder({membershipLine()}, std::nullopt, QStringLiteral("JOINNOW10"),
                                             std::nullopt)));
        }) << qint64(300);
        QTest::newRow("createOrder without a code") << Call([](DemoControlClient &c) {
            return begin(ended(c.createOrder({membershipLine()}, std::nullopt, std::nullopt, std::nullopt)));
        }) << qint64(0);
        QTest::newRow("health") << Call([](DemoControlClient &c) { return begin(ended(c.health())); })
                                << qint64(0);
        QTest::newRow("catalog") << Call([](DemoControlClient &c) { return begin(ended(c.catalog())); })
                                 << qint64(0);
    }

    // Advancing to one millisecond short of the delay must leave the call open, and the last
    // millisecond must end it without failure, so each delay is pinned exactly. Calls with no
    // delay skip the first step and are checked after one millisecond.
    void answerDelays()
    {
        QFETCH(Call, call);
        QFETCH(qint64, delayMs);
        ManualScheduler clock;
        DemoControlClient client(clock);
        const auto pending = call(client);
        if (delayMs > 0) {
            clock.advance(delayMs - 1);
            QVERIFY(!pending->done);
        }
        clock.advance(1);
        QVERIFY(pending->done);
        QVERIFY(!pending->failure);
    }

    // Destroying the client while findMember waits does not leave the call hanging. When its 500
    // ms pass, the call ends as a failure rather than with a value.
    void aClientDestroyedWhileAnsweringFailsTheCall()
    {
        ManualScheduler clock;
        auto client = std::make_unique<DemoControlClient>(clock);
        const auto pending = begin(client->findMember(QStringLiteral("070123456")));
        client.reset();
        clock.advance(500);
        QVERIFY(pending->done);
        QVERIFY(pending->failure);
    }
};

KIOSK_TEST_GUILESS_MAIN(TestDemoMembers)
#include "test_demo_members.moc"
