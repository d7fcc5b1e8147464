#pragma once

#include "core/api/catalog.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

struct KioskPalette;

// The rules of the profile pages, apart from any widget so that they can be
// tried case by case.
namespace ProfileRules {

// One "@", something before it, and after it something, a dot and something
// more; no spaces (after trimming). Looser than the sale's own e-mail check
// (FormRules::emailValid wants two characters after the last dot): this
// address is only a key to look a member up by, and a member whose address
// Control holds with a one-letter ending must still get a code.
bool emailLooksRight(const QString &text);

// The first letters of the first two words of a name, in upper case ("Ana
// Marija Stojanova" gives "AM"); empty for a blank name.
QString initials(const QString &name);

// What the profile page offers to buy: in-stock add-ons first, then in-stock
// products that are not add-ons too, at most four; and a gift card while
// there is room for it and gift cards are on sale.
struct ShopOffer {
    static constexpr int maxProducts = 4;
    QList<Product> products;
    bool giftCard = false;

    bool isEmpty() const { return products.isEmpty() && !giftCard; }
};
ShopOffer shopOffer(const Catalog &catalog);

// The days left are worth a warning from this many on down (the last day too).
constexpr qint64 urgentDays = 5;
inline bool daysUrgent(qint64 daysLeft)
{
    return daysLeft <= urgentDays;
}

// How full the visits bar is: left of total, from 0 to 1; empty without a total.
qreal visitsShare(qint64 left, qint64 total);

// The chip colour of a membership status: green when active, the primary
// colour when frozen, amber for anything else.
QColor KioskPalette::*statusColor(const QString &status);

// A membership's end date, as Control writes it (a date, or a date and time);
// none when it cannot be read as one.
std::optional<QDate> endDate(const QString &text);

} // namespace ProfileRules
