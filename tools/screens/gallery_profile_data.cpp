/*
 * Builds the profile JSON that the gallery's Control sends, with every date taken from the given
 * clock rather than the wall clock. answer() wraps a member around a membership list from
 * membership() and a visit list from visits().
 */
#include "gallery_profile_data.h"

#include "core/time/scheduler.h"

#include <QDateTime>

namespace {

// JSON written with single quotes, which read more easily than escaped
// double ones.
QByteArray quoted(const char *text)
{
    return QByteArray(text).replace('\'', '"');
}

} // namespace

namespace GalleryProfile {

QByteArray visits(const Scheduler &clock, int count)
{
    const QDate today = clock.now().date();
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        // Visit i falls 1 + 2i days back at 18:05, minus i % 5 hours. For example, i = 0 is
        // yesterday at 18:05, i = 1 is three days back at 17:05 and i = 5 is eleven days back at
        // 18:05 again.
        const QDateTime at = QDateTime(today.addDays(-(1 + i * 2)), QTime(18, 5)).addSecs(-3600 * (i % 5));
        // A comma goes before every entry but the first, so a count of 0 yields "[]".
        out += (i ? "," : "") + ("\"" + at.toString(Qt::ISODate).toUtf8() + "\"");
    }
    return "[" + out + "]";
}

QByteArray membership(const Scheduler &clock, const QByteArray &status, int days, const QByteArray &more)
{
    const QByteArray end = clock.now().date().addDays(days).toString(Qt::ISODate).toUtf8();
    return quoted("[{'name':'Monthly unlimited','status':'") + status + quoted("','end_date':'") + end
           + quoted("','days_left':") + QByteArray::number(days) + more + "}]";
}

QByteArray answer(const Scheduler &clock, const QByteArray &memberships, int visitCount, const QByteArray &name,
                  const QByteArray &extra)
{
    // first_name is the part of `name` before its first space.
    return quoted("{'member':{'id':4821,'name':'") + name + quoted("','first_name':'") + name.left(name.indexOf(' '))
           + quoted("','member_code':'KV004821','memberships':") + memberships + quoted(",'visits':")
           + visits(clock, visitCount) + extra + "}}";
}

} // namespace GalleryProfile
