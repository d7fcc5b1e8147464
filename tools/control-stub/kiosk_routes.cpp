/*
 * Turns one kiosk request into an Answer. route matches the path and method, reads the JSON body
 * through StubBody, awaits the matching demo operation and writes its record as a JSON reply. It
 * also marks any order created or touched, and whether a payment got going. answer wraps route and
 * turns each kind of thrown failure into an HTTP status. handles and endpoint map a path to
 * whether it is served here and to the name the fault switches use.
 */
#include "kiosk_routes.h"

#include "core/api/control_errors.h"
#include "core/api/profile.h"

namespace {

using KioskRoutes::Answer;

// Wraps a reply that concerns no order: neither created nor seen is set, and paymentStarted stays
// false.
Answer replied(StubReply reply)
{
    return Answer{std::move(reply), std::nullopt, std::nullopt};
}

// A 200 with the order's JSON, with the order recorded as seen; created is left for the caller to
// set.
Answer orderReply(const Order &order)
{
    return Answer{StubReply::json(200, order.toJson()), std::nullopt, order};
}

StubReply methodNotAllowed()
{
    return StubReply::message(405, QStringLiteral("Method not allowed"));
}

// "orders/ID/pay" and "orders/ID/pay/cancel": the id, and which of them.
struct PayPath {
    QString orderId;
    bool cancel = false;
};

// Splitting "/orders/42/pay" gives "", "orders", "42", "pay": the leading slash makes an empty
// first part, so the id sits at index 2 and an optional "cancel" at index 4. An empty id, as in
// "/orders//pay", gives nothing.
std::optional<PayPath> payPath(const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    // "", "orders", id, "pay"[, "cancel"]
    if (parts.size() < 4 || parts.size() > 5 || parts.at(1) != QLatin1String("orders") || parts.at(2).isEmpty()
        || parts.at(3) != QLatin1String("pay"))
        return std::nullopt;
    // Five parts only when the last is "cancel", so "/orders/42/pay/retry" is not a pay path.
    if (parts.size() == 5 && parts.at(4) != QLatin1String("cancel"))
        return std::nullopt;
    return PayPath{parts.at(2), parts.size() == 5};
}

// The demo, request and switches are taken by value because the coroutine frame outlives the
// caller's arguments. Exceptions thrown here, by StubBody or the demo, are turned into replies by
// answer below.
QCoro::Task<Answer> route(std::shared_ptr<DemoControlClient> demo, StubRequest request, StubFaults faults)
{
    const QString &path = request.path;
    const bool get = request.method == "GET";
    const bool post = request.method == "POST";

    if (path == QLatin1String("/health")) {
        if (!get)
            co_return replied(methodNotAllowed());
        // The demo's own health is returned with the switch-driven fields overwritten by healthOf.
        const ControlHealth demoHealth = co_await demo->health();
        co_return replied(StubReply::json(200, KioskRoutes::healthOf(demoHealth, faults).toJson()));
    }
    if (path == QLatin1String("/config")) {
        if (!get)
            co_return replied(methodNotAllowed());
        const Appearance appearance = co_await demo->appearance();
        co_return replied(StubReply::json(200, appearance.toJson()));
    }
    if (path == QLatin1String("/catalog")) {
        if (!get)
            co_return replied(methodNotAllowed());
        const Catalog catalog = co_await demo->catalog();
        co_return replied(StubReply::json(200, catalog.toJson()));
    }
    if (path == QLatin1String("/orders/current")) {
        if (!get)
            co_return replied(methodNotAllowed());
        const std::optional<Order> current = co_await demo->currentOrder();
        if (!current)
            co_return replied(StubReply::noContent());
        co_return orderReply(*current);
    }

    // Every remaining route is a POST. A GET on "/orders" or on a pay path ends here with 405, and
    // so does a non-POST request to a path nothing matches, rather than the 404 at the end.
    if (!post)
        co_return replied(methodNotAllowed());
    // The body is read only after the GET routes, which never look at it, and is shared by every
    // POST route below.
    const Json body = StubBody::object(request.body);

    if (path == QLatin1String("/members/find")) {
        const QString query = StubBody::requireString(body, "query");
        const std::optional<MemberMatch> match = co_await demo->findMember(query);
        Json out = Json::object();
        // A miss is still a 200, with "member" as JSON null.
        out["member"] = match ? match->toJson() : Json();
        co_return replied(StubReply::json(200, out));
    }
    if (path == QLatin1String("/members/profile")) {
        ControlClient::ProfileQuery query;
        query.scan = StubBody::optString(body, "scan");
        query.email = StubBody::optString(body, "email");
        const QString language = StubBody::optString(body, "lang").value_or(QStringLiteral("en"));
        // At least one of scan and email must be given; lang falls back to "en" when absent.
        if (!query.scan && !query.email)
            throw BadRequest(QStringLiteral("\"scan\" or \"email\" is needed"));
        const ProfileStart start = co_await demo->profile(language, query);
        co_return replied(StubReply::json(200, start.toJson()));
    }
    if (path == QLatin1String("/members/profile/verify")) {
        const QString challenge = StubBody::requireString(body, "challenge");
        const QString code = StubBody::requireString(body, "code");
        const MemberProfile profile = co_await demo->verifyProfile(challenge, code);
        Json out = Json::object();
        out["member"] = profile.toJson();
        co_return replied(StubReply::json(200, out));
    }
    if (path == QLatin1String("/codes/check")) {
        const QString code = StubBody::requireString(body, "code");
        // The current catalogue is fetched so that cartLines can read the items against it.
        const Catalog catalog = co_await demo->catalog();
        const QList<CartItem> lines = StubBody::cartLines(body, "items", catalog);
        const CodeCheck check = co_await demo->checkCode(code, lines);
        // A code that does not apply becomes a 422 carrying the demo's message, not a 200 with ok
        // false.
        if (!check.ok)
            co_return replied(StubReply::message(422, check.message));
        co_return replied(StubReply::json(200, check.toJson()));
    }
    if (path == QLatin1String("/orders")) {
        const Catalog catalog = co_await demo->catalog();
        const QList<CartItem> lines = StubBody::cartLines(body, "items", catalog);
        if (lines.isEmpty())
            throw BadRequest(QStringLiteral("an order needs at least one line"));
        const std::optional<MemberInput> member = StubBody::member(body);
        const std::optional<QString> code = StubBody::optString(body, "code");
        const std::optional<QString> invoiceTo = StubBody::optString(body, "email_invoice_to");
        const Order created = co_await demo->createOrder(lines, member, code, invoiceTo);
        // orderReply already records the order as seen; setting created as well lets the caller
        // tell a new order apart.
        Answer answer = orderReply(created);
        answer.created = created;
        co_return answer;
    }
    if (const std::optional<PayPath> pay = payPath(path)) {
        if (pay->cancel) {
            // cancelPayment's result is not used. The reply is the order as the demo knows it
            // afterwards, or an empty object, still with 200, when it does not know the id.
            co_await demo->cancelPayment(pay->orderId);
            const std::optional<Order> after = demo->knownOrder(pay->orderId);
            Answer answer = replied(after ? StubReply::json(200, after->toJson()) : StubReply::json(200, Json::object()));
            answer.seen = after;
            co_return answer;
        }
        // The version is compared across the call. If the order was at version 3 and pay returns
        // version 4, this call started the terminal; an unchanged 3 means a payment already under
        // way was answered as it stands. An order the demo did not know beforehand never counts as
        // started.
        const std::optional<Order> before = demo->knownOrder(pay->orderId);
        const Order paying = co_await demo->pay(pay->orderId);
        Answer answer = orderReply(paying);
        // The demo answers a payment under way as it stands: only a changed
        // order means the terminal was set going.
        answer.paymentStarted = before && paying.version != before->version;
        co_return answer;
    }
    // Reached only by a POST to a path none of the routes above match.
    co_return replied(StubReply::message(404, QStringLiteral("Not found")));
}

} // namespace

// Pay paths carry an id, so they are matched by shape through payPath. The long poll "/orders/ID"
// is in neither list and is not answered here.
bool KioskRoutes::handles(const QString &path)
{
    static const QStringList fixed{
        QStringLiteral("/health"),         QStringLiteral("/config"),
        QStringLiteral("/catalog"),        QStringLiteral("/members/find"),
        QStringLiteral("/members/profile"), QStringLiteral("/members/profile/verify"),
        QStringLiteral("/codes/check"),    QStringLiteral("/orders"),
        QStringLiteral("/orders/current"),
    };
    return fixed.contains(path) || payPath(path).has_value();
}

QString KioskRoutes::endpoint(const QString &path)
{
    // Pay paths are checked first because handles accepts them too, and they would then be named
    // by their full path with the id in it.
    if (const std::optional<PayPath> pay = payPath(path))
        return pay->cancel ? QStringLiteral("pay/cancel") : QStringLiteral("pay");
    if (handles(path))
        return path.mid(1);
    // "/orders/ID": the order's long poll.
    if (path.startsWith(QLatin1String("/orders/")) && path.count(QLatin1Char('/')) == 2)
        return QStringLiteral("poll");
    return {};
}

// Only the version and the four switch-driven fields change; every other field of the demo's
// health passes through.
ControlHealth KioskRoutes::healthOf(ControlHealth demo, const StubFaults &faults)
{
    // Staff read it after a "v" on the setup page: a number, marked as the
    // stand-in so nobody takes it for their real Control.
    demo.version = QStringLiteral(KIOSK_STUB_VERSION);
    demo.terminal = faults.terminal;
    demo.kioskEnabled = faults.kioskEnabled;
    demo.printer = faults.printer;
    demo.terminalProvider = faults.terminalProvider;
    return demo;
}

QCoro::Task<Answer> KioskRoutes::answer(std::shared_ptr<DemoControlClient> demo, StubRequest request,
                                         StubFaults faults)
{
    // The specific failure kinds are caught ahead of std::exception, which turns anything else
    // into a 500 carrying its what() text.
    try {
        Answer answer = co_await route(demo, std::move(request), std::move(faults));
        co_return answer;
    } catch (const BadRequest &refused) {
        co_return replied(StubReply::message(400, refused.message()));
    } catch (const UnknownItem &unknown) {
        co_return replied(StubReply::message(422, unknown.message()));
    } catch (const ProfileRejected &rejected) {
        Json out = Json::object();
        out["reason"] = JsonRead::toStd(rejected.reason());
        // tries_left is JSON null when the rejection gives no count.
        out["tries_left"] = rejected.triesLeft() ? Json(*rejected.triesLeft()) : Json();
        co_return replied(StubReply::json(422, out));
    } catch (const ControlException &failure) {
        // A Control failure without a status code is reported as 500.
        co_return replied(StubReply::message(failure.statusCode().value_or(500), failure.message()));
    } catch (const JsonTypeError &unreadable) {
        co_return replied(StubReply::message(400, QString::fromUtf8(unreadable.what())));
    } catch (const std::exception &failure) {
        co_return replied(StubReply::message(500, QString::fromUtf8(failure.what())));
    }
}
