/*
 * Tests the kiosk's payment page at three levels: the pure mapping from a sale situation to a view
 * (kind, title, subtitle) and to a set of actions, the live page fed by a fake Control server
 * whose routes answer order creation and payment with scripted JSON, and a demo sale that plays
 * out on the scene's manual clock. orderJson builds the order replies, and PaymentScene creates
 * the order and starts its payment before a test shows the page. shown() reads back what the page
 * presents, so the page rows compare against the same fields as the tables. Taps come only after
 * afterTheHold, because a newly shown button ignores taps for TapGuard's hold. advanceUntil moves
 * virtual time in 100 ms steps until a condition holds.
 */
#include "page_scene.h"
#include "layout_faults.h"
#include "temp_settings.h"
#include "core/api/demo_control_client.h"
#include "ui/chrome/scaffold_footer.h"
#include "ui/screens/sale/payment_illustration.h"
#include "ui/screens/sale/payment_screen.h"
#include "ui/screens/sale/payment_view.h"
#include "ui/theming/kiosk_colors.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/big_button.h"
#include "ui/widgets/glyph_disc.h"
#include "ui/widgets/progress_ring.h"
#include "ui/widgets/tap_guard.h"
#include "test_main.h"

#include <QAccessible>
#include <QAccessibleActionInterface>

#include <QtTest>

namespace {

// An order as Control reports it, for a membership of 1.500 ден.
QByteArray orderJson(const QString &state, const QString &payment = QStringLiteral("NONE"), int version = 1,
                     const QString &fiscalMode = QString())
{
    // The JSON is built by hand with chained arg calls, which fill %1, %2 and %3 in turn with
    // state, version and payment. The object is left open after the payment block so that the
    // optional fiscal block and the items can close it. The amount is in hundredths: 150000 is
    // what the page shows as 1.500 ден.
    QString json = QStringLiteral(R"({"id":"A1","state":"%1","version":%2,"amount":150000,"currency":"MKD",)"
                                  R"("payment":{"state":"%3"},)")
                       .arg(state)
                       .arg(version)
                       .arg(payment);
    // With no mode there is no fiscal key at all, and the view then treats the order as printing
    // (the "printing, no mode" row).
    if (!fiscalMode.isEmpty())
        json += QStringLiteral(R"("fiscal":{"mode":"%1"},)").arg(fiscalMode);
    // The single item carries the same 150000 total as the order, so the cart and the order agree
    // on the amount.
    json += QStringLiteral(R"("items":[{"type":"membership","id":1,"name":"Monthly","total":150000}]})");
    return json.toUtf8();
}

// Parses the same JSON through Order::fromJson, always at version 1, for the tables, which need an
// Order value rather than a server reply.
Order order(const QString &state, const QString &payment = QStringLiteral("NONE"),
            const QString &fiscalMode = QString())
{
    return Order::fromJson(Json::parse(orderJson(state, payment, 1, fiscalMode).toStdString()));
}

// What the page shows: the illustration's kind, the texts, the buttons on
// the page in their order and whether the footer offers Start over.
struct Shown {
    // Read from the illustration itself, not from the view, so it shows what the widget was
    // actually set to.
    PaymentKind kind;
    QString title;
    QString subtitle;
    // Object names of the visible buttons in buttonNames order, which is the row's order and not
    // the order in which the buttons appeared.
    QStringList buttons;
    // False also when the scaffold's footer has no Start over button at all.
    bool footerStartOver;
};

// The page's buttons in the order its row shows them.
const QStringList buttonNames{QStringLiteral("paymentPayOnOrder"), QStringLiteral("paymentRetry"),
                              QStringLiteral("paymentPayAgain"),   QStringLiteral("paymentCancel"),
                              QStringLiteral("paymentStartOver"),  QStringLiteral("paymentFinish")};

// The buttons a set of actions stands for, by the names the page gives them.
QStringList buttonsOf(const PaymentActions &a)
{
    QStringList names;
    // The flags must stay in the same order as buttonNames, because the loop pairs them by index.
    // For example, retry and startOver set give {paymentRetry, paymentStartOver}.
    const bool shown[] = {a.payOnOrder, a.retry, a.payAgain, a.cancel, a.startOver, a.finish};
    for (int i = 0; i < buttonNames.size(); ++i)
        if (shown[i])
            names << buttonNames[i];
    return names;
}

// Takes a snapshot of the page as the customer sees it; the tests call it again after each change
// rather than keeping widget pointers.
Shown shown(PaymentScreen *page)
{
    Shown s;
    s.kind = page->illustration()->kind();
    s.title = page->findChild<StyledLabel *>(QStringLiteral("paymentTitle"))->text();
    auto *subtitle = page->findChild<StyledLabel *>(QStringLiteral("paymentSubtitle"));
    // A hidden subtitle reads as empty, so it matches the tables' empty subtitles even when the
    // label still holds old text.
    s.subtitle = subtitle->isVisible() ? subtitle->text() : QString();
    // Walks buttonNames, so the list comes out in the fixed row order and can be compared directly
    // with buttonsOf and the table rows.
    for (const QString &name : buttonNames)
        if (page->findChild<BigButton *>(name)->isVisible())
            s.buttons << name;
    // The footer button is looked up through the scaffold, so the check sees the page's own chrome
    // and not some other footer.
    QPushButton *footer = page->scaffold()->footer()->startOverButton();
    s.footerStartOver = footer && footer->isVisible();
    return s;
}

BigButton *buttonOf(PaymentScreen *page, const QString &name)
{
    return page->findChild<BigButton *>(name);
}

bool progressShown(PaymentScreen *page)
{
    // Visibility alone decides: a ring that exists but is hidden counts as no progress.
    return page->findChild<ProgressRing *>(QStringLiteral("paymentProgress"))->isVisible();
}

// What a widget was asked to paint.
struct PaintSpy : QObject {
    // Counts paint events since installEventFilter; nothing resets it, so each check covers
    // everything since the filter was installed.
    int paints = 0;
    QRegion region;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            // Each paint's region is added to the union, so the test sees every pixel asked for
            // over all paints, not only the last one.
            region += static_cast<QPaintEvent *>(event)->region();
        }
        // Returning false lets the widget paint as usual; the spy only watches.
        return false;
    }
};

// Moves virtual time a tenth of a second at a time until `done` holds.
bool advanceUntil(ManualScheduler &clock, const std::function<bool()> &done, qint64 limitMs = 30'000)
{
    // Checks before each advance, so a condition that already holds costs no virtual time. With
    // the default limit of 30 000 ms it checks at 0, 100, …, 30 000, which is 301 checks, and then
    // reports failure.
    for (qint64 t = 0; t <= limitMs; t += 100) {
        // Events are processed first so that the signals queued by the previous advance reach the
        // page before done() reads it.
        QCoreApplication::processEvents();
        if (done())
            return true;
        clock.advance(100);
    }
    return false;
}

// The expected English texts, shared by the table rows and the page tests; each must match the
// "en" strings word for word, ellipsis included.
const QString processing = QStringLiteral("Processing…");
const QString processingSub = QStringLiteral("Talking to your bank. Please keep the card on the terminal.");
const QString presentCard = QStringLiteral("Present your card");
const QString presentCardSub = QStringLiteral("Tap, insert or swipe on the terminal beside this screen.");
const QString approved = QStringLiteral("Approved");
const QString offline = QStringLiteral("The card terminal is not responding");
const QString fiscalFailed = QStringLiteral("The receipt could not be printed");
const QString notConfirmed = QStringLiteral("We could not confirm the payment");
// Shown both for an order in PAYMENT_UNKNOWN and for any stalled order, whatever its state (see
// the stalled rows).
const QString notConfirmedSub = QStringLiteral(
    "Your bank may have charged the card. Please ask the staff before trying again; do not pay twice.");
// The subtitle of a sale whose pay answer was lost while the kiosk checks the order with Control.
const QString confirmingSub = QStringLiteral("Checking the payment with the gym's system. Please wait.");
// Title for an order that Control holds but whose payment never started; the card illustration
// still shows.
const QString notStarted = QStringLiteral("Your card has not been charged");
const QString notStartedSub = QStringLiteral("Tap Pay to pay on the terminal, or start over.");

// A tap once a new button takes taps.
void afterTheHold(ManualScheduler &clock)
{
    // Advancing by the full hold frees every button that was shown before now. processEvents then
    // runs whatever the advance queued before the next tap is sent.
    clock.advance(TapGuard::defaultHoldMs);
    QCoreApplication::processEvents();
}

// A live kiosk whose Control creates order A1 and answers its payment with
// `order`; the order is then followed by a long poll that never answers, so
// the order stays as `order` says.
struct PaidOnControl {
    // The reply to POST /orders/A1/pay. The order state it carries is the one the page shows,
    // since no later poll answers.
    QByteArray order;
    QByteArray catalog; // empty: the fixture's own
};
// A demo sale whose payment ends as `outcome`.
struct PaidOnDemo {
    // One of the DemoOutcome values, handed to the demo client before the sale starts.
    QString outcome;
};

// The payment page of a sale of the first membership, once the order exists.
struct PaymentScene : PageScene<PaymentScreen> {
    using PageScene::PageScene;
    // The script gives creation a CREATED reply, gives the pay request the chosen order, and never
    // answers GET /orders/A1, so no poll can move the order on. The route lambda captures paid by
    // reference.
    explicit PaymentScene(const PaidOnControl &paid, QSize size = fullHd)
        : PageScene(OnControl{.catalog = paid.catalog,
                              .script =
                                  [&](LiveControlFixture &control) {
                                      control.server.route("POST", "/orders",
                                                           FakeReply::json(200, orderJson(QStringLiteral("CREATED"))));
                                      control.server.route("POST", "/orders/A1/pay", FakeReply::json(200, paid.order));
                                      // FakeReply::never keeps the long poll open, so the
                                      // controller neither sees a newer order nor an error.
                                      control.server.route("GET", "/orders/A1", FakeReply::never());
                                  }},
                    size)
    {
        // The controller needs this order: start a sale, put the first membership in the cart,
        // then pay.
        controller->start();
        controller->choose(controller->catalog().memberships.first());
        // runTask lets pay() finish before the constructor returns, so the page is built with the
        // order already in its reported state; pageFollowsTheOrder checks the step at once.
        runTask(controller->pay());
    }
    explicit PaymentScene(const PaidOnDemo &paid, QSize size = fullHd) : PageScene(size)
    {
        // The outcome has to be set before pay(), so that this sale plays it. The cast assumes the
        // default scene's client is the demo client.
        qobject_cast<DemoControlClient *>(controller->client().get())->setNextOutcome(paid.outcome);
        controller->start();
        controller->choose(controller->catalog().memberships.first());
        // begin starts pay() without waiting for it; the demo tests then move the sale on with
        // advanceUntil on scene.clock.
        begin(controller->pay());
    }
};

} // namespace

// Each slot that needs a page builds its own PaymentScene, so no sale or order state carries from
// one test to the next.
class TestPaymentScreen : public QObject {
    Q_OBJECT

private:
    // A member, so it lives as long as the test object and spans every slot.
    TempSettings m_settingsFolder;

private slots:
    // Every situation of the sale, and every order state and payment state
    // Control may report, has one view.
    void viewTable_data()
    {
        // Each row pairs a PaymentSituation with the kind, title and subtitle that paymentView
        // must return in English.
        QTest::addColumn<PaymentSituation>("situation");
        QTest::addColumn<PaymentKind>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");

        using K = PaymentKind;
        using S = PaymentSituation;
        // Reused as the payment state both of the waiting order and of the unknown-state rows.
        const QString s = QStringLiteral("WAITING_FOR_CARD");
        const std::optional<Order> waiting = order("PAYMENT_PENDING", s);
        const std::optional<Order> declined = order("PAYMENT_DECLINED", "DECLINED");
        // With no order and no flag the view is a plain wait with no subtitle, never an empty
        // page.
        QTest::newRow("no order yet") << S{} << K::wait << processing << "";
        // Control's own failure text becomes the subtitle, under the terminal-not-responding
        // title.
        QTest::newRow("order not created") << S{.error = "Control said no"} << K::error << offline
                                           << "Control said no";
        // A CREATED order reads Present your card because awaitsPayment is unset. With it set, the
        // same order reads Your card has not been charged (the last rows).
        QTest::newRow("created") << S{.order = order("CREATED")} << K::card << presentCard << presentCardSub;
        QTest::newRow("sent to terminal") << S{.order = order("PAYMENT_PENDING", "SENT_TO_TERMINAL")} << K::card
                                          << presentCard << presentCardSub;
        // Once the card has been presented the kind switches from card to wait, while the order
        // state stays PAYMENT_PENDING.
        QTest::newRow("card presented") << S{.order = order("PAYMENT_PENDING", "CARD_PRESENTED")} << K::wait
                                        << processing << processingSub;
        QTest::newRow("bank processing") << S{.order = order("PAYMENT_PENDING", "PROCESSING")} << K::wait
                                         << processing << processingSub;
        // Here the payment state decides: a CREATED order whose payment is PROCESSING is already
        // past the card.
        QTest::newRow("created, processing") << S{.order = order("CREATED", "PROCESSING")} << K::wait << processing
                                             << processingSub;
        QTest::newRow("approved") << S{.order = order("PAYMENT_APPROVED", "APPROVED")} << K::ok << approved
                                  << "Activating your membership…";
        // A cancelled payment shows an empty subtitle, unlike the other decline causes.
        QTest::newRow("cancelled") << S{.order = order("PAYMENT_DECLINED", "CANCELLED")} << K::error
                                   << "Payment cancelled" << "";
        QTest::newRow("timeout") << S{.order = order("PAYMENT_DECLINED", "TIMEOUT")} << K::error
                                 << "No card was presented"
                                 << "The terminal stopped waiting. Try again when you are ready.";
        // The same title as a failed creation, but the fixed staff-help subtitle replaces
        // Control's text.
        QTest::newRow("terminal offline") << S{.order = order("PAYMENT_DECLINED", "TERMINAL_OFFLINE")} << K::error
                                          << offline << "Please ask the staff for help.";
        QTest::newRow("declined") << S{.order = declined} << K::error << "Payment declined"
                                  << "The bank did not approve the payment. You can try another card.";
        // COMMUNICATION_LOST under a declined order reads as a plain decline; under
        // PAYMENT_UNKNOWN (the next row) it is a warning.
        QTest::newRow("declined, communication lost")
            << S{.order = order("PAYMENT_DECLINED", "COMMUNICATION_LOST")} << K::error << "Payment declined"
            << "The bank did not approve the payment. You can try another card.";
        QTest::newRow("unknown") << S{.order = order("PAYMENT_UNKNOWN", "COMMUNICATION_LOST")} << K::warn
                                 << notConfirmed << notConfirmedSub;
        // The fiscal mode picks the subtitle: "printer" and no mode both print, while "email"
        // sends an invoice.
        QTest::newRow("printing") << S{.order = order("FISCAL_PENDING", "APPROVED", "printer")} << K::ok << approved
                                  << "Printing your receipt…";
        QTest::newRow("printing, no mode") << S{.order = order("FISCAL_PENDING", "APPROVED")} << K::ok << approved
                                           << "Printing your receipt…";
        QTest::newRow("e-mailing") << S{.order = order("FISCAL_PENDING", "APPROVED", "email")} << K::ok << approved
                                   << "Sending your invoice…";
        // After an approved payment, a failed receipt and a reversal both warn and keep
        // Processing… as the subtitle. Only FAILED is an error, with the not-charged text.
        QTest::newRow("fiscal failed") << S{.order = order("FISCAL_FAILED", "APPROVED")} << K::warn << fiscalFailed
                                       << processing;
        QTest::newRow("reversing") << S{.order = order("REVERSING", "APPROVED")} << K::warn << fiscalFailed
                                   << processing;
        QTest::newRow("completed") << S{.order = order("COMPLETED", "APPROVED")} << K::ok << approved
                                   << "Your membership is active. Enjoy your training!";
        QTest::newRow("failed") << S{.order = order("FAILED", "APPROVED")} << K::error << fiscalFailed
                                << "Your card was not charged. Please ask the staff for help.";
        // State words are matched without regard to case, so lower-case words give the same view
        // as upper-case ones.
        QTest::newRow("completed in lower case") << S{.order = order("completed", "approved")} << K::ok << approved
                                                 << "Your membership is active. Enjoy your training!";
        // A state this kiosk does not know is neither success nor failure:
        // the customer may be paying right now.
        QTest::newRow("unknown word") << S{.order = order("EXPLODED", s)} << K::wait << processing << "";
        // The failure text belongs to a failed start; once an order exists
        // it is the order that speaks.
        QTest::newRow("order and a failed retry")
            << S{.order = declined, .error = "busy"} << K::error << "Payment declined"
            << "The bank did not approve the payment. You can try another card.";

        // What the controller says of the sale comes before the order, in
        // this order: a request under way, no progress, being confirmed,
        // a payment that never started.
        QTest::newRow("starting") << S{.starting = true} << K::wait << processing << "";
        // Starting outranks the order: a declined order with a new request under way shows the
        // wait.
        QTest::newRow("starting again after a decline")
            << S{.order = declined, .starting = true} << K::wait << processing << "";
        // Starting also outranks stalled; a request under way never shows the warning.
        QTest::newRow("starting, however long") << S{.order = waiting, .starting = true, .stalled = true} << K::wait
                                                << processing << "";
        // Stalled outranks the order's own view, so a waiting order shows the not-confirmed
        // warning instead of the card prompt.
        QTest::newRow("stalled") << S{.order = waiting, .stalled = true} << K::warn << notConfirmed
                                 << notConfirmedSub;
        // Stalled also outranks confirming.
        QTest::newRow("stalled while confirming")
            << S{.order = waiting, .unconfirmed = true, .stalled = true} << K::warn << notConfirmed << notConfirmedSub;
        // Even an unknown state gives the warning once stalled, instead of the endless wait of the
        // unknown word row.
        QTest::newRow("stalled, state unknown")
            << S{.order = order("EXPLODED", s), .stalled = true} << K::warn << notConfirmed << notConfirmedSub;
        // While confirming, the error "lost" is not shown; the confirming subtitle replaces it.
        QTest::newRow("confirming") << S{.order = waiting, .error = "lost", .unconfirmed = true} << K::wait
                                    << processing << confirmingSub;
        // Confirming also outranks a declined order, so no decline with Try again shows before
        // Control has answered.
        QTest::newRow("confirming a declined order")
            << S{.order = declined, .unconfirmed = true} << K::wait << processing << confirmingSub;
        QTest::newRow("payment not started") << S{.order = order("CREATED"), .awaitsPayment = true} << K::card
                                             << notStarted << notStartedSub;
        // awaitsPayment outranks the held error "Bad gateway"; the title and subtitle stay those
        // of the payment that never started.
        QTest::newRow("payment not started, with the failure")
            << S{.order = order("CREATED"), .error = "Bad gateway", .awaitsPayment = true} << K::card << notStarted
            << notStartedSub;
    }
    void viewTable()
    {
        QFETCH(PaymentSituation, situation);
        QFETCH(PaymentKind, kind);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        // paymentView is called directly, with no widget, so these rows check the mapping alone.
        const PaymentView view = paymentView(situation, Strings(QStringLiteral("en")));
        QCOMPARE(view.kind, kind);
        QCOMPARE(view.title, title);
        QCOMPARE(view.subtitle, subtitle);
    }

    // Every situation has a way forward: a button, the footer's Start over,
    // or progress while something is under way (which the controller ends
    // either way); never a button that could start a second payment.
    void actionsTable_data()
    {
        // buttons lists the row's buttons in buttonNames order; progress and error are the page's
        // progress ring and red error line.
        QTest::addColumn<PaymentSituation>("situation");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<bool>("footerStartOver");
        QTest::addColumn<bool>("progress");
        QTest::addColumn<bool>("error");

        using S = PaymentSituation;
        const std::optional<Order> waiting = order("PAYMENT_PENDING", "WAITING_FOR_CARD");
        const std::optional<Order> declined = order("PAYMENT_DECLINED", "DECLINED");
        const QStringList none;
        const QStringList finish{"paymentFinish"};
        // While a request is under way only progress shows: no button, no footer.
        QTest::newRow("starting") << S{.starting = true} << none << false << true << false;
        // error is false while starting even though a failure text is held, so an old failure does
        // not show over the new attempt.
        QTest::newRow("starting again after a decline")
            << S{.order = declined, .error = "busy", .starting = true} << none << false << true << false;
        // At the card the terminal may still be waiting, so Cancel stays beside Finish; at the
        // bank (the next row) only Finish is offered.
        QTest::newRow("stalled at the card") << S{.order = waiting, .stalled = true}
                                             << QStringList{"paymentCancel", "paymentFinish"} << false << false
                                             << false;
        QTest::newRow("stalled at the bank") << S{.order = order("PAYMENT_PENDING", "PROCESSING"), .stalled = true}
                                             << finish << false << false << false;
        // Stalled with no order at all still gives Finish, so the customer is never left without a
        // way on.
        QTest::newRow("stalled without an order") << S{.stalled = true} << finish << false << false << false;
        // Confirming adds nothing to a stalled order at the card: the same Cancel and Finish.
        QTest::newRow("stalled while confirming") << S{.order = waiting, .unconfirmed = true, .stalled = true}
                                                  << QStringList{"paymentCancel", "paymentFinish"} << false << false
                                                  << false;
        // Confirming shows only progress and offers no way out until the controller ends it.
        QTest::newRow("confirming") << S{.order = waiting, .error = "lost", .unconfirmed = true} << none << false
                                    << true << false;
        // Pay on the existing order plus Start over, with the footer's Start over as well.
        QTest::newRow("payment not started") << S{.order = order("CREATED"), .awaitsPayment = true}
                                             << QStringList{"paymentPayOnOrder", "paymentStartOver"} << true
                                             << false << false;
        // The held failure sets error, while the buttons stay those of the payment that never
        // started.
        QTest::newRow("payment not started, with the failure")
            << S{.order = order("CREATED"), .error = "Bad gateway", .awaitsPayment = true}
            << QStringList{"paymentPayOnOrder", "paymentStartOver"} << true << false << true;
        // Try again sends a new order. There is no footer, so that button is the only way on.
        QTest::newRow("order not created") << S{.error = "Control said no"} << QStringList{"paymentPayAgain"}
                                           << false << false << true;
        // With nothing under way and no order, the footer's Start over is the way forward.
        QTest::newRow("nothing yet") << S{} << none << true << false << false;
        // While the terminal waits for the card, Cancel is the only action; there is no footer,
        // since leaving could abandon a live payment.
        QTest::newRow("waiting for the card") << S{.order = waiting} << QStringList{"paymentCancel"} << false
                                              << false << false;
        // After a decline, Try again and Start over sit in the row and the footer also offers
        // Start over.
        QTest::newRow("declined") << S{.order = declined} << QStringList{"paymentRetry", "paymentStartOver"} << true
                                  << false << false;
        // Unknown offers Finish only and no footer: nothing that could start a second payment.
        QTest::newRow("unknown") << S{.order = order("PAYMENT_UNKNOWN", "COMMUNICATION_LOST")} << finish << false
                                 << false << false;
        QTest::newRow("failed") << S{.order = order("FAILED", "APPROVED")} << finish << true << false << false;
        // An unknown order state at the card offers nothing at all, not even progress, like the
        // wait of the view table's unknown-word rows.
        QTest::newRow("state unknown, at the card") << S{.order = order("ON_HOLD", "WAITING_FOR_CARD")} << none
                                                    << false << false << false;
    }
    void actionsTable()
    {
        QFETCH(PaymentSituation, situation);
        QFETCH(QStringList, buttons);
        QFETCH(bool, footerStartOver);
        QFETCH(bool, progress);
        QFETCH(bool, error);
        // paymentActions is checked as a pure function, apart from the page.
        const PaymentActions actions = paymentActions(situation);
        QCOMPARE(buttonsOf(actions), buttons);
        QCOMPARE(actions.footerStartOver, footerStartOver);
        QCOMPARE(actions.progress, progress);
        QCOMPARE(actions.error, error);
    }

    // The page on a live Control, state by state: what it says, which
    // buttons it offers and whether the footer offers Start over.
    void pageFollowsTheOrder_data()
    {
        QTest::addColumn<QByteArray>("paid");
        QTest::addColumn<PaymentKind>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<bool>("footerStartOver");

        using K = PaymentKind;
        // Only the buttons are set up here; the titles come from the shared constants, since the
        // rows only need the title to tell the states apart.
        const QString cancel = QStringLiteral("paymentCancel");
        const QStringList declinedButtons{QStringLiteral("paymentRetry"), QStringLiteral("paymentStartOver")};
        const QStringList finish{QStringLiteral("paymentFinish")};
        // Control holds the order but its payment never started: pay on it,
        // or leave.
        QTest::newRow("created") << orderJson("CREATED") << K::card << notStarted
                                 << QStringList{"paymentPayOnOrder", "paymentStartOver"} << true;
        // Through the live controller, SENT_TO_TERMINAL and WAITING_FOR_CARD both show the card
        // prompt with Cancel.
        QTest::newRow("sent to terminal") << orderJson("PAYMENT_PENDING", "SENT_TO_TERMINAL") << K::card
                                          << presentCard << QStringList{cancel} << false;
        QTest::newRow("waiting for card") << orderJson("PAYMENT_PENDING", "WAITING_FOR_CARD") << K::card
                                          << presentCard << QStringList{cancel} << false;
        // Bank processing shows no button and, since no request is under way, no progress either.
        QTest::newRow("bank processing") << orderJson("PAYMENT_PENDING", "PROCESSING") << K::wait << processing
                                         << QStringList() << false;
        QTest::newRow("approved") << orderJson("PAYMENT_APPROVED", "APPROVED") << K::ok << approved
                                  << QStringList() << false;
        // Version 3 with an email fiscal mode; the title stays Approved while the invoice is sent.
        QTest::newRow("sending invoice") << orderJson("FISCAL_PENDING", "APPROVED", 3, "email") << K::ok
                                         << approved << QStringList() << false;
        QTest::newRow("declined") << orderJson("PAYMENT_DECLINED", "DECLINED") << K::error << "Payment declined"
                                  << declinedButtons << true;
        // Terminal offline is a decline too, so it gets the decline buttons and the footer, under
        // the offline title.
        QTest::newRow("terminal offline") << orderJson("PAYMENT_DECLINED", "TERMINAL_OFFLINE") << K::error
                                          << offline << declinedButtons << true;
        QTest::newRow("unknown") << orderJson("PAYMENT_UNKNOWN", "COMMUNICATION_LOST") << K::warn
                                 << "We could not confirm the payment" << finish << false;
        // A failed receipt offers nothing to tap, and no footer.
        QTest::newRow("fiscal failed") << orderJson("FISCAL_FAILED", "APPROVED") << K::warn << fiscalFailed
                                       << QStringList() << false;
        // FAILED ends with Finish and the footer's Start over, under the receipt title.
        QTest::newRow("failed") << orderJson("FAILED", "APPROVED") << K::error << fiscalFailed << finish << true;
        // The view table's unknown word rows, seen through the real page: a wait with no buttons.
        QTest::newRow("a state the kiosk does not know")
            << orderJson("ON_HOLD", "WAITING_FOR_CARD") << K::wait << processing << QStringList() << false;
        // Lower-case words reach the page as the upper-case ones would.
        QTest::newRow("words in lower case")
            << orderJson("payment_pending", "waiting_for_card") << K::card << presentCard << QStringList{cancel}
            << false;
    }
    void pageFollowsTheOrder()
    {
        QFETCH(QByteArray, paid);
        QFETCH(PaymentKind, kind);
        QFETCH(QString, title);
        QFETCH(QStringList, buttons);
        QFETCH(bool, footerStartOver);
        // PaidOnControl{paid} leaves catalog empty, so the fixture's own catalogue is used.
        PaymentScene scene(PaidOnControl{paid});
        KioskController *c = scene.controller.get();
        // The scene's constructor has already paid, so the controller is on the payment step
        // before the page is shown.
        QCOMPARE(c->step(), KioskStep::payment);
        auto *page = scene.show();
        const Shown s = shown(page);
        QCOMPARE(s.kind, kind);
        QCOMPARE(s.title, title);
        QCOMPARE(s.buttons, buttons);
        QCOMPARE(s.footerStartOver, footerStartOver);
        // None of these rows leaves a request under way, so progress is off in every one.
        QVERIFY(!progressShown(page));
        // The step counter of the flow: catalogue, member, summary, payment.
        QCOMPARE(c->stepIndexOf(KioskStep::payment), 3);
    }

    // While the order is being created: the wait, progress, no way out.
    void orderBeingCreated()
    {
        // Creation never answers, which holds the sale in its earliest state.
        PaymentScene scene(OnControl{.script = [&](LiveControlFixture &control) {
            control.server.route("POST", "/orders", FakeReply::never());
        }});
        KioskController *c = scene.controller.get();
        // The plain OnControl constructor does not start a sale, so the test does it; begin, not
        // runTask, because the request never ends.
        c->start();
        c->choose(c->catalog().memberships.first());
        begin(c->pay());
        // Waits until the request has reached the fake server, so the page is shown mid-request.
        QVERIFY(processEventsUntil([&] { return scene.control->count("/orders") == 1; }));
        auto *page = scene.show();
        const Shown s = shown(page);
        QCOMPARE(s.kind, PaymentKind::wait);
        QCOMPARE(s.title, processing);
        QCOMPARE(s.subtitle, QString());
        QVERIFY(s.buttons.isEmpty());
        QVERIFY(!s.footerStartOver);
        QVERIFY(progressShown(page));
        QVERIFY(page->illustration()->ticking());
        // A column of at most 720 in the middle of the page.
        QWidget *column = page->illustration()->parentWidget();
        // The column is capped at 720 and centred; at the default size its centre x equals the
        // page's.
        QCOMPARE(column->width(), 720);
        QCOMPARE(column->mapTo(page, column->rect().center()).x(), page->rect().center().x());
        // The cart's total stands in for the order's amount.
        QCOMPARE(page->findChild<StyledLabel *>(QStringLiteral("paymentItems"))->text(), QStringLiteral("Monthly"));
        // No order exists yet, so the amount comes from the cart: 150000 hundredths read 1.500
        // ден. after the separator.
        QCOMPARE(page->findChild<StyledLabel *>(QStringLiteral("paymentAmount"))->text(),
                 QStringLiteral("  ·  1.500 ден."));
    }

    // A demo sale as the customer lives it, page state by page state, until
    // the controller moves on to the done page.
    void demoSaleStepByStep()
    {
        // The demo sale is set to approve; each advanceUntil below waits for the next state the
        // customer would see.
        PaymentScene scene(PaidOnDemo{DemoOutcome::approved});
        KioskController *c = scene.controller.get();
        auto *page = scene.show();
        // The first state with a button is the card prompt, with Cancel alone.
        QVERIFY(advanceUntil(scene.clock, [&] { return shown(page).buttons == QStringList{"paymentCancel"}; }));
        QCOMPARE(shown(page).title, presentCard);
        QCOMPARE(shown(page).subtitle, presentCardSub);
        QCOMPARE(shown(page).kind, PaymentKind::card);
        QVERIFY(!progressShown(page));
        // Once the demo card is read the subtitle switches to the bank text and Cancel goes away.
        QVERIFY(advanceUntil(scene.clock, [&] { return shown(page).subtitle == processingSub; }));
        QVERIFY(shown(page).buttons.isEmpty());
        // Approval switches the illustration to the ok kind.
        QVERIFY(advanceUntil(scene.clock, [&] { return shown(page).subtitle == "Activating your membership…"; }));
        QCOMPARE(shown(page).kind, PaymentKind::ok);
        QVERIFY(advanceUntil(scene.clock, [&] { return shown(page).subtitle == "Printing your receipt…"; }));
        // After printing, the controller leaves the page for done without a tap.
        QVERIFY(advanceUntil(scene.clock, [&] { return c->step() == KioskStep::done; }));
    }

    // The ends the demo can play, with the buttons each leaves.
    void demoEndings_data()
    {
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<bool>("footerStartOver");
        QTest::newRow("declined") << DemoOutcome::declined << "Payment declined"
                                  << QStringList{"paymentRetry", "paymentStartOver"} << true;
        QTest::newRow("timeout") << DemoOutcome::timeout << "No card was presented"
                                 << QStringList{"paymentRetry", "paymentStartOver"} << true;
        // Unknown offers only Finish and no footer, while a failed receipt also offers the footer.
        QTest::newRow("unknown") << DemoOutcome::unknown << "We could not confirm the payment"
                                 << QStringList{"paymentFinish"} << false;
        QTest::newRow("receipt fails") << DemoOutcome::fiscalFailed << fiscalFailed << QStringList{"paymentFinish"}
                                       << true;
    }
    void demoEndings()
    {
        QFETCH(QString, outcome);
        QFETCH(QString, title);
        QFETCH(QStringList, buttons);
        QFETCH(bool, footerStartOver);
        PaymentScene scene(PaidOnDemo{outcome});
        KioskController *c = scene.controller.get();
        auto *page = scene.show();
        // Waits for a final order state, however many steps the outcome takes to reach it.
        QVERIFY(advanceUntil(scene.clock, [&] { return c->order() && isFinal(c->order()->state); }));
        const Shown s = shown(page);
        QCOMPARE(s.title, title);
        QCOMPARE(s.buttons, buttons);
        QCOMPARE(s.footerStartOver, footerStartOver);
    }

    // Cancel while the terminal waits: the demo terminal lets go and the
    // page offers to try again.
    void cancelWhileWaitingForTheCard()
    {
        PaymentScene scene(PaidOnDemo{DemoOutcome::approved});
        auto *page = scene.show();
        // Cancel appears once the demo terminal waits for the card.
        QVERIFY(advanceUntil(scene.clock, [&] { return buttonOf(page, "paymentCancel")->isVisible(); }));
        QCOMPARE(buttonOf(page, "paymentCancel")->accessibleName(), QStringLiteral("Cancel"));
        afterTheHold(scene.clock);
        QTest::mouseClick(buttonOf(page, "paymentCancel"), Qt::LeftButton);
        // The cancel has to land within 1000 ms of virtual time.
        QVERIFY(advanceUntil(scene.clock, [&] { return shown(page).title == "Payment cancelled"; }, 1000));
        QCOMPARE(shown(page).buttons, (QStringList{"paymentRetry", "paymentStartOver"}));
        QVERIFY(shown(page).footerStartOver);
    }

    // Try again after a decline pays the same order again; while that
    // request is under way the page shows progress and no second Try again.
    void retryAfterDecline()
    {
        // The first pay reply is declined at version 2, so the page opens on the decline.
        PaymentScene scene(PaidOnControl{orderJson("PAYMENT_DECLINED", "DECLINED", 2)});
        KioskController *c = scene.controller.get();
        auto *page = scene.show();
        QCOMPARE(buttonOf(page, "paymentRetry")->accessibleName(), QStringLiteral("Try again"));
        // The retry's reply is delayed by 150, so that the state in between can be checked right
        // after the tap.
        scene.control->server.route("POST", "/orders/A1/pay",
                                    FakeReply::json(200, orderJson("PAYMENT_PENDING", "SENT_TO_TERMINAL", 3)).after(150));
        afterTheHold(scene.clock);
        QTest::mouseClick(buttonOf(page, "paymentRetry"), Qt::LeftButton);
        // Straight after the tap, before the reply, only progress shows: no Try again, no footer.
        QVERIFY(progressShown(page));
        QVERIFY(shown(page).buttons.isEmpty());
        QVERIFY(!shown(page).footerStartOver);
        QVERIFY(processEventsUntil([&] { return !c->paymentStarting(); }));
        // Two pays and one order: the first pay came from the scene, the second from Try again on
        // the same A1.
        QCOMPARE(scene.control->count("/orders/A1/pay"), 2);
        QCOMPARE(scene.control->count("/orders"), 1);
        QVERIFY(!progressShown(page));
        QCOMPARE(shown(page).title, presentCard);
        QCOMPARE(shown(page).buttons, QStringList{"paymentCancel"});
    }

    // The order could not be created: the failure shows as the subtitle and
    // in red over Try again, which sends the whole order again.
    void orderNotCreated()
    {
        PaymentScene scene(OnControl{.script = [&](LiveControlFixture &control) {
            // A 503 with a message body on creation.
            control.server.route("POST", "/orders", FakeReply::json(503, R"({"message":"Terminal busy"})"));
        }});
        KioskController *c = scene.controller.get();
        c->start();
        c->choose(c->catalog().memberships.first());
        runTask(c->pay());
        // The failure text is kept in error(), and the page shows it in two places.
        QVERIFY(c->error());
        const QString failure = *c->error();
        auto *page = scene.show();
        Shown s = shown(page);
        QCOMPARE(s.kind, PaymentKind::error);
        QCOMPARE(s.title, offline);
        QCOMPARE(s.subtitle, failure);
        // The red error line holds the same text as the subtitle.
        QCOMPARE(page->findChild<StyledLabel *>(QStringLiteral("paymentError"))->text(), failure);
        QVERIFY(page->findChild<StyledLabel *>(QStringLiteral("paymentError"))->isVisible());
        QCOMPARE(s.buttons, QStringList{"paymentPayAgain"});
        QVERIFY(!s.footerStartOver);

        // The routes are replaced before the tap. Creation now answers after a delay of 150, so
        // Processing…, progress and the hidden error line can be seen straight after the tap.
        scene.control->server.route("POST", "/orders",
                                    FakeReply::json(200, orderJson(QStringLiteral("CREATED"))).after(150));
        scene.control->server.route("POST", "/orders/A1/pay",
                                    FakeReply::json(200, orderJson("PAYMENT_PENDING", "WAITING_FOR_CARD", 2)));
        scene.control->server.route("GET", "/orders/A1", FakeReply::never());
        afterTheHold(scene.clock);
        QTest::mouseClick(buttonOf(page, "paymentPayAgain"), Qt::LeftButton);
        s = shown(page);
        QCOMPARE(s.title, processing);
        QVERIFY(s.buttons.isEmpty());
        QVERIFY(progressShown(page));
        QVERIFY(!page->findChild<StyledLabel *>(QStringLiteral("paymentError"))->isVisible());
        QVERIFY(processEventsUntil([&] { return !c->paymentStarting(); }));
        // Two /orders requests: this Try again sends the whole order again, unlike Try again after
        // a decline.
        QCOMPARE(scene.control->count("/orders"), 2);
        QCOMPARE(shown(page).title, presentCard);
        QVERIFY(!progressShown(page));
    }

    // A failure text of any length from Control on the smallest screen: the
    // texts are cut to a few lines, nothing is squeezed or covered, and Try
    // again keeps its size (the page scrolls if it must).
    void longFailureOnSmallScreen_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("mk") << "mk";
    }
    void longFailureOnSmallScreen()
    {
        QFETCH(QString, language);
        QString message;
        // Repeats the sentence until the text is at least 400 characters, longer than the few
        // lines a subtitle gets at 800 x 600.
        while (message.size() < 400)
            message += QStringLiteral("The card terminal reported an error while starting. ");
        // The language comes from the config, so the same check runs with the English and the
        // Macedonian layout.
        PaymentScene scene(
            OnControl{.config = QStringLiteral(R"({"gym_name":"Iron Temple","language":"%1"})").arg(language).toUtf8(),
                      .script =
                          [&](LiveControlFixture &control) {
                              control.server.route(
                                  "POST", "/orders",
                                  FakeReply::json(503, QStringLiteral(R"({"message":"%1"})").arg(message).toUtf8()));
                          }},
            QSize(800, 600));
        KioskController *c = scene.controller.get();
        c->start();
        c->choose(c->catalog().memberships.first());
        runTask(c->pay());
        QVERIFY(c->error() && c->error()->size() >= 400);
        auto *page = scene.show();
        // Expects no layout faults at all on the small screen.
        QCOMPARE(layoutFaults(page), QStringList());
        BigButton *again = buttonOf(page, "paymentPayAgain");
        QVERIFY(again->isVisible());
        // Try again keeps its preferred height rather than being squeezed by the long text.
        QCOMPARE(again->height(), again->sizeHint().height());
        auto *subtitle = page->findChild<StyledLabel *>(QStringLiteral("paymentSubtitle"));
        // The subtitle's shown text is cut and ends with the ellipsis the label adds.
        QVERIFY(subtitle->shownText().endsWith(QChar(0x2026)));
    }

    // Every way out of an ended payment leaves the sale for the attract screen.
    void waysOut_data()
    {
        QTest::addColumn<QByteArray>("paid");
        QTest::addColumn<QString>("button");
        QTest::newRow("Start over after a decline") << orderJson("PAYMENT_DECLINED", "DECLINED") << "paymentStartOver";
        // startOverButton is the footer's own object name, found through the page because the
        // scaffold's footer sits beneath it.
        QTest::newRow("footer after a decline") << orderJson("PAYMENT_DECLINED", "TIMEOUT") << "startOverButton";
        QTest::newRow("Finish after unknown") << orderJson("PAYMENT_UNKNOWN", "COMMUNICATION_LOST")
                                              << "paymentFinish";
        QTest::newRow("Finish after failed") << orderJson("FAILED", "APPROVED") << "paymentFinish";
        QTest::newRow("footer after failed") << orderJson("FAILED", "APPROVED") << "startOverButton";
    }
    void waysOut()
    {
        QFETCH(QByteArray, paid);
        QFETCH(QString, button);
        PaymentScene scene(PaidOnControl{paid});
        KioskController *c = scene.controller.get();
        auto *page = scene.show();
        auto *target = page->findChild<QPushButton *>(button);
        // A missing button fails the check instead of crashing the click.
        QVERIFY(target && target->isVisible());
        afterTheHold(scene.clock);
        QTest::mouseClick(target, Qt::LeftButton);
        // The tap acts at once: the step is attract and the order is cleared, with no event
        // processing in between.
        QCOMPARE(c->step(), KioskStep::attract);
        QVERIFY(!c->order());
    }

    // The ring pulses on the controller's scene.clock: it grows from 70 % to 100 %
    // of the square while it fades, and starts again every 1600 ms.
    void ringPulsesOnTheScheduler()
    {
        // A waiting order, so the ring is shown and ticks.
        PaymentScene scene(PaidOnControl{orderJson("PAYMENT_PENDING", "WAITING_FOR_CARD")});
        auto *page = scene.show();
        PaymentIllustration *ring = page->illustration();
        // 1920 x 1080: heading scale 1.2.
        const qreal size = 216;
        // 216 at the default size, which the diameters below are fractions of.
        QCOMPARE(ring->width(), 216);
        QVERIFY(ring->ringShown());
        QVERIFY(ring->ticking());
        // The times add up to 0, 400, 800, 1200, 1600 and 2400 ms. The diameter is (0.70 + 0.30 ×
        // t/1600) of 216 and the opacity is 1 − t/1600, so at 400 ms the ring is 0.775 × 216 =
        // 167.4 at 0.75. At 1600 the cycle restarts at 0.70 and 1.0, and 2400 is 800 into the next
        // cycle, hence 0.85 and 0.5 again.
        const QList<std::tuple<qint64, qreal, qreal>> steps{
            {0, 0.70, 1.0}, {400, 0.775, 0.75}, {400, 0.85, 0.5}, {400, 0.925, 0.25}, {400, 0.70, 1.0}, {800, 0.85, 0.5}};
        QList<QImage> frames;
        for (const auto &[ms, diameter, opacity] : steps) {
            scene.clock.advance(ms);
            QCoreApplication::processEvents();
            QCOMPARE(ring->ringDiameter(), size * diameter);
            QCOMPARE(ring->ringOpacity(), opacity);
            // The frames are grabbed after each step so the drawing can be compared, not only the
            // numbers.
            frames.append(ring->grab().toImage());
        }
        // What is drawn follows: a new picture as the ring moves, the same
        // one a cycle later.
        QVERIFY(frames[0] != frames[1]);
        QVERIFY(frames[1] != frames[2]);
        // Frames at the same phase of different cycles must be pixel-equal.
        QCOMPARE(frames[4], frames[0]);
        QCOMPARE(frames[5], frames[2]);

        // A frame draws the ring's band again, not the disc inside it.
        PaintSpy spy;
        ring->installEventFilter(&spy);
        // One frameMs of virtual time gives exactly one repaint.
        scene.clock.advance(PaymentIllustration::frameMs);
        QCOMPARE(spy.paints, 1);
        const QPoint centre = ring->rect().center();
        // The paint region holds a point 2 px inside the ring's radius but not the centre, so only
        // the band around the disc is repainted.
        QVERIFY(!spy.region.contains(centre));
        QVERIFY(spy.region.contains(centre + QPoint(qRound(ring->ringDiameter() / 2) - 2, 0)));
    }

    // Only the waiting kinds pulse; the others stand still and cost no
    // timer, nor does a page that is not shown.
    void ringOnlyWhileWaiting()
    {
        // A declined order, which is not a waiting kind.
        PaymentScene scene(PaidOnControl{orderJson("PAYMENT_DECLINED", "DECLINED")});
        auto *page = scene.show();
        PaymentIllustration *ring = page->illustration();
        QVERIFY(!ring->ringShown());
        QVERIFY(!ring->ticking());
        // An error shows the close glyph in a fixed colour and no ring.
        QCOMPARE(ring->disc()->iconName(), QStringLiteral("close"));
        QCOMPARE(ring->disc()->glyphColor(), QColor(0xDC2626));

        // Changing the kind alone starts the timer and switches the glyph to the theme's primary
        // colour.
        ring->setKind(PaymentKind::wait);
        QVERIFY(ring->ticking());
        QCOMPARE(ring->disc()->glyphColor(), KioskColors::of(ring).palette.primary);
        // Hiding the window stops the ticking and showing it again restarts it, so a page out of
        // sight costs no timer.
        scene.window->hide();
        QVERIFY(!ring->ticking());
        scene.window->show();
        QVERIFY(ring->ticking());
    }

    // What is being paid for, under the texts: "Gift card" for the card's
    // nameless line, then the amount to pay.
    void itemsLine()
    {
        // The default scene, with no Control script; the gift card sale is started by hand.
        PaymentScene scene;
        KioskController *c = scene.controller.get();
        c->start();
        c->startGiftCard();
        // 250000 hundredths with no extra detail (nullopt), which reads 2.500 ден.
        c->chooseGiftCard(250000, std::nullopt);
        begin(c->pay());
        auto *page = scene.show();
        QCOMPARE(page->findChild<StyledLabel *>(QStringLiteral("paymentItems"))->text(), QStringLiteral("Gift card"));
        QCOMPARE(page->findChild<StyledLabel *>(QStringLiteral("paymentAmount"))->text(),
                 QStringLiteral("  ·  2.500 ден."));
        // The same nameless line in Macedonian comes from cartItemNames with the mk strings.
        QCOMPARE(cartItemNames(c->cart(), Strings(QStringLiteral("mk"))), QStringLiteral("Подарок картичка"));
    }

    // A name of 300 characters and an amount of 2^53 on a small screen: the
    // names give way, the amount shows whole, nothing leaves the page.
    void longNameAndHugeAmount()
    {
        // 300 W's, a wide letter, so the name cannot fit the line at 800 x 600.
        const QString name = QString(300, QLatin1Char('W'));
        // 9007199254740992 is 2^53. It replaces the 150000 in the pay reply, and the catalogue
        // carries the same amount.
        PaymentScene scene(
            PaidOnControl{
                orderJson("PAYMENT_PENDING", "WAITING_FOR_CARD").replace("150000", "9007199254740992"),
                QStringLiteral(R"({"memberships":[{"id":1,"name":"%1","amount":9007199254740992}]})").arg(name).toUtf8()},
            QSize(800, 600));
        auto *page = scene.show();
        auto *names = page->findChild<StyledLabel *>(QStringLiteral("paymentItems"));
        auto *amount = page->findChild<StyledLabel *>(QStringLiteral("paymentAmount"));
        QCOMPARE(names->text(), name);
        // The names line is cut with an ellipsis while its text stays whole.
        QVERIFY(names->shownText().endsWith(QChar(0x2026)));
        // 2^53 hundredths, grouped with dots and with two decimals after the comma:
        // 90.071.992.547.409,92, with no digit lost.
        QCOMPARE(amount->shownText(), QStringLiteral("  ·  90.071.992.547.409,92 ден."));
        QCOMPARE(layoutFaults(page), QStringList());
    }

    // Control holds the order but its payment never started: Pay pays that
    // same order, and no second order is made.
    void payOnTheOrderThatNeverStarted()
    {
        // Control answered the pay with a CREATED order, so the controller marks the order as
        // awaiting payment.
        PaymentScene scene(PaidOnControl{orderJson("CREATED")});
        KioskController *c = scene.controller.get();
        QVERIFY(c->orderAwaitsPayment());
        auto *page = scene.show();
        QCOMPARE(buttonOf(page, "paymentPayOnOrder")->accessibleName(), QStringLiteral("Pay"));
        // Pay is the filled button and Start over the outlined one.
        QCOMPARE(buttonOf(page, "paymentPayOnOrder")->isOutlined(), false);
        QCOMPARE(buttonOf(page, "paymentStartOver")->isOutlined(), true);
        scene.control->server.route("POST", "/orders/A1/pay",
                                    FakeReply::json(200, orderJson("PAYMENT_PENDING", "WAITING_FOR_CARD", 2)));
        afterTheHold(scene.clock);
        QTest::mouseClick(buttonOf(page, "paymentPayOnOrder"), Qt::LeftButton);
        QVERIFY(processEventsUntil([&] { return !c->paymentStarting(); }));
        // The second pay goes to the same A1 while /orders is still at one.
        QCOMPARE(scene.control->count("/orders/A1/pay"), 2);
        QCOMPARE(scene.control->count("/orders"), 1);
        QCOMPARE(shown(page).title, presentCard);
        QCOMPARE(shown(page).buttons, QStringList{"paymentCancel"});
    }

    // The answer to the payment request was lost: the page waits while the
    // kiosk asks Control, and offers nothing that could pay twice.
    void confirmingAfterALostAnswer()
    {
        PaymentScene scene(OnControl{.script = [&](LiveControlFixture &control) {
            control.server.route("POST", "/orders", FakeReply::json(200, orderJson(QStringLiteral("CREATED"))));
            // A 502 on the pay request leaves the kiosk not knowing whether the payment started.
            control.server.route("POST", "/orders/A1/pay", FakeReply::json(502, R"({"message":"Bad gateway"})"));
            control.server.route("GET", "/orders/A1", FakeReply::never());
        }});
        KioskController *c = scene.controller.get();
        c->start();
        c->choose(c->catalog().memberships.first());
        runTask(c->pay());
        // The failed answer leaves the order unconfirmed, not failed, so the page must not offer a
        // retry.
        QVERIFY(c->orderUnconfirmed());
        auto *page = scene.show();
        const Shown s = shown(page);
        QCOMPARE(s.kind, PaymentKind::wait);
        QCOMPARE(s.title, processing);
        QCOMPARE(s.subtitle, confirmingSub);
        QVERIFY(s.buttons.isEmpty());
        QVERIFY(!s.footerStartOver);
        QVERIFY(progressShown(page));
        // The Bad gateway text stays hidden while the order is being confirmed.
        QVERIFY(!page->findChild<StyledLabel *>(QStringLiteral("paymentError"))->isVisible());
    }

    // An order that makes no progress ends in the warning with Finish, and
    // Cancel while the terminal may still wait for the card.
    void stalledOrderHasAWayForward()
    {
        PaymentScene scene(PaidOnControl{orderJson("PAYMENT_PENDING", "WAITING_FOR_CARD")});
        KioskController *c = scene.controller.get();
        auto *page = scene.show();
        QCOMPARE(shown(page).buttons, QStringList{"paymentCancel"});
        // Up to 180 000 ms of virtual time for the controller to mark the order stalled, which is
        // 1801 checks.
        QVERIFY(advanceUntil(scene.clock, [&] { return c->orderStalled(); }, 180'000));
        const Shown s = shown(page);
        QCOMPARE(s.kind, PaymentKind::warn);
        QCOMPARE(s.title, notConfirmed);
        QCOMPARE(s.subtitle, notConfirmedSub);
        // Cancel stays as well, because the order is still at WAITING_FOR_CARD.
        QCOMPARE(s.buttons, (QStringList{"paymentCancel", "paymentFinish"}));
        QVERIFY(!s.footerStartOver);
        QVERIFY(!progressShown(page));
        afterTheHold(scene.clock);
        // Finish ends the sale and returns to attract.
        QTest::mouseClick(buttonOf(page, "paymentFinish"), Qt::LeftButton);
        QCOMPARE(c->step(), KioskStep::attract);
    }

    // A double tap on Try again: the first tap starts the payment, Cancel
    // comes up at once, and the second tap must not call the payment off.
    // A button takes taps once it has been in sight for a moment.
    void newButtonTakesNoTapAtOnce()
    {
        PaymentScene scene(OnControl{.script = [&](LiveControlFixture &control) {
            control.server.route("POST", "/orders", FakeReply::json(503, R"({"message":"Terminal busy"})"));
        }});
        KioskController *c = scene.controller.get();
        c->start();
        c->choose(c->catalog().memberships.first());
        runTask(c->pay());
        auto *page = scene.show();
        BigButton *again = buttonOf(page, "paymentPayAgain");
        BigButton *cancel = buttonOf(page, "paymentCancel");
        QVERIFY(again->isVisible());

        // Now creation succeeds, the pay puts the terminal in wait, and a cancel answers 204, so
        // any cancel that gets through would be counted.
        scene.control->server.route("POST", "/orders", FakeReply::json(200, orderJson(QStringLiteral("CREATED"))));
        scene.control->server.route("POST", "/orders/A1/pay",
                                    FakeReply::json(200, orderJson("PAYMENT_PENDING", "WAITING_FOR_CARD", 2)));
        scene.control->server.route("GET", "/orders/A1", FakeReply::never());
        scene.control->server.route("POST", "/orders/A1/pay/cancel", FakeReply::noContent());
        const QString cancelled = QStringLiteral("/orders/A1/pay/cancel");

        // Even Try again waits its moment after the page comes up.
        QVERIFY(TapGuard::holding(again));
        // Tapped during its hold the button does nothing: no payment starts.
        QTest::mouseClick(again, Qt::LeftButton);
        QVERIFY(!c->paymentStarting());
        afterTheHold(scene.clock);
        QTest::mouseClick(again, Qt::LeftButton);
        // Cancel comes up as soon as the pay answer puts the order at the card.
        QVERIFY(processEventsUntil([&] { return cancel->isVisible(); }));

        // The second tap, at once: on Cancel, by finger or screen reader.
        QVERIFY(TapGuard::holding(cancel));
        // A mouse tap on a held Cancel does not even leave it pressed.
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(!cancel->isDown());
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(cancel);
        QVERIFY(iface && iface->actionInterface());
        // The accessible press action goes through the same guard.
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The screen reader's press ends on Qt's own short timer.
        QTRY_VERIFY(!cancel->isDown());
        // Neither press sends a cancel to Control within 300 of waiting.
        QVERIFY(!processEventsUntil([&] { return scene.control->count(cancelled) > 0; }, 300));

        afterTheHold(scene.clock);
        // After the full hold the guard lets go, and one tap sends exactly one cancel.
        QVERIFY(!TapGuard::holding(cancel));
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(processEventsUntil([&] { return scene.control->count(cancelled) == 1; }));
        // A single tap must not send a second cancel request.
        QVERIFY(!processEventsUntil([&] { return scene.control->count(cancelled) > 1; }, 300));
    }

    // Leaving the sale: the page fades out as it was, not as an emptied
    // page with no order and a total of 0.
    void pageKeepsItsContentWhileLeaving()
    {
        // A declined order, whose page has Start over in the row.
        PaymentScene scene(PaidOnControl{orderJson("PAYMENT_DECLINED", "DECLINED")});
        KioskController *c = scene.controller.get();
        auto *page = scene.show();
        const Shown before = shown(page);
        auto *amount = page->findChild<StyledLabel *>(QStringLiteral("paymentAmount"));
        QCOMPARE(amount->text(), QStringLiteral("  ·  1.500 ден."));
        afterTheHold(scene.clock);
        // Leaving clears the controller's order; the page must not redraw from that cleared state.
        QTest::mouseClick(buttonOf(page, "paymentStartOver"), Qt::LeftButton);
        QCOMPARE(c->step(), KioskStep::attract);
        QVERIFY(!c->order());
        // The page still shows the decline, its buttons and its 1.500 ден. total after the order
        // is gone.
        const Shown after = shown(page);
        QCOMPARE(after.title, before.title);
        QCOMPARE(after.kind, before.kind);
        QCOMPARE(after.buttons, before.buttons);
        QCOMPARE(after.footerStartOver, before.footerStartOver);
        QCOMPARE(amount->text(), QStringLiteral("  ·  1.500 ден."));
        QVERIFY(page->findChild<QWidget *>(QStringLiteral("paymentItems"))->isVisible());
    }

    // The new texts read in both languages.
    void macedonian()
    {
        using S = PaymentSituation;
        const Strings mk(QStringLiteral("mk"));
        // Confirming and not started, read with the Macedonian strings.
        const PaymentView confirming = paymentView(S{.order = order("CREATED"), .unconfirmed = true}, mk);
        QCOMPARE(confirming.title, QStringLiteral("Се обработува…"));
        QCOMPARE(confirming.subtitle,
                 QStringLiteral("Го проверуваме плаќањето со системот на теретаната. Ве молиме почекајте."));
        const PaymentView notStartedMk = paymentView(S{.order = order("CREATED"), .awaitsPayment = true}, mk);
        QCOMPARE(notStartedMk.title, QStringLiteral("Вашата картичка не е задолжена"));
        QCOMPARE(notStartedMk.subtitle,
                 QStringLiteral("Допрете „Плати“ за да платите на терминалот, или почнете од почеток."));
        // pay_now is the Pay button's label; the not-started subtitle quotes the same word in its
        // quotation marks.
        QCOMPARE(mk.get(QStringLiteral("pay_now")), QStringLiteral("Плати"));
    }
};

// Defines main for this test class; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
KIOSK_TEST_MAIN(TestPaymentScreen)
#include "test_payment_screen.moc"
