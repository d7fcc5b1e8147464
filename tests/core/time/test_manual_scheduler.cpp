#include "time/manual_scheduler.h"
#include "task_helpers.h"

#include <QtTest>

class TestManualScheduler : public QObject {
    Q_OBJECT

private slots:
    void firesInOrderOfDueTimeThenCreation()
    {
        ManualScheduler s;
        QStringList fired;
        auto a = s.singleShot(300, [&] { fired << "a"; });
        auto b = s.singleShot(100, [&] { fired << "b"; });
        auto c = s.singleShot(100, [&] { fired << "c"; });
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

    void handleOutlivingTheSchedulerIsHarmless()
    {
        TimerHandle h;
        {
            ManualScheduler s;
            h = s.singleShot(10, [] {});
        }
        QVERIFY(!h.isActive());
        h.cancel();
    }
};

QTEST_GUILESS_MAIN(TestManualScheduler)
#include "test_manual_scheduler.moc"
