#pragma once

#include "core/api/order.h"
#include "core/l10n/strings.h"

#include <QString>

#include <optional>

struct Cart;
class KioskController;

// What the payment page tells the customer and which ways forward it offers,
// worked out from one value that describes where the sale stands, so that
// every situation (every order state Control may report included) has
// exactly one answer.

// Where the sale's payment stands, as the controller reports it.
struct PaymentSituation {
    std::optional<Order> order;
    // The controller's failure text: why the order or its payment could not
    // be started.
    std::optional<QString> error;
    // Creating the order or asking for its payment is under way.
    bool starting = false;
    // An answer about the order was lost; Control is being asked where the
    // order stands, so the order held is not the truth meanwhile.
    bool unconfirmed = false;
    // The order made no progress (or Control could not be asked about it)
    // for too long.
    bool stalled = false;
    // Control holds the order and its card payment never started.
    bool awaitsPayment = false;

    static PaymentSituation of(const KioskController &controller);

    bool operator==(const PaymentSituation &) const = default;
};

// The look of the illustration: a card to present, a wait, success, a
// warning for the staff, or a failure.
enum class PaymentKind { card, wait, ok, warn, error };

struct PaymentView {
    PaymentKind kind = PaymentKind::wait;
    QString title;
    QString subtitle;

    bool operator==(const PaymentView &) const = default;
};

// In this order, the first that applies: a request under way; an order that
// makes no progress; an order being confirmed with Control; an order whose
// payment never started; then the order by its state, or without an order
// the failure to create it.
PaymentView paymentView(const PaymentSituation &situation, const Strings &t);

// Which ways forward the page offers.
struct PaymentActions {
    // Call off the payment while the terminal still waits for the card.
    bool cancel = false;
    // After a declined payment: pay again on the same order.
    bool retry = false;
    // The order's payment never started: pay on that order (pay()).
    bool payOnOrder = false;
    // Leave the sale, beside a retry or a pay.
    bool startOver = false;
    // The sale ended, or stands, in a way only the staff can sort out.
    bool finish = false;
    // The order could not be created: a fresh pay().
    bool payAgain = false;
    // The controller's failure text in red over the buttons.
    bool error = false;
    // The footer's Start over.
    bool footerStartOver = false;
    // A request is under way, or Control is being asked: progress instead
    // of buttons, so nobody starts a second one.
    bool progress = false;

    bool operator==(const PaymentActions &) const = default;
};

PaymentActions paymentActions(const PaymentSituation &situation);

// The cart's lines by name, joined by " + "; a gift card line has no name of
// its own and reads "Gift card".
QString cartItemNames(const Cart &cart, const Strings &t);

// What the sale costs: the order's amount once there is an order, else the
// cart's total.
QString paymentAmountText(const std::optional<Order> &order, const Cart &cart);
