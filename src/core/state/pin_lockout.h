#pragma once

#include "core/time/scheduler.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <optional>

// Slows down guessing the staff PIN: after `freeTries` wrong PINs in a row,
// further tries are refused for 30 s, twice as long after every further
// wrong PIN, up to 15 minutes. A right PIN starts the count afresh.
//
// The controller keeps one for the life of the program, so closing and
// reopening the setup screen does not wipe the count, and the count and the
// end of a lock are stored with the settings, so a restart does not either.
// While the program runs a lock is measured on the monotonic clock: setting
// the wall clock neither ends it nor stretches it.
class PinLockout : public QObject {
    Q_OBJECT

public:
    static constexpr int freeTries = 5;
    static constexpr qint64 firstLockMs = 30'000;
    static constexpr qint64 longestLockMs = 15 * 60'000;

    // Where the count and the wall-clock end of a lock are kept.
    using Store = std::function<void(int wrongInARow, std::optional<QDateTime> lockedUntil)>;

    explicit PinLockout(Scheduler &scheduler, QObject *parent = nullptr);

    // Takes up what an earlier run stored, and from now on stores every
    // change with `store`. A stored end further away than the lock it can
    // belong to (the wall clock was set back meanwhile) counts as that lock
    // from now.
    void restore(int wrongInARow, std::optional<QDateTime> lockedUntil, Store store);

    // Whether a try would be refused now.
    bool lockedOut() const { return remainingMs() > 0; }
    // How long tries stay refused; 0 when they are not.
    qint64 remainingMs() const;
    int wrongInARow() const { return m_wrong; }

    // The outcome of a try that was not refused.
    void recordWrong();
    void recordRight();

    // How long the lock after the `wrong`-th wrong PIN in a row lasts; 0
    // while there are tries left.
    static qint64 lockFor(int wrong);

Q_SIGNALS:
    // After every try and when a lock runs out.
    void changed();

private:
    void startLock(qint64 ms);
    void store() const;

    Scheduler &m_scheduler;
    int m_wrong = 0;
    // The end of the lock on the scheduler's monotonic clock.
    std::optional<qint64> m_untilMs;
    TimerHandle m_unlock;
    Store m_store;
};
