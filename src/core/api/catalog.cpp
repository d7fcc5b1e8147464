/*
 * Reads Control's "catalog" reply into Catalog and its record types, and writes each of them back
 * as JSON. Each record reader first requires an object and then fills a default-constructed
 * record, so an optional key that is missing keeps the header default. Lists of records go through
 * records(), which reads each element with the type's own fromJson. Catalog::fromJson also builds
 * a fallback group when Control sends memberships but no groups, and reads the codes switch
 * leniently. isEmpty and productsIn answer what screens ask of a loaded catalogue.
 */
#include "core/api/catalog.h"

#include "core/api/money.h"

using JsonRead::toStd;

namespace {

const QString kDefaultCurrency = QStringLiteral("MKD");

// An empty list gives [], not a missing key, so the readers see an empty array on the way back.
Json stringsJson(const QList<QString> &texts)
{
    Json out = Json::array();
    for (const QString &text : texts)
        out.push_back(toStd(text));
    return out;
}

template <typename T>
Json recordsJson(const QList<T> &records)
{
    Json out = Json::array();
    for (const T &record : records)
        out.push_back(record.toJson());
    return out;
}

// Every element must be a JSON object and is read by T::fromJson, so a single bad element fails
// the list, and with it the whole record, the same way a bad field would.
template <typename T>
QList<T> records(const Json &obj, const char *key)
{
    return JsonRead::array<T>(obj, key, [key](const Json &element) {
        return T::fromJson(JsonRead::requireObject(element, key));
    });
}

} // namespace

// Membership -----------------------------------------------------------------

Membership Membership::fromJson(const Json &obj)
{
    JsonRead::requireObject(obj, "membership");
    Membership m;
    // Only id, name and amount are required for a membership. Every other key may be missing and
    // then keeps its default.
    m.id = JsonRead::requireInteger(obj, "id");
    m.name = JsonRead::requireString(obj, "name");
    m.description = JsonRead::string(obj, "description");
    m.amount = JsonRead::requireInteger(obj, "amount");
    m.currency = JsonRead::string(obj, "currency", kDefaultCurrency);
    m.durationDays = JsonRead::integer(obj, "duration_days", m.durationDays);
    m.badge = JsonRead::optString(obj, "badge");
    m.perks = JsonRead::stringArray(obj, "perks");
    m.label = JsonRead::string(obj, "label");
    m.perMonth = JsonRead::optInteger(obj, "per_month");
    m.saving = JsonRead::integer(obj, "saving", m.saving);
    return m;
}

Json Membership::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["name"] = toStd(name);
    j["description"] = toStd(description);
    j["amount"] = amount;
    j["currency"] = toStd(currency);
    j["duration_days"] = durationDays;
    if (badge)
        j["badge"] = toStd(*badge);
    j["perks"] = stringsJson(perks);
    j["label"] = toStd(label);
    // per_month is written only when present, so perMonthText stays "" after a round trip.
    if (perMonth)
        j["per_month"] = *perMonth;
    j["saving"] = saving;
    return j;
}

QString Membership::priceText() const
{
    return formatMoney(amount, currency);
}

QString Membership::perMonthText() const
{
    return perMonth ? formatMoney(*perMonth, currency) : QString();
}

// MembershipGroup ------------------------------------------------------------

MembershipGroup MembershipGroup::fromJson(const Json &obj)
{
    JsonRead::requireObject(obj, "group");
    MembershipGroup g;
    g.key = JsonRead::string(obj, "key");
    g.name = JsonRead::string(obj, "name");
    g.description = JsonRead::string(obj, "description");
    g.features = JsonRead::stringArray(obj, "features");
    g.options = records<Membership>(obj, "options");
    return g;
}

Json MembershipGroup::toJson() const
{
    Json j = Json::object();
    j["key"] = toStd(key);
    j["name"] = toStd(name);
    j["description"] = toStd(description);
    j["features"] = stringsJson(features);
    j["options"] = recordsJson(options);
    return j;
}

// Product --------------------------------------------------------------------

Product Product::fromJson(const Json &obj)
{
    JsonRead::requireObject(obj, "product");
    Product p;
    p.id = JsonRead::requireInteger(obj, "id");
    // Unlike a membership's name, a product's name may be missing and then reads as "".
    p.name = JsonRead::string(obj, "name");
    p.description = JsonRead::string(obj, "description");
    p.amount = JsonRead::requireInteger(obj, "amount");
    p.currency = JsonRead::string(obj, "currency", kDefaultCurrency);
    p.categoryId = JsonRead::optInteger(obj, "category_id");
    p.unit = JsonRead::optString(obj, "unit");
    p.image = JsonRead::optString(obj, "image");
    p.inStock = JsonRead::boolean(obj, "in_stock", p.inStock);
    return p;
}

Json Product::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["name"] = toStd(name);
    j["description"] = toStd(description);
    j["amount"] = amount;
    j["currency"] = toStd(currency);
    if (categoryId)
        j["category_id"] = *categoryId;
    if (unit)
        j["unit"] = toStd(*unit);
    if (image)
        j["image"] = toStd(*image);
    j["in_stock"] = inStock;
    return j;
}

// CatalogCategory ------------------------------------------------------------

CatalogCategory CatalogCategory::fromJson(const Json &obj)
{
    JsonRead::requireObject(obj, "category");
    CatalogCategory c;
    c.id = JsonRead::requireInteger(obj, "id");
    c.name = JsonRead::string(obj, "name");
    return c;
}

Json CatalogCategory::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["name"] = toStd(name);
    return j;
}

// GiftCardOptions ------------------------------------------------------------

GiftCardOptions GiftCardOptions::fromJson(const Json &obj)
{
    JsonRead::requireObject(obj, "gift_cards");
    GiftCardOptions g;
    g.enabled = JsonRead::boolean(obj, "enabled", g.enabled);
    g.amounts = JsonRead::integerArray(obj, "amounts");
    g.custom = JsonRead::boolean(obj, "custom", g.custom);
    g.min = JsonRead::integer(obj, "min", g.min);
    g.max = JsonRead::optInteger(obj, "max");
    return g;
}

Json GiftCardOptions::toJson() const
{
    Json j = Json::object();
    j["enabled"] = enabled;
    j["amounts"] = Json::array();
    for (qint64 amount : amounts)
        j["amounts"].push_back(amount);
    j["custom"] = custom;
    j["min"] = min;
    if (max)
        j["max"] = *max;
    return j;
}

bool GiftCardOptions::allows(qint64 amount) const
{
    // A listed amount is always allowed, even with custom off or outside min and max. Trace with
    // amounts [1000, 2000], custom on, min 500 and max 5000: 2000 and 700 pass, 6000 fails, and
    // with custom off 700 fails too.
    if (amounts.contains(amount))
        return true;
    return custom && amount >= min && (!max || amount <= *max);
}

// Agreement ------------------------------------------------------------------

Agreement Agreement::fromJson(const Json &obj)
{
    JsonRead::requireObject(obj, "agreement");
    Agreement a;
    const Json *id = JsonRead::find(obj, "id");
    // textForm keeps a number or a string id as text. A missing id becomes "", whereas a missing
    // id on other records fails the read.
    a.id = id ? JsonRead::textForm(*id) : QString();
    a.title = JsonRead::string(obj, "title");
    a.body = JsonRead::string(obj, "body");
    return a;
}

Json Agreement::toJson() const
{
    Json j = Json::object();
    j["id"] = toStd(id);
    j["title"] = toStd(title);
    j["body"] = toStd(body);
    return j;
}

// Catalog --------------------------------------------------------------------

Catalog Catalog::fromJson(const Json &obj)
{
    JsonRead::requireObject(obj, "catalog");
    Catalog c;
    c.memberships = records<Membership>(obj, "memberships");
    // "membership_groups" is read only when there is no "groups" key at all. A present but empty
    // "groups" array still wins and leads to the fallback below.
    c.groups = JsonRead::find(obj, "groups") ? records<MembershipGroup>(obj, "groups")
                                             : records<MembershipGroup>(obj, "membership_groups");
    // A Control that does not group its memberships still gets them shown:
    // all of them as the options of one unnamed group.
    if (c.groups.isEmpty() && !c.memberships.isEmpty())
        c.groups.append(MembershipGroup{.key = QStringLiteral("all"), .options = c.memberships});
    c.categories = records<CatalogCategory>(obj, "categories");
    c.products = records<Product>(obj, "products");
    c.addons = records<Product>(obj, "addons");
    // Without a gift_cards object, the defaults leave gift cards disabled, with no amounts and
    // custom off.
    if (const Json *giftCards = JsonRead::object(obj, "gift_cards"))
        c.giftCards = GiftCardOptions::fromJson(*giftCards);
    if (const Json *codes = JsonRead::object(obj, "codes")) {
        // Only the boolean true switches codes on; any other value of
        // "enabled" leaves them off rather than failing the catalogue.
        const Json *enabled = JsonRead::find(*codes, "enabled");
        // E.g. "enabled": true turns codes on, while "enabled": "true", 1 or a missing key leaves
        // them off. Without a codes object they also stay off.
        c.codesEnabled = enabled && enabled->is_boolean() && enabled->get<bool>();
    }
    c.agreements = records<Agreement>(obj, "agreements");
    c.demo = JsonRead::boolean(obj, "demo", c.demo);
    return c;
}

Json Catalog::toJson() const
{
    Json j = Json::object();
    j["memberships"] = recordsJson(memberships);
    // The fallback group is written under "groups" like any other, so a re-read finds it as a real
    // group and adds no second one.
    j["groups"] = recordsJson(groups);
    j["categories"] = recordsJson(categories);
    j["products"] = recordsJson(products);
    j["addons"] = recordsJson(addons);
    j["gift_cards"] = giftCards.toJson();
    j["codes"] = Json{{"enabled", codesEnabled}};
    j["agreements"] = recordsJson(agreements);
    j["demo"] = demo;
    return j;
}

bool Catalog::isEmpty() const
{
    // Categories and add-ons do not count. Gift cards count once enabled, even with no amounts
    // listed.
    return memberships.isEmpty() && products.isEmpty() && !giftCards.enabled;
}

QList<Product> Catalog::productsIn(qint64 categoryId) const
{
    QList<Product> out;
    for (const Product &product : products) {
        // A product without a category never matches any id, and an out-of-stock product is left
        // out.
        if (product.inStock && product.categoryId == categoryId)
            out.append(product);
    }
    return out;
}
