/*
 * Checks the kiosk's cart, member and order value types against fixed JSON and arithmetic cases,
 * using Qt Test with data-driven rows. Cart lines are built from catalog entries, summed into a
 * subtotal and total with saturating arithmetic, and turned into request JSON. A Cart can also be
 * rebuilt from an Order parsed from a reply. Orders are read from JSON, written back in the same
 * key order, copied with changes that raise their version, and their state words are parsed
 * without regard to case. The shared kOrder text feeds the reading, copying, cart-rebuilding and
 * round-trip tests, so its numbers must stay consistent: 150000 + 5000 + 100000 gives the subtotal
 * 255000, and less the 120000 discount gives the amount 135000.
 */
#include "core/api/cart.h"
#include "core/api/catalog.h"
#include "core/api/member.h"
#include "core/api/order.h"
#include "json_text.h"
#include "test_main.h"

#include <QtTest>

namespace {

// Catalog entries reused across the tests. Their ids, names and amounts reappear literally in the
// expected CartItem and JSON values below, so changing one means changing those too.
const Membership kMonth{.id = 7, .name = QStringLiteral("Month"), .amount = 150000};
const Product kWater{.id = 3, .name = QStringLiteral("Water"), .amount = 5000,
                     .unit = QStringLiteral("0.5 l")};

// Builds a cart whose only line is the Month membership repriced to mainAmount. Its subtotalMinor
// then equals mainAmount, so tests can vary the sum and the discount alone.
Cart cartOf(qint64 mainAmount, qint64 discount)
{
    CartItem main = CartItem::membership(kMonth);
    // Overwrites the catalog price after construction, since the membership factory takes its
    // amount from kMonth.
    main.amount = mainAmount;
    return Cart{.mainItem = main, .discountMinor = discount};
}

// An order in the middle of its payment, as Control reports it. Slashes in
// addresses are written "\/" (the same text to JSON) because moc takes "//"
// inside a raw string for the start of a comment.
const char *const kOrder = R"({
  "id": "ord-17", "amount": 135000, "currency": "MKD", "state": "PAYMENT_PENDING",
  "payment": {"state": "WAITING_FOR_CARD", "auth_code": "A1B2"},
  "fiscal": {"mode": "printer", "state": "printing", "receipt_number": "R-9"},
  "membership": {"state": "active", "valid_until": "2025-02-01"},
  "error": "none yet", "membership_name": "Month", "email_invoice_to": "ana@b.mk", "version": 4,
  "items": [{"type": "membership", "id": 7, "name": "Month", "total": 150000},
            {"type": "product", "id": 3, "name": "Water", "total": 5000},
            {"type": "gift_card", "name": "", "total": 100000}],
  "subtotal": 255000, "discount": 120000, "code": "SPRING", "code_kind": "coupon",
  "gift_cards": [{"code": "GC-1", "amount": 100000, "recipient_email": "a@b.mk"},
                 {"code": "GC-2", "amount": 5}],
  "account": {"setup_url": "https:\/\/x/setup/1", "email": "a@b.mk", "emailed": true}
})";

} // namespace


// Qt Test runs each private slot as a test function. A slot named X_data supplies rows that QFETCH
// reads in slot X, once per row.
class TestCartOrder : public QObject {
    Q_OBJECT

private slots:
    // Cart lines ----------------------------------------------------------------

    void cartItemConstructors()
    {
        // Membership and product lines take their id, name and amount from the catalog entry and
        // default the currency to MKD; only the product carries a unit.
        QVERIFY(CartItem::membership(kMonth)
                == (CartItem{.type = "membership", .id = 7, .name = "Month", .amount = 150000,
                             .currency = "MKD"}));
        QVERIFY(CartItem::product(kWater)
                == (CartItem{.type = "product", .id = 3, .name = "Water", .amount = 5000,
                             .currency = "MKD", .unit = "0.5 l"}));
        const GiftCardRecipient ana{.name = "Ana"};
        // A gift card line has no catalog id or name: its amount and currency come from the
        // arguments, and the recipient is stored as given.
        QVERIFY(CartItem::giftCard(200000, "EUR", ana)
                == (CartItem{.type = "gift_card", .amount = 200000, .currency = "EUR",
                             .recipient = ana}));
        // Without a recipient argument the id stays unset (false) and the name is a null QString.
        QVERIFY(!CartItem::giftCard(1, "MKD").id);
        QCOMPARE(CartItem::giftCard(1, "MKD").name, QString());
    }

    // Each row pairs one line with the exact request JSON bytes it must produce.
    void cartItemJson_data()
    {
        QTest::addColumn<CartItem>("item");
        QTest::addColumn<QByteArray>("expected");
        // Request JSON keeps only what identifies a line: the type, the catalog id and a quantity
        // of 1. The name, amount and currency of catalog lines are left out.
        QTest::newRow("membership") << CartItem::membership(kMonth)
                                    << QByteArray(R"({"type":"membership","id":7,"qty":1})");
        QTest::newRow("product") << CartItem::product(kWater)
                                 << QByteArray(R"({"type":"product","id":3,"qty":1})");
        // Gift cards send their amount instead of an id, since they have no catalog entry to look
        // up.
        QTest::newRow("gift card, no recipient")
            << CartItem::giftCard(500000, "MKD")
            << QByteArray(R"({"type":"gift_card","qty":1,"amount":500000})");
        // An all-empty recipient is dropped entirely, giving the same output as passing none.
        QTest::newRow("gift card, empty recipient")
            << CartItem::giftCard(500000, "MKD", GiftCardRecipient{})
            << QByteArray(R"({"type":"gift_card","qty":1,"amount":500000})");
        // Inside a recipient only the fields that are set are written, so the missing email leaves
        // no key.
        QTest::newRow("gift card, partial recipient")
            << CartItem::giftCard(500000, "MKD", GiftCardRecipient{.name = "Ana", .message = "Enjoy"})
            << QByteArray(R"({"type":"gift_card","qty":1,"amount":500000,)"
                          R"("recipient":{"name":"Ana","message":"Enjoy"}})");
        QTest::newRow("gift card, full recipient")
            << CartItem::giftCard(1, "MKD",
                                  GiftCardRecipient{.name = "Ana", .email = "a@b.mk", .message = "Hi"})
            << QByteArray(R"({"type":"gift_card","qty":1,"amount":1,)"
                          R"("recipient":{"name":"Ana","email":"a@b.mk","message":"Hi"}})");
    }

    void cartItemJson()
    {
        QFETCH(CartItem, item);
        QFETCH(QByteArray, expected);
        // Compares the dumped bytes exactly, so key order and omitted keys are checked along with
        // the values.
        QCOMPARE(JsonRead::dump(item.toJson()), expected);
    }

    void recipientIsNotEmpty()
    {
        // Any single non-empty field is enough to count; only the default-built recipient is
        // empty.
        QVERIFY(!GiftCardRecipient{}.isNotEmpty());
        QVERIFY(GiftCardRecipient{.name = "A"}.isNotEmpty());
        QVERIFY(GiftCardRecipient{.email = "a@b"}.isNotEmpty());
        QVERIFY(GiftCardRecipient{.message = "m"}.isNotEmpty());
    }

    // Cart --------------------------------------------------------------------

    void emptyCart()
    {
        // A default cart has no main line and no add-ons, so every sum is zero.
        const Cart cart;
        QVERIFY(cart.items().isEmpty());
        QCOMPARE(cart.subtotalMinor(), 0);
        QCOMPARE(cart.totalMinor(), 0);
        // With no main line the total text still falls back to the "ден." suffix rather than an
        // empty currency.
        QCOMPARE(cart.totalText(), QStringLiteral("0 ден."));
        QVERIFY(!cart.hasGiftCard());
    }

    void itemsAndGiftCards()
    {
        const Cart cart{.mainItem = CartItem::membership(kMonth),
                        .addons = {CartItem::product(kWater), CartItem::giftCard(100000, "MKD")}};
        // items() lists the main line first, then the add-ons in their stored order.
        const QList<CartItem> items = cart.items();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0].type, QStringLiteral("membership"));
        QCOMPARE(items[1].type, QStringLiteral("product"));
        QCOMPARE(items[2].type, QStringLiteral("gift_card"));
        // 150000 + 5000 + 100000 = 255000; gift cards count toward the subtotal like any other
        // line.
        QCOMPARE(cart.subtotalMinor(), 255000);
        QVERIFY(cart.hasGiftCard());
        QVERIFY(!Cart{.mainItem = CartItem::membership(kMonth)}.hasGiftCard());
        // hasGiftCard looks at the main line too, not only at the add-ons.
        QVERIFY(Cart{.mainItem = CartItem::giftCard(1, "MKD")}.hasGiftCard());
        // Add-ons without a main line still count.
        QCOMPARE(Cart{.addons = {CartItem::product(kWater)}}.subtotalMinor(), 5000);
    }

    // Each row gives a subtotal, a discount and the total expected from them, all in minor units.
    void total_data()
    {
        QTest::addColumn<qint64>("subtotal");
        QTest::addColumn<qint64>("discount");
        QTest::addColumn<qint64>("total");
        QTest::newRow("no discount") << qint64(150000) << qint64(0) << qint64(150000);
        // The discount is taken in minor units: 150000 - 50050 = 99950.
        QTest::newRow("discount") << qint64(150000) << qint64(50050) << qint64(99950);
        QTest::newRow("discount equal to the sum") << qint64(150000) << qint64(150000) << qint64(0);
        // The total is clamped at zero rather than going negative.
        QTest::newRow("discount above the sum") << qint64(150000) << qint64(200000) << qint64(0);
        // A negative discount is ignored rather than added to the total.
        QTest::newRow("negative discount") << qint64(150000) << qint64(-5000) << qint64(150000);
        // The smallest qint64 cannot be negated without overflow, so this row covers that edge of
        // the ignore path.
        QTest::newRow("most negative discount")
            << qint64(150000) << std::numeric_limits<qint64>::min() << qint64(150000);
    }

    void total()
    {
        QFETCH(qint64, subtotal);
        QFETCH(qint64, discount);
        QFETCH(qint64, total);
        QCOMPARE(cartOf(subtotal, discount).totalMinor(), total);
    }

    // Sums held at the largest qint64 instead of wrapping round to a
    // negative total, and a cart that cannot be paid known as such.
    void sumsSaturate_data()
    {
        // most and least are the qint64 limits that the sums are held at.
        constexpr qint64 most = std::numeric_limits<qint64>::max();
        constexpr qint64 least = std::numeric_limits<qint64>::min();
        QTest::addColumn<QList<qint64>>("lines");
        QTest::addColumn<qint64>("discount");
        QTest::addColumn<qint64>("subtotal");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<bool>("overLimit");
        QTest::newRow("plain") << QList<qint64>{150000, 20000} << qint64(0) << qint64(170000) << qint64(170000) << false;
        // Reaching the maximum exactly is still within limits; only a sum that would pass it is
        // flagged.
        QTest::newRow("the largest price alone") << QList<qint64>{most} << qint64(0) << most << most << false;
        // most + 20000 would wrap, so the subtotal stays at most and overLimit turns true.
        QTest::newRow("the largest price and an add-on")
            << QList<qint64>{most, 20000} << qint64(0) << most << most << true;
        // Two lines of most / 2 + 1 exceed most by one, the smallest possible overflow.
        QTest::newRow("two halves and one more")
            << QList<qint64>{most / 2 + 1, most / 2 + 1} << qint64(0) << most << most << true;
        // The discount applies to the held subtotal, giving most - 5000, while overLimit stays
        // set.
        QTest::newRow("held, then a discount")
            << QList<qint64>{most, 1} << qint64(5000) << most << most - 5000 << true;
        // Once the sum is held, further lines do not wrap it back down.
        QTest::newRow("held, then a cheap line after")
            << QList<qint64>{most, 1, 1} << qint64(0) << most << most << true;
        QTest::newRow("a free line") << QList<qint64>{0, 0} << qint64(0) << qint64(0) << qint64(0) << false;
        // A line below zero sets overLimit even though the sum of 130000 is itself ordinary.
        QTest::newRow("a negative line") << QList<qint64>{150000, -20000} << qint64(0) << qint64(130000)
                                         << qint64(130000) << true;
        // least + (-1) is held at least instead of wrapping to the maximum, and the total is
        // clamped to 0.
        QTest::newRow("below the smallest")
            << QList<qint64>{least, -1} << qint64(0) << least << qint64(0) << true;
        // The subtotal may go negative (1000 - 5000 = -4000), but the total is clamped to 0
        // despite the 100 discount.
        QTest::newRow("negative on the whole") << QList<qint64>{1000, -5000} << qint64(100) << qint64(-4000)
                                               << qint64(0) << true;
    }

    // Builds the cart from the row's amounts, then checks the sums, the clamped total, the
    // discount taken and the over-limit flag together.
    void sumsSaturate()
    {
        QFETCH(QList<qint64>, lines);
        QFETCH(qint64, discount);
        QFETCH(qint64, subtotal);
        QFETCH(qint64, total);
        QFETCH(bool, overLimit);
        Cart cart{.discountMinor = discount};
        for (qint64 amount : lines) {
            CartItem line = CartItem::product(kWater);
            line.amount = amount;
            // The first amount becomes the main line and the rest become add-ons, so the rows also
            // exercise main-plus-addon summing.
            if (!cart.mainItem)
                cart.mainItem = line;
            else
                cart.addons.append(line);
        }
        QCOMPARE(cart.subtotalMinor(), subtotal);
        QCOMPARE(cart.totalMinor(), total);
        // These checks hold for every row, whatever the lines and the discount.
        QVERIFY(cart.totalMinor() >= 0);
        QVERIFY(cart.discountTakenMinor() >= 0);
        QCOMPARE(cart.overLimit(), overLimit);
        // The formatted total never shows a minus sign, in line with the clamped total.
        QVERIFY(!cart.totalText().startsWith(QLatin1Char('-')));
    }

    void totalTextUsesTheMainLineCurrency()
    {
        // 150050 - 50 = 150000 minor units, shown as 1.500 with a dot grouping the thousands and
        // the denar suffix.
        QCOMPARE(cartOf(150050, 50).totalText(), QStringLiteral("1.500 ден."));
        const Cart euro{.mainItem = CartItem::giftCard(250000, "EUR")};
        // The currency suffix comes from the main line: 250000 minor units in EUR print as 2.500
        // EUR.
        QCOMPARE(euro.totalText(), QStringLiteral("2.500 EUR"));
    }

    void copyWith()
    {
        const Cart base{.mainItem = CartItem::membership(kMonth),
                        .addons = {CartItem::product(kWater)},
                        .code = "OLD", .codeKind = "coupon", .codeLabel = "Old -10%",
                        .discountMinor = 15000};

        // copyWith replaces only the fields given; codeKind, codeLabel and the lines are kept from
        // base.
        const Cart withCode = base.copyWith({.code = "NEW", .discountMinor = 20000});
        QCOMPARE(withCode.code, std::optional<QString>("NEW"));
        QCOMPARE(withCode.codeKind, std::optional<QString>("coupon"));
        QCOMPARE(withCode.codeLabel, std::optional<QString>("Old -10%"));
        QCOMPARE(withCode.discountMinor, 20000);
        QVERIFY(withCode.mainItem == base.mainItem);
        QVERIFY(withCode.addons == base.addons);

        // An explicitly empty list replaces the add-ons, whereas an omitted field keeps them.
        const Cart noAddons = base.copyWith({.addons = QList<CartItem>{}});
        QVERIFY(noAddons.addons.isEmpty());
        QVERIFY(noAddons.mainItem == base.mainItem);
        QCOMPARE(noAddons.code, base.code);

        // An empty change set gives a cart equal to the original.
        QVERIFY(base.copyWith({}) == base);

        // clearCode wins over code arguments passed in the same call: code, kind and label become
        // empty and the discount becomes 0, while the add-on change still applies.
        const Cart cleared = base.copyWith({.addons = QList<CartItem>{},
                                            .code = "NEW", .codeKind = "gift_card",
                                            .codeLabel = "Gift", .discountMinor = 5,
                                            .clearCode = true});
        QVERIFY(!cleared.code);
        QVERIFY(!cleared.codeKind);
        QVERIFY(!cleared.codeLabel);
        QCOMPARE(cleared.discountMinor, 0);
        QVERIFY(cleared.addons.isEmpty()); // other arguments still apply
        QVERIFY(cleared.mainItem == base.mainItem);
    }

    void cartFromOrder()
    {
        Order order = Order::fromJson(json(kOrder));
        // The currency is changed after parsing to show that every rebuilt line takes the order's
        // currency, not a catalog default.
        order.currency = "EUR";
        const Cart cart = Cart::fromOrder(order);
        // The first order item becomes the main line, and its total becomes the line amount.
        QVERIFY(cart.mainItem
                == (CartItem{.type = "membership", .id = 7, .name = "Month", .amount = 150000,
                             .currency = "EUR"}));
        QCOMPARE(cart.addons.size(), 2);
        QVERIFY(cart.addons[0]
                == (CartItem{.type = "product", .id = 3, .name = "Water", .amount = 5000,
                             .currency = "EUR"}));
        // The gift card's empty name in the reply leaves the line equal to a freshly built gift
        // card line with no name.
        QVERIFY(cart.addons[1]
                == (CartItem{.type = "gift_card", .amount = 100000, .currency = "EUR"}));
        QCOMPARE(cart.code, std::optional<QString>("SPRING"));
        QCOMPARE(cart.codeKind, std::optional<QString>("coupon"));
        // No label is read from an order, so codeLabel stays empty even though a code is present.
        QVERIFY(!cart.codeLabel);
        QCOMPARE(cart.discountMinor, 120000);
        // 255000 - 120000 = 135000, the same as the amount the order itself reports.
        QCOMPARE(cart.totalMinor(), 135000);

        // An order without items gives a cart with neither a main line nor add-ons.
        const Cart empty = Cart::fromOrder(Order{.id = "x"});
        QVERIFY(!empty.mainItem);
        QVERIFY(empty.addons.isEmpty());
    }

    // Member ------------------------------------------------------------------

    void memberJson_data()
    {
        QTest::addColumn<MemberInput>("member");
        QTest::addColumn<QByteArray>("expected");
        // A member with an id is sent by id alone; the name, email, phone and agreements are not
        // written.
        QTest::newRow("identified")
            << MemberInput{.id = 12, .name = "Ana", .email = "a@b.mk", .phone = "070",
                           .agreements = {"7"}}
            << QByteArray(R"({"id":12})");
        // A photo is the one extra sent alongside an id.
        QTest::newRow("identified with photo")
            << MemberInput{.id = 12, .name = "Ana", .photo = "aGVsbG8="}
            << QByteArray(R"({"id":12,"photo":"aGVsbG8="})");
        // A new member always sends name, email and phone, empty strings included, while
        // agreements are left out when none were accepted.
        QTest::newRow("new, nothing accepted")
            << MemberInput{.name = "Ana Petrova"}
            << QByteArray(R"({"name":"Ana Petrova","email":"","phone":""})");
        // The photo is written after the agreements, and the byte comparison fixes that order.
        QTest::newRow("new, everything")
            << MemberInput{.name = "Ana", .email = "a@b.mk", .phone = "070 123",
                           .photo = "aGVsbG8=", .agreements = {"7", "gdpr"}}
            << QByteArray(R"({"name":"Ana","email":"a@b.mk","phone":"070 123",)"
                          R"("agreements":["7","gdpr"],"photo":"aGVsbG8="})");
    }

    void memberJson()
    {
        QFETCH(MemberInput, member);
        QFETCH(QByteArray, expected);
        QCOMPARE(JsonRead::dump(member.toJson()), expected);
    }

    void memberCopyWith()
    {
        const MemberInput base{.name = "Ana", .email = "a@b.mk", .phone = "070",
                               .photo = "old", .agreements = {"7"}};
        // copyWith with only the first argument changes the listed fields and keeps the photo.
        const MemberInput mailed = base.copyWith({.email = "new@b.mk"});
        QCOMPARE(mailed.email, QStringLiteral("new@b.mk"));
        QCOMPARE(mailed.photo, std::optional<QString>("old"));
        QCOMPARE(mailed.name, base.name);
        QCOMPARE(mailed.phone, base.phone);
        QCOMPARE(mailed.agreements, base.agreements);

        // The second argument replaces the photo, and std::nullopt as the first argument keeps
        // every other field.
        const MemberInput pictured = base.copyWith(std::nullopt, QStringLiteral("new"));
        QCOMPARE(pictured.photo, std::optional<QString>("new"));
        QCOMPARE(pictured.email, base.email);
        // No photo given keeps the one already taken.
        QVERIFY(base.copyWith(std::nullopt, std::nullopt) == base);
    }

    void memberMatch()
    {
        const MemberMatch m =
            MemberMatch::fromJson(json(R"({"id":12,"name":"Ana","valid_until":"2025-03-01"})"));
        QVERIFY(m == (MemberMatch{.id = 12, .name = "Ana", .validUntil = "2025-03-01"}));
        // A null valid_until reads as no date rather than as an empty string.
        QVERIFY(!MemberMatch::fromJson(json(R"({"id":1,"name":"B","valid_until":null})")).validUntil);
        // Writing back gives the same three keys in the same order as they were read.
        QCOMPARE(JsonRead::dump(m.toJson()),
                 QByteArray(R"({"id":12,"name":"Ana","valid_until":"2025-03-01"})"));
    }

    // Order -------------------------------------------------------------------

    void readsAnOrder()
    {
        // Nested objects are read too: the payment, fiscal and membership fields land in flat
        // members of Order.
        const Order o = Order::fromJson(json(kOrder));
        QCOMPARE(o.id, QStringLiteral("ord-17"));
        QCOMPARE(o.amount, 135000);
        QCOMPARE(o.currency, QStringLiteral("MKD"));
        QCOMPARE(o.state, OrderState::paymentPending);
        QCOMPARE(o.payment, PaymentState::waitingForCard);
        QCOMPARE(o.authCode, std::optional<QString>("A1B2"));
        QCOMPARE(o.fiscalMode, std::optional<QString>("printer"));
        QCOMPARE(o.fiscalState, std::optional<QString>("printing"));
        QCOMPARE(o.receiptNumber, std::optional<QString>("R-9"));
        QCOMPARE(o.membershipState, std::optional<QString>("active"));
        QCOMPARE(o.validUntil, std::optional<QString>("2025-02-01"));
        QCOMPARE(o.error, std::optional<QString>("none yet"));
        QCOMPARE(o.membershipName, std::optional<QString>("Month"));
        QCOMPARE(o.invoiceEmail, std::optional<QString>("ana@b.mk"));
        QCOMPARE(o.version, 4);
        QCOMPARE(o.items.size(), 3);
        QVERIFY(o.items[0] == (OrderItem{.type = "membership", .id = 7, .name = "Month", .total = 150000}));
        // The gift card item's empty name reads back as a default name, matching an item built
        // without one.
        QVERIFY(o.items[2] == (OrderItem{.type = "gift_card", .total = 100000}));
        QCOMPARE(o.subtotal, 255000);
        QCOMPARE(o.discount, 120000);
        QCOMPARE(o.code, std::optional<QString>("SPRING"));
        QCOMPARE(o.codeKind, std::optional<QString>("coupon"));
        QCOMPARE(o.giftCards.size(), 2);
        QVERIFY(o.giftCards[0]
                == (IssuedGiftCard{.code = "GC-1", .amount = 100000, .recipientEmail = "a@b.mk"}));
        QVERIFY(o.giftCards[1] == (IssuedGiftCard{.code = "GC-2", .amount = 5}));
        // An object with no keys gives a default-built gift card, so every key of it is optional.
        QVERIFY(IssuedGiftCard::fromJson(Json::object()) == IssuedGiftCard{});
        // The \/ escapes in kOrder read back as plain slashes.
        QVERIFY(o.account
                == (AccountSetup{.setupUrl = "https://x/setup/1", .email = "a@b.mk", .emailed = true}));
    }

    void minimalOrder()
    {
        const Order o = Order::fromJson(json(R"({"id":"o1","state":"CREATED","amount":5000})"));
        // A missing currency defaults to MKD, and a missing payment object gives
        // PaymentState::none.
        QCOMPARE(o.currency, QStringLiteral("MKD"));
        QCOMPARE(o.payment, PaymentState::none);
        QVERIFY(!o.authCode && !o.fiscalMode && !o.fiscalState && !o.receiptNumber);
        QVERIFY(!o.membershipState && !o.validUntil && !o.error && !o.membershipName);
        QVERIFY(!o.code && !o.codeKind && !o.account && !o.invoiceEmail);
        QCOMPARE(o.version, 0);
        QVERIFY(o.items.isEmpty() && o.giftCards.isEmpty());
        QCOMPARE(o.discount, 0);
        QCOMPARE(o.subtotal, 5000); // no "subtotal": the amount stands in

        const Order nulls = Order::fromJson(
            json(R"({"id":"o1","state":"CREATED","payment":null,"fiscal":null,"membership":null})"));
        QCOMPARE(nulls.payment, PaymentState::none);
        QVERIFY(!nulls.authCode && !nulls.fiscalMode && !nulls.membershipState);
        // With neither subtotal nor amount the subtotal falls back to 0, and null nested objects
        // behave like missing ones.
        QCOMPARE(nulls.subtotal, 0);
    }

    void accountSetup_data()
    {
        QTest::addColumn<QByteArray>("account");
        QTest::addColumn<bool>("present");
        // Each row is spliced into the order text after the state key, so an empty row leaves the
        // key out.
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("null") << QByteArray(R"(,"account":null)") << false;
        QTest::newRow("no setup_url") << QByteArray(R"(,"account":{"email":"a@b"})") << false;
        // An empty setup_url counts as no account, the same as a missing one.
        QTest::newRow("empty setup_url") << QByteArray(R"(,"account":{"setup_url":""})") << false;
        QTest::newRow("setup_url") << QByteArray(R"(,"account":{"setup_url":"https:\/\/s"})") << true;
    }

    void accountSetup()
    {
        QFETCH(QByteArray, account);
        QFETCH(bool, present);
        const Order o = Order::fromJson(
            JsonRead::parse(R"({"id":"o","state":"COMPLETED")" + account + "}"));
        QCOMPARE(o.account.has_value(), present);
        if (present) {
            // Email and emailed default to empty and false when the account object leaves them
            // out.
            QCOMPARE(o.account->email, QString());
            QCOMPARE(o.account->emailed, false);
        }
    }

    // A receipt number Control leaves empty is no receipt to show.
    void receiptNumber_data()
    {
        QTest::addColumn<QByteArray>("fiscal");
        QTest::addColumn<std::optional<QString>>("number");
        QTest::newRow("given") << QByteArray(R"({"receipt_number":"0042-117"})") << std::optional<QString>("0042-117");
        QTest::newRow("empty") << QByteArray(R"({"receipt_number":""})") << std::optional<QString>();
        // A number made only of whitespace is treated like an empty one.
        QTest::newRow("blank") << QByteArray(R"({"receipt_number":"  "})") << std::optional<QString>();
        QTest::newRow("null") << QByteArray(R"({"receipt_number":null})") << std::optional<QString>();
        QTest::newRow("missing") << QByteArray(R"({"mode":"email"})") << std::optional<QString>();
    }

    void receiptNumber()
    {
        QFETCH(QByteArray, fiscal);
        QFETCH(std::optional<QString>, number);
        const Order o = Order::fromJson(JsonRead::parse(R"({"id":"o","state":"COMPLETED","fiscal":)" + fiscal + "}"));
        QCOMPARE(o.receiptNumber, number);
        // What is written reads back the same.
        QVERIFY(Order::fromJson(o.toJson()) == o);
        // receipt_number is written only when a number was read, so empty or blank input is not
        // echoed back.
        QCOMPARE(o.toJson()["fiscal"].contains("receipt_number"), number.has_value());
    }

    // The address Control e-mails the invoice to is kept, and written back
    // only when Control gave one.
    void invoiceEmail()
    {
        const Order mailed = Order::fromJson(json(R"({"id":"o","state":"COMPLETED","email_invoice_to":"ana@b.mk"})"));
        QCOMPARE(mailed.invoiceEmail, std::optional<QString>("ana@b.mk"));
        QCOMPARE(mailed.toJson()["email_invoice_to"], Json("ana@b.mk"));
        const Order none = Order::fromJson(json(R"({"id":"o","state":"COMPLETED","email_invoice_to":null})"));
        QVERIFY(!none.invoiceEmail);
        // A null address leaves the key out entirely instead of writing null.
        QVERIFY(!none.toJson().contains("email_invoice_to"));
    }

    void orderState_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<OrderState>("state");
        // Each upper-case wire word maps to exactly one OrderState.
        QTest::newRow("CREATED") << "CREATED" << OrderState::created;
        QTest::newRow("PAYMENT_PENDING") << "PAYMENT_PENDING" << OrderState::paymentPending;
        QTest::newRow("PAYMENT_APPROVED") << "PAYMENT_APPROVED" << OrderState::paymentApproved;
        QTest::newRow("PAYMENT_DECLINED") << "PAYMENT_DECLINED" << OrderState::paymentDeclined;
        QTest::newRow("PAYMENT_UNKNOWN") << "PAYMENT_UNKNOWN" << OrderState::paymentUnknown;
        QTest::newRow("FISCAL_PENDING") << "FISCAL_PENDING" << OrderState::fiscalPending;
        QTest::newRow("FISCAL_FAILED") << "FISCAL_FAILED" << OrderState::fiscalFailed;
        QTest::newRow("REVERSING") << "REVERSING" << OrderState::reversing;
        QTest::newRow("COMPLETED") << "COMPLETED" << OrderState::completed;
        QTest::newRow("FAILED") << "FAILED" << OrderState::failed;
        // Case does not matter: a Control that writes its words in lower
        // case has a customer who paid, not a failed order.
        QTest::newRow("lower case") << "completed" << OrderState::completed;
        QTest::newRow("mixed case") << "Payment_Approved" << OrderState::paymentApproved;
        QTest::newRow("failed, lower case") << "failed" << OrderState::failed;
        QTest::newRow("failed, mixed case") << "Failed" << OrderState::failed;
        // A word the kiosk does not know is no failure: the order may still
        // take the customer's money.
        QTest::newRow("camel case") << "paymentPending" << OrderState::unknown;
        QTest::newRow("unknown word") << "ON_HOLD" << OrderState::unknown;
        // Matching does not trim spaces, so a leading space makes the word unknown.
        QTest::newRow("blank around") << " COMPLETED" << OrderState::unknown;
        QTest::newRow("empty") << "" << OrderState::unknown;
    }

    void orderState()
    {
        QFETCH(QString, word);
        QFETCH(OrderState, state);
        QCOMPARE(parseOrderState(word), state);
        Json reply = json(R"({"id":"o"})");
        // The same word is also sent through Order::fromJson, so that path and parseOrderState
        // must agree.
        reply["state"] = JsonRead::toStd(word);
        QCOMPARE(Order::fromJson(reply).state, state);
    }

    void paymentState_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<PaymentState>("state");
        QTest::newRow("SENT_TO_TERMINAL") << "SENT_TO_TERMINAL" << PaymentState::sentToTerminal;
        QTest::newRow("WAITING_FOR_CARD") << "WAITING_FOR_CARD" << PaymentState::waitingForCard;
        QTest::newRow("CARD_PRESENTED") << "CARD_PRESENTED" << PaymentState::cardPresented;
        QTest::newRow("PROCESSING") << "PROCESSING" << PaymentState::processing;
        QTest::newRow("APPROVED") << "APPROVED" << PaymentState::approved;
        QTest::newRow("DECLINED") << "DECLINED" << PaymentState::declined;
        QTest::newRow("CANCELLED") << "CANCELLED" << PaymentState::cancelled;
        QTest::newRow("TIMEOUT") << "TIMEOUT" << PaymentState::timeout;
        QTest::newRow("TERMINAL_OFFLINE") << "TERMINAL_OFFLINE" << PaymentState::terminalOffline;
        QTest::newRow("COMMUNICATION_LOST") << "COMMUNICATION_LOST" << PaymentState::communicationLost;
        QTest::newRow("lower case") << "approved" << PaymentState::approved;
        QTest::newRow("mixed case") << "Waiting_For_Card" << PaymentState::waitingForCard;
        // Payment words the parser does not know fall back to none; PaymentState has no separate
        // unknown value.
        QTest::newRow("unknown word") << "REFUNDED" << PaymentState::none;
        QTest::newRow("empty") << "" << PaymentState::none;
    }

    void paymentState()
    {
        QFETCH(QString, word);
        QFETCH(PaymentState, state);
        QCOMPARE(parsePaymentState(word), state);
        Json reply = json(R"({"id":"o","state":"PAYMENT_PENDING","payment":{}})");
        // Sets the nested payment.state, so the parse goes through the payment object.
        reply["payment"]["state"] = JsonRead::toStd(word);
        QCOMPARE(Order::fromJson(reply).payment, state);
    }

    // A state the kiosk does not know keeps the order in progress, and is
    // written as a word that reads back as unknown again.
    void unknownState()
    {
        QVERIFY(!isFinal(OrderState::unknown));
        const Order o = Order::fromJson(json(R"({"id":"o","state":"ON_HOLD","version":3})"));
        QCOMPARE(o.state, OrderState::unknown);
        QVERIFY(Order::fromJson(o.toJson()) == o);
    }

    void wireWordsReadBack()
    {
        // Walks every value from created to unknown by integer. This relies on OrderState being
        // contiguous, with those two at its ends; a value added outside them would be skipped.
        for (int i = int(OrderState::created); i <= int(OrderState::unknown); ++i)
            QCOMPARE(parseOrderState(wireWord(OrderState(i))), OrderState(i));
        // The same walk runs from none to communicationLost and relies on PaymentState being
        // contiguous in the same way.
        for (int i = int(PaymentState::none); i <= int(PaymentState::communicationLost); ++i)
            QCOMPARE(parsePaymentState(wireWord(PaymentState(i))), PaymentState(i));
    }

    void finalStates()
    {
        QList<OrderState> finals;
        for (int i = int(OrderState::created); i <= int(OrderState::unknown); ++i) {
            if (isFinal(OrderState(i)))
                finals.append(OrderState(i));
        }
        // Exactly four states end an order; unknown and the pending states are not final.
        QCOMPARE(finals, (QList<OrderState>{OrderState::paymentDeclined, OrderState::paymentUnknown,
                                            OrderState::completed, OrderState::failed}));

        QList<PaymentState> cancellable;
        for (int i = int(PaymentState::none); i <= int(PaymentState::communicationLost); ++i) {
            if (canCancel(PaymentState(i)))
                cancellable.append(PaymentState(i));
        }
        // A payment can be cancelled only in these two states, before a card is presented.
        QCOMPARE(cancellable,
                 (QList<PaymentState>{PaymentState::sentToTerminal, PaymentState::waitingForCard}));
    }

    void orderCopyWith()
    {
        const Order base = Order::fromJson(json(kOrder));
        const Order approved = base.copyWith({.state = OrderState::paymentApproved,
                                              .payment = PaymentState::approved,
                                              .authCode = "Z9"});
        // Besides applying the changes, copyWith raises the version by one, from 4 to 5.
        QCOMPARE(approved.version, 5);
        QCOMPARE(approved.state, OrderState::paymentApproved);
        QCOMPARE(approved.payment, PaymentState::approved);
        QCOMPARE(approved.authCode, std::optional<QString>("Z9"));

        // Everything else carries over.
        Order expected = base;
        expected.version = 5;
        expected.state = OrderState::paymentApproved;
        expected.payment = PaymentState::approved;
        expected.authCode = "Z9";
        QVERIFY(approved == expected);

        const Order completed = approved.copyWith({.state = OrderState::completed});
        // Versions keep counting across copies (5 to 6), and fields that are not named, such as
        // payment, carry over.
        QCOMPARE(completed.version, 6);
        QCOMPARE(completed.payment, PaymentState::approved);

        // The fiscal, membership, error and account fields can all be replaced through copyWith.
        const Order fiscal = base.copyWith({.fiscalMode = "email", .fiscalState = "completed",
                                            .receiptNumber = "R-10", .membershipState = "active",
                                            .validUntil = "2026-01-01", .error = "late",
                                            .account = AccountSetup{.setupUrl = "https://n"}});
        QCOMPARE(fiscal.fiscalMode, std::optional<QString>("email"));
        QCOMPARE(fiscal.fiscalState, std::optional<QString>("completed"));
        QCOMPARE(fiscal.receiptNumber, std::optional<QString>("R-10"));
        QCOMPARE(fiscal.validUntil, std::optional<QString>("2026-01-01"));
        QCOMPARE(fiscal.error, std::optional<QString>("late"));
        QCOMPARE(fiscal.account->setupUrl, QStringLiteral("https://n"));

        // A copy without changes is still a change of the order.
        const Order touched = base.copyWith({});
        QCOMPARE(touched.version, 5);
        // The unchanged authCode shows that only the version moved in the empty copy.
        QCOMPARE(touched.authCode, base.authCode);
    }

    void summary_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("summary");
        // Item names are joined with " + ", and an empty name still adds its separator, which
        // gives the trailing " + ". membership_name is ignored when items exist.
        QTest::newRow("items") << QByteArray(
            R"({"id":"o","state":"CREATED","membership_name":"Ignored",)"
            R"("items":[{"name":"Month"},{"name":"Water"},{"name":""}]})")
                               << "Month + Water + ";
        QTest::newRow("one item") << QByteArray(R"({"id":"o","state":"CREATED","items":[{"name":"Month"}]})")
                                  << "Month";
        // With no items the membership name becomes the summary.
        QTest::newRow("membership name") << QByteArray(
            R"({"id":"o","state":"CREATED","membership_name":"Year"})")
                                         << "Year";
        // With neither items nor a membership name the summary is empty.
        QTest::newRow("nothing") << QByteArray(R"({"id":"o","state":"CREATED"})") << "";
    }

    void summary()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, summary);
        QCOMPARE(Order::fromJson(JsonRead::parse(json)).summary(), summary);
    }

    void orderJson()
    {
        // A minimal order writes only the keys that are always present; every empty optional field
        // is left out.
        const Order minimal{.id = "o1", .amount = 100, .state = OrderState::created, .subtotal = 100};
        QCOMPARE(JsonRead::dump(minimal.toJson()),
                 QByteArray(R"({"id":"o1","amount":100,"currency":"MKD","state":"CREATED",)"
                            R"("version":0,"items":[],"subtotal":100,"discount":0,"gift_cards":[]})"));

        // Every key, nested ones too, in the order Control writes them.
        const Order full = Order::fromJson(json(kOrder));
        // The output is compared with a re-dump of kOrder, not with the raw text, so whitespace
        // and \/ escapes do not matter; only keys, values and their order count.
        QCOMPARE(JsonRead::dump(full.toJson()), JsonRead::dump(json(kOrder)));
        QVERIFY(Order::fromJson(full.toJson()) == full);
    }
};

// Supplies the test executable's main for TestCartOrder from test_main.h. The moc include that
// follows is needed because the Q_OBJECT class is declared in this .cpp file.
KIOSK_TEST_GUILESS_MAIN(TestCartOrder)
#include "test_cart_order.moc"
