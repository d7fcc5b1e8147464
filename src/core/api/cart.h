#pragma once

#include "core/api/json_read.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

struct Membership;
struct Order;
struct Product;

// Who a gift card is for; every part may be left empty.
struct GiftCardRecipient {
    QString name;
    QString email;
    QString message;

    bool isNotEmpty() const;
    // Only the parts that were filled in.
    Json toJson() const;

    bool operator==(const GiftCardRecipient &) const = default;
};

// One line of a cart; the quantity is always 1.
struct CartItem {
    QString type; // "membership", "product" or "gift_card"
    std::optional<qint64> id; // absent for a gift card
    QString name;             // "" for a gift card
    qint64 amount = 0;
    QString currency = QStringLiteral("MKD");
    std::optional<QString> unit;                 // products only
    std::optional<GiftCardRecipient> recipient;  // gift cards only

    static CartItem membership(const Membership &membership);
    static CartItem product(const Product &product);
    static CartItem giftCard(qint64 amount, QString currency,
                             std::optional<GiftCardRecipient> recipient = std::nullopt);

    bool isGiftCard() const;

    // Control prices memberships and products itself, so only a gift card
    // line carries its amount.
    Json toJson() const;

    bool operator==(const CartItem &) const = default;
};
Q_DECLARE_METATYPE(QList<CartItem>)

// What the customer is buying. A value: every change builds a new cart.
struct Cart {
    std::optional<CartItem> mainItem; // what the customer chose first
    QList<CartItem> addons;
    std::optional<QString> code; // as Control returned it
    std::optional<QString> codeKind; // "coupon" or "gift_card"
    std::optional<QString> codeLabel;
    qint64 discountMinor = 0;

    struct Changes {
        std::optional<QList<CartItem>> addons;
        std::optional<QString> code;
        std::optional<QString> codeKind;
        std::optional<QString> codeLabel;
        std::optional<qint64> discountMinor;
        // Drops the code, its kind, label and discount, whatever else is given.
        bool clearCode = false;
    };

    // The main line always carries over.
    Cart copyWith(const Changes &changes) const;

    // Rebuilds the cart of an order left unfinished, e.g. across a restart.
    // Units, recipients and the code label are not part of an order.
    static Cart fromOrder(const Order &order);

    // The main line, then the add-ons.
    QList<CartItem> items() const;
    bool hasGiftCard() const;
    // The lines added up. A sum beyond what a qint64 holds stays at its
    // largest (or smallest) value instead of wrapping round to the other
    // sign; overLimit() says when that happened.
    qint64 subtotalMinor() const;
    // The subtotal less the discount, never below 0 nor above the subtotal
    // (0 when the subtotal is below 0).
    qint64 totalMinor() const;
    // What the discount takes off: the subtotal less the total, never below 0.
    qint64 discountTakenMinor() const;
    // The cart cannot be paid as it is: its lines add up to more than a
    // qint64 holds, or a line has a negative price. Nothing the kiosk sells
    // costs less than nothing, and such a line would take money off the
    // others with no code behind it, so any negative line is beyond sense.
    bool overLimit() const;
    // In the main line's currency ("MKD" without one).
    QString totalText() const;

    bool operator==(const Cart &) const = default;
};
