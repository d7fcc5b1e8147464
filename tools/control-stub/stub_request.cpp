#include "stub_request.h"

#include <QtHttpServer/QHttpServerRequest>

#include <QUrl>

namespace {

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Connect: return "CONNECT";
    case QHttpServerRequest::Method::Trace: return "TRACE";
    // Any method outside the nine listed comes out as "UNKNOWN".
    default: return "UNKNOWN";
    }
}

// JsonRead's failures name the key; the kiosk's integrator should read them.
template <typename Fn>
auto readOrRefuse(Fn read)
{
    // Only JsonTypeError is translated; BadRequest, UnknownItem and any other exception thrown
    // inside `read` pass through unchanged.
    try {
        return read();
    } catch (const JsonTypeError &error) {
        throw BadRequest(QString::fromUtf8(error.what()));
    }
}

std::optional<GiftCardRecipient> recipient(const Json &line)
{
    const Json *value = JsonRead::object(line, "recipient");
    // A line without a "recipient" object yields no recipient.
    if (!value)
        return std::nullopt;
    GiftCardRecipient r;
    r.name = JsonRead::string(*value, "name");
    r.email = JsonRead::string(*value, "email");
    r.message = JsonRead::string(*value, "message");
    return r;
}

CartItem pricedLine(const Json &line, const Catalog &catalog)
{
    JsonRead::requireObject(line, "cart line");
    const QString type = JsonRead::requireString(line, "type");
    const qint64 qty = JsonRead::integer(line, "qty", 1);
    // "qty" may be left out and is then read as 1; any other value, 0 or 2 alike, is refused.
    if (qty != 1)
        throw BadRequest(QStringLiteral("\"qty\" must be 1"));
    if (type == QLatin1String("gift_card")) {
        const qint64 amount = JsonRead::requireInteger(line, "amount");
        if (amount <= 0)
            throw BadRequest(QStringLiteral("a gift card needs an amount above 0"));
        // A gift card takes the currency of the first membership, or "MKD" when the catalogue has
        // no memberships.
        const QString currency = catalog.memberships.isEmpty() ? QStringLiteral("MKD")
                                                               : catalog.memberships.first().currency;
        return CartItem::giftCard(amount, currency, recipient(line));
    }
    // Read before the type is checked, so a line of unknown type without an "id" is refused for
    // the id before its type is looked at.
    const qint64 id = JsonRead::requireInteger(line, "id");
    if (type == QLatin1String("membership")) {
        for (const Membership &m : catalog.memberships) {
            if (m.id == id)
                return CartItem::membership(m);
        }
        throw UnknownItem(QStringLiteral("Unknown membership %1").arg(id));
    }
    if (type == QLatin1String("product")) {
        // Products are searched before add-ons, and the first match wins.
        for (const QList<Product> *list : {&catalog.products, &catalog.addons}) {
            for (const Product &p : *list) {
                if (p.id == id)
                    return CartItem::product(p);
            }
        }
        throw UnknownItem(QStringLiteral("Unknown product %1").arg(id));
    }
    throw BadRequest(QStringLiteral("unknown line type \"%1\"").arg(type));
}

} // namespace

StubRequest StubRequest::from(const QHttpServerRequest &request)
{
    StubRequest r;
    r.method = methodName(request.method());
    const QUrl url = request.url();
    r.path = url.path();
    r.encodedPath = url.path(QUrl::FullyEncoded);
    r.query = QUrlQuery(url);
    // Headers and body are copied out here, because a reply may be written after the server's
    // request object is gone.
    r.headers = request.headers();
    r.body = request.body();
    return r;
}

QByteArray StubRequest::header(const QByteArray &name) const
{
    // The first header of that name wins; later ones of the same name are ignored.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool StubRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString StubRequest::loggablePath() const
{
    QUrlQuery shown = query;
    // The token is replaced rather than removed, so a log shows one was sent without its value.
    // Every token item collapses into one, placed last: "?token=abc&x=1" logs as "?x=1&token=***".
    if (shown.hasQueryItem(QStringLiteral("token"))) {
        shown.removeAllQueryItems(QStringLiteral("token"));
        shown.addQueryItem(QStringLiteral("token"), QStringLiteral("***"));
    }
    const QString q = shown.toString(QUrl::FullyEncoded);
    // Without a query, only the path is returned, with no trailing "?".
    return q.isEmpty() ? encodedPath : encodedPath + QLatin1Char('?') + q;
}

Json StubBody::object(const QByteArray &body)
{
    // A body of whitespace alone also counts as {}.
    if (body.trimmed().isEmpty())
        return Json::object();
    Json value;
    try {
        value = JsonRead::parse(body);
    } catch (const JsonTypeError &) {
        // A body that fails to parse, reported as JsonTypeError, becomes a 400 with a fixed
        // message.
        throw BadRequest(QStringLiteral("The request body is not JSON"));
    }
    // Valid JSON that is an array, a string or a number is refused too.
    if (!value.is_object())
        throw BadRequest(QStringLiteral("The request body must be a JSON object"));
    return value;
}

QString StubBody::requireString(const Json &obj, const char *key)
{
    return readOrRefuse([&] { return JsonRead::requireString(obj, key); });
}

std::optional<QString> StubBody::optString(const Json &obj, const char *key)
{
    return readOrRefuse([&] { return JsonRead::optString(obj, key); });
}

QList<CartItem> StubBody::cartLines(const Json &obj, const char *key, const Catalog &catalog)
{
    return readOrRefuse([&] {
        // A missing key and a non-array give the same message. Lines are priced in order; the
        // first bad line throws and no lines are returned.
        const Json *lines = JsonRead::find(obj, key);
        if (!lines || !lines->is_array())
            throw BadRequest(QStringLiteral("\"%1\" must be an array of cart lines").arg(QLatin1String(key)));
        QList<CartItem> out;
        for (const Json &line : *lines)
            out.append(pricedLine(line, catalog));
        return out;
    });
}

std::optional<MemberInput> StubBody::member(const Json &obj)
{
    return readOrRefuse([&]() -> std::optional<MemberInput> {
        const Json *value = JsonRead::object(obj, "member");
        if (!value)
            return std::nullopt;
        MemberInput m;
        m.id = JsonRead::optInteger(*value, "id");
        m.name = JsonRead::string(*value, "name");
        m.email = JsonRead::string(*value, "email");
        m.phone = JsonRead::string(*value, "phone");
        m.photo = JsonRead::optString(*value, "photo");
        m.agreements = JsonRead::stringArray(*value, "agreements");
        // With an "id" the member is an existing one; without one it is new and needs a name that
        // is not blank, whitespace alone counting as blank.
        if (!m.id && m.name.trimmed().isEmpty())
            throw BadRequest(QStringLiteral("a new member needs a \"name\""));
        return m;
    });
}
