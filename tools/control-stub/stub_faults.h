#pragma once

#include "api/json_read.h"

#include <QString>

#include <optional>
#include <stdexcept>

// The switches an integrator or a test flips to make the stand-in Control
// misbehave the way a real one, its terminal or its printer can: slow or
// failed replies, dropped connections, a terminal that is offline, a kiosk
// switched off, a payment that ends badly.
struct StubFaults {
    qint64 latencyMs = 0;     // added to every reply
    double errorShare = 0;    // share of replies that are a 500 with an HTML page
    double dropShare = 0;     // share of connections closed without a reply
    double notJsonShare = 0;  // share of 200 replies whose body is cut short
    QString terminal = QStringLiteral("online");
    bool kioskEnabled = true;
    QString printer = QStringLiteral("ready");
    // Anything but "simulator", so that a kiosk in live mode stays live.
    QString terminalProvider = QStringLiteral("stub");
    // How the next payment ends; holds for one payment.
    QString nextOutcome = QStringLiteral("approved");
    // Absent: the simulated terminal's own wait before the card comes.
    std::optional<qint64> cardWaitMs;

    // A copy with the switches named in `changes` (a JSON object of any
    // subset) set. Nothing changes unless every named switch is valid:
    // a typo must not half-apply.
    StubFaults merged(const Json &changes) const;
    Json toJson() const;

    bool operator==(const StubFaults &) const = default;
};

// A switch set that cannot be applied, with the reason in plain words.
class FaultsError : public std::runtime_error {
public:
    explicit FaultsError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};
