#include "core/api/money.h"

#include <QtNumeric>

#include <limits>

namespace {

// QLocale cannot be told which separators to use, and the kiosk's format must
// not follow the system locale, so the grouping is written out here.
QString groupedThousands(quint64 whole)
{
    const QString digits = QString::number(whole);
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    const qsizetype lead = digits.size() % 3;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (i - lead) % 3 == 0)
            out += QLatin1Char('.');
        out += digits.at(i);
    }
    return out;
}

} // namespace

QString formatMoney(qint64 minor, const QString &currency)
{
    // Callers show discounts as "-" plus the amount, so a negative value is
    // not expected; should one arrive it still reads sensibly. The magnitude
    // is taken unsigned so that the smallest qint64 does not overflow.
    const bool negative = minor < 0;
    const quint64 magnitude = negative ? 0 - quint64(minor) : quint64(minor);

    QString text = groupedThousands(magnitude / 100);
    const quint64 hundredths = magnitude % 100;
    if (hundredths != 0)
        text += QLatin1Char(',') + QStringLiteral("%1").arg(hundredths, 2, 10, QLatin1Char('0'));
    text += QLatin1Char(' ');
    // "ден." spelled with escapes so that no compiler's source charset matters.
    text += currency == QLatin1String("MKD") ? QStringLiteral("\u0434\u0435\u043d.") : currency;
    return negative ? QLatin1Char('-') + text : text;
}

qint64 addMoney(qint64 a, qint64 b, bool *overflowed)
{
    qint64 sum = 0;
    if (!qAddOverflow(a, b, &sum))
        return sum;
    if (overflowed)
        *overflowed = true;
    // Both had the sign of the overflow.
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}
