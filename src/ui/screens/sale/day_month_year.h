#pragma once

#include <QString>

// A date as Control sends it ("2025-03-31") the way customers here read it
// ("31.03.2025"). A date and time reads by its date. Anything that is not
// year, month and day between dashes is shown as it came.
QString dayMonthYear(const QString &isoDate);
