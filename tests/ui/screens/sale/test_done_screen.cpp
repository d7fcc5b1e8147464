/*
 * Checks the page that closes a sale: its texts, its blocks, its frame and its countdown. The text
 * rules (subtitle, valid-until line and invoice line) are tested as plain functions. They get
 * orders that completed() builds and orderOf() parses, with no widgets involved. The page tests
 * build a DoneScene, whose fake Control answers the pay call with the given completed order. The
 * controller therefore sits on the done step before the page is shown. Labels are then found by
 * object name and checked for text and visibility, and the scene's clock is advanced by hand to
 * drive the countdown and any waits.
 */
#include "page_scene.h"
#include "layout_faults.h"
#include "qr_pictures.h"
#include "temp_settings.h"
#include "core/camera/qr_decoder.h"
#include "ui/chrome/scaffold_footer.h"
#include "ui/screens/sale/account_block.h"
#include "ui/screens/sale/done_screen.h"
#include "ui/screens/sale/done_texts.h"
#include "ui/screens/sale/gift_card_block.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/big_button.h"
#include "ui/widgets/qr_code_box.h"
#include "ui/widgets/shrink_to_fit_label.h"
#include "test_main.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

namespace {

// A completed order: `fields` go in after the id and state.
QByteArray completed(const QByteArray &fields)
{
    // The trailing comma before `fields` means every caller must pass at least one field. Every
    // order built here carries an amount of 150000 minor units.
    return R"({"id":"A1","state":"COMPLETED","version":9,"amount":150000,)" + fields + "}";
}

// One membership line. Callers append further top-level fields after it with a leading comma.
const QByteArray membershipItems = R"("items":[{"type":"membership","id":1,"name":"Monthly","total":150000}])";
// One product line. It lets a test check that a membership block alone, without a membership line,
// changes nothing.
const QByteArray productItems = R"("items":[{"type":"product","id":110,"name":"Water 0.5 l","total":6000}])";

Order orderOf(const QByteArray &json)
{
    // Converts to std::string for Json::parse, then builds the Order from the parsed tree.
    return Order::fromJson(Json::parse(json.toStdString()));
}

StyledLabel *label(QWidget *page, const QString &name)
{
    // findChild searches recursively, so given a block instead of the page it finds that block's
    // own label. It returns null when no label has the name.
    return page->findChild<StyledLabel *>(name);
}

// Shown to a person looking at the page: visible in its window.
bool seen(QWidget *w)
{
    // A null widget counts as not seen. isVisible is true only when the widget and all its
    // ancestors are shown.
    return w && w->isVisible();
}

// A live kiosk whose Control completes the order at once, as a payment fully
// covered by a code would; the controller is then on the done step.
struct DoneScene : PageScene<DoneScreen> {
    // `order` is the body the pay route answers with. `catalog` is empty and `size` is a full HD
    // screen unless given. The script routes the two calls the sale makes: creating the order
    // answers a CREATED order at version 1, and paying answers `order`.
    explicit DoneScene(const QByteArray &order, const QByteArray &catalog = {}, QSize size = fullHd)
        : PageScene(OnControl{.catalog = catalog,
                              .script =
                                  [&](LiveControlFixture &control) {
                                      control.server.route(
                                          "POST", "/orders",
                                          FakeReply::json(200, R"({"id":"A1","state":"CREATED","version":1})"));
                                      control.server.route("POST", "/orders/A1/pay", FakeReply::json(200, order));
                                  }},
                    size)
    {
        // The calls reach payment in this order: start, pick the first catalogue membership, then
        // pay. runTask drives the pay task before the constructor returns.
        controller->start();
        controller->choose(controller->catalog().memberships.first());
        runTask(controller->pay());
        // Only warns here; tests such as membershipWithReceipt compare the step themselves.
        if (controller->step() != KioskStep::done)
            qWarning("the order did not complete");
    }
};

} // namespace

class TestDoneScreen : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so every slot runs with it in place.
    TempSettings m_settingsFolder;

private slots:
    // The subtitle by what was sold and whether the membership is active yet.
    void subtitles_data()
    {
        // An empty optional stands for a page with no order. In that case `chosen`, meaning a
        // membership was picked, decides the subtitle.
        QTest::addColumn<std::optional<Order>>("order");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("subtitle");
        const QString items = QStringLiteral("Thank you! Show your receipt at the reception when you use it.");
        const QString active = QStringLiteral("Your membership is active. Enjoy your training!");
        const QString late = QStringLiteral("Your membership will be active within a few minutes.");
        const QByteArray activeMembership = R"("membership":{"state":"active"})";
        QTest::newRow("membership, active")
            << std::optional(orderOf(completed(membershipItems + "," + activeMembership))) << true << "en" << active;
        QTest::newRow("membership, pending")
            << std::optional(orderOf(completed(membershipItems + R"(,"membership":{"state":"pending"})"))) << true
            << "en" << late;
        // A membership line with no membership state counts as not yet active, the same as
        // pending.
        QTest::newRow("membership, no state") << std::optional(orderOf(completed(membershipItems))) << true << "en"
                                              << late;
        // The order's lines decide, not what was chosen before.
        QTest::newRow("product only") << std::optional(orderOf(completed(productItems + "," + activeMembership)))
                                      << true << "en" << items;
        // A gift card alone gives the same items text as a product.
        QTest::newRow("gift card only")
            << std::optional(orderOf(completed(R"("items":[{"type":"gift_card","name":"","total":100000}])")))
            << false << "en" << items;
        QTest::newRow("items in Macedonian") << std::optional(orderOf(completed(productItems))) << false << "mk"
                                             << QStringLiteral("Ви благодариме! Покажете ја сметката на рецепција кога ќе го користите.");
        // With no order, the flag alone picks between the pending-membership text and the items
        // text.
        QTest::newRow("no order, membership chosen") << std::optional<Order>() << true << "en" << late;
        QTest::newRow("no order, nothing chosen") << std::optional<Order>() << false << "en" << items;
    }
    void subtitles()
    {
        QFETCH(std::optional<Order>, order);
        QFETCH(bool, chosen);
        QFETCH(QString, language);
        QFETCH(QString, subtitle);
        QCOMPARE(doneSubtitle(order, chosen, Strings(language)), subtitle);
    }

    // The page of a membership sold with a printed receipt.
    void membershipWithReceipt()
    {
        // The valid_until date is year-month-day and must come out as day.month.year. The receipt
        // number is kept as text, with its leading zeros and dash.
        DoneScene scene(completed(membershipItems + R"(,"membership":{"state":"active","valid_until":"2025-04-04"},)"
                                                    R"("fiscal":{"mode":"printer","receipt_number":"0042-117"})"));
        KioskController *c = scene.controller.get();
        QCOMPARE(c->step(), KioskStep::done);
        auto *page = scene.show();
        QCOMPARE(label(page, "doneTitle")->text(), QStringLiteral("You are all set"));
        QCOMPARE(label(page, "doneSubtitle")->text(), QStringLiteral("Your membership is active. Enjoy your training!"));
        QCOMPARE(label(page, "doneBought")->text(), QStringLiteral("Monthly"));
        QCOMPARE(label(page, "doneValidUntil")->text(), QStringLiteral("Valid until 04.04.2025"));
        QVERIFY(seen(label(page, "doneValidUntil")));
        QCOMPARE(label(page, "doneReceiptNumber")->text(), QStringLiteral("Fiscal receipt no. 0042-117"));
        QVERIFY(seen(label(page, "doneReceiptNumber")));
        QCOMPARE(label(page, "doneTakeReceipt")->text(), QStringLiteral("Take your receipt from the printer."));
        // With a printed receipt the invoice line stays hidden.
        QVERIFY(!seen(label(page, "doneInvoice")));
        // The order has no gift_cards and no account, so neither kind of block is built.
        QVERIFY(page->giftCards().isEmpty());
        QVERIFY(!page->account());
        // The frame: no step counter, no Back, no Start over; the page scrolls.
        QVERIFY(page->scaffold()->scrollArea());
        QVERIFY(!page->scaffold()->footer()->backButton());
        QVERIFY(!page->scaffold()->footer()->startOverButton());
    }

    // The valid-until line needs a membership among the lines and a date.
    void validUntilLine_data()
    {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<QString>("line");
        QTest::newRow("membership with date")
            << completed(membershipItems + R"(,"membership":{"valid_until":"2025-12-01"})") << "Valid until 01.12.2025";
        // Only the date before the T is reformatted; the time and zone are dropped.
        QTest::newRow("date and time")
            << completed(membershipItems + R"(,"membership":{"valid_until":"2025-12-01T00:00:00Z"})")
            << "Valid until 01.12.2025";
        // Text that is not year-month-day is shown just as it came.
        QTest::newRow("date not year-month-day")
            << completed(membershipItems + R"(,"membership":{"valid_until":"1 Dec"})") << "Valid until 1 Dec";
        // Two parts are not a full date, so they pass through unchanged.
        QTest::newRow("two parts")
            << completed(membershipItems + R"(,"membership":{"valid_until":"2025-12"})") << "Valid until 2025-12";
        // An empty result means the line is not shown. A membership line without a date gives
        // none.
        QTest::newRow("membership without date") << completed(membershipItems) << "";
        // A product order gets no line even when it carries a membership date.
        QTest::newRow("product with a date")
            << completed(productItems + R"(,"membership":{"valid_until":"2025-12-01"})") << "";
    }
    void validUntilLine()
    {
        QFETCH(QByteArray, order);
        QFETCH(QString, line);
        QCOMPARE(doneValidUntil(orderOf(order), Strings(QStringLiteral("en"))), line);
    }

    // Where the fiscal document is: a printed receipt wins over an e-mailed
    // invoice; the invoice names the member's address, else the one Control
    // sent it to, else none. An empty receipt number is no receipt.
    void receiptOrInvoice_data()
    {
        QTest::addColumn<QByteArray>("fiscal");
        QTest::addColumn<QString>("memberEmail");
        QTest::addColumn<bool>("receipt");
        QTest::addColumn<QString>("invoice");
        const QString petra = QStringLiteral("petra@example.mk");
        QTest::newRow("printed") << QByteArray(R"("fiscal":{"mode":"printer","receipt_number":"7"})") << petra
                                 << true << "";
        QTest::newRow("e-mailed") << QByteArray(R"("fiscal":{"mode":"email"})") << petra << false
                                  << "Invoice sent to petra@example.mk";
        // A receipt number wins even in e-mail mode, and then no invoice line is shown.
        QTest::newRow("e-mail mode with a receipt number")
            << QByteArray(R"("fiscal":{"mode":"email","receipt_number":"7"})") << petra << true << "";
        QTest::newRow("no fiscal document") << QByteArray(R"("fiscal":{"mode":"none"})") << petra << false << "";
        // An empty receipt number counts as no receipt in either mode.
        QTest::newRow("printer, empty receipt number")
            << QByteArray(R"("fiscal":{"mode":"printer","receipt_number":""})") << petra << false << "";
        QTest::newRow("e-mailed, empty receipt number")
            << QByteArray(R"("fiscal":{"mode":"email","receipt_number":""})") << petra << false
            << "Invoice sent to petra@example.mk";
        // The address the member typed comes before the one Control reports.
        QTest::newRow("e-mailed, the member's address first")
            << QByteArray(R"("fiscal":{"mode":"email"},"email_invoice_to":"ana@example.mk")") << petra << false
            << "Invoice sent to petra@example.mk";
        // As after a restart, when the kiosk knows nothing of the customer.
        QTest::newRow("e-mailed, the address Control used")
            << QByteArray(R"("fiscal":{"mode":"email"},"email_invoice_to":"ana@example.mk")") << "" << false
            << "Invoice sent to ana@example.mk";
        QTest::newRow("e-mailed, no address known")
            << QByteArray(R"("fiscal":{"mode":"email"})") << "" << false << "Your invoice was sent by e-mail.";
        // An empty address from Control is treated like a missing one.
        QTest::newRow("e-mailed, an empty address from Control")
            << QByteArray(R"("fiscal":{"mode":"email"},"email_invoice_to":"")") << "" << false
            << "Your invoice was sent by e-mail.";
    }
    void receiptOrInvoice()
    {
        QFETCH(QByteArray, fiscal);
        QFETCH(QString, memberEmail);
        QFETCH(bool, receipt);
        QFETCH(QString, invoice);
        PageScene<DoneScreen> scene(OnControl{.script = [&](LiveControlFixture &control) {
            // Health reports no printer. The printed row still expects the receipt lines, so the
            // page goes by the order's fiscal block and not by the device state.
            control.setHealth(FakeReply::json(200, R"({"kiosk_enabled":true,"terminal":"online","printer":"none"})"));
            control.server.route("POST", "/orders", FakeReply::json(200, R"({"id":"A1","state":"CREATED","version":1})"));
            control.server.route("POST", "/orders/A1/pay",
                                 FakeReply::json(200, completed(membershipItems + "," + fiscal)));
        }});
        KioskController *c = scene.controller.get();
        c->start();
        c->choose(c->catalog().memberships.first());
        // Goes through a new member's details so the member's address is known. The address is
        // empty in the rows that test Control's address.
        c->chooseNew();
        c->submitDetails(MemberInput{.name = QStringLiteral("Petra Nova"), .email = memberEmail});
        runTask(c->pay());
        QCOMPARE(c->step(), KioskStep::done);
        auto *page = scene.show();
        // The receipt number and the take-your-receipt line are shown or hidden together.
        QCOMPARE(seen(label(page, "doneReceiptNumber")), receipt);
        QCOMPARE(seen(label(page, "doneTakeReceipt")), receipt);
        QCOMPARE(seen(label(page, "doneInvoice")), !invoice.isEmpty());
        // The invoice text is compared only where an invoice line is expected.
        if (!invoice.isEmpty())
            QCOMPARE(label(page, "doneInvoice")->text(), invoice);
    }

    // Each gift card the order issued, in the order's order, with its value
    // and where the code went.
    void giftCardsInOrder()
    {
        // The order has one gift card line but two issued cards. The page builds one block per
        // gift_cards entry, not per item.
        DoneScene scene(completed(R"("items":[{"type":"gift_card","name":"","total":250000}],"gift_cards":[)"
                                  R"({"code":"GC-7H2K-91QD","amount":250000,"recipient_email":"marko@example.mk"},)"
                                  R"({"code":"GC-P3ZX-0A1B","amount":100050}])"));
        auto *page = scene.show();
        QCOMPARE(page->giftCards().size(), 2);
        const QList<QStringList> shown{
            {label(page->giftCards()[0], "doneGiftCardCode")->text(),
             label(page->giftCards()[0], "doneGiftCardNote")->text()},
            {label(page->giftCards()[1], "doneGiftCardCode")->text(),
             label(page->giftCards()[1], "doneGiftCardNote")->text()}};
        // A recipient address gives the e-mailed note. Without one, the note points to the
        // receipt.
        QCOMPARE(shown, (QList<QStringList>{{"GC-7H2K-91QD", "We emailed it to marko@example.mk"},
                                            {"GC-P3ZX-0A1B", "Keep the code: it is on your receipt too."}}));
        // Amounts are minor units divided by 100, grouped with dots, with a decimal comma only
        // when there are cents. For example, 250000 gives 2.500.
        QCOMPARE(label(page->giftCards()[0], "doneGiftCardAmount")->text(), QStringLiteral("2.500 ден."));
        // Here 100050 gives 1.000,50.
        QCOMPARE(label(page->giftCards()[1], "doneGiftCardAmount")->text(), QStringLiteral("1.000,50 ден."));
        QCOMPARE(label(page->giftCards()[0], "doneGiftCardHeading")->text(), QStringLiteral("Your gift card"));
        // The first block above the second on the page.
        QVERIFY(page->giftCards()[0]->geometry().bottom() < page->giftCards()[1]->geometry().top());
        // A gift-card-only order takes the items subtitle. With no membership line, the
        // valid-until line stays hidden.
        QCOMPARE(label(page, "doneSubtitle")->text(),
                 QStringLiteral("Thank you! Show your receipt at the reception when you use it."));
        QVERIFY(!seen(label(page, "doneValidUntil")));
    }

    // A new member of the demo who gave an e-mail: the account block holds
    // the demo set-up link as a QR code that the kiosk's own reader reads
    // back from a picture of the page.
    void demoAccountBlock()
    {
        PageScene<DoneScreen> scene;
        KioskController *c = scene.controller.get();
        c->start();
        c->choose(c->catalog().memberships.first());
        c->chooseNew();
        c->submitDetails(MemberInput{.name = QStringLiteral("Petra Nova"),
                                     .email = QStringLiteral("petra@example.mk"),
                                     .agreements = {QStringLiteral("rules"), QStringLiteral("privacy")}});
        // begin starts the pay task without waiting. The loop advances the hand-driven clock 100
        // ms a turn, for up to 300 turns (30 s), processing events each turn until the sale is
        // done.
        begin(c->pay());
        for (int i = 0; i < 300 && c->step() != KioskStep::done; ++i) {
            scene.clock.advance(100);
            QCoreApplication::processEvents();
        }
        QCOMPARE(c->step(), KioskStep::done);
        auto *page = scene.show();
        AccountBlock *account = page->account();
        QVERIFY(account);
        // Only the end of the link is checked.
        QVERIFY(account->setup().setupUrl.endsWith(QStringLiteral("/member/set-password/demo")));
        QCOMPARE(label(account, "doneAccountTitle")->text(), QStringLiteral("Set your password"));
        QVERIFY(seen(label(account, "doneAccountEmailed")));
        QCOMPARE(label(account, "doneAccountEmailed")->text(),
                 QStringLiteral("We also emailed the link to petra@example.mk."));
        // The code widget is drawn at a fixed 170 by 170 pixels.
        QCOMPARE(account->code()->size(), QSize(170, 170));

        // The whole window as a phone's camera would see it, through the
        // kiosk's own reader (which first reduces the picture to 960 pixels).
        const std::optional<QrDecoder::Reading> reading = QrDecoder::decodePicture(QrPictures::encoded(scene.window->grab().toImage(), "PNG"));
        QVERIFY(reading);
        QCOMPARE(reading->text, account->setup().setupUrl);
        // The reading must come from the picture as given, not from one of the decoder's other
        // candidates.
        QCOMPARE(reading->candidate, QrDecoder::Candidate::unchanged);
    }

    // A set-up link of 2,000 characters still fits the 150-pixel code and
    // reads back; the line about the e-mail shows only when it was sent.
    void longSetupLinkReadsBack_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void longSetupLinkReadsBack()
    {
        QFETCH(bool, dark);
        // Each turn adds one character, picked at index i*7 mod 36. Since 7 and 36 share no
        // factor, every 36 turns use all 36 characters, and the loop stops at exactly 2000.
        QString url = QStringLiteral("https://portal.korvane.com/member/set-password/");
        for (int i = 0; url.size() < 2000; ++i)
            url += QChar(QLatin1Char("abcdefghijklmnopqrstuvwxyz0123456789"[i * 7 % 36]));
        QCOMPARE(url.size(), 2000);
        // emailed is false, so the e-mailed line must stay hidden even though an address is given.
        DoneScene scene(completed(membershipItems + R"(,"account":{"setup_url":")" + url.toUtf8() +
                                  R"(","email":"ana@example.mk","emailed":false})"));
        KioskController *c = scene.controller.get();
        // Set before showing, so the code is read back on the dark theme as well as the light one.
        c->setDark(dark);
        auto *page = scene.show();
        QVERIFY(page->account());
        QVERIFY(page->account()->code()->hasCode());
        QVERIFY(!seen(label(page->account(), "doneAccountEmailed")));
        // At one pixel a module the code needs the picture at full size.
        const QImage shot = scene.window->grab().toImage();
        // decodeLuma on the luminance of the full-size grab skips the reduction that decodePicture
        // applies.
        const std::optional<QrDecoder::Reading> reading = QrDecoder::decodeLuma(QrDecoder::luminanceOf(shot));
        QVERIFY(reading);
        QCOMPARE(reading->text, url);
    }

    // The countdown under Finish counts every second; Finish ends the sale.
    void countdownAndFinish()
    {
        DoneScene scene(completed(productItems));
        KioskController *c = scene.controller.get();
        auto *page = scene.show();
        // The countdown starts at 20 s; 3000 ms on the hand-driven clock takes it to 17 s.
        QCOMPARE(label(page, "doneCountdown")->text(), QStringLiteral("This screen closes in 20 s"));
        scene.clock.advance(3000);
        QCOMPARE(label(page, "doneCountdown")->text(), QStringLiteral("This screen closes in 17 s"));
        auto *finish = page->findChild<BigButton *>(QStringLiteral("doneFinish"));
        QCOMPARE(finish->accessibleName(), QStringLiteral("Finish"));
        QCOMPARE(finish->iconName(), QStringLiteral("home"));
        // A real click, so the button's path to the controller is what ends the sale.
        QTest::mouseClick(finish, Qt::LeftButton);
        QCOMPARE(c->step(), KioskStep::attract);
    }

    // The invoice line without an address, in Macedonian.
    void invoiceWithoutAddressInMacedonian()
    {
        const Order mailed = orderOf(completed(membershipItems + R"(,"fiscal":{"mode":"email"})"));
        // With no address the generic sentence is used; with one, the sentence naming it.
        QCOMPARE(doneInvoiceText(mailed, QString(), Strings(QStringLiteral("mk"))),
                 QStringLiteral("Фактурата ви е испратена по е-пошта."));
        QCOMPARE(doneInvoiceText(mailed, QStringLiteral("a@b.mk"), Strings(QStringLiteral("mk"))),
                 QStringLiteral("Фактурата е испратена на a@b.mk"));
    }

    // Finish ends the sale and the shell fades the page out: meanwhile it
    // shows the sale it confirmed, not an emptied page with no order.
    void keepsItsContentWhileLeaving()
    {
        DoneScene scene(completed(membershipItems + R"(,"fiscal":{"mode":"printer","receipt_number":"0042-117"},)"
                                                    R"("membership":{"state":"active","valid_until":"2025-04-04"})"));
        KioskController *c = scene.controller.get();
        auto *page = scene.show();
        // At 2000 ms in the countdown reads 18 s, so a frozen label can be told apart from one
        // reset to 20 s.
        scene.clock.advance(2000);
        const QStringList names{"doneSubtitle", "doneBought", "doneValidUntil", "doneReceiptNumber", "doneCountdown"};
        QStringList before;
        // Each entry is the label's text plus a hidden marker, so a label that changes text or
        // hides shows up as a difference.
        for (const QString &name : names)
            before << label(page, name)->text() + (seen(label(page, name)) ? "" : " (hidden)");
        QCOMPARE(before[1], QStringLiteral("Monthly"));
        QCOMPARE(before[4], QStringLiteral("This screen closes in 18 s"));

        // finish() is called directly. The controller drops the order, yet the labels must stay as
        // they were.
        c->finish();
        QCOMPARE(c->step(), KioskStep::attract);
        QVERIFY(!c->order());
        QStringList after;
        for (const QString &name : names)
            after << label(page, name)->text() + (seen(label(page, name)) ? "" : " (hidden)");
        QCOMPARE(after, before);
        // Nor does it follow the next customer's visit.
        c->start();
        c->setLanguage(QStringLiteral("mk"));
        QCOMPARE(label(page, "doneTitle")->text(), QStringLiteral("You are all set"));
    }

    // A language switch reaches every text of the page, the blocks' too.
    void switchesLanguage()
    {
        // One gift card and an account, so both kinds of block exist and their texts can be
        // checked after the switch.
        DoneScene scene(completed(membershipItems + R"(,"gift_cards":[{"code":"GC-1","amount":100}],)"
                                                    "\"account\":{\"setup_url\":\"https://example.mk/a\"}"));
        KioskController *c = scene.controller.get();
        auto *page = scene.show();
        c->setLanguage(QStringLiteral("mk"));
        QCOMPARE(label(page, "doneTitle")->text(), QStringLiteral("Готово"));
        QCOMPARE(label(page->giftCards()[0], "doneGiftCardHeading")->text(), QStringLiteral("Вашата подарок картичка"));
        QCOMPARE(label(page->account(), "doneAccountTitle")->text(), QStringLiteral("Поставете лозинка"));
        QCOMPARE(page->findChild<BigButton *>(QStringLiteral("doneFinish"))->label(), QStringLiteral("Заврши"));
    }

    // Texts from Control of absurd size: a receipt number of 100 characters,
    // a line name of 300 and amounts of 2^53 keep to the page on a small
    // screen, and the page scrolls instead of spilling sideways.
    void oversizedValues_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("800 x 600") << QSize(800, 600);
        QTest::newRow("1080 x 1920") << QSize(1080, 1920);
    }
    void oversizedValues()
    {
        QFETCH(QSize, screen);
        // A 300-character line name, a 100-digit receipt number and 2^53 as an amount, pushed at
        // an 800 by 600 and a portrait screen.
        const QByteArray name(300, 'M');
        const QByteArray receipt(100, '7');
        const QByteArray huge = "9007199254740992";
        DoneScene scene(completed(R"("items":[{"type":"membership","id":1,"name":")" + name + R"(","total":)" + huge +
                                  R"(}],"membership":{"state":"active","valid_until":"2025-04-04"},)"
                                  R"("fiscal":{"mode":"printer","receipt_number":")" + receipt + R"("},)"
                                  R"("gift_cards":[{"code":")" + QByteArray(60, 'G') + R"(","amount":)" + huge +
                                  R"(,"recipient_email":")" + QByteArray(200, 'e') + R"(@example.mk"}],)"
                                  "\"account\":{\"setup_url\":\"https://example.mk/x\",\"email\":\"" +
                                  QByteArray(200, 'a') + "@example.mk\",\"emailed\":true}"),
                        {}, screen);
        auto *page = scene.show();
        // layoutFaults must return an empty list for the whole page.
        QCOMPARE(layoutFaults(page), QStringList());
        QScrollArea *scroll = page->scaffold()->scrollArea();
        // A horizontal scroll bar maximum of 0 means nothing is wider than the view.
        QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
        QVERIFY(page->scaffold()->body()->width() <= scroll->viewport()->width());
        // The receipt number is cut with a trailing ellipsis (U+2026) rather than widening the
        // page.
        QVERIFY(label(page, "doneReceiptNumber")->shownText().endsWith(QChar(0x2026)));
        auto *amount = page->findChild<ShrinkToFitLabel *>(QStringLiteral("doneGiftCardAmount"));
        // 9007199254740992 minor units make 90071992547409.92, grouped as shown. The shrinking
        // label fits it whole, so the shown text equals the full text.
        QCOMPARE(amount->text(), QStringLiteral("90.071.992.547.409,92 ден."));
        QCOMPARE(amount->shownText(), amount->text());
    }
};

KIOSK_TEST_MAIN(TestDoneScreen)
#include "test_done_screen.moc"
