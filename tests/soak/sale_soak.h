#pragma once

#include "core/api/order.h"
#include "core/state/kiosk_controller.h"
#include "core/time/manual_scheduler.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Many customers in a row at one controller on the demo service, in virtual
// time: every kind of sale the kiosk knows, with every way a payment can end,
// and members looking at their own profile in between. Each customer's visit
// is checked where it ends, and the final states of all orders are tallied,
// so that a soak which stopped selling halfway cannot pass for a quiet one.
namespace Soak {

// What a customer buys and how the visit ends; one row of the plan that the
// sales cycle through.
struct SaleKind {
    enum class Item { membership, product, giftCard };
    enum class Buyer { phone, card, newMember };
    enum class Code { none, coupon, coveringGiftCard, refused, couponRemoved };
    enum class Ending {
        paid,               // approved, then Finish on the done page
        paidThenIdle,       // approved, and the done page closes by itself
        settled,            // a final failure, then Start over
        retried,            // a final failure, then paid again and approved
        cancelled,          // called off while the terminal waits for the card
        leftToIdle,         // a final failure, and nobody comes back
        walksAwayAtMember,  // gone before saying who they are
        walksAwayAtSummary, // gone before paying
    };

    QString name;
    Item item;
    int choice; // index of the membership or product, or the gift card amount
    Buyer buyer;
    bool addons;
    Code code;
    QString outcome;
    Ending ending;
    // The order's final state when the customer leaves; none when the visit
    // ended before an order was made.
    std::optional<OrderState> final;
};

// How a member's look at their own profile goes.
enum class Visit { emailCode, wrongCodeThenRight, card, cardThenRenew, resendThenBack, phoneThenIdle, buyFromProfile };

const QList<SaleKind> &salePlan();
const QList<Visit> &visitPlan();
QString visitName(Visit visit);

// The word a sale's end is tallied under: the order's final state, or
// "no order".
QString tallyWord(std::optional<OrderState> final);

class SaleSoak {
public:
    // A controller of its own on the demo service; settings must already
    // point at a store with the demo switched on.
    SaleSoak();
    ~SaleSoak();
    SaleSoak(const SaleSoak &) = delete;
    SaleSoak &operator=(const SaleSoak &) = delete;

    // False when the demo did not become ready.
    bool ready() const;

    // Sale number `n` of the plan (n modulo its length). False, with the
    // reason in failures(), when it did not go as its row says.
    bool sale(int n);
    // Profile visit number `n` of its plan.
    bool visit(int n);

    // Order final states (or "no order") as they happened, and as the plan
    // asks for the first `sales` sales.
    const QMap<QString, int> &tally() const { return m_tally; }
    static QMap<QString, int> plannedTally(int sales);
    int profilesShown() const { return m_profilesShown; }
    // Profiles the first `visits` visits must show.
    static int plannedProfiles(int visits);

    int failed() const { return m_failed; }
    const QStringList &failures() const { return m_failures; }
    qint64 virtualMs() const { return m_clock.elapsedMs(); }

private:
    bool runUntil(const std::function<bool()> &done, qint64 mostMs = 60'000);
    bool fail(const QString &what, const QString &why);
    bool reachSummary(const SaleKind &kind);
    bool applyCode(const SaleKind &kind);
    bool payAndEnd(const SaleKind &kind);
    bool checkSettled(const SaleKind &kind, const Order &order);
    bool home(const QString &what);
    void setNextOutcome(const QString &outcome);

    ManualScheduler m_clock;
    std::unique_ptr<TokenStore> m_tokens;
    std::unique_ptr<KioskController> m_controller;
    QMap<QString, int> m_tally;
    int m_profilesShown = 0;
    int m_failed = 0;
    QStringList m_failures;
};

} // namespace Soak
