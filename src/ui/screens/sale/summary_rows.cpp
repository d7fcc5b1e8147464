/*
 * Turns the controller's cart, member and discount into plain row values for the summary's order
 * card, plus the heading and the valid-until line. summaryRows lists one row per cart item in cart
 * order, then a member row and a discount row only when there is something to show. The card draws
 * these values as they are; comparing them is how it tells a row has changed.
 */
#include "ui/screens/sale/summary_rows.h"

#include "core/api/money.h"
#include "ui/screens/sale/day_month_year.h"
#include "core/state/kiosk_controller.h"

namespace {

const QString dot = QStringLiteral(" · ");

QString iconFor(const CartItem &item)
{
    if (item.type == u"membership")
        return QStringLiteral("card_membership");
    if (item.isGiftCard())
        return QStringLiteral("card_giftcard");
    // Any item that is neither a membership nor a gift card gets the bag.
    return QStringLiteral("shopping_bag");
}

QString subtitleFor(const KioskController &c, const CartItem &item)
{
    const Strings t = c.t();
    const std::optional<Membership> &chosen = c.chosenMembership();
    // A membership line takes its days and description from the controller's chosen membership,
    // not from the item; the description follows the days after a dot only when it is not empty.
    if (item.type == u"membership" && chosen) {
        const QString days = t.days(chosen->durationDays);
        return chosen->description.isEmpty() ? days : days + dot + chosen->description;
    }
    // A gift card without a recipient has no subtitle.
    if (item.isGiftCard())
        return item.recipient ? item.recipient->email : QString();
    return item.unit.value_or(QString());
}

SummaryRow lineRow(const KioskController &c, const CartItem &item, int index)
{
    const QString amount = formatMoney(item.amount, item.currency);
    SummaryRow row;
    // The index is the item's position in the cart, giving summaryLine-0, summaryLine-1 and so on.
    row.name = QStringLiteral("summaryLine-%1").arg(index);
    row.icon = iconFor(item);
    // A gift card line has no name, so its title is the gift card text with the amount after a
    // dot.
    row.title = item.isGiftCard() ? c.t().get(QStringLiteral("gift_card_title")) + dot + amount : item.name;
    row.subtitle = subtitleFor(c, item);
    row.amount = amount;
    return row;
}

std::optional<SummaryRow> memberRow(const KioskController &c)
{
    const MemberInput &member = c.member();
    // No row when the member has neither a name nor an id.
    if (member.name.isEmpty() && !member.id)
        return std::nullopt;
    SummaryRow row;
    row.name = QStringLiteral("summaryMemberRow");
    row.icon = QStringLiteral("person");
    row.title = member.name;
    // A known member shows its id, as "#42"; otherwise email and phone joined by a dot, with empty
    // ones dropped, so only a phone shows just the phone.
    if (member.id) {
        row.subtitle = QLatin1Char('#') + QString::number(*member.id);
    } else {
        QStringList known;
        for (const QString &part : {member.email, member.phone})
            if (!part.isEmpty())
                known << part;
        row.subtitle = known.join(dot);
    }
    row.trailing = SummaryRow::Trailing::photo;
    row.photo = member.photo;
    return row;
}

std::optional<SummaryRow> discountRow(const KioskController &c)
{
    const Cart &cart = c.cart();
    // No row for a zero or negative discount.
    if (cart.discountMinor <= 0)
        return std::nullopt;
    const Strings t = c.t();
    SummaryRow row;
    row.name = QStringLiteral("summaryDiscountRow");
    row.icon = QStringLiteral("local_offer");
    const QString label = cart.codeLabel.value_or(QString());
    row.title = label.isEmpty() ? t.get(QStringLiteral("discount")) : label;
    row.subtitle = cart.code.value_or(QString());
    row.trailing = SummaryRow::Trailing::discount;
    // What the code takes off this cart: never more than the cart costs, so
    // that the lines, the discount and the total always add up.
    const QString currency = cart.mainItem ? cart.mainItem->currency : QStringLiteral("MKD");
    row.amount = QLatin1Char('-') + formatMoney(cart.discountTakenMinor(), currency);
    row.removeLabel = t.get(QStringLiteral("remove_code"));
    return row;
}

// The member's first name as Control knows it, without the rest.
QString firstWord(const QString &name)
{
    // Trims first so leading spaces do not give an empty word: "  Ana Maria " gives "Ana"; an
    // empty name gives empty.
    return name.trimmed().section(QLatin1Char(' '), 0, 0);
}

} // namespace

QList<SummaryRow> summaryRows(const KioskController &controller)
{
    QList<SummaryRow> rows;
    const QList<CartItem> items = controller.cart().items();
    for (qsizetype i = 0; i < items.size(); ++i)
        rows << lineRow(controller, items[i], int(i));
    if (std::optional<SummaryRow> member = memberRow(controller))
        rows << *member;
    if (std::optional<SummaryRow> discount = discountRow(controller))
        rows << *discount;
    return rows;
}

QString summaryTitle(const KioskController &controller)
{
    const Strings t = controller.t();
    const std::optional<MemberMatch> &match = controller.memberMatch();
    const QString first = match ? firstWord(match->name) : QString();
    // A member without a name is greeted like anyone else, not with a
    // welcome to nobody.
    if (first.isEmpty())
        return t.get(QStringLiteral("summary"));
    return t.call(QStringLiteral("welcome_back"), {{QStringLiteral("name"), first}});
}

QString summaryValidUntil(const KioskController &controller)
{
    const std::optional<MemberMatch> &match = controller.memberMatch();
    // No line without a match, without an end date, or with an empty one.
    if (!match || !match->validUntil || match->validUntil->isEmpty())
        return {};
    return controller.t().call(QStringLiteral("valid_until"),
                               {{QStringLiteral("date"), dayMonthYear(*match->validUntil)}});
}
