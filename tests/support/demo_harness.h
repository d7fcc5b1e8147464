#pragma once

#include "core/api/control_client.h"
#include "core/time/manual_scheduler.h"

#include <QCoro/QCoroTask>
#include <QCoreApplication>
#include <QList>
#include <QObject>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

// Calls to the demo and preview services run on virtual time: a call is
// started, the clock is moved, and what the call ended with is read back.

template <typename T>
struct Pending {
    bool done = false;
    std::optional<T> value;
    std::exception_ptr failure;
};

template <>
struct Pending<void> {
    bool done = false;
    std::exception_ptr failure;
};

namespace DemoHarnessDetail {

template <typename T>
QCoro::Task<void> collect(QCoro::Task<T> task, std::shared_ptr<Pending<T>> into)
{
    try {
        T result = co_await std::move(task);
        into->value.emplace(std::move(result));
    } catch (...) {
        into->failure = std::current_exception();
    }
    into->done = true;
}

inline QCoro::Task<void> collect(QCoro::Task<void> task, std::shared_ptr<Pending<void>> into)
{
    try {
        co_await std::move(task);
    } catch (...) {
        into->failure = std::current_exception();
    }
    into->done = true;
}

} // namespace DemoHarnessDetail

// Starts a call; it runs as far as it can without the clock moving.
template <typename T>
std::shared_ptr<Pending<T>> begin(QCoro::Task<T> &&task)
{
    auto pending = std::make_shared<Pending<T>>();
    // A task nobody awaits still runs to its end.
    DemoHarnessDetail::collect(std::move(task), pending);
    return pending;
}

// Runs a call to its end, moving the clock a little at a time, and hands back
// its value or rethrows its failure.
template <typename T>
T finish(ManualScheduler &clock, QCoro::Task<T> &&task)
{
    auto pending = begin(std::move(task));
    // Real events too: settings and credential stores answer from the event loop.
    QCoreApplication::processEvents();
    for (int step = 0; !pending->done && step < 600; ++step) {
        clock.advance(100);
        QCoreApplication::processEvents();
    }
    if (!pending->done)
        qFatal("a demo call did not end within a minute of virtual time");
    if (pending->failure)
        std::rethrow_exception(pending->failure);
    if constexpr (!std::is_void_v<T>)
        return std::move(*pending->value);
}

// Every order published on a client's stream, with the virtual time it came at.
class PublishedOrders {
public:
    struct Entry {
        qint64 atMs;
        Order order;
    };

    PublishedOrders(ControlClient &client, ManualScheduler &clock)
        : m_connection(QObject::connect(&client, &ControlClient::orderEvent, &client,
                                        [this, &clock](const Order &order) {
                                            m_entries.append({clock.elapsedMs(), order});
                                        }))
    {
    }
    ~PublishedOrders() { QObject::disconnect(m_connection); }
    PublishedOrders(const PublishedOrders &) = delete;
    PublishedOrders &operator=(const PublishedOrders &) = delete;

    const QList<Entry> &entries() const { return m_entries; }
    qsizetype size() const { return m_entries.size(); }
    const Order &last() const { return m_entries.last().order; }

private:
    QMetaObject::Connection m_connection;
    QList<Entry> m_entries;
};

inline CartItem membershipLine(qint64 amount = 150000)
{
    CartItem line;
    line.type = QStringLiteral("membership");
    line.id = 1;
    line.name = QStringLiteral("Monthly");
    line.amount = amount;
    return line;
}

inline CartItem productLine(qint64 amount, qint64 id = 110, const QString &name = QStringLiteral("Water 0.5 l"))
{
    CartItem line;
    line.type = QStringLiteral("product");
    line.id = id;
    line.name = name;
    line.amount = amount;
    return line;
}

inline CartItem giftCardLine(qint64 amount, std::optional<GiftCardRecipient> recipient = std::nullopt)
{
    return CartItem::giftCard(amount, QStringLiteral("MKD"), std::move(recipient));
}

inline ControlClient::ProfileQuery scanQuery(const QString &scan)
{
    ControlClient::ProfileQuery query;
    query.scan = scan;
    return query;
}

inline ControlClient::ProfileQuery emailQuery(const QString &email)
{
    ControlClient::ProfileQuery query;
    query.email = email;
    return query;
}
