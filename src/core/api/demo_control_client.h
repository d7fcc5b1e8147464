#pragma once

#include "core/api/control_client.h"
#include "core/api/demo_payment.h"
#include "core/api/demo_random.h"
#include "core/api/member_table.h"
#include "core/time/scheduler.h"
#include "core/time/sleeps.h"

#include <QRandomGenerator>

#include <memory>
#include <optional>
#include <vector>

// The built-in stand-in for Control, its card terminal and its printer: a
// fixed catalogue and members, and orders whose payment runs through timed
// steps, each change published on `orderEvent` and answered by `order`.
// Staff choose how the next payment ends (`nextOutcome`), so that declines,
// time-outs and printer failures can be shown without real hardware.
//
// Orders are kept the way Control keeps them: each by its id, each with a
// payment of its own, so a new order never touches an older one. Final
// orders, and orders nobody started to pay, are forgotten once many newer
// ones exist, so that a kiosk selling all day keeps a bounded memory. Answers are delayed a little, as a real
// Control's would be, so screens show their busy states. Every delay runs on
// the given Scheduler.
class DemoControlClient : public ControlClient {
    Q_OBJECT

public:
    explicit DemoControlClient(Scheduler &scheduler, QObject *parent = nullptr);
    ~DemoControlClient() override;

    QCoro::Task<ControlHealth> health() override;
    QCoro::Task<Appearance> appearance() override;
    QCoro::Task<Catalog> catalog() override;
    // Always finds somebody: an unknown text finds the first demo member.
    QCoro::Task<std::optional<MemberMatch>> findMember(QString query) override;
    // An e-mail gets a challenge at once, with its code in `code` for the
    // screen to show; nothing is sent.
    QCoro::Task<ProfileStart> profile(QString language, ProfileQuery query) override;
    // Any six digits open the profile.
    QCoro::Task<MemberProfile> verifyProfile(QString challenge, QString code) override;
    QCoro::Task<CodeCheck> checkCode(QString code, QList<CartItem> items) override;
    QCoro::Task<Order> createOrder(QList<CartItem> items, std::optional<MemberInput> member,
                                   std::optional<QString> code,
                                   std::optional<QString> emailInvoiceTo) override;
    // Starts the card payment of an order that has none yet, or again after
    // a decline. An order whose payment is under way is answered as it
    // stands, so a repeated `pay` never charges twice; one that is otherwise
    // final is refused with 409.
    QCoro::Task<Order> pay(QString orderId) override;
    QCoro::Task<void> cancelPayment(QString orderId) override;
    // Answers at once: the order as it is now, whatever version the caller holds.
    QCoro::Task<Order> order(QString orderId, qint64 version, int waitSeconds = 25) override;
    // The newest order that is not final.
    QCoro::Task<std::optional<Order>> currentOrder() override;
    // Stops every payment simulation; nothing is published afterwards. An
    // answer still on its way fails ("The demo service has closed"), as do
    // later calls that would wait for one.
    void dispose() override;

    // The order as it stands, without a coroutine; none when it is not kept.
    std::optional<Order> knownOrder(const QString &orderId) const;
    // How many orders are kept, final or not.
    qsizetype keptOrders() const { return qsizetype(m_orders.size()); }

    // How the next payment ends: one of DemoOutcome::all(). The choice holds
    // for one payment, then it is "approved" again.
    const QString &nextOutcome() const { return m_nextOutcome; }
    void setNextOutcome(QString outcome) { m_nextOutcome = std::move(outcome); }
    std::optional<QString> nextSimulatedOutcome() const override { return m_nextOutcome; }
    void chooseNextOutcome(const QString &outcome) override { m_nextOutcome = outcome; }

    // Put on the order when its payment completes; the controller sets it
    // just before it creates an order, and each order keeps the one that was
    // set when it was created.
    const std::optional<AccountSetup> &pendingAccount() const { return m_pendingAccount; }
    void setPendingAccount(std::optional<AccountSetup> account) override { m_pendingAccount = std::move(account); }

    // How long the simulated terminal waits before the card is presented;
    // absent means the demo's own rhythm. Takes effect from the next payment.
    std::optional<qint64> cardWaitMs() const { return m_cardWaitMs; }
    void setCardWaitMs(std::optional<qint64> ms) { m_cardWaitMs = ms; }

    // The customer holds the card to the terminal: the newest payment that
    // waits for the card, or is still on its way to the terminal, sees it at
    // once instead of after the card wait. False when no payment can take a
    // card (none running, or the card was already seen).
    bool presentCard();

    // What a Control that restarts needs to carry on where it stood: the
    // orders, how far each running payment had come, the counter and the
    // chosen outcome.
    struct RunningPayment {
        QString outcome;
        qsizetype nextStep = 0;
        QDateTime nextStepDue;
        bool cardPresented = false; // asked for early, before its step was due

        bool operator==(const RunningPayment &) const = default;
    };
    struct KeptOrder {
        Order order;
        std::optional<RunningPayment> payment;

        bool operator==(const KeptOrder &) const = default;
    };
    struct Snapshot {
        QList<KeptOrder> orders; // oldest first
        int orderCounter = 180;
        QString nextOutcome = DemoOutcome::approved;

        bool operator==(const Snapshot &) const = default;
    };
    Snapshot snapshot() const;
    // Takes over a snapshot; a payment that was running goes on from its next
    // step, due when it was due (at once when that time has passed).
    void restore(const Snapshot &snapshot);

    // Final orders kept beyond the newest ones are forgotten, and so are
    // orders nobody started to pay, each beyond this many.
    static constexpr qsizetype keptFinalOrders = 50;

    // The source of authorisation codes, receipt numbers and gift card codes.
    // A seeded generator makes a run repeatable.
    void setRandomGenerator(QRandomGenerator generator) { m_random = DemoRandom(std::move(generator)); }

protected:
    Scheduler &scheduler() const { return m_scheduler; }
    bool isDisposed() const { return m_disposed; }

    // Where the answers come from. The preview service answers from the
    // cloud portal's data instead.
    virtual MemberTable memberTable() const;
    virtual CodeTable couponTable() const;
    virtual CodeTable giftCardTable() const;
    // The catalogue whose memberships demo profiles show.
    virtual Catalog profileCatalog() const;
    // The member a lookup text (trimmed, lower case) finds.
    virtual std::optional<MemberMatch> lookupMember(const QString &key) const;

    // The member of `key`, else the first of the table, else "Demo".
    MemberMatch memberOrFirst(const QString &key) const;
    // Waits on the scheduler before an answer; fails when the client is
    // disposed or destroyed meanwhile, rather than answering or touching it.
    QCoro::Task<void> answerAfter(qint64 ms);

private:
    // One order and the simulated payment that moves it.
    struct Kept {
        Order order;
        // The payment's steps and the next one to run; empty when no payment
        // runs. A chain is known by its generation, so that a step timed for
        // a chain that was stopped or replaced does nothing.
        QList<TimedDemoStep> chain;
        qsizetype chainIndex = 0;
        QString outcome;
        quint64 generation = 0;
        TimerHandle stepTimer;
        QDateTime stepDue; // invalid while a step runs and the next is not yet timed
        bool cardPresented = false;
        // The account set-up that was pending when the order was created.
        std::optional<AccountSetup> account;
    };

    Kept *find(const QString &orderId) const;
    Kept &known(const QString &orderId) const;
    void publish(const Order &order);
    QDate today() const;
    QString validUntil() const;
    MemberProfile profileOf(const MemberMatch &member) const;
    void forgetOldOrders();

    void startChain(Kept &kept, const QString &outcome);
    void stopChain(Kept &kept);
    void scheduleNextStep(Kept &kept);
    void scheduleNextStepIn(Kept &kept, qint64 ms);
    static qsizetype presentCardIndex(const Kept &kept);
    void runStep(const QString &orderId, quint64 generation);
    std::optional<Order::Changes> changesFor(DemoStep step, const Kept &kept);

    Scheduler &m_scheduler;
    // The answers' delays: dispose() ends them, so that no caller stays
    // suspended on a service that will never answer.
    Sleeps m_sleeps{m_scheduler};
    DemoRandom m_random;
    const MemberTable m_members;
    const CodeTable m_coupons;
    const CodeTable m_giftCardCodes;
    const Catalog m_catalog;

    // Oldest first; a handful at a time, so a search by id is cheap.
    std::vector<std::unique_ptr<Kept>> m_orders;
    int m_orderCounter = 180;
    QString m_nextOutcome = DemoOutcome::approved;
    std::optional<AccountSetup> m_pendingAccount;
    bool m_disposed = false;
    quint64 m_chainGeneration = 0;
    std::optional<qint64> m_cardWaitMs;
};
