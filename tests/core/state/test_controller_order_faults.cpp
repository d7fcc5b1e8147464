// The sale's order under lost and late answers, restarts and double taps,
// against a Control that keeps books of every order, payment and charge.
// What must hold whatever happens: a sale makes a second order only after
// Control said the first is final and unpaid (or that there is none); the
// terminal is never asked for more payments than the customer confirmed; a
// customer who goes on paying ends on the done page of the order Control
// charged; and no page is left without a way forward for longer than the
// idle time-out.

#include "ledger_control.h"
#include "live_control_fixture.h"
#include "temp_settings.h"
#include "test_main.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

using Endpoint = LedgerControl::Endpoint;
using Fault = LedgerControl::Fault;

enum class Step { create, pay, retry, cancel, poll };
enum class Reaction { tryAgain, doubleTap, walkAway };

constexpr int idleSeconds = 90;

// What a customer looking at the page could still do, or whether the page
// will go home by itself.
bool wayForward(const KioskController &c)
{
    if (c.step() == KioskStep::attract || c.step() == KioskStep::done || c.idleTimerRunning())
        return true;
    if (c.paymentStarting() || c.orderUnconfirmed())
        return false;
    const std::optional<Order> &order = c.order();
    if (!order)
        return c.error().has_value();
    return c.orderStalled() || canCancel(order->payment) || c.orderAwaitsPayment()
           || order->state == OrderState::paymentDeclined;
}

// The customer taps what the payment page offers to go on paying.
bool tapToGoOn(KioskController &c)
{
    if (c.orderAwaitsPayment() || (!c.order() && c.error())) {
        c.pay();
        return true;
    }
    if (c.order() && c.order()->state == OrderState::paymentDeclined) {
        c.retryPayment();
        return true;
    }
    return false;
}

QString name(Step step)
{
    static const char *names[] = {"createOrder", "pay", "retry", "cancel", "poll"};
    return QString::fromLatin1(names[int(step)]);
}

QString name(Fault fault)
{
    static const char *names[] = {"lost", "502", "cut short", "unreadable", "late"};
    return QString::fromLatin1(names[int(fault)]);
}

QString name(Reaction reaction)
{
    static const char *names[] = {"try again", "double tap", "walk away"};
    return QString::fromLatin1(names[int(reaction)]);
}

} // namespace

Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Reaction)

class TestControllerOrderFaults : public QObject {
    Q_OBJECT

private:
    TempSettings m_settingsFolder;
    MemoryTokenStore m_tokens;

    // Watches a kiosk as a customer would: the orders it showed on the done
    // page, and the longest time without a way forward.
    struct Watch {
        QStringList doneOrders;
        qint64 stuckSinceMs = -1;
        qint64 longestStuckMs = 0;

        void look(const KioskController &c, qint64 nowMs)
        {
            if (c.step() == KioskStep::done && c.order()
                && (doneOrders.isEmpty() || doneOrders.last() != c.order()->id))
                doneOrders << c.order()->id;
            if (wayForward(c)) {
                stuckSinceMs = -1;
                return;
            }
            if (stuckSinceMs < 0)
                stuckSinceMs = nowMs;
            longestStuckMs = std::max(longestStuckMs, nowMs - stuckSinceMs);
        }
    };

    std::unique_ptr<KioskController> bootOn(ManualScheduler &clock, LedgerControl &books)
    {
        LiveControlFixture::storeSettings({{"setup_done", true}});
        m_tokens.reachable = true;
        m_tokens.token = QStringLiteral("secret");
        KioskController::Options options{&m_tokens, {}};
        options.makeClient = [&books] { return books.client(); };
        auto c = std::make_unique<KioskController>(clock, options);
        c->boot();
        processEventsUntil([&] {
            clock.runDue();
            return c->settingsLoaded() && c->serviceState() != ServiceState::booting;
        });
        return c;
    }

    // The kiosk's life for `ms` of virtual time, a quarter second at a time.
    static void live(ManualScheduler &clock, KioskController &c, Watch &watch, qint64 ms)
    {
        for (qint64 passed = 0; passed < ms; passed += 250) {
            clock.advance(250);
            watch.look(c, clock.elapsedMs());
        }
    }

    static void toSummary(KioskController &c)
    {
        QCOMPARE(c.serviceState(), ServiceState::ready);
        c.start();
        c.choose(c.catalog().memberships.first());
        c.lookup(QStringLiteral("070123456"));
        QCOMPARE(c.step(), KioskStep::addons);
        c.submitAddons();
        QCOMPARE(c.step(), KioskStep::summary);
    }

    static void checkBooks(const LedgerControl &books, int confirmations)
    {
        for (const LedgerControl::Entry &entry : books.books())
            QVERIFY2(!entry.madeBesideAnother,
                     qPrintable(QStringLiteral("order %1 was made while another of the sale was open or paid")
                                    .arg(entry.order.id)));
        QVERIFY2(books.paymentsStarted() <= confirmations,
                 qPrintable(QStringLiteral("%1 card payments for %2 confirmations")
                                .arg(books.paymentsStarted())
                                .arg(confirmations)));
        QVERIFY(books.charges() <= 1);
    }

private slots:
    void init()
    {
        m_settingsFolder.clear();
        // The kiosk writes a "control: " line for every failure it rides out.
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    }

    void lostAnswers_data()
    {
        QTest::addColumn<Step>("step");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("acted");
        QTest::addColumn<Reaction>("reaction");
        for (Step step : {Step::create, Step::pay, Step::retry, Step::cancel, Step::poll})
            for (Fault fault : {Fault::lost, Fault::proxy502, Fault::cutShort, Fault::unreadable, Fault::late})
                for (bool acted : {true, false})
                    for (Reaction reaction : {Reaction::tryAgain, Reaction::doubleTap, Reaction::walkAway}) {
                        if (step == Step::poll && !acted)
                            continue; // a poll changes nothing in Control
                        const QString row = QStringLiteral("%1, %2 %3, %4")
                                                .arg(name(step), name(fault),
                                                     acted ? QStringLiteral("after acting")
                                                           : QStringLiteral("before acting"),
                                                     name(reaction));
                        QTest::newRow(qPrintable(row)) << step << fault << acted << reaction;
                    }
    }

    void lostAnswers()
    {
        QFETCH(Step, step);
        QFETCH(Fault, fault);
        QFETCH(bool, acted);
        QFETCH(Reaction, reaction);

        ManualScheduler clock;
        LedgerControl books(clock);
        auto c = bootOn(clock, books);
        Watch watch;
        toSummary(*c);

        int confirmations = 1;
        switch (step) {
        case Step::create:
            books.failNext(Endpoint::create, fault, acted);
            c->pay();
            break;
        case Step::pay:
            books.failNext(Endpoint::pay, fault, acted);
            c->pay();
            break;
        case Step::retry:
            c->pay();
            live(clock, *c, watch, 1000);
            QVERIFY(books.declineCard());
            live(clock, *c, watch, 1000);
            QCOMPARE(c->order()->state, OrderState::paymentDeclined);
            books.failNext(Endpoint::pay, fault, acted);
            c->retryPayment();
            ++confirmations;
            break;
        case Step::cancel:
            c->pay();
            live(clock, *c, watch, 1000);
            QVERIFY(c->order() && canCancel(c->order()->payment));
            books.failNext(Endpoint::cancel, fault, acted);
            c->cancelPayment();
            break;
        case Step::poll:
            books.failNext(Endpoint::poll, fault, acted);
            c->pay();
            break;
        }
        // Long enough for a late answer to run out and Control to be asked.
        live(clock, *c, watch, 15'000);
        QCOMPARE(c->step(), KioskStep::payment);

        if (reaction != Reaction::walkAway) {
            if (tapToGoOn(*c)) {
                ++confirmations;
                if (reaction == Reaction::doubleTap)
                    tapToGoOn(*c);
            }
            live(clock, *c, watch, 3000);
            // At the terminal now, the customer presents the card.
            if (books.waitingForCard())
                QVERIFY(books.presentCard());
        }
        live(clock, *c, watch, 5 * 60'000);

        checkBooks(books, confirmations);
        QVERIFY2(watch.longestStuckMs <= idleSeconds * 1000,
                 qPrintable(QStringLiteral("%1 s on a page without a way forward").arg(watch.longestStuckMs / 1000)));
        QCOMPARE(c->step(), KioskStep::attract);
        if (reaction == Reaction::walkAway) {
            QCOMPARE(books.charges(), 0);
            QVERIFY(watch.doneOrders.isEmpty());
        } else {
            // Paid once, and shown the done page of the order Control charged.
            QCOMPARE(books.charges(), 1);
            QString charged;
            for (const LedgerControl::Entry &entry : books.books())
                if (entry.charged)
                    charged = entry.order.id;
            QCOMPARE(watch.doneOrders, QStringList{charged});
        }
    }

    void restarts_data()
    {
        QTest::addColumn<QString>("point");
        QTest::addColumn<bool>("kioskRestarts");
        for (const char *point : {"create answered late", "created, pay not yet taken", "pay answered late",
                                  "waiting for the card", "approved unseen"})
            for (bool kiosk : {true, false})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2 restarts")
                                             .arg(QLatin1String(point), kiosk ? "kiosk" : "Control")))
                    << QString::fromLatin1(point) << kiosk;
    }

    // The same books behind Control's HTTP interface and the kiosk's own
    // live client: the faults go on the wire as a real network makes them
    // (a connection closed without a word, a proxy's HTML page, a body cut
    // off, a reply that never comes), and the kiosk must come to the same
    // end.
    void lostAnswersOverHttp_data()
    {
        QTest::addColumn<Step>("step");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("acted");
        QTest::addColumn<Reaction>("reaction");
        for (Step step : {Step::create, Step::pay})
            for (Fault fault : {Fault::lost, Fault::proxy502, Fault::cutShort, Fault::unreadable, Fault::late})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2 after acting").arg(name(step), name(fault))))
                    << step << fault << true << Reaction::tryAgain;
        QTest::newRow("retry, lost after acting") << Step::retry << Fault::lost << true << Reaction::tryAgain;
        QTest::newRow("pay, lost before acting, double tap")
            << Step::pay << Fault::lost << false << Reaction::doubleTap;
    }

    void lostAnswersOverHttp()
    {
        QFETCH(Step, step);
        QFETCH(Fault, fault);
        QFETCH(bool, acted);
        QFETCH(Reaction, reaction);

        ManualScheduler clock;
        LedgerControl books(clock);
        FakeHttpServer server;
        books.serve(server);
        LiveControlFixture::storeSettings({{"setup_done", true}, {"control_url", server.url().toString()}});
        m_tokens.reachable = true;
        m_tokens.token = QStringLiteral("secret");
        KioskController::Options options{&m_tokens, {}};
        // Short limits, so that a reply that never comes costs little real time.
        options.controlTimeouts = ControlTimeouts{.get = 2000ms, .post = 400ms, .longPoll = 2000ms};
        auto c = std::make_unique<KioskController>(clock, options);
        c->boot();
        QVERIFY(processEventsUntil([&] { return c->serviceState() == ServiceState::ready; }));

        // Virtual time in half seconds; after each, real time until the
        // kiosk and Control have nothing more to say to each other.
        Watch watch;
        const auto live = [&](qint64 ms) {
            for (qint64 passed = 0; passed < ms; passed += 500) {
                clock.advance(500);
                qsizetype seen = -1;
                QElapsedTimer quiet;
                while (seen != server.requests().size() || quiet.elapsed() < 15) {
                    if (seen != server.requests().size()) {
                        seen = server.requests().size();
                        quiet.restart();
                    }
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                }
                // A payment request still on its way ends in real time, at
                // the client's limit at the latest.
                processEventsUntil([&] { return !c->paymentStarting(); }, 2000);
                watch.look(*c, clock.elapsedMs());
            }
        };
        c->start();
        c->choose(c->catalog().memberships.first());
        c->lookup(QStringLiteral("070123456"));
        live(500);
        c->submitAddons();
        QCOMPARE(c->step(), KioskStep::summary);

        int confirmations = 1;
        if (step == Step::retry) {
            c->pay();
            live(1000);
            QVERIFY(books.declineCard());
            live(1000);
            QCOMPARE(c->order()->state, OrderState::paymentDeclined);
            books.failNext(Endpoint::pay, fault, acted);
            c->retryPayment();
            ++confirmations;
        } else {
            books.failNext(step == Step::create ? Endpoint::create : Endpoint::pay, fault, acted);
            c->pay();
        }
        live(6000);
        if (tapToGoOn(*c)) {
            ++confirmations;
            // Over the network the second tap comes while the first is on
            // its way.
            if (reaction == Reaction::doubleTap)
                tapToGoOn(*c);
        }
        live(3000);
        QVERIFY2(books.waitingForCard(), "the terminal never asked for the card");
        QVERIFY(books.presentCard());
        live(3000);

        checkBooks(books, confirmations);
        QCOMPARE(books.charges(), 1);
        QCOMPARE(c->step(), KioskStep::done);
        QCOMPARE(c->order()->state, OrderState::completed);
        QVERIFY(watch.longestStuckMs <= idleSeconds * 1000);
    }

    // The kiosk or Control restarts at each point of a sale; afterwards the
    // customer goes on and pays once, on the order that already exists.
    void restarts()
    {
        QFETCH(QString, point);
        QFETCH(bool, kioskRestarts);

        ManualScheduler clock;
        LedgerControl books(clock);
        auto c = bootOn(clock, books);
        Watch watch;
        toSummary(*c);

        if (point == u"create answered late")
            books.failNext(Endpoint::create, Fault::late, true);
        else if (point == u"created, pay not yet taken")
            books.failNext(Endpoint::pay, Fault::late, false);
        else if (point == u"pay answered late")
            books.failNext(Endpoint::pay, Fault::late, true);
        c->pay();
        live(clock, *c, watch, 2000);
        QCOMPARE(books.books().size(), 1);
        const bool approvedUnseen = point == u"approved unseen";

        if (kioskRestarts) {
            if (approvedUnseen)
                c->dispose();
            c.reset();
            if (approvedUnseen)
                QVERIFY(books.presentCard());
            clock.advance(1000);
            c = bootOn(clock, books);
        } else {
            books.restart(20'000);
            if (approvedUnseen)
                QVERIFY(books.presentCard());
        }
        live(clock, *c, watch, 30'000);

        int confirmations = 1;
        if (!approvedUnseen) {
            // The sale is picked up (or kept) on the payment page with a way
            // on, which leads to the order that already exists.
            QCOMPARE(c->step(), KioskStep::payment);
            if (tapToGoOn(*c))
                ++confirmations;
            live(clock, *c, watch, 3000);
            QVERIFY(c->order());
            QCOMPARE(c->order()->id, books.books().first().order.id);
            QVERIFY(books.presentCard());
        }
        live(clock, *c, watch, 60'000);

        checkBooks(books, confirmations);
        QCOMPARE(books.books().size(), 1);
        QCOMPARE(books.charges(), 1);
        QVERIFY(watch.longestStuckMs <= idleSeconds * 1000);
        if (!(approvedUnseen && kioskRestarts))
            QCOMPARE(watch.doneOrders, QStringList{books.books().first().order.id});
        QCOMPARE(c->step(), KioskStep::attract);
    }

    // Control was down when the kiosk started and held an order waiting for
    // its card: the kiosk keeps asking once Control is back, and picks the
    // order up while nobody is in a sale.
    void orderInProgressFoundOnceControlIsBack()
    {
        ManualScheduler clock;
        LedgerControl books(clock);
        const Order waiting = books.create({CartItem{.type = QStringLiteral("membership"), .id = 1,
                                                     .name = QStringLiteral("Monthly"), .amount = 150000}});
        books.pay(waiting.id);
        books.restart(25'000);
        auto c = bootOn(clock, books);
        Watch watch;
        QCOMPARE(c->serviceState(), ServiceState::outOfService);
        QCOMPARE(c->step(), KioskStep::attract);

        live(clock, *c, watch, 35'000);
        QCOMPARE(c->serviceState(), ServiceState::ready);
        QCOMPARE(c->step(), KioskStep::payment);
        QCOMPARE(c->order()->id, waiting.id);
        QVERIFY(books.presentCard());
        live(clock, *c, watch, 2000);
        QCOMPARE(c->step(), KioskStep::done);
    }

    // A resumed order whose payment never started offers paying on it, and
    // the countdown runs; one that makes no progress turns into "could not
    // confirm" with Finish, while Control is still asked about it.
    void resumedOrderAlwaysHasAWayOn_data()
    {
        QTest::addColumn<OrderState>("state");
        QTest::addColumn<PaymentState>("payment");
        QTest::addColumn<bool>("awaitsPayment");
        QTest::newRow("created, never paid") << OrderState::created << PaymentState::none << true;
        QTest::newRow("approved and stuck") << OrderState::paymentApproved << PaymentState::approved << false;
        QTest::newRow("a state the kiosk does not know") << OrderState::unknown << PaymentState::none << false;
    }

    void resumedOrderAlwaysHasAWayOn()
    {
        QFETCH(OrderState, state);
        QFETCH(PaymentState, payment);
        QFETCH(bool, awaitsPayment);

        ManualScheduler clock;
        LiveControlFixture control;
        Order held;
        held.id = QStringLiteral("A1");
        held.state = state;
        held.payment = payment;
        held.version = 3;
        held.amount = 150000;
        held.items = {OrderItem{.type = QStringLiteral("membership"), .id = 1, .name = QStringLiteral("Monthly"),
                                .total = 150000}};
        const QByteArray body = QByteArray::fromStdString(held.toJson().dump());
        control.server.route("GET", "/orders/current", FakeReply::json(200, body));
        control.server.route("GET", "/orders/A1", FakeReply::json(200, body));
        auto c = control.boot(clock, m_tokens);
        QVERIFY(processEventsUntil([&] { return c->step() == KioskStep::payment; }));
        QCOMPARE(c->orderAwaitsPayment(), awaitsPayment);
        QCOMPARE(c->idleTimerRunning(), awaitsPayment);
        if (awaitsPayment) {
            clock.advance(idleSeconds * 1000);
            QCOMPARE(c->step(), KioskStep::attract);
            return;
        }
        QVERIFY(!c->orderStalled());
        const auto polls = [&] { return control.count(QStringLiteral("/orders/A1?wait=25&version=3")); };
        for (int s = 0; s < idleSeconds && !c->orderStalled(); ++s) {
            clock.advance(1000);
            QCoreApplication::processEvents();
        }
        // Finish is offered, but a payment that may still end well is not
        // cut short by the countdown.
        QVERIFY(c->orderStalled());
        QVERIFY(!c->idleTimerRunning());
        const int before = polls();
        QVERIFY(processEventsUntil([&] {
            clock.advance(500);
            return polls() > before;
        }));
    }
};

KIOSK_TEST_GUILESS_MAIN(TestControllerOrderFaults)
#include "test_controller_order_faults.moc"
