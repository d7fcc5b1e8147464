#pragma once

#include "core/api/json_read.h"

#include <QMap>
#include <QString>
#include <QStringList>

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
    // Endpoints whose next reply is lost after Control has acted on the
    // request, one entry for each reply; used up as replies are lost.
    QStringList loseReply;
    // How a reply is lost: one of lossModes().
    QString loseReplyAs = QStringLiteral("reset");
    // Milliseconds added to the replies of one endpoint, after it acted.
    QMap<QString, qint64> delayMsBy;

    // The names the endpoint switches take: "health", "config", "catalog",
    // "members/find", "members/profile", "members/profile/verify",
    // "codes/check", "orders" (create), "pay", "pay/cancel", "poll" (the
    // order's long poll) and "orders/current".
    static const QStringList &endpoints();
    // "reset": the connection closes without a reply; "502": a proxy's 502
    // page; "cut": the full Content-Length, part of the body, then the
    // connection closes; "not_json": 200 with a body that is not JSON;
    // "late": no reply at all on that connection.
    static const QStringList &lossModes();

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
