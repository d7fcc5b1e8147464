#pragma once

#include <QList>
#include <QString>

#include <optional>

class KioskController;

// What one row of the summary's order card shows, worked out from the
// controller so that the card only draws it and a row is rebuilt only when
// this changes.
struct SummaryRow {
    enum class Trailing {
        amount,   // the line's price
        photo,    // the member's picture, when there is one
        discount, // the amount taken off, in green, with a button to remove the code
    };

    QString name; // the row's objectName
    QString icon; // a Material Icons name
    QString title;
    QString subtitle; // empty: none
    Trailing trailing = Trailing::amount;
    QString amount;               // for amount and discount
    std::optional<QString> photo; // base64 picture file, for photo
    QString removeLabel;          // for discount: the remove button's tooltip

    bool operator==(const SummaryRow &) const = default;
};

// The cart's lines, then the member and the discount when there are any.
QList<SummaryRow> summaryRows(const KioskController &controller);

// The summary's heading: "Summary", or a welcome back by first name for a
// member that was found.
QString summaryTitle(const KioskController &controller);
// "Current membership valid until 31.03.2025" for a found member whose
// membership has an end; empty otherwise.
QString summaryValidUntil(const KioskController &controller);
