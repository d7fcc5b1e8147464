#pragma once

#include "core/api/json_read.h"

#include <QString>

#include <optional>

// Control's report on itself, its card terminal and its fiscal printer. The
// status words are Control's own; the kiosk compares only against the few it
// acts on and shows the rest as they come.
struct ControlHealth {
    QString version = QStringLiteral("?");
    bool platformReachable = false;
    bool kioskEnabled = false;
    QString terminal = QStringLiteral("not_configured");
    std::optional<QString> terminalProvider;
    QString printer = QStringLiteral("none");
    std::optional<QString> printerDetail;

    static ControlHealth fromJson(const Json &obj);
    Json toJson() const;

    // Card payments are possible: the kiosk is switched on in Control and the
    // terminal answers ("online", or "busy" with another payment).
    bool canSell() const;
    // Control drives a simulated terminal, so no real money moves.
    bool simulatedPayments() const;

    bool operator==(const ControlHealth &) const = default;
};
