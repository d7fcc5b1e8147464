#include "ui/screens/sale/payment_view.h"

#include "core/api/cart.h"
#include "core/api/money.h"
#include "core/state/kiosk_controller.h"

#include <QStringList>

namespace {

PaymentView view(PaymentKind kind, const Strings &t, const char *title, const char *subtitle = nullptr)
{
    return {kind, t.get(QString::fromLatin1(title)), subtitle ? t.get(QString::fromLatin1(subtitle)) : QString()};
}

PaymentView declinedView(PaymentState payment, const Strings &t)
{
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

PaymentView orderView(const Order &order, const Strings &t)
{
    switch (order.state) {
    case OrderState::created:
    case OrderState::paymentPending:
        if (order.payment == PaymentState::cardPresented || order.payment == PaymentState::processing)
            return view(PaymentKind::wait, t, "processing", "processing_sub");
        return view(PaymentKind::card, t, "present_card", "present_card_sub");
    case OrderState::paymentApproved:
        return view(PaymentKind::ok, t, "approved", "activating");
    case OrderState::paymentDeclined:
        return declinedView(order.payment, t);
    case OrderState::paymentUnknown:
        return view(PaymentKind::warn, t, "unknown", "unknown_sub");
    case OrderState::fiscalPending:
        return view(PaymentKind::ok, t, "approved",
                    order.fiscalMode == u"email" ? "sending_invoice" : "printing_receipt");
    case OrderState::fiscalFailed:
    case OrderState::reversing:
        return view(PaymentKind::warn, t, "fiscal_failed", "processing");
    case OrderState::completed:
        return view(PaymentKind::ok, t, "approved", "done_sub");
    case OrderState::failed:
        return view(PaymentKind::error, t, "fiscal_failed", "fiscal_failed_reversed");
    case OrderState::unknown:
        // A state this kiosk does not know yet: the money may be moving, so
        // the page neither claims success nor failure and waits for Control.
        return view(PaymentKind::wait, t, "processing");
    }
    return view(PaymentKind::wait, t, "processing");
}

} // namespace

PaymentSituation PaymentSituation::of(const KioskController &controller)
{
    return {.order = controller.order(),
            .error = controller.error(),
            .starting = controller.paymentStarting(),
            .unconfirmed = controller.orderUnconfirmed(),
            .stalled = controller.orderStalled(),
            .awaitsPayment = controller.orderAwaitsPayment()};
}

PaymentView paymentView(const PaymentSituation &s, const Strings &t)
{
    if (s.starting)
        return view(PaymentKind::wait, t, "processing");
    if (s.stalled)
        return view(PaymentKind::warn, t, "unknown", "unknown_sub");
    if (s.unconfirmed)
        return view(PaymentKind::wait, t, "processing", "confirming_sub");
    if (s.awaitsPayment)
        return view(PaymentKind::card, t, "payment_not_started", "payment_not_started_sub");
    if (!s.order) {
        if (s.error)
            return {PaymentKind::error, t.get(QStringLiteral("terminal_offline")), *s.error};
        return view(PaymentKind::wait, t, "processing");
    }
    return orderView(*s.order, t);
}

PaymentActions paymentActions(const PaymentSituation &s)
{
    PaymentActions actions;
    if (s.starting) {
        // The terminal may already be asked for the card: leaving now would
        // abandon a payment under way, and a second Try again would ask twice.
        actions.progress = true;
        return actions;
    }
    if (s.stalled) {
        // Whether the card was charged is not known: only the staff can tell
        // whether to pay again, so the way forward is to leave. A terminal
        // still waiting for the card can be called off first.
        actions.finish = true;
        actions.cancel = s.order && canCancel(s.order->payment);
        return actions;
    }
    if (s.unconfirmed) {
        actions.progress = true;
        return actions;
    }
    if (s.awaitsPayment) {
        actions.payOnOrder = true;
        actions.startOver = true;
        actions.error = s.error.has_value();
        actions.footerStartOver = true;
        return actions;
    }
    if (!s.order) {
        actions.payAgain = s.error.has_value();
        actions.error = actions.payAgain;
        // Nothing under way and nothing failed: the page only waits for the
        // controller, and the customer can still leave.
        actions.footerStartOver = !actions.payAgain;
        return actions;
    }
    const OrderState state = s.order->state;
    if (state == OrderState::unknown)
        return actions;
    const bool uncertain = state == OrderState::paymentUnknown;
    actions.cancel = canCancel(s.order->payment);
    actions.retry = state == OrderState::paymentDeclined;
    actions.startOver = actions.retry;
    // After an unknown outcome the bank may have charged the card: only the
    // staff can tell whether to pay again, so there is no way back into the
    // sale from here.
    actions.finish = state == OrderState::failed || uncertain;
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
