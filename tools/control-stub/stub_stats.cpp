#include "stub_stats.h"

StubStats::OrderEntry *StubStats::find(const QString &id)
{
    for (OrderEntry &entry : m_orders) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

void StubStats::orderCreated(const Order &order)
{
    ++m_ordersCreated;
    // Creating the same id again counts again but keeps a single entry. orderSeen then brings that
    // entry's state and version up to date.
    if (!find(order.id))
        m_orders.append({order.id, wireWord(order.state), order.version, 0, 0, 0});
    orderSeen(order);
}

void StubStats::orderSeen(const Order &order)
{
    OrderEntry *entry = find(order.id);
    // Replies and events may arrive out of step; the higher version is newer.
    if (entry && order.version >= entry->version) {
        entry->state = wireWord(order.state);
        entry->version = order.version;
    }
}

void StubStats::payCalled(const QString &orderId)
{
    ++m_payCalls;
    if (OrderEntry *entry = find(orderId))
        ++entry->payCalls;
}

void StubStats::paymentStarted(const QString &orderId)
{
    ++m_paymentsStarted;
    if (OrderEntry *entry = find(orderId))
        ++entry->paymentsStarted;
}

void StubStats::cancelCalled(const QString &orderId)
{
    // Cancels are counted only per order and have no total.
    if (OrderEntry *entry = find(orderId))
        ++entry->cancelCalls;
}

Json StubStats::toJson() const
{
    Json orders = Json::array();
    for (const OrderEntry &entry : m_orders) {
        Json o = Json::object();
        o["id"] = JsonRead::toStd(entry.id);
        o["state"] = JsonRead::toStd(entry.state);
        o["version"] = entry.version;
        o["pay_calls"] = entry.payCalls;
        o["payments_started"] = entry.paymentsStarted;
        o["cancel_calls"] = entry.cancelCalls;
        orders.push_back(std::move(o));
    }
    Json out = Json::object();
    out["orders_created"] = m_ordersCreated;
    out["pay_calls"] = m_payCalls;
    out["payments_started"] = m_paymentsStarted;
    out["orders"] = std::move(orders);
    return out;
}

StubStats StubStats::fromJson(const Json &obj)
{
    JsonRead::requireObject(obj, "stats");
    StubStats stats;
    stats.m_ordersCreated = int(JsonRead::integer(obj, "orders_created"));
    stats.m_payCalls = int(JsonRead::integer(obj, "pay_calls"));
    stats.m_paymentsStarted = int(JsonRead::integer(obj, "payments_started"));
    // A missing "orders" leaves the list empty, while anything other than an array there throws.
    if (const Json *orders = JsonRead::find(obj, "orders")) {
        if (!orders->is_array())
            throw JsonTypeError("stats: \"orders\" must be an array");
        for (const Json &o : *orders) {
            JsonRead::requireObject(o, "stats order");
            // Values go in the struct's order (id, state, version, payCalls, cancelCalls,
            // paymentsStarted), which differs from the key order toJson writes.
            stats.m_orders.append({JsonRead::requireString(o, "id"), JsonRead::string(o, "state"),
                                   JsonRead::integer(o, "version"), int(JsonRead::integer(o, "pay_calls")),
                                   int(JsonRead::integer(o, "cancel_calls")),
                                   int(JsonRead::integer(o, "payments_started"))});
        }
    }
    return stats;
}
