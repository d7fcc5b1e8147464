// The core of the sale's flow that the service lifecycle relies on: moving
// between steps, clearing a sale, the idle countdown and following an order.

#include "state/kiosk_controller.h"

namespace {

constexpr qint64 pollWaitSeconds = 25;
constexpr qint64 pollFailurePauseMs = 2'000;
constexpr qint64 pollUnchangedPauseMs = 500;
constexpr int doneIdleSeconds = 20;

} // namespace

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
    m_fromProfile = false;
    m_profile.reset();
    m_profileStart.reset();
    m_profileEmail.clear();
    m_profileError.reset();
    m_profileBusy = false;

    ++m_pollGeneration;
    ++m_saleGeneration;

    m_cart = Cart();
    m_codeError.reset();
    m_checkingCode = false;
    m_chosenMembership.reset();

    m_member = MemberInput();
    m_memberMatch.reset();
    m_newMember = false;

    m_order.reset();
    m_error.reset();
}

int KioskController::_idleFor(KioskStep step) const
{
    switch (step) {
    case KioskStep::done:
        return doneIdleSeconds;
    case KioskStep::profileFind:
    case KioskStep::profileCode:
    case KioskStep::profile:
        return int(std::clamp<qint64>(m_appearance.idleSeconds, 20, 60));
    default:
        return int(m_appearance.idleSeconds);
    }
}

void KioskController::_armIdle()
{
    m_idleTimer.cancel();
    // A card payment that exists and has not ended is never cut short.
    if (m_step == KioskStep::payment && m_order && !isFinal(m_order->state))
        return;
    m_idleSecondsLeft = _idleFor(m_step);
    m_idleEverStarted = true;
    m_idleTimer = m_scheduler.periodic(1000, [this] { idleTick(); });
}

void KioskController::idleTick()
{
    --m_idleSecondsLeft;
    if (m_idleSecondsLeft <= 0) {
        finish();
        return;
    }
    if (m_idleSecondsLeft <= 10 || m_step == KioskStep::done)
        notify();
}

QList<KioskStep> KioskController::flow() const
{
    QList<KioskStep> steps{KioskStep::catalog};
    if (m_cart.hasGiftCard())
        steps << KioskStep::giftcard;
    if (!m_fromProfile)
        steps << KioskStep::member;
    if (m_newMember) {
        steps << KioskStep::details;
        if (m_appearance.cameraEnabled)
            steps << KioskStep::photo;
    }
    if (!m_catalog.addons.isEmpty())
        steps << KioskStep::addons;
    if (needsInvoiceEmail() && !m_member.id && m_member.email.isEmpty())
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
    if (position < 0 || position + 1 >= steps.size()) {
        _go(KioskStep::summary);
        return;
    }
    _go(steps[position + 1]);
}

void KioskController::back()
{
    if (m_step == KioskStep::profileCode) {
        m_profileError.reset();
        _go(KioskStep::profileFind);
        return;
    }
    const std::optional<int> position = stepIndexOf(m_step);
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
    if (before <= 10)
        notify();
}

void KioskController::finish()
{
    _resetFlow();
    _go(KioskStep::attract);
}

QCoro::Task<void> KioskController::_startPolling()
{
    QPointer<KioskController> self(this);
    const quint64 generation = ++m_pollGeneration;
    while (self && !m_disposed && m_pollGeneration == generation) {
        const std::optional<Order> asked = m_order;
        const std::shared_ptr<ControlClient> client = m_client;
        if (!asked || isFinal(asked->state) || !client)
            co_return;

        const std::optional<Order> answer =
            co_await _safe(client->order(asked->id, asked->version, int(pollWaitSeconds)));
        if (!self || m_disposed || m_pollGeneration != generation)
            co_return;

        if (!answer) {
            co_await m_scheduler.sleep(pollFailurePauseMs);
        } else if (answer->version > asked->version || answer->state != asked->state) {
            _onOrderEvent(*answer);
        } else {
            co_await m_scheduler.sleep(pollUnchangedPauseMs);
        }
    }
}

void KioskController::_onOrderEvent(const Order &order)
{
    if (!m_order || m_order->id != order.id)
        return;
    const bool wasFinal = isFinal(m_order->state);
    m_order = order;
    if (order.state == OrderState::completed && m_step == KioskStep::payment) {
        _go(KioskStep::done);
        return;
    }
    if (isFinal(order.state) && !wasFinal)
        _armIdle();
    notify();
}
