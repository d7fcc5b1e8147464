// Buying from a member's own profile: the profile visit (kiosk_profile_visit)
// finds the profile; here its member becomes the sale's customer.

#include "core/state/kiosk_controller.h"

bool KioskController::_asProfileMember()
{
    const std::optional<MemberMatch> match = m_profileVisit.asMemberMatch();
    if (!match)
        return false;
    m_sale.takeProfileMember(*match);
    return true;
}

void KioskController::renewFromProfile()
{
    if (!_asProfileMember())
        return;
    _go(KioskStep::catalog);
}

void KioskController::buyFromProfile(const Product &product)
{
    if (!_asProfileMember())
        return;
    chooseProduct(product);
}

void KioskController::giftCardFromProfile()
{
    if (!_asProfileMember())
        return;
    startGiftCard();
}
