#pragma once

#include "core/api/control_client.h"
#include "core/api/order.h"
#include "core/time/manual_scheduler.h"

#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <vector>
#include <optional>

class FakeHttpServer;

// A Control that keeps its books: every order it made, every card payment it
// asked the terminal for and every charge, so that a test can check what a
// customer paid whatever the kiosk showed. It behaves as a real Control
// does: orders are independent, `pay` on an order whose payment is under way
// starts nothing, `pay` on a final order other than a declined one is
// refused with 409, and the long poll answers at once for any version but
// the order's own.
//
// Faults are planned per endpoint, for the next call only: the answer is
// lost in one of the ways a real network loses it, after Control acted on
// the request or before it did. Everything runs in virtual time.
class LedgerControl {
public:
    enum class Endpoint { create, pay, cancel, poll, current };
    enum class Fault {
        lost,        // the connection closed with no answer
        proxy502,    // a proxy's 502 with its HTML page
        cutShort,    // the answer's body stopped half way
        unreadable,  // a 200 whose body is no JSON object
        late,        // no answer within the client's limit
    };

    struct Entry {
        Order order;
        int paymentsStarted = 0;
        bool charged = false;
        // Another order of the sale was still open, or already paid, when
        // this one was made.
        bool madeBesideAnother = false;
    };

    explicit LedgerControl(ManualScheduler &clock);

    // A client that speaks to these books, as the kiosk makes one per
    // connection.
    std::shared_ptr<ControlClient> client();
    // Serves these books at the routes of Control's HTTP interface, the
    // planned faults going on the wire as they would from a real Control.
    void serve(FakeHttpServer &server);

    void failNext(Endpoint endpoint, Fault fault, bool acts);
    // Control goes down for `ms`: every call is refused, and requests it was
    // holding (long polls, late answers) end with the connection reset.
    // The books survive.
    void restart(qint64 ms);
    // The card payment waiting for its card is approved (and the order
    // completes with its receipt) or declined; when nobody comes, the
    // terminal gives up after a minute.
    bool presentCard();
    bool declineCard();

    const QList<Entry> &books() const { return m_books; }
    int paymentsStarted() const;
    int charges() const;
    std::optional<Order> waitingForCard() const;

    // The operations on the books, as Control performs them. Refusals throw
    // ControlException with Control's status.
    Order create(const QList<CartItem> &items);
    Order pay(const QString &id);
    void cancel(const QString &id);
    Order get(const QString &id) const;
    std::optional<Order> current() const;

    bool down() const { return m_clock.elapsedMs() < m_downUntil; }
    int restarts() const { return m_restarts; }
    std::optional<Fault> takeFault(Endpoint endpoint, bool &acts);
    ManualScheduler &clock() const { return m_clock; }

private:
    Entry *find(const QString &id);
    void change(Entry &entry, const Order::Changes &changes);

    ManualScheduler &m_clock;
    QList<Entry> m_books;
    struct Planned {
        Fault fault;
        bool acts;
    };
    QMap<Endpoint, Planned> m_planned;
    // The terminal gives up on a card that does not come.
    std::vector<TimerHandle> m_cardWaits;
    qint64 m_downUntil = -1;
    int m_restarts = 0;
    int m_number = 500;
};
