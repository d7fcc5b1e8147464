/*
 * Makes the member details the demo shows: a masked e-mail, a member code, and a profile with one
 * active membership and five visits placed relative to a given day.
 */
#include "core/api/demo_profiles.h"

#include <QDateTime>
#include <QTime>

QString maskEmail(const QString &address)
{
    // An address with no "@" is all local part and gets an empty domain, so "ana" gives "a***@";
    // with two, "a@b@c" gives "a***@c".
    const qsizetype firstAt = address.indexOf(u'@');
    const qsizetype lastAt = address.lastIndexOf(u'@');
    const QString local = firstAt < 0 ? address : address.left(firstAt);
    const QString domain = lastAt < 0 ? QString() : address.mid(lastAt + 1);
    QString first;
    if (!local.isEmpty()) {
        // Never half of a surrogate pair.
        const qsizetype length = local.size() > 1 && local.at(0).isHighSurrogate() ? 2 : 1;
        first = local.left(length);
    }
    return first + QStringLiteral("***@") + domain;
}

QString demoMemberCode(qint64 memberId)
{
    // Width 6 pads shorter ids but never cuts longer ones: id 1234567 gives KV1234567.
    return QStringLiteral("KV") + QStringLiteral("%1").arg(memberId, 6, 10, QLatin1Char('0'));
}

MemberProfile demoProfileOf(const MemberMatch &member, const Catalog &catalog, const QDate &today)
{
    std::optional<Membership> shown;
    if (catalog.memberships.size() >= 2)
        shown = catalog.memberships.at(1);
    else if (!catalog.memberships.isEmpty())
        shown = catalog.memberships.first();

    // A member date that does not parse, or lies before today, is ignored; a date equal to today
    // is kept and gives daysLeft 0.
    QDate end = today.addDays(23);
    if (member.validUntil) {
        const QDate until = QDate::fromString(*member.validUntil, Qt::ISODate);
        if (until.isValid() && until >= today)
            end = until;
    }

    ProfileMembership membership;
    membership.name = shown ? shown->name : QStringLiteral("Monthly");
    membership.status = QStringLiteral("active");
    membership.endDate = end.toString(Qt::ISODate);
    membership.daysLeft = today.daysTo(end);

    MemberProfile profile;
    profile.id = member.id;
    profile.name = member.name;
    const qsizetype blank = member.name.indexOf(u' ');
    // A name with no space is taken whole as the first name.
    profile.firstName = blank < 0 ? member.name : member.name.left(blank);
    profile.memberCode = demoMemberCode(member.id);
    profile.memberships = {membership};

    struct Visit {
        int daysAgo;
        int hour;
        int minute;
    };
    // Fixed offsets and times, newest first, so the visits move along with `today`.
    constexpr Visit visits[] = {{1, 18, 5}, {3, 7, 40}, {5, 19, 15}, {8, 18, 30}, {10, 7, 55}};
    for (const Visit &visit : visits)
        profile.visits.append(QDateTime(today.addDays(-visit.daysAgo), QTime(visit.hour, visit.minute)));
    return profile;
}
