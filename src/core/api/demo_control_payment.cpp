// The demo's card terminal and fiscal printer: paying, cancelling, and the
// timed steps that carry an order from the terminal to the receipt.

#include "api/demo_control_client.h"

#include "api/control_errors.h"

#include <algorithm>

QCoro::Task<Order> DemoControlClient::pay(QString orderId)
{
    const Order current = currentWithId(orderId);
    if (current.amount <= 0) {
        // Fully covered by a code: nothing goes to the terminal or the printer.
        stopChain();
        Order::Changes done;
        done.state = OrderState::completed;
        done.payment = PaymentState::approved;
        done.fiscalMode = QStringLiteral("none");
        done.fiscalState = QStringLiteral("skipped");
        done.membershipState = QStringLiteral("active");
        done.validUntil = validUntil();
        const Order completed = current.copyWith(done);
        m_order = completed;
        publish(completed);
        co_return completed;
    }

    Order::Changes sent;
    sent.state = OrderState::paymentPending;
    sent.payment = PaymentState::sentToTerminal;
    const Order pending = current.copyWith(sent);
    m_order = pending;
    const QString outcome = m_nextOutcome;
    m_nextOutcome = DemoOutcome::approved;
    startChain(outcome);
    publish(pending);
    co_return pending;
}

QCoro::Task<void> DemoControlClient::cancelPayment(QString orderId)
{
    const Order current = currentWithId(orderId);
    // Once the card is on the reader the terminal no longer lets go.
    if (!canCancel(current.payment))
        co_return;
    stopChain();
    Order::Changes cancelled;
    cancelled.state = OrderState::paymentDeclined;
    cancelled.payment = PaymentState::cancelled;
    const Order declined = current.copyWith(cancelled);
    m_order = declined;
    publish(declined);
}

void DemoControlClient::startChain(const QString &outcome)
{
    stopChain();
    m_chain = demoPaymentSteps(outcome, m_cardWaitMs.value_or(demoCardWaitMs));
    m_chainIndex = 0;
    m_chainOutcome = outcome;
    scheduleNextStep();
}

void DemoControlClient::stopChain()
{
    ++m_chainGeneration;
    m_chain.clear();
    m_chainIndex = 0;
    m_cardPresented = false;
    m_stepDue = {};
    m_stepTimer.cancel();
}

void DemoControlClient::scheduleNextStep()
{
    if (m_chainIndex >= m_chain.size()) {
        m_stepTimer.cancel();
        m_stepDue = {};
        return;
    }
    scheduleNextStepIn(m_chain.at(m_chainIndex).delayMs);
}

void DemoControlClient::scheduleNextStepIn(qint64 ms)
{
    m_stepDue = m_scheduler.now().addMSecs(ms);
    m_stepTimer = m_scheduler.singleShot(ms, [this] { runStep(); });
}

qsizetype DemoControlClient::presentCardIndex() const
{
    for (qsizetype i = 0; i < m_chain.size(); ++i) {
        if (m_chain.at(i).step == DemoStep::presentCard)
            return i;
    }
    return -1;
}

bool DemoControlClient::presentCard()
{
    const qsizetype card = presentCardIndex();
    // A payment that gives up waiting has no card step at all: that customer
    // never shows a card.
    if (!m_order || isFinal(m_order->state) || card < m_chainIndex || card < 0 || m_cardPresented)
        return false;
    m_cardPresented = true;
    m_chain[card].delayMs = 0;
    if (card == m_chainIndex)
        scheduleNextStepIn(0);
    return true;
}

DemoControlClient::Snapshot DemoControlClient::snapshot() const
{
    Snapshot s;
    s.order = m_order;
    s.orderCounter = m_orderCounter;
    s.nextOutcome = m_nextOutcome;
    if (m_order && !isFinal(m_order->state) && m_chainIndex < m_chain.size()) {
        // Taken while a step publishes its change, the next step is about to
        // be timed with its full delay.
        const QDateTime due = m_stepDue.isValid() ? m_stepDue
                                                  : m_scheduler.now().addMSecs(m_chain.at(m_chainIndex).delayMs);
        s.payment = RunningPayment{m_chainOutcome, m_chainIndex, due, m_cardPresented};
    }
    return s;
}

void DemoControlClient::restore(const Snapshot &snapshot)
{
    stopChain();
    m_order = snapshot.order;
    m_orderCounter = snapshot.orderCounter;
    m_nextOutcome = snapshot.nextOutcome;
    if (!snapshot.payment || !m_order || isFinal(m_order->state))
        return;
    const RunningPayment &running = *snapshot.payment;
    m_chain = demoPaymentSteps(running.outcome, m_cardWaitMs.value_or(demoCardWaitMs));
    m_chainOutcome = running.outcome;
    m_chainIndex = std::clamp<qsizetype>(running.nextStep, 0, m_chain.size());
    m_cardPresented = running.cardPresented;
    if (m_cardPresented && presentCardIndex() >= 0)
        m_chain[presentCardIndex()].delayMs = 0;
    if (m_chainIndex >= m_chain.size())
        return;
    const qint64 left = running.nextStepDue.isValid() ? m_scheduler.now().msecsTo(running.nextStepDue)
                                                      : m_chain.at(m_chainIndex).delayMs;
    scheduleNextStepIn(std::max<qint64>(left, 0));
}

void DemoControlClient::runStep()
{
    const quint64 generation = m_chainGeneration;
    if (!m_order || m_chainIndex >= m_chain.size())
        return;
    // An order in a final state never changes again, so the rest of its
    // chain has nothing left to do.
    if (isFinal(m_order->state))
        return;
    const DemoStep step = m_chain.at(m_chainIndex++).step;
    m_stepDue = {};
    if (const std::optional<Order::Changes> changes = changesFor(step, *m_order)) {
        const Order next = m_order->copyWith(*changes);
        Order unchanged = next;
        unchanged.version = m_order->version;
        if (unchanged != *m_order) {
            m_order = next;
            publish(next);
        }
    }
    // A listener may have cancelled or restarted the payment meanwhile.
    if (generation != m_chainGeneration || !m_order || isFinal(m_order->state))
        return;
    scheduleNextStep();
}

std::optional<Order::Changes> DemoControlClient::changesFor(DemoStep step, const Order &current)
{
    Order::Changes c;
    switch (step) {
    case DemoStep::waitForCard:
        c.payment = PaymentState::waitingForCard;
        return c;
    case DemoStep::presentCard:
        c.payment = PaymentState::cardPresented;
        return c;
    case DemoStep::process:
        c.payment = PaymentState::processing;
        return c;
    case DemoStep::decide:
        if (m_chainOutcome == DemoOutcome::declined) {
            c.state = OrderState::paymentDeclined;
            c.payment = PaymentState::declined;
        } else if (m_chainOutcome == DemoOutcome::unknown) {
            c.state = OrderState::paymentUnknown;
            c.payment = PaymentState::communicationLost;
        } else {
            c.state = OrderState::paymentApproved;
            c.payment = PaymentState::approved;
            c.authCode = m_random.authCode();
        }
        return c;
    case DemoStep::startFiscal:
        c.state = OrderState::fiscalPending;
        c.fiscalState = QStringLiteral("printing");
        return c;
    case DemoStep::finishFiscal:
        if (m_chainOutcome == DemoOutcome::fiscalFailed) {
            c.state = OrderState::fiscalFailed;
            c.fiscalState = QStringLiteral("failed");
            c.error = QStringLiteral("no paper");
        } else {
            c.state = OrderState::completed;
            c.fiscalState = QStringLiteral("completed");
            c.receiptNumber = m_random.receiptNumber();
            c.membershipState = QStringLiteral("active");
            c.validUntil = validUntil();
            c.account = m_pendingAccount;
        }
        return c;
    case DemoStep::reverse:
        if (current.state != OrderState::fiscalFailed)
            return std::nullopt;
        c.state = OrderState::reversing;
        return c;
    case DemoStep::fail:
        if (current.state != OrderState::reversing)
            return std::nullopt;
        c.state = OrderState::failed;
        c.error = QStringLiteral("reversed: no paper");
        return c;
    case DemoStep::giveUp:
        c.state = OrderState::paymentDeclined;
        c.payment = PaymentState::timeout;
        return c;
    }
    return std::nullopt;
}
