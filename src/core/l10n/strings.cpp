/*
 * Looks up customer-facing texts by key with an English fallback, fills in named placeholders, and
 * formats day counts, dates and visit times. Month and weekday names come from fixed tables chosen
 * by whether the language is "mk"; every other language gets the English names. visit() compares
 * the local calendar day of the visit with today's, where "now" comes from the optional Scheduler
 * or, without one, from the system clock.
 */
#include "core/l10n/strings.h"

#include "core/l10n/translations.h"
#include "core/time/scheduler.h"

#include <array>

namespace {

using Names7 = std::array<const char16_t *, 7>;
using Names12 = std::array<const char16_t *, 12>;

// Monday first, as QDate::dayOfWeek() counts.
constexpr Names7 enWeekdays = {u"Monday", u"Tuesday", u"Wednesday", u"Thursday",
                               u"Friday", u"Saturday", u"Sunday"};
constexpr Names7 mkWeekdays = {u"Понеделник", u"Вторник", u"Среда", u"Четврток",
                               u"Петок",      u"Сабота",  u"Недела"};

constexpr Names12 enMonths = {u"January", u"February", u"March",     u"April",
                              u"May",     u"June",     u"July",      u"August",
                              u"September", u"October", u"November", u"December"};
// Macedonian month names are written in lower case.
constexpr Names12 mkMonths = {u"јануари", u"февруари",  u"март",     u"април",
                              u"мај",     u"јуни",      u"јули",     u"август",
                              u"септември", u"октомври", u"ноември", u"декември"};

// Pads to two digits with a leading zero: 7 gives "07", 18 stays "18".
QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

Strings::Strings(QString language, const Scheduler *clock)
    : m_language(std::move(language)), m_clock(clock)
{
}

QString Strings::get(const QString &key) const
{
    // A language with no table, such as "de", ends up using the English table for both lookups.
    const QHash<QString, QString> *english = Translations::table(QStringLiteral("en"));
    const QHash<QString, QString> *own = Translations::table(m_language);
    if (!own)
        own = english;
    if (const auto it = own->constFind(key); it != own->constEnd())
        return *it;
    if (const auto it = english->constFind(key); it != english->constEnd())
        return *it;
    // A key missing from both tables shows as the key itself rather than as blank text.
    return key;
}

QString Strings::call(const QString &key, const Params &params) const
{
    QString text = get(key);
    // Each pair is a plain text replacement over the whole string, in list order: "Step :n of
    // :total" with n = 2 and total = 5 gives "Step 2 of 5".
    for (const auto &[name, value] : params)
        text.replace(QLatin1Char(':') + name, value);
    return text;
}

QString Strings::days(qint64 n) const
{
    // Only exactly 1 takes the singular text; 0, negative numbers and larger numbers all use
    // per_days, so 30 gives "30 days".
    if (n == 1)
        return get(QStringLiteral("per_day"));
    return call(QStringLiteral("per_days"), {{QStringLiteral("days"), QString::number(n)}});
}

QString Strings::visit(const QDateTime &moment) const
{
    const QDateTime local = moment.toLocalTime();
    const QDate day = local.date();
    const QString time = twoDigits(local.time().hour()) + QLatin1Char(':') + twoDigits(local.time().minute());

    // Counted in calendar days rather than as the time between the two local
    // midnights: across a daylight-saving change that time is 23 or 25 hours,
    // and yesterday would come out as "today".
    const QDate today = now().toLocalTime().date();
    // Positive for a visit in the past: a visit on the 3rd, seen on the 5th, gives 2. A visit
    // later than today gives a negative offset and falls through to the date branches.
    const qint64 offset = day.daysTo(today);

    QString label;
    if (offset == 0)
        label = get(QStringLiteral("today"));
    else if (offset == 1)
        label = get(QStringLiteral("yesterday"));
    else if (offset >= 2 && offset <= 6)
        label = weekday(day.dayOfWeek());
    else if (day.year() == today.year())
        label = QString::number(day.day()) + QLatin1Char(' ') + month(day.month());
    else
        label = date(day);
    return label + QStringLiteral(", ") + time;
}

QString Strings::date(const QDate &d) const
{
    return QString::number(d.day()) + QLatin1Char(' ') + month(d.month()) + QLatin1Char(' ')
        + QString::number(d.year());
}

QString Strings::date(const QDateTime &moment) const
{
    return date(moment.toLocalTime().date());
}

QString Strings::month(int m) const
{
    // Any language other than "mk" gets the English names.
    const Names12 &names = m_language == u"mk" ? mkMonths : enMonths;
    // A number outside 1 to 12 gives an empty string instead of reading past the table.
    if (m < 1 || m > 12)
        return QString();
    return QString::fromUtf16(names[m - 1]);
}

QString Strings::weekday(int dayOfWeek) const
{
    const Names7 &names = m_language == u"mk" ? mkWeekdays : enWeekdays;
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return QString();
    return QString::fromUtf16(names[dayOfWeek - 1]);
}

QDateTime Strings::now() const
{
    // With a clock given, its time is used, so visit() labels today and yesterday by that clock
    // rather than by the wall clock.
    return m_clock ? m_clock->now() : QDateTime::currentDateTime();
}
