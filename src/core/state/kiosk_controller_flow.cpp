// The flow between steps: moving on and back, starting and clearing a visit,
// and the idle countdown.

#include "core/state/kiosk_controller.h"

namespace {

// The done page waits this long whatever idleSeconds the appearance sets.
constexpr int doneIdleSeconds = 20;

} // namespace

// Attract stops the countdown and zeroes its seconds; any other step restarts it for the new
// step's length before screens are told.
void KioskController::_go(KioskStep step)
{
    m_step = step;
    if (step == KioskStep::attract) {
        m_idleTimer.cancel();
        m_idleSecondsLeft = 0;
    } else {
        _armIdle();
    }
    notify();
}

void KioskController::_resetFlow()
{
    // Both rooms are cleared together, so a visit never carries a cart or a profile into the next
    // one.
    m_sale.reset();
    m_profileVisit.reset();
}

void KioskController::showStep(KioskStep step)
{
    m_step = step;
}

int KioskController::_idleFor(KioskStep step) const
{
    switch (step) {
    case KioskStep::done:
        return doneIdleSeconds;
    case KioskStep::profileFind:
    case KioskStep::profileCode:
    case KioskStep::profile:
        // Profile pages keep the appearance's idle time within 20 to 60 seconds: 90 gives 60, 10
        // gives 20.
        return int(std::clamp<qint64>(appearance().idleSeconds, 20, 60));
    default:
        return int(appearance().idleSeconds);
    }
}

void KioskController::_armIdle()
{
    // The old timer is cancelled before the payment check, so no countdown at all runs while a
    // card payment is under way.
    m_idleTimer.cancel();
    // A card payment under way is never cut short; one that waits for the
    // customer, has ended or has stalled is.
    if (m_sale.paymentUnderWay())
        return;
    m_idleSecondsLeft = _idleFor(m_step);
    m_idleEverStarted = true;
    m_idleTimer = m_scheduler.periodic(1000, [this] { idleTick(); });
}

void KioskController::idleTick()
{
    --m_idleSecondsLeft;
    if (m_idleSecondsLeft <= 0) {
        // Reaching zero ends the visit the same way the Finish button does.
        finish();
        return;
    }
    // Screens only show the seconds in the last ten or on the done page, so only those ticks are
    // told.
    if (m_idleSecondsLeft <= 10 || m_step == KioskStep::done)
        notify();
}

QList<KioskStep> KioskController::flow() const
{
    QList<KioskStep> steps{KioskStep::catalog};
    if (m_sale.cart().hasGiftCard())
        steps << KioskStep::giftcard;
    if (!m_sale.fromProfile())
        steps << KioskStep::member;
    if (m_sale.newMember()) {
        steps << KioskStep::details;
        if (appearance().cameraEnabled)
            steps << KioskStep::photo;
    }
    if (!catalog().addons.isEmpty())
        steps << KioskStep::addons;
    // A known member or a typed email already gives the invoice address, so the email step is
    // skipped.
    if (needsInvoiceEmail() && !m_sale.member().id && m_sale.member().email.isEmpty())
        steps << KioskStep::email;
    steps << KioskStep::summary << KioskStep::payment;
    return steps;
}

std::optional<int> KioskController::stepIndexOf(KioskStep step) const
{
    const qsizetype index = flow().indexOf(step);
    if (index < 0)
        return std::nullopt;
    return int(index);
}

void KioskController::_next(KioskStep from)
{
    const QList<KioskStep> steps = flow();
    qsizetype position = steps.indexOf(from);
    if (position < 0)
        position = steps.indexOf(m_step);
    // With neither step in the flow, or already at payment, the flow goes to the summary.
    if (position < 0 || position + 1 >= steps.size()) {
        _go(KioskStep::summary);
        return;
    }
    _go(steps[position + 1]);
}

void KioskController::back()
{
    // The code page is not in the flow, so it steps back to the email search by hand.
    if (m_step == KioskStep::profileCode) {
        m_profileVisit.clearError();
        _go(KioskStep::profileFind);
        return;
    }
    const std::optional<int> position = stepIndexOf(m_step);
    // Steps outside the flow, such as the profile pages, and the first step go back to attract.
    if (position && *position > 0)
        _go(flow()[*position - 1]);
    else
        _go(KioskStep::attract);
}

void KioskController::touch()
{
    if (m_step == KioskStep::attract || !m_idleEverStarted)
        return;
    const int before = m_idleSecondsLeft;
    m_idleSecondsLeft = _idleFor(m_step);
    // Only a screen that was showing the last ten seconds needs to be told that they went away;
    // the tick timer itself keeps its phase.
    if (before <= 10)
        notify();
}

void KioskController::start()
{
    if (serviceState() != ServiceState::ready)
        return;
    _resetFlow();
    _go(KioskStep::catalog);
}

bool KioskController::reconnecting() const
{
    return serviceState() != ServiceState::ready && m_step != KioskStep::attract
           && m_step != KioskStep::payment && m_step != KioskStep::done;
}

void KioskController::finish()
{
    _resetFlow();
    _go(KioskStep::attract);
}
