/*
 * Names the outcomes in setup-screen order and turns an outcome into the timed steps of a payment,
 * each delay counted from the step before it.
 */
#include "core/api/demo_payment.h"

QList<QString> DemoOutcome::all()
{
    return {approved, declined, timeout, unknown, fiscalFailed};
}

QList<TimedDemoStep> demoPaymentSteps(const QString &outcome, qint64 cardWaitMs)
{
    // Timeout has no presentCard step, so a card shown during it is never taken.
    if (outcome == DemoOutcome::timeout)
        return {{600, DemoStep::waitForCard}, {8000, DemoStep::giveUp}};
    return {
        {600, DemoStep::waitForCard},   // 0.6 s after pay
        {cardWaitMs, DemoStep::presentCard}, // 3.6 s by default
        {900, DemoStep::process},       // 4.5 s
        {2000, DemoStep::decide},       // 6.5 s
        {500, DemoStep::startFiscal},   // 7.0 s
        {2000, DemoStep::finishFiscal}, // 9.0 s
        {2000, DemoStep::reverse},      // 11.0 s
        {2000, DemoStep::fail},         // 13.0 s
    };
}
