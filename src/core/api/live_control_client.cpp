/*
 * Every call to Control goes through exchange, which resolves a relative path against the base
 * address, adds the bearer token and JSON headers, sends a GET or a send-once POST, waits on
 * m_network and returns the status, content type and body as a Reply. decode turns a Reply into
 * Control's object and strips the token from any ControlException text; getObject and postObject
 * chain the two, and the public calls build their JSON bodies and pass the result to the matching
 * fromJson. verifyProfile, checkCode and cancelPayment look at the Reply or the exception
 * themselves, because for them some error statuses carry an answer.
 */
#include "core/api/live_control_client.h"

#include "core/api/send_once_body.h"

#include "core/api/control_errors.h"
#include "core/api/reply_decoding.h"
#include "core/api/request_deadline.h"
#include "core/api/secret_redaction.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <stdexcept>

namespace {

// An order id as one path segment. Ids are used as Control gave them; only
// what would change the address around them ("/", "?", "#", "%", blanks,
// non-ASCII) is percent-encoded, which leaves ordinary ids untouched.
QString orderSegment(const QString &orderId)
{
    // "." and ".." would be removed from the path by address resolution, and
    // QUrl decodes "%2E" back to ".".
    if (orderId == QLatin1String(".") || orderId == QLatin1String(".."))
        throw std::invalid_argument("\"" + orderId.toStdString() + "\" is not an order id");
    // Letters, digits and "-._~" are never encoded, and the excluded signs are all allowed inside
    // a path segment, so "A-17" stays as it is while "A/7?x" becomes "A%2F7%3Fx".
    return QString::fromLatin1(QUrl::toPercentEncoding(orderId, "!$&'()*+,;=:@"));
}

// `rest` is appended unencoded, so it must be a fixed path tail; ordersPath("42", "/pay") gives
// "orders/42/pay", relative to the base address.
QString ordersPath(const QString &orderId, const char *rest = "")
{
    return QStringLiteral("orders/") + orderSegment(orderId) + QLatin1String(rest);
}

// The token as a header value. Line breaks and other control characters
// cannot be part of a header and would start new ones, so they are left out.
QByteArray bearer(const QString &token)
{
    // Only bytes below 0x20 and 0x7f are dropped: a token "ab\ncd" gives "Bearer abcd", while the
    // bytes of non-ASCII characters are kept as UTF-8.
    QByteArray value = "Bearer ";
    for (const char c : token.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f)
            value.append(c);
    }
    return value;
}

// Items keep cart order; an empty cart still sends "[]", not a missing key.
Json itemsJson(const QList<CartItem> &items)
{
    Json array = Json::array();
    for (const CartItem &item : items)
        array.push_back(item.toJson());
    return array;
}

} // namespace

// Delegates with the default limits: 5 s for GET, 10 s for POST, 35 s for the long poll.
LiveControlClient::LiveControlClient(QUrl baseUrl, QString token, QObject *parent)
    : LiveControlClient(std::move(baseUrl), std::move(token), ControlTimeouts{}, parent)
{
}

LiveControlClient::LiveControlClient(QUrl baseUrl, QString token, ControlTimeouts timeouts,
                                     QObject *parent)
    : ControlClient(parent), m_baseUrl(std::move(baseUrl)), m_token(std::move(token)),
      m_timeouts(timeouts), m_network(this)
{
}

LiveControlClient::~LiveControlClient() = default;

void LiveControlClient::dispose()
{
    m_network.close();
}

void LiveControlClient::abortCallsUnderWay()
{
    m_network.abortUnderWay();
}

QCoro::Task<LiveControlClient::Reply> LiveControlClient::exchange(QString relative,
                                                                  std::optional<Json> body,
                                                                  std::chrono::milliseconds timeout)
{
    QNetworkAccessManager &network = m_network.open();
    QNetworkRequest request(m_baseUrl.resolved(QUrl(relative)));
    request.setRawHeader("Authorization", bearer(m_token));
    request.setRawHeader("Accept", "application/json");
    // A redirect is an answer of its own; following it would also carry the
    // token to wherever it points.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);

    QNetworkReply *reply = nullptr;
    if (body) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        // Every POST changes something in Control; Qt must not send it twice.
        const QByteArray bytes = JsonRead::dump(*body);
        // The body is a streaming device with buffering off, so its length has to be given up
        // front.
        request.setHeader(QNetworkRequest::ContentLengthHeader, bytes.size());
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        auto *upload = new SendOnceBody(bytes);
        reply = network.post(request, upload);
        // Parenting the body to the reply deletes it together with the reply.
        upload->setParent(reply);
    } else {
        reply = network.get(request);
    }
    co_await m_network.follow(reply, timeout);

    Reply result;
    // The failure is only recorded here and thrown after done(reply), so every reply is handed
    // back to m_network whether the call succeeds or not.
    std::optional<TransportError> failure;
    if (const std::optional<TransportError> broken =
            RequestDeadline::failureOf(*reply, QStringLiteral("Control"), timeout)) {
        // Qt's texts may name the address, and with it the token.
        failure.emplace(broken->kind(), redactSecret(broken->message(), m_token), broken->cause());
    } else {
        // With manual redirects a 3xx comes back here as an ordinary status; a reply without a
        // status reads as 0.
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.contentType = reply->rawHeader("Content-Type");
        // A 204 has no body to read, so `body` stays empty.
        if (result.status != 204)
            result.body = reply->readAll();
    }
    m_network.done(reply);
    if (failure)
        throw *failure;
    co_return result;
}

QCoro::Task<LiveControlClient::Reply> LiveControlClient::get(QString relative,
                                                             std::chrono::milliseconds timeout)
{
    return exchange(std::move(relative), std::nullopt, timeout);
}

QCoro::Task<LiveControlClient::Reply> LiveControlClient::post(QString relative, Json body)
{
    // Every POST uses the same limit; only GETs choose theirs.
    return exchange(std::move(relative), std::move(body), m_timeouts.post);
}

Json LiveControlClient::decode(const Reply &reply) const
{
    try {
        // Exceptions other than ControlException, such as JsonTypeError, pass through unchanged.
        return decodeReply(reply.status, reply.contentType, reply.body);
    } catch (const ControlException &e) {
        // Control's own message may echo what it was sent.
        throw ControlException(redactSecret(e.message(), m_token), e.statusCode());
    }
}

QCoro::Task<Json> LiveControlClient::getObject(QString relative)
{
    // Plain reads use the GET limit; the long poll in `order` calls get directly with its own.
    const Reply reply = co_await get(std::move(relative), m_timeouts.get);
    co_return decode(reply);
}

QCoro::Task<Json> LiveControlClient::postObject(QString relative, Json body)
{
    const Reply reply = co_await post(std::move(relative), std::move(body));
    co_return decode(reply);
}

QCoro::Task<ControlHealth> LiveControlClient::health()
{
    const Json obj = co_await getObject(QStringLiteral("health"));
    co_return ControlHealth::fromJson(obj);
}

QCoro::Task<Appearance> LiveControlClient::appearance()
{
    const Json obj = co_await getObject(QStringLiteral("config"));
    co_return Appearance::fromJson(obj);
}

QCoro::Task<Catalog> LiveControlClient::catalog()
{
    const Json obj = co_await getObject(QStringLiteral("catalog"));
    co_return Catalog::fromJson(obj);
}

QCoro::Task<std::optional<MemberMatch>> LiveControlClient::findMember(QString query)
{
    Json body = Json::object();
    body["query"] = JsonRead::toStd(query);
    const Json obj = co_await postObject(QStringLiteral("members/find"), std::move(body));
    // A missing or null "member" means no match; a "member" that is present but not an object
    // fails with JsonTypeError.
    const Json *member = JsonRead::object(obj, "member");
    if (!member)
        co_return std::nullopt;
    co_return MemberMatch::fromJson(*member);
}

QCoro::Task<ProfileStart> LiveControlClient::profile(QString language, ProfileQuery query)
{
    Json body = Json::object();
    // scan and email are each sent only when given; choosing between them is left to Control.
    if (query.scan)
        body["scan"] = JsonRead::toStd(*query.scan);
    if (query.email)
        body["email"] = JsonRead::toStd(*query.email);
    body["lang"] = JsonRead::toStd(language);
    const Json obj = co_await postObject(QStringLiteral("members/profile"), std::move(body));
    co_return ProfileStart::fromJson(obj);
}

QCoro::Task<MemberProfile> LiveControlClient::verifyProfile(QString challenge, QString code)
{
    Json body = Json::object();
    body["challenge"] = JsonRead::toStd(challenge);
    body["code"] = JsonRead::toStd(code);
    const Reply reply = co_await post(QStringLiteral("members/profile/verify"), std::move(body));
    // A 422 is a refused code, read here before decode so that it becomes ProfileRejected instead
    // of ControlException.
    if (reply.status == 422) {
        std::optional<Json> refusal = parseBody(reply.body, reply.contentType);
        // A body that reads as JSON null counts as {}, giving reason "wrong" and no tries_left.
        if (refusal && refusal->is_null())
            refusal = Json::object();
        if (!refusal || !refusal->is_object())
            throw ControlException(unexpectedReplyText(reply.status), reply.status);
        const QString reason = JsonRead::string(*refusal, "reason", QStringLiteral("wrong"));
        // tries_left is optional, but a value of the wrong type still fails with JsonTypeError.
        throw ProfileRejected(redactSecret(reason, m_token),
                              JsonRead::optInteger(*refusal, "tries_left"));
    }
    const Json obj = decode(reply);
    const Json *member = JsonRead::object(obj, "member");
    // Unlike findMember, a reply without a "member" object is an error here.
    if (!member)
        throw JsonTypeError("\"member\" is required");
    co_return MemberProfile::fromJson(*member);
}

QCoro::Task<CodeCheck> LiveControlClient::checkCode(QString code, QList<CartItem> items)
{
    Json body = Json::object();
    body["code"] = JsonRead::toStd(code);
    body["items"] = itemsJson(items);
    const Reply reply = co_await post(QStringLiteral("codes/check"), std::move(body));
    Json obj;
    try {
        obj = decode(reply);
    } catch (const ControlException &e) {
        // Only a 422 turns into an answer, a refused CodeCheck carrying Control's redacted text;
        // every other failure, TransportError included, propagates.
        if (e.statusCode() != 422)
            throw;
        co_return CodeCheck::refused(e.message());
    }
    co_return CodeCheck::fromJson(obj);
}

QCoro::Task<Order> LiveControlClient::createOrder(QList<CartItem> items,
                                                  std::optional<MemberInput> member,
                                                  std::optional<QString> code,
                                                  std::optional<QString> emailInvoiceTo)
{
    // items is always sent; member, email_invoice_to and code only when given.
    Json body = Json::object();
    body["items"] = itemsJson(items);
    if (member)
        body["member"] = member->toJson();
    if (emailInvoiceTo)
        body["email_invoice_to"] = JsonRead::toStd(*emailInvoiceTo);
    if (code)
        body["code"] = JsonRead::toStd(*code);
    const Json obj = co_await postObject(QStringLiteral("orders"), std::move(body));
    co_return Order::fromJson(obj);
}

QCoro::Task<Order> LiveControlClient::pay(QString orderId)
{
    // Still a POST with an empty object body, so it gets the POST limit and is never sent twice.
    const Json obj = co_await postObject(ordersPath(orderId, "/pay"), Json::object());
    co_return Order::fromJson(obj);
}

QCoro::Task<void> LiveControlClient::cancelPayment(QString orderId)
{
    const Reply reply = co_await post(ordersPath(orderId, "/pay/cancel"), Json::object());
    // Any answer that is not an error will do, whatever its body: the outcome
    // of the cancellation arrives through `order`.
    if (reply.status >= 400)
        decode(reply);
}

QCoro::Task<Order> LiveControlClient::order(QString orderId, qint64 version, int waitSeconds)
{
    // With orderId "42", version 7 and the default wait this asks for
    // "orders/42?wait=25&version=7"; encoding the segment keeps an id's own "?" from starting the
    // query.
    const QString relative = ordersPath(orderId)
        + QStringLiteral("?wait=%1&version=%2").arg(waitSeconds).arg(version);
    // Control holds the reply for up to `waitSeconds`; the limit keeps the
    // same margin above it whatever the wait.
    const auto limit = std::max(m_timeouts.longPoll + std::chrono::seconds(waitSeconds - 25),
                                std::chrono::milliseconds(1));
    const Reply reply = co_await get(relative, limit);
    co_return Order::fromJson(decode(reply));
}

QCoro::Task<std::optional<Order>> LiveControlClient::currentOrder()
{
    const Json obj = co_await getObject(QStringLiteral("orders/current"));
    // {} or an object whose "id" is missing or null means there is no current order; any other id
    // goes to Order::fromJson, which accepts only a string.
    if (obj.empty() || !JsonRead::find(obj, "id"))
        co_return std::nullopt;
    co_return Order::fromJson(obj);
}
