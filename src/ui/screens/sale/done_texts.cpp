/*
 * Turns the sale's order into the done page's texts and receipt kind. Before an order exists, it
 * uses what the customer chose instead. saleHasMembership is the one membership test, and both the
 * subtitle and the valid-until line use it. Each function reads only its arguments and the Strings
 * table it is given.
 */
#include "ui/screens/sale/done_texts.h"

#include "core/api/catalog.h"
#include "ui/screens/sale/day_month_year.h"

bool saleHasMembership(const std::optional<Order> &order, bool membershipChosen)
{
    // Without an order only the customer's choice can tell. With one, the order's lines decide and
    // the choice is ignored.
    if (!order)
        return membershipChosen;
    for (const OrderItem &item : order->items)
        if (item.type == u"membership")
            return true;
    return false;
}

QString doneSubtitle(const std::optional<Order> &order, bool membershipChosen, const Strings &t)
{
    if (!saleHasMembership(order, membershipChosen))
        return t.get(QStringLiteral("done_sub_items"));
    // With no order this line is reached only when membershipChosen is true, so such a sale always
    // gets the "done_late" text.
    const bool active = order && order->membershipState == u"active";
    return t.get(active ? QStringLiteral("done_sub") : QStringLiteral("done_late"));
}

QString doneBought(const std::optional<Order> &order, const std::optional<Membership> &chosen)
{
    if (order && !order->items.isEmpty())
        return order->summary();
    return chosen ? chosen->name : QString();
}

QString doneValidUntil(const std::optional<Order> &order, const Strings &t)
{
    // Passing false makes the order's own lines the only test, so a membership chosen but not in
    // the order gives no date.
    if (!order || !order->validUntil || !saleHasMembership(order, false))
        return {};
    return t.call(QStringLiteral("valid_until_short"), {{QStringLiteral("date"), dayMonthYear(*order->validUntil)}});
}

DoneReceipt doneReceipt(const std::optional<Order> &order)
{
    if (!order)
        return DoneReceipt::none;
    if (order->receiptNumber)
        return DoneReceipt::printed;
    return order->fiscalMode == u"email" ? DoneReceipt::emailed : DoneReceipt::none;
}

QString doneInvoiceText(const std::optional<Order> &order, const QString &memberEmail, const Strings &t)
{
    QString email = memberEmail.trimmed();
    // The typed address wins; the order's address is read only when the typed one is blank after
    // trimming.
    if (email.isEmpty() && order && order->invoiceEmail)
        email = order->invoiceEmail->trimmed();
    if (email.isEmpty())
        return t.get(QStringLiteral("invoice_sent_no_address"));
    return t.call(QStringLiteral("invoice_sent"), {{QStringLiteral("email"), email}});
}
