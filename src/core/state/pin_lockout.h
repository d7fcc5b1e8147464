#pragma once

#include "time/scheduler.h"

#include <QDateTime>
#include <QObject>

// Slows down guessing the staff PIN: after `freeTries` wrong PINs in a row,
// further tries are refused for 30 s, twice as long after every further
// wrong PIN, up to 15 minutes. A right PIN starts the count afresh.
//
// The controller keeps one for the life of the program, so closing and
// reopening the setup screen does not wipe the count.
class PinLockout : public QObject {
    Q_OBJECT

public:
    static constexpr int freeTries = 5;
    static constexpr qint64 firstLockMs = 30'000;
    static constexpr qint64 longestLockMs = 15 * 60'000;

    explicit PinLockout(Scheduler &scheduler, QObject *parent = nullptr);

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
    Scheduler &m_scheduler;
    int m_wrong = 0;
    QDateTime m_until;
    TimerHandle m_unlock;
};
