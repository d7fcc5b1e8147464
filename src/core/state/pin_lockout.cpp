#include "state/pin_lockout.h"

PinLockout::PinLockout(Scheduler &scheduler, QObject *parent) : QObject(parent), m_scheduler(scheduler) {}

qint64 PinLockout::lockFor(int wrong)
{
    if (wrong < freeTries)
        return 0;
    // Past 5 doublings the lock is already longer than the cap; stopping
    // there keeps the shift far from overflowing.
    const int doublings = qMin(wrong - freeTries, 8);
    return qMin(firstLockMs << doublings, longestLockMs);
}

qint64 PinLockout::remainingMs() const
{
    if (!m_until.isValid())
        return 0;
    return qMax<qint64>(0, m_scheduler.now().msecsTo(m_until));
}

void PinLockout::recordWrong()
{
    if (lockedOut())
        return;
    ++m_wrong;
    const qint64 lock = lockFor(m_wrong);
    if (lock > 0) {
        m_until = m_scheduler.now().addMSecs(lock);
        m_unlock = m_scheduler.singleShot(lock, [this] {
            m_until = {};
            Q_EMIT changed();
        });
    }
    Q_EMIT changed();
}

void PinLockout::recordRight()
{
    if (lockedOut())
        return;
    m_wrong = 0;
    m_until = {};
    m_unlock.cancel();
    Q_EMIT changed();
}
