#include "ui/screens/sale/day_month_year.h"

#include <QStringList>

QString dayMonthYear(const QString &isoDate)
{
    // "2025-03-31T00:00:00Z" would otherwise split into a day of
    // "31T00:00:00Z".
    const QString date = isoDate.section(QLatin1Char('T'), 0, 0);
    const QStringList parts = date.split(QLatin1Char('-'));
    if (parts.size() != 3)
        return isoDate;
    return parts[2] + QLatin1Char('.') + parts[1] + QLatin1Char('.') + parts[0];
}
