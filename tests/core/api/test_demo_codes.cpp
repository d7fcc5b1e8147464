// Coupon and gift card codes at the demo kiosk: how typed codes are read and
// what they take off.

#include "core/api/demo_codes.h"
#include "core/api/demo_control_client.h"

#include "demo_harness.h"
#include "test_main.h"

#include <QTest>

#include <limits>


// Table-driven checks of how typed codes are normalised, matched and priced. They run both through
// DemoControlClient::checkCode and through the free functions percentOf and checkDemoCode, which
// need no client or clock.
class TestDemoCodes : public QObject {
    Q_OBJECT

private slots:
    // The typed text and the cart are the inputs; the other columns are the expected CodeCheck
    // fields. Every refused row expects ok false, empty kind, code and label, a zero discount and
    // a message. Every accepted row expects an empty message.
    void codeRules_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<CartItem>>("items");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::addColumn<qint64>("discount");
        QTest::addColumn<QString>("message");

        // Shared by every row whose text matches no code, including text that is left empty after
        // normalising.
        const QString invalid = QStringLiteral("Invalid or expired code.");
        const QString coupon = QStringLiteral("coupon");
        const QString giftCard = QStringLiteral("gift_card");

        // A 10% coupon on a 150000 membership takes 150000 × 10 / 100 = 15000. The code comes back
        // in its normalised form, and the label is built from the percentage.
        QTest::newRow("coupon on a membership")
            << "JOINNOW10" << QList<CartItem>{membershipLine(150000)} << true << coupon << "JOINNOW10"
            << "10% off" << qint64(15000) << "";
        // 5 × 10 / 100 is 0.5, which rounds up to 1.
        QTest::newRow("coupon half rounds up")
            << "JOINNOW10" << QList<CartItem>{productLine(5)} << true << coupon << "JOINNOW10" << "10% off"
            << qint64(1) << "";
        // 4 × 10 / 100 is 0.4, which rounds to 0; the coupon is still accepted, with a zero
        // discount.
        QTest::newRow("coupon below half rounds down")
            << "JOINNOW10" << QList<CartItem>{productLine(4)} << true << coupon << "JOINNOW10" << "10% off"
            << qint64(0) << "";
        // Gift card lines are part of the coupon's base: 10% of 150000 + 100000 is 25000.
        QTest::newRow("coupon counts gift card lines")
            << "JOINNOW10" << QList<CartItem>{membershipLine(150000), giftCardLine(100000)} << true << coupon
            << "JOINNOW10" << "10% off" << qint64(25000) << "";
        // Blanks at the ends and inside and dashes are dropped, and lower case is folded before
        // matching, so the text comes back as JOINNOW10.
        QTest::newRow("coupon typed in lower case with dashes and blanks")
            << " join-now 10 " << QList<CartItem>{membershipLine(150000)} << true << coupon << "JOINNOW10"
            << "10% off" << qint64(15000) << "";
        // Gift card codes are normalised the same way. The card's 100000 is less than the 150000
        // cart, so its whole value is taken off.
        QTest::newRow("gift card code typed in lower case with dashes")
            << "gc-tryx-7733" << QList<CartItem>{membershipLine(150000)} << true << giftCard << "GCTRYX7733"
            << "Gift card" << qint64(100000) << "";
        // A gift card takes off no more than the cart total: 60000, not its 100000.
        QTest::newRow("gift card covers a smaller cart whole")
            << "GCTRYX7733" << QList<CartItem>{productLine(60000)} << true << giftCard << "GCTRYX7733"
            << "Gift card" << qint64(60000) << "";
        // A gift card line anywhere in the cart refuses a gift card code outright, with its own
        // message, even though the membership line alone could have been covered.
        QTest::newRow("gift card cannot pay for a gift card")
            << "GCTRYX7733" << QList<CartItem>{membershipLine(150000), giftCardLine(100000)} << false << ""
            << "" << "" << qint64(0) << "A gift card cannot pay for a gift card.";
        QTest::newRow("unknown code")
            << "SUMMER50" << QList<CartItem>{membershipLine(150000)} << false << "" << "" << "" << qint64(0)
            << invalid;
        // Look-alike characters are not mapped: zeros typed for the letter O, and a letter O typed
        // for zero, leave text that matches no code.
        QTest::newRow("letters O and I are not zero and one")
            << "J0INN0W1O" << QList<CartItem>{membershipLine(150000)} << false << "" << "" << "" << qint64(0)
            << invalid;
        // Stripping the dashes leaves no characters, and that is refused like any unknown code.
        QTest::newRow("nothing but dashes")
            << "---" << QList<CartItem>{membershipLine(150000)} << false << "" << "" << "" << qint64(0) << invalid;
    }

    // checkCode answers only after a delay on the client's scheduler (300 ms in the members delay
    // table), so the result is read through finish with that same clock.
    void codeRules()
    {
        QFETCH(QString, typed);
        QFETCH(QList<CartItem>, items);
        // Each row gets its own scheduler and client, so no row can see another row's state.
        ManualScheduler clock;
        DemoControlClient client(clock);
        const CodeCheck check = finish(clock, client.checkCode(typed, items));
        QTEST(check.ok, "ok");
        QTEST(check.kind, "kind");
        QTEST(check.code, "code");
        QTEST(check.label, "label");
        QTEST(check.discount, "discount");
        QTEST(check.message, "message");
    }

    // Checking a gift card code only reports what it would take off. On every check, the same code
    // gives the full 100000 against a 150000 cart, so nothing is deducted from the card.
    void aGiftCardCodeIsNotUsedUp()
    {
        ManualScheduler clock;
        DemoControlClient client(clock);
        const QList<CartItem> cart{membershipLine(150000)};
        for (int i = 0; i < 2; ++i) {
            const CodeCheck check = finish(clock, client.checkCode(QStringLiteral("GCTRYX7733"), cart));
            QCOMPARE(check.discount, 100000);
        }
    }

    // percentOf returns amount × percent / 100, rounded half away from zero: 15 × 10 / 100 = 1.5
    // gives 2, and 149 × 1 / 100 = 1.49 gives 1. In the large row, 99999999999 × 15 / 100 =
    // 14999999999.85, which rounds to 15000000000.
    void percentRounding_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<qint64>("percent");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("exact") << qint64(150000) << qint64(10) << qint64(15000);
        QTest::newRow("half up") << qint64(5) << qint64(10) << qint64(1);
        QTest::newRow("one and a half up") << qint64(15) << qint64(10) << qint64(2);
        QTest::newRow("below half down") << qint64(149) << qint64(1) << qint64(1);
        QTest::newRow("negative half away from zero") << qint64(-5) << qint64(10) << qint64(-1);
        QTest::newRow("large amounts stay exact") << qint64(99999999999) << qint64(15) << qint64(15000000000);

        // The portal sets the percentage, so any 64-bit value can come in.
        // Where the result fits it is exact, also when amount × percent
        // alone would not fit; beyond that it stops at the 64-bit range.
        constexpr qint64 most = std::numeric_limits<qint64>::max();
        constexpr qint64 least = std::numeric_limits<qint64>::min();
        // 10^17 × 1000 = 10^20 is past the 64-bit range, yet the result 10^18 fits and must come
        // out exact.
        QTest::newRow("product too large, result fits")
            << qint64(100000000000000000) << qint64(1000) << qint64(1000000000000000000);
        QTest::newRow("largest amount in full") << most << qint64(100) << most;
        QTest::newRow("smallest amount in full") << least << qint64(100) << least;
        // The largest value divided by 100 is 92233720368547758.07, which rounds down. The
        // largest-percentage-of-one row gives the same with the operands swapped.
        QTest::newRow("largest amount, one percent") << most << qint64(1) << qint64(92233720368547758);
        QTest::newRow("smallest amount, one percent") << least << qint64(1) << qint64(-92233720368547758);
        QTest::newRow("largest percentage of one") << qint64(1) << most << qint64(92233720368547758);
        // Five times the largest value, divided by 100, is 461168601842738790.35, which rounds
        // down.
        QTest::newRow("largest percentage of five") << qint64(5) << most << qint64(461168601842738790);
        // 150000 × the largest value / 100 is 1500 times the top of the range, so the result stops
        // at the top.
        QTest::newRow("largest percentage of a membership") << qint64(150000) << most << most;
        QTest::newRow("just above the range") << most << qint64(101) << most;
        QTest::newRow("just below the range") << most << qint64(-101) << least;
        // The product of two smallest values is positive, so it stops at the top rather than the
        // bottom.
        QTest::newRow("smallest times smallest") << least << least << most;
        // Times 150 / 100 is times 1.5: 6148914691236517204 × 1.5 = 9223372036854775806, one below
        // the top, and exact.
        QTest::newRow("one below the top stays exact") << qint64(6148914691236517204) << qint64(150) << most - 1;
        // One more in the amount gives 9223372036854775807.5. Rounding up would land one past the
        // top, so the result stops at the top.
        QTest::newRow("rounding up past the top") << qint64(6148914691236517205) << qint64(150) << most;
        // −9223372036854775807.5 rounds away from zero onto exactly the smallest value, which
        // still fits.
        QTest::newRow("rounding away from zero onto the bottom")
            << qint64(-6148914691236517205) << qint64(150) << least;
        // −6148914691236517206 × 1.5 = −9223372036854775809, one past the bottom, so the result
        // stops at the bottom.
        QTest::newRow("past the bottom") << qint64(-6148914691236517206) << qint64(150) << least;
        QTest::newRow("negative percentage") << qint64(150000) << qint64(-5) << qint64(-7500);
        // −0.5 rounds away from zero to −1, mirroring the half-up row.
        QTest::newRow("negative percentage, half away from zero") << qint64(5) << qint64(-10) << qint64(-1);
        QTest::newRow("nothing, whatever the percentage") << qint64(0) << most << qint64(0);
    }

    // Calls percentOf directly, with no client, clock or cart.
    void percentRounding()
    {
        QFETCH(qint64, amount);
        QFETCH(qint64, percent);
        QTEST(percentOf(amount, percent), "expected");
    }

    // Whatever percentage the portal sets, a coupon takes off no more than
    // the cart costs and never adds to it.
    void couponDiscountStaysWithinTheCart_data()
    {
        // The percentage placed in the code table, the cart, and the discount expected once it is
        // held between zero and the cart total.
        QTest::addColumn<qint64>("percent");
        QTest::addColumn<QList<CartItem>>("items");
        QTest::addColumn<qint64>("discount");

        const QList<CartItem> membership{membershipLine(150000)};
        QTest::newRow("an ordinary coupon") << qint64(10) << membership << qint64(15000);
        QTest::newRow("everything off") << qint64(100) << membership << qint64(150000);
        // 250% would be 375000; the discount stops at the 150000 cart.
        QTest::newRow("more than everything off") << qint64(250) << membership << qint64(150000);
        // With a gift card line the cart total is 250000, and that total is the cap, not the
        // membership alone.
        QTest::newRow("more than everything off, gift card in the cart")
            << qint64(250) << QList<CartItem>{membershipLine(150000), giftCardLine(100000)} << qint64(250000);
        // percentOf already stops at the 64-bit top here, and the cart cap then brings the
        // discount down to 150000.
        QTest::newRow("the largest percentage") << std::numeric_limits<qint64>::max() << membership
                                                << qint64(150000);
        // percentOf gives −7500, which is raised to zero so the coupon never adds to the total.
        QTest::newRow("a negative percentage") << qint64(-5) << membership << qint64(0);
        QTest::newRow("the smallest percentage") << std::numeric_limits<qint64>::min() << membership << qint64(0);
        // An empty cart still accepts the coupon, with nothing to take off.
        QTest::newRow("an empty cart") << qint64(250) << QList<CartItem>{} << qint64(0);
    }

    // Gives checkDemoCode a one-entry code table, so any percentage can be tried without the
    // client's fixed codes. The label follows the percentage as given, for example "-5% off". The
    // check is accepted even when the discount is zero.
    void couponDiscountStaysWithinTheCart()
    {
        QFETCH(qint64, percent);
        QFETCH(QList<CartItem>, items);
        const CodeCheck check =
            checkDemoCode(QStringLiteral("PORTAL"), items, CodeTable{{QStringLiteral("PORTAL"), percent}}, {});
        QVERIFY(check.ok);
        QCOMPARE(check.kind, QStringLiteral("coupon"));
        QCOMPARE(check.label, QString::number(percent) + QStringLiteral("% off"));
        QTEST(check.discount, "discount");
    }
};

KIOSK_TEST_GUILESS_MAIN(TestDemoCodes)
#include "test_demo_codes.moc"
