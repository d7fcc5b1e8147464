/*
 * Turns JSON text typed for the probe into cart lines and order requests. parseCartLines expects a
 * top-level array of lines. parseOrderRequest expects an object whose "items" go through the same
 * line reader, plus an optional member, code and invoice address. Each line and member is read
 * field by field through JsonRead, so bad input fails in those helpers or at the JsonTypeError
 * throws here.
 */
#include "probe_input.h"

namespace {

CartItem readLine(const Json &line)
{
    JsonRead::requireObject(line, "cart line");
    CartItem item;
    item.type = JsonRead::requireString(line, "type");
    item.id = JsonRead::optInteger(line, "id");
    item.name = JsonRead::string(line, "name");
    item.amount = JsonRead::integer(line, "amount", 0);
    item.currency = JsonRead::string(line, "currency", QStringLiteral("MKD"));
    item.unit = JsonRead::optString(line, "unit");
    // The recipient is filled only when "recipient" is present as an object; otherwise
    // item.recipient keeps its default.
    if (const Json *recipient = JsonRead::object(line, "recipient")) {
        item.recipient = GiftCardRecipient{
            JsonRead::string(*recipient, "name"),
            JsonRead::string(*recipient, "email"),
            JsonRead::string(*recipient, "message"),
        };
    }
    return item;
}

QList<CartItem> readLines(const Json &lines)
{
    // Only an array is accepted; an empty array gives an empty list, not an error.
    if (!lines.is_array())
        throw JsonTypeError("the cart lines must be a JSON array");
    QList<CartItem> items;
    for (const Json &line : lines)
        items.append(readLine(line));
    return items;
}

MemberInput readMember(const Json &obj)
{
    MemberInput member;
    member.id = JsonRead::optInteger(obj, "id");
    member.name = JsonRead::string(obj, "name");
    member.email = JsonRead::string(obj, "email");
    member.phone = JsonRead::string(obj, "phone");
    member.photo = JsonRead::optString(obj, "photo");
    member.agreements = JsonRead::array<QString>(obj, "agreements", [](const Json &id) {
        return JsonRead::textForm(id);
    });
    return member;
}

} // namespace

QList<CartItem> parseCartLines(const QString &itemsJson)
{
    return readLines(JsonRead::parse(itemsJson.toUtf8()));
}

OrderRequest parseOrderRequest(const QString &orderJson)
{
    const Json request = JsonRead::parse(orderJson.toUtf8());
    JsonRead::requireObject(request, "the order");
    // "items" is required even when empty, while "member", "code" and "email_invoice_to" may all
    // be absent.
    const Json *items = JsonRead::find(request, "items");
    if (!items)
        throw JsonTypeError("the order needs \"items\"");
    OrderRequest out;
    out.items = readLines(*items);
    if (const Json *member = JsonRead::object(request, "member"))
        out.member = readMember(*member);
    out.code = JsonRead::optString(request, "code");
    out.emailInvoiceTo = JsonRead::optString(request, "email_invoice_to");
    return out;
}
