/*
 * Drives KioskController in demo mode on a ManualScheduler, so virtual time moves only when a test
 * advances it. Each demo payment outcome is run as a sale, checking the order states, their
 * versions, when the sale ends and the idle countdown that follows. Further cases cover a new
 * member's account link, a code that brings the total to zero, a cancel while the card is awaited,
 * and a profile sign-in that leads into a renewal. The last case checks that waits suspended on
 * the clock end within the call that destroys or disposes the controller. bootDemo resets the
 * stored settings to demo before every controller is built.
 */
#include "core/api/demo_control_client.h"
#include "demo_harness.h"
#include "core/config/memory_token_store.h"
#include "core/state/kiosk_controller.h"
#include "temp_settings.h"
#include "test_main.h"

#include <QSettings>
#include <QtTest>

namespace {

// One snapshot per new order version, recorded from the changed signal; atMs counts from the
// moment pay is called.
struct StepSeen {
    qint64 atMs;
    KioskStep step;
    OrderState state;
    qint64 version;
    bool idleRunning;
};

} // namespace

class TestControllerDemo : public QObject {
    Q_OBJECT

private:
    TempSettings m_settingsFolder;
    MemoryTokenStore m_tokens;

    // The settings are cleared and the demo flag is set before construction, so each test boots
    // the demo client whatever an earlier test stored. Boot runs through finish on the same clock
    // before the controller is returned.
    std::unique_ptr<KioskController> bootDemo(ManualScheduler &clock)
    {
        QSettings store(QStringLiteral("Korvane"), QStringLiteral("Kiosk"));
        store.clear();
        store.setValue("demo", true);
        store.sync();
        auto controller = std::make_unique<KioskController>(clock, KioskController::Options{&m_tokens, {}});
        finish(clock, controller->boot());
        return controller;
    }

private slots:
    void demoSalePerOutcome_data()
    {
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QList<OrderState>>("states");
        QTest::addColumn<qint64>("finalVersion");
        QTest::addColumn<qint64>("endsAtMs");
        QTest::addColumn<KioskStep>("finalStep");
        QTest::addColumn<int>("idleSeconds");

        using O = OrderState;
        // Each row gives the distinct states in order, the last version, the virtual time the sale
        // should end by, the page it ends on and the countdown length. The version can exceed the
        // number of states because repeated versions in one state are folded together below.
        QTest::newRow("approved") << "approved"
                                  << QList<O>{O::created, O::paymentPending, O::paymentApproved, O::fiscalPending, O::completed}
                                  << qint64(7) << qint64(9'000) << KioskStep::done << 20;
        QTest::newRow("declined") << "declined" << QList<O>{O::created, O::paymentPending, O::paymentDeclined} << qint64(5)
                                  << qint64(6'500) << KioskStep::payment << 90;
        // Same states as declined, but reached in only 3 versions and ending later, at 8.6 s.
        QTest::newRow("timeout") << "timeout" << QList<O>{O::created, O::paymentPending, O::paymentDeclined} << qint64(3)
                                 << qint64(8'600) << KioskStep::payment << 90;
        QTest::newRow("unknown") << "unknown" << QList<O>{O::created, O::paymentPending, O::paymentUnknown} << qint64(5)
                                 << qint64(6'500) << KioskStep::payment << 90;
        // Fiscal failure goes on past approval into reversing, ends failed, and leaves the
        // customer on the payment page.
        QTest::newRow("fiscal_failed")
            << "fiscal_failed"
            << QList<O>{O::created, O::paymentPending, O::paymentApproved, O::fiscalPending, O::fiscalFailed, O::reversing,
                        O::failed}
            << qint64(9) << qint64(13'000) << KioskStep::payment << 90;
    }

    void demoSalePerOutcome()
    {
        QFETCH(QString, outcome);
        QFETCH(QList<OrderState>, states);
        QFETCH(qint64, finalVersion);
        QFETCH(qint64, endsAtMs);
        QFETCH(KioskStep, finalStep);
        QFETCH(int, idleSeconds);

        ManualScheduler clock;
        auto c = bootDemo(clock);
        QCOMPARE(c->serviceState(), ServiceState::ready);
        QVERIFY(c->demo());

        c->start();
        c->choose(c->catalog().memberships.first());
        QVERIFY(finish(clock, c->lookup(QStringLiteral("070123456"))));
        QCOMPARE(c->step(), KioskStep::addons);
        c->toggleAddon(c->catalog().addons.first());
        c->submitAddons();
        QCOMPARE(c->step(), KioskStep::summary);
        // The cast succeeds only if boot chose the demo client; the next outcome must be set on it
        // before pay is called.
        auto *demo = qobject_cast<DemoControlClient *>(c->client().get());
        QVERIFY(demo);
        demo->setNextOutcome(outcome);

        QList<StepSeen> seen;
        const qint64 paidAt = clock.elapsedMs();
        connect(c.get(), &KioskController::changed, this, [&] {
            // A snapshot is added only when the version moves, so several changed signals for one
            // version produce a single entry.
            if (c->order() && (seen.isEmpty() || seen.last().version != c->order()->version))
                seen << StepSeen{clock.elapsedMs() - paidAt, c->step(), c->order()->state, c->order()->version,
                             c->idleTimerRunning()};
        });
        // begin starts pay and returns a handle whose done flag is checked later; from here on,
        // time moves only through the loop below.
        auto paying = begin(c->pay());
        // Running to endsAtMs + 100 in 100 ms steps ensures the last step lands past the expected
        // end; for approved, t goes from 0 to 9100.
        for (qint64 t = 0; t <= endsAtMs + 100; t += 100) {
            // No countdown while the order exists and has not ended.
            if (c->order() && !isFinal(c->order()->state))
                QVERIFY2(!c->idleTimerRunning(), qPrintable(QString::number(t)));
            clock.advance(100);
        }
        QVERIFY(paying->done);

        // Runs of equal states collapse into one, so several versions spent in paymentPending
        // count once.
        QList<OrderState> distinct;
        for (const StepSeen &s : seen)
            if (distinct.isEmpty() || distinct.last() != s.state)
                distinct << s.state;
        QCOMPARE(distinct, states);
        for (qsizetype i = 1; i < seen.size(); ++i)
            QVERIFY(seen[i].version > seen[i - 1].version);
        QCOMPARE(c->order()->version, finalVersion);
        QCOMPARE(c->step(), finalStep);
        // The last version change must land no earlier than endsAtMs and at most 500 ms after it.
        QVERIFY(seen.last().atMs >= endsAtMs && seen.last().atMs <= endsAtMs + 500);

        // The countdown starts when the payment ends.
        QVERIFY(c->idleTimerRunning());
        // One second is allowed for rounding, so approved accepts 19 or 20 seconds left.
        QVERIFY(c->idleSecondsLeft() <= idleSeconds && c->idleSecondsLeft() >= idleSeconds - 1);
        // Advancing by the whole countdown must be enough to return to attract and drop the order.
        clock.advance(idleSeconds * 1000);
        QCOMPARE(c->step(), KioskStep::attract);
        QVERIFY(!c->order());
    }

    void newMemberGetsTheDemoAccountLink()
    {
        ManualScheduler clock;
        auto c = bootDemo(clock);
        c->start();
        c->choose(c->catalog().memberships.first());
        c->chooseNew();
        c->submitDetails(MemberInput{.name = QStringLiteral("Petra Nova"), .email = QStringLiteral("petra@example.mk"),
                                     .phone = QStringLiteral("070111222")});
        c->submitAddons();
        QCOMPARE(c->step(), KioskStep::summary);
        auto paying = begin(c->pay());
        clock.advance(10'000);
        QCOMPARE(c->step(), KioskStep::done);
        QVERIFY(c->order()->account);
        QCOMPARE(c->order()->account->email, QStringLiteral("petra@example.mk"));
        QVERIFY(c->order()->account->emailed);
        // The setup link must point at the demo host and its fixed demo path.
        QCOMPARE(QUrl(c->order()->account->setupUrl).path(), QStringLiteral("/member/set-password/demo"));
        QCOMPARE(QUrl(c->order()->account->setupUrl).host(), QString::fromUtf8(BuildConfig::demoGymHost));
    }

    void codeThatCoversEverythingCompletesAtOnce()
    {
        ManualScheduler clock;
        auto c = bootDemo(clock);
        c->start();
        c->chooseProduct(c->catalog().products.at(3)); // water, 60 den.
        QVERIFY(finish(clock, c->lookup(QStringLiteral("070123456"))));
        c->submitAddons();
        // The code must bring the total to zero, after which pay completes at once and the fiscal
        // step reports skipped.
        QVERIFY(finish(clock, c->applyCode(QStringLiteral("gc-try-x7733"))));
        QCOMPARE(c->cart().totalMinor(), 0);
        finish(clock, c->pay());
        QCOMPARE(c->step(), KioskStep::done);
        QCOMPARE(c->order()->fiscalState, QStringLiteral("skipped"));
    }

    void cancelWhileWaitingForTheCard()
    {
        ManualScheduler clock;
        auto c = bootDemo(clock);
        c->start();
        c->choose(c->catalog().memberships.first());
        QVERIFY(finish(clock, c->lookup(QStringLiteral("070123456"))));
        c->submitAddons();
        auto paying = begin(c->pay());
        clock.advance(2'000);
        QCOMPARE(c->order()->payment, PaymentState::waitingForCard);
        finish(clock, c->cancelPayment());
        // The cancel settles within 600 ms into a declined order with a cancelled payment, and the
        // idle countdown starts.
        clock.advance(600);
        QCOMPARE(c->order()->state, OrderState::paymentDeclined);
        QCOMPARE(c->order()->payment, PaymentState::cancelled);
        QVERIFY(c->idleTimerRunning());
        // Fifteen seconds of further time must leave the cancelled payment as it is.
        clock.advance(15'000);
        QCOMPARE(c->order()->payment, PaymentState::cancelled);
    }

    void profileVisitAndRenewal()
    {
        ManualScheduler clock;
        auto c = bootDemo(clock);
        c->openProfile();
        QCOMPARE(c->step(), KioskStep::profileFind);
        // The email is trimmed of spaces but keeps its letter case, as the next check shows.
        finish(clock, c->profileByEmail(QStringLiteral("  Marija@Example.com ")));
        QCOMPARE(c->step(), KioskStep::profileCode);
        QCOMPARE(c->profileEmail(), QStringLiteral("Marija@Example.com"));
        QCOMPARE(c->profileStart()->code, QStringLiteral("480715"));
        // A wrong five-digit code is refused and reports how many tries remain.
        QVERIFY(!finish(clock, c->verifyProfileCode(QStringLiteral("12345"))));
        QCOMPARE(c->profileError(), QStringLiteral("That code is not right. 4 tries left."));
        // Spaces around the code are trimmed before it is checked.
        QVERIFY(finish(clock, c->verifyProfileCode(QStringLiteral(" 480715 "))));
        QCOMPARE(c->step(), KioskStep::profile);
        QCOMPARE(c->profile()->visits.size(), 5);

        c->renewFromProfile();
        QCOMPARE(c->step(), KioskStep::catalog);
        c->choose(c->catalog().memberships.first());
        QCOMPARE(c->step(), KioskStep::addons);
        // A renewal from the profile skips lookup and details, leaving catalog, addons, summary
        // and payment.
        QCOMPARE(c->flow(),
                 (QList<KioskStep>{KioskStep::catalog, KioskStep::addons, KioskStep::summary, KioskStep::payment}));
        QCOMPARE(c->member().id, c->profile()->id);
        QVERIFY(c->memberMatch()->validUntil);
    }

    // A coroutine suspended on a clock that no longer moves is never freed,
    // and with it whatever its frame holds: the client above all. Whoever
    // started a wait ends it when it goes, so nothing is left suspended once
    // the controller is destroyed or disposed, whatever the sale waited for.
    void waitsEndWithTheController_data()
    {
        QTest::addColumn<QString>("waitingFor");
        QTest::addColumn<bool>("destroy");
        for (const char *waitingFor : {"member lookup", "code check of the new order", "pause between polls"}) {
            QTest::addRow("%s, controller destroyed", waitingFor) << QString::fromLatin1(waitingFor) << true;
            QTest::addRow("%s, controller disposed", waitingFor) << QString::fromLatin1(waitingFor) << false;
        }
    }

    void waitsEndWithTheController()
    {
        QFETCH(QString, waitingFor);
        QFETCH(bool, destroy);

        ManualScheduler clock;
        auto c = bootDemo(clock);
        c->start();
        c->choose(c->catalog().memberships.first());
        std::shared_ptr<Pending<bool>> lookingUp;
        // Only one handle is set per row, or none in the lookup row for paying; a null handle
        // passes the checks below.
        std::shared_ptr<Pending<void>> paying;
        if (waitingFor == u"member lookup") {
            lookingUp = begin(c->lookup(QStringLiteral("070123456")));
        } else {
            QVERIFY(finish(clock, c->lookup(QStringLiteral("070123456"))));
            c->submitAddons();
            if (waitingFor == u"code check of the new order")
                QVERIFY(finish(clock, c->applyCode(QStringLiteral("JOINNOW10"))));
            paying = begin(c->pay());
            if (waitingFor == u"pause between polls") {
                // In this row pay itself has returned with the order pending, so the only open
                // wait is the pause between polls.
                QVERIFY(paying->done);
                QCOMPARE(c->order()->state, OrderState::paymentPending);
            }
        }
        clock.advance(100);
        QVERIFY(!lookingUp || !lookingUp->done);
        // After 100 ms every wait except the pause row's pay must still be open; this is what the
        // destroy or dispose below must end.
        QVERIFY(!paying || waitingFor == u"pause between polls" || !paying->done);

        // A weak pointer holds no reference, so use_count afterwards counts only the owners still
        // left.
        const std::weak_ptr<ControlClient> client = c->client();
        const KioskStep step = c->step();
        int changes = 0;
        // Connected after the waits began, so changes counts only signals sent while and after the
        // waits end.
        connect(c.get(), &KioskController::changed, this, [&] { ++changes; });
        if (destroy)
            c.reset();
        else
            c->dispose();

        // Ended in the call itself, the clock standing still: a test that
        // stops advancing it must not leave frames behind.
        QVERIFY(!lookingUp || lookingUp->done);
        QVERIFY(!paying || paying->done);
        // No coroutine holds the client any more, only a controller that lives.
        QCOMPARE(client.use_count(), destroy ? 0 : 1);
        if (!destroy) {
            // What the ended waits come back with belongs to nobody.
            QCOMPARE(changes, 0);
            QCOMPARE(c->step(), step);
            QVERIFY(!c->error());
        }
    }
};

KIOSK_TEST_GUILESS_MAIN(TestControllerDemo)
#include "test_controller_demo.moc"
