// The sale's order in Control: creating it, asking for the card payment,
// following it to its end, and picking it up again after a restart.
//
// Control is the source of truth for an order. Once createOrder may have
// reached it, the sale owns that order until Control reports it final, and
// after any answer that was lost, late or unreadable the kiosk asks Control
// where the order stands instead of guessing: a guess either charges a card
// twice (a second order for a sale whose first was paid) or tells a customer
// who paid that the payment failed.

#include "core/state/kiosk_controller.h"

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

bool KioskController::orderAwaitsPayment() const
{
    const std::optional<Order> &order = m_sale.order;
    return order && order->state == OrderState::created && order->payment == PaymentState::none
           && !m_sale.paymentStarting && !m_sale.orderUnconfirmed;
}

bool KioskController::reconnecting() const
{
    return serviceState() != ServiceState::ready && m_step != KioskStep::attract
           && m_step != KioskStep::payment && m_step != KioskStep::done;
}

bool KioskController::waitingOnControl() const
{
    if (m_step != KioskStep::payment)
        return false;
    if (m_sale.paymentStarting || m_sale.orderUnconfirmed)
        return true;
    return m_sale.order && !isFinal(m_sale.order->state) && !orderAwaitsPayment();
}

bool KioskController::paymentUnderWay() const
{
    // Also when stalled: the page offers Finish, but a payment that may
    // still end well is not cut short by the countdown.
    return waitingOnControl();
}

int KioskController::stallSeconds() const
{
    // As long as a page may sit idle, within sane bounds: a customer is
    // never left longer than that on a page without a way forward.
    return int(std::clamp<qint64>(appearance().idleSeconds, 30, 120));
}

void KioskController::watchForStall()
{
    m_stallTimer.cancel();
    if (!waitingOnControl())
        return;
    m_stallTimer = m_scheduler.singleShot(qint64(stallSeconds()) * 1000, [this] {
        if (!waitingOnControl())
            return;
        qDebug().noquote() << QStringLiteral("control: no progress of the sale's order for %1 s").arg(stallSeconds());
        m_sale.orderStalled = true;
        notify();
    });
}

void KioskController::takeOrder(const Order &order)
{
    const std::optional<Order> held = m_sale.order;
    const bool confirming = m_sale.orderUnconfirmed;
    // Answers may overtake one another (a poll, an event, the answer to
    // pay); an older version than the one held says nothing new.
    if (held && !confirming && order.version < held->version) {
        notify();
        return;
    }
    const bool moved = !held || confirming || order.version != held->version || order.state != held->state
                       || order.payment != held->payment;

    m_sale.order = order;
    m_sale.orderUnconfirmed = false;
    ++m_sale.orderAnswers;
    if (moved)
        m_sale.orderStalled = false;
    // A failure text belongs to a payment that did not start; once Control
    // reports the payment moving, the order's own state says it all.
    if (!orderAwaitsPayment() && !isFinal(order.state))
        m_sale.error.reset();

    if (order.state == OrderState::completed && m_step == KioskStep::payment) {
        m_stallTimer.cancel();
        _go(KioskStep::done);
        return;
    }
    if (moved)
        watchForStall();
    // The countdown starts afresh when the payment ends, runs while the page
    // waits for the customer, and stops while a payment is under way.
    const bool ended = moved && isFinal(order.state) && (!held || confirming || !isFinal(held->state));
    if (ended || paymentUnderWay() || !m_idleTimer.isActive())
        _armIdle();
    notify();
}

void KioskController::adoptOrder(const Order &order)
{
    m_sale.order = order;
    m_sale.createUnsettled = false;
    m_sale.cart = m_sale.cart.copyWith(Cart::Changes{.discountMinor = order.discount});
}

QCoro::Task<KioskController::OrderLookup> KioskController::lookForThisSalesOrder(std::shared_ptr<ControlClient> client)
{
    const AwaitGuard sale = saleGuard();
    const std::optional<std::optional<Order>> current = co_await _safe(client->currentOrder());
    if (!sale.holds() || !current)
        co_return OrderLookup::unknown;
    if (*current && sameLines(**current, m_sale.cart)) {
        adoptOrder(**current);
        co_return OrderLookup::adopted;
    }
    // Control answered: it holds no order of this sale in progress, so a new
    // one cannot make a second charge.
    m_sale.createUnsettled = false;
    co_return OrderLookup::none;
}

QCoro::Task<void> KioskController::pay()
{
    const std::shared_ptr<ControlClient> client = m_connection.client();
    if (!m_sale.cart.mainItem || !client || m_sale.paymentStarting || m_sale.orderUnconfirmed)
        co_return;
    // A sum past what money can hold is no price anyone can pay.
    if (m_sale.cart.overLimit())
        co_return;
    if (m_sale.order) {
        // The sale owns this order: a payment is only ever asked for on it.
        if (orderAwaitsPayment() || m_sale.order->state == OrderState::paymentDeclined)
            co_await payOn(client, m_sale.order->id);
        co_return;
    }
    // A new order waits while Control cannot be reached; an order that may
    // already exist is looked for all the same.
    if (!m_sale.createUnsettled && serviceState() != ServiceState::ready)
        co_return;

    const QString earlierFailure = m_sale.error.value_or(t().get(QStringLiteral("terminal_offline")));
    m_sale.error.reset();
    m_sale.orderStalled = false;
    m_sale.paymentStarting = true;
    _go(KioskStep::payment);
    watchForStall();
    const AwaitGuard sale = saleGuard();

    if (m_sale.createUnsettled) {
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

        const QList<CartItem> items = m_sale.cart.items();
        std::optional<MemberInput> member = m_sale.member;
        if (!m_sale.member.id && m_sale.member.name.isEmpty())
            member.reset();
        std::optional<QString> invoiceTo;
        if (needsInvoiceEmail() && !m_sale.member.email.isEmpty())
            invoiceTo = m_sale.member.email;
        const std::optional<QString> code = m_sale.cart.code;

        // From here Control may hold an order of this sale, whatever comes back.
        m_sale.createUnsettled = true;
        Order created = co_await client->createOrder(items, member, code, invoiceTo);
        if (!sale.holds())
            co_return;
        adoptOrder(created);
        notify();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!sale.holds())
        co_return;
    if (!failure) {
        co_await payOn(client, m_sale.order->id);
        co_return;
    }

    const QString text = failureText(failure);
    qDebug().noquote() << QStringLiteral("control: ") + text;
    if (refusedUnacted(failure)) {
        m_sale.createUnsettled = false;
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

QCoro::Task<void> KioskController::continueWithAdopted(std::shared_ptr<ControlClient> client)
{
    const Order order = *m_sale.order;
    if (order.state == OrderState::created && order.payment == PaymentState::none) {
        co_await payOn(client, order.id);
        co_return;
    }
    // Its payment is already under way (the answer to pay was lost too):
    // follow it.
    m_sale.paymentStarting = false;
    m_sale.order.reset();
    takeOrder(order);
    _startPolling();
}

void KioskController::paymentNotStarted(const QString &text)
{
    m_sale.paymentStarting = false;
    m_sale.error = text;
    m_stallTimer.cancel();
    // With no order the countdown runs again, so the failure page still goes
    // back to the attract screen when left alone.
    _armIdle();
    notify();
}

QCoro::Task<void> KioskController::payOn(std::shared_ptr<ControlClient> client, QString orderId)
{
    const AwaitGuard sale = saleGuard();
    const quint64 heard = m_sale.orderAnswers;
    const bool shown = m_sale.paymentStarting;
    m_sale.error.reset();
    m_sale.orderStalled = false;
    m_sale.paymentStarting = true;
    _armIdle();
    watchForStall();
    // Progress instead of the buttons, unless the page already shows it.
    if (!shown)
        notify();

    std::exception_ptr failure;
    try {
        Order paying = co_await client->pay(orderId);
        if (!sale.holds())
            co_return;
        m_sale.paymentStarting = false;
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
        m_sale.paymentStarting = false;
        if (m_sale.orderAnswers == heard) {
            // Whether the terminal was asked is unknown: Control may have
            // taken the request and lost only its answer. The order is kept
            // and Control asked where it stands; paying again is offered only
            // once Control says the payment never started, and then on this
            // same order.
            m_sale.error = failureText(failure);
            m_sale.orderUnconfirmed = true;
        }
        // Otherwise Control has told where the order stands since: that
        // word counts, not the failure of a request it overtook.
        watchForStall();
        if (m_step == KioskStep::payment)
            _armIdle();
        notify();
    }
    _startPolling();
}

QCoro::Task<void> KioskController::retryPayment()
{
    const std::shared_ptr<ControlClient> client = m_connection.client();
    if (!m_sale.order || !client || m_sale.paymentStarting || m_sale.orderUnconfirmed)
        co_return;
    if (m_sale.order->state != OrderState::paymentDeclined && !orderAwaitsPayment())
        co_return;
    co_await payOn(client, m_sale.order->id);
}

QCoro::Task<void> KioskController::cancelPayment()
{
    const std::shared_ptr<ControlClient> client = m_connection.client();
    if (!m_sale.order || !client)
        co_return;
    const QString orderId = m_sale.order->id;
    // Whatever happens to the answer, the outcome arrives through the poll
    // that follows the order.
    co_await _safeVoid(client->cancelPayment(orderId));
}

QCoro::Task<void> KioskController::_startPolling()
{
    ++m_pollGeneration;
    const AwaitGuard loop = pollGuard();
    while (loop.holds()) {
        const std::optional<Order> asked = m_sale.order;
        const std::shared_ptr<ControlClient> client = m_connection.client();
        const bool confirming = m_sale.orderUnconfirmed;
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
        } else if (m_sale.orderUnconfirmed || answer->version > asked->version || answer->state != asked->state) {
            _onOrderEvent(*answer);
        } else {
            co_await m_sleeps.sleep(pollUnchangedPauseMs);
        }
    }
}

void KioskController::_onOrderEvent(const Order &order)
{
    if (!m_sale.order || m_sale.order->id != order.id)
        return;
    takeOrder(order);
}

void KioskController::resumeOrder(const Order &order)
{
    _resetFlow();
    m_sale.order = order;
    m_sale.cart = Cart::fromOrder(order);
    if (m_sale.cart.mainItem && m_sale.cart.mainItem->id) {
        for (const Membership &membership : catalog().memberships) {
            if (membership.id == *m_sale.cart.mainItem->id) {
                m_sale.chosenMembership = membership;
                break;
            }
        }
    }
    _go(KioskStep::payment);
    watchForStall();
    _startPolling();
}

QCoro::Task<void> KioskController::askForOrderInProgress(std::shared_ptr<ControlClient> client)
{
    // One question at a time per connection; a new connection asks afresh.
    if (m_orderAskedInConnection == m_connection.generation())
        co_return;
    const quint64 asking = m_connection.generation();
    m_orderAskedInConnection = asking;
    QPointer<KioskController> self(this);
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
    if (!current || !*current || !sale.holds() || m_step != KioskStep::attract)
        co_return;
    resumeOrder(**current);
}
