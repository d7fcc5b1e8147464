#pragma once

#include "api/order.h"
#include "l10n/strings.h"

#include <QString>

#include <optional>

struct Cart;

// What the payment page tells the customer, worked out from the order alone
// so that every state Control may report has exactly one answer.

// The look of the illustration: a card to present, a wait, success, a
// warning for the staff, or a failure.
enum class PaymentKind { card, wait, ok, warn, error };

struct PaymentView {
    PaymentKind kind = PaymentKind::wait;
    QString title;
    QString subtitle;

    bool operator==(const PaymentView &) const = default;
};

// `error` is the controller's failure text; it counts only while there is
// no order (the order could not be created or started).
PaymentView paymentView(const std::optional<Order> &order, const std::optional<QString> &error, const Strings &t);

// Which ways out the page offers.
struct PaymentActions {
    // Call off the payment while the terminal still waits for the card.
    bool cancel = false;
    // After a declined payment: pay again on the same order, or leave.
    bool retry = false;
    bool startOver = false;
    // The sale ended in a way only the staff can sort out.
    bool finish = false;
    // The order could not be created: the failure in red and a fresh pay().
    bool payAgain = false;
    // The footer's Start over.
    bool footerStartOver = false;
    // A request for the payment is under way: progress instead of buttons,
    // so nobody starts a second one.
    bool progress = false;

    bool operator==(const PaymentActions &) const = default;
};

// `starting`: the controller's paymentStarting().
PaymentActions paymentActions(const std::optional<Order> &order, const std::optional<QString> &error,
                              bool starting);

// The cart's lines by name, joined by " + "; a gift card line has no name of
// its own and reads "Gift card".
QString cartItemNames(const Cart &cart, const Strings &t);

// What the sale costs: the order's amount once there is an order, else the
// cart's total.
QString paymentAmountText(const std::optional<Order> &order, const Cart &cart);
