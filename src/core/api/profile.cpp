/*
 * Turns the member-profile parts of Control's replies into MemberProfile, ProfileMembership and
 * ProfileStart values, writes them back as JSON, and builds the ProfileRejected error. Each
 * fromJson first demands an object and then reads its keys with JsonRead, keeping optional keys
 * absent rather than empty. Each toJson writes an optional key only when it is set. Visits are the
 * lossy part: a visit that does not parse, or that lands outside the years 1 to 9999 in local
 * time, is dropped on reading, and kept visits are written back with their offset.
 */
#include "core/api/profile.h"

using JsonRead::toStd;

namespace {

std::optional<QDateTime> parseVisit(const Json &value)
{
    const QDateTime parsed = QDateTime::fromString(JsonRead::textForm(value), Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    // ISO 8601 text holds the years 1 to 9999 only. An offset can carry a
    // visit at either end out of them in local time, where it could be
    // neither shown as a date nor written back; it goes like one that does
    // not parse.
    const QDateTime local = parsed.toLocalTime();
    const int year = local.date().year();
    // For example, 9999-12-31T23:00:00-05:00 is 10000-01-01T04:00 UTC, so on a kiosk at UTC or
    // east of it the local year is 10000 and the visit is dropped.
    if (year < 1 || year > 9999)
        return std::nullopt;
    return local;
}

// A visit from parseVisit is already in local time, so the offset written is the local offset at
// that instant.
std::string visitText(const QDateTime &visit)
{
    // With its offset, so that the text names the same instant wherever it
    // is read.
    return toStd(visit.toOffsetFromUtc(visit.offsetFromUtc()).toString(Qt::ISODateWithMs));
}

} // namespace

// ProfileMembership ----------------------------------------------------------

ProfileMembership ProfileMembership::fromJson(const Json &obj)
{
    JsonRead::requireObject(obj, "memberships");
    ProfileMembership m;
    m.name = JsonRead::string(obj, "name");
    // A missing status keeps the field's default value.
    m.status = JsonRead::string(obj, "status", m.status);
    m.endDate = JsonRead::optString(obj, "end_date");
    m.daysLeft = JsonRead::optInteger(obj, "days_left");
    m.visitsTotal = JsonRead::optInteger(obj, "visits_total");
    m.visitsLeft = JsonRead::optInteger(obj, "visits_left");
    return m;
}

Json ProfileMembership::toJson() const
{
    Json j = Json::object();
    j["name"] = toStd(name);
    j["status"] = toStd(status);
    if (endDate)
        j["end_date"] = toStd(*endDate);
    if (daysLeft)
        j["days_left"] = *daysLeft;
    if (visitsTotal)
        j["visits_total"] = *visitsTotal;
    if (visitsLeft)
        j["visits_left"] = *visitsLeft;
    return j;
}

// MemberProfile --------------------------------------------------------------

MemberProfile MemberProfile::fromJson(const Json &obj)
{
    JsonRead::requireObject(obj, "member");
    MemberProfile p;
    p.id = JsonRead::requireInteger(obj, "id");
    p.name = JsonRead::string(obj, "name");
    p.firstName = JsonRead::string(obj, "first_name");
    p.memberCode = JsonRead::optString(obj, "member_code");
    p.photo = JsonRead::optString(obj, "photo");
    p.memberships = JsonRead::array<ProfileMembership>(obj, "memberships", ProfileMembership::fromJson);
    const QList<std::optional<QDateTime>> visits =
        JsonRead::array<std::optional<QDateTime>>(obj, "visits", parseVisit);
    // An unreadable visit becomes nullopt and is skipped here, so the rest of the profile still
    // loads and the kept visits stay in the reply's order.
    for (const std::optional<QDateTime> &visit : visits) {
        if (visit)
            p.visits.append(*visit);
    }
    return p;
}

Json MemberProfile::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["name"] = toStd(name);
    j["first_name"] = toStd(firstName);
    if (memberCode)
        j["member_code"] = toStd(*memberCode);
    if (photo)
        j["photo"] = toStd(*photo);
    // Both arrays are always written, even when empty, unlike the optional keys above.
    j["memberships"] = Json::array();
    for (const ProfileMembership &membership : memberships)
        j["memberships"].push_back(membership.toJson());
    j["visits"] = Json::array();
    for (const QDateTime &visit : visits)
        j["visits"].push_back(visitText(visit));
    return j;
}

std::optional<ProfileMembership> MemberProfile::current() const
{
    if (memberships.isEmpty())
        return std::nullopt;
    // The status must be exactly "active"; the comparison is case-sensitive, and the first active
    // membership wins.
    for (const ProfileMembership &membership : memberships) {
        if (membership.status == QLatin1String("active"))
            return membership;
    }
    // With none active, the first listed membership stands in, so any member with at least one
    // membership gets one.
    return memberships.first();
}

// ProfileStart ---------------------------------------------------------------

ProfileStart ProfileStart::fromJson(const Json &obj)
{
    JsonRead::requireObject(obj, "profile");
    ProfileStart s;
    // Without a "member" object, member stays empty and only challenge and email are read.
    if (const Json *member = JsonRead::object(obj, "member"))
        s.member = MemberProfile::fromJson(*member);
    s.challenge = JsonRead::optString(obj, "challenge");
    s.email = JsonRead::string(obj, "email");
    return s;
}

Json ProfileStart::toJson() const
{
    Json j = Json::object();
    if (member)
        j["member"] = member->toJson();
    if (challenge)
        j["challenge"] = toStd(*challenge);
    j["email"] = toStd(email);
    return j;
}

// ProfileRejected ------------------------------------------------------------

ProfileRejected::ProfileRejected(QString reason, std::optional<qint64> triesLeft)
    : m_reason(std::move(reason)),
      m_triesLeft(triesLeft),
      m_message(QStringLiteral("profile code ") + m_reason),
      m_what(toStd(m_message))
{
}
