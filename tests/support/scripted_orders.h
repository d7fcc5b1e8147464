#pragma once

#include "core/api/catalog.h"
#include "core/api/order.h"
#include "fake_http_server.h"

#include <QList>
#include <QString>

#include <optional>

// The order endpoints of a Control on loopback, answering from a script
// rather than from a terminal: a created order, then for each `pay` the
// states of one payment, one more state per long poll, as a Control reports
// them when the terminal moves on. Prices come from the catalogue it is
// given, as a Control prices the lines it receives.
//
// A payment ends as its outcome says (the words of DemoOutcome). While the
// card is awaited and `cardWaits` is on, polls find nothing new until the
// kiosk cancels: a customer who has not reached for the card yet.
class ScriptedOrders {
public:
    static inline const QString orderId = QStringLiteral("CTRL-000501");
    static inline const QString receiptNumber = QStringLiteral("0000347");
    static inline const QString validUntil = QStringLiteral("2027-01-14");
    static inline const QString giftCardCode = QStringLiteral("GC-TEST-7733");

    ScriptedOrders(FakeHttpServer &server, Catalog catalog);

    // How the next payment ends; later ones are "approved" again.
    void setNextOutcome(const QString &outcome) { m_nextOutcome = outcome; }
    void setCardWaits(bool waits) { m_cardWaits = waits; }
    // A `pay` is answered this many real milliseconds late, so that a test
    // sees the kiosk while the request is on its way.
    void setPayDelayMs(int ms) { m_payDelayMs = ms; }

    // What the Control received.
    int created() const;
    int paid() const;
    int cancelled() const;
    // The body of the first order created; null when none was.
    Json createdBody() const;
    const std::optional<Order> &order() const { return m_order; }

private:
    FakeReply create(const RecordedRequest &request);
    FakeReply pay();
    FakeReply cancel();
    FakeReply poll();
    FakeReply answer(int status = 200) const;
    int count(const QByteArray &method, const QString &path) const;

    FakeHttpServer &m_server;
    const Catalog m_catalog;
    std::optional<Order> m_order;
    QString m_nextOutcome;
    bool m_cardWaits = false;
    int m_payDelayMs = 0;
    // The states still to come for the payment under way, one per poll.
    QList<Order::Changes> m_steps;
    bool m_awaitingCard = false;
};
