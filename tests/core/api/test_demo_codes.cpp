// Coupon and gift card codes at the demo kiosk: how typed codes are read and
// what they take off.

#include "api/demo_codes.h"
#include "api/demo_control_client.h"

#include "demo_harness.h"

#include <QTest>

Q_DECLARE_METATYPE(QList<CartItem>)

class TestDemoCodes : public QObject {
    Q_OBJECT

private slots:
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

        const QString invalid = QStringLiteral("Invalid or expired code.");
        const QString coupon = QStringLiteral("coupon");
        const QString giftCard = QStringLiteral("gift_card");

        QTest::newRow("coupon on a membership")
            << "JOINNOW10" << QList<CartItem>{membershipLine(150000)} << true << coupon << "JOINNOW10"
            << "10% off" << qint64(15000) << "";
        QTest::newRow("coupon half rounds up")
            << "JOINNOW10" << QList<CartItem>{productLine(5)} << true << coupon << "JOINNOW10" << "10% off"
            << qint64(1) << "";
        QTest::newRow("coupon below half rounds down")
            << "JOINNOW10" << QList<CartItem>{productLine(4)} << true << coupon << "JOINNOW10" << "10% off"
            << qint64(0) << "";
        QTest::newRow("coupon counts gift card lines")
            << "JOINNOW10" << QList<CartItem>{membershipLine(150000), giftCardLine(100000)} << true << coupon
            << "JOINNOW10" << "10% off" << qint64(25000) << "";
        QTest::newRow("coupon typed in lower case with dashes and blanks")
            << " join-now 10 " << QList<CartItem>{membershipLine(150000)} << true << coupon << "JOINNOW10"
            << "10% off" << qint64(15000) << "";
        QTest::newRow("gift card code typed in lower case with dashes")
            << "gc-tryx-7733" << QList<CartItem>{membershipLine(150000)} << true << giftCard << "GCTRYX7733"
            << "Gift card" << qint64(100000) << "";
        QTest::newRow("gift card covers a smaller cart whole")
            << "GCTRYX7733" << QList<CartItem>{productLine(60000)} << true << giftCard << "GCTRYX7733"
            << "Gift card" << qint64(60000) << "";
        QTest::newRow("gift card cannot pay for a gift card")
            << "GCTRYX7733" << QList<CartItem>{membershipLine(150000), giftCardLine(100000)} << false << ""
            << "" << "" << qint64(0) << "A gift card cannot pay for a gift card.";
        QTest::newRow("unknown code")
            << "SUMMER50" << QList<CartItem>{membershipLine(150000)} << false << "" << "" << "" << qint64(0)
            << invalid;
        QTest::newRow("letters O and I are not zero and one")
            << "J0INN0W1O" << QList<CartItem>{membershipLine(150000)} << false << "" << "" << "" << qint64(0)
            << invalid;
        QTest::newRow("nothing but dashes")
            << "---" << QList<CartItem>{membershipLine(150000)} << false << "" << "" << "" << qint64(0) << invalid;
    }

    void codeRules()
    {
        QFETCH(QString, typed);
        QFETCH(QList<CartItem>, items);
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
    }

    void percentRounding()
    {
        QFETCH(qint64, amount);
        QFETCH(qint64, percent);
        QTEST(percentOf(amount, percent), "expected");
    }
};

QTEST_GUILESS_MAIN(TestDemoCodes)
#include "test_demo_codes.moc"
