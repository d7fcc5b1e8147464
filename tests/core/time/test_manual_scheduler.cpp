/*
 * Checks ManualScheduler, a virtual clock whose timers fire only inside advance(), and Sleeps,
 * which groups coroutine sleeps on that clock so they can be ended together. The timer tests pin
 * down the firing order, the clock value seen inside a callback, timers cancelled when their
 * handle goes, and timers added from a callback firing in the same advance. The sleep tests check
 * each way a sleep can end early. In each case the co_await throws SleepCancelled at once, no code
 * after it runs, and the coroutine frame is freed.
 */
#include "core/time/manual_scheduler.h"
#include "task_helpers.h"
#include "test_main.h"

#include <QtTest>

class TestManualScheduler : public QObject {
    Q_OBJECT

private slots:
    // b and c share the due time 100, so they fire in creation order. a waits until the clock
    // passes 300, which happens during advance(1000); the total is 99 + 1 + 1000 = 1100.
    void firesInOrderOfDueTimeThenCreation()
    {
        ManualScheduler s;
        QStringList fired;
        auto a = s.singleShot(300, [&] { fired << "a"; });
        auto b = s.singleShot(100, [&] { fired << "b"; });
        auto c = s.singleShot(100, [&] { fired << "c"; });
        // The clock reaches 99, one millisecond short of b and c.
        s.advance(99);
        QVERIFY(fired.isEmpty());
        s.advance(1);
        QCOMPARE(fired, (QStringList{"b", "c"}));
        s.advance(1000);
        QCOMPARE(fired, (QStringList{"b", "c", "a"}));
        QCOMPARE(s.elapsedMs(), 1100);
    }

    void clockShowsTheDueTimeInsideACallback()
    {
        ManualScheduler s;
        const QDateTime start = s.now();
        qint64 seenAt = -1;
        // The callback reads now() during a single 10'000 ms advance and must see start + 250, the
        // due time, not the end of the advance.
        auto t = s.singleShot(250, [&] { seenAt = start.msecsTo(s.now()); });
        s.advance(10'000);
        QCOMPARE(seenAt, 250);
        QCOMPARE(start.msecsTo(s.now()), 10'000);
    }

    void periodicRepeatsUntilItsHandleGoes()
    {
        ManualScheduler s;
        int ticks = 0;
        {
            // 45'000 / 15'000 gives exactly three ticks. When the block ends the handle p is
            // destroyed, which cancels the timer, so the later 60'000 ms add none and no timer
            // stays pending.
            auto p = s.periodic(15'000, [&] { ++ticks; });
            s.advance(45'000);
            QCOMPARE(ticks, 3);
            QVERIFY(p.isActive());
        }
        s.advance(60'000);
        QCOMPARE(ticks, 3);
        QCOMPARE(s.pendingTimers(), 0);
    }

    void callbackMayCancelItselfAndScheduleMore()
    {
        ManualScheduler s;
        int ticks = 0;
        TimerHandle p;
        TimerHandle later;
        // Ticks at 10 and 20. The second tick cancels its own periodic timer and schedules a
        // single shot at 25, which adds 100, so the total is 2 + 100 = 102 rather than ten ticks.
        p = s.periodic(10, [&] {
            if (++ticks == 2) {
                p.cancel();
                later = s.singleShot(5, [&] { ticks += 100; });
            }
        });
        s.advance(100);
        QCOMPARE(ticks, 102);
    }

    void timersScheduledDuringAdvanceFireWithinTheSameAdvance()
    {
        ManualScheduler s;
        QList<qint64> at;
        TimerHandle second;
        // first fires at 10 and schedules second 10 ms after the current clock, so at 20. second
        // still fires before advance(25) returns.
        auto first = s.singleShot(10, [&] {
            at << s.elapsedMs();
            second = s.singleShot(10, [&] { at << s.elapsedMs(); });
        });
        s.advance(25);
        QCOMPARE(at, (QList<qint64>{10, 20}));
    }

    void sleepResumesACoroutineInVirtualTime()
    {
        ManualScheduler s;
        bool finished = false;
        // The two sleeps add up to 2500 ms, so the coroutine finishes on the last millisecond and
        // not before.
        auto task = [&]() -> QCoro::Task<void> {
            co_await s.sleep(2000);
            co_await s.sleep(500);
            finished = true;
        };
        auto running = task();
        s.advance(2499);
        QVERIFY(!finished);
        s.advance(1);
        QVERIFY(finished);
    }

    // How a sleep ends before its time: the owner of the sleeps closes them
    // or goes, or the scheduler itself goes. The coroutine is resumed at
    // once, its co_await throws, nothing after it runs, and its frame (here
    // holding `held`) is freed, with the clock standing still.
    void sleepsEndWhenTheirOwnerGoes_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("owner's sleeps closed") << "close";
        QTest::newRow("owner's sleeps destroyed") << "destroy";
        QTest::newRow("scheduler destroyed") << "scheduler";
    }

    void sleepsEndWhenTheirOwnerGoes()
    {
        QFETCH(QString, ending);
        auto s = std::make_unique<ManualScheduler>();
        auto owner = std::make_unique<Sleeps>(*s);
        // In the "scheduler" row the sleep goes straight to the scheduler rather than through
        // owner.
        const bool ownSleeps = ending != u"scheduler";
        int cancelled = 0;
        int resumedAfterwards = 0;
        auto task = [&](std::shared_ptr<int> held) -> QCoro::Task<void> {
            Q_UNUSED(held)
            try {
                if (ownSleeps)
                    co_await owner->sleep(60'000);
                else
                    co_await s->sleep(60'000);
                ++resumedAfterwards;
            } catch (const SleepCancelled &) {
                ++cancelled;
            }
        };
        auto held = std::make_shared<int>(0);
        const std::weak_ptr<int> inFrames = held;
        // Started and let go, as a caller that does not await does: each
        // frame is freed when its coroutine ends.
        task(held);
        task(std::move(held));
        // Each coroutine ran up to its co_await, leaving one timer each. After advance(1000) both
        // still have 59'000 ms to go.
        QCOMPARE(s->pendingTimers(), 2);
        s->advance(1000);

        if (ending == u"close")
            owner->close();
        else if (ending == u"destroy")
            owner.reset();
        else
            s.reset();
        QCOMPARE(cancelled, 2);
        QCOMPARE(resumedAfterwards, 0);
        QVERIFY(inFrames.expired());
        // With the scheduler destroyed, the pending count and later advances cannot be checked.
        if (s) {
            QCOMPARE(s->pendingTimers(), 0);
            s->advance(120'000);
            QCOMPARE(resumedAfterwards, 0);
        }
    }

    void sleepStartedAfterCloseEndsAtOnce()
    {
        ManualScheduler s;
        Sleeps sleeps(s);
        // Closing first means the sleep throws as soon as it is awaited: cancelled is already true
        // when task() returns, and no timer is added.
        sleeps.close();
        bool cancelled = false;
        auto task = [&]() -> QCoro::Task<void> {
            try {
                co_await sleeps.sleep(10);
            } catch (const SleepCancelled &) {
                cancelled = true;
            }
        };
        auto running = task();
        QVERIFY(cancelled);
        QCOMPARE(s.pendingTimers(), 0);
    }

    // The first coroutine a close resumes destroys the sleeps' owner, as a
    // caller that lets go of the last reference to a service does; the
    // others still end.
    void closeGoesOnWhenAResumedCoroutineDestroysTheOwner()
    {
        ManualScheduler s;
        auto owner = std::make_unique<Sleeps>(s);
        int cancelled = 0;
        auto task = [&]() -> QCoro::Task<void> {
            try {
                co_await owner->sleep(500);
            } catch (const SleepCancelled &) {
                ++cancelled;
                // This resets owner while close() is still ending the remaining sleeps. The checks
                // below require that all three still end.
                owner.reset();
            }
        };
        auto first = task();
        auto second = task();
        auto third = task();
        // Each task ran to its co_await on creation, so all three are waiting before close.
        QCOMPARE(owner->waiting(), 3);
        owner->close();
        QCOMPARE(cancelled, 3);
        QVERIFY(!owner);
        QCOMPARE(s.pendingTimers(), 0);
    }

    void sleepsOfOneOwnerLeaveTheOthersRunning()
    {
        ManualScheduler s;
        Sleeps mine(s);
        Sleeps theirs(s);
        QStringList woke;
        auto task = [&](Sleeps &sleeps, QString name) -> QCoro::Task<void> {
            try {
                co_await sleeps.sleep(100);
                woke << name;
            } catch (const SleepCancelled &) {
                woke << name + QStringLiteral(" cancelled");
            }
        };
        auto a = task(mine, QStringLiteral("mine"));
        auto b = task(theirs, QStringLiteral("theirs"));
        // Only mine's sleep ends, and synchronously; theirs keeps its timer and wakes normally at
        // 100.
        mine.close();
        QCOMPARE(woke, QStringList{"mine cancelled"});
        QCOMPARE(theirs.waiting(), 1);
        s.advance(100);
        QCOMPARE(woke, (QStringList{"mine cancelled", "theirs"}));
        QCOMPARE(theirs.waiting(), 0);
    }

    void handleOutlivingTheSchedulerIsHarmless()
    {
        TimerHandle h;
        {
            ManualScheduler s;
            // The scheduler is destroyed at the end of the block. The handle must then report
            // inactive, and cancel() must do nothing.
            h = s.singleShot(10, [] {});
        }
        QVERIFY(!h.isActive());
        h.cancel();
    }
};

KIOSK_TEST_GUILESS_MAIN(TestManualScheduler)
#include "test_manual_scheduler.moc"
