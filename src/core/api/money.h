#pragma once

#include <QString>

// Amounts travel as integers in minor units (hundredths) of a currency code.
// The text is the same in every language: "." between thousands, "," and two
// digits only when there are hundredths, then the currency label
// ("ден." for MKD, otherwise the code): 150050 MKD gives "1.500,50 ден.".
QString formatMoney(qint64 minor, const QString &currency);
