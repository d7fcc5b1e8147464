#pragma once

#include "core/api/json_read.h"
#include "core/api/order.h"

#include <QList>
#include <QString>

// What the kiosk asked of the stand-in, for tests that must prove a kiosk
// paid once and only once, or cancelled when it should.
class StubStats {
public:
    struct OrderEntry {
        QString id;
        QString state; // wire word
        qint64 version = 0;
        int payCalls = 0;
        int cancelCalls = 0;
        int paymentsStarted = 0;

        bool operator==(const OrderEntry &) const = default;
    };

    void orderCreated(const Order &order);
    // Any reply or event that shows the order as it now stands.
    void orderSeen(const Order &order);
    void payCalled(const QString &orderId);
    // A `pay` that set the terminal going; a repeated `pay` for a payment
    // under way is a call but no payment.
    void paymentStarted(const QString &orderId);
    void cancelCalled(const QString &orderId);

    int ordersCreated() const { return m_ordersCreated; }
    int payCalls() const { return m_payCalls; }
    int paymentsStarted() const { return m_paymentsStarted; }
    const QList<OrderEntry> &orders() const { return m_orders; }

    // {"orders_created": n, "pay_calls": n, "payments_started": n,
    // "orders": [{"id", "state", "version", "pay_calls", "payments_started",
    // "cancel_calls"}]}
    Json toJson() const;
    // Fails with JsonTypeError on a document toJson did not write.
    static StubStats fromJson(const Json &obj);

    bool operator==(const StubStats &) const = default;

private:
    OrderEntry *find(const QString &id);

    int m_ordersCreated = 0;
    int m_payCalls = 0;
    int m_paymentsStarted = 0;
    QList<OrderEntry> m_orders;
};
