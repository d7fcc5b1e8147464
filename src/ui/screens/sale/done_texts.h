#pragma once

#include "core/api/order.h"
#include "core/l10n/strings.h"

#include <QString>

#include <optional>

struct Membership;

// What the done page says about the sale, from the order (and, before an
// order exists, from what was chosen).

// Whether a membership was sold: by the order's lines once there is an
// order, else by the membership chosen.
bool saleHasMembership(const std::optional<Order> &order, bool membershipChosen);

// Thanks for products and gift cards; for a membership, whether it is
// active already or will be shortly.
QString doneSubtitle(const std::optional<Order> &order, bool membershipChosen, const Strings &t);

// What was bought: the order's lines by name, else the chosen membership.
QString doneBought(const std::optional<Order> &order, const std::optional<Membership> &chosen);

// "Valid until 31.03.2025" when the order sold a membership with an end
// (a date that is not year-month-day shows as it came); empty otherwise.
QString doneValidUntil(const std::optional<Order> &order, const Strings &t);

// Where the fiscal document is: a printed receipt wins over an e-mailed
// invoice.
enum class DoneReceipt { none, printed, emailed };
DoneReceipt doneReceipt(const std::optional<Order> &order);

// Where the e-mailed invoice went: the address the customer typed here,
// else the one Control e-mailed it to (an order picked up again after a
// restart has no customer's address), else no address at all.
QString doneInvoiceText(const std::optional<Order> &order, const QString &memberEmail, const Strings &t);
