#include "ui/screens/sale/form_rules.h"

#include <QRegularExpression>

namespace FormRules {

bool nameValid(const QString &text)
{
    return text.trimmed().size() >= 2;
}

bool emailValid(const QString &text)
{
    // Unicode's white space, not only ASCII's: a no-break or an em space
    // inside an address is no more an address than a plain space.
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]{2,}$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(text.trimmed()).hasMatch();
}

QString digits(const QString &text)
{
    static const QRegularExpression nonDigit(QStringLiteral("\\D"));
    return QString(text).remove(nonDigit);
}

std::optional<qint64> unitsToMinor(const QString &text)
{
    const QString kept = digits(text);
    if (kept.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 units = kept.toLongLong(&ok);
    // Beyond 64 bits, or beyond them once in minor units: no amount at all,
    // which the page refuses like any amount out of range.
    if (!ok || units > std::numeric_limits<qint64>::max() / 100)
        return std::nullopt;
    return units * 100;
}

} // namespace FormRules
