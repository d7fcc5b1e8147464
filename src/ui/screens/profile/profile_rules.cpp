/*
 * Pure helpers behind the profile page: the address check, initials, the products offered for
 * sale, the visits share, status colours and reading the end date. None of them touches a widget.
 * The only state they keep is their static regular expressions, which are built on first use.
 */
#include "ui/screens/profile/profile_rules.h"

#include "core/theme/kiosk_palette.h"

#include <QDateTime>
#include <QRegularExpression>

namespace ProfileRules {

bool emailLooksRight(const QString &text)
{
    // Unicode's white space, as everywhere the kiosk reads an address.
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    // The text is trimmed first, so blanks before or after the address do not fail the check.
    return pattern.match(text.trimmed()).hasMatch();
}

QString initials(const QString &name)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    // The name is split on any run of white space and empty pieces are dropped. Only the first two
    // words count, and a blank name gives an empty string.
    const QStringList words = name.trimmed().split(blanks, Qt::SkipEmptyParts);
    QString out;
    for (const QString &word : words.mid(0, 2)) {
        // A letter outside the basic plane is two UTF-16 units: both go.
        const int length = word.at(0).isHighSurrogate() && word.size() > 1 ? 2 : 1;
        out += word.left(length).toUpper();
    }
    return out;
}

ShopOffer shopOffer(const Catalog &catalog)
{
    ShopOffer offer;
    // Add-on ids are collected even for add-ons that are out of stock, so a product that is also
    // an add-on is never listed as a plain product.
    QList<qint64> addonIds;
    for (const Product &addon : catalog.addons) {
        addonIds.append(addon.id);
        if (addon.inStock)
            offer.products.append(addon);
    }
    for (const Product &product : catalog.products)
        if (product.inStock && !addonIds.contains(product.id))
            offer.products.append(product);
    // The list is cut only after both passes, so add-ons take the first places. For example, three
    // add-ons and five products leave room for just one product.
    offer.products = offer.products.mid(0, ShopOffer::maxProducts);
    // The gift card needs a free slot: with four products it is left out even when gift cards are
    // enabled.
    offer.giftCard = catalog.giftCards.enabled && offer.products.size() < ShopOffer::maxProducts;
    return offer;
}

qreal visitsShare(qint64 left, qint64 total)
{
    // A zero or negative total returns 0 instead of dividing. Values outside the range are
    // clamped: 12 of 10 gives 1, and -1 of 10 gives 0.
    if (total <= 0)
        return 0;
    return qBound<qreal>(0, qreal(left) / qreal(total), 1);
}

// Returns a pointer to a palette member, not a colour, so the caller reads the colour from
// whatever palette is in use when it paints.
QColor KioskPalette::*statusColor(const QString &status)
{
    if (status == u"active")
        return &KioskPalette::success;
    if (status == u"frozen")
        return &KioskPalette::primary;
    return &KioskPalette::warning;
}

std::optional<QDate> endDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    // A plain date is tried first; a full timestamp is tried only if that fails.
    QDate date = QDate::fromString(trimmed, Qt::ISODate);
    if (!date.isValid()) {
        // A date and time: the day it ends on where the kiosk stands.
        const QDateTime moment = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
        if (moment.isValid())
            date = moment.toLocalTime().date();
    }
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace ProfileRules
