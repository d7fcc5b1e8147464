#pragma once

#include <QString>

#include <optional>

// What the typing pages accept, in one place so that the details page and
// the e-mail page can never disagree about an address.
namespace FormRules {

// At least two characters once trimmed.
bool nameValid(const QString &text);
// One "@" with something before it, and after it something, a dot and at
// least two more characters; no spaces (after trimming).
bool emailValid(const QString &text);
// The text with every non-digit taken out.
QString digits(const QString &text);
// Whole currency units typed in any form ("1.500", "15,50" counts as 1550)
// in minor units; none without a digit, or beyond what the kiosk counts in.
std::optional<qint64> unitsToMinor(const QString &text);

} // namespace FormRules
