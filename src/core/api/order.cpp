/*
 * Reads and writes an Order and its nested parts as Control's JSON. State words go through tables
 * read without regard to case, with a fallback for words not listed; toJson writes the payment,
 * fiscal and membership objects only when they have content. copyWith lays given changes over a
 * copy and raises its version by one.
 */
#include "core/api/order.h"

#include <array>
#include <utility>

using JsonRead::toStd;

namespace {

// Each state appears once, so the table works in both directions; wireWord gives "" for a state
// left out of it.
constexpr std::array<std::pair<OrderState, const char *>, 11> kOrderWords{{
    {OrderState::created, "CREATED"},
    {OrderState::paymentPending, "PAYMENT_PENDING"},
    {OrderState::paymentApproved, "PAYMENT_APPROVED"},
    {OrderState::paymentDeclined, "PAYMENT_DECLINED"},
    {OrderState::paymentUnknown, "PAYMENT_UNKNOWN"},
    {OrderState::fiscalPending, "FISCAL_PENDING"},
    {OrderState::fiscalFailed, "FISCAL_FAILED"},
    {OrderState::reversing, "REVERSING"},
    {OrderState::completed, "COMPLETED"},
    {OrderState::failed, "FAILED"},
    {OrderState::unknown, "UNKNOWN"},
}};

constexpr std::array<std::pair<PaymentState, const char *>, 11> kPaymentWords{{
    {PaymentState::none, "NONE"},
    {PaymentState::sentToTerminal, "SENT_TO_TERMINAL"},
    {PaymentState::waitingForCard, "WAITING_FOR_CARD"},
    {PaymentState::cardPresented, "CARD_PRESENTED"},
    {PaymentState::processing, "PROCESSING"},
    {PaymentState::approved, "APPROVED"},
    {PaymentState::declined, "DECLINED"},
    {PaymentState::cancelled, "CANCELLED"},
    {PaymentState::timeout, "TIMEOUT"},
    {PaymentState::terminalOffline, "TERMINAL_OFFLINE"},
    {PaymentState::communicationLost, "COMMUNICATION_LOST"},
}};

// Case is ignored, so "payment_pending" gives paymentPending; a word not in the table gives
// `fallback`, which is unknown for orders and none for payments.
template <typename E, size_t N>
E parseWord(const std::array<std::pair<E, const char *>, N> &words, const QString &word, E fallback)
{
    for (const auto &[value, text] : words) {
        if (word.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
            return value;
    }
    return fallback;
}

template <typename E, size_t N>
QString wordOf(const std::array<std::pair<E, const char *>, N> &words, E value)
{
    for (const auto &[v, text] : words) {
        if (v == value)
            return QLatin1String(text);
    }
    return {};
}

// A missing nested object reads as absent text; a key of the wrong type inside it still fails with
// JsonTypeError.
std::optional<QString> textIn(const Json *obj, const char *key)
{
    return obj ? JsonRead::optString(*obj, key) : std::nullopt;
}

// A field is overwritten only when the change holds a value; leaving a change out keeps the old
// value.
template <typename T>
void setIfGiven(T &field, const std::optional<T> &value)
{
    if (value)
        field = *value;
}

template <typename T>
void setIfGiven(std::optional<T> &field, const std::optional<T> &value)
{
    if (value)
        field = value;
}

} // namespace

OrderState parseOrderState(const QString &word)
{
    return parseWord(kOrderWords, word, OrderState::unknown);
}

PaymentState parsePaymentState(const QString &word)
{
    return parseWord(kPaymentWords, word, PaymentState::none);
}

QString wireWord(OrderState state)
{
    return wordOf(kOrderWords, state);
}

QString wireWord(PaymentState state)
{
    return wordOf(kPaymentWords, state);
}

bool isFinal(OrderState state)
{
    // paymentDeclined and paymentUnknown also end an order, while fiscalFailed and reversing do
    // not.
    return state == OrderState::completed || state == OrderState::failed
           || state == OrderState::paymentDeclined || state == OrderState::paymentUnknown;
}

bool canCancel(PaymentState state)
{
    // Only the two states before a card is presented allow a cancellation.
    return state == PaymentState::sentToTerminal || state == PaymentState::waitingForCard;
}

// OrderItem ------------------------------------------------------------------

OrderItem OrderItem::fromJson(const Json &obj)
{
    JsonRead::requireObject(obj, "item");
    // Apart from requiring an object, every key is optional: type and name default to empty, id to
    // absent, total to the member's default.
    OrderItem item;
    item.type = JsonRead::string(obj, "type");
    item.id = JsonRead::optInteger(obj, "id");
    item.name = JsonRead::string(obj, "name");
    item.total = JsonRead::integer(obj, "total", item.total);
    return item;
}

Json OrderItem::toJson() const
{
    Json j = Json::object();
    j["type"] = toStd(type);
    if (id)
        j["id"] = *id;
    j["name"] = toStd(name);
    j["total"] = total;
    return j;
}

// IssuedGiftCard -------------------------------------------------------------

IssuedGiftCard IssuedGiftCard::fromJson(const Json &obj)
{
    JsonRead::requireObject(obj, "gift_card");
    IssuedGiftCard card;
    card.code = JsonRead::string(obj, "code");
    card.amount = JsonRead::integer(obj, "amount", card.amount);
    card.recipientEmail = JsonRead::optString(obj, "recipient_email");
    return card;
}

Json IssuedGiftCard::toJson() const
{
    Json j = Json::object();
    j["code"] = toStd(code);
    j["amount"] = amount;
    if (recipientEmail)
        j["recipient_email"] = toStd(*recipientEmail);
    return j;
}

// AccountSetup ---------------------------------------------------------------

std::optional<AccountSetup> AccountSetup::fromJson(const Json &obj)
{
    JsonRead::requireObject(obj, "account");
    AccountSetup account;
    // email and emailed are still type-checked when the result turns out empty, so a wrong type
    // fails even then.
    account.setupUrl = JsonRead::string(obj, "setup_url");
    account.email = JsonRead::string(obj, "email");
    account.emailed = JsonRead::boolean(obj, "emailed", account.emailed);
    // A missing, null or empty setup_url gives no account at all.
    if (account.setupUrl.isEmpty())
        return std::nullopt;
    return account;
}

Json AccountSetup::toJson() const
{
    Json j = Json::object();
    j["setup_url"] = toStd(setupUrl);
    j["email"] = toStd(email);
    j["emailed"] = emailed;
    return j;
}

// Order ----------------------------------------------------------------------

Order Order::fromJson(const Json &obj)
{
    JsonRead::requireObject(obj, "order");
    Order o;
    o.id = JsonRead::requireString(obj, "id");
    o.amount = JsonRead::integer(obj, "amount", o.amount);
    o.currency = JsonRead::string(obj, "currency", o.currency);
    // An unrecognised state word becomes OrderState::unknown instead of failing.
    o.state = parseOrderState(JsonRead::requireString(obj, "state"));

    // Without a payment object, payment keeps its default and authCode stays absent.
    const Json *payment = JsonRead::object(obj, "payment");
    if (const std::optional<QString> word = textIn(payment, "state"))
        o.payment = parsePaymentState(*word);
    o.authCode = textIn(payment, "auth_code");

    const Json *fiscal = JsonRead::object(obj, "fiscal");
    o.fiscalMode = textIn(fiscal, "mode");
    o.fiscalState = textIn(fiscal, "state");
    o.receiptNumber = textIn(fiscal, "receipt_number");
    // A receipt number of blanks only, such as "  ", counts as none.
    if (o.receiptNumber && o.receiptNumber->trimmed().isEmpty())
        o.receiptNumber.reset();

    const Json *membership = JsonRead::object(obj, "membership");
    o.membershipState = textIn(membership, "state");
    o.validUntil = textIn(membership, "valid_until");

    o.error = JsonRead::optString(obj, "error");
    o.membershipName = JsonRead::optString(obj, "membership_name");
    o.invoiceEmail = JsonRead::optString(obj, "email_invoice_to");
    o.version = JsonRead::integer(obj, "version", o.version);
    // Each element must be an object; anything else fails with JsonTypeError naming "items".
    o.items = JsonRead::array<OrderItem>(obj, "items", [](const Json &element) {
        return OrderItem::fromJson(JsonRead::requireObject(element, "items"));
    });
    // Control leaves out the subtotal when there is no discount.
    o.subtotal = JsonRead::optInteger(obj, "subtotal").value_or(o.amount);
    o.discount = JsonRead::integer(obj, "discount", o.discount);
    o.code = JsonRead::optString(obj, "code");
    o.codeKind = JsonRead::optString(obj, "code_kind");
    o.giftCards = JsonRead::array<IssuedGiftCard>(obj, "gift_cards", [](const Json &element) {
        return IssuedGiftCard::fromJson(JsonRead::requireObject(element, "gift_cards"));
    });
    // An account whose setup_url is empty leaves `account` absent.
    if (const Json *account = JsonRead::object(obj, "account"))
        o.account = AccountSetup::fromJson(*account);
    return o;
}

Json Order::toJson() const
{
    Json j = Json::object();
    j["id"] = toStd(id);
    j["amount"] = amount;
    j["currency"] = toStd(currency);
    // A state outside the word table would be written as "".
    j["state"] = toStd(wireWord(state));

    Json paymentJson = Json::object();
    // none is not written, and a missing payment state is not read back, so none survives a round
    // trip.
    if (payment != PaymentState::none)
        paymentJson["state"] = toStd(wireWord(payment));
    if (authCode)
        paymentJson["auth_code"] = toStd(*authCode);
    if (!paymentJson.empty())
        j["payment"] = std::move(paymentJson);

    Json fiscal = Json::object();
    if (fiscalMode)
        fiscal["mode"] = toStd(*fiscalMode);
    if (fiscalState)
        fiscal["state"] = toStd(*fiscalState);
    if (receiptNumber)
        fiscal["receipt_number"] = toStd(*receiptNumber);
    if (!fiscal.empty())
        j["fiscal"] = std::move(fiscal);

    Json membership = Json::object();
    if (membershipState)
        membership["state"] = toStd(*membershipState);
    if (validUntil)
        membership["valid_until"] = toStd(*validUntil);
    if (!membership.empty())
        j["membership"] = std::move(membership);

    if (error)
        j["error"] = toStd(*error);
    if (membershipName)
        j["membership_name"] = toStd(*membershipName);
    if (invoiceEmail)
        j["email_invoice_to"] = toStd(*invoiceEmail);
    j["version"] = version;
    j["items"] = Json::array();
    for (const OrderItem &item : items)
        j["items"].push_back(item.toJson());
    // subtotal is always written, even when it equals amount, and items and gift_cards are always
    // arrays.
    j["subtotal"] = subtotal;
    j["discount"] = discount;
    if (code)
        j["code"] = toStd(*code);
    if (codeKind)
        j["code_kind"] = toStd(*codeKind);
    j["gift_cards"] = Json::array();
    for (const IssuedGiftCard &card : giftCards)
        j["gift_cards"].push_back(card.toJson());
    if (account)
        j["account"] = account->toJson();
    return j;
}

Order Order::copyWith(const Changes &changes) const
{
    Order copy = *this;
    setIfGiven(copy.state, changes.state);
    setIfGiven(copy.payment, changes.payment);
    setIfGiven(copy.authCode, changes.authCode);
    setIfGiven(copy.fiscalMode, changes.fiscalMode);
    setIfGiven(copy.fiscalState, changes.fiscalState);
    setIfGiven(copy.receiptNumber, changes.receiptNumber);
    setIfGiven(copy.membershipState, changes.membershipState);
    setIfGiven(copy.validUntil, changes.validUntil);
    setIfGiven(copy.error, changes.error);
    setIfGiven(copy.account, changes.account);
    // The version always goes up by one, even when no change is given; id, amount, items and the
    // fields outside Changes carry over.
    copy.version = version + 1;
    return copy;
}

QString Order::summary() const
{
    // With no items the summary is the membership name, or empty when there is none.
    if (items.isEmpty())
        return membershipName.value_or(QString());
    QStringList names;
    names.reserve(items.size());
    for (const OrderItem &item : items)
        names.append(item.name);
    // Items "Monthly" and "Towel" give "Monthly + Towel".
    return names.join(QLatin1String(" + "));
}
