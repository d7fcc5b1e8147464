#pragma once

#include "core/api/catalog.h"

#include <QByteArray>
#include <QString>

// A catalogue and a gym that push every text and number to its limit, for
// the gallery's stress pictures of every page.
namespace StressCatalog {

// 2^53 minor units: the largest amount a JSON number carries exactly.
inline constexpr qint64 hugeAmount = 9'007'199'254'740'992;

QString repeated(const QString &piece, int length);

// Cyrillic written with combining marks (breve, grave, acute), as some
// keyboards and name databases produce it.
QString combining();

Membership plan(qint64 id, qint64 amount, qint64 days, const QString &label, std::optional<qint64> perMonth,
                qint64 saving);
Product product(qint64 id, const QString &name, const QString &description, std::optional<QString> unit,
                qint64 amount, qint64 category);

// The gym's configuration with this name and a support line.
QByteArray gymConfig(const QString &name);
QByteArray json(const Catalog &catalog);

// Every limit at once: 40 durations in one group, labels and names of 300
// characters, amounts up to 2^53, 500 products and 500 add-ons, agreements
// with titles of 300 characters and a body of 1 MB, a gym named in combining
// Cyrillic.
Catalog catalog();

} // namespace StressCatalog
