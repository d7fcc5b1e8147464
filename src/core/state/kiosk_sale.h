#pragma once

#include "core/api/cart.h"
#include "core/api/catalog.h"
#include "core/api/member.h"
#include "core/api/order.h"

#include <QString>

#include <optional>

// What one customer's sale holds, from the first tap to the attract screen. A new visit starts from a
// default value, so clearing it is one assignment and a field added here can
// never be left over from the customer before.
struct KioskSale {
    Cart cart;
    MemberInput member;
    std::optional<MemberMatch> memberMatch;
    bool newMember = false;
    bool fromProfile = false;

    std::optional<Order> order;
    std::optional<QString> error;
    std::optional<QString> codeError;
    bool checkingCode = false;
    std::optional<Membership> chosenMembership;
    // Creating the order or asking for a card payment is under way; a
    // second tap must not ask the terminal twice.
    bool paymentStarting = false;
    // createOrder may have reached Control but no order came back: before a
    // new order is made, Control is asked whether it holds this sale's.
    bool createUnsettled = false;
    // An answer about the order was lost (pay, a retry): where the order
    // stands is unknown until Control answers again, so the order held is
    // not shown as the truth meanwhile.
    bool orderUnconfirmed = false;
    // The order made no progress for a bounded time, or Control could not
    // be asked about it for as long.
    bool orderStalled = false;
    // How many times Control has told where the order stands: a request
    // that fails after Control spoke again says nothing about the order.
    quint64 orderAnswers = 0;
    // A refresh found the service out while the customer was in the sale;
    // the sale was kept for one refresh.
    bool keptOutOfService = false;
};
