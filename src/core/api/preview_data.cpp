#include "core/api/preview_data.h"

namespace {

void readMember(const Json &element, MemberTable &members)
{
    const Json &obj = JsonRead::requireObject(element, "members");
    const MemberMatch member = MemberMatch::fromJson(obj);
    // Keys are matched against trimmed, lower-cased lookup text; the portal's
    // own blanks are kept, so such a key can never match.
    const QList<QString> keys = JsonRead::array<QString>(
        obj, "lookup", [](const Json &key) { return JsonRead::textForm(key).toLower(); });
    for (const QString &key : keys)
        members.insert(key, member);
}

void readCode(const Json &element, PreviewData &data)
{
    const Json &obj = JsonRead::requireObject(element, "codes");
    const QString code = JsonRead::string(obj, "code");
    const qint64 value = JsonRead::truncatedNumber(obj, "value", 0);
    const std::optional<QString> kind = JsonRead::optString(obj, "kind");
    if (kind == QStringLiteral("gift_card"))
        data.giftCardCodes.insert(code, value);
    else
        data.coupons.insert(code, value);
}

} // namespace

PreviewData PreviewData::fromJson(const Json &obj)
{
    JsonRead::requireObject(obj, "preview");
    // Read in place: a conditional between a part of the reply and a
    // temporary would copy that whole part first.
    static const Json none = Json::object();
    PreviewData data;
    const Json *config = JsonRead::object(obj, "config");
    data.config = Appearance::fromJson(config ? *config : none);
    const Json *catalog = JsonRead::object(obj, "catalog");
    data.catalog = Catalog::fromJson(catalog ? *catalog : none);

    if (const Json *members = JsonRead::find(obj, "members")) {
        if (!members->is_array())
            throw JsonTypeError("\"members\" must be an array");
        for (const Json &element : *members)
            readMember(element, data.members);
    }
    if (const Json *codes = JsonRead::find(obj, "codes")) {
        if (!codes->is_array())
            throw JsonTypeError("\"codes\" must be an array");
        for (const Json &element : *codes)
            readCode(element, data);
    }
    return data;
}

PreviewData PreviewData::fromText(const QString &text)
{
    return fromJson(JsonRead::parse(text.toUtf8()));
}
