// A sale at the demo kiosk from order to receipt: the simulated terminal and
// printer, the outcomes staff can choose, cancelling, and the order's answers.

#include "core/api/control_errors.h"
#include "core/api/demo_control_client.h"

#include "demo_harness.h"
#include "task_helpers.h"
#include "test_main.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// One published snapshot, cut down to the fields a timeline is compared on. The defaulted ==
// compares all four, so two lists match only step by step.
struct Seen {
    qint64 atMs;
    OrderState state;
    PaymentState payment;
    qint64 version;

    bool operator==(const Seen &) const = default;
};

// Reduces every published entry, in publishing order, to a Seen.
QList<Seen> seenOf(const PublishedOrders &published)
{
    QList<Seen> out;
    for (const auto &entry : published.entries())
        out.append({entry.atMs, entry.order.state, entry.order.payment, entry.order.version});
    return out;
}

// Renders a timeline as one entry per step: milliseconds, state/payment, then v and the version.
// It is used as the failure message, so a mismatch shows the whole run.
QString describe(const QList<Seen> &list)
{
    QStringList lines;
    for (const Seen &s : list)
        lines << QStringLiteral("%1 ms %2/%3 v%4").arg(s.atMs).arg(wireWord(s.state), wireWord(s.payment)).arg(s.version);
    return lines.join(QLatin1String("; "));
}

Order createMonthly(DemoControlClient &client)
{
    return runTask(client.createOrder({membershipLine(150000)}, std::nullopt, std::nullopt, std::nullopt));
}

// The local date `days` after the clock's start day, as an order writes it.
QString dateAfter(ManualScheduler &clock, int days)
{
    return clock.now().date().addDays(days).toString(Qt::ISODate);
}

using S = OrderState;
using P = PaymentState;

} // namespace

// Lets a list of Seen be a QTest data column.
Q_DECLARE_METATYPE(QList<Seen>)

class TestDemoPayment : public QObject {
    Q_OBJECT

private slots:
    // Timeline of one payment, in ms after pay: sent to the terminal at 0, waiting for the card at
    // 600, card presented at 3600, processing at 4500, and the result at 6500. An approval moves
    // to printing at 7000 and completes at 9000. Each step raises the version by one, starting
    // from 1.
    void outcomes_data()
    {
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QList<Seen>>("expected");

        const QList<Seen> start{
            {0, S::paymentPending, P::sentToTerminal, 1},
            {600, S::paymentPending, P::waitingForCard, 2},
            {3600, S::paymentPending, P::cardPresented, 3},
            {4500, S::paymentPending, P::processing, 4},
        };
        const QList<Seen> approvedAndPrinting{
            {6500, S::paymentApproved, P::approved, 5},
            {7000, S::fiscalPending, P::approved, 6},
        };

        QTest::newRow("approved") << "approved"
                                  << start + approvedAndPrinting + QList<Seen>{{9000, S::completed, P::approved, 7}};
        QTest::newRow("declined") << "declined"
                                  << start + QList<Seen>{{6500, S::paymentDeclined, P::declined, 5}};
        // An unknown result ends with communication to the terminal lost, not with a decline.
        QTest::newRow("unknown") << "unknown"
                                 << start + QList<Seen>{{6500, S::paymentUnknown, P::communicationLost, 5}};
        // A failed receipt after approval goes on to a reversal at 11000 and fails at 13000, two
        // more steps and versions than a plain approval.
        QTest::newRow("fiscal_failed")
            << "fiscal_failed"
            << start + approvedAndPrinting
                   + QList<Seen>{{9000, S::fiscalFailed, P::approved, 7},
                                 {11000, S::reversing, P::approved, 8},
                                 {13000, S::failed, P::approved, 9}};
        // Without a card, the wait runs 8000 ms from 600 and ends declined with a timeout at 8600.
        // There is no presented or processing step.
        QTest::newRow("timeout") << "timeout"
                                 << QList<Seen>{{0, S::paymentPending, P::sentToTerminal, 1},
                                                {600, S::paymentPending, P::waitingForCard, 2},
                                                {8600, S::paymentDeclined, P::timeout, 3}};
        // An outcome word the simulation does not recognise falls back to the approved path.
        QTest::newRow("a word the demo does not know runs as approved")
            << "jammed" << start + approvedAndPrinting + QList<Seen>{{9000, S::completed, P::approved, 7}};
    }

    // The stream is followed only from after the order is created, so its first entry is the one
    // pay starts. The 60 s advance covers the longest path, which ends at 13000 ms, and no timer
    // may be left running afterwards.
    void outcomes()
    {
        QFETCH(QString, outcome);
        QFETCH(QList<Seen>, expected);
        ManualScheduler clock;
        DemoControlClient client(clock);
        const Order created = createMonthly(client);
        PublishedOrders published(client, clock);

        client.setNextOutcome(outcome);
        const Order pending = runTask(client.pay(created.id));
        // pay's answer is exactly the first published snapshot, not an earlier or a later state.
        QCOMPARE(pending, published.entries().first().order);
        // The choice holds for one payment only.
        QCOMPARE(client.nextOutcome(), QStringLiteral("approved"));

        clock.advance(60'000);
        const QList<Seen> seen = seenOf(published);
        QVERIFY2(seen == expected, qPrintable(describe(seen)));
        QCOMPARE(clock.pendingTimers(), 0);
        // Polling sees what the stream saw.
        QCOMPARE(runTask(client.order(created.id, pending.version, 25)), published.last());
    }

    // Walks the approved path field by field. The pending account set before the order appears on
    // the completed order. The auth code appears at approval, and the receipt number only on
    // completion.
    void approvedPaymentEndsWithReceiptAndMembership()
    {
        ManualScheduler clock;
        DemoControlClient client(clock);
        const AccountSetup account{QStringLiteral("https://demo.example.com/member/set-password/demo"),
                                   QStringLiteral("new@example.com"), true};
        client.setPendingAccount(account);
        const Order created = createMonthly(client);
        PublishedOrders published(client, clock);
        runTask(client.pay(created.id));
        clock.advance(6500);
        const Order approved = published.last();
        QCOMPARE(approved.state, OrderState::paymentApproved);
        QVERIFY(approved.authCode);
        // Six digits with no leading zero.
        QVERIFY(QRegularExpression(QStringLiteral("^[1-9][0-9]{5}$")).match(*approved.authCode).hasMatch());
        QCOMPARE(approved.receiptNumber, std::nullopt);

        // 500 ms after approval, at 7000, the order is at the fiscal step with the printer
        // printing.
        clock.advance(500);
        QCOMPARE(published.last().fiscalState, QStringLiteral("printing"));

        // 2000 ms later, at 9000 in all, the receipt is done.
        clock.advance(2000);
        const Order done = published.last();
        QCOMPARE(done.state, OrderState::completed);
        QCOMPARE(done.authCode, approved.authCode);
        QCOMPARE(done.fiscalMode, QStringLiteral("printer"));
        QCOMPARE(done.fiscalState, QStringLiteral("completed"));
        QVERIFY(done.receiptNumber);
        // Seven characters: four zeros, then a number from 100 to 999.
        QVERIFY(QRegularExpression(QStringLiteral("^0000[1-9][0-9]{2}$")).match(*done.receiptNumber).hasMatch());
        QCOMPARE(done.membershipState, QStringLiteral("active"));
        // A monthly membership runs 30 days from the sale's date.
        QCOMPARE(done.validUntil, dateAfter(clock, 30));
        QCOMPARE(done.account, account);
        QCOMPARE(done.error, std::nullopt);
    }

    // At 9000 the receipt has failed with "no paper" and there is no receipt number. By 13000 the
    // payment is reversed, and the error carries a "reversed: " prefix.
    void printerOutOfPaperReversesThePayment()
    {
        ManualScheduler clock;
        DemoControlClient client(clock);
        const Order created = createMonthly(client);
        PublishedOrders published(client, clock);
        client.setNextOutcome(QStringLiteral("fiscal_failed"));
        runTask(client.pay(created.id));
        clock.advance(9000);
        QCOMPARE(published.last().fiscalState, QStringLiteral("failed"));
        QCOMPARE(published.last().error, QStringLiteral("no paper"));
        QCOMPARE(published.last().receiptNumber, std::nullopt);
        clock.advance(4000);
        QCOMPARE(published.last().state, OrderState::failed);
        QCOMPARE(published.last().error, QStringLiteral("reversed: no paper"));
        QCOMPARE(published.last().account, std::nullopt);
    }

    // A declined order no longer counts as current, but pay on it starts a fresh payment from the
    // terminal step. Versions continue rather than restart: the decline was 5 and the retry is 6.
    // The six later steps of an approved run then end at 12.
    void aDeclinedPaymentCanBeTriedAgain()
    {
        ManualScheduler clock;
        DemoControlClient client(clock);
        const Order created = createMonthly(client);
        PublishedOrders published(client, clock);
        client.setNextOutcome(QStringLiteral("declined"));
        runTask(client.pay(created.id));
        clock.advance(6500);
        QCOMPARE(published.last().state, OrderState::paymentDeclined);
        QCOMPARE(runTask(client.currentOrder()), std::nullopt);

        const Order retried = runTask(client.pay(created.id));
        QCOMPARE(retried.state, OrderState::paymentPending);
        QCOMPARE(retried.payment, PaymentState::sentToTerminal);
        QCOMPARE(retried.version, 6);
        clock.advance(9000);
        QCOMPARE(published.last().state, OrderState::completed);
        QCOMPARE(published.last().version, 12);
    }

    // The card is presented at 3600. Cancelling at 0 or 2000 comes before that and succeeds;
    // cancelling at 4000 or 5000 comes after it and is refused.
    void cancelling_data()
    {
        QTest::addColumn<qint64>("cancelAtMs");
        QTest::addColumn<bool>("cancels");
        QTest::newRow("sent to the terminal") << qint64(0) << true;
        QTest::newRow("waiting for the card") << qint64(2000) << true;
        QTest::newRow("card already presented") << qint64(4000) << false;
        QTest::newRow("processing") << qint64(5000) << false;
    }

    // A successful cancel publishes exactly one more snapshot, declined with a cancelled payment.
    // Its version is one past the count so far, because versions run 1, 2, 3 with each
    // publication. After it no step follows and no timer remains. A refused cancel publishes
    // nothing and leaves the payment to complete.
    void cancelling()
    {
        QFETCH(qint64, cancelAtMs);
        QFETCH(bool, cancels);
        ManualScheduler clock;
        DemoControlClient client(clock);
        const Order created = createMonthly(client);
        PublishedOrders published(client, clock);
        runTask(client.pay(created.id));
        clock.advance(cancelAtMs);
        const qsizetype before = published.size();
        runTask(client.cancelPayment(created.id));

        if (cancels) {
            QCOMPARE(published.size(), before + 1);
            const Order cancelled = published.last();
            QCOMPARE(cancelled.state, OrderState::paymentDeclined);
            QCOMPARE(cancelled.payment, PaymentState::cancelled);
            QCOMPARE(cancelled.version, before + 1);
            clock.advance(60'000);
            QCOMPARE(published.size(), before + 1);
            QCOMPARE(clock.pendingTimers(), 0);
        } else {
            QCOMPARE(published.size(), before);
            clock.advance(60'000);
            QCOMPARE(published.last().state, OrderState::completed);
        }
    }

    void unknownOrderIs404_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("pay") << "pay";
        QTest::newRow("cancelPayment") << "cancelPayment";
        QTest::newRow("order") << "order";
    }

    // Every order operation answers an unknown id with a ControlException of status 404 and the
    // message "Unknown order". On a fresh client, order ids count up from KIOSK-000181, so 000183
    // is unknown after two orders.
    void unknownOrderIs404()
    {
        QFETCH(QString, operation);
        ManualScheduler clock;
        DemoControlClient client(clock);
        // Returns the failure of the chosen operation, or a null exception_ptr when it succeeded.
        const auto call = [&](const QString &id) -> std::exception_ptr {
            if (operation == u"pay")
                return taskFailure(client.pay(id));
            if (operation == u"cancelPayment")
                return taskFailure(client.cancelPayment(id));
            return taskFailure(client.order(id, 0, 25));
        };

        // On failure, QVERIFY and QCOMPARE inside the lambda return only from the lambda; QTest
        // still records the row as failed.
        const auto check = [](std::exception_ptr failure) {
            QVERIFY(failure);
            try {
                std::rethrow_exception(failure);
            } catch (const ControlException &e) {
                QCOMPARE(e.message(), QStringLiteral("Unknown order"));
                QCOMPARE(e.statusCode(), 404);
            }
        };
        // Before any order, and for an id no order was given.
        check(call(QStringLiteral("KIOSK-000181")));
        const Order first = createMonthly(client);
        const Order second = createMonthly(client);
        QCOMPARE(first.id, QStringLiteral("KIOSK-000181"));
        QCOMPARE(second.id, QStringLiteral("KIOSK-000182"));
        check(call(QStringLiteral("KIOSK-000183")));
        // A newer order does not make Control forget an older one.
        QVERIFY(!call(first.id));
        QVERIFY(!call(second.id));
    }

    // Paying an order that has ended is refused, except after a decline,
    // which may be tried again: a lost reply must never lead to a second
    // charge for an order that was paid.
    void payOnAFinalOrder_data()
    {
        // The three ends that pay refuses, each with the outcome that leads there. A declined
        // order is left out because it may be paid again.
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<OrderState>("final");
        QTest::newRow("completed") << "approved" << OrderState::completed;
        QTest::newRow("failed") << "fiscal_failed" << OrderState::failed;
        QTest::newRow("payment unknown") << "unknown" << OrderState::paymentUnknown;
    }

    // After the payment ends, a second pay must fail with status 409 and a message naming the
    // order and the word "final". It must publish nothing, start no timer and leave the order
    // exactly as it was.
    void payOnAFinalOrder()
    {
        QFETCH(QString, outcome);
        QFETCH(OrderState, final);
        ManualScheduler clock;
        DemoControlClient client(clock);
        const Order created = createMonthly(client);
        client.setNextOutcome(outcome);
        runTask(client.pay(created.id));
        clock.advance(60'000);
        // Asking with version 0 returns the current state whatever version the order has reached,
        // and the answer is immediate (see orderAnswersAtOnceWithTheCurrentState).
        const Order ended = runTask(client.order(created.id, 0, 25));
        QCOMPARE(ended.state, final);

        PublishedOrders published(client, clock);
        const std::exception_ptr failure = taskFailure(client.pay(created.id));
        QVERIFY(failure);
        try {
            std::rethrow_exception(failure);
        } catch (const ControlException &e) {
            QCOMPARE(e.statusCode(), 409);
            QVERIFY2(e.message().contains(created.id) && e.message().contains(QLatin1String("final")),
                     qPrintable(e.message()));
        }
        QCOMPARE(published.size(), 0);
        QCOMPARE(clock.pendingTimers(), 0);
        QCOMPARE(runTask(client.order(created.id, 0, 25)), ended);
    }

    // An empty cart costs nothing, so pay completes the order in its answer, with no card steps. A
    // second pay is refused with 409, and the version does not move.
    void anOrderCoveredByACodeIsNotCompletedTwice()
    {
        ManualScheduler clock;
        DemoControlClient client(clock);
        const Order created = runTask(client.createOrder({}, std::nullopt, std::nullopt, std::nullopt));
        const Order done = runTask(client.pay(created.id));
        QCOMPARE(done.state, OrderState::completed);
        const std::exception_ptr again = taskFailure(client.pay(created.id));
        QVERIFY(again);
        try {
            std::rethrow_exception(again);
        } catch (const ControlException &e) {
            QCOMPARE(e.statusCode(), 409);
        }
        QCOMPARE(runTask(client.order(created.id, 0, 25)).version, done.version);
    }

    // A kiosk whose `pay` reply was lost asks again; the payment under way
    // must answer as it stands and go on exactly as it would have.
    void aRepeatedPayDoesNotStartASecondPayment_data()
    {
        // Repeats at 0 and 2000 come before a card and at 5000 during processing. At 7500 the
        // receipt is printing, and the payment already reads approved.
        QTest::addColumn<qint64>("againAtMs");
        QTest::addColumn<PaymentState>("payment");
        QTest::newRow("sent to the terminal") << qint64(0) << PaymentState::sentToTerminal;
        QTest::newRow("waiting for the card") << qint64(2000) << PaymentState::waitingForCard;
        QTest::newRow("processing") << qint64(5000) << PaymentState::processing;
        QTest::newRow("printing the receipt") << qint64(7500) << PaymentState::approved;
    }

    // A repeated pay must answer with the latest published snapshot and publish nothing. It must
    // leave the chosen next outcome unused, since declined would otherwise show, and let the first
    // payment run the normal approved timeline to 9000.
    void aRepeatedPayDoesNotStartASecondPayment()
    {
        QFETCH(qint64, againAtMs);
        QFETCH(PaymentState, payment);
        ManualScheduler clock;
        DemoControlClient client(clock);
        const Order created = createMonthly(client);
        PublishedOrders published(client, clock);
        runTask(client.pay(created.id));
        clock.advance(againAtMs);
        const qsizetype before = published.size();
        // A different outcome for "the next payment" shows whether one began.
        client.setNextOutcome(QStringLiteral("declined"));

        const Order again = runTask(client.pay(created.id));
        QCOMPARE(again, published.last());
        QCOMPARE(again.payment, payment);
        QCOMPARE(published.size(), before);
        QCOMPARE(client.nextOutcome(), QStringLiteral("declined"));

        clock.advance(60'000);
        const QList<Seen> seen = seenOf(published);
        const QList<qint64> expectedTimes{0, 600, 3600, 4500, 6500, 7000, 9000};
        QList<qint64> times;
        for (const Seen &s : seen)
            times.append(s.atMs);
        QVERIFY2(times == expectedTimes, qPrintable(describe(seen)));
        QCOMPARE(published.last().state, OrderState::completed);
    }

    // At 4000 the order holds version 3 (card presented at 3600), and the answer comes without
    // advancing the clock.
    void orderAnswersAtOnceWithTheCurrentState()
    {
        ManualScheduler clock;
        DemoControlClient client(clock);
        const Order created = createMonthly(client);
        runTask(client.pay(created.id));
        clock.advance(4000);
        // No long poll: whatever version the caller holds, the answer is now.
        const auto answer = begin(client.order(created.id, 3, 25));
        QVERIFY(answer->done);
        QCOMPARE(answer->value->payment, PaymentState::cardPresented);
        QCOMPARE(answer->value->version, 3);
    }

    // currentOrder is unset before any order exists. It is the order right after creation and
    // still during processing at 5000, then unset again once the order completes at 9000.
    void currentOrderIsTheUnfinishedOne()
    {
        ManualScheduler clock;
        DemoControlClient client(clock);
        QCOMPARE(runTask(client.currentOrder()), std::nullopt);
        const Order created = createMonthly(client);
        QCOMPARE(runTask(client.currentOrder()), created);
        runTask(client.pay(created.id));
        clock.advance(5000);
        const std::optional<Order> during = runTask(client.currentOrder());
        QVERIFY(during);
        QCOMPARE(during->payment, PaymentState::processing);
        clock.advance(5000);
        QCOMPARE(runTask(client.currentOrder()), std::nullopt);
    }

    // Subtotal 150000 + 6000 + 100000 + 50000 = 306000. The 10% coupon counts the gift card lines
    // too, giving 30600 off and leaving 275400. A receipt address makes the fiscal mode e-mail.
    // The order starts at version 0 with no payment.
    void createdOrderDescribesTheCart()
    {
        ManualScheduler clock;
        DemoControlClient client(clock);
        PublishedOrders published(client, clock);
        const GiftCardRecipient recipient{QStringLiteral("Ана"), QStringLiteral("ana@example.com"), {}};
        const QList<CartItem> items{membershipLine(150000), productLine(6000), giftCardLine(100000, recipient),
                                    giftCardLine(50000)};
        const Order order = finish(clock, client.createOrder(items, std::nullopt, QStringLiteral("joinnow10"),
                                                             QStringLiteral("bills@example.com")));
        QCOMPARE(order.id, QStringLiteral("KIOSK-000181"));
        QCOMPARE(order.state, OrderState::created);
        QCOMPARE(order.payment, PaymentState::none);
        QCOMPARE(order.version, 0);
        QCOMPARE(order.currency, QStringLiteral("MKD"));
        QCOMPARE(order.subtotal, 306000);
        QCOMPARE(order.discount, 30600);
        QCOMPARE(order.amount, 275400);
        // The typed lower-case code is stored in its normalised form.
        QCOMPARE(order.code, QStringLiteral("JOINNOW10"));
        QCOMPARE(order.codeKind, QStringLiteral("coupon"));
        QCOMPARE(order.fiscalMode, QStringLiteral("email"));
        QCOMPARE(order.fiscalState, std::nullopt);
        QCOMPARE(order.authCode, std::nullopt);

        QCOMPARE(order.items.size(), 4);
        QCOMPARE(order.items.at(0).name, QStringLiteral("Monthly"));
        QCOMPARE(order.items.at(0).id, 1);
        QCOMPARE(order.items.at(1).type, QStringLiteral("product"));
        QCOMPARE(order.items.at(1).total, 6000);
        QCOMPARE(order.items.at(2).name, QStringLiteral("Gift card"));
        // Gift card lines carry no catalogue id.
        QCOMPARE(order.items.at(2).id, std::nullopt);

        QCOMPARE(order.giftCards.size(), 2);
        // A code is GC-, four characters, a dash and four more characters. The characters are
        // capitals and the digits 2 to 9, without I, O, 0 or 1.
        const QRegularExpression codeForm(QStringLiteral("^GC-[A-HJ-NP-Z2-9]{4}-[A-HJ-NP-Z2-9]{4}$"));
        for (const IssuedGiftCard &card : order.giftCards)
            QVERIFY2(codeForm.match(card.code).hasMatch(), qPrintable(card.code));
        QVERIFY(order.giftCards.at(0).code != order.giftCards.at(1).code);
        QCOMPARE(order.giftCards.at(0).amount, 100000);
        // A recipient's address is carried only on the line that named one.
        QCOMPARE(order.giftCards.at(0).recipientEmail, QStringLiteral("ana@example.com"));
        QCOMPARE(order.giftCards.at(1).recipientEmail, std::nullopt);

        // Creating is not a change anybody follows yet.
        QCOMPARE(published.size(), 0);
    }

    // A gift card code against a cart with a gift card line is refused, but the order is still
    // created at full price. No code is recorded, and the fiscal mode is the printer since no
    // receipt address is given.
    void aRefusedCodeLeavesTheOrderWithoutDiscount()
    {
        ManualScheduler clock;
        DemoControlClient client(clock);
        const Order order = finish(clock, client.createOrder({giftCardLine(100000)}, std::nullopt,
                                                             QStringLiteral("GCTRYX7733"), std::nullopt));
        QCOMPARE(order.discount, 0);
        QCOMPARE(order.amount, 100000);
        QCOMPARE(order.code, std::nullopt);
        QCOMPARE(order.codeKind, std::nullopt);
        QCOMPARE(order.fiscalMode, QStringLiteral("printer"));
    }

    // An empty cart still gets the demo currency and a zero amount.
    void anOrderWithoutLinesIsInDenars()
    {
        ManualScheduler clock;
        DemoControlClient client(clock);
        const Order order = runTask(client.createOrder({}, std::nullopt, std::nullopt, std::nullopt));
        QCOMPARE(order.currency, QStringLiteral("MKD"));
        QCOMPARE(order.amount, 0);
    }

    // The gift card's 60000 covers the whole 60000 product, so the order costs nothing. Pay
    // completes it in one published step at version 1: approved without a terminal, with no fiscal
    // receipt and no receipt number. No account is attached, although a pending account was set,
    // and no timer is left.
    void anOrderCoveredByAGiftCardCompletesAtOnce()
    {
        ManualScheduler clock;
        DemoControlClient client(clock);
        client.setPendingAccount(AccountSetup{QStringLiteral("https://demo.example.com/member/set-password/demo"),
                                              QStringLiteral("new@example.com"), true});
        const Order created = finish(clock, client.createOrder({productLine(60000)}, std::nullopt,
                                                               QStringLiteral("gc-tryx-7733"), std::nullopt));
        QCOMPARE(created.discount, 60000);
        QCOMPARE(created.amount, 0);
        QCOMPARE(created.codeKind, QStringLiteral("gift_card"));

        PublishedOrders published(client, clock);
        const Order done = runTask(client.pay(created.id));
        QCOMPARE(done.state, OrderState::completed);
        QCOMPARE(done.payment, PaymentState::approved);
        QCOMPARE(done.fiscalMode, QStringLiteral("none"));
        QCOMPARE(done.fiscalState, QStringLiteral("skipped"));
        QCOMPARE(done.membershipState, QStringLiteral("active"));
        QCOMPARE(done.validUntil, dateAfter(clock, 30));
        QCOMPARE(done.receiptNumber, std::nullopt);
        QCOMPARE(done.account, std::nullopt);
        QCOMPARE(done.version, 1);
        QCOMPARE(published.size(), 1);
        QCOMPARE(published.last(), done);
        QCOMPARE(clock.pendingTimers(), 0);
    }

    // Steps of one order's payment must not move the next order, which
    // nobody has paid yet, and creating that order must not stop them.
    void aNewOrderIsNotMovedByAnEarlierPayment_data()
    {
        // Each new order comes at a different point: just after a decline (6600 against 6500),
        // while the card is awaited (1000), and while the receipt prints (8000, between 7000 and
        // 9000).
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<qint64>("newOrderAtMs");
        QTest::addColumn<OrderState>("firstEnds");
        QTest::newRow("after a decline, before the printer steps") << "declined" << qint64(6600)
                                                                   << OrderState::paymentDeclined;
        QTest::newRow("while the card is awaited") << "approved" << qint64(1000) << OrderState::completed;
        QTest::newRow("while the receipt prints") << "fiscal_failed" << qint64(8000) << OrderState::failed;
    }

    // The stream is followed only from when the second order exists, so every later entry must
    // belong to the first order. The second order must stay exactly as created, and the first must
    // still reach its own end.
    void aNewOrderIsNotMovedByAnEarlierPayment()
    {
        QFETCH(QString, outcome);
        QFETCH(qint64, newOrderAtMs);
        QFETCH(OrderState, firstEnds);
        ManualScheduler clock;
        DemoControlClient client(clock);
        const Order first = createMonthly(client);
        client.setNextOutcome(outcome);
        runTask(client.pay(first.id));
        clock.advance(newOrderAtMs);
        const Order second = createMonthly(client);
        PublishedOrders published(client, clock);
        clock.advance(60'000);
        for (const auto &entry : published.entries())
            QCOMPARE(entry.order.id, first.id);
        QCOMPARE(runTask(client.order(second.id, 0, 25)), second);
        QCOMPARE(runTask(client.order(first.id, 0, 25)).state, firstEnds);
        QCOMPARE(clock.pendingTimers(), 0);
    }

    // Two kiosks' sales at once: paying the second order leaves the first
    // one's payment running to its own end, each step published for its
    // own order.
    void ordersArePaidIndependently()
    {
        // The second order is created at 2000, given the declined outcome and cancelled while
        // still at the terminal step. The first, which reached waiting for the card at 600, is
        // left untouched.
        ManualScheduler clock;
        DemoControlClient client(clock);
        PublishedOrders published(client, clock);
        const Order first = createMonthly(client);
        runTask(client.pay(first.id));
        clock.advance(2000);
        const Order second = runTask(client.createOrder({productLine(6000)}, std::nullopt, std::nullopt, std::nullopt));
        // The declined choice is used up by the second pay, so the third payment runs approved.
        client.setNextOutcome(QStringLiteral("declined"));
        runTask(client.pay(second.id));
        // The first payment's card is still awaited; cancelling the second
        // leaves it alone.
        runTask(client.cancelPayment(second.id));
        QCOMPARE(runTask(client.order(first.id, 0, 25)).payment, PaymentState::waitingForCard);
        QCOMPARE(runTask(client.order(second.id, 0, 25)).payment, PaymentState::cancelled);

        // The third order is paid at 2000, so its entries are shifted back by 2000 to compare
        // against the same timeline as the first.
        const Order third = createMonthly(client);
        runTask(client.pay(third.id));
        clock.advance(60'000);

        QList<Seen> firstSeen;
        QList<Seen> thirdSeen;
        for (const auto &entry : published.entries()) {
            const Seen s{entry.atMs, entry.order.state, entry.order.payment, entry.order.version};
            if (entry.order.id == first.id)
                firstSeen.append(s);
            else if (entry.order.id == third.id)
                thirdSeen.append({entry.atMs - 2000, entry.order.state, entry.order.payment, entry.order.version});
        }
        const QList<Seen> approved{
            {0, S::paymentPending, P::sentToTerminal, 1}, {600, S::paymentPending, P::waitingForCard, 2},
            {3600, S::paymentPending, P::cardPresented, 3}, {4500, S::paymentPending, P::processing, 4},
            {6500, S::paymentApproved, P::approved, 5},    {7000, S::fiscalPending, P::approved, 6},
            {9000, S::completed, P::approved, 7},
        };
        QVERIFY2(firstSeen == approved, qPrintable(describe(firstSeen)));
        QVERIFY2(thirdSeen == approved, qPrintable(describe(thirdSeen)));
        QCOMPARE(runTask(client.order(second.id, 0, 25)).payment, PaymentState::cancelled);
        // Once every payment has ended, no order is current.
        QCOMPARE(runTask(client.currentOrder()), std::nullopt);
    }

    // The first payment runs from 0 to 9000; the second starts at 1000 and is declined at 7500. At
    // 8000 the newer one has ended, so currentOrder falls back to the first; by 9000 both have
    // ended.
    void currentOrderIsTheNewestUnfinished()
    {
        ManualScheduler clock;
        DemoControlClient client(clock);
        const Order first = createMonthly(client);
        runTask(client.pay(first.id)); // ends at 9 s
        clock.advance(1000);
        const Order second = createMonthly(client);
        QCOMPARE(runTask(client.currentOrder())->id, second.id);
        client.setNextOutcome(QStringLiteral("declined"));
        runTask(client.pay(second.id)); // declined at 7.5 s
        clock.advance(7000);
        QCOMPARE(runTask(client.currentOrder())->id, first.id);
        clock.advance(1000);
        QCOMPARE(runTask(client.currentOrder()), std::nullopt);
    }

    // Ten thousand sales in one run must not keep ten thousand orders, but a
    // payment under way is never forgotten, however many orders come after.
    void oldOrdersAreForgottenButNotRunningPayments()
    {
        ManualScheduler clock;
        DemoControlClient client(clock);
        // The card wait is ten minutes, far past the 60 s advanced at the end, so only presentCard
        // moves the running payment past the card.
        client.setCardWaitMs(600'000);
        const Order running = createMonthly(client);
        runTask(client.pay(running.id));
        // Empty-cart orders complete as soon as they are paid, so each one made here is final at
        // once.
        const auto createPaid = [&] {
            const Order order = runTask(client.createOrder({}, std::nullopt, std::nullopt, std::nullopt));
            runTask(client.pay(order.id));
            return order;
        };
        const auto known = [&](const QString &id) { return !taskFailure(client.order(id, 0, 25)); };

        // firstFinal plus keptFinalOrders more is one final order over the limit, yet it stays
        // known until another order is created. Paying an order to its end does not evict
        // anything.
        const Order firstFinal = createPaid();
        QList<Order> finals;
        for (qsizetype i = 0; i < DemoControlClient::keptFinalOrders; ++i)
            finals.append(createPaid());
        QVERIFY(known(firstFinal.id));
        // The next order makes one final order too many.
        const Order firstUnpaid = createMonthly(client);
        // The oldest final order goes first; the next one is still known.
        QVERIFY(!known(firstFinal.id));
        QVERIFY(known(finals.first().id));

        // Orders created but never paid have their own limit: with keptFinalOrders of them the
        // first is still known, and one more evicts it.
        for (qsizetype i = 1; i < DemoControlClient::keptFinalOrders; ++i)
            createMonthly(client);
        QVERIFY(known(firstUnpaid.id));
        createMonthly(client);
        QVERIFY(!known(firstUnpaid.id));
        // One running payment, keptFinalOrders final orders and keptFinalOrders unpaid ones.
        QCOMPARE(client.keptOrders(), 1 + 2 * DemoControlClient::keptFinalOrders);

        for (int i = 0; i < 500; ++i)
            createMonthly(client);
        // Five hundred more orders leave the count unchanged. The running payment, created first,
        // is still at the terminal step because the clock has not moved.
        QCOMPARE(client.keptOrders(), 1 + 2 * DemoControlClient::keptFinalOrders);
        QCOMPARE(runTask(client.order(running.id, 0, 25)).payment, PaymentState::sentToTerminal);
        // presentCard succeeds for the running payment, which then completes within the 60 s.
        QVERIFY(client.presentCard());
        clock.advance(60'000);
        QCOMPARE(runTask(client.order(running.id, 0, 25)).state, OrderState::completed);
    }

    // After dispose, no further steps of the running payment are published, and every pending
    // timer is gone.
    void disposeStopsTheSimulation()
    {
        ManualScheduler clock;
        DemoControlClient client(clock);
        const Order created = createMonthly(client);
        PublishedOrders published(client, clock);
        runTask(client.pay(created.id));
        clock.advance(1000);
        const qsizetype before = published.size();
        client.dispose();
        clock.advance(60'000);
        QCOMPARE(published.size(), before);
        QCOMPARE(clock.pendingTimers(), 0);
    }

    // The seeded generator drives the gift card codes, the auth code and the receipt number. Seed
    // 7 repeats exactly, and seed 8 gives a different set.
    void aSeededGeneratorRepeatsARun()
    {
        const auto run = [](quint32 seed) {
            ManualScheduler clock;
            DemoControlClient client(clock);
            client.setRandomGenerator(QRandomGenerator(seed));
            const Order created = runTask(
                client.createOrder({giftCardLine(100000), giftCardLine(200000)}, std::nullopt, std::nullopt, std::nullopt));
            PublishedOrders published(client, clock);
            runTask(client.pay(created.id));
            clock.advance(60'000);
            return QStringList{created.giftCards.at(0).code, created.giftCards.at(1).code,
                               published.last().authCode.value_or(QString()),
                               published.last().receiptNumber.value_or(QString())};
        };
        QCOMPARE(run(7), run(7));
        QVERIFY(run(7) != run(8));
    }

    // Draws 4000 of each value. Auth codes stay within 100000 to 999998, and receipt numbers are
    // seven characters holding 100 to 999. The eight code characters after "GC-" and the middle
    // dash are collected.
    void randomValuesStayInTheirRanges()
    {
        DemoRandom random{QRandomGenerator(42)};
        QSet<QChar> giftCardCharacters;
        for (int i = 0; i < 4000; ++i) {
            const qint64 auth = random.authCode().toLongLong();
            QVERIFY(auth >= 100000 && auth <= 999998);
            const QString receipt = random.receiptNumber();
            QCOMPARE(receipt.size(), 7);
            QVERIFY(receipt.toInt() >= 100 && receipt.toInt() <= 999);
            const QString code = random.giftCardCode();
            // mid(3, 4) and mid(8) skip "GC-" and the dash between the two groups.
            for (const QChar c : code.mid(3, 4) + code.mid(8))
                giftCardCharacters.insert(c);
        }
        // Every letter of the alphabet turns up, and nothing else does.
        const QString alphabet = QString::fromUtf16(DemoRandom::giftCardAlphabet);
        // With 32000 characters drawn, every alphabet character is expected to turn up, and the
        // collected set must equal the alphabet exactly.
        QCOMPARE(giftCardCharacters, QSet<QChar>(alphabet.cbegin(), alphabet.cend()));
    }
};

KIOSK_TEST_GUILESS_MAIN(TestDemoPayment)
#include "test_demo_payment.moc"
