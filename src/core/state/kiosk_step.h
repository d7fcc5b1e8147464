/*
 * Lists the kiosk's pages as an enum registered as a Qt meta-type, with a function that names each
 * page.
 */
#pragma once

#include <QMetaType>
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
Q_DECLARE_METATYPE(KioskStep)

QString kioskStepName(KioskStep step);
