#pragma once

#include "core/api/catalog.h"
#include "core/api/member.h"
#include "core/api/profile.h"

#include <QDate>
#include <QString>

// Member profiles as the demo and preview services show them.

// "ana@example.com" as "a***@example.com": the first character before the
// first "@", then "***@", then what follows the last "@".
QString maskEmail(const QString &address);

// "KV" and the member id to six digits: KV004821.
QString demoMemberCode(qint64 memberId);

// A believable profile for a member: the catalogue's second membership (else
// its first), running to the member's end date or, when that is missing or
// past, to 23 days from `today`, and five recent visits.
MemberProfile demoProfileOf(const MemberMatch &member, const Catalog &catalog, const QDate &today);
