#pragma once

#include "core/api/catalog.h"
#include "core/api/cart.h"
#include "core/api/code_check.h"
#include "core/api/control_health.h"
#include "core/api/member.h"
#include "core/api/order.h"
#include "core/api/profile.h"
#include "core/api/appearance.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <optional>

// What the kiosk asks of Korvane Control, whichever service answers: the live
// HTTP client, the built-in demo, or the cloud preview. Failures are
// exceptions: ControlException, TransportError, JsonTypeError and, for a
// refused profile code, ProfileRejected.
//
// `orderEvent` is the stream of pushed order updates; connecting to it is
// subscribing, disconnecting is cancelling.
class ControlClient : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~ControlClient() override = default;

    struct ProfileQuery {
        std::optional<QString> email;
        std::optional<QString> scan;
    };

    virtual QCoro::Task<ControlHealth> health() = 0;
    virtual QCoro::Task<Appearance> appearance() = 0;
    virtual QCoro::Task<Catalog> catalog() = 0;
    virtual QCoro::Task<std::optional<MemberMatch>> findMember(QString query) = 0;
    virtual QCoro::Task<ProfileStart> profile(QString language, ProfileQuery query) = 0;
    virtual QCoro::Task<MemberProfile> verifyProfile(QString challenge, QString code) = 0;
    virtual QCoro::Task<CodeCheck> checkCode(QString code, QList<CartItem> items) = 0;
    virtual QCoro::Task<Order> createOrder(QList<CartItem> items, std::optional<MemberInput> member,
                                           std::optional<QString> code,
                                           std::optional<QString> emailInvoiceTo) = 0;
    virtual QCoro::Task<Order> pay(QString orderId) = 0;
    virtual QCoro::Task<void> cancelPayment(QString orderId) = 0;
    virtual QCoro::Task<Order> order(QString orderId, qint64 version, int waitSeconds = 25) = 0;
    virtual QCoro::Task<std::optional<Order>> currentOrder() = 0;
    // Ends the client: its connections, timers and streams.
    virtual void dispose() = 0;
    // Fails the calls still under way at once, as "client closed", for a
    // kiosk that is closing: nobody waits for their answers any more, and a
    // connection left open would outlive the program's event loop.
    virtual void abortCallsUnderWay() {}

    // Where payments are simulated (the demo and preview services), staff
    // choose how the next one ends: the outcome that comes next, none where
    // a real terminal decides.
    virtual std::optional<QString> nextSimulatedOutcome() const { return std::nullopt; }
    virtual void chooseNextOutcome(const QString &outcome) { Q_UNUSED(outcome) }
    // The account set-up a simulated Control puts on the next order it
    // creates, once paid, for a member who is new; a real Control makes its
    // own and ignores this.
    virtual void setPendingAccount(std::optional<AccountSetup> account) { Q_UNUSED(account) }

Q_SIGNALS:
    void orderEvent(const Order &order);
};
