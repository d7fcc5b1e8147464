/*
 * Works out what the payment page shows and which buttons it offers from the order, or from the
 * controller's error while there is no order. paymentView picks an illustration kind and looks up
 * a title and an optional subtitle in Strings, and a declined order gets wording chosen by its
 * payment state. paymentActions reads the same inputs plus whether a payment request is under way.
 * cartItemNames and paymentAmountText give the sale's label and amount, and the amount comes from
 * the order once one exists.
 */
#include "screens/payment_view.h"

#include "api/cart.h"
#include "api/money.h"

#include <QStringList>

namespace {

// A null subtitle gives an empty QString rather than a lookup, so views without a second line
// carry no text there.
PaymentView view(PaymentKind kind, const Strings &t, const char *title, const char *subtitle = nullptr)
{
    return {kind, t.get(QString::fromLatin1(title)), subtitle ? t.get(QString::fromLatin1(subtitle)) : QString()};
}

PaymentView declinedView(PaymentState payment, const Strings &t)
{
    // The payment state tells why the order was declined; every payment state not named here, a
    // plain refusal among them, reads as the generic decline.
    switch (payment) {
    case PaymentState::cancelled:
        return view(PaymentKind::error, t, "cancelled");
    case PaymentState::timeout:
        return view(PaymentKind::error, t, "timeout", "timeout_sub");
    case PaymentState::terminalOffline:
        return view(PaymentKind::error, t, "terminal_offline", "terminal_offline_sub");
    default:
        return view(PaymentKind::error, t, "declined", "declined_sub");
    }
}

} // namespace

PaymentView paymentView(const std::optional<Order> &order, const std::optional<QString> &error, const Strings &t)
{
    // No order yet: an error means creating or starting it failed, and its text becomes the
    // subtitle; without one the order is still on its way, so the page waits.
    if (!order) {
        if (error)
            return {PaymentKind::error, t.get(QStringLiteral("terminal_offline")), *error};
        return view(PaymentKind::wait, t, "processing");
    }
    switch (order->state) {
    case OrderState::created:
    case OrderState::paymentPending:
        // Once the card is presented or the bank is working, the customer only waits; before that
        // they are asked for the card.
        if (order->payment == PaymentState::cardPresented || order->payment == PaymentState::processing)
            return view(PaymentKind::wait, t, "processing", "processing_sub");
        return view(PaymentKind::card, t, "present_card", "present_card_sub");
    case OrderState::paymentApproved:
        return view(PaymentKind::ok, t, "approved", "activating");
    case OrderState::paymentDeclined:
        return declinedView(order->payment, t);
    case OrderState::paymentUnknown:
        return view(PaymentKind::warn, t, "unknown", "unknown_sub");
    case OrderState::fiscalPending:
        return view(PaymentKind::ok, t, "approved",
                    order->fiscalMode == u"email" ? "sending_invoice" : "printing_receipt");
    case OrderState::fiscalFailed:
    case OrderState::reversing:
        return view(PaymentKind::warn, t, "fiscal_failed", "processing");
    case OrderState::completed:
        return view(PaymentKind::ok, t, "approved", "done_sub");
    case OrderState::failed:
        return view(PaymentKind::error, t, "fiscal_failed", "fiscal_failed_reversed");
    }
    // Reached only if the state holds a value that no case names; it shows the same as failed.
    return view(PaymentKind::error, t, "fiscal_failed", "fiscal_failed_reversed");
}

PaymentActions paymentActions(const std::optional<Order> &order, const std::optional<QString> &error, bool starting)
{
    PaymentActions actions;
    // This check comes first, so an order or error present at the same time changes nothing while
    // a request runs.
    if (starting) {
        // The terminal may already be asked for the card: leaving now would
        // abandon a payment under way, and a second Try again would ask twice.
        actions.progress = true;
        return actions;
    }
    if (!order) {
        // With no order the only way out is paying again, and only after a failure; while the
        // order is being created no button shows.
        actions.payAgain = error.has_value();
        return actions;
    }
    const OrderState state = order->state;
    const bool uncertain = state == OrderState::paymentUnknown;
    // Whether cancelling is possible depends on the payment state alone, whatever the order state.
    actions.cancel = canCancel(order->payment);
    actions.retry = state == OrderState::paymentDeclined;
    // Retry and Start over appear together, and only after a decline.
    actions.startOver = actions.retry;
    // After an unknown outcome the bank may have charged the card: only the
    // staff can tell whether to pay again, so there is no way back into the
    // sale from here.
    actions.finish = state == OrderState::failed || uncertain;
    // The footer's Start over shows on failed and declined orders; an unknown outcome gets Finish
    // only.
    actions.footerStartOver = state == OrderState::failed || state == OrderState::paymentDeclined;
    return actions;
}

QString cartItemNames(const Cart &cart, const Strings &t)
{
    QStringList names;
    for (const CartItem &item : cart.items())
        names.append(item.name.isEmpty() ? t.get(QStringLiteral("gift_card_title")) : item.name);
    return names.join(QStringLiteral(" + "));
}

QString paymentAmountText(const std::optional<Order> &order, const Cart &cart)
{
    return order ? formatMoney(order->amount, order->currency) : cart.totalText();
}
