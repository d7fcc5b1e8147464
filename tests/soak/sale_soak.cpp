/*
 * Runs a KioskController in demo mode through planned sales and profile visits on a virtual clock,
 * and checks every step and outcome along the way. Each wait advances the clock 100 ms at a time.
 * sale(n) and visit(n) take the n-th entry of salePlan() and visitPlan(), wrapping round by their
 * sizes. Their results are counted in m_tally and m_profilesShown, to be set against
 * plannedTally() and plannedProfiles(). A failed check records its reason through fail(), which
 * also calls finish() so the next customer starts clean; home() confirms that nothing of a visit
 * is left. The constructor boots the controller, and ready() says whether that worked.
 */
#include "sale_soak.h"

#include "core/api/demo_control_client.h"
#include "core/api/demo_payment.h"
#include "core/config/memory_token_store.h"
#include "demo_harness.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace Soak {

namespace {

using Item = SaleKind::Item;
using Buyer = SaleKind::Buyer;
using Code = SaleKind::Code;
using Ending = SaleKind::Ending;

// The demo's members by the keys that find them, and its codes as a
// customer might type them.
const QString memberAPhone = QStringLiteral("070123456");
const QString memberAEmail = QStringLiteral("marija@example.com");
// The member card number as the reader would deliver it; reachSummary and profile scans use it for
// the card buyer.
const QString memberBCard = QStringLiteral("1000001207");
const QString coupon = QStringLiteral("JOINNOW10");
// Lower case with a space inside, unlike the form the demo tables may store, so the check must
// accept the code as a customer types it.
const QString giftCardCode = QStringLiteral("gc-try x7733");
// The code that verifyProfileCode must accept to open the profile in demo mode.
const QString demoProfileCode = QStringLiteral("480715");

// A step of the walk that has not ended in a minute of virtual time has
// stopped; idle countdowns are the longest waits, at 90 s.
constexpr qint64 idleWaitMs = 200'000;

// Gives the controller's current step a readable name for failure messages.
QString stepName(KioskStep step)
{
    return kioskStepName(step);
}

} // namespace

// Each entry gives, in order: a name, the item kind, a choice, the buyer, whether add-ons are
// toggled, the code case, the demo outcome, the ending and the final order state. The choice is an
// index into memberships or products, or the gift card amount for giftCard, since reachSummary
// passes it to chooseGiftCard. The final state is nullopt where the customer walks away before any
// order exists.
const QList<SaleKind> &salePlan()
{
    using O = OrderState;
    // A function-local static, built once on first use and shared by sale() and plannedTally(), so
    // both always walk the same twenty entries.
    static const QList<SaleKind> plan{
        {"monthly, card, approved", Item::membership, 0, Buyer::card, false, Code::none, DemoOutcome::approved,
         Ending::paid, O::completed},
        {"3 months, phone, add-ons, approved", Item::membership, 1, Buyer::phone, true, Code::none,
         DemoOutcome::approved, Ending::paid, O::completed},
        {"massage, new member, approved", Item::product, 0, Buyer::newMember, false, Code::none,
         DemoOutcome::approved, Ending::paid, O::completed},
        {"gift card, phone, approved", Item::giftCard, 200000, Buyer::phone, false, Code::none,
         DemoOutcome::approved, Ending::paidThenIdle, O::completed},
        {"annual, card, coupon, approved", Item::membership, 5, Buyer::card, true, Code::coupon,
         DemoOutcome::approved, Ending::paid, O::completed},
        {"day pass, card, covered by a gift card code", Item::membership, 3, Buyer::card, false,
         Code::coveringGiftCard, DemoOutcome::approved, Ending::paid, O::completed},
        {"monthly, phone, declined, retried", Item::membership, 0, Buyer::phone, false, Code::none,
         DemoOutcome::declined, Ending::retried, O::completed},
        {"monthly, card, timed out, retried", Item::membership, 0, Buyer::card, true, Code::none,
         DemoOutcome::timeout, Ending::retried, O::completed},
        {"10 visits, card, declined, left", Item::membership, 2, Buyer::card, false, Code::none,
         DemoOutcome::declined, Ending::leftToIdle, O::paymentDeclined},
        {"monthly, card, unknown", Item::membership, 0, Buyer::card, false, Code::none, DemoOutcome::unknown,
         Ending::settled, O::paymentUnknown},
        {"monthly, new member, receipt failed", Item::membership, 0, Buyer::newMember, true, Code::none,
         DemoOutcome::fiscalFailed, Ending::settled, O::failed},
        {"monthly, card, cancelled at the terminal", Item::membership, 0, Buyer::card, false, Code::none,
         DemoOutcome::approved, Ending::cancelled, O::paymentDeclined},
        {"student monthly, gone at the member page", Item::membership, 4, Buyer::card, false, Code::none,
         DemoOutcome::approved, Ending::walksAwayAtMember, std::nullopt},
        {"water, phone, refused code, approved", Item::product, 3, Buyer::phone, false, Code::refused,
         DemoOutcome::approved, Ending::paid, O::completed},
        {"gift card, new member, gift card code refused", Item::giftCard, 500000, Buyer::newMember, false,
         Code::coveringGiftCard, DemoOutcome::approved, Ending::paid, O::completed},
        {"monthly, card, coupon removed, approved", Item::membership, 0, Buyer::card, true, Code::couponRemoved,
         DemoOutcome::approved, Ending::paid, O::completed},
        {"monthly, phone, timed out, left", Item::membership, 0, Buyer::phone, false, Code::none,
         DemoOutcome::timeout, Ending::leftToIdle, O::paymentDeclined},
        {"3 months, card, coupon, gone at the summary", Item::membership, 1, Buyer::card, false, Code::coupon,
         DemoOutcome::approved, Ending::walksAwayAtSummary, std::nullopt},
        {"annual, new member, receipt failed, left", Item::membership, 5, Buyer::newMember, false, Code::none,
         DemoOutcome::fiscalFailed, Ending::leftToIdle, O::failed},
        {"protein shake, card, unknown, left", Item::product, 4, Buyer::card, false, Code::coupon,
         DemoOutcome::unknown, Ending::leftToIdle, O::paymentUnknown},
    };
    return plan;
}

// Seven visits; sale and visit counters both wrap by plan size, so with twenty sales and seven
// visits the pairings of the two plans repeat only every 140 cycles.
const QList<Visit> &visitPlan()
{
    static const QList<Visit> plan{Visit::emailCode,      Visit::card,          Visit::wrongCodeThenRight,
                                   Visit::cardThenRenew,  Visit::resendThenBack, Visit::phoneThenIdle,
                                   Visit::buyFromProfile};
    return plan;
}

// Every Visit enumerator has its own case; the empty string after the switch is only reached by a
// value outside the enum.
QString visitName(Visit visit)
{
    switch (visit) {
    case Visit::emailCode:
        return QStringLiteral("e-mailed code");
    case Visit::wrongCodeThenRight:
        return QStringLiteral("wrong code, then the right one");
    case Visit::card:
        return QStringLiteral("member card");
    case Visit::cardThenRenew:
        return QStringLiteral("member card, then renew and Start over");
    case Visit::resendThenBack:
        return QStringLiteral("code sent again, then Back");
    case Visit::phoneThenIdle:
        return QStringLiteral("phone number, then left alone");
    case Visit::buyFromProfile:
        return QStringLiteral("member card, then a product, then Start over");
    }
    return {};
}

// One key word for both the planned and the actual tally, so the two maps compare directly: the
// wire word of the final state, or "no order".
QString tallyWord(std::optional<OrderState> final)
{
    return final ? wireWord(*final) : QStringLiteral("no order");
}

// Walks the plan exactly as sale(n) does for n from 0 to sales - 1. For 20 sales it gives
// completed 11, paymentDeclined 3, paymentUnknown 2, failed 2 and "no order" 2.
QMap<QString, int> SaleSoak::plannedTally(int sales)
{
    QMap<QString, int> tally;
    const QList<SaleKind> &plan = salePlan();
    for (int n = 0; n < sales; ++n)
        ++tally[tallyWord(plan[n % plan.size()].final)];
    return tally;
}

// Every visit except resendThenBack reaches a profile. For 14 visits, two are resendThenBack, so
// 12 profiles are expected.
int SaleSoak::plannedProfiles(int visits)
{
    int shown = 0;
    const QList<Visit> &plan = visitPlan();
    for (int n = 0; n < visits; ++n)
        shown += plan[n % plan.size()] == Visit::resendThenBack ? 0 : 1;
    return shown;
}

// The controller gets the token store through a raw pointer, while m_tokens keeps owning it for
// the soak's lifetime.
SaleSoak::SaleSoak()
    : m_tokens(std::make_unique<MemoryTokenStore>()),
      m_controller(std::make_unique<KioskController>(m_clock, KioskController::Options{m_tokens.get(), {}}))
{
    // The boot handle stays in a local so the boot keeps running while the loop below pumps
    // events.
    auto booting = begin(m_controller->boot());
    // The settings and the credential store answer from the event loop.
    QElapsedTimer real;
    real.start();
    // Stops at ready or after 10 s of real time, whichever comes first, with no error either way;
    // callers learn the result from ready().
    while (m_controller->serviceState() != ServiceState::ready && real.elapsed() < 10'000) {
        QCoreApplication::processEvents();
        m_clock.advance(100);
    }
}

SaleSoak::~SaleSoak() = default;

// Demo mode is required as well, since setNextOutcome only reaches a DemoControlClient and the
// plans depend on those outcomes.
bool SaleSoak::ready() const
{
    return m_controller->serviceState() == ServiceState::ready && m_controller->demo();
}

// Checks done before each 100 ms advance and gives up once mostMs of virtual time has passed. With
// mostMs 300, done is checked at 0, 100, 200 and 300 ms, after three advances, and the result is
// false only if all four checks fail.
bool SaleSoak::runUntil(const std::function<bool()> &done, qint64 mostMs)
{
    for (qint64 waited = 0; !done(); waited += 100) {
        if (waited >= mostMs)
            return false;
        m_clock.advance(100);
    }
    return true;
}

// Counts every failure in m_failed, even past the twenty messages kept. It returns false, so
// callers can end with return fail(...).
bool SaleSoak::fail(const QString &what, const QString &why)
{
    ++m_failed;
    // The first few say enough; thousands of the same would drown them.
    if (m_failures.size() < 20)
        m_failures << QStringLiteral("%1: %2 (step %3)").arg(what, why, stepName(m_controller->step()));
    // The next customer starts from a clean kiosk whatever this one left.
    m_controller->finish();
    return false;
}

// Has no effect unless the controller's client is the demo client, since the outcome is a request
// to that client alone.
void SaleSoak::setNextOutcome(const QString &outcome)
{
    if (auto *demo = qobject_cast<DemoControlClient *>(m_controller->client().get()))
        demo->setNextOutcome(outcome);
}

// Passes only when the controller is on the attract step and has no order, no main cart item, no
// member id and no profile left over.
bool SaleSoak::home(const QString &what)
{
    KioskController &c = *m_controller;
    if (c.step() != KioskStep::attract)
        return fail(what, QStringLiteral("not back on the attract screen"));
    if (c.order() || c.cart().mainItem || c.member().id || c.profile())
        return fail(what, QStringLiteral("the visit outlived its end"));
    // Deferred deletions and queued signals of the visit run here, as the
    // event loop of a real kiosk would run them between two customers.
    QCoreApplication::processEvents();
    return true;
}

// Drives one sale from start() to the summary, then applies the planned code. For
// walksAwayAtMember it returns true while still on the member page, leaving sale() to wait for the
// idle countdown. Catalogue picks use at(), so each planned choice must be a valid index.
bool SaleSoak::reachSummary(const SaleKind &kind)
{
    KioskController &c = *m_controller;
    const Catalog &catalog = c.catalog();
    c.start();
    switch (kind.item) {
    case Item::membership:
        c.choose(catalog.memberships.at(kind.choice));
        break;
    case Item::product:
        c.chooseProduct(catalog.products.at(kind.choice));
        break;
    case Item::giftCard:
        // A gift card passes through its own page before the member page, where the amount and
        // recipient are chosen.
        c.startGiftCard();
        if (c.step() != KioskStep::giftcard)
            return fail(kind.name, QStringLiteral("no gift card page"));
        c.chooseGiftCard(kind.choice, GiftCardRecipient{.name = QStringLiteral("Vesna"),
                                                        .email = QStringLiteral("vesna@example.org"),
                                                        .message = QStringLiteral("Happy birthday!")});
        break;
    }
    if (c.step() != KioskStep::member)
        return fail(kind.name, QStringLiteral("no member page after the catalogue"));
    if (kind.ending == Ending::walksAwayAtMember)
        return true;

    if (kind.buyer == Buyer::newMember) {
        c.chooseNew();
        c.submitDetails(MemberInput{.name = QStringLiteral("Ana Petrova"),
                                    .email = QStringLiteral("ana.petrova@example.mk"),
                                    .phone = memberAPhone,
                                    .agreements = {QStringLiteral("rules"), QStringLiteral("privacy")}});
    } else {
        // A card buyer is looked up by card number and a phone buyer by phone. A finished lookup
        // with no value counts as not found, through value_or(false).
        auto found = begin(c.lookup(kind.buyer == Buyer::card ? memberBCard : memberAPhone));
        if (!runUntil([&] { return found->done; }) || !found->value.value_or(false))
            return fail(kind.name, QStringLiteral("the member was not found"));
    }
    if (c.step() != KioskStep::addons)
        return fail(kind.name, QStringLiteral("no add-ons page after the member"));
    if (kind.addons) {
        // One taken back, two kept: the cart follows every tap.
        for (const Product &addon : catalog.addons)
            c.toggleAddon(addon);
        // Taking the first add-on back after toggling all of them on leaves one fewer: with three
        // add-ons, two stay in the cart.
        c.toggleAddon(catalog.addons.first());
        if (c.cart().addons.size() != catalog.addons.size() - 1)
            return fail(kind.name, QStringLiteral("the add-ons did not follow the taps"));
    }
    c.submitAddons();
    if (c.step() != KioskStep::summary)
        return fail(kind.name, QStringLiteral("no summary after the add-ons"));
    return applyCode(kind);
}

// The apply lambda ignores runUntil's own result and checks checked->done again. A code counts as
// accepted only when the check finished with a true value.
bool SaleSoak::applyCode(const SaleKind &kind)
{
    KioskController &c = *m_controller;
    auto apply = [&](const QString &typed) {
        auto checked = begin(c.applyCode(typed));
        runUntil([&] { return checked->done; });
        return checked->done && checked->value.value_or(false);
    };
    const bool giftCardInCart = kind.item == Item::giftCard;
    // Each code case checks both the answer and the cart, so a code that is refused yet still sits
    // in the cart, or is removed but still discounts, also fails.
    switch (kind.code) {
    case Code::none:
        return true;
    case Code::coupon:
        if (!apply(coupon) || c.cart().discountMinor <= 0)
            return fail(kind.name, QStringLiteral("the coupon took nothing off"));
        return true;
    case Code::coveringGiftCard:
        // A gift card cannot pay for a gift card: refused there, the whole
        // amount elsewhere (the day pass costs less than its balance).
        if (apply(giftCardCode) == giftCardInCart)
            return fail(kind.name, QStringLiteral("the gift card code was not judged as it should be"));
        if (giftCardInCart && !c.codeError())
            return fail(kind.name, QStringLiteral("a refused code said nothing"));
        return true;
    case Code::refused:
        if (apply(QStringLiteral("NOPE-123")) || !c.codeError() || c.cart().code)
            return fail(kind.name, QStringLiteral("an unknown code was taken"));
        return true;
    case Code::couponRemoved:
        if (!apply(coupon))
            return fail(kind.name, QStringLiteral("the coupon was refused"));
        c.removeCode();
        if (c.cart().code || c.cart().discountMinor != 0)
            return fail(kind.name, QStringLiteral("the removed coupon still counts"));
        return true;
    }
    return true;
}

// Needs kind.final to hold a value. It is only reached from payAndEnd, and every plan entry that
// gets there has one. Every settled order must keep amount = subtotal - discount; the receipt and
// gift card checks apply only to completed orders.
bool SaleSoak::checkSettled(const SaleKind &kind, const Order &order)
{
    if (order.state != *kind.final)
        return fail(kind.name, QStringLiteral("the order ended %1").arg(wireWord(order.state)));
    if (order.amount != order.subtotal - order.discount)
        return fail(kind.name, QStringLiteral("the order's amount is not its subtotal less its discount"));
    if (order.state != OrderState::completed)
        return true;
    const bool covered = kind.code == Code::coveringGiftCard && kind.item != Item::giftCard;
    // An order fully covered by a gift card code must cost 0 and skip the receipt. Any other
    // completed order must carry a receipt number.
    if (covered ? order.amount != 0 || order.fiscalState != u"skipped" : !order.receiptNumber)
        return fail(kind.name, QStringLiteral("a completed order without its receipt or cover"));
    if (kind.item == Item::giftCard && order.giftCards.size() != 1)
        return fail(kind.name, QStringLiteral("no gift card issued"));
    return true;
}

bool SaleSoak::payAndEnd(const SaleKind &kind)
{
    KioskController &c = *m_controller;
    // Set before pay() so that the demo client plays this outcome on the payment that follows.
    setNextOutcome(kind.outcome);
    auto paying = begin(c.pay());
    if (c.step() != KioskStep::payment)
        return fail(kind.name, QStringLiteral("Pay did not open the payment page"));

    // Settled means the order reached a final state and no payment is still being started. A retry
    // leaves paymentStarting set until it has begun.
    auto settled = [&] { return c.order() && isFinal(c.order()->state) && !c.paymentStarting(); };
    if (kind.ending == Ending::cancelled) {
        // The cancel is only sent once the terminal waits for the card, so it interrupts a payment
        // in progress rather than one not yet sent.
        if (!runUntil([&] { return c.order() && c.order()->payment == PaymentState::waitingForCard; }))
            return fail(kind.name, QStringLiteral("the terminal never waited for the card"));
        auto cancelling = begin(c.cancelPayment());
        if (!runUntil(settled) || c.order()->payment != PaymentState::cancelled)
            return fail(kind.name, QStringLiteral("the payment was not called off"));
    } else if (!runUntil(settled)) {
        return fail(kind.name, QStringLiteral("the payment never ended"));
    }

    // Declined and timed-out entries both reach this branch and expect paymentDeclined here before
    // the retry.
    if (kind.ending == Ending::retried) {
        if (c.order()->state != OrderState::paymentDeclined)
            return fail(kind.name, QStringLiteral("nothing to retry"));
        auto again = begin(c.retryPayment());
        if (!runUntil([&] { return c.step() == KioskStep::done; }))
            return fail(kind.name, QStringLiteral("the retried payment never completed"));
    }

    // Copied before finish() or the idle countdown clears the controller's order.
    const Order order = *c.order();
    if (order.state == OrderState::completed && c.step() != KioskStep::done)
        return fail(kind.name, QStringLiteral("a completed order without the done page"));
    if (!checkSettled(kind, order))
        return false;
    // An order is tallied only after all its checks pass, so a failed sale never counts toward the
    // tally.
    ++m_tally[tallyWord(order.state)];

    // Idle endings must close by themselves within idleWaitMs of virtual time; every other ending
    // is finished by hand, as a customer tapping Finish would.
    switch (kind.ending) {
    case Ending::paidThenIdle:
    case Ending::leftToIdle:
        if (!runUntil([&] { return c.step() == KioskStep::attract; }, idleWaitMs))
            return fail(kind.name, QStringLiteral("the page never closed by itself"));
        break;
    default:
        c.finish();
        break;
    }
    return home(kind.name);
}

// Takes the plan entry n modulo the plan size: n = 21 picks entry 1, the three-month sale with
// add-ons.
bool SaleSoak::sale(int n)
{
    const QList<SaleKind> &plan = salePlan();
    const SaleKind &kind = plan[n % plan.size()];
    KioskController &c = *m_controller;
    if (!reachSummary(kind))
        return false;
    // No order exists for the walk-away endings, so after the countdown they are tallied as "no
    // order".
    if (kind.ending == Ending::walksAwayAtMember || kind.ending == Ending::walksAwayAtSummary) {
        if (!runUntil([&] { return c.step() == KioskStep::attract; }, idleWaitMs))
            return fail(kind.name, QStringLiteral("the idle countdown never ran out"));
        ++m_tally[tallyWord(std::nullopt)];
        return home(kind.name);
    }
    return payAndEnd(kind);
}

// Each visit opens the profile, finds the member by e-mailed code or by scan, and then ends as the
// plan says. Reaching a profile is counted before the ending, so it counts even if the ending
// fails.
bool SaleSoak::visit(int n)
{
    const QList<Visit> &plan = visitPlan();
    const Visit visit = plan[n % plan.size()];
    const QString what = QStringLiteral("profile: ") + visitName(visit);
    KioskController &c = *m_controller;
    auto notBusy = [&] { return !c.profileBusy(); };

    c.openProfile();
    if (c.step() != KioskStep::profileFind)
        return fail(what, QStringLiteral("no profile page"));

    switch (visit) {
    case Visit::emailCode:
    case Visit::wrongCodeThenRight:
    case Visit::resendThenBack: {
        auto asking = begin(c.profileByEmail(memberAEmail));
        if (!runUntil([&] { return asking->done; }) || c.step() != KioskStep::profileCode)
            return fail(what, QStringLiteral("no code page"));
        // This visit never reaches a profile: it resends the code, goes Back and ends there, which
        // plannedProfiles() also leaves out.
        if (visit == Visit::resendThenBack) {
            auto resending = begin(c.resendProfileCode());
            if (!runUntil([&] { return resending->done; }) || c.step() != KioskStep::profileCode)
                return fail(what, QStringLiteral("the code was not sent again"));
            c.back();
            if (c.step() != KioskStep::profileFind)
                return fail(what, QStringLiteral("Back did not lead to the find page"));
            c.finish();
            return home(what);
        }
        if (visit == Visit::wrongCodeThenRight) {
            auto wrong = begin(c.verifyProfileCode(QStringLiteral("12345")));
            // A missing value is read as accepted, through value_or(true). The five-digit code
            // must be refused with an error shown.
            if (!runUntil([&] { return wrong->done; }) || wrong->value.value_or(true) || !c.profileError())
                return fail(what, QStringLiteral("a five-digit code was taken"));
        }
        auto right = begin(c.verifyProfileCode(demoProfileCode));
        if (!runUntil([&] { return right->done; }) || !right->value.value_or(false))
            return fail(what, QStringLiteral("the demo's code did not open the profile"));
        break;
    }
    case Visit::card:
    case Visit::cardThenRenew:
    case Visit::buyFromProfile:
    case Visit::phoneThenIdle: {
        auto scanning = begin(c.profileScan(visit == Visit::phoneThenIdle ? memberAPhone : memberBCard));
        // Waits until the scan's handle has finished and the controller is no longer busy with the
        // profile; either one alone is not enough.
        if (!runUntil([&] { return scanning->done && notBusy(); }))
            return fail(what, QStringLiteral("the scan was never answered"));
        break;
    }
    }
    if (c.step() != KioskStep::profile || !c.profile())
        return fail(what, QStringLiteral("no profile shown"));
    ++m_profilesShown;

    switch (visit) {
    case Visit::cardThenRenew:
        c.renewFromProfile();
        // Renewing must open the catalogue while remembering that the sale came from the profile.
        if (c.step() != KioskStep::catalog || !c.fromProfile())
            return fail(what, QStringLiteral("renewing did not open the catalogue"));
        c.finish();
        break;
    case Visit::buyFromProfile:
        // Buying from the profile must skip the member page and go straight to add-ons with the
        // profile's member; products.at(1) needs two or more products.
        c.buyFromProfile(c.catalog().products.at(1));
        if (c.step() != KioskStep::addons || c.member().id != c.profile()->id)
            return fail(what, QStringLiteral("buying from the profile skipped the member"));
        c.finish();
        break;
    case Visit::phoneThenIdle:
        if (!runUntil([&] { return c.step() == KioskStep::attract; }, idleWaitMs))
            return fail(what, QStringLiteral("the profile never closed by itself"));
        break;
    default:
        c.finish();
        break;
    }
    return home(what);
}

} // namespace Soak
