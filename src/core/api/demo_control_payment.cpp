// The demo's card terminal and fiscal printer: paying, cancelling, and the
// timed steps that carry an order from the terminal to the receipt. Each
// order has its own chain of steps, so payments never move each other.

#include "core/api/demo_control_client.h"

#include "core/api/control_errors.h"

#include <algorithm>

QCoro::Task<Order> DemoControlClient::pay(QString orderId)
{
    Kept &kept = known(orderId);
    const Order current = kept.order;
    // A declined payment may be tried again; any other ending is for good.
    if (isFinal(current.state) && current.state != OrderState::paymentDeclined)
        throw ControlException(QStringLiteral("Order %1 is already final (%2)").arg(current.id, wireWord(current.state)),
                               409);
    // A second `pay` for a payment under way, as a kiosk sends when the
    // first answer was lost, must not put a second charge on the card.
    const bool unpaid = current.state == OrderState::created && current.payment == PaymentState::none;
    if (!unpaid && !isFinal(current.state))
        co_return current;

    if (current.amount <= 0) {
        // Fully covered by a code: nothing goes to the terminal or the printer.
        stopChain(kept);
        Order::Changes done;
        done.state = OrderState::completed;
        done.payment = PaymentState::approved;
        done.fiscalMode = QStringLiteral("none");
        done.fiscalState = QStringLiteral("skipped");
        done.membershipState = QStringLiteral("active");
        done.validUntil = validUntil();
        const Order completed = current.copyWith(done);
        kept.order = completed;
        publish(completed);
        co_return completed;
    }

    Order::Changes sent;
    sent.state = OrderState::paymentPending;
    sent.payment = PaymentState::sentToTerminal;
    const Order pending = current.copyWith(sent);
    kept.order = pending;
    const QString outcome = m_nextOutcome;
    m_nextOutcome = DemoOutcome::approved;
    startChain(kept, outcome);
    publish(pending);
    co_return pending;
}

QCoro::Task<void> DemoControlClient::cancelPayment(QString orderId)
{
    Kept &kept = known(orderId);
    const Order current = kept.order;
    // Once the card is on the reader the terminal no longer lets go.
    if (isFinal(current.state) || !canCancel(current.payment))
        co_return;
    stopChain(kept);
    Order::Changes cancelled;
    cancelled.state = OrderState::paymentDeclined;
    cancelled.payment = PaymentState::cancelled;
    const Order declined = current.copyWith(cancelled);
    kept.order = declined;
    publish(declined);
}

void DemoControlClient::startChain(Kept &kept, const QString &outcome)
{
    stopChain(kept);
    kept.chain = demoPaymentSteps(outcome, m_cardWaitMs.value_or(demoCardWaitMs));
    kept.chainIndex = 0;
    kept.outcome = outcome;
    scheduleNextStep(kept);
}

void DemoControlClient::stopChain(Kept &kept)
{
    kept.generation = ++m_chainGeneration;
    kept.chain.clear();
    kept.chainIndex = 0;
    kept.cardPresented = false;
    kept.stepDue = {};
    kept.stepTimer.cancel();
}

void DemoControlClient::scheduleNextStep(Kept &kept)
{
    if (kept.chainIndex >= kept.chain.size()) {
        kept.stepTimer.cancel();
        kept.stepDue = {};
        return;
    }
    scheduleNextStepIn(kept, kept.chain.at(kept.chainIndex).delayMs);
}

void DemoControlClient::scheduleNextStepIn(Kept &kept, qint64 ms)
{
    kept.stepDue = m_scheduler.now().addMSecs(ms);
    // By id, not by pointer: the order may be forgotten before its timer runs.
    kept.stepTimer = m_scheduler.singleShot(
        ms, [this, id = kept.order.id, generation = kept.generation] { runStep(id, generation); });
}

qsizetype DemoControlClient::presentCardIndex(const Kept &kept)
{
    for (qsizetype i = 0; i < kept.chain.size(); ++i) {
        if (kept.chain.at(i).step == DemoStep::presentCard)
            return i;
    }
    return -1;
}

bool DemoControlClient::presentCard()
{
    // One terminal: the card goes to the payment that started last.
    for (auto it = m_orders.rbegin(); it != m_orders.rend(); ++it) {
        Kept &kept = **it;
        const qsizetype card = presentCardIndex(kept);
        // A payment that gives up waiting has no card step at all: that
        // customer never shows a card.
        if (isFinal(kept.order.state) || card < 0 || card < kept.chainIndex || kept.cardPresented)
            continue;
        kept.cardPresented = true;
        kept.chain[card].delayMs = 0;
        if (card == kept.chainIndex)
            scheduleNextStepIn(kept, 0);
        return true;
    }
    return false;
}

DemoControlClient::Snapshot DemoControlClient::snapshot() const
{
    Snapshot s;
    s.orderCounter = m_orderCounter;
    s.nextOutcome = m_nextOutcome;
    for (const auto &kept : m_orders) {
        KeptOrder entry{kept->order, std::nullopt};
        if (!isFinal(kept->order.state) && kept->chainIndex < kept->chain.size()) {
            // Taken while a step publishes its change, the next step is about
            // to be timed with its full delay.
            const QDateTime due = kept->stepDue.isValid()
                                      ? kept->stepDue
                                      : m_scheduler.now().addMSecs(kept->chain.at(kept->chainIndex).delayMs);
            entry.payment = RunningPayment{kept->outcome, kept->chainIndex, due, kept->cardPresented};
        }
        s.orders.append(entry);
    }
    return s;
}

void DemoControlClient::restore(const Snapshot &snapshot)
{
    for (const auto &kept : m_orders)
        stopChain(*kept);
    m_orders.clear();
    m_orderCounter = snapshot.orderCounter;
    m_nextOutcome = snapshot.nextOutcome;
    for (const KeptOrder &entry : snapshot.orders) {
        auto kept = std::make_unique<Kept>();
        kept->order = entry.order;
        Kept &k = *kept;
        m_orders.push_back(std::move(kept));
        if (!entry.payment || isFinal(k.order.state))
            continue;
        const RunningPayment &running = *entry.payment;
        k.generation = ++m_chainGeneration;
        k.chain = demoPaymentSteps(running.outcome, m_cardWaitMs.value_or(demoCardWaitMs));
        k.outcome = running.outcome;
        k.chainIndex = std::clamp<qsizetype>(running.nextStep, 0, k.chain.size());
        k.cardPresented = running.cardPresented;
        if (k.cardPresented && presentCardIndex(k) >= 0)
            k.chain[presentCardIndex(k)].delayMs = 0;
        if (k.chainIndex >= k.chain.size())
            continue;
        const qint64 left = running.nextStepDue.isValid() ? m_scheduler.now().msecsTo(running.nextStepDue)
                                                          : k.chain.at(k.chainIndex).delayMs;
        scheduleNextStepIn(k, std::max<qint64>(left, 0));
    }
}

void DemoControlClient::runStep(const QString &orderId, quint64 generation)
{
    Kept *kept = find(orderId);
    if (!kept || kept->generation != generation || kept->chainIndex >= kept->chain.size())
        return;
    // An order in a final state never changes again, so the rest of its
    // chain has nothing left to do.
    if (isFinal(kept->order.state))
        return;
    const DemoStep step = kept->chain.at(kept->chainIndex++).step;
    kept->stepDue = {};
    if (const std::optional<Order::Changes> changes = changesFor(step, *kept)) {
        const Order next = kept->order.copyWith(*changes);
        Order unchanged = next;
        unchanged.version = kept->order.version;
        if (unchanged != kept->order) {
            kept->order = next;
            publish(next);
        }
    }
    // A listener may have cancelled or restarted the payment meanwhile, or
    // created orders enough for this one to be forgotten.
    kept = find(orderId);
    if (!kept || kept->generation != generation || isFinal(kept->order.state))
        return;
    scheduleNextStep(*kept);
}

std::optional<Order::Changes> DemoControlClient::changesFor(DemoStep step, const Kept &kept)
{
    const QString &outcome = kept.outcome;
    const Order &current = kept.order;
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
        if (outcome == DemoOutcome::declined) {
            c.state = OrderState::paymentDeclined;
            c.payment = PaymentState::declined;
        } else if (outcome == DemoOutcome::unknown) {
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
        if (outcome == DemoOutcome::fiscalFailed) {
            c.state = OrderState::fiscalFailed;
            c.fiscalState = QStringLiteral("failed");
            c.error = QStringLiteral("no paper");
        } else {
            c.state = OrderState::completed;
            c.fiscalState = QStringLiteral("completed");
            c.receiptNumber = m_random.receiptNumber();
            c.membershipState = QStringLiteral("active");
            c.validUntil = validUntil();
            c.account = kept.account;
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
