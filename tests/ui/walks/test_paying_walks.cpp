// Whole sales in the real kiosk window, from the first tap on the attract
// screen through the summary and the card payment to the done page and back
// home, one for every way a payment can end, on the demo service and on a
// Control on loopback.

#include "walk_steps.h"

#include "core/api/demo_payment.h"
#include "ui/access/kiosk_accessibility.h"
#include "core/api/money.h"
#include "ui/screens/sale/agreement_dialog.h"
#include "ui/screens/sale/details_screen.h"
#include "ui/screens/profile/profile_code_screen.h"
#include "ui/screens/profile/profile_find_screen.h"
#include "ui/screens/setup/setup_screen.h"
#include "ui/screens/sale/day_month_year.h"
#include "ui/screens/sale/giftcard_screen.h"
#include "ui/screens/sale/summary_screen.h"
#include "temp_settings.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/big_button.h"
#include "ui/widgets/kiosk_text_field.h"
#include "ui/widgets/modal_overlay.h"
#include "ui/widgets/on_screen_keyboard.h"
#include "test_main.h"

#include <QRegularExpression>
#include <QScrollArea>
#include <QtTest>

using namespace Walk;

namespace {

const QString mkd = QStringLiteral("MKD");

// The payment page's title, subtitle and ways out, as WalkingKiosk::watch
// notes them.
const QStringList paymentControls{"paymentTitle",  "paymentSubtitle", "paymentCancel",
                                  "paymentRetry",  "paymentStartOver", "paymentFinish",
                                  "paymentPayAgain", "paymentProgress", "startOverButton"};

// What the payment page shows along the way, in the kiosk's own words.
const QString presentCard = QStringLiteral("Present your card / Tap, insert or swipe on the terminal beside this screen.");
const QString declinedWords =
    QStringLiteral("Payment declined / The bank did not approve the payment. You can try another card.");
// The order is being made or the terminal asked for the card: a wait and
// no way out until Control answers.
const QString starting = QStringLiteral("Processing… / paymentProgress");
const QString waitingForCard = presentCard + QStringLiteral(" / paymentCancel");
const QString atTheBank = QStringLiteral("Processing… / Talking to your bank. Please keep the card on the terminal.");
const QString approved = QStringLiteral("Approved / Activating your membership…");
const QString printing = QStringLiteral("Approved / Printing your receipt…");
const QString emailing = QStringLiteral("Approved / Sending your invoice…");
const QString declined = declinedWords + QStringLiteral(" / paymentRetry / paymentStartOver / startOverButton");
// Paying again after a decline is a request under way like the first.
const QString retrying = starting;
const QString timedOut = QStringLiteral("No card was presented / The terminal stopped waiting. Try again when you are "
                                        "ready. / paymentRetry / paymentStartOver / startOverButton");
const QString uncertain = QStringLiteral("We could not confirm the payment / Your bank may have charged the card. Please "
                                         "ask the staff before trying again; do not pay twice. / paymentFinish");
const QString receiptFailing = QStringLiteral("The receipt could not be printed / Processing…");
const QString reversed = QStringLiteral("The receipt could not be printed / Your card was not charged. Please ask the "
                                        "staff for help. / paymentFinish / startOverButton");
const QString cancelled = QStringLiteral("Payment cancelled / paymentRetry / paymentStartOver / startOverButton");

// From the start of a payment to an approved one whose receipt is printing.
const QStringList paidWithReceipt{starting, waitingForCard, atTheBank, approved, printing};

// The pages of member B buying the monthly membership, then home again.
const QStringList memberPages{"attract",           "catalog: Step 1 of 5", "member: Step 2 of 5", "addons: Step 3 of 5",
                              "summary: Step 4 of 5", "payment: Step 5 of 5", "done",                "attract"};

// A list one entry a line, so that a failed comparison shows all of it.
QString lines(const QStringList &list)
{
    return list.join(u'\n');
}

QString text(const WalkingKiosk &kiosk, const QString &name)
{
    const auto *label = kiosk.find<StyledLabel>(name);
    return label ? label->text() : QStringLiteral("(no %1)").arg(name);
}

bool shows(const WalkingKiosk &kiosk, const QString &name)
{
    const QWidget *control = kiosk.find(name);
    return control && control->isVisibleTo(kiosk.page());
}

// A label inside a named row of the summary's order card.
QString rowText(const WalkingKiosk &kiosk, const QString &row, const QString &label)
{
    const QWidget *r = kiosk.find(row);
    const auto *l = r ? r->findChild<StyledLabel *>(label) : nullptr;
    return l ? l->text() : QStringLiteral("(no %1 in %2)").arg(label, row);
}

// Member B buys the monthly membership: from the first tap to the summary.
bool buyMonthlyAsMember(WalkingKiosk &kiosk)
{
    return chooseOnCatalog(kiosk, QStringLiteral("tabMemberships"), QStringLiteral("durationChip1"))
           && identifyByCard(kiosk) && kiosk.tap(QStringLiteral("addonsNoThanks"))
           && kiosk.at(QStringLiteral("summaryScreen"));
}

// The pay button on the summary, with the terminal set to end the payment
// as `outcome` says; the payment page takes over at once.
bool payWith(WalkingKiosk &kiosk, const QString &outcome)
{
    kiosk.setNextOutcome(outcome);
    kiosk.watch(QStringLiteral("paymentScreen"), paymentControls);
    if (!kiosk.tap(QStringLiteral("summaryPay")))
        return false;
    if (kiosk.page()->objectName() != u"paymentScreen") {
        qWarning("the pay button led to %s", qPrintable(kiosk.page()->objectName()));
        return false;
    }
    return true;
}

// Until the payment page shows `view`; false when it does not come.
bool untilShown(WalkingKiosk &kiosk, const QString &view)
{
    if (kiosk.until([&] { return !kiosk.seen().isEmpty() && kiosk.seen().last() == view; }))
        return true;
    qWarning("the payment page showed:\n%s", qPrintable(kiosk.seen().join(u'\n')));
    return false;
}

// Finish on the done page, or a way out of the payment page, and the kiosk
// is home with nothing of the sale left.
bool leaveBy(WalkingKiosk &kiosk, const QString &button)
{
    if (!kiosk.tap(button) || !kiosk.at(QStringLiteral("attractScreen")))
        return false;
    const KioskController &c = kiosk.controller();
    if (c.order() || c.cart().mainItem || c.member().id) {
        qWarning("the sale outlived its end");
        return false;
    }
    return true;
}


// The controls on what the customer sees now (the page, and any dialog or
// setup over it) whose area that takes a tap is smaller than a finger:
// 48 x 48 pixels.
// Taps the named control as a customer on a small screen does: scrolled
// into sight first.
bool scrollAndTap(WalkingKiosk &kiosk, const QString &name)
{
    QWidget *control = kiosk.find(name);
    if (!control)
        return false;
    for (QWidget *w = control->parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w); area && area->widget() && area->widget()->isAncestorOf(control))
            area->ensureWidgetVisible(control, 0, 0);
    QCoreApplication::processEvents();
    return kiosk.tap(name);
}

QStringList smallTapAreas(WalkingKiosk &kiosk, const QString &where)
{
    constexpr int finger = 48;
    QList<QWidget *> shown{kiosk.page()};
    for (QWidget *over : kiosk.app().findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (over->isVisible() && (qobject_cast<ModalOverlay *>(over) || qobject_cast<SetupScreen *>(over)))
            shown << over;
    QStringList small;
    for (QWidget *root : shown) {
        for (QWidget *w : root->findChildren<QWidget *>()) {
            if (!w->isVisible() || !w->isEnabled())
                continue;
            const bool takesTaps = qobject_cast<QAbstractButton *>(w) || qobject_cast<KioskTextField *>(w)
                                   || KioskAccessibility::isTappable(w);
            if (takesTaps && (w->width() < finger || w->height() < finger))
                small << QStringLiteral("%1: %2 (%3) %4 x %5")
                             .arg(where, w->objectName(), QString::fromLatin1(w->metaObject()->className()))
                             .arg(w->width())
                             .arg(w->height());
        }
    }
    return small;
}

} // namespace


class TestPayingWalks : public QObject {
    Q_OBJECT

private:
    TempSettings m_settingsFolder;

    static void bothServices()
    {
        QTest::addColumn<Service>("service");
        QTest::newRow("demo") << Service::demo;
        QTest::newRow("Control") << Service::live;
    }

private slots:
    // Member B pays the monthly membership and takes the printed receipt.
    // Every control that takes a tap, on every page a customer or the staff
    // meet, takes it over a finger's 48 x 48 pixels at least, on a large
    // screen and a small one; a control drawn smaller answers around its
    // drawing.
    void everyTapAreaTakesAFinger_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1920x1080") << QSize(1920, 1080);
        QTest::newRow("800x600") << QSize(800, 600);
    }
    void everyTapAreaTakesAFinger()
    {
        QFETCH(QSize, size);
        WalkingKiosk kiosk(Service::demo);
        kiosk.app().resize(size);
        QStringList small;
        const auto look = [&](const QString &where) {
            for (int turn = 0; turn < 10; ++turn)
                QCoreApplication::processEvents();
            small += smallTapAreas(kiosk, where);
        };
        QVERIFY(kiosk.at(QStringLiteral("attractScreen")));
        look(QStringLiteral("attract"));

        // A new member: every tab of the catalogue, the member page, the
        // details with an agreement open, the add-ons, the summary with its
        // code field, the payment and the done page.
        QVERIFY(scrollAndTap(kiosk, QStringLiteral("attractStart")) && kiosk.at(QStringLiteral("catalogScreen")));
        for (const QString &tab : {QStringLiteral("tabMemberships"), QStringLiteral("tabGiftCards")}) {
            QVERIFY(kiosk.tap(tab));
            look(QStringLiteral("catalog ") + tab);
        }
        for (QAbstractButton *tab : kiosk.page()->findChildren<QAbstractButton *>(
                 QRegularExpression(QStringLiteral("^tabCategory")))) {
            QVERIFY(WalkingKiosk::tap(tab));
            look(QStringLiteral("catalog ") + tab->objectName());
        }
        QVERIFY(scrollAndTap(kiosk, QStringLiteral("tabMemberships")));
        QTRY_VERIFY(kiosk.find(QStringLiteral("durationChip1")) && kiosk.find(QStringLiteral("durationChip1"))->isVisible());
        QVERIFY(scrollAndTap(kiosk, QStringLiteral("durationChip1")));
        QVERIFY(kiosk.at(QStringLiteral("memberScreen")));
        look(QStringLiteral("member"));
        QVERIFY(scrollAndTap(kiosk, QStringLiteral("memberNewCard")) && kiosk.at(QStringLiteral("detailsScreen")));
        look(QStringLiteral("details"));
        auto *details = kiosk.pageAs<DetailsScreen>();
        QVERIFY(WalkingKiosk::typeOnScreen(details->keyboard(), QStringLiteral("Ana Petrova")));
        QVERIFY(WalkingKiosk::tapKey(details->keyboard(), QStringLiteral("Continue")));
        WalkingKiosk::typeKeys(QStringLiteral("ana@example.mk"));
        WalkingKiosk::pressKey(Qt::Key_Tab);
        QVERIFY(WalkingKiosk::typeOnScreen(details->keyboard(), memberAPhone));
        look(QStringLiteral("details, typing digits"));
        QVERIFY(scrollAndTap(kiosk, QStringLiteral("agreementRead-rules")));
        QVERIFY(AgreementDialog::current(details));
        look(QStringLiteral("agreement"));
        QVERIFY(WalkingKiosk::tap(AgreementDialog::current(details)->findChild<BigButton *>(QStringLiteral("agreementAgree"))));
        QTRY_VERIFY(!AgreementDialog::current(details));
        QVERIFY(scrollAndTap(kiosk, QStringLiteral("agreementToggle-privacy")));
        QVERIFY(scrollAndTap(kiosk, QStringLiteral("detailsContinue")));
        QVERIFY(kiosk.at(QStringLiteral("addonsScreen")));
        look(QStringLiteral("add-ons"));
        QVERIFY(scrollAndTap(kiosk, QStringLiteral("addonsNoThanks")));
        QVERIFY(kiosk.until([&] { return kiosk.app().currentPageKey() == u"summary"; }));
        look(QStringLiteral("summary"));
        if (QWidget *entry = kiosk.find(QStringLiteral("summaryCodeEntry")); entry && entry->isVisible()) {
            QVERIFY(scrollAndTap(kiosk, QStringLiteral("summaryCodeEntry")));
            look(QStringLiteral("summary, code"));
        }
        kiosk.setNextOutcome(QStringLiteral("approved"));
        kiosk.watch(QStringLiteral("paymentScreen"), paymentControls);
        QVERIFY(scrollAndTap(kiosk, QStringLiteral("summaryPay")));
        QVERIFY(untilShown(kiosk, waitingForCard));
        look(QStringLiteral("payment"));
        QVERIFY(kiosk.at(QStringLiteral("doneScreen")));
        look(QStringLiteral("done"));
        QVERIFY(scrollAndTap(kiosk, QStringLiteral("doneFinish")) && kiosk.at(QStringLiteral("attractScreen")));

        // A gift card of the customer's own amount.
        QVERIFY(chooseOnCatalog(kiosk, QStringLiteral("tabGiftCards"), QStringLiteral("giftCardInvite")));
        QVERIFY(kiosk.at(QStringLiteral("giftCardScreen")));
        QVERIFY(scrollAndTap(kiosk, QStringLiteral("giftCardOther")));
        look(QStringLiteral("gift card"));
        QVERIFY(scrollAndTap(kiosk, QStringLiteral("startOverButton")) && kiosk.at(QStringLiteral("attractScreen")));

        // The profile, found by e-mail.
        QVERIFY(scrollAndTap(kiosk, QStringLiteral("attractMyProfile")) && kiosk.at(QStringLiteral("profileFindScreen")));
        look(QStringLiteral("profile find"));
        QVERIFY(scrollAndTap(kiosk, QStringLiteral("profileEmailField")));
        auto *find = kiosk.pageAs<ProfileFindScreen>();
        QVERIFY(WalkingKiosk::typeOnScreen(find->keyboard(), QStringLiteral("marija@example.com")));
        look(QStringLiteral("profile find, typing"));
        QVERIFY(scrollAndTap(kiosk, QStringLiteral("profileSendCode")) && kiosk.at(QStringLiteral("profileCodeScreen")));
        look(QStringLiteral("profile code"));
        auto *code = kiosk.pageAs<ProfileCodeScreen>();
        QVERIFY(WalkingKiosk::typeOnScreen(code->keyboard(), QStringLiteral("480715")));
        QVERIFY(WalkingKiosk::tapKey(code->keyboard(), QStringLiteral("Open my profile")));
        QVERIFY(kiosk.at(QStringLiteral("profileScreen")));
        look(QStringLiteral("profile"));
        QVERIFY(scrollAndTap(kiosk, QStringLiteral("profileDone")) && kiosk.at(QStringLiteral("attractScreen")));

        // Setup, locked and open.
        kiosk.app()._openSetup();
        auto *setup = kiosk.app().findChild<SetupScreen *>();
        QVERIFY(setup);
        look(QStringLiteral("setup, locked"));
        WalkingKiosk::typeKeys(QStringLiteral("5173"));
        WalkingKiosk::pressKey(Qt::Key_Return);
        QVERIFY(setup->unlocked());
        look(QStringLiteral("setup"));

        for (const QString &control : std::as_const(small))
            qWarning("%s", qPrintable(control));
        QVERIFY2(small.isEmpty(), "controls smaller than a finger: see above");
    }

    void approvedWithReceipt_data() { bothServices(); }
    void approvedWithReceipt()
    {
        QFETCH(Service, service);
        WalkingKiosk kiosk(service);
        QVERIFY(buyMonthlyAsMember(kiosk));
        QCOMPARE(kiosk.find<BigButton>(QStringLiteral("summaryPay"))->label(),
                 QStringLiteral("Pay by card  ·  ") + formatMoney(150000, mkd));
        QVERIFY(payWith(kiosk, DemoOutcome::approved));

        QVERIFY(kiosk.at(QStringLiteral("doneScreen")));
        QCOMPARE(lines(kiosk.seen()), lines(paidWithReceipt));
        const Order order = kiosk.controller().order().value();
        QCOMPARE(order.state, OrderState::completed);
        const QString receipt = order.receiptNumber.value_or(QString());
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{7}$")).match(receipt).hasMatch(), qPrintable(receipt));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d$")).match(order.validUntil.value()).hasMatch());
        QCOMPARE(text(kiosk, "doneTitle"), QStringLiteral("You are all set"));
        QCOMPARE(text(kiosk, "doneSubtitle"), QStringLiteral("Your membership is active. Enjoy your training!"));
        QCOMPARE(text(kiosk, "doneBought"), QStringLiteral("Monthly"));
        QCOMPARE(text(kiosk, "doneValidUntil"), QStringLiteral("Valid until ") + dayMonthYear(*order.validUntil));
        QVERIFY(shows(kiosk, "doneReceiptNumber"));
        QCOMPARE(text(kiosk, "doneReceiptNumber"), QStringLiteral("Fiscal receipt no. ") + receipt);
        QCOMPARE(text(kiosk, "doneTakeReceipt"), QStringLiteral("Take your receipt from the printer."));
        QVERIFY(!shows(kiosk, "doneInvoice"));
        QCOMPARE(text(kiosk, "doneCountdown"), QStringLiteral("This screen closes in 20 s"));
        if (ScriptedOrders *control = kiosk.orders()) {
            QCOMPARE(receipt, ScriptedOrders::receiptNumber);
            QCOMPARE(control->created(), 1);
            QCOMPARE(control->paid(), 1);
        }

        QVERIFY(leaveBy(kiosk, QStringLiteral("doneFinish")));
        QCOMPARE(lines(kiosk.pagesSeen()), lines(memberPages));
    }

    // A Control without a printer: a new member's e-mail from the details
    // page is where the invoice goes, and the done page says so instead of
    // pointing to a receipt. Until the e-mail is given the step counter
    // counts the page that would ask for it.
    void approvedWithInvoice()
    {
        WalkingKiosk kiosk(Service::live, Printer::none);
        QVERIFY(signUpForMonthly(kiosk));
        QCOMPARE(text(kiosk, "detailsInvoiceNote"), QStringLiteral("We email your invoice to this address."));
        WalkingKiosk::typeKeys(QStringLiteral("Ana Petrova"));
        WalkingKiosk::pressKey(Qt::Key_Tab);
        WalkingKiosk::typeKeys(QStringLiteral("ana@example.mk"));
        WalkingKiosk::pressKey(Qt::Key_Tab);
        WalkingKiosk::typeKeys(memberAPhone);
        QVERIFY(kiosk.tap(QStringLiteral("agreementToggle-rules")));
        QVERIFY(kiosk.tap(QStringLiteral("agreementToggle-privacy")));
        QVERIFY(kiosk.tap(QStringLiteral("detailsContinue")));
        QVERIFY(skipPhoto(kiosk));
        QVERIFY(kiosk.at(QStringLiteral("addonsScreen")));
        QVERIFY(kiosk.tap(QStringLiteral("addonsNoThanks")));
        QVERIFY(kiosk.at(QStringLiteral("summaryScreen")));
        QCOMPARE(rowText(kiosk, "summaryMemberRow", "rowSubtitle"),
                 QStringLiteral("ana@example.mk · ") + memberAPhone);
        QVERIFY(payWith(kiosk, DemoOutcome::approved));

        QVERIFY(kiosk.at(QStringLiteral("doneScreen")));
        QCOMPARE(lines(kiosk.seen()),
                 lines({starting, waitingForCard, atTheBank, approved, emailing}));
        QCOMPARE(QString::fromStdString(kiosk.orders()->createdBody().value("email_invoice_to", "")),
                 QStringLiteral("ana@example.mk"));
        QCOMPARE(text(kiosk, "doneInvoice"), QStringLiteral("Invoice sent to ana@example.mk"));
        QVERIFY(shows(kiosk, "doneInvoice"));
        QVERIFY(!shows(kiosk, "doneReceiptNumber"));
        QVERIFY(!shows(kiosk, "doneTakeReceipt"));
        QCOMPARE(kiosk.orders()->created(), 1);
        QCOMPARE(kiosk.orders()->paid(), 1);

        QVERIFY(leaveBy(kiosk, QStringLiteral("doneFinish")));
        QCOMPARE(lines(kiosk.pagesSeen()),
                 lines({"attract", "catalog: Step 1 of 6", "member: Step 2 of 6", "details: Step 3 of 8",
                        "photo: Step 4 of 7", "addons: Step 5 of 7", "summary: Step 6 of 7", "payment: Step 7 of 7",
                        "done", "attract"}));
    }

    // The bank declines the card; Try again asks the terminal once more on
    // the same order, and while that request is under way the page offers
    // nothing to tap twice.
    void declinedThenRetried_data()
    {
        QTest::addColumn<Service>("service");
        QTest::addColumn<QStringList>("views");
        const QStringList declinedOnce{starting, waitingForCard, atTheBank, declined, retrying};
        const QStringList paidAfterAll{waitingForCard, atTheBank, approved, printing};
        // The demo publishes the order's new state before it answers the
        // request for the card, a Control only answers it; either way the
        // page waits until the request is answered.
        QTest::newRow("demo") << Service::demo << declinedOnce + paidAfterAll;
        QTest::newRow("Control") << Service::live << declinedOnce + paidAfterAll;
    }
    void declinedThenRetried()
    {
        QFETCH(Service, service);
        QFETCH(QStringList, views);
        WalkingKiosk kiosk(service);
        QVERIFY(buyMonthlyAsMember(kiosk));
        QVERIFY(payWith(kiosk, DemoOutcome::declined));
        QVERIFY(untilShown(kiosk, declined));
        QVERIFY(kiosk.at(QStringLiteral("paymentScreen")));
        QCOMPARE(kiosk.controller().order()->state, OrderState::paymentDeclined);

        // A Control takes its time to answer, long enough for a second tap.
        if (ScriptedOrders *control = kiosk.orders())
            control->setPayDelayMs(300);
        QVERIFY(kiosk.tap(QStringLiteral("paymentRetry")));
        QVERIFY(!shows(kiosk, "paymentRetry"));
        QVERIFY(!shows(kiosk, "startOverButton"));

        QVERIFY(kiosk.at(QStringLiteral("doneScreen")));
        QCOMPARE(lines(kiosk.seen()), lines(views));
        QVERIFY(shows(kiosk, "doneReceiptNumber"));
        if (ScriptedOrders *control = kiosk.orders()) {
            QCOMPARE(control->created(), 1);
            QCOMPARE(control->paid(), 2);
        }
        QVERIFY(leaveBy(kiosk, QStringLiteral("doneFinish")));
        QCOMPARE(lines(kiosk.pagesSeen()), lines(memberPages));
    }

    // Payments that end without a sale: the page says what happened and
    // offers only the ways out that are safe, and one of them leads home.
    void unsuccessful_data()
    {
        QTest::addColumn<Service>("service");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QStringList>("views");
        QTest::addColumn<OrderState>("state");
        QTest::addColumn<QString>("wayOut");
        for (const auto &[service, name] : {std::pair{Service::demo, "demo"}, std::pair{Service::live, "Control"}}) {
            QTest::addRow("%s: no card presented", name)
                << service << DemoOutcome::timeout << QStringList{starting, waitingForCard, timedOut}
                << OrderState::paymentDeclined << QStringLiteral("paymentStartOver");
            QTest::addRow("%s: outcome unknown", name)
                << service << DemoOutcome::unknown
                << QStringList{starting, waitingForCard, atTheBank, uncertain}
                << OrderState::paymentUnknown << QStringLiteral("paymentFinish");
            QTest::addRow("%s: receipt failed, payment reversed", name)
                << service << DemoOutcome::fiscalFailed
                << QStringList{starting, waitingForCard, atTheBank,
                               approved, printing,     receiptFailing, reversed}
                << OrderState::failed << QStringLiteral("paymentFinish");
        }
    }
    void unsuccessful()
    {
        QFETCH(Service, service);
        QFETCH(QString, outcome);
        QFETCH(QStringList, views);
        QFETCH(OrderState, state);
        QFETCH(QString, wayOut);
        WalkingKiosk kiosk(service);
        QVERIFY(buyMonthlyAsMember(kiosk));
        QVERIFY(payWith(kiosk, outcome));
        QVERIFY(untilShown(kiosk, views.last()));
        QVERIFY(kiosk.at(QStringLiteral("paymentScreen")));
        QCOMPARE(lines(kiosk.seen()), lines(views));
        QCOMPARE(kiosk.controller().order()->state, state);
        if (ScriptedOrders *control = kiosk.orders()) {
            QCOMPARE(control->created(), 1);
            QCOMPARE(control->paid(), 1);
        }
        QVERIFY(leaveBy(kiosk, wayOut));
        QVERIFY(!kiosk.pagesSeen().contains(QStringLiteral("done")));
    }

    // The customer calls the payment off while the terminal waits for the
    // card: the page says so and leads home, and nothing was paid.
    void cancelledWhileWaitingForCard_data() { bothServices(); }
    void cancelledWhileWaitingForCard()
    {
        QFETCH(Service, service);
        WalkingKiosk kiosk(service);
        if (ScriptedOrders *control = kiosk.orders())
            control->setCardWaits(true);
        QVERIFY(buyMonthlyAsMember(kiosk));
        QVERIFY(payWith(kiosk, DemoOutcome::approved));
        QVERIFY(untilShown(kiosk, waitingForCard));
        QVERIFY(kiosk.at(QStringLiteral("paymentScreen")));
        QVERIFY(kiosk.tap(QStringLiteral("paymentCancel")));

        QVERIFY(untilShown(kiosk, cancelled));
        QCOMPARE(lines(kiosk.seen()), lines({starting, waitingForCard, cancelled}));
        const Order order = kiosk.controller().order().value();
        QCOMPARE(order.state, OrderState::paymentDeclined);
        QCOMPARE(order.payment, PaymentState::cancelled);
        QVERIFY(!order.authCode);
        if (ScriptedOrders *control = kiosk.orders()) {
            QCOMPARE(control->cancelled(), 1);
            QCOMPARE(control->paid(), 1);
        }
        QVERIFY(leaveBy(kiosk, QStringLiteral("paymentStartOver")));
        // Long after the card would have come, nothing happens any more.
        QVERIFY(kiosk.linger(16'000));
        QCOMPARE(kiosk.page()->objectName(), QStringLiteral("attractScreen"));
        QVERIFY(!kiosk.pagesSeen().contains(QStringLiteral("done")));
    }

    // A coupon typed on the summary's code keys, taken off again, typed
    // again, and the discounted amount paid.
    void couponAppliedRemovedAndAppliedAgain()
    {
        WalkingKiosk kiosk(Service::demo);
        QVERIFY(chooseOnCatalog(kiosk, QStringLiteral("tabCategory10"), QStringLiteral("product101")));
        QVERIFY(identifyByCard(kiosk));
        QVERIFY(kiosk.tap(QStringLiteral("addonsNoThanks")));
        QVERIFY(kiosk.at(QStringLiteral("summaryScreen")));
        const QString full = formatMoney(150000, mkd);
        const QString discounted = formatMoney(135000, mkd);
        const auto applyCoupon = [&] {
            QVERIFY(kiosk.tap(QStringLiteral("summaryHaveCode")));
            auto *keys = kiosk.find<OnScreenKeyboard>(QStringLiteral("summaryKeyboard"));
            QVERIFY(keys);
            QCOMPARE(keys->state().layout, KeyboardLayout::code);
            QVERIFY(WalkingKiosk::typeOnScreen(keys, QStringLiteral("JOINNOW10")));
            QVERIFY(kiosk.tap(QStringLiteral("summaryApply")));
            QVERIFY(kiosk.until([&] { return shows(kiosk, "summaryDiscountRow"); }));
            QCOMPARE(rowText(kiosk, "summaryDiscountRow", "rowTitle"), QStringLiteral("10% off"));
            QCOMPARE(rowText(kiosk, "summaryDiscountRow", "rowSubtitle"), QStringLiteral("JOINNOW10"));
            QCOMPARE(rowText(kiosk, "summaryDiscountRow", "rowAmount"), QLatin1Char('-') + formatMoney(15000, mkd));
            QCOMPARE(text(kiosk, "summaryTotal"), discounted);
            QVERIFY(!shows(kiosk, "summaryCodeBlock"));
        };
        applyCoupon();
        if (QTest::currentTestFailed())
            return;

        QVERIFY(kiosk.tap(QStringLiteral("summaryRemoveCode")));
        QVERIFY(kiosk.until([&] { return !shows(kiosk, "summaryDiscountRow"); }));
        QCOMPARE(text(kiosk, "summaryTotal"), full);
        QVERIFY(shows(kiosk, "summaryHaveCode"));
        QVERIFY(!kiosk.controller().cart().code);

        applyCoupon();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(kiosk.find<BigButton>(QStringLiteral("summaryPay"))->label(),
                 QStringLiteral("Pay by card  ·  ") + discounted);
        QVERIFY(payWith(kiosk, DemoOutcome::approved));
        QVERIFY(kiosk.until([&] { return kiosk.controller().order().has_value(); }));
        QCOMPARE(text(kiosk, "paymentItems"), QStringLiteral("Relax massage 60 min"));
        QCOMPARE(text(kiosk, "paymentAmount"), QStringLiteral("  ·  ") + discounted);
        const Order order = kiosk.controller().order().value();
        QCOMPARE(order.code, std::optional<QString>(QStringLiteral("JOINNOW10")));
        QCOMPARE(order.discount, qint64(15000));
        QCOMPARE(order.amount, qint64(135000));

        QVERIFY(kiosk.at(QStringLiteral("doneScreen")));
        QCOMPARE(lines(kiosk.seen()), lines(paidWithReceipt));
        QCOMPARE(text(kiosk, "doneBought"), QStringLiteral("Relax massage 60 min"));
        QCOMPARE(text(kiosk, "doneSubtitle"),
                 QStringLiteral("Thank you! Show your receipt at the reception when you use it."));
        QVERIFY(!shows(kiosk, "doneValidUntil"));
        QVERIFY(leaveBy(kiosk, QStringLiteral("doneFinish")));
    }

    // A gift card for somebody else, paid by member B: the done page shows
    // the code the order issued and where it was sent.
    void giftCardForRecipient_data() { bothServices(); }
    void giftCardForRecipient()
    {
        QFETCH(Service, service);
        WalkingKiosk kiosk(service);
        QVERIFY(chooseOnCatalog(kiosk, QStringLiteral("tabGiftCards"), QStringLiteral("giftCardInvite")));
        QVERIFY(kiosk.at(QStringLiteral("giftCardScreen")));
        QVERIFY(kiosk.tap(QStringLiteral("giftCardAmount-200000")));
        QVERIFY(kiosk.tap(QStringLiteral("giftCardName")));
        WalkingKiosk::typeKeys(QStringLiteral("Marko"));
        QVERIFY(kiosk.tap(QStringLiteral("giftCardEmail")));
        QVERIFY(WalkingKiosk::typeOnScreen(kiosk.pageAs<GiftCardScreen>()->keyboard(),
                                           QStringLiteral("marko@example.mk")));
        QVERIFY(kiosk.tap(QStringLiteral("giftCardContinue")));
        QVERIFY(identifyByCard(kiosk));
        QVERIFY(kiosk.tap(QStringLiteral("addonsNoThanks")));
        QVERIFY(kiosk.at(QStringLiteral("summaryScreen")));
        const QString amount = formatMoney(200000, mkd);
        QCOMPARE(rowText(kiosk, "summaryLine-0", "rowTitle"), QStringLiteral("Gift card · ") + amount);
        QCOMPARE(rowText(kiosk, "summaryLine-0", "rowSubtitle"), QStringLiteral("marko@example.mk"));
        QVERIFY(payWith(kiosk, DemoOutcome::approved));
        QCOMPARE(text(kiosk, "paymentItems"), QStringLiteral("Gift card"));

        QVERIFY(kiosk.at(QStringLiteral("doneScreen")));
        QCOMPARE(lines(kiosk.seen()), lines(paidWithReceipt));
        const Order order = kiosk.controller().order().value();
        QCOMPARE(order.giftCards.size(), 1);
        const QString code = order.giftCards.first().code;
        if (service == Service::demo)
            QVERIFY2(QRegularExpression(QStringLiteral("^GC-[A-HJ-NP-Z2-9]{4}-[A-HJ-NP-Z2-9]+$")).match(code).hasMatch(),
                     qPrintable(code));
        else
            QCOMPARE(code, ScriptedOrders::giftCardCode);
        QCOMPARE(text(kiosk, "doneSubtitle"),
                 QStringLiteral("Thank you! Show your receipt at the reception when you use it."));
        QCOMPARE(text(kiosk, "doneBought"), QStringLiteral("Gift card"));
        QVERIFY(!shows(kiosk, "doneValidUntil"));
        QCOMPARE(text(kiosk, "doneGiftCardHeading"), QStringLiteral("Your gift card"));
        QCOMPARE(text(kiosk, "doneGiftCardCode"), code);
        QCOMPARE(text(kiosk, "doneGiftCardAmount"), amount);
        QCOMPARE(text(kiosk, "doneGiftCardNote"), QStringLiteral("We emailed it to marko@example.mk"));
        QVERIFY(leaveBy(kiosk, QStringLiteral("doneFinish")));
        QCOMPARE(lines(kiosk.pagesSeen()),
                 lines({"attract", "catalog: Step 1 of 5", "giftcard: Step 2 of 6", "member: Step 3 of 6",
                        "addons: Step 4 of 6", "summary: Step 5 of 6", "payment: Step 6 of 6", "done", "attract"}));
    }
};

KIOSK_TEST_MAIN(TestPayingWalks)
#include "test_paying_walks.moc"
