#pragma once

#include "walking_kiosk.h"

#include "core/api/member.h"

#include <QByteArray>
#include <QString>

// Page actions that walks share: each one a customer's doing on one page or
// two, true when it got where it leads.
namespace Walk {

// Demo members, by what finds them: B by a card, A by a phone number.
inline const QString memberBCard = QStringLiteral("1000001207");
inline const QString memberAPhone = QStringLiteral("070123456");

MemberMatch demoMember(const QString &key);
// The member search's answer that finds `match`.
QByteArray searchFinds(const MemberMatch &match);

// Keys as a card reader sends them: `gapMs` of virtual time between two
// characters, into whatever holds the focus.
void readCard(WalkingKiosk &kiosk, const QString &card, int gapMs);

// Start on the attract screen, then one thing chosen on the catalogue:
// a tab, then a chip or tile.
bool chooseOnCatalog(WalkingKiosk &kiosk, const QString &tab, const QString &choice);
// From the attract screen to the details page of a new member buying the
// monthly membership.
bool signUpForMonthly(WalkingKiosk &kiosk);
// The photo page, once its camera has answered: Skip.
bool skipPhoto(WalkingKiosk &kiosk);
// Member B's card held to the reader on the member page, until the add-ons
// page shows.
bool identifyByCard(WalkingKiosk &kiosk);

} // namespace Walk
