#pragma once

#include "core/api/json_read.h"

#include <QList>
#include <QString>

#include <optional>

// What Control sells (GET "catalog"). Plain values, rebuilt on every refresh.
// Every reader fails the whole catalogue with JsonTypeError on a missing
// required key or a wrong JSON type.

struct Membership {
    qint64 id = 0;
    QString name;
    QString description;
    qint64 amount = 0;
    QString currency = QStringLiteral("MKD");
    qint64 durationDays = 30;
    std::optional<QString> badge;
    QList<QString> perks;
    // A short duration label ("1 month"); set only where the membership
    // appears as an option of a group.
    QString label;
    std::optional<qint64> perMonth;
    qint64 saving = 0; // percent

    static Membership fromJson(const Json &obj);
    Json toJson() const;

    QString priceText() const;
    // "" when Control gave no price per month.
    QString perMonthText() const;

    bool operator==(const Membership &) const = default;
};

struct MembershipGroup {
    QString key;
    QString name;
    QString description;
    QList<QString> features;
    QList<Membership> options;

    static MembershipGroup fromJson(const Json &obj);
    Json toJson() const;

    bool operator==(const MembershipGroup &) const = default;
};

struct Product {
    qint64 id = 0;
    QString name;
    QString description;
    qint64 amount = 0;
    QString currency = QStringLiteral("MKD");
    std::optional<qint64> categoryId;
    std::optional<QString> unit;  // e.g. "60 min"
    std::optional<QString> image; // an image address
    bool inStock = true;

    static Product fromJson(const Json &obj);
    Json toJson() const;

    bool operator==(const Product &) const = default;
};

struct CatalogCategory {
    qint64 id = 0;
    QString name;

    static CatalogCategory fromJson(const Json &obj);
    Json toJson() const;

    bool operator==(const CatalogCategory &) const = default;
};

struct GiftCardOptions {
    bool enabled = false;
    QList<qint64> amounts;
    bool custom = false;
    qint64 min = 0;
    std::optional<qint64> max; // no upper bound when absent

    static GiftCardOptions fromJson(const Json &obj);
    Json toJson() const;

    // Whether a gift card of this amount may be sold. Does not look at
    // `enabled`: screens only offer gift cards when it is set.
    bool allows(qint64 amount) const;

    bool operator==(const GiftCardOptions &) const = default;
};

struct Agreement {
    // Control sends the id as a number or as a string; the kiosk keeps its
    // text and sends that back in the list of accepted agreements.
    QString id;
    QString title;
    QString body; // a small HTML subset

    static Agreement fromJson(const Json &obj);
    Json toJson() const;

    bool operator==(const Agreement &) const = default;
};

// A default-constructed Catalog is the empty catalogue.
struct Catalog {
    QList<Membership> memberships;
    QList<MembershipGroup> groups;
    QList<CatalogCategory> categories;
    QList<Product> products;
    QList<Product> addons;
    GiftCardOptions giftCards;
    bool codesEnabled = false;
    QList<Agreement> agreements;
    bool demo = false;

    static Catalog fromJson(const Json &obj);
    Json toJson() const;

    // Nothing to sell: no memberships, no products and no gift cards.
    bool isEmpty() const;
    // Products (not add-ons) of a category that are in stock, in catalogue order.
    QList<Product> productsIn(qint64 categoryId) const;

    bool operator==(const Catalog &) const = default;
};
