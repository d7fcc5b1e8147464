/*
 * Reads Control's health report from JSON and writes it back, and decides the two things the kiosk
 * acts on: whether it can take card payments and whether those payments are simulated.
 */
#include "core/api/control_health.h"

ControlHealth ControlHealth::fromJson(const Json &obj)
{
    JsonRead::requireObject(obj, "health");
    ControlHealth health;
    // A missing field keeps the struct's default ("?", "not_configured" or "none"), so a sparse
    // reply still gives a full report; only the two flags fall back to false.
    health.version = JsonRead::string(obj, "version", health.version);
    health.platformReachable = JsonRead::boolean(obj, "platform_reachable", false);
    health.kioskEnabled = JsonRead::boolean(obj, "kiosk_enabled", false);
    health.terminal = JsonRead::string(obj, "terminal", health.terminal);
    health.terminalProvider = JsonRead::optString(obj, "terminal_provider");
    health.printer = JsonRead::string(obj, "printer", health.printer);
    health.printerDetail = JsonRead::optString(obj, "printer_detail");
    return health;
}

Json ControlHealth::toJson() const
{
    Json obj = Json::object();
    obj["version"] = JsonRead::toStd(version);
    obj["platform_reachable"] = platformReachable;
    obj["kiosk_enabled"] = kioskEnabled;
    obj["terminal"] = JsonRead::toStd(terminal);
    // The optional fields are written only when present, so an absent provider or printer detail
    // stays absent instead of becoming an empty string.
    if (terminalProvider)
        obj["terminal_provider"] = JsonRead::toStd(*terminalProvider);
    obj["printer"] = JsonRead::toStd(printer);
    if (printerDetail)
        obj["printer_detail"] = JsonRead::toStd(*printerDetail);
    return obj;
}

bool ControlHealth::canSell() const
{
    return kioskEnabled && (terminal == QLatin1String("online") || terminal == QLatin1String("busy"));
}

bool ControlHealth::simulatedPayments() const
{
    // An optional compared with a string is false when empty, so a health report without a
    // provider never counts as simulated.
    return terminalProvider == QStringLiteral("simulator");
}
