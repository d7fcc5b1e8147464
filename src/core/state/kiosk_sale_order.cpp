// The sale's order in Control: creating it, asking for the card payment,
// following it to its end, and picking it up again after a restart.
//
// Control is the source of truth for an order. Once createOrder may have
// reached it, the sale owns that order until Control reports it final, and
// after any answer that was lost, late or unreadable the kiosk asks Control
// where the order stands instead of guessing: a guess either charges a card
// twice (a second order for a sale whose first was paid) or tells a customer
// who paid that the payment failed.

#include "core/state/kiosk_sale.h"

#include "core/state/kiosk_connection.h"

#include "core/api/control_errors.h"

#include <algorithm>

namespace {

constexpr int pollWaitSeconds = 25;
constexpr qint64 pollFailurePauseMs = 2'000;
constexpr qint64 pollUnchangedPauseMs = 500;
// No order has this version: a long poll with it is answered at once with
// where the order stands now.
constexpr qint64 anyVersion = -1;

// Control read the request and turned it down, so it did nothing with it. A
// proxy's 4xx did not pass the request on either. Every other failure (5xx,
// no answer, an answer cut short or unreadable) may come after Control acted.
bool refusedUnacted(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ControlException &e) {
        const int status = e.statusCode().value_or(0);
        return status >= 400 && status < 500;
    } catch (...) {
    }
    return false;
}

// Whether an order Control holds is the one this cart would have made: the
// same lines in the same order. A gift card line has no id, so its amount
// stands for it.
bool sameLines(const Order &order, const Cart &cart)
{
    const QList<CartItem> items = cart.items();
    if (order.items.size() != items.size())
        return false;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const OrderItem &line = order.items[i];
        const CartItem &item = items[i];
        if (line.type != item.type || line.id != item.id)
            return false;
        if (!item.id && line.total != item.amount)
            return false;
    }
    return true;
}

} // namespace

bool KioskSale::orderAwaitsPayment() const
{
    const std::optional<Order> &order = m_state.order;
    return order && order->state == OrderState::created && order->payment == PaymentState::none
           && !m_state.paymentStarting && !m_state.orderUnconfirmed;
}

bool KioskSale::waitingOnControl() const
{
    if (m_flow.step() != KioskStep::payment)
        return false;
    if (m_state.paymentStarting || m_state.orderUnconfirmed)
        return true;
    return m_state.order && !isFinal(m_state.order->state) && !orderAwaitsPayment();
}

bool KioskSale::paymentUnderWay() const
{
    // Also when stalled: the page offers Finish, but a payment that may
    // still end well is not cut short by the countdown.
    return waitingOnControl();
}

int KioskSale::stallSeconds() const
{
    // As long as a page may sit idle, within sane bounds: a customer is
    // never left longer than that on a page without a way forward.
    return int(std::clamp<qint64>(m_connection.appearance().idleSeconds, 30, 120));
}

void KioskSale::watchForStall()
{
    m_stallTimer.cancel();
    if (!waitingOnControl())
        return;
    m_stallTimer = m_scheduler.singleShot(qint64(stallSeconds()) * 1000, [this] {
        if (!waitingOnControl())
            return;
        qDebug().noquote() << QStringLiteral("control: no progress of the sale's order for %1 s").arg(stallSeconds());
        m_state.orderStalled = true;
        m_flow.notify();
    });
}

void KioskSale::takeOrder(const Order &order)
{
    const std::optional<Order> held = m_state.order;
    const bool confirming = m_state.orderUnconfirmed;
    // Answers may overtake one another (a poll, an event, the answer to
    // pay); an older version than the one held says nothing new.
    if (held && !confirming && order.version < held->version) {
        m_flow.notify();
        return;
    }
    const bool moved = !held || confirming || order.version != held->version || order.state != held->state
                       || order.payment != held->payment;

    m_state.order = order;
    m_state.orderUnconfirmed = false;
    ++m_state.orderAnswers;
    if (moved)
        m_state.orderStalled = false;
    // A failure text belongs to a payment that did not start; once Control
    // reports the payment moving, the order's own state says it all.
    if (!orderAwaitsPayment() && !isFinal(order.state))
        m_state.error.reset();

    if (order.state == OrderState::completed && m_flow.step() == KioskStep::payment) {
        m_stallTimer.cancel();
        m_flow._go(KioskStep::done);
        return;
    }
    if (moved)
        watchForStall();
    // The countdown starts afresh when the payment ends, runs while the page
    // waits for the customer, and stops while a payment is under way.
    const bool ended = moved && isFinal(order.state) && (!held || confirming || !isFinal(held->state));
    if (ended || paymentUnderWay() || !m_flow.idleTimerRunning())
        m_flow._armIdle();
    m_flow.notify();
}

void KioskSale::adoptOrder(const Order &order)
{
    m_state.order = order;
    m_state.createUnsettled = false;
    m_state.cart = m_state.cart.copyWith(Cart::Changes{.discountMinor = order.discount});
}

QCoro::Task<KioskSale::OrderLookup> KioskSale::lookForThisSalesOrder(std::shared_ptr<ControlClient> client)
{
    const AwaitGuard sale = saleGuard();
    const std::optional<std::optional<Order>> current = co_await _safe(client->currentOrder());
    if (!sale.holds() || !current)
        co_return OrderLookup::unknown;
    if (*current && sameLines(**current, m_state.cart)) {
        adoptOrder(**current);
        co_return OrderLookup::adopted;
    }
    // Control answered: it holds no order of this sale in progress, so a new
    // one cannot make a second charge.
    m_state.createUnsettled = false;
    co_return OrderLookup::none;
}

QCoro::Task<void> KioskSale::pay()
{
    const std::shared_ptr<ControlClient> client = m_connection.client();
    if (!m_state.cart.mainItem || !client || m_state.paymentStarting || m_state.orderUnconfirmed)
        co_return;
    // A sum past what money can hold is no price anyone can pay.
    if (m_state.cart.overLimit())
        co_return;
    if (m_state.order) {
        // The sale owns this order: a payment is only ever asked for on it.
        if (orderAwaitsPayment() || m_state.order->state == OrderState::paymentDeclined)
            co_await payOn(client, m_state.order->id);
        co_return;
    }
    // A new order waits while Control cannot be reached; an order that may
    // already exist is looked for all the same.
    if (!m_state.createUnsettled && m_connection.serviceState() != ServiceState::ready)
        co_return;

    const QString earlierFailure = m_state.error.value_or(m_connection.t().get(QStringLiteral("terminal_offline")));
    m_state.error.reset();
    m_state.orderStalled = false;
    m_state.paymentStarting = true;
    m_flow._go(KioskStep::payment);
    watchForStall();
    const AwaitGuard sale = saleGuard();

    if (m_state.createUnsettled) {
        const OrderLookup found = co_await lookForThisSalesOrder(client);
        if (!sale.holds())
            co_return;
        if (found == OrderLookup::adopted) {
            co_await continueWithAdopted(client);
            co_return;
        }
        if (found == OrderLookup::unknown) {
            paymentNotStarted(earlierFailure);
            co_return;
        }
    }

    std::exception_ptr failure;
    try {
        client->setPendingAccount(demoAccountFor());

        const QList<CartItem> items = m_state.cart.items();
        std::optional<MemberInput> member = m_state.member;
        if (!m_state.member.id && m_state.member.name.isEmpty())
            member.reset();
        std::optional<QString> invoiceTo;
        if (needsInvoiceEmail() && !m_state.member.email.isEmpty())
            invoiceTo = m_state.member.email;
        const std::optional<QString> code = m_state.cart.code;

        // From here Control may hold an order of this sale, whatever comes back.
        m_state.createUnsettled = true;
        Order created = co_await client->createOrder(items, member, code, invoiceTo);
        if (!sale.holds())
            co_return;
        adoptOrder(created);
        m_flow.notify();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!sale.holds())
        co_return;
    if (!failure) {
        co_await payOn(client, m_state.order->id);
        co_return;
    }

    const QString text = failureText(failure);
    qDebug().noquote() << QStringLiteral("control: ") + text;
    if (refusedUnacted(failure)) {
        m_state.createUnsettled = false;
        paymentNotStarted(text);
        co_return;
    }
    // The order may exist without the kiosk knowing its id. Control is asked
    // before anything else happens, and the customer's one tap on Pay pays
    // that order rather than making another.
    const OrderLookup found = co_await lookForThisSalesOrder(client);
    if (!sale.holds())
        co_return;
    if (found == OrderLookup::adopted)
        co_await continueWithAdopted(client);
    else
        paymentNotStarted(text);
}

QCoro::Task<void> KioskSale::continueWithAdopted(std::shared_ptr<ControlClient> client)
{
    const Order order = *m_state.order;
    if (order.state == OrderState::created && order.payment == PaymentState::none) {
        co_await payOn(client, order.id);
        co_return;
    }
    // Its payment is already under way (the answer to pay was lost too):
    // follow it.
    m_state.paymentStarting = false;
    m_state.order.reset();
    takeOrder(order);
    _startPolling();
}

void KioskSale::paymentNotStarted(const QString &text)
{
    m_state.paymentStarting = false;
    m_state.error = text;
    m_stallTimer.cancel();
    // With no order the countdown runs again, so the failure page still goes
    // back to the attract screen when left alone.
    m_flow._armIdle();
    m_flow.notify();
}

QCoro::Task<void> KioskSale::payOn(std::shared_ptr<ControlClient> client, QString orderId)
{
    const AwaitGuard sale = saleGuard();
    const quint64 heard = m_state.orderAnswers;
    const bool shown = m_state.paymentStarting;
    m_state.error.reset();
    m_state.orderStalled = false;
    m_state.paymentStarting = true;
    m_flow._armIdle();
    watchForStall();
    // Progress instead of the buttons, unless the page already shows it.
    if (!shown)
        m_flow.notify();

    std::exception_ptr failure;
    try {
        Order paying = co_await client->pay(orderId);
        if (!sale.holds())
            co_return;
        m_state.paymentStarting = false;
        // Control may settle the payment in its answer (a code that covers
        // the whole amount, a terminal that declines at once): no poll would
        // report that again, so it is taken like any later change.
        takeOrder(paying);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!sale.holds())
        co_return;
    if (failure) {
        qDebug().noquote() << QStringLiteral("control: ") + failureText(failure);
        m_state.paymentStarting = false;
        if (m_state.orderAnswers == heard) {
            // Whether the terminal was asked is unknown: Control may have
            // taken the request and lost only its answer. The order is kept
            // and Control asked where it stands; paying again is offered only
            // once Control says the payment never started, and then on this
            // same order.
            m_state.error = failureText(failure);
            m_state.orderUnconfirmed = true;
        }
        // Otherwise Control has told where the order stands since: that
        // word counts, not the failure of a request it overtook.
        watchForStall();
        if (m_flow.step() == KioskStep::payment)
            m_flow._armIdle();
        m_flow.notify();
    }
    _startPolling();
}

QCoro::Task<void> KioskSale::retryPayment()
{
    const std::shared_ptr<ControlClient> client = m_connection.client();
    if (!m_state.order || !client || m_state.paymentStarting || m_state.orderUnconfirmed)
        co_return;
    if (m_state.order->state != OrderState::paymentDeclined && !orderAwaitsPayment())
        co_return;
    co_await payOn(client, m_state.order->id);
}

QCoro::Task<void> KioskSale::cancelPayment()
{
    const std::shared_ptr<ControlClient> client = m_connection.client();
    if (!m_state.order || !client)
        co_return;
    const QString orderId = m_state.order->id;
    // Whatever happens to the answer, the outcome arrives through the poll
    // that follows the order.
    co_await _safeVoid(client->cancelPayment(orderId));
}

QCoro::Task<void> KioskSale::_startPolling()
{
    ++m_pollGeneration;
    const AwaitGuard loop = pollGuard();
    while (loop.holds()) {
        const std::optional<Order> asked = m_state.order;
        const std::shared_ptr<ControlClient> client = m_connection.client();
        const bool confirming = m_state.orderUnconfirmed;
        if (!asked || !client || (isFinal(asked->state) && !confirming))
            co_return;

        const qint64 version = confirming ? anyVersion : asked->version;
        const std::optional<Order> answer = co_await _safe(client->order(asked->id, version, pollWaitSeconds));
        if (!loop.holds())
            co_return;

        if (answer && answer->id != asked->id) {
            qDebug().noquote() << QStringLiteral("control: asked about order %1, answered about %2")
                                      .arg(asked->id, answer->id);
        }
        if (!answer || answer->id != asked->id) {
            co_await m_sleeps.sleep(pollFailurePauseMs);
        } else if (m_state.orderUnconfirmed || answer->version > asked->version || answer->state != asked->state) {
            _onOrderEvent(*answer);
        } else {
            co_await m_sleeps.sleep(pollUnchangedPauseMs);
        }
    }
}

void KioskSale::_onOrderEvent(const Order &order)
{
    if (!m_state.order || m_state.order->id != order.id)
        return;
    takeOrder(order);
}

void KioskSale::clientClosing()
{
    QObject::disconnect(m_orderSubscription);
}

QCoro::Task<void> KioskSale::connected(std::shared_ptr<ControlClient> client)
{
    m_orderSubscription = QObject::connect(client.get(), &ControlClient::orderEvent, this,
                                           [this](const Order &order) { _onOrderEvent(order); });

    // Control may still hold a sale of this kiosk that is under way: pick it
    // up on the payment page, where the customer left it.
    co_await askForOrderInProgress(client);
}

void KioskSale::refreshTold(const std::shared_ptr<ControlClient> &client, bool reached)
{
    // While nobody is in a sale, Control is asked again for an order in
    // progress that it could not tell about before.
    if (reached && m_orderInProgressUnknown && m_flow.step() == KioskStep::attract)
        askForOrderInProgress(client);
}

void KioskSale::resumeOrder(const Order &order)
{
    m_flow._resetFlow();
    m_state.order = order;
    m_state.cart = Cart::fromOrder(order);
    if (m_state.cart.mainItem && m_state.cart.mainItem->id) {
        for (const Membership &membership : m_connection.catalog().memberships) {
            if (membership.id == *m_state.cart.mainItem->id) {
                m_state.chosenMembership = membership;
                break;
            }
        }
    }
    m_flow._go(KioskStep::payment);
    watchForStall();
    _startPolling();
}

QCoro::Task<void> KioskSale::askForOrderInProgress(std::shared_ptr<ControlClient> client)
{
    // One question at a time per connection; a new connection asks afresh.
    if (m_orderAskedInConnection == m_connection.generation())
        co_return;
    const quint64 asking = m_connection.generation();
    m_orderAskedInConnection = asking;
    QPointer<KioskSale> self(this);
    const KioskConnection::Guard connection = m_connection.guard();
    const AwaitGuard sale = saleGuard();
    const std::optional<std::optional<Order>> current = co_await _safe(client->currentOrder());
    if (!self)
        co_return;
    if (m_orderAskedInConnection == asking)
        m_orderAskedInConnection.reset();
    if (!connection.holds() || m_connection.client() != client)
        co_return;
    m_orderInProgressUnknown = !current.has_value();
    // Only a kiosk with no customer in a sale picks an order up; one that
    // started a sale meanwhile keeps it.
    if (!current || !*current || !sale.holds() || m_flow.step() != KioskStep::attract)
        co_return;
    resumeOrder(**current);
}
