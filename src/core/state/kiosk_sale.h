#pragma once

#include "api/cart.h"
#include "api/catalog.h"
#include "api/member.h"
#include "api/order.h"
#include "api/profile.h"

#include <QString>

#include <optional>

// What one customer's visit holds, from the first tap to the attract screen:
// the sale and the member profile pages alike. A new visit starts from a
// default value, so clearing it is one assignment and a field added here can
// never be left over from the customer before.
struct KioskSale {
    Cart cart;
    MemberInput member;
    std::optional<MemberMatch> memberMatch;
    bool newMember = false;
    bool fromProfile = false;

    std::optional<MemberProfile> profile;
    std::optional<ProfileStart> profileStart;
    QString profileEmail;
    std::optional<QString> profileError;
    // A profile request or code check is under way.
    bool profileBusy = false;

    std::optional<Order> order;
    std::optional<QString> error;
    std::optional<QString> codeError;
    bool checkingCode = false;
    std::optional<Membership> chosenMembership;
    // Creating the order or asking for a card payment is under way; a
    // second tap must not ask the terminal twice.
    bool paymentStarting = false;
};
