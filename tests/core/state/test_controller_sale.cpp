/*
 * Walks the kiosk controller through whole sales against a fake HTTP server and a manual clock:
 * choosing, member lookup or sign-up, add-ons, codes, order creation, payment, and the polling
 * that follows an order to its end. Each test boots a controller from a LiveControlFixture with
 * routed or queued replies, drives it through the controller's calls, and checks the steps, cart,
 * order, error text, signals and idle countdown. orderJson builds answers about order A1 in the
 * server's shape. paying() brings a sale to the payment page with that order waiting for the card,
 * so the polling tests only add what comes after. Delayed replies keep coroutines pending so tests
 * can interleave leaving, retapping or closing.
 */
#include "live_control_fixture.h"
#include "temp_settings.h"
#include "test_main.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Catalog with a membership, two add-ons, gift cards and codes enabled. Because it has add-ons,
// the add-ons page joins the flow.
const QByteArray withAddons =
    R"({"memberships":[{"id":1,"name":"Monthly","amount":150000}],)"
    R"("addons":[{"id":31,"name":"Towel","amount":20000},{"id":32,"name":"Shake","amount":15000}],)"
    R"("gift_cards":{"enabled":true,"amounts":[100000]},"codes":{"enabled":true}})";
// Catalog with only the membership, so the flow has no add-ons page.
const QByteArray withoutAddons = R"({"memberships":[{"id":1,"name":"Monthly","amount":150000}]})";
// Health answer with the printer set to none. typicalFlows shows that a new member without an
// e-mail then gets an e-mail page.
const QByteArray noPrinter = R"({"kiosk_enabled":true,"terminal":"online","printer":"none"})";
// Lookup answer with member id 4821. backWalksTheFlowAndStartClears checks the first name, which
// is capitalised from this lower-case name.
const QByteArray foundAna = R"({"member":{"id":4821,"name":"ана петровска","valid_until":"2026-10-02"}})";

// Builds order A1 for 150000 minor units with one Monthly membership item. State, version and
// payment state vary per call, and payment defaults to WAITING_FOR_CARD. For example,
// orderJson("CREATED", 1, "NONE") is the fresh order before pay.
QByteArray orderJson(const char *state, int version, const char *payment = "WAITING_FOR_CARD")
{
    return QStringLiteral(R"({"id":"A1","state":"%1","version":%2,"amount":150000,"discount":0,)"
                          R"("payment":{"state":"%3"},)"
                          R"("items":[{"type":"membership","id":1,"name":"Monthly","total":150000}]})")
        .arg(QLatin1String(state))
        .arg(version)
        .arg(QLatin1String(payment))
        .toUtf8();
}

// The Towel add-on from withAddons, 20000 minor units, toggled in and out of the cart by several
// tests.
Product towel()
{
    return Product{.id = 31, .name = QStringLiteral("Towel"), .amount = 20000};
}

} // namespace

// QtTest suite. Each private slot is a test function, and each _data slot supplies rows that its
// namesake reads with QFETCH.
class TestControllerSale : public QObject {
    Q_OBJECT

private:
    // Cleared before every test and every row, so settings never leak between them.
    TempSettings m_settingsFolder;
    MemoryTokenStore m_tokens;

    // A sale that has reached the payment page with order A1 waiting for the card.
    std::unique_ptr<KioskController> paying(ManualScheduler &clock, LiveControlFixture &control)
    {
        // Routes the lookup, order creation and pay. After pay answers PAYMENT_PENDING at version
        // 2, the controller long-polls A1 from that version, so callers must queue their poll
        // answers before calling this.
        control.setCatalog(FakeReply::json(200, withoutAddons));
        control.server.route("POST", "/members/find", FakeReply::json(200, foundAna));
        control.server.route("POST", "/orders", FakeReply::json(200, orderJson("CREATED", 1, "NONE")));
        control.server.route("POST", "/orders/A1/pay", FakeReply::json(200, orderJson("PAYMENT_PENDING", 2)));
        auto controller = control.boot(clock, m_tokens);
        controller->start();
        controller->choose(controller->catalog().memberships.first());
        runTask(controller->lookup(QStringLiteral("070123456")));
        runTask(controller->pay());
        return controller;
    }

private slots:
    void init() { m_settingsFolder.clear(); }

    // Each row sets config, health and catalog and lists the pages the sale should pass through.
    // Add-ons appear only with withAddons and the photo page only with the camera on. Details are
    // asked only of new members, and the e-mail page only when no address is known and there is no
    // printer. A member coming from the profile skips the member page.
    void typicalFlows_data()
    {
        QTest::addColumn<QString>("sale");
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QByteArray>("health");
        QTest::addColumn<QByteArray>("catalog");
        QTest::addColumn<QList<KioskStep>>("steps");

        using S = KioskStep;
        QTest::newRow("member buys a membership, add-ons on offer")
            << "member" << QByteArray("{}") << LiveControlFixture::healthy() << withAddons
            << QList<S>{S::catalog, S::member, S::addons, S::summary, S::payment};
        QTest::newRow("new member, camera, add-ons")
            << "new with email" << QByteArray(R"({"camera_enabled":true})") << LiveControlFixture::healthy()
            << withAddons
            << QList<S>{S::catalog, S::member, S::details, S::photo, S::addons, S::summary, S::payment};
        QTest::newRow("new member without e-mail, no printer, no add-ons, no camera")
            << "new without email" << QByteArray("{}") << noPrinter << withoutAddons
            << QList<S>{S::catalog, S::member, S::details, S::email, S::summary, S::payment};
        QTest::newRow("new member with e-mail, no printer")
            << "new with email" << QByteArray("{}") << noPrinter << withoutAddons
            << QList<S>{S::catalog, S::member, S::details, S::summary, S::payment};
        QTest::newRow("gift card by a member, no add-ons")
            << "gift card" << QByteArray("{}") << LiveControlFixture::healthy() << withoutAddons
            << QList<S>{S::catalog, S::giftcard, S::member, S::summary, S::payment};
        QTest::newRow("member from the profile, add-ons on offer")
            << "profile" << QByteArray("{}") << LiveControlFixture::healthy() << withAddons
            << QList<S>{S::catalog, S::addons, S::summary, S::payment};
    }

    void typicalFlows()
    {
        QFETCH(QString, sale);
        QFETCH(QByteArray, config);
        QFETCH(QByteArray, health);
        QFETCH(QByteArray, catalog);
        QFETCH(QList<KioskStep>, steps);

        ManualScheduler clock;
        LiveControlFixture control;
        // All three are set before boot because the controller reads them while booting.
        control.setConfig(FakeReply::json(200, config));
        control.setHealth(FakeReply::json(200, health));
        control.setCatalog(FakeReply::json(200, catalog));
        control.server.route("POST", "/members/find", FakeReply::json(200, foundAna));
        control.server.route("POST", "/members/profile",
                             FakeReply::json(200, R"({"member":{"id":4821,"name":"Ана"}})"));
        auto c = control.boot(clock, m_tokens);
        // A ready service is needed, or start() and openProfile() stay on the attract screen.
        QCOMPARE(c->serviceState(), ServiceState::ready);

        // Walk the sale through its pages, recording every page entered.
        QList<KioskStep> visited;
        // Records a step only when it differs from the last one recorded, because changed() fires
        // many times on the same page.
        connect(c.get(), &KioskController::changed, this, [&] {
            if (visited.isEmpty() || visited.last() != c->step())
                visited << c->step();
        });
        const Membership monthly = c->catalog().memberships.first();
        // For the profile row, recording restarts once the profile page is open, so the expected
        // list begins at the catalog that renewing opens.
        if (sale == u"profile") {
            c->openProfile();
            runTask(c->profileScan(QStringLiteral("M-4821")));
            QCOMPARE(c->step(), KioskStep::profile);
            visited.clear();
            c->renewFromProfile();
            c->choose(monthly);
        } else if (sale == u"gift card") {
            c->start();
            c->startGiftCard();
            // A 100000 minor-unit gift card, then a lookup of the member who buys it.
            c->chooseGiftCard(100000, std::nullopt);
            QVERIFY(runTask(c->lookup(QStringLiteral("070123456"))));
        } else {
            c->start();
            c->choose(monthly);
            if (sale == u"member") {
                QVERIFY(runTask(c->lookup(QStringLiteral("070123456"))));
            } else {
                c->chooseNew();
                MemberInput input{.name = QStringLiteral("Petra Nova"), .phone = QStringLiteral("070111222")};
                if (sale == u"new with email")
                    input.email = QStringLiteral("petra@example.mk");
                c->submitDetails(input);
                // The photo and e-mail pages appear only in some rows, so each is answered only
                // when it is reached.
                if (c->step() == KioskStep::photo)
                    c->submitPhoto(QStringLiteral("cGhvdG8="));
                if (c->step() == KioskStep::email)
                    c->submitEmail(QStringLiteral("petra@example.mk"));
            }
        }
        if (c->step() == KioskStep::addons)
            c->submitAddons();
        QCOMPARE(c->step(), KioskStep::summary);
        // pay() is never called. The payment page is appended by hand as the flow's last page
        // after the summary.
        visited << KioskStep::payment;

        // The email page, once passed, leaves the flow as the address is known now.
        QList<KioskStep> expected = steps;
        QCOMPARE(visited, expected);
        // So flow() matches the row only when the row has no e-mail page.
        if (!steps.contains(KioskStep::email))
            QCOMPARE(c->flow(), steps);
        // Step numbers follow flow(): the count is its size, the summary's index is its position,
        // and done has no index because it is outside the flow.
        QCOMPARE(c->stepCount(), int(c->flow().size()));
        QCOMPARE(c->stepIndexOf(KioskStep::summary), int(c->flow().indexOf(KioskStep::summary)));
        QVERIFY(!c->stepIndexOf(KioskStep::done));
    }

    void backWalksTheFlowAndStartClears()
    {
        ManualScheduler clock;
        LiveControlFixture control;
        control.setCatalog(FakeReply::json(200, withAddons));
        control.server.route("POST", "/members/find", FakeReply::json(200, foundAna));
        auto c = control.boot(clock, m_tokens);
        c->start();
        c->choose(c->catalog().memberships.first());
        QVERIFY(runTask(c->lookup(QStringLiteral("070123456"))));
        QCOMPARE(c->step(), KioskStep::addons);
        // The first name is taken from the found member and shown capitalised.
        QCOMPARE(c->firstName(), QStringLiteral("Ана"));
        c->back();
        QCOMPARE(c->step(), KioskStep::member);
        // From the member page, two backs pass the catalog and reach attract. The cart is kept and
        // no countdown runs. start() then begins a sale with an empty cart and no member match.
        c->back();
        c->back();
        QCOMPARE(c->step(), KioskStep::attract);
        QVERIFY(c->cart().mainItem);
        QVERIFY(!c->idleTimerRunning());
        c->start();
        QCOMPARE(c->step(), KioskStep::catalog);
        QVERIFY(!c->cart().mainItem);
        QVERIFY(!c->memberMatch());
    }

    void startNeedsAReadyService()
    {
        ManualScheduler clock;
        LiveControlFixture control;
        // With the kiosk disabled in health, neither start() nor openProfile() leaves the attract
        // screen.
        control.setHealth(FakeReply::json(200, R"({"kiosk_enabled":false})"));
        auto c = control.boot(clock, m_tokens);
        c->start();
        c->openProfile();
        QCOMPARE(c->step(), KioskStep::attract);
    }

    // A null member and a server error both end as "not found" on the member page.
    void lookupThatFindsNobody_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("no member") << FakeReply::json(200, R"({"member":null})");
        QTest::newRow("failure counts as not found") << FakeReply::json(500, R"({"message":"members down"})");
    }

    void lookupThatFindsNobody()
    {
        QFETCH(FakeReply, reply);
        ManualScheduler clock;
        LiveControlFixture control;
        control.server.route("POST", "/members/find", reply);
        auto c = control.boot(clock, m_tokens);
        c->start();
        c->choose(c->catalog().memberships.first());
        QSignalSpy changed(c.get(), &KioskController::changed);
        // For the error row, the server's message is expected as a debug log line. ignoreMessage
        // both silences it and fails the test if it never comes.
        if (reply.status >= 400)
            QTest::ignoreMessage(QtDebugMsg, "control: members down");
        QVERIFY(!runTask(c->lookup(QStringLiteral("nobody@example.mk"))));
        QCOMPARE(c->step(), KioskStep::member);
        QCOMPARE(c->error(),
                 QStringLiteral("We could not find that account. Try again or sign up as new."));
        // One notify for the error. The typed text goes to the server as the query, unchanged.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(control.server.requests().last().body, QByteArray(R"({"query":"nobody@example.mk"})"));
    }

    void lookupAnsweredAfterTheCustomerLeftIsDropped()
    {
        ManualScheduler clock;
        LiveControlFixture control;
        control.server.route("POST", "/members/find", FakeReply::json(200, foundAna).after(200));
        auto c = control.boot(clock, m_tokens);
        c->start();
        c->choose(c->catalog().memberships.first());
        auto pending = c->lookup(QStringLiteral("070123456"));
        c->finish();
        // The lookup answered after finish() returns false and leaves no match on the attract
        // screen.
        QVERIFY(!runTask(std::move(pending)));
        QCOMPARE(c->step(), KioskStep::attract);
        QVERIFY(!c->memberMatch());
    }

    // The check's answer decides the outcome. An ok answer applies the code. A refusal shows its
    // message, or "HTTP 422" without one. ok:false with no message shows a generic line. A 500
    // says codes cannot be checked.
    void codes_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QString>("codeError");

        QTest::newRow("accepted") << FakeReply::json(200, R"({"ok":true,"kind":"coupon","code":"JOINNOW10",)"
                                                          R"("label":"10% off","discount":15000})")
                                  << true << QString();
        QTest::newRow("refused with a message")
            << FakeReply::json(422, R"({"message":"Expired coupon"})") << false << "Expired coupon";
        QTest::newRow("refused without a message") << FakeReply::json(422, "{}") << false << "HTTP 422";
        QTest::newRow("not ok and no message")
            << FakeReply::json(200, R"({"ok":false})") << false << "That code does not work here.";
        QTest::newRow("check fails") << FakeReply::json(500, "{}") << false << "Codes cannot be checked right now.";
    }

    void codes()
    {
        QFETCH(FakeReply, reply);
        QFETCH(bool, applied);
        QFETCH(QString, codeError);

        ManualScheduler clock;
        LiveControlFixture control;
        control.setCatalog(FakeReply::json(200, withAddons));
        control.server.route("POST", "/codes/check", reply);
        auto c = control.boot(clock, m_tokens);
        c->start();
        c->choose(c->catalog().memberships.first());
        // The towel is added so the request must list both the membership and the add-on.
        c->toggleAddon(towel());

        QSignalSpy changed(c.get(), &KioskController::changed);
        // The code is trimmed but not upper-cased before sending. The applied code and label come
        // from the answer.
        QCOMPARE(runTask(c->applyCode(QStringLiteral("  joinnow10 "))), applied);
        // Two notifies, one when checking starts and one when the answer lands, on every row.
        QCOMPARE(changed.count(), 2);
        QVERIFY(!c->checkingCode());
        QCOMPARE(control.server.requests().last().body,
                 QByteArray(R"({"code":"joinnow10","items":[{"type":"membership","id":1,"qty":1},)"
                            R"({"type":"product","id":31,"qty":1}]})"));
        if (applied) {
            QVERIFY(!c->codeError());
            QCOMPARE(c->cart().code, QStringLiteral("JOINNOW10"));
            QCOMPARE(c->cart().codeLabel, QStringLiteral("10% off"));
            // Membership 150000 plus towel 20000 is 170000, less the 15000 discount, giving
            // 155000.
            QCOMPARE(c->cart().totalMinor(), 170000 - 15000);
            // The discount belonged to the old items.
            c->toggleAddon(towel());
            // Toggling the towel off changes the items, so the code and its discount are dropped
            // with it.
            QVERIFY(!c->cart().code);
            QCOMPARE(c->cart().discountMinor, 0);
            QVERIFY(!c->hasAddon(towel()));
        } else {
            QCOMPARE(c->codeError(), codeError);
            QVERIFY(!c->cart().code);
        }
    }

    // The sale tells its own changes, at the controller's notify and after
    // the step's: a change of the profile visit or a tick of the countdown
    // does not wake what follows the sale, and a notify that changed nothing
    // of the sale says nothing on its signal.
    void saleTellsItsOwnChanges()
    {
        ManualScheduler clock;
        LiveControlFixture control;
        control.setCatalog(FakeReply::json(200, withAddons));
        control.server.route("POST", "/codes/check",
                             FakeReply::json(200, R"({"ok":true,"kind":"coupon","code":"JOINNOW10","discount":15000})"));
        // The profile answer is delayed 100 ms so the scan is still pending when its first signals
        // are checked.
        control.server.route("POST", "/members/profile", FakeReply::json(200, "{}").after(100));
        auto c = control.boot(clock, m_tokens);
        QStringList told;
        connect(c.get(), &KioskController::stepChanged, c.get(), [&] { told << "step"; });
        connect(&c->sale(), &KioskSale::changed, c.get(), [&] { told << "sale"; });
        connect(&c->profileVisit(), &KioskProfileVisit::changed, c.get(), [&] { told << "profile"; });
        connect(c.get(), &KioskController::idleChanged, c.get(), [&] { told << "idle"; });
        connect(c.get(), &KioskController::changed, c.get(), [&] { told << "changed"; });
        // Returns the names collected so far and empties the list for the next check.
        const auto take = [&] { return std::exchange(told, QStringList()); };

        c->start();
        // start() moves the step and starts the idle countdown but changes nothing of the sale.
        QCOMPARE(take(), QStringList({"step", "idle", "changed"}));
        c->choose(c->catalog().memberships.first());
        QCOMPARE(take(), QStringList({"step", "sale", "changed"}));
        c->toggleAddon(towel());
        QCOMPARE(take(), QStringList({"sale", "changed"}));
        QVERIFY(runTask(c->applyCode(QStringLiteral("joinnow10"))));
        // applyCode notifies twice, as checking starts and when the answer lands, and the sale
        // tells before the controller each time.
        QCOMPARE(take(), QStringList({"sale", "changed", "sale", "changed"}));

        // An event about another order: nothing moved, nothing told.
        Order other;
        // An event about order B2 matches no order of this sale.
        other.id = QStringLiteral("B2");
        Q_EMIT c->client()->orderEvent(other);
        QCOMPARE(take(), QStringList());

        // The countdown's last seconds.
        clock.advance(qint64(c->idleSecondsLeft() - 5) * 1000);
        // The clock stops 5 s before the end so the kiosk stays on the page. Only idle and changed
        // may fire.
        QVERIFY(!told.isEmpty());
        for (const QString &signal : take())
            QVERIFY2(signal == u"idle" || signal == u"changed", qPrintable(signal));

        // The profile visit's change on a page of the sale.
        auto asking = c->profileScan(QStringLiteral("KV1"));
        // Starting a scan from a sale page is the visit's change alone.
        QCOMPARE(take(), QStringList({"profile", "changed"}));
        // Its answer finds the customer elsewhere and moves nothing of the
        // sale (a refresh may tell the connection's meanwhile).
        runTask(std::move(asking));
        // The empty profile answer finds nobody, and the sale stays on the member page it was on.
        QVERIFY(!told.contains("sale"));
        QVERIFY(!told.contains("step"));
        QCOMPARE(c->step(), KioskStep::member);
    }

    // The customer went back and changed the add-ons while the code was
    // checked: its discount was for other items, so the answer is dropped.
    void codeAnswerForOtherItemsIsDropped()
    {
        ManualScheduler clock;
        LiveControlFixture control;
        control.setCatalog(FakeReply::json(200, withAddons));
        control.server.route("POST", "/members/find", FakeReply::json(200, foundAna));
        control.server.route("POST", "/codes/check",
                             FakeReply::json(200, R"({"ok":true,"kind":"coupon","code":"SPRING","discount":6000})")
                                 .after(300));
        auto c = control.boot(clock, m_tokens);
        c->start();
        c->choose(c->catalog().memberships.first());
        // The lookup leads to the add-ons page, and submitting none chosen leads on to the
        // summary.
        QVERIFY(runTask(c->lookup(QStringLiteral("070"))));
        c->submitAddons();
        QCOMPARE(c->step(), KioskStep::summary);

        auto checking = c->applyCode(QStringLiteral("SPRING"));
        QVERIFY(c->checkingCode());
        c->toggleAddon(towel());
        // The check returns false, and the cart keeps the newly added towel with no code and no
        // discount.
        QVERIFY(!runTask(std::move(checking)));
        QVERIFY(!c->checkingCode());
        QVERIFY(!c->cart().code);
        QCOMPARE(c->cart().discountMinor, 0);
        QCOMPARE(c->cart().addons.size(), 1);
    }

    void blankCodeIsNotChecked()
    {
        ManualScheduler clock;
        LiveControlFixture control;
        auto c = control.boot(clock, m_tokens);
        c->start();
        c->choose(c->catalog().memberships.first());
        const int requests = control.server.requests().size();
        QSignalSpy changed(c.get(), &KioskController::changed);
        // A code of only spaces is refused before any request is made and without a notify.
        QVERIFY(!runTask(c->applyCode(QStringLiteral("   "))));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(control.server.requests().size(), requests);
    }

    void paySendsTheOrderAndFollowsIt()
    {
        ManualScheduler clock;
        LiveControlFixture control;
        control.setHealth(FakeReply::json(200, noPrinter));
        control.server.route("POST", "/orders",
                             FakeReply::json(200, QByteArray(orderJson("CREATED", 1, "NONE"))
                                                      .replace(R"("discount":0)", R"("discount":5000)")));
        control.server.route("POST", "/orders/A1/pay", FakeReply::json(200, orderJson("PAYMENT_PENDING", 2)));
        // The queued reply that never answers holds the long poll that follows pay open, so the
        // order stays as pay left it.
        control.server.enqueue(FakeReply::never());
        auto c = control.boot(clock, m_tokens);
        c->start();
        c->choose(c->catalog().memberships.first());
        c->chooseNew();
        c->submitDetails(MemberInput{.name = QStringLiteral("Petra Nova"),
                                     .email = QStringLiteral("petra@example.mk"),
                                     .phone = QStringLiteral("070111222"),
                                     .agreements = {QStringLiteral("terms")}});
        QCOMPARE(c->step(), KioskStep::summary);

        QSignalSpy changed(c.get(), &KioskController::changed);
        runTask(c->pay());
        QCOMPARE(c->step(), KioskStep::payment);
        QVERIFY(c->order());
        QCOMPARE(c->order()->state, OrderState::paymentPending);
        QCOMPARE(c->cart().discountMinor, 5000);
        // Entering payment, order created, payment started.
        QCOMPARE(changed.count(), 3);
        // While the terminal waits for the card, the idle countdown is stopped so it cannot end
        // the sale.
        QVERIFY(!c->idleTimerRunning());

        // The create request is the one before last, because the pay request follows it.
        const RecordedRequest &create = control.server.requests().at(control.server.requests().size() - 2);
        QCOMPARE(create.target, QStringLiteral("/orders"));
        // The new member's details go with the order, and their e-mail is used as the invoice
        // address.
        QCOMPARE(create.body, QByteArray(R"({"items":[{"type":"membership","id":1,"qty":1}],)"
                                         R"("member":{"name":"Petra Nova","email":"petra@example.mk",)"
                                         R"("phone":"070111222","agreements":["terms"]},)"
                                         R"("email_invoice_to":"petra@example.mk"})"));
        // After pay answers version 2, the controller long-polls A1 for anything newer, with
        // wait=25.
        QVERIFY(processEventsUntil([&] { return control.count("/orders/A1?wait=25&version=2") == 1; }));
    }

    // Control refused to make the order, or may have made it without the
    // kiosk learning its id: either way Control says there is none, and the
    // page shows the failure with Try again, which makes a new order.
    void orderNotMadeStaysOnThePaymentPage_data()
    {
        // Each row gives the create answer, the expected error (empty means any non-empty text),
        // and how often the current order is asked for. A 409 refusal asks nothing. An answer
        // without a state, or an HTML 502, may hide an order that was made, so the kiosk asks
        // once.
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("currentOrderAsked");
        QTest::newRow("order refused") << FakeReply::json(409, R"({"message":"Terminal busy"})")
                                       << "Terminal busy" << 0;
        QTest::newRow("order without state") << FakeReply::json(200, R"({"id":"A1"})") << "" << 1;
        QTest::newRow("proxy's 502") << FakeReply::raw(502, "text/html", "<h1>Bad Gateway</h1>")
                                     << "Unexpected reply from Control (HTTP 502)" << 1;
    }

    void orderNotMadeStaysOnThePaymentPage()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, error);
        QFETCH(int, currentOrderAsked);

        ManualScheduler clock;
        LiveControlFixture control;
        control.server.route("POST", "/orders", reply);
        control.server.route("POST", "/members/find", FakeReply::json(200, foundAna));
        auto c = control.boot(clock, m_tokens);
        c->start();
        c->choose(c->catalog().memberships.first());
        runTask(c->lookup(QStringLiteral("070")));
        const int asked = control.count("/orders/current");
        runTask(c->pay());

        QCOMPARE(c->step(), KioskStep::payment);
        QVERIFY(!c->order());
        QVERIFY(c->error());
        QVERIFY(!c->error()->isEmpty());
        // An empty expected error only requires that some message is shown.
        if (!error.isEmpty())
            QCOMPARE(*c->error(), error);
        QCOMPARE(control.count("/orders/current") - asked, currentOrderAsked);
        // Left alone, the failure page goes back to the attract screen.
        QVERIFY(c->idleTimerRunning());
        // 90 s of idle time on the failure page ends the sale.
        clock.advance(90'000);
        QCOMPARE(c->step(), KioskStep::attract);
    }

    // The order was made but no answer came back: Control holds it, so the
    // kiosk takes it up and pays on it rather than making a second order.
    void orderMadeWithoutAnAnswerIsTakenUp()
    {
        ManualScheduler clock;
        LiveControlFixture control;
        // The connection is reset, so the kiosk cannot know whether the order exists and asks for
        // the current one.
        control.server.route("POST", "/orders", FakeReply::resetConnection());
        control.server.route("GET", "/orders/current", FakeReply::json(200, orderJson("CREATED", 1, "NONE")));
        control.server.route("POST", "/orders/A1/pay", FakeReply::json(200, orderJson("PAYMENT_PENDING", 2)));
        // The hanging queued reply holds the long poll after pay open.
        control.server.enqueue(FakeReply::never());
        control.server.route("POST", "/members/find", FakeReply::json(200, foundAna));
        auto c = control.boot(clock, m_tokens);
        c->start();
        c->choose(c->catalog().memberships.first());
        runTask(c->lookup(QStringLiteral("070")));
        runTask(c->pay());

        // One create and one pay, made on the order learned from /orders/current, and no error
        // shown.
        QCOMPARE(control.count("/orders"), 1);
        QCOMPARE(control.count("/orders/A1/pay"), 1);
        QVERIFY(c->order());
        QCOMPARE(c->order()->state, OrderState::paymentPending);
        QVERIFY(!c->error());
        QVERIFY(!c->idleTimerRunning());
    }

    // Whether the terminal was asked is unknown after a failed `pay`: the
    // order is kept and Control asked at once where it stands. Only when it
    // says the payment never started is paying offered, on the same order.
    void lostAnswerToPayAsksControl_data()
    {
        // Rows cover a failed status, a reset, a body cut off after 20 bytes and a non-JSON body,
        // each paired with what the server then reports. Only a CREATED order with payment NONE
        // counts as awaiting payment.
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QByteArray>("controlSays");
        QTest::addColumn<bool>("awaitsPayment");
        QTest::newRow("503, payment started") << FakeReply::json(503, "{}") << orderJson("PAYMENT_PENDING", 2)
                                              << false;
        QTest::newRow("reset, payment started") << FakeReply::resetConnection()
                                                << orderJson("PAYMENT_PENDING", 2) << false;
        QTest::newRow("body cut short, approved")
            << FakeReply::json(200, orderJson("PAYMENT_PENDING", 2)).cutAfter(20)
            << orderJson("PAYMENT_APPROVED", 3, "APPROVED") << false;
        QTest::newRow("unreadable, never started")
            << FakeReply::raw(200, "text/plain", "starting") << orderJson("CREATED", 1, "NONE") << true;
        QTest::newRow("refused, never started")
            << FakeReply::json(409, R"({"message":"Terminal offline"})") << orderJson("CREATED", 1, "NONE") << true;
    }

    void lostAnswerToPayAsksControl()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QByteArray, controlSays);
        QFETCH(bool, awaitsPayment);

        ManualScheduler clock;
        LiveControlFixture control;
        control.server.route("POST", "/orders", FakeReply::json(200, orderJson("CREATED", 1, "NONE")));
        control.server.route("POST", "/orders/A1/pay", reply);
        // The status question is answered by the order's own GET, which the kiosk sends as a long
        // poll with version -1.
        control.server.route("GET", "/orders/A1", FakeReply::json(200, controlSays));
        control.server.route("POST", "/members/find", FakeReply::json(200, foundAna));
        auto c = control.boot(clock, m_tokens);
        c->start();
        c->choose(c->catalog().memberships.first());
        runTask(c->lookup(QStringLiteral("070")));
        runTask(c->pay());

        // Until Control answers, neither the order held nor a button counts.
        QVERIFY(c->order());
        // Whatever went wrong, the order A1 learned from create is held, not dropped.
        QCOMPARE(c->order()->id, QStringLiteral("A1"));
        QVERIFY(c->orderUnconfirmed());
        QVERIFY(!c->orderAwaitsPayment());
        QVERIFY(!c->idleTimerRunning());
        QVERIFY(processEventsUntil([&] { return !c->orderUnconfirmed(); }));
        QCOMPARE(control.count("/orders/A1?wait=25&version=-1"), 1);
        // Once confirmed, the held order is exactly what the server reported.
        QCOMPARE(c->order()->toJson(), Order::fromJson(JsonRead::parse(controlSays)).toJson());
        QCOMPARE(c->orderAwaitsPayment(), awaitsPayment);
        // The countdown runs only when the order can be paid again, because otherwise a payment
        // may be under way.
        QCOMPARE(c->idleTimerRunning(), awaitsPayment);
        QCOMPARE(c->step(), KioskStep::payment);

        if (awaitsPayment) {
            // Paying again is a `pay` on the same order, never a new one.
            control.server.route("POST", "/orders/A1/pay", FakeReply::json(200, orderJson("PAYMENT_PENDING", 2)));
            // A GET that never answers holds any later poll, so only the retry's answer moves the
            // order.
            control.server.route("GET", "/orders/A1", FakeReply::never());
            runTask(c->pay());
            QCOMPARE(c->order()->state, OrderState::paymentPending);
            QVERIFY(!c->idleTimerRunning());
        }
        // Across every row only one order was ever created.
        QCOMPARE(control.count("/orders"), 1);
    }

    void pollingFollowsTheOrder()
    {
        ManualScheduler clock;
        LiveControlFixture control;
        // Nothing changed, then the same version in another state, then a
        // failure, then the end.
        control.server.enqueue(FakeReply::json(200, orderJson("PAYMENT_PENDING", 2)).after(100));
        // The second answer keeps version 2 but changes the state, and the third is a failure.
        control.server.enqueue(FakeReply::json(200, orderJson("PAYMENT_APPROVED", 2, "APPROVED")));
        control.server.enqueue(FakeReply::json(502, "{}"));
        control.server.enqueue(FakeReply::json(200, orderJson("COMPLETED", 5, "APPROVED")).after(100));
        auto c = paying(clock, control);
        const QString first = QStringLiteral("/orders/A1?wait=25&version=2");

        QVERIFY(processEventsUntil([&] { return control.count(first) == 1; }));
        // 300 ms of real time covers the first answer's delay. The next poll waits on the manual
        // clock, not on real time.
        QTest::qWait(300);
        // An unchanged answer waits 500 ms before asking again.
        QCOMPARE(control.count(first), 1);
        // The repeat after an unchanged answer is 500 ms of manual clock. At 499 ms nothing is
        // sent, and the last 1 ms sends the second poll.
        clock.advance(499);
        QTest::qWait(50);
        QCOMPARE(control.count(first), 1);
        // The third poll's 502 is logged at debug level. Expecting it here keeps the log from
        // failing the test.
        QTest::ignoreMessage(QtDebugMsg, "control: HTTP 502");
        clock.advance(1);
        QVERIFY(processEventsUntil([&] { return c->order()->state == OrderState::paymentApproved; }));
        // A changed state is asked about again at once, and fails.
        QVERIFY(processEventsUntil([&] { return control.count(first) == 3; }));
        // After the failure the pause is 2000 ms. At 1999 ms nothing is sent, and the last 1 ms
        // sends the fourth poll.
        QTest::qWait(100);
        clock.advance(1999);
        QTest::qWait(50);
        QCOMPARE(control.count(first), 3);
        clock.advance(1);
        QVERIFY(processEventsUntil([&] { return control.count(first) == 4; }));
        QVERIFY(processEventsUntil([&] { return c->step() == KioskStep::done; }));
        // The final answer's version 5 replaces the held order, and COMPLETED moves the sale to
        // done.
        QCOMPARE(c->order()->version, 5);
        // The done page counts down from 20 s.
        QVERIFY(c->idleTimerRunning());
        // On done the countdown starts from 20 s, and no further poll goes out.
        QCOMPARE(c->idleSecondsLeft(), 20);
        const int requests = control.server.requests().size();
        QTest::qWait(100);
        QCOMPARE(control.server.requests().size(), requests);
    }

    // Wire words are Control's: matched in any case, and a word the kiosk
    // does not know keeps the order in progress (it may well be paid), never
    // failed.
    void stateWordsOfAPoll_data()
    {
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<OrderState>("state");
        QTest::addColumn<KioskStep>("step");
        QTest::newRow("lower case completed") << QByteArray("completed") << OrderState::completed << KioskStep::done;
        QTest::newRow("mixed case declined")
            << QByteArray("Payment_Declined") << OrderState::paymentDeclined << KioskStep::payment;
        QTest::newRow("unknown word") << QByteArray("SETTLED_ELSEWHERE") << OrderState::unknown << KioskStep::payment;
        QTest::newRow("failed") << QByteArray("FAILED") << OrderState::failed << KioskStep::payment;
    }

    void stateWordsOfAPoll()
    {
        QFETCH(QByteArray, word);
        QFETCH(OrderState, state);
        QFETCH(KioskStep, step);

        ManualScheduler clock;
        LiveControlFixture control;
        // Version 3 marks this answer, so the test can wait until it has been applied.
        control.server.enqueue(FakeReply::json(200, orderJson(word.constData(), 3)));
        control.server.enqueue(FakeReply::never());
        auto c = paying(clock, control);
        QVERIFY(processEventsUntil([&] { return c->order()->version == 3; }));
        QCOMPARE(c->order()->state, state);
        QCOMPARE(c->step(), step);
        if (state == OrderState::unknown) {
            // Still followed, and no countdown cuts it short.
            QVERIFY(processEventsUntil([&] { return control.count("/orders/A1?wait=25&version=3") == 1; }));
            // An unknown state keeps the countdown stopped and is not reported as stalled.
            QVERIFY(!c->idleTimerRunning());
            QVERIFY(!c->orderStalled());
        }
    }

    // A poll answered with another order than the one asked about is no
    // answer: the loop pauses as after a failure instead of asking again at
    // once, forever.
    void pollAnsweredAboutAnotherOrderPauses()
    {
        ManualScheduler clock;
        LiveControlFixture control;
        auto c = paying(clock, control);
        control.server.route("GET", "/orders/A1",
                             FakeReply::json(200, QByteArray(orderJson("COMPLETED", 9)).replace("A1", "B7")));
        const auto polls = [&] { return control.count("/orders/A1?wait=25&version=2"); };
        QVERIFY(processEventsUntil([&] { return polls() == 1; }));
        QTest::qWait(200);
        QCOMPARE(polls(), 1);
        // The same 2000 ms pause as after a failure: nothing at 1999 ms, the second poll at 2000
        // ms.
        clock.advance(1999);
        QTest::qWait(50);
        QCOMPARE(polls(), 1);
        clock.advance(1);
        QVERIFY(processEventsUntil([&] { return polls() == 2; }));
        // The held order is untouched: still A1 and still pending.
        QCOMPARE(c->order()->id, QStringLiteral("A1"));
        QCOMPARE(c->order()->state, OrderState::paymentPending);
    }

    void leavingTheSaleDropsALongPollAnswer()
    {
        ManualScheduler clock;
        LiveControlFixture control;
        // This answer completes the order after 200 ms, by which time the kiosk has already left.
        control.server.enqueue(FakeReply::json(200, orderJson("COMPLETED", 9, "APPROVED")).after(200));
        auto c = paying(clock, control);
        QVERIFY(processEventsUntil([&] { return control.count("/orders/A1?wait=25&version=2") == 1; }));
        c->finish();
        QSignalSpy changed(c.get(), &KioskController::changed);
        // 400 ms covers the delayed answer. Nothing is told and no new poll follows it.
        QTest::qWait(400);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(c->step(), KioskStep::attract);
        QVERIFY(!c->order());
        QCOMPARE(control.count("/orders/A1?wait=25&version=2"), 1);
    }

    // A kiosk closing in the middle of a long poll lets go of its client at
    // once: a call left waiting would keep it, and its connections, alive
    // past the program's event loop.
    void closingDuringALongPollLetsGoOfTheClient()
    {
        ManualScheduler clock;
        LiveControlFixture control;
        // A 30 s delay keeps the poll open while the controller is destroyed.
        control.server.enqueue(FakeReply::json(200, orderJson("COMPLETED", 9, "APPROVED")).after(30000));
        auto c = paying(clock, control);
        QVERIFY(processEventsUntil([&] { return control.count("/orders/A1?wait=25&version=2") == 1; }));
        // Only a weak reference is kept, so the test itself does not keep the client alive.
        const std::weak_ptr<ControlClient> client = c->client();

        c.reset();

        QVERIFY(client.expired());
    }

    void orderEvents()
    {
        ManualScheduler clock;
        LiveControlFixture control;
        control.server.enqueue(FakeReply::never());
        auto c = paying(clock, control);
        ControlClient *client = c->client().get();
        QSignalSpy changed(c.get(), &KioskController::changed);

        // A completed order with another id is ignored: no notify, and the sale stays on payment.
        Order other = c->order()->copyWith(Order::Changes{.state = OrderState::completed});
        other.id = QStringLiteral("B2");
        Q_EMIT client->orderEvent(other);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(c->step(), KioskStep::payment);

        // A declined card stays on the page and lets the countdown run again.
        Q_EMIT client->orderEvent(
            c->order()->copyWith(Order::Changes{.state = OrderState::paymentDeclined, .payment = PaymentState::declined}));
        // A decline arriving by event is one notify and restarts the countdown.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(c->step(), KioskStep::payment);
        QVERIFY(c->idleTimerRunning());

        // Try again stops it once more. It notifies as the request starts
        // (the page shows progress) and when the answer arrives.
        control.server.route("POST", "/orders/A1/pay", FakeReply::json(200, orderJson("PAYMENT_PENDING", 7)));
        runTask(c->retryPayment());
        QCOMPARE(c->order()->version, 7);
        QVERIFY(!c->idleTimerRunning());
        // Three notifies in all: the decline, then the retry's start and its answer.
        QCOMPARE(changed.count(), 3);

        Q_EMIT client->orderEvent(c->order()->copyWith(Order::Changes{.state = OrderState::completed}));
        QCOMPARE(c->step(), KioskStep::done);
    }

    // Control may settle the payment in its answer to pay: a code that covers
    // the whole amount, a terminal that declines at once. A live Control
    // sends no event afterwards and a poll is not asked for a final order.
    void paymentSettledInTheAnswerToPay_data()
    {
        QTest::addColumn<QString>("firstAnswer");
        QTest::addColumn<QString>("retryAnswer"); // empty: no retry
        QTest::addColumn<KioskStep>("step");
        QTest::addColumn<int>("countdown");

        // The done page counts down 20 s, and a declined payment page counts down the configured
        // 30 s.
        QTest::newRow("pay completes at once") << "COMPLETED" << QString() << KioskStep::done << 20;
        QTest::newRow("pay declined at once") << "PAYMENT_DECLINED" << QString() << KioskStep::payment << 30;
        QTest::newRow("retry completes at once")
            << "PAYMENT_DECLINED" << "COMPLETED" << KioskStep::done << 20;
        QTest::newRow("retry declined at once")
            << "PAYMENT_DECLINED" << "PAYMENT_DECLINED" << KioskStep::payment << 30;
    }

    void paymentSettledInTheAnswerToPay()
    {
        QFETCH(QString, firstAnswer);
        QFETCH(QString, retryAnswer);
        QFETCH(KioskStep, step);
        QFETCH(int, countdown);

        ManualScheduler clock;
        LiveControlFixture control;
        control.setConfig(FakeReply::json(200, R"({"idle_seconds":30})"));
        control.setCatalog(FakeReply::json(200, withoutAddons));
        control.server.route("POST", "/members/find", FakeReply::json(200, foundAna));
        control.server.route("POST", "/orders", FakeReply::json(200, orderJson("CREATED", 1, "NONE")));
        // The payment field is DECLINED even for COMPLETED, so only the state word decides where
        // the sale goes.
        control.server.route("POST", "/orders/A1/pay",
                             FakeReply::json(200, orderJson(firstAnswer.toLatin1().constData(), 2, "DECLINED")));
        auto c = control.boot(clock, m_tokens);
        c->start();
        c->choose(c->catalog().memberships.first());
        QVERIFY(runTask(c->lookup(QStringLiteral("070123456"))));
        runTask(c->pay());

        if (!retryAnswer.isEmpty()) {
            QCOMPARE(c->order()->state, OrderState::paymentDeclined);
            // Part of the countdown passes before the customer tries again.
            clock.advance(12'000);
            control.server.route("POST", "/orders/A1/pay",
                                 FakeReply::json(200, orderJson(retryAnswer.toLatin1().constData(), 3, "DECLINED")));
            runTask(c->retryPayment());
            QCOMPARE(c->order()->version, 3);
        }

        QCOMPARE(c->step(), step);
        QVERIFY(!c->paymentStarting());
        // The countdown starts afresh, so the kiosk is never left on the page.
        QVERIFY(c->idleTimerRunning());
        // On a retry row 12 s of the 30 s had passed, so 30 here shows the countdown restarted
        // rather than 18 s left.
        QCOMPARE(c->idleSecondsLeft(), countdown);
        QTest::qWait(100);
        // No long poll follows for either version, because the answer to pay was final.
        QCOMPARE(control.count("/orders/A1?wait=25&version=2"), 0);
        QCOMPARE(control.count("/orders/A1?wait=25&version=3"), 0);
        clock.advance(countdown * 1000);
        QCOMPARE(c->step(), KioskStep::attract);
    }

    // The payment page stays tappable while the request runs (up to 10 s);
    // the terminal must be asked once.
    void secondTapWhilePaymentStartsIsIgnored_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("pay twice") << "pay" << "pay";
        QTest::newRow("try again twice") << "retry" << "retry";
        QTest::newRow("try again, then pay") << "retry" << "pay";
    }

    void secondTapWhilePaymentStartsIsIgnored()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);

        ManualScheduler clock;
        LiveControlFixture control;
        control.setCatalog(FakeReply::json(200, withoutAddons));
        control.server.route("POST", "/members/find", FakeReply::json(200, foundAna));
        control.server.route("POST", "/orders", FakeReply::json(200, orderJson("CREATED", 1, "NONE")));
        control.server.route("POST", "/orders/A1/pay",
                             FakeReply::json(200, orderJson("PAYMENT_DECLINED", 2, "DECLINED")));
        auto c = control.boot(clock, m_tokens);
        c->start();
        c->choose(c->catalog().memberships.first());
        QVERIFY(runTask(c->lookup(QStringLiteral("070123456"))));
        // For a retry, a first pay leaves the order declined, so retryPayment has something to
        // retry.
        if (first == u"retry")
            runTask(c->pay());
        const int orders = control.count("/orders");
        const int payments = control.count("/orders/A1/pay");

        // The next pay answer is delayed 300 ms, so the second tap comes while the first is still
        // running.
        control.server.route("POST", "/orders/A1/pay",
                             FakeReply::json(200, orderJson("PAYMENT_PENDING", 3)).after(300));
        // The hanging reply holds the long poll that follows the pending answer.
        control.server.enqueue(FakeReply::never());
        const auto tap = [&](const QString &which) {
            return which == u"pay" ? c->pay() : c->retryPayment();
        };
        QSignalSpy changed(c.get(), &KioskController::changed);
        auto running = tap(first);
        QVERIFY(c->paymentStarting());
        // The page learns at once that the payment is starting.
        QVERIFY(changed.count() >= 1);
        runTask(tap(second));
        runTask(std::move(running));

        QVERIFY(!c->paymentStarting());
        // A first pay creates one order. On every row exactly one pay request reaches the
        // terminal.
        QCOMPARE(control.count("/orders"), orders + (first == u"pay" ? 1 : 0));
        QCOMPARE(control.count("/orders/A1/pay"), payments + 1);
        QCOMPARE(c->order()->state, OrderState::paymentPending);
    }

    // The guard belongs to the sale: a customer who walks away while a
    // payment request runs does not block the next customer's payment.
    void paymentRequestOfALeftSaleDoesNotBlockTheNext()
    {
        ManualScheduler clock;
        LiveControlFixture control;
        control.setCatalog(FakeReply::json(200, withoutAddons));
        // Create and pay are both delayed, so the first sale's request is still running when the
        // customer leaves.
        control.server.route("POST", "/orders", FakeReply::json(200, orderJson("CREATED", 1, "NONE")).after(300));
        control.server.route("POST", "/orders/A1/pay",
                             FakeReply::json(200, orderJson("PAYMENT_DECLINED", 2, "DECLINED")).after(300));
        auto c = control.boot(clock, m_tokens);
        c->start();
        c->choose(c->catalog().memberships.first());
        auto left = c->pay();
        c->finish();

        c->start();
        c->choose(c->catalog().memberships.first());
        QVERIFY(!c->paymentStarting());
        auto next = c->pay();
        QVERIFY(c->paymentStarting());
        // The first sale's order arrives and is dropped; the flag stays the
        // second sale's until its own answers come.
        runTask(std::move(left));
        QVERIFY(c->paymentStarting());
        runTask(std::move(next));
        QVERIFY(!c->paymentStarting());
        // Two orders were created, one per sale, but only the second sale sent a pay.
        QCOMPARE(control.count("/orders"), 2);
        QCOMPARE(control.count("/orders/A1/pay"), 1);
        QCOMPARE(c->order()->state, OrderState::paymentDeclined);
    }

    // A retry whose answer fails may still have charged the card: the
    // declined order is not shown as the truth any more, and Control is
    // asked where it stands.
    void failedRetryKeepsFollowingTheOrder()
    {
        ManualScheduler clock;
        LiveControlFixture control;
        control.server.enqueue(FakeReply::never());
        auto c = paying(clock, control);
        QVERIFY(processEventsUntil([&] { return control.count("/orders/A1?wait=25&version=2") == 1; }));
        // A decline by event restarts the countdown, which the failed retry must stop again.
        Q_EMIT c->client()->orderEvent(c->order()->copyWith(Order::Changes{.state = OrderState::paymentDeclined}));
        QVERIFY(c->idleTimerRunning());

        // The retry fails with 503 while the status GET says completed at version 7.
        control.server.route("POST", "/orders/A1/pay", FakeReply::json(503, R"({"message":"Terminal offline"})"));
        control.server.route("GET", "/orders/A1", FakeReply::json(200, orderJson("COMPLETED", 7, "APPROVED")));
        runTask(c->retryPayment());
        // The declined order is unconfirmed now and the countdown is stopped until the server
        // answers.
        QVERIFY(c->orderUnconfirmed());
        QVERIFY(!c->idleTimerRunning());
        QVERIFY(processEventsUntil([&] { return c->step() == KioskStep::done; }));
        QCOMPARE(c->order()->version, 7);
    }

    void cancelFailureWaitsForControl()
    {
        ManualScheduler clock;
        LiveControlFixture control;
        control.server.enqueue(FakeReply::never());
        auto c = paying(clock, control);
        // The cancel fails with a message, which the kiosk logs at debug level.
        control.server.route("POST", "/orders/A1/pay/cancel", FakeReply::json(500, R"({"message":"too late"})"));
        QSignalSpy changed(c.get(), &KioskController::changed);
        QTest::ignoreMessage(QtDebugMsg, "control: too late");
        runTask(c->cancelPayment());
        // Nothing changes: the order stays pending until the server says otherwise.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(c->order()->state, OrderState::paymentPending);
        QCOMPARE(control.server.requests().last().target, QStringLiteral("/orders/A1/pay/cancel"));
        // The cancel is posted to the order's cancel path with an empty JSON object.
        QCOMPARE(control.server.requests().last().body, QByteArray("{}"));
    }

    void idleCountdown()
    {
        ManualScheduler clock;
        LiveControlFixture control;
        control.setConfig(FakeReply::json(200, R"({"idle_seconds":30})"));
        auto c = control.boot(clock, m_tokens);
        c->start();
        QCOMPARE(c->idleSecondsLeft(), 30);
        QSignalSpy changed(c.get(), &KioskController::changed);
        // After 19 s, 11 s are left and nothing has been notified, because the countdown is not
        // shown yet.
        clock.advance(19'000);
        QCOMPARE(c->idleSecondsLeft(), 11);
        QCOMPARE(changed.count(), 0);
        // At 10 s left the countdown appears, with one notify.
        clock.advance(1'000);
        QCOMPARE(changed.count(), 1);

        // A touch hides a countdown that was showing; later touches are quiet.
        c->touch();
        QCOMPARE(c->idleSecondsLeft(), 30);
        QCOMPARE(changed.count(), 2);
        c->touch();
        QCOMPARE(changed.count(), 2);

        // 30 s without a touch ends the sale. On attract, touches no longer start the timer.
        clock.advance(30'000);
        QCOMPARE(c->step(), KioskStep::attract);
        QCOMPARE(c->idleSecondsLeft(), 0);
        QVERIFY(!c->idleTimerRunning());
        c->touch();
        QVERIFY(!c->idleTimerRunning());
    }

    void idleTimeOfZeroFinishesAtTheFirstTick()
    {
        ManualScheduler clock;
        LiveControlFixture control;
        control.setConfig(FakeReply::json(200, R"({"idle_seconds":0})"));
        control.server.route("POST", "/members/profile", FakeReply::json(200, "{}"));
        auto c = control.boot(clock, m_tokens);
        c->start();
        // With idle_seconds 0, the sale ends at the first 1 s tick.
        clock.advance(1'000);
        QCOMPARE(c->step(), KioskStep::attract);

        // Profile pages keep at least 20 s.
        c->openProfile();
        // Profile pages raise a 0 s idle time to 20 s: still on the find page at 19 s, back to
        // attract at 20 s.
        QCOMPARE(c->idleSecondsLeft(), 20);
        clock.advance(19'000);
        QCOMPARE(c->step(), KioskStep::profileFind);
        clock.advance(1'000);
        QCOMPARE(c->step(), KioskStep::attract);
    }

    void paymentInProgressIsNotInterrupted()
    {
        ManualScheduler clock;
        LiveControlFixture control;
        // A 30 s idle time, yet ten minutes on the manual clock do not end a sale while the
        // terminal is waiting.
        control.setConfig(FakeReply::json(200, R"({"idle_seconds":30})"));
        control.server.enqueue(FakeReply::never());
        auto c = paying(clock, control);
        clock.advance(10 * 60'000);
        QCOMPARE(c->step(), KioskStep::payment);
        QVERIFY(c->order());
    }
};

KIOSK_TEST_GUILESS_MAIN(TestControllerSale)
#include "test_controller_sale.moc"
