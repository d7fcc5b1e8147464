#pragma once

#include <QString>

// The kiosk's pages, in declaration order.
enum class KioskStep {
    attract,
    catalog,
    giftcard,
    member,
    details,
    photo,
    addons,
    email,
    summary,
    payment,
    done,
    profileFind,
    profileCode,
    profile,
};

QString kioskStepName(KioskStep step);
