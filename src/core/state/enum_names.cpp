/*
 * Turns each KioskStep and ServiceState value into a string spelled exactly like its enumerator.
 */
#include "core/state/kiosk_step.h"
#include "core/state/service_state.h"

QString kioskStepName(KioskStep step)
{
    // There is no default label, so compilers that check switches over enums can warn when an
    // enumerator is added but left unnamed here.
    switch (step) {
    case KioskStep::attract: return QStringLiteral("attract");
    case KioskStep::catalog: return QStringLiteral("catalog");
    case KioskStep::giftcard: return QStringLiteral("giftcard");
    case KioskStep::member: return QStringLiteral("member");
    case KioskStep::details: return QStringLiteral("details");
    case KioskStep::photo: return QStringLiteral("photo");
    case KioskStep::addons: return QStringLiteral("addons");
    case KioskStep::email: return QStringLiteral("email");
    case KioskStep::summary: return QStringLiteral("summary");
    case KioskStep::payment: return QStringLiteral("payment");
    case KioskStep::done: return QStringLiteral("done");
    case KioskStep::profileFind: return QStringLiteral("profileFind");
    case KioskStep::profileCode: return QStringLiteral("profileCode");
    case KioskStep::profile: return QStringLiteral("profile");
    }
    // This is reached only for a value outside the listed enumerators, such as one cast from an
    // integer, and it then yields an empty string.
    return {};
}

QString serviceStateName(ServiceState state)
{
    switch (state) {
    case ServiceState::booting: return QStringLiteral("booting");
    case ServiceState::ready: return QStringLiteral("ready");
    case ServiceState::outOfService: return QStringLiteral("outOfService");
    case ServiceState::notConfigured: return QStringLiteral("notConfigured");
    }
    return {};
}
