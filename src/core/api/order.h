#pragma once

#include "core/api/json_read.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// Where Control is with an order. The declaration order matters: the payment
// screen compares states by it.
enum class OrderState {
    created,
    paymentPending,
    paymentApproved,
    paymentDeclined,
    paymentUnknown,
    fiscalPending,
    fiscalFailed,
    reversing,
    completed,
    failed,
    // A word the kiosk does not know. Not final and not a failure: Control
    // may still be taking the customer's money, so the order counts as in
    // progress until Control reports a state the kiosk knows.
    unknown,
};
Q_DECLARE_METATYPE(OrderState)

enum class PaymentState {
    none, // also missing, null and unknown wire words
    sentToTerminal,
    waitingForCard,
    cardPresented,
    processing,
    approved,
    declined,
    cancelled,
    timeout,
    terminalOffline,
    communicationLost,
};
Q_DECLARE_METATYPE(PaymentState)

// Wire words are matched without regard to case ("completed" is COMPLETED);
// anything else, blanks around a word included, is not a word the kiosk knows.
OrderState parseOrderState(const QString &word);
PaymentState parsePaymentState(const QString &word);
// The wire word of a value; the catch-alls write "UNKNOWN" and "NONE", which
// read back as the same values.
QString wireWord(OrderState state);
QString wireWord(PaymentState state);

// An order in a final state never changes again.
bool isFinal(OrderState state);
// The customer may still call off a payment that has not reached the card.
bool canCancel(PaymentState state);

struct OrderItem {
    QString type;
    std::optional<qint64> id;
    QString name;
    qint64 total = 0;

    static OrderItem fromJson(const Json &obj);
    Json toJson() const;

    bool operator==(const OrderItem &) const = default;
};

struct IssuedGiftCard {
    QString code;
    qint64 amount = 0;
    std::optional<QString> recipientEmail;

    static IssuedGiftCard fromJson(const Json &obj);
    Json toJson() const;

    bool operator==(const IssuedGiftCard &) const = default;
};

// The link a new member opens to set up the online account.
struct AccountSetup {
    QString setupUrl;
    QString email;
    bool emailed = false;

    // Without a setup address there is nothing to offer, so an object that
    // lacks "setup_url" (or has it empty) reads as no set-up at all.
    static std::optional<AccountSetup> fromJson(const Json &obj);
    Json toJson() const;

    bool operator==(const AccountSetup &) const = default;
};

// An order as Control reports it.
struct Order {
    QString id;
    qint64 amount = 0; // to pay by card, after the discount
    QString currency = QStringLiteral("MKD");
    OrderState state = OrderState::created;
    PaymentState payment = PaymentState::none;
    std::optional<QString> authCode;
    std::optional<QString> fiscalMode;  // "printer", "email" or "none"
    std::optional<QString> fiscalState; // "printing", "completed", "failed", "skipped"
    // Absent also when Control sends an empty or blank one: there is no
    // receipt to point the customer to.
    std::optional<QString> receiptNumber;
    std::optional<QString> membershipState;
    std::optional<QString> validUntil; // ISO 8601 date as Control sent it
    std::optional<QString> error;
    std::optional<QString> membershipName;
    // Where Control e-mails the invoice ("email_invoice_to"), when it says.
    std::optional<QString> invoiceEmail;
    qint64 version = 0;
    QList<OrderItem> items;
    qint64 subtotal = 0; // before the discount
    qint64 discount = 0;
    std::optional<QString> code;
    std::optional<QString> codeKind; // "coupon" or "gift_card"
    QList<IssuedGiftCard> giftCards;
    std::optional<AccountSetup> account;

    struct Changes {
        std::optional<OrderState> state;
        std::optional<PaymentState> payment;
        std::optional<QString> authCode;
        std::optional<QString> fiscalMode;
        std::optional<QString> fiscalState;
        std::optional<QString> receiptNumber;
        std::optional<QString> membershipState;
        std::optional<QString> validUntil;
        std::optional<QString> error;
        std::optional<AccountSetup> account;
    };

    static Order fromJson(const Json &obj);
    Json toJson() const;

    // Every copy is a change of the order, so its version is one higher.
    // Fields left out of `changes` carry over; nothing can be cleared.
    Order copyWith(const Changes &changes) const;

    // The item names joined with " + ", else the membership name, else "".
    QString summary() const;

    bool operator==(const Order &) const = default;
};
