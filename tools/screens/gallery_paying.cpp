/*
 * Renders the payment and done pages of a sale as pictures, one live controller per picture. Each
 * case books the monthly membership (and the first add-on when the catalogue has one), scripts
 * what the gallery's Control answers to the order, and then calls pay(). It waits for the payment
 * to settle and renders the page from whatever state the controller has reached. The order must be
 * scripted before pay(), because the request goes out during that call. Each controller lives only
 * inside its own block, so no state carries from one picture to the next.
 */
#include "gallery_paying.h"

#include "ui/screens/sale/done_screen.h"
#include "ui/screens/sale/payment_screen.h"
#include "scripted_control.h"
#include "core/state/kiosk_controller.h"
#include "core/time/manual_scheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

// Both `config` and `catalog` feed gallery.live(); the one membership and one add-on here are what
// paid() picks, and their amounts add up to the order total.
const QByteArray config = R"({"gym_name":"Iron Temple","support_phone":"+389 2 555 0101"})";
const QByteArray catalog = R"({"memberships":[{"id":1,"name":"Monthly unlimited","amount":150000}],)"
                           R"("addons":[{"id":31,"name":"Towel","amount":20000}]})";
// This is a JSON fragment, not a whole object: order() splices it in as the last member, just
// before the closing brace.
const QByteArray items = R"("items":[{"type":"membership","id":1,"name":"Monthly unlimited","total":150000},)"
                         R"({"type":"product","id":31,"name":"Towel","total":20000}])";

// 2^53 minor units: the largest amount a JSON number carries exactly.
const QByteArray hugeAmount = "9007199254740992";

// Builds an order with a fixed id and version whose amount is 150000 + 20000 = 170000, the sum of
// the two item totals. A non-empty `more` gets a trailing comma so that it sits between the
// payment and the items. For example, order("CREATED", "NONE") yields
// `..."payment":{"state":"NONE"},"items":[...]}`.
QByteArray order(const QByteArray &state, const QByteArray &payment, const QByteArray &more = {})
{
    return R"({"id":"K-000231","state":")" + state + R"(","version":4,"amount":170000,"currency":"MKD",)"
           + R"("payment":{"state":")" + payment + R"("},)" + (more.isEmpty() ? QByteArray() : more + ",") + items
           + "}";
}

// A completed, approved order with an active membership. `more` is required here and is passed on
// with its own trailing comma added by order().
QByteArray completed(const QByteArray &more)
{
    return order("COMPLETED", "APPROVED", R"("membership":{"state":"active","valid_until":"2025-04-04"},)" + more);
}

// Pumps events in 10 ms slices while the controller still reports that a payment is starting, for
// at most one second. A Control answering later than that leaves the page in its starting view,
// which the "processing" picture depends on.
void settle(KioskController &c)
{
    QElapsedTimer timer;
    timer.start();
    while (c.paymentStarting() && timer.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A live sale of the monthly membership and a towel, paid on a Control that
// answers with `json` (or fails with `status`).
std::unique_ptr<KioskController> paid(const PageGallery &gallery, const QByteArray &json, int status = 200,
                                      const QString &email = {}, const QByteArray &offer = catalog, int delayMs = 0)
{
    // The second argument is the catalogue the kiosk offers, so the stress case can swap in a
    // membership of absurd name and amount.
    auto c = gallery.live(config, offer);
    c->start();
    c->choose(c->catalog().memberships.first());
    // Only with an e-mail does the sale go through new-member details. The invoice pictures need
    // that address on the kiosk's side.
    if (!email.isEmpty()) {
        c->chooseNew();
        c->submitDetails(MemberInput{.name = QStringLiteral("Petra Trajkovska"), .email = email});
    }
    if (!c->catalog().addons.isEmpty())
        c->toggleAddon(c->catalog().addons.first());
    // This scripts the answer before pay() sends the order request. `delayMs` holds the answer
    // back, for example 5000 ms, which is longer than settle() waits.
    gallery.order(json, status, delayMs);
    // The result of pay() is kept in a named local, so it lives until this function returns.
    auto paying = c->pay();
    settle(*c);
    return c;
}

// As paid(), with the payment request answered apart from the order, and
// Control's word on where the order stands when it is asked.
std::unique_ptr<KioskController> payingWith(const PageGallery &gallery, ScriptedControl &control,
                                            const QByteArray &created, const QByteArray &payment, int status,
                                            const QByteArray &asked = {})
{
    // This mirrors paid() without the e-mail step, but here the order request and the payment
    // request get separate answers.
    auto c = gallery.live(config, catalog);
    c->start();
    c->choose(c->catalog().memberships.first());
    if (!c->catalog().addons.isEmpty())
        c->toggleAddon(c->catalog().addons.first());
    gallery.order(created, 200, 0);
    // This scripts the answer to the payment request alone, for example a 502 while the order
    // itself was created with 200.
    control.setPayment(payment, status);
    // Control is asked about the order only when `asked` is given. Without it, the page stays in
    // the state the lost answer left.
    if (!asked.isEmpty())
        control.setOrderAsked(asked);
    auto paying = c->pay();
    settle(*c);
    // Control's word comes back over the network.
    QElapsedTimer timer;
    timer.start();
    // This wait only runs when an answer about the order was scripted. It stops once the
    // controller no longer reports the order as unconfirmed, or after two seconds.
    while (!asked.isEmpty() && c->orderUnconfirmed() && timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return c;
}

// Page names get a "payment-" prefix, and done() below gives its pages a "done-" prefix, so the
// two pages' pictures never share a name.
void payment(const PageGallery &gallery, const QString &name, KioskController &c)
{
    gallery.render(QStringLiteral("payment-") + name, c, [&](QWidget *root) { return new PaymentScreen(c, root); });
}

void done(const PageGallery &gallery, const QString &name, KioskController &c)
{
    gallery.render(QStringLiteral("done-") + name, c, [&](QWidget *root) { return new DoneScreen(c, root); });
}

} // namespace

// The blocks run in order and each builds its own controller. `clock` is advanced only for the
// stalled views, and `control` is touched only through payingWith().
void renderPayingPages(const PageGallery &gallery, ManualScheduler &clock, ScriptedControl &control)
{
    {
        // A Control slow to answer: the order is still being created while
        // the picture is taken.
        auto c = paid(gallery, R"({"message":"late"})", 503, {}, catalog, 5000);
        // The 503 arrives 5000 ms late, after settle() has given up at one second, so the picture
        // shows the order still being created.
        payment(gallery, QStringLiteral("processing"), *c);
    }
    const QList<std::tuple<QString, QByteArray, QByteArray>> views{
        {QStringLiteral("present-card"), "PAYMENT_PENDING", "WAITING_FOR_CARD"},
        {QStringLiteral("bank-processing"), "PAYMENT_PENDING", "PROCESSING"},
        {QStringLiteral("approved"), "PAYMENT_APPROVED", "APPROVED"},
        {QStringLiteral("printing"), "FISCAL_PENDING", "APPROVED"},
        {QStringLiteral("declined"), "PAYMENT_DECLINED", "DECLINED"},
        {QStringLiteral("cancelled"), "PAYMENT_DECLINED", "CANCELLED"},
        {QStringLiteral("timeout"), "PAYMENT_DECLINED", "TIMEOUT"},
        {QStringLiteral("terminal-offline"), "PAYMENT_DECLINED", "TERMINAL_OFFLINE"},
        {QStringLiteral("unknown"), "PAYMENT_UNKNOWN", "COMMUNICATION_LOST"},
        {QStringLiteral("fiscal-failed"), "FISCAL_FAILED", "APPROVED"},
        {QStringLiteral("failed"), "FAILED", "APPROVED"},
    };
    // Each tuple pairs a page name with the order state and the payment state Control reports for
    // it. Every view gets a fresh sale.
    for (const auto &[name, state, paymentState] : views) {
        auto c = paid(gallery, order(state, paymentState));
        payment(gallery, name, *c);
    }
    {
        // The order request itself fails with 503, so the kiosk never gets an order back.
        auto c = paid(gallery, R"({"message":"The card terminal did not answer in time"})", 503);
        payment(gallery, QStringLiteral("order-not-created"), *c);
    }
    {
        // ON_HOLD is an order state that no other view uses.
        auto c = paid(gallery, order("ON_HOLD", "WAITING_FOR_CARD"));
        payment(gallery, QStringLiteral("state-unknown"), *c);
    }
    {
        // The answer to the payment request is lost and Control does not
        // say (yet) where the order stands.
        auto c = payingWith(gallery, control, order("CREATED", "NONE"),
                            R"({"message":"Bad gateway"})", 502);
        payment(gallery, QStringLiteral("confirming"), *c);
    }
    {
        // Unlike "confirming", the order request succeeds here and reports a payment that has not
        // started, with no lost request involved.
        auto c = paid(gallery, order("CREATED", "NONE"));
        payment(gallery, QStringLiteral("not-started"), *c);
    }
    {
        // Lost, then Control says the payment never started: why it did
        // not shows in red.
        auto c = payingWith(gallery, control, order("CREATED", "NONE"),
                            R"({"message":"The card terminal did not answer in time"})", 502,
                            order("CREATED", "NONE"));
        payment(gallery, QStringLiteral("not-started-failure"), *c);
    }
    for (const auto &[name, paymentState] :
         QList<std::pair<QString, QByteArray>>{{QStringLiteral("stalled-at-card"), "WAITING_FOR_CARD"},
                                                {QStringLiteral("stalled"), "PROCESSING"}}) {
        auto c = paid(gallery, order("PAYMENT_PENDING", paymentState));
        // This moves the gallery's clock one second per step, at most 200 steps, and stops as soon
        // as the controller reports the order stalled. Events are processed after each step so
        // that timers due by then can fire.
        for (int second = 0; second < 200 && !c->orderStalled(); ++second) {
            clock.advance(1000);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        payment(gallery, name, *c);
    }
    {
        // A name of 300 characters gives way to an amount of 2^53.
        const QByteArray offer = R"({"memberships":[{"id":1,"name":")" + QByteArray(300, 'M') + R"(","amount":)"
                                 + hugeAmount + R"(}],"addons":[{"id":31,"name":"Towel","amount":20000}]})";
        // replace() changes every "170000" in the order. Only the order amount carries that value
        // (the item totals are 150000 and 20000), so only the total becomes 2^53.
        auto c = paid(gallery, order("PAYMENT_PENDING", "WAITING_FOR_CARD").replace("170000", hugeAmount), 200, {},
                      offer);
        payment(gallery, QStringLiteral("stress"), *c);
    }

    {
        // completed() adds the active membership, and the fiscal object adds a printed receipt
        // number.
        auto c = paid(gallery, completed(R"("fiscal":{"mode":"printer","receipt_number":"0042-117"})"));
        done(gallery, QStringLiteral("receipt"), *c);
    }
    {
        // The address comes from the kiosk's own details step, and Control's order names none.
        auto c = paid(gallery, completed(R"("fiscal":{"mode":"email"})"), 200, QStringLiteral("petra@example.mk"));
        done(gallery, QStringLiteral("invoice"), *c);
    }
    {
        // Picked up after a restart: the kiosk knows no address of its own.
        auto c = paid(gallery, completed(R"("fiscal":{"mode":"email"},"email_invoice_to":"petra@example.mk")"));
        // Control's order carries the invoice address in email_invoice_to, while paid() gets no
        // e-mail, so the page can only show Control's.
        done(gallery, QStringLiteral("invoice-from-control"), *c);
    }
    {
        // No address on either side: paid() gets no e-mail, and Control's order has no
        // email_invoice_to.
        auto c = paid(gallery, completed(R"("fiscal":{"mode":"email","receipt_number":""})"));
        done(gallery, QStringLiteral("invoice-no-address"), *c);
    }
    {
        // This is built with order() rather than completed(), so the order has no membership
        // object, only the fiscal part and two gift cards. The second card has no recipient.
        auto c = paid(gallery,
                      order("COMPLETED", "APPROVED",
                            R"("fiscal":{"mode":"printer","receipt_number":"0042-118"},"gift_cards":[)"
                            R"({"code":"GC-7H2K-91QD","amount":250000,"recipient_email":"marko@example.mk"},)"
                            R"({"code":"GC-P3ZX-0A1B","amount":100050}])"));
        done(gallery, QStringLiteral("gift-cards"), *c);
    }
    {
        // The account object carries a set-up link, an address and the emailed flag. The kiosk
        // also has the same address from its details step.
        auto c = paid(gallery,
                      completed(R"("fiscal":{"mode":"printer","receipt_number":"0042-119"},)"
                                R"("account":{"setup_url":"https://demo.portal.korvane.com/member/set-password/)"
                                R"(7f3c9a1e","email":"petra@example.mk","emailed":true})"),
                      200, QStringLiteral("petra@example.mk"));
        done(gallery, QStringLiteral("account"), *c);
    }
    {
        const QByteArray name(300, 'M');
        // The order is written out by hand with no payment object and a pending membership. Every
        // field is stretched: a 300-character name, amounts of 2^53, a 100-digit receipt number, a
        // 40-character gift card code, addresses with 120-character local parts and a set-up link
        // of nearly 2000 characters.
        auto c = paid(gallery,
                      R"({"id":"K-000232","state":"COMPLETED","version":9,"amount":)" + hugeAmount
                          + R"(,"items":[{"type":"membership","id":1,"name":")" + name + R"(","total":)" + hugeAmount
                          + R"(}],"membership":{"state":"pending","valid_until":"2025-04-04"},)"
                            R"("fiscal":{"mode":"printer","receipt_number":")"
                          + QByteArray(100, '7') + R"("},"gift_cards":[{"code":")" + QByteArray(40, 'G')
                          + R"(","amount":)" + hugeAmount + R"(,"recipient_email":")" + QByteArray(120, 'e')
                          + R"(@example.mk"}],"account":{"setup_url":"https://example.mk/)" + QByteArray(1950, 'x')
                          + R"(","email":")" + QByteArray(120, 'a') + R"(@example.mk","emailed":true}})");
        done(gallery, QStringLiteral("stress"), *c);
    }
}
