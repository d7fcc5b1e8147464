/*
 * Counts wrong PIN entries in a row and, past the free tries, locks further entries for a time
 * that doubles with each wrong try, up to a cap. The lock runs on the scheduler's monotonic clock
 * and a single-shot timer ends it. Each change is handed to the store callback and announced by
 * changed(). While locked, neither wrong nor right entries are counted.
 */
#include "core/state/pin_lockout.h"

#include <algorithm>

PinLockout::PinLockout(Scheduler &scheduler, QObject *parent) : QObject(parent), m_scheduler(scheduler) {}

qint64 PinLockout::lockFor(int wrong)
{
    if (wrong < freeTries)
        return 0;
    // Past 5 doublings the lock is already longer than the cap; stopping
    // there keeps the shift far from overflowing.
    const int doublings = qMin(wrong - freeTries, 8);
    // With wrong = freeTries the lock is firstLockMs; one more wrong try doubles it.
    return qMin(firstLockMs << doublings, longestLockMs);
}

void PinLockout::restore(int wrongInARow, std::optional<QDateTime> lockedUntil, Store store)
{
    m_wrong = std::max(0, wrongInARow);
    m_untilMs.reset();
    m_unlock.cancel();
    if (lockedUntil && lockedUntil->isValid()) {
        // A saved end in the past gives no lock. A saved end further off than the count's own lock
        // is cut down to that lock.
        const qint64 left = std::clamp<qint64>(m_scheduler.now().msecsTo(*lockedUntil), 0, lockFor(m_wrong));
        if (left > 0)
            startLock(left);
    }
    m_store = std::move(store);
    Q_EMIT changed();
}

qint64 PinLockout::remainingMs() const
{
    if (!m_untilMs)
        return 0;
    return qMax<qint64>(0, *m_untilMs - m_scheduler.monotonicMs());
}

void PinLockout::startLock(qint64 ms)
{
    m_untilMs = m_scheduler.monotonicMs() + ms;
    m_unlock = m_scheduler.singleShot(ms, [this] {
        m_untilMs.reset();
        store();
        Q_EMIT changed();
    });
}

void PinLockout::store() const
{
    if (!m_store)
        return;
    std::optional<QDateTime> until;
    if (const qint64 left = remainingMs(); left > 0)
        until = m_scheduler.now().toUTC().addMSecs(left);
    m_store(m_wrong, until);
}

void PinLockout::recordWrong()
{
    if (lockedOut())
        return;
    ++m_wrong;
    if (const qint64 lock = lockFor(m_wrong); lock > 0)
        startLock(lock);
    store();
    Q_EMIT changed();
}

void PinLockout::recordRight()
{
    if (lockedOut())
        return;
    m_wrong = 0;
    m_untilMs.reset();
    m_unlock.cancel();
    store();
    Q_EMIT changed();
}
