#pragma once

#include <QList>
#include <QString>

// The simulated card terminal and fiscal printer: what happens to an order
// after `pay`, one timed step after another.

namespace DemoOutcome {
inline const QString approved = QStringLiteral("approved");
inline const QString declined = QStringLiteral("declined");
inline const QString timeout = QStringLiteral("timeout");
inline const QString unknown = QStringLiteral("unknown");
inline const QString fiscalFailed = QStringLiteral("fiscal_failed");

// The outcomes staff can choose, in the order the setup screen offers them.
QList<QString> all();
} // namespace DemoOutcome

enum class DemoStep {
    waitForCard,
    presentCard,
    process,
    decide,       // approved, declined or connection lost, by the outcome
    startFiscal,
    finishFiscal, // receipt printed, or out of paper
    reverse,      // only after a failed receipt
    fail,         // only while reversing
    giveUp,       // the customer never showed a card
};

struct TimedDemoStep {
    qint64 delayMs; // after the previous step
    DemoStep step;
};

// How long the simulated customer takes to hold the card to the terminal
// once it asks for one.
inline constexpr qint64 demoCardWaitMs = 3000;

// The steps for an outcome; an outcome the demo does not know runs as
// "approved". `cardWaitMs` is the pause before the card is presented.
QList<TimedDemoStep> demoPaymentSteps(const QString &outcome, qint64 cardWaitMs = demoCardWaitMs);
