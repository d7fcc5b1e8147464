/*
 * Runs the kiosk controller's member-profile pages against a fake HTTP server and a manual clock,
 * and checks the step, error text, busy flag and signals each profile request leaves behind. Each
 * test boots a fresh controller from a LiveControlFixture and routes or queues canned replies. It
 * then either runs the controller's coroutines to the end with runTask or keeps them pending, so
 * that leaving, retapping or a newer request can come in between. onCodePage builds on onFindPage:
 * it routes a challenge answer and submits an e-mail, so the controller ends up waiting for a
 * code.
 */
#include "live_control_fixture.h"
#include "temp_settings.h"
#include "test_main.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Canned profile answer for member id 4821 with one active membership. The tests compare that id,
// and when buying they compare the membership's end date as the match's validity.
const QByteArray anaProfile =
    R"({"member":{"id":4821,"name":"Ана Петровска","first_name":"Ана",)"
    R"("memberships":[{"name":"Monthly","status":"active","end_date":"2026-10-02","days_left":12}]}})";
// Canned answer to an e-mail request: a challenge id that the later code check must send back,
// with a masked address for display.
const QByteArray challenge = R"({"challenge":"ch-1","email":"a***@example.mk"})";

} // namespace

// QtTest suite. Each private slot is a test function, and a slot ending in _data supplies rows
// that QFETCH reads in the slot with the same name minus the suffix.
class TestControllerProfile : public QObject {
    Q_OBJECT

private:
    // Temporary settings folder. init() clears it so that no test sees settings saved by an
    // earlier one, such as the control URL that unreachableControl changes.
    TempSettings m_settingsFolder;
    // Token store kept in memory for the life of the test object and handed to every boot.
    MemoryTokenStore m_tokens;

    // Boots with language en, which is why every profile request body carries "lang":"en", then
    // opens the find page. The caller owns the controller and must keep clock and control alive
    // while it runs.
    std::unique_ptr<KioskController> onFindPage(ManualScheduler &clock, LiveControlFixture &control)
    {
        auto c = control.boot(clock, m_tokens, {{"language", "en"}});
        c->openProfile();
        return c;
    }

    // On the code page with challenge "ch-1" for "ana@example.mk".
    std::unique_ptr<KioskController> onCodePage(ManualScheduler &clock, LiveControlFixture &control)
    {
        // The route is set before booting so that the e-mail request below gets the challenge.
        // Tests that need a different answer on this path re-route it afterwards, as
        // newCodeAndBack does.
        control.server.route("POST", "/members/profile", FakeReply::json(200, challenge));
        auto c = onFindPage(clock, control);
        // The spaces around the address check that it is trimmed before it is sent and stored as
        // profileEmail.
        runTask(c->profileByEmail(QStringLiteral(" ana@example.mk ")));
        return c;
    }

private slots:
    // Runs before every test function and before each of its data rows.
    void init() { m_settingsFolder.clear(); }

    void scanOpensTheProfile()
    {
        ManualScheduler clock;
        LiveControlFixture control;
        control.server.route("POST", "/members/profile", FakeReply::json(200, anaProfile));
        auto c = onFindPage(clock, control);
        QCOMPARE(c->step(), KioskStep::profileFind);
        QSignalSpy changed(c.get(), &KioskController::changed);

        // The leading spaces and the newline a card scanner adds are stripped, so the body sent
        // below holds only the bare card number and the language.
        runTask(c->profileScan(QStringLiteral("  KV004821\n")));
        QCOMPARE(c->step(), KioskStep::profile);
        QCOMPARE(c->profile()->id, 4821);
        QVERIFY(!c->profileBusy());
        QCOMPARE(control.server.requests().last().body, QByteArray(R"({"scan":"KV004821","lang":"en"})"));
        // Busy, then the profile page.
        QCOMPARE(changed.count(), 2);
        // A scan leaves no e-mail behind, because none was typed.
        QCOMPARE(c->profileEmail(), QString());

        // Back from the profile page goes straight to the attract screen, not to the find page.
        c->back();
        QCOMPARE(c->step(), KioskStep::attract);
    }

    // Maps each server answer to the message shown on the find page. A 200 without a member means
    // an unknown card. A 404 and a 501 with a message both mean the feature is missing. A 429 is
    // too many requests. A 500 and a member without an id both count as a load failure.
    void requestFailures_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("error");
        QTest::newRow("nobody") << FakeReply::json(200, "{}")
                                << "We could not find that card. Try again, or use your email.";
        QTest::newRow("404") << FakeReply::json(404, "{}") << "My profile is not available on this kiosk yet.";
        QTest::newRow("501") << FakeReply::json(501, R"({"message":"later"})")
                             << "My profile is not available on this kiosk yet.";
        QTest::newRow("429") << FakeReply::json(429, "{}")
                             << "Too many codes asked for. Try again in a few minutes.";
        QTest::newRow("500") << FakeReply::json(500, "{}")
                             << "Your profile cannot be loaded right now. Try again in a moment.";
        QTest::newRow("bad data") << FakeReply::json(200, R"({"member":{"name":"no id"}})")
                                  << "Your profile cannot be loaded right now. Try again in a moment.";
    }

    // Every failure leaves the customer on the find page with the error and the busy flag cleared,
    // so they can scan again.
    void requestFailures()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, error);
        ManualScheduler clock;
        LiveControlFixture control;
        control.server.route("POST", "/members/profile", reply);
        auto c = onFindPage(clock, control);
        runTask(c->profileScan(QStringLiteral("KV000001")));
        QCOMPARE(c->step(), KioskStep::profileFind);
        QCOMPARE(c->profileError(), error);
        QVERIFY(!c->profileBusy());
    }

    void unreachableControl()
    {
        ManualScheduler clock;
        LiveControlFixture control;
        auto c = onFindPage(clock, control);
        KioskSettings moved = c->settings();
        // closedPort gives a local port where nothing listens, so the connection is refused rather
        // than answered.
        moved.controlUrl = QStringLiteral("http://127.0.0.1:%1/").arg(FakeHttpServer::closedPort());
        // Reconnecting to nothing leaves the kiosk out of service but the
        // request still has a client to fail on.
        runTask(c->saveSettings(moved));
        // The scan fails at the connection and shows the same generic load-failure text as an HTTP
        // 500.
        runTask(c->profileScan(QStringLiteral("KV000001")));
        QCOMPARE(c->profileError(),
                 QStringLiteral("Your profile cannot be loaded right now. Try again in a moment."));
    }

    void emailCodeIsVerified()
    {
        ManualScheduler clock;
        LiveControlFixture control;
        control.server.route("POST", "/members/profile/verify", FakeReply::json(200, anaProfile));
        auto c = onCodePage(clock, control);
        QCOMPARE(c->step(), KioskStep::profileCode);
        // The trimmed address is kept for display on the code page and for resending.
        QCOMPARE(c->profileEmail(), QStringLiteral("ana@example.mk"));
        QCOMPARE(control.server.requests().last().body,
                 QByteArray(R"({"email":"ana@example.mk","lang":"en"})"));

        // The call returns true on success. The code is trimmed and sent with the challenge id
        // from the earlier answer, without the language.
        QVERIFY(runTask(c->verifyProfileCode(QStringLiteral(" 123456 "))));
        QCOMPARE(c->step(), KioskStep::profile);
        QCOMPARE(control.server.requests().last().body, QByteArray(R"({"challenge":"ch-1","code":"123456"})"));
    }

    // The reason in a 422 refusal decides where the member lands. "wrong", or a body with no
    // readable reason such as null, keeps the code page, and tries_left is shown when it is given.
    // "too_many", "expired" and any unknown reason send the member back to the find page, and an
    // unknown reason reads as expired.
    void refusedCodes_data()
    {
        QTest::addColumn<QByteArray>("refusal");
        QTest::addColumn<KioskStep>("step");
        QTest::addColumn<QString>("error");
        QTest::newRow("wrong, 2 left") << QByteArray(R"({"reason":"wrong","tries_left":2})") << KioskStep::profileCode
                                       << "That code is not right. 2 tries left.";
        QTest::newRow("wrong, no count") << QByteArray(R"({"reason":"wrong"})") << KioskStep::profileCode
                                         << "That code is not right. Try again.";
        QTest::newRow("no reason is wrong") << QByteArray("null") << KioskStep::profileCode
                                            << "That code is not right. Try again.";
        QTest::newRow("too many") << QByteArray(R"({"reason":"too_many"})") << KioskStep::profileFind
                                  << "Too many wrong codes. Ask for a new one.";
        QTest::newRow("expired") << QByteArray(R"({"reason":"expired"})") << KioskStep::profileFind
                                 << "The code has expired. Ask for a new one.";
        QTest::newRow("any other reason") << QByteArray(R"({"reason":"revoked"})") << KioskStep::profileFind
                                          << "The code has expired. Ask for a new one.";
    }

    void refusedCodes()
    {
        QFETCH(QByteArray, refusal);
        QFETCH(KioskStep, step);
        QFETCH(QString, error);
        ManualScheduler clock;
        LiveControlFixture control;
        // An idle time of 45 s lets the test see whether a refusal restarts the countdown.
        control.setConfig(FakeReply::json(200, R"({"idle_seconds":45})"));
        control.server.route("POST", "/members/profile/verify", FakeReply::json(422, refusal));
        auto c = onCodePage(clock, control);
        // 5 s pass on the manual clock, so 45 − 5 = 40 s remain before the code is checked.
        clock.advance(5'000);
        QCOMPARE(c->idleSecondsLeft(), 40);

        QVERIFY(!runTask(c->verifyProfileCode(QStringLiteral("000000"))));
        QCOMPARE(c->step(), step);
        QCOMPARE(c->profileError(), error);
        QVERIFY(!c->profileBusy());
        // Straight back to the find page: the countdown runs on from where it was.
        QCOMPARE(c->idleSecondsLeft(), 40);
        // The e-mail survives every refusal, so the member can ask for a new code without typing
        // it again.
        QCOMPARE(c->profileEmail(), QStringLiteral("ana@example.mk"));
        // The challenge is kept only while the member can still type a code. Any refusal that
        // returns to the find page drops it.
        QCOMPARE(bool(c->profileStart()), step == KioskStep::profileCode);
    }

    void newCodeAndBack()
    {
        ManualScheduler clock;
        LiveControlFixture control;
        auto c = onCodePage(clock, control);
        // The re-route replaces the challenge id, so the test can tell the resent challenge from
        // the first one.
        control.server.route("POST", "/members/profile",
                             FakeReply::json(200, R"({"challenge":"ch-2","email":"a***@example.mk"})"));
        runTask(c->resendProfileCode());
        QCOMPARE(c->profileStart()->challenge, QStringLiteral("ch-2"));
        // Resending posts the remembered, trimmed e-mail again with the language.
        QCOMPARE(control.server.requests().last().body,
                 QByteArray(R"({"email":"ana@example.mk","lang":"en"})"));
        // Back from the code page returns to the find page with no error left over from the
        // resend.
        c->back();
        QCOMPARE(c->step(), KioskStep::profileFind);
        QVERIFY(!c->profileError());
    }

    void oneRequestAtATime()
    {
        ManualScheduler clock;
        LiveControlFixture control;
        // The 200 ms delay keeps the first scan in flight while the other taps are made.
        control.server.route("POST", "/members/profile", FakeReply::json(200, anaProfile).after(200));
        auto c = onFindPage(clock, control);
        // Requests sent while booting are counted here, so the check below sees only the profile
        // requests.
        const int before = control.server.requests().size();
        auto first = c->profileScan(QStringLiteral("KV1"));
        QVERIFY(c->profileBusy());
        // While busy, a second scan returns without a request and a code check returns false. The
        // count below proves that exactly one request reached the server.
        runTask(c->profileScan(QStringLiteral("KV2")));
        QVERIFY(!runTask(c->verifyProfileCode(QStringLiteral("123456"))));
        runTask(std::move(first));
        QCOMPARE(control.server.requests().size(), before + 1);
        QCOMPARE(c->step(), KioskStep::profile);
    }

    void answerAfterLeavingIsDropped()
    {
        ManualScheduler clock;
        LiveControlFixture control;
        control.server.route("POST", "/members/profile", FakeReply::json(200, anaProfile).after(200));
        auto c = onFindPage(clock, control);
        auto pending = c->profileScan(QStringLiteral("KV1"));
        // The member leaves while the answer is still delayed. When it arrives it must neither
        // open the profile nor leave the busy flag set.
        c->finish();
        runTask(std::move(pending));
        QCOMPARE(c->step(), KioskStep::attract);
        QVERIFY(!c->profile());
        QVERIFY(!c->profileBusy());
    }

    // The answer for a member who left is dropped, and with it any claim on
    // the busy flag: by then the flag belongs to the next member's request,
    // and clearing it would let a third tap send another request (for an
    // e-mail, a second code).
    void droppedAnswerLeavesTheNewerRequestBusy_data()
    {
        // Each row picks which kind of request is left pending when the member leaves: scan,
        // e-mail or code check.
        QTest::addColumn<QString>("first");
        QTest::newRow("scan") << "scan";
        QTest::newRow("e-mail") << "email";
        QTest::newRow("code check") << "code";
    }

    void droppedAnswerLeavesTheNewerRequestBusy()
    {
        QFETCH(QString, first);
        ManualScheduler clock;
        LiveControlFixture control;
        control.server.route("POST", "/members/profile/verify", FakeReply::json(200, anaProfile).after(100));
        auto c = onFindPage(clock, control);

        std::optional<QCoro::Task<bool>> checking;
        std::optional<QCoro::Task<void>> asking;
        // For the code check, the e-mail step is run to the end first so the controller is on the
        // code page. The check then waits on the verify route's 100 ms delay.
        if (first == u"code") {
            control.server.enqueue(FakeReply::json(200, challenge));
            runTask(c->profileByEmail(QStringLiteral("ana@example.mk")));
            QCOMPARE(c->step(), KioskStep::profileCode);
            checking.emplace(c->verifyProfileCode(QStringLiteral("123456")));
        } else {
            // A scan and an e-mail request both post to /members/profile, so one queued challenge
            // delayed 100 ms serves either row.
            control.server.enqueue(FakeReply::json(200, challenge).after(100));
            asking.emplace(first == u"scan" ? c->profileScan(QStringLiteral("KV1"))
                                            : c->profileByEmail(QStringLiteral("ana@example.mk")));
        }
        QVERIFY(c->profileBusy());
        c->finish();
        // A fresh visit opens on the find page. The old answer must not disturb it.
        c->openProfile();

        // The newer scan is answered after 1000 ms, long after the old answer's 100 ms, so the old
        // answer always lands while the newer request is still in flight.
        control.server.enqueue(FakeReply::json(200, anaProfile).after(1000));
        auto newer = c->profileScan(QStringLiteral("KV2"));
        QVERIFY(c->profileBusy());
        if (checking)
            QVERIFY(!runTask(std::move(*checking)));
        else
            runTask(std::move(*asking));
        // The dropped answer moves no page and does not clear the newer request's busy flag.
        QCOMPARE(c->step(), KioskStep::profileFind);
        QVERIFY(c->profileBusy());

        // With the flag still set, an e-mail tap sends nothing, so the request count on the
        // profile path stays the same.
        const int asked = control.count("/members/profile");
        runTask(c->profileByEmail(QStringLiteral("ana@example.mk")));
        QCOMPARE(control.count("/members/profile"), asked);

        runTask(std::move(newer));
        QCOMPARE(c->step(), KioskStep::profile);
        QVERIFY(!c->profileBusy());
    }

    // The profile visit tells its own changes, in one notify with the step's
    // and the controller's: the step first, so a page of the step before lets
    // go before it sees the new state, and changed() last, as the whole.
    void profileVisitTellsItsOwnChanges()
    {
        ManualScheduler clock;
        LiveControlFixture control;
        // The catalog needs a product so that buyFromProfile has something to buy.
        control.setCatalog(FakeReply::json(200, R"({"products":[{"id":9,"name":"Massage","amount":150000}]})"));
        control.server.route("POST", "/members/profile", FakeReply::json(200, anaProfile).after(200));
        auto c = onFindPage(clock, control);
        QStringList told;
        connect(c.get(), &KioskController::stepChanged, c.get(), [&] { told << "step"; });
        connect(&c->profileVisit(), &KioskProfileVisit::changed, c.get(), [&] { told << "profile"; });
        connect(c.get(), &KioskController::changed, c.get(), [&] { told << "changed"; });

        auto scanning = c->profileScan(QStringLiteral("KV004821"));
        // Starting the scan only marks the visit busy: the visit's signal and then the
        // controller's, with no step change.
        QCOMPARE(told, QStringList({"profile", "changed"}));
        told.clear();
        runTask(std::move(scanning));
        QCOMPARE(c->step(), KioskStep::profile);
        QCOMPARE(told, QStringList({"step", "profile", "changed"}));

        // Buying moves the sale and the step; the profile it was bought from
        // stays as it was and the visit says nothing.
        told.clear();
        c->buyFromProfile(c->catalog().products.first());
        QCOMPARE(c->step(), KioskStep::summary);
        QCOMPARE(told, QStringList({"step", "changed"}));
        // Nor does the idle countdown's last seconds.
        told.clear();
        // Moves the clock to 3 s before the end, into the countdown's last seconds, where ticks
        // notify changed() alone.
        clock.advance(qint64(c->idleSecondsLeft() - 3) * 1000);
        QVERIFY(told.contains("changed"));
        QVERIFY(!told.contains("profile"));
        QVERIFY(!told.contains("step"));

        // Leaving empties the visit: told with the step.
        told.clear();
        c->finish();
        QCOMPARE(told, QStringList({"step", "profile", "changed"}));
    }

    // An expired code sends the member back to the find page without a _go:
    // the step is still told, once, with the visit's error.
    void expiredCodeTellsTheStep()
    {
        ManualScheduler clock;
        LiveControlFixture control;
        control.server.route("POST", "/members/profile/verify",
                             FakeReply::json(422, R"({"reason":"expired"})"));
        auto c = onCodePage(clock, control);
        QSignalSpy steps(c.get(), &KioskController::stepChanged);
        QSignalSpy visit(&c->profileVisit(), &KioskProfileVisit::changed);
        QSignalSpy changed(c.get(), &KioskController::changed);

        QVERIFY(!runTask(c->verifyProfileCode(QStringLiteral("000000"))));
        QCOMPARE(c->step(), KioskStep::profileFind);
        // The error is applied in the same notify as the step, so each signal fires once for the
        // return rather than once for the step and again for the error.
        QCOMPARE(steps.count(), 1);
        // Busy, then the error on the find page.
        QCOMPARE(visit.count(), 2);
        QCOMPARE(changed.count(), 2);
    }

    void buyingFromTheProfile()
    {
        ManualScheduler clock;
        LiveControlFixture control;
        // The catalog offers a membership, a product and enabled gift cards, so buying a product
        // and buying a gift card can both start from the profile.
        control.setCatalog(FakeReply::json(200, R"({"memberships":[{"id":1,"name":"Monthly","amount":150000}],)"
                                                R"("products":[{"id":9,"name":"Massage","amount":150000}],)"
                                                R"("gift_cards":{"enabled":true}})"));
        control.server.route("POST", "/members/profile", FakeReply::json(200, anaProfile));
        auto c = onFindPage(clock, control);
        runTask(c->profileScan(QStringLiteral("KV004821")));

        c->buyFromProfile(c->catalog().products.first());
        QCOMPARE(c->step(), KioskStep::summary);
        // The profile's member becomes the sale's member, and the membership's end date from the
        // profile becomes the match's validity.
        QCOMPARE(c->member().id, 4821);
        QCOMPARE(c->memberMatch()->validUntil, QStringLiteral("2026-10-02"));
        QVERIFY(c->fromProfile());
        QVERIFY(c->profile());

        // A gift card bought from the profile goes to the gift card page and keeps the profile.
        // finish() then clears the profile and the from-profile mark together.
        c->giftCardFromProfile();
        QCOMPARE(c->step(), KioskStep::giftcard);
        c->finish();
        QVERIFY(!c->profile());
        QVERIFY(!c->fromProfile());
    }
};

KIOSK_TEST_GUILESS_MAIN(TestControllerProfile)
#include "test_controller_profile.moc"
