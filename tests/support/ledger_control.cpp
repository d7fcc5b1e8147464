/*
 * Keeps an in-memory version of Control's order books on a ManualScheduler's virtual time,
 * reachable in two ways: LedgerClient answers ControlClient calls directly, and serve() installs
 * FakeHttpServer routes that answer from the same books. Both ways consult the plan made by
 * failNext through takeFault, which hands each endpoint's planned fault to the next call and may
 * let the books act first, so the change happens but its answer is lost. create, pay, cancel,
 * presentCard and declineCard move each Entry's order through its states. restart bumps a restart
 * count, which breaks waits in progress, and sets when Control is up again.
 */
#include "ledger_control.h"

#include "core/api/appearance.h"
#include "core/api/catalog.h"
#include "core/api/control_errors.h"
#include "core/api/control_health.h"
#include "core/api/json_read.h"
#include "fake_http_server.h"

#include <QUrlQuery>

namespace {

// Shared by LedgerClient and serve(), so both ways report the same catalog and health.
const QByteArray catalogJson = R"({"memberships":[{"id":1,"name":"Monthly","amount":150000}],)"
                               R"("addons":[{"id":31,"name":"Towel","amount":20000}]})";
const QByteArray healthJson = R"({"version":"9.1","kiosk_enabled":true,"terminal":"online","printer":"ready"})";

bool isOpen(const Order &order)
{
    return !isFinal(order.state);
}

// What a planned fault looks like to the kiosk through the live client.
[[noreturn]] void throwFault(LedgerControl::Fault fault)
{
    // Each case throws what the live client would raise for that fault on the wire; late leaves
    // the switch and throws a timeout.
    switch (fault) {
    case LedgerControl::Fault::lost:
        throw TransportError(TransportError::Kind::network, QStringLiteral("Connection closed"));
    case LedgerControl::Fault::proxy502:
        throw ControlException(QStringLiteral("Unexpected reply from Control (HTTP 502)"), 502);
    case LedgerControl::Fault::cutShort:
        throw TransportError(TransportError::Kind::network, QStringLiteral("Remote host closed the connection"));
    case LedgerControl::Fault::unreadable:
        throw ControlException(QStringLiteral("Unexpected reply from Control (HTTP 200)"), 200);
    case LedgerControl::Fault::late:
        break;
    }
    throw TransportError(TransportError::Kind::timeout, QStringLiteral("No answer from Control within 10 s"));
}

// The kiosk's side of the books: each call goes through the planned faults
// and Control's downtime, in virtual time.
class LedgerClient final : public ControlClient {
public:
    // Holds the books by reference, so the LedgerControl must outlive every client made by
    // client().
    explicit LedgerClient(LedgerControl &books) : m_books(books) {}

    QCoro::Task<ControlHealth> health() override
    {
        // These reads refuse while down but do not go through call, so no planned fault applies to
        // them.
        refuseWhileDown();
        co_return ControlHealth::fromJson(JsonRead::parse(healthJson));
    }
    QCoro::Task<Appearance> appearance() override
    {
        refuseWhileDown();
        co_return Appearance::fromJson(JsonRead::parse("{}"));
    }
    QCoro::Task<Catalog> catalog() override
    {
        refuseWhileDown();
        co_return Catalog::fromJson(JsonRead::parse(catalogJson));
    }
    QCoro::Task<std::optional<MemberMatch>> findMember(QString) override
    {
        refuseWhileDown();
        co_return MemberMatch{.id = 4821, .name = QStringLiteral("Ana")};
    }
    QCoro::Task<ProfileStart> profile(QString, ProfileQuery) override
    {
        // Profile lookups are refused with 501 at every call; checkCode below has no downtime
        // check.
        throw ControlException(QStringLiteral("HTTP 501"), 501);
        co_return ProfileStart();
    }
    QCoro::Task<MemberProfile> verifyProfile(QString, QString) override
    {
        throw ControlException(QStringLiteral("HTTP 501"), 501);
        co_return MemberProfile();
    }
    QCoro::Task<CodeCheck> checkCode(QString, QList<CartItem>) override
    {
        co_return CodeCheck{.ok = false, .message = QStringLiteral("No codes here")};
    }
    QCoro::Task<Order> createOrder(QList<CartItem> items, std::optional<MemberInput>, std::optional<QString>,
                                   std::optional<QString>) override
    {
        // call runs act at most once and before it suspends, so capturing items by reference is
        // sound here.
        Order order = co_await call<Order>(LedgerControl::Endpoint::create, [&] { return m_books.create(items); });
        co_return order;
    }
    QCoro::Task<Order> pay(QString orderId) override
    {
        Order order = co_await call<Order>(LedgerControl::Endpoint::pay, [&] { return m_books.pay(orderId); });
        co_return order;
    }
    QCoro::Task<void> cancelPayment(QString orderId) override
    {
        // call needs a value type, so cancel returns a placeholder bool.
        co_await call<bool>(LedgerControl::Endpoint::cancel, [&] {
            m_books.cancel(orderId);
            return true;
        });
    }
    QCoro::Task<Order> order(QString orderId, qint64 version, int waitSeconds) override
    {
        // The first read goes through call, so a planned poll fault applies before any wait.
        Order answer =
            co_await call<Order>(LedgerControl::Endpoint::poll, [&] { return m_books.get(orderId); });
        // The long poll: held until the order changes or the wait is over,
        // and cut off when Control goes down meanwhile.
        const int restarts = m_books.restarts();
        // Waiting 25 s from elapsed 1000 ms gives until = 26000; each round sleeps 250 ms of
        // virtual time and ends early once the version differs from the one the caller knows.
        const qint64 until = m_books.clock().elapsedMs() + qint64(waitSeconds) * 1000;
        while (answer.version == version && m_books.clock().elapsedMs() < until) {
            co_await m_books.clock().sleep(250);
            // Any restart during the wait resets the poll, even when Control is already up again.
            if (m_books.restarts() != restarts || m_disposed)
                throw TransportError(TransportError::Kind::network, QStringLiteral("Connection reset"));
            answer = m_books.get(orderId);
        }
        co_return answer;
    }
    QCoro::Task<std::optional<Order>> currentOrder() override
    {
        std::optional<Order> found = co_await call<std::optional<Order>>(LedgerControl::Endpoint::current,
                                                                          [&] { return m_books.current(); });
        co_return found;
    }
    // Later calls are refused and a long poll in progress is reset at its next tick.
    void dispose() override { m_disposed = true; }

private:
    void refuseWhileDown() const
    {
        if (m_books.down() || m_disposed)
            throw TransportError(TransportError::Kind::network, QStringLiteral("Connection refused"));
    }

    template <typename T, typename Act>
    QCoro::Task<T> call(LedgerControl::Endpoint endpoint, Act act)
    {
        // Refusal comes before the plan is taken, so a planned fault waits for the first call made
        // while Control is up.
        refuseWhileDown();
        bool acts = false;
        const std::optional<LedgerControl::Fault> fault = m_books.takeFault(endpoint, acts);
        // Without a fault the result, or a ControlException from the books, reaches the caller
        // unchanged.
        if (!fault)
            co_return act();
        if (acts) {
            try {
                act();
            } catch (...) {
                // Control refused; the answer saying so is lost all the same.
            }
        }
        // A late fault holds the caller 10 s of virtual time and then throws a timeout, or a reset
        // when Control restarted meanwhile.
        if (*fault == LedgerControl::Fault::late) {
            const int restarts = m_books.restarts();
            co_await m_books.clock().sleep(10'000);
            if (m_books.restarts() != restarts)
                throw TransportError(TransportError::Kind::network, QStringLiteral("Connection reset"));
        }
        throwFault(*fault);
    }

    LedgerControl &m_books;
    bool m_disposed = false;
};

// The same faults as seen on the wire: late never answers, so the client's own timeout decides.
// cutShort announces a 40-byte body and sends 20.
FakeReply faultReply(LedgerControl::Fault fault, const QByteArray &body)
{
    switch (fault) {
    case LedgerControl::Fault::lost:
        return FakeReply::resetConnection();
    case LedgerControl::Fault::proxy502:
        return FakeReply::raw(502, "text/html", "<html><body><h1>502 Bad Gateway</h1></body></html>");
    case LedgerControl::Fault::cutShort:
        return FakeReply::json(200, body).cutAfter(int(body.size() / 2));
    case LedgerControl::Fault::unreadable:
        return FakeReply::raw(200, "text/plain", "Service is starting");
    case LedgerControl::Fault::late:
        break;
    }
    return FakeReply::never();
}

QByteArray orderBody(const Order &order)
{
    return QByteArray::fromStdString(order.toJson().dump());
}

FakeReply refusal(const ControlException &e)
{
    // The exception's status, or 500 when it has none, with its message in a JSON body.
    return FakeReply::json(e.statusCode().value_or(500),
                           QByteArray::fromStdString(Json{{"message", e.message().toStdString()}}.dump()));
}

} // namespace

LedgerControl::LedgerControl(ManualScheduler &clock) : m_clock(clock) {}

std::shared_ptr<ControlClient> LedgerControl::client()
{
    return std::make_shared<LedgerClient>(*this);
}

void LedgerControl::failNext(Endpoint endpoint, Fault fault, bool acts)
{
    // A new plan replaces an earlier one for the same endpoint; plans do not queue.
    m_planned.insert(endpoint, Planned{fault, acts});
}

std::optional<LedgerControl::Fault> LedgerControl::takeFault(Endpoint endpoint, bool &acts)
{
    // The plan is consumed; acts is left untouched when there is none, so callers set it to false
    // first.
    const auto planned = m_planned.constFind(endpoint);
    if (planned == m_planned.constEnd())
        return std::nullopt;
    const Planned taken = *planned;
    m_planned.erase(planned);
    acts = taken.acts;
    return taken.fault;
}

void LedgerControl::restart(qint64 ms)
{
    // restart(3000) at elapsed 5000 ms gives a down-until time of 8000 ms.
    ++m_restarts;
    m_downUntil = m_clock.elapsedMs() + ms;
}

LedgerControl::Entry *LedgerControl::find(const QString &id)
{
    for (Entry &entry : m_books)
        if (entry.order.id == id)
            return &entry;
    return nullptr;
}

void LedgerControl::change(Entry &entry, const Order::Changes &changes)
{
    entry.order = entry.order.copyWith(changes);
}

Order LedgerControl::create(const QList<CartItem> &items)
{
    Entry entry;
    // Set when any earlier order is still open or was ever charged.
    for (const Entry &other : m_books)
        entry.madeBesideAnother = entry.madeBesideAnother || isOpen(other.order) || other.charged;
    Order &order = entry.order;
    // Numbers start at 1, so the first order is "CTRL-1".
    order.id = QStringLiteral("CTRL-%1").arg(++m_number);
    order.state = OrderState::created;
    order.payment = PaymentState::none;
    order.fiscalMode = QStringLiteral("printer");
    order.version = 1;
    for (const CartItem &item : items) {
        order.items.append(OrderItem{.type = item.type, .id = item.id, .name = item.name, .total = item.amount});
        order.amount += item.amount;
    }
    order.subtotal = order.amount;
    m_books.append(entry);
    return order;
}

Order LedgerControl::pay(const QString &id)
{
    Entry *entry = find(id);
    if (!entry)
        throw ControlException(QStringLiteral("Unknown order"), 404);
    const Order &order = entry->order;
    const bool fresh = order.state == OrderState::created && order.payment == PaymentState::none;
    // Final orders are refused with 409, except declined ones, which may start a new payment
    // attempt.
    if (isFinal(order.state) && order.state != OrderState::paymentDeclined)
        throw ControlException(QStringLiteral("Order %1 is already final").arg(id), 409);
    // An order already waiting for payment is returned as it is, so repeated pay calls start no
    // second attempt.
    if (fresh || order.state == OrderState::paymentDeclined) {
        ++entry->paymentsStarted;
        change(*entry, {.state = OrderState::paymentPending, .payment = PaymentState::waitingForCard});
        const int payment = entry->paymentsStarted;
        // The attempt number stops an old timer from declining a newer attempt: attempt 1 declined
        // at 20 s and attempt 2 started at 30 s leave attempt 1's 60 s timer doing nothing, while
        // attempt 2 times out at 90 s.
        m_cardWaits.push_back(m_clock.singleShot(60'000, [this, id, payment] {
            Entry *waiting = find(id);
            if (waiting && waiting->paymentsStarted == payment && waiting->order.payment == PaymentState::waitingForCard)
                change(*waiting, {.state = OrderState::paymentDeclined, .payment = PaymentState::timeout});
        }));
    }
    return entry->order;
}

void LedgerControl::cancel(const QString &id)
{
    Entry *entry = find(id);
    if (!entry)
        throw ControlException(QStringLiteral("Unknown order"), 404);
    // Cancel only changes an order waiting for a card; otherwise it does nothing and reports no
    // error.
    if (entry->order.payment == PaymentState::waitingForCard)
        change(*entry, {.state = OrderState::paymentDeclined, .payment = PaymentState::cancelled});
}

Order LedgerControl::get(const QString &id) const
{
    for (const Entry &entry : m_books)
        if (entry.order.id == id)
            return entry.order;
    throw ControlException(QStringLiteral("Unknown order"), 404);
}

std::optional<Order> LedgerControl::current() const
{
    // Newest first, so the most recently created open order is returned.
    for (auto it = m_books.crbegin(); it != m_books.crend(); ++it)
        if (isOpen(it->order))
            return it->order;
    return std::nullopt;
}

std::optional<Order> LedgerControl::waitingForCard() const
{
    for (const Entry &entry : m_books)
        if (entry.order.payment == PaymentState::waitingForCard)
            return entry.order;
    return std::nullopt;
}

bool LedgerControl::presentCard()
{
    // Only the first order waiting for a card is charged; its receipt reads like "R-CTRL-1".
    // Returns false when none waits.
    for (Entry &entry : m_books) {
        if (entry.order.payment != PaymentState::waitingForCard)
            continue;
        entry.charged = true;
        change(entry, {.state = OrderState::completed,
                       .payment = PaymentState::approved,
                       .fiscalState = QStringLiteral("completed"),
                       .receiptNumber = QStringLiteral("R-%1").arg(entry.order.id)});
        return true;
    }
    return false;
}

bool LedgerControl::declineCard()
{
    for (Entry &entry : m_books) {
        if (entry.order.payment != PaymentState::waitingForCard)
            continue;
        change(entry, {.state = OrderState::paymentDeclined, .payment = PaymentState::declined});
        return true;
    }
    return false;
}

int LedgerControl::paymentsStarted() const
{
    int n = 0;
    for (const Entry &entry : m_books)
        n += entry.paymentsStarted;
    return n;
}

int LedgerControl::charges() const
{
    int n = 0;
    for (const Entry &entry : m_books)
        n += entry.charged;
    return n;
}

void LedgerControl::serve(FakeHttpServer &server)
{
    // A request is answered from the books as Control would; a planned
    // fault then replaces the answer on the wire, after Control acted when
    // the plan says so.
    const auto answer = [this](Endpoint endpoint, std::function<QByteArray()> act) {
        return [this, endpoint, act](const RecordedRequest &) {
            bool acts = false;
            const std::optional<Fault> fault = takeFault(endpoint, acts);
            QByteArray body;
            try {
                // Without a fault a refusal from the books is answered as an error reply; with a
                // fault the fault reply goes out either way.
                if (!fault || acts)
                    body = act();
            } catch (const ControlException &e) {
                if (!fault)
                    return refusal(e);
            }
            if (fault)
                return faultReply(*fault, body.isEmpty() ? QByteArray("{}") : body);
            // An empty body without a fault, as from /orders/current with no open order, is
            // answered 204.
            return body.isEmpty() ? FakeReply::noContent() : FakeReply::json(200, body);
        };
    };
    // These fixed routes answer the same at every request; no planned fault reaches them.
    server.route("GET", "/health", FakeReply::json(200, healthJson));
    server.route("GET", "/config", FakeReply::json(200, "{}"));
    server.route("GET", "/catalog", FakeReply::json(200, catalogJson));
    server.route("GET", "/orders/current", answer(Endpoint::current, [this] {
                     const std::optional<Order> open = current();
                     return open ? orderBody(*open) : QByteArray();
                 }));
    server.route("POST", "/orders", [this, &server, answer](const RecordedRequest &request) {
        const Json body = JsonRead::parse(request.body);
        QList<CartItem> items;
        for (const Json &line : body.at("items")) {
            CartItem item;
            item.type = QString::fromStdString(line.value("type", std::string()));
            if (line.contains("id"))
                item.id = line.at("id").get<qint64>();
            // A missing amount defaults to the catalog amount of its type.
            item.amount = line.value("amount", qint64(item.type == u"membership" ? 150000 : 20000));
            items.append(item);
        }
        // The answer is built and applied at once, so a planned create fault applies to this very
        // request.
        return answer(Endpoint::create, [this, &server, items, answer] {
            const Order made = create(items);
            // Each order gets its own addresses, as it would on Control.
            const QString base = QStringLiteral("/orders/") + made.id;
            // Routes for an order exist only once create acted; they capture this and the server,
            // so both must outlive the server's routes.
            server.route("POST", base + QStringLiteral("/pay"),
                         answer(Endpoint::pay, [this, id = made.id] { return orderBody(pay(id)); }));
            server.route("POST", base + QStringLiteral("/pay/cancel"), answer(Endpoint::cancel, [this, id = made.id] {
                             cancel(id);
                             return QByteArray("{}");
                         }));
            // Answered at once: a real wait would hold the test in real
            // time, and the kiosk's pause after an unchanged answer is on
            // virtual time anyway.
            server.route("GET", base, answer(Endpoint::poll, [this, id = made.id] { return orderBody(get(id)); }));
            return orderBody(made);
        })(request);
    });
}
