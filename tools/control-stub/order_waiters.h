#pragma once

#include "core/api/order.h"
#include "core/time/scheduler.h"

#include <QString>

#include <functional>
#include <list>
#include <optional>

// Long polls of orders: each waiter is answered by the first change of its
// order to a version other than the one it holds, or by its time running
// out, whichever comes first. Any number may wait on the same order.
class OrderWaiters {
public:
    // The changed order, or nothing when the wait ran out.
    using Answer = std::function<void(const std::optional<Order> &changed)>;

    explicit OrderWaiters(Scheduler &scheduler) : m_scheduler(scheduler) {}
    OrderWaiters(const OrderWaiters &) = delete;
    OrderWaiters &operator=(const OrderWaiters &) = delete;

    void wait(const QString &orderId, qint64 version, qint64 waitMs, Answer answer);
    void orderChanged(const Order &order);
    qsizetype size() const { return qsizetype(m_waiters.size()); }

private:
    struct Waiter {
        quint64 key;
        QString orderId;
        qint64 version;
        Answer answer;
        TimerHandle timeout;
    };

    void expire(quint64 key);

    Scheduler &m_scheduler;
    std::list<Waiter> m_waiters;
    quint64 m_nextKey = 0;
};
