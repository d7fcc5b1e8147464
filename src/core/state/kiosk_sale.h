#pragma once

#include "core/api/cart.h"
#include "core/api/catalog.h"
#include "core/api/control_client.h"
#include "core/api/member.h"
#include "core/api/order.h"
#include "core/state/await_helpers.h"
#include "core/state/visit_flow.h"
#include "core/time/scheduler.h"
#include "core/time/sleeps.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class KioskConnection;

// What one customer's sale holds, from the first tap to the attract screen.
// A new sale starts from a default value, so clearing it is one assignment
// and a field added here can never be left over from the customer before.
struct SaleState {
    Cart cart;
    MemberInput member;
    std::optional<MemberMatch> memberMatch;
    bool newMember = false;
    bool fromProfile = false;

    std::optional<Order> order;
    std::optional<QString> error;
    std::optional<QString> codeError;
    bool checkingCode = false;
    std::optional<Membership> chosenMembership;
    // Creating the order or asking for a card payment is under way; a
    // second tap must not ask the terminal twice.
    bool paymentStarting = false;
    // createOrder may have reached Control but no order came back: before a
    // new order is made, Control is asked whether it holds this sale's.
    bool createUnsettled = false;
    // An answer about the order was lost (pay, a retry): where the order
    // stands is unknown until Control answers again, so the order held is
    // not shown as the truth meanwhile.
    bool orderUnconfirmed = false;
    // The order made no progress for a bounded time, or Control could not
    // be asked about it for as long.
    bool orderStalled = false;
    // How many times Control has told where the order stands: a request
    // that fails after Control spoke again says nothing about the order.
    quint64 orderAnswers = 0;
    // A refresh found the service out while the customer was in the sale;
    // the sale was kept for one refresh.
    bool keptOutOfService = false;

    bool operator==(const SaleState &) const = default;
};

// The customer's sale: the cart, who buys, the codes, and the order in
// Control with its card payment, followed to its end (the poll and the stall
// watch) and picked up again after a restart. The controller owns it and
// moves the flow for it; the pages read it through the controller.
//
// changed() comes at the controller's notify when the sale's state differs
// from what it told last, and only then: a change of the profile visit never
// wakes a page that shows the sale.
class KioskSale : public QObject, private SafeCalls {
    Q_OBJECT

public:
    KioskSale(Scheduler &scheduler, KioskConnection &connection, VisitFlow &flow, QObject *parent = nullptr);

    bool needsInvoiceEmail() const;
    QString firstName() const;
    bool hasAddon(const Product &product) const;

    void choose(const Membership &membership);
    void chooseProduct(const Product &product);
    void startGiftCard();
    void chooseGiftCard(qint64 amount, std::optional<GiftCardRecipient> recipient);
    QCoro::Task<bool> lookup(QString text);
    void chooseNew();
    void submitDetails(const MemberInput &input);
    void submitPhoto(std::optional<QString> photo);
    void toggleAddon(const Product &product);
    void submitAddons();
    void submitEmail(const QString &email);
    QCoro::Task<bool> applyCode(QString text);
    void removeCode();
    QCoro::Task<void> pay();
    QCoro::Task<void> retryPayment();
    QCoro::Task<void> cancelPayment();
    // The member of a profile buys: no member page in the flow.
    void takeProfileMember(const MemberMatch &match);

    // A new sale: drops the state, stops following the order and drops every
    // answer still on its way.
    void reset();
    void dispose();
    bool disposed() const { return m_disposed; }
    // Emits changed() when the state moved since it was last told; the
    // controller calls it at each of its notifies.
    void tellIfChanged();

    // The sale's side of the connection's turns: a new client's order
    // events are followed and Control asked for an order in progress; a
    // client going away is no longer listened to.
    QCoro::Task<void> connected(std::shared_ptr<ControlClient> client);
    void refreshTold(const std::shared_ptr<ControlClient> &client, bool reached);
    void clientClosing();
    bool keptOutOfService() const { return m_state.keptOutOfService; }
    void setKeptOutOfService(bool kept) { m_state.keptOutOfService = kept; }

    const Cart &cart() const { return m_state.cart; }
    const MemberInput &member() const { return m_state.member; }
    const std::optional<MemberMatch> &memberMatch() const { return m_state.memberMatch; }
    bool newMember() const { return m_state.newMember; }
    bool fromProfile() const { return m_state.fromProfile; }
    const std::optional<Order> &order() const { return m_state.order; }
    const std::optional<QString> &error() const { return m_state.error; }
    const std::optional<QString> &codeError() const { return m_state.codeError; }
    bool checkingCode() const { return m_state.checkingCode; }
    bool paymentStarting() const { return m_state.paymentStarting; }
    bool orderUnconfirmed() const { return m_state.orderUnconfirmed; }
    bool orderStalled() const { return m_state.orderStalled; }
    bool orderAwaitsPayment() const;
    // A card payment is under way (also when stalled): the idle countdown
    // does not cut it short.
    bool paymentUnderWay() const;
    const std::optional<Membership> &chosenMembership() const { return m_state.chosenMembership; }

Q_SIGNALS:
    void changed();

private:
    // Whether what an await was for is still wanted: the customer's sale
    // (saleGuard) or the order-following loop (pollGuard).
    using AwaitGuard = ::AwaitGuard<KioskSale>;
    AwaitGuard saleGuard() { return AwaitGuard(this, &KioskSale::m_saleGeneration); }
    AwaitGuard pollGuard() { return AwaitGuard(this, &KioskSale::m_pollGeneration); }

    QString currencyOfMain() const;
    std::optional<AccountSetup> demoAccountFor() const;
    enum class OrderLookup { adopted, none, unknown };
    bool waitingOnControl() const;
    int stallSeconds() const;
    void watchForStall();
    void takeOrder(const Order &order);
    void adoptOrder(const Order &order);
    QCoro::Task<OrderLookup> lookForThisSalesOrder(std::shared_ptr<ControlClient> client);
    QCoro::Task<void> continueWithAdopted(std::shared_ptr<ControlClient> client);
    void paymentNotStarted(const QString &text);
    QCoro::Task<void> payOn(std::shared_ptr<ControlClient> client, QString orderId);
    void resumeOrder(const Order &order);
    QCoro::Task<void> askForOrderInProgress(std::shared_ptr<ControlClient> client);
    QCoro::Task<void> _startPolling();
    void _onOrderEvent(const Order &order);

    Scheduler &m_scheduler;
    KioskConnection &m_connection;
    VisitFlow &m_flow;
    // The sale's own pauses (between polls); dispose() ends them.
    Sleeps m_sleeps{m_scheduler};
    bool m_disposed = false;

    SaleState m_state;
    SaleState m_told;
    // Fires when the sale's order has made no progress for stallSeconds().
    TimerHandle m_stallTimer;
    // Control could not say at connect whether it holds an order of this
    // kiosk in progress: asked again after each refresh until it answers.
    bool m_orderInProgressUnknown = false;
    // The connection whose question for an order in progress is on its way.
    std::optional<quint64> m_orderAskedInConnection;
    QMetaObject::Connection m_orderSubscription;
    quint64 m_pollGeneration = 0;
    // Raised by every reset(): an answer that arrives for a sale the
    // customer has left is dropped instead of reviving it.
    quint64 m_saleGeneration = 0;
};
