/*
 * Builds cart lines from catalogue records, writes them as JSON for Control, and works out a
 * cart's money: the subtotal, the total after the discount, the discount actually taken, and
 * whether the cart can be paid. Carts are values. copyWith returns a changed copy, and fromOrder
 * rebuilds a cart by making the first order line the main line and the rest add-ons. sumOf is the
 * one place where lines are added. subtotalMinor and overLimit call it directly, and totalMinor
 * and discountTakenMinor reach it through subtotalMinor.
 */
#include "core/api/cart.h"

#include "core/api/catalog.h"
#include "core/api/money.h"
#include "core/api/order.h"

#include <algorithm>

using JsonRead::toStd;

namespace {

const QString kGiftCardType = QStringLiteral("gift_card");

} // namespace

// GiftCardRecipient ----------------------------------------------------------

bool GiftCardRecipient::isNotEmpty() const
{
    // When this is false, CartItem::toJson leaves the "recipient" key out altogether.
    return !name.isEmpty() || !email.isEmpty() || !message.isEmpty();
}

Json GiftCardRecipient::toJson() const
{
    Json j = Json::object();
    if (!name.isEmpty())
        j["name"] = toStd(name);
    if (!email.isEmpty())
        j["email"] = toStd(email);
    if (!message.isEmpty())
        j["message"] = toStd(message);
    return j;
}

// CartItem -------------------------------------------------------------------

CartItem CartItem::membership(const Membership &membership)
{
    return CartItem{.type = QStringLiteral("membership"),
                    .id = membership.id,
                    .name = membership.name,
                    .amount = membership.amount,
                    .currency = membership.currency};
}

CartItem CartItem::product(const Product &product)
{
    return CartItem{.type = QStringLiteral("product"),
                    .id = product.id,
                    .name = product.name,
                    .amount = product.amount,
                    .currency = product.currency,
                    .unit = product.unit};
}

CartItem CartItem::giftCard(qint64 amount, QString currency,
                            std::optional<GiftCardRecipient> recipient)
{
    // A gift card line gets no id and an empty name, so toJson writes no "id" for it.
    return CartItem{.type = kGiftCardType,
                    .amount = amount,
                    .currency = std::move(currency),
                    .recipient = std::move(recipient)};
}

bool CartItem::isGiftCard() const
{
    return type == kGiftCardType;
}

Json CartItem::toJson() const
{
    Json j = Json::object();
    j["type"] = toStd(type);
    if (id)
        j["id"] = *id;
    // Each line is a single unit; buying two of something takes two lines.
    j["qty"] = 1;
    if (isGiftCard())
        j["amount"] = amount;
    if (recipient && recipient->isNotEmpty())
        j["recipient"] = recipient->toJson();
    return j;
}

// Cart -----------------------------------------------------------------------

Cart Cart::copyWith(const Changes &changes) const
{
    Cart copy = *this;
    if (changes.addons)
        copy.addons = *changes.addons;
    // clearCode wins over any code, kind, label or discount given in the same Changes, because it
    // returns before those are applied. Add-ons given alongside it still apply, because they are
    // set first.
    if (changes.clearCode) {
        copy.code.reset();
        copy.codeKind.reset();
        copy.codeLabel.reset();
        copy.discountMinor = 0;
        return copy;
    }
    if (changes.code)
        copy.code = changes.code;
    if (changes.codeKind)
        copy.codeKind = changes.codeKind;
    if (changes.codeLabel)
        copy.codeLabel = changes.codeLabel;
    // The optional is tested, not its value, so an explicit discount of 0 still replaces the old
    // one.
    if (changes.discountMinor)
        copy.discountMinor = *changes.discountMinor;
    return copy;
}

Cart Cart::fromOrder(const Order &order)
{
    Cart cart;
    for (const OrderItem &item : order.items) {
        // The line takes the order line's total as its amount, and takes the order's currency for
        // every line.
        CartItem line{.type = item.type,
                      .id = item.id,
                      .name = item.name,
                      .amount = item.total,
                      .currency = order.currency};
        // The order's item order decides the main line: the first item becomes it, and every later
        // one becomes an add-on.
        if (!cart.mainItem)
            cart.mainItem = std::move(line);
        else
            cart.addons.append(std::move(line));
    }
    // Without a code label, a rebuilt cart compares unequal to the cart it came from if that cart
    // had a label.
    cart.code = order.code;
    cart.codeKind = order.codeKind;
    cart.discountMinor = order.discount;
    return cart;
}

QList<CartItem> Cart::items() const
{
    QList<CartItem> out;
    out.reserve(addons.size() + 1);
    if (mainItem)
        out.append(*mainItem);
    out.append(addons);
    return out;
}

bool Cart::hasGiftCard() const
{
    if (mainItem && mainItem->isGiftCard())
        return true;
    return std::any_of(addons.cbegin(), addons.cend(),
                       [](const CartItem &item) { return item.isGiftCard(); });
}

namespace {

// The lines added up, held at the ends of qint64. Once held, a later line of
// the other sign must not bring the sum back into range as if nothing had
// happened, so the first overflow ends the sum.
qint64 sumOf(const Cart &cart, bool *overflowed)
{
    qint64 sum = 0;
    bool held = false;
    for (const CartItem &item : cart.items()) {
        sum = addMoney(sum, item.amount, &held);
        // Stopping here keeps the held extreme. E.g. lines of max, 1 and -5 hold at max on the
        // second line and never reach the third.
        if (held)
            break;
    }
    if (overflowed)
        *overflowed = held;
    return sum;
}

} // namespace

qint64 Cart::subtotalMinor() const
{
    return sumOf(*this, nullptr);
}

qint64 Cart::totalMinor() const
{
    const qint64 subtotal = subtotalMinor();
    // Trace with subtotal 1000: a discount of 300 gives 700, 1500 gives 0, and -50 gives 1000.
    if (subtotal <= 0)
        return 0;
    // Compared before subtracting so that no discount can overflow the sum.
    if (discountMinor <= 0)
        return subtotal;
    if (discountMinor >= subtotal)
        return 0;
    return subtotal - discountMinor;
}

qint64 Cart::discountTakenMinor() const
{
    const qint64 subtotal = subtotalMinor();
    // E.g. a subtotal of 1000 with a discount of 1500 gives a total of 0, so 1000 is taken, not
    // 1500.
    return subtotal <= 0 ? 0 : subtotal - totalMinor();
}

bool Cart::overLimit() const
{
    bool overflowed = false;
    // A held sum alone marks the cart unpayable. Otherwise every line is still checked, because a
    // negative line can leave the sum in range.
    sumOf(*this, &overflowed);
    if (overflowed)
        return true;
    const QList<CartItem> lines = items();
    return std::any_of(lines.cbegin(), lines.cend(), [](const CartItem &item) { return item.amount < 0; });
}

QString Cart::totalText() const
{
    return formatMoney(totalMinor(), mainItem ? mainItem->currency : QStringLiteral("MKD"));
}
