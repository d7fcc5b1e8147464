#include "order_waiters.h"

void OrderWaiters::wait(const QString &orderId, qint64 version, qint64 waitMs, Answer answer)
{
    const quint64 key = m_nextKey++;
    m_waiters.push_back(Waiter{key, orderId, version, std::move(answer), {}});
    m_waiters.back().timeout = m_scheduler.singleShot(waitMs, [this, key] { expire(key); });
}

void OrderWaiters::orderChanged(const Order &order)
{
    // Answers are taken out first: an answer may start another wait.
    std::list<Waiter> due;
    for (auto it = m_waiters.begin(); it != m_waiters.end();) {
        if (it->orderId == order.id && it->version != order.version)
            due.splice(due.end(), m_waiters, it++);
        else
            ++it;
    }
    for (Waiter &waiter : due) {
        waiter.timeout.cancel();
        waiter.answer(order);
    }
}

void OrderWaiters::expire(quint64 key)
{
    for (auto it = m_waiters.begin(); it != m_waiters.end(); ++it) {
        if (it->key == key) {
            Answer answer = std::move(it->answer);
            // The timer that calls us lives in the waiter: let it go first.
            TimerHandle timer = std::move(it->timeout);
            m_waiters.erase(it);
            answer(std::nullopt);
            return;
        }
    }
}
