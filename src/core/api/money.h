#pragma once

#include <QString>

// Amounts travel as integers in minor units (hundredths) of a currency code.
// The text is the same in every language: "." between thousands, "," and two
// digits only when there are hundredths, then the currency label
// ("ден." for MKD, otherwise the code): 150050 MKD gives "1.500,50 ден.".
QString formatMoney(qint64 minor, const QString &currency);

// a + b, held at the largest or smallest qint64 instead of wrapping round;
// `overflowed` (when given) is set when it had to be held.
qint64 addMoney(qint64 a, qint64 b, bool *overflowed = nullptr);
