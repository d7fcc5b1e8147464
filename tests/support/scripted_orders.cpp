/*
 * Fakes a Control's order endpoints on a FakeHttpServer. POST /orders builds an order priced from
 * the catalogue. pay queues the state changes of one scripted payment, and each GET of the order
 * applies the next queued change. cancel swaps the remaining changes for a cancellation while
 * canCancel still allows it. The four handlers share m_order and m_steps, and every handler but
 * create answers 404 until an order exists. The counters read the server's recorded requests
 * rather than handler state.
 */
#include "scripted_orders.h"

#include "core/api/demo_payment.h"

namespace {

using Changes = Order::Changes;

Changes paymentIs(PaymentState payment)
{
    return Changes{.payment = payment};
}

Changes orderIs(OrderState state, PaymentState payment)
{
    return Changes{.state = state, .payment = payment};
}

// The states a payment passes through after the terminal was asked for the
// card, up to the one the outcome ends in. `receipt`, `membership`: what the
// completed order reports.
QList<Changes> paymentSteps(const QString &outcome, const std::optional<QString> &receipt, bool membership)
{
    // Step counts by outcome: timeout gives 2, declined and unknown give 4, fiscalFailed gives 8;
    // any other word is treated as approved and gives 6.
    const Changes card = paymentIs(PaymentState::waitingForCard);
    if (outcome == DemoOutcome::timeout)
        return {card, orderIs(OrderState::paymentDeclined, PaymentState::timeout)};
    QList<Changes> steps{card, paymentIs(PaymentState::cardPresented), paymentIs(PaymentState::processing)};
    if (outcome == DemoOutcome::declined)
        return steps << orderIs(OrderState::paymentDeclined, PaymentState::declined);
    if (outcome == DemoOutcome::unknown)
        return steps << orderIs(OrderState::paymentUnknown, PaymentState::communicationLost);

    Changes approved = orderIs(OrderState::paymentApproved, PaymentState::approved);
    approved.authCode = QStringLiteral("482913");
    steps << approved << Changes{.state = OrderState::fiscalPending, .fiscalState = QStringLiteral("printing")};
    if (outcome == DemoOutcome::fiscalFailed)
        return steps << Changes{.state = OrderState::fiscalFailed,
                                .fiscalState = QStringLiteral("failed"),
                                .error = QStringLiteral("no paper")}
                     << Changes{.state = OrderState::reversing}
                     << Changes{.state = OrderState::failed, .error = QStringLiteral("reversed: no paper")};
    // The receipt number is set only for printer fiscal mode, and the membership fields only when
    // some line was a membership.
    Changes completed{.state = OrderState::completed, .fiscalState = QStringLiteral("completed"), .receiptNumber = receipt};
    if (membership) {
        completed.membershipState = QStringLiteral("active");
        completed.validUntil = ScriptedOrders::validUntil;
    }
    return steps << completed;
}

} // namespace

ScriptedOrders::ScriptedOrders(FakeHttpServer &server, Catalog catalog)
    : m_server(server), m_catalog(std::move(catalog)), m_nextOutcome(DemoOutcome::approved)
{
    // Only the one fixed orderId is routed, so requests for any other id reach none of these
    // handlers.
    const QString order = QStringLiteral("/orders/") + orderId;
    server.route("POST", QStringLiteral("/orders"), [this](const RecordedRequest &r) { return create(r); });
    server.route("POST", order + QStringLiteral("/pay"), [this](const RecordedRequest &) { return pay(); });
    server.route("POST", order + QStringLiteral("/pay/cancel"), [this](const RecordedRequest &) { return cancel(); });
    server.route("GET", order, [this](const RecordedRequest &) { return poll(); });
}

FakeReply ScriptedOrders::create(const RecordedRequest &request)
{
    const Json body = JsonRead::parse(request.body);
    Order order;
    order.id = orderId;
    // A gift card line takes the amount it was sent with and issues giftCardCode. A membership or
    // product line takes the name and amount of the catalogue entry with its id; when ids repeat,
    // the last such entry wins.
    for (const Json &line : body.at("items")) {
        const QString type = JsonRead::string(line, "type");
        const std::optional<qint64> id = JsonRead::optInteger(line, "id");
        OrderItem item{.type = type, .id = id};
        if (type == u"gift_card") {
            item.name = QStringLiteral("Gift card");
            item.total = JsonRead::integer(line, "amount");
            const Json *recipient = JsonRead::object(line, "recipient");
            order.giftCards.append(IssuedGiftCard{
                .code = giftCardCode,
                .amount = item.total,
                .recipientEmail = recipient ? JsonRead::optString(*recipient, "email") : std::nullopt});
        } else if (type == u"membership") {
            for (const Membership &m : m_catalog.memberships)
                if (m.id == id)
                    item = OrderItem{.type = type, .id = id, .name = m.name, .total = m.amount};
        } else {
            for (const Product &p : m_catalog.products)
                if (p.id == id)
                    item = OrderItem{.type = type, .id = id, .name = p.name, .total = p.amount};
        }
        // A line whose id matches no catalogue entry keeps only its type and id.
        order.items.append(item);
        order.subtotal += item.total;
    }
    // No discount is applied, so the amount to pay equals the subtotal.
    order.amount = order.subtotal;
    order.fiscalMode = body.contains("email_invoice_to") ? QStringLiteral("email") : QStringLiteral("printer");
    // A new order replaces any earlier one and drops the steps left over from the earlier payment.
    m_order = order;
    m_steps.clear();
    m_awaitingCard = false;
    return answer(201);
}

FakeReply ScriptedOrders::pay()
{
    if (!m_order)
        return FakeReply::json(404, R"({"message":"Unknown order"})");
    // The reply to pay already shows sentToTerminal; the scripted steps begin only with the next
    // poll.
    m_order = m_order->copyWith(orderIs(OrderState::paymentPending, PaymentState::sentToTerminal));
    bool membership = false;
    for (const OrderItem &item : m_order->items)
        membership = membership || item.type == u"membership";
    const std::optional<QString> receipt =
        m_order->fiscalMode == u"printer" ? std::optional<QString>(receiptNumber) : std::nullopt;
    // The outcome is used once: the next pay is approved again unless setNextOutcome is called
    // anew.
    m_steps = paymentSteps(m_nextOutcome, receipt, membership);
    m_nextOutcome = DemoOutcome::approved;
    m_awaitingCard = false;
    // Delayed by m_payDelayMs real milliseconds; zero answers at once.
    return answer().after(m_payDelayMs);
}

FakeReply ScriptedOrders::cancel()
{
    if (!m_order)
        return FakeReply::json(404, R"({"message":"Unknown order"})");
    // Too late once the card is on the terminal: the payment goes on.
    if (canCancel(m_order->payment)) {
        // Replacing the whole queue makes the next poll report the cancellation with nothing after
        // it; cancel answers 204 whether or not this took effect.
        m_steps = {orderIs(OrderState::paymentDeclined, PaymentState::cancelled)};
        // Clearing the flag lets a held-back poll deliver the cancellation.
        m_awaitingCard = false;
    }
    return FakeReply::noContent();
}

FakeReply ScriptedOrders::poll()
{
    if (!m_order)
        return FakeReply::json(404, R"({"message":"Unknown order"})");
    // Nothing new: the long poll ends with the order as it was.
    if (m_awaitingCard || m_steps.isEmpty())
        return answer();
    m_order = m_order->copyWith(m_steps.takeFirst());
    // With cardWaits on, the first poll after pay delivers waitingForCard and sets this flag.
    // Every later poll then returns the same order until cancel clears the flag and queues the
    // cancellation.
    m_awaitingCard = m_cardWaits && m_order->payment == PaymentState::waitingForCard;
    return answer();
}

FakeReply ScriptedOrders::answer(int status) const
{
    // Dereferences m_order without a check; every caller has already made sure an order exists.
    return FakeReply::json(status, JsonRead::dump(m_order->toJson()));
}

int ScriptedOrders::count(const QByteArray &method, const QString &path) const
{
    int n = 0;
    for (const RecordedRequest &r : m_server.requests())
        n += r.method == method && r.target.section(QLatin1Char('?'), 0, 0) == path;
    return n;
}

int ScriptedOrders::created() const
{
    return count("POST", QStringLiteral("/orders"));
}

int ScriptedOrders::paid() const
{
    return count("POST", QStringLiteral("/orders/") + orderId + QStringLiteral("/pay"));
}

int ScriptedOrders::cancelled() const
{
    return count("POST", QStringLiteral("/orders/") + orderId + QStringLiteral("/pay/cancel"));
}

Json ScriptedOrders::createdBody() const
{
    for (const RecordedRequest &r : m_server.requests())
        if (r.method == "POST" && r.target == u"/orders")
            return JsonRead::parse(r.body);
    // Returns a default Json when no order was created.
    return Json();
}
