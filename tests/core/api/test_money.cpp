/*
 * Checks how minor-unit amounts become display text with formatMoney and Membership's price texts.
 * The first test is data-driven: formatMoney_data builds rows of minor amount, currency and
 * expected string, and Qt Test runs formatMoney once per row. Every row groups thousands with dots
 * and puts the hundredths after a comma. Hundredths appear only when they are non-zero. MKD gets a
 * label where every other code is printed unchanged. A separate test shows that the output does
 * not change when the application's default QLocale changes.
 */
#include "core/api/catalog.h"
#include "core/api/money.h"
#include "test_main.h"

#include <QtTest>

#include <limits>

class TestMoney : public QObject {
    Q_OBJECT

private slots:
    void formatMoney_data()
    {
        // Amounts are in hundredths. For example, 150050 splits into 1500 whole units and 50
        // hundredths, which gives "1.500,50".
        QTest::addColumn<qint64>("minor");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("expected");
        const QString mkd = QStringLiteral("MKD");
        // The documented examples, as written.
        QTest::newRow("1.500 ден.") << qint64(150000) << mkd << QStringLiteral("1.500 ден.");
        QTest::newRow("1.500,50 ден.") << qint64(150050) << mkd << QStringLiteral("1.500,50 ден.");
        QTest::newRow("0,05 ден.") << qint64(5) << mkd << QStringLiteral("0,05 ден.");
        QTest::newRow("0 ден.") << qint64(0) << mkd << QStringLiteral("0 ден.");
        QTest::newRow("999 ден.") << qint64(99900) << mkd << QStringLiteral("999 ден.");
        QTest::newRow("987.654,32 EUR") << qint64(98765432) << QStringLiteral("EUR")
                                        << QStringLiteral("987.654,32 EUR");
        // Grouping at every length, and hundredths below ten.
        QTest::newRow("one unit") << qint64(100) << mkd << QStringLiteral("1 ден.");
        // Ten hundredths keep their two digits as "10". This is unlike the 5 in the row above,
        // which is padded to "05".
        QTest::newRow("0,10") << qint64(10) << mkd << QStringLiteral("0,10 ден.");
        QTest::newRow("four digits") << qint64(123400) << mkd << QStringLiteral("1.234 ден.");
        QTest::newRow("five digits") << qint64(1234500) << mkd << QStringLiteral("12.345 ден.");
        QTest::newRow("six digits") << qint64(12345600) << mkd << QStringLiteral("123.456 ден.");
        QTest::newRow("a million") << qint64(100000000) << mkd << QStringLiteral("1.000.000 ден.");
        // The qint64 maximum 9223372036854775807 splits into 92233720368547758 units and 07
        // hundredths, grouped in threes from the right.
        QTest::newRow("largest amount") << std::numeric_limits<qint64>::max() << mkd
                                        << QStringLiteral("92.233.720.368.547.758,07 ден.");
        // Only MKD gets a label; other codes stand as they are.
        QTest::newRow("lower-case mkd is a code") << qint64(100) << QStringLiteral("mkd")
                                                  << QStringLiteral("1 mkd");
        QTest::newRow("USD") << qint64(199) << QStringLiteral("USD") << QStringLiteral("1,99 USD");
        // Not expected from callers, but kept readable rather than garbled.
        QTest::newRow("negative") << qint64(-150050) << mkd << QStringLiteral("-1.500,50 ден.");
        // The minimum qint64 has a magnitude with no positive qint64 counterpart. This row checks
        // that the sign and digits still come out whole, ending in 08.
        QTest::newRow("smallest amount") << std::numeric_limits<qint64>::min() << mkd
                                         << QStringLiteral("-92.233.720.368.547.758,08 ден.");
    }

    void formatMoney()
    {
        QFETCH(qint64, minor);
        QFETCH(QString, currency);
        QFETCH(QString, expected);
        // The leading :: reaches the free function rather than this slot of the same name.
        QCOMPARE(::formatMoney(minor, currency), expected);
    }

    void formatDoesNotFollowTheSystemLocale()
    {
        // A default-constructed QLocale captures the current default. It is restored before
        // QCOMPARE because a failing QCOMPARE returns from the slot, which would otherwise leave
        // English/US in place for later tests.
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QString text = ::formatMoney(123456789, QStringLiteral("EUR"));
        QLocale::setDefault(saved);
        QCOMPARE(text, QStringLiteral("1.234.567,89 EUR"));
    }

    void membershipPriceTexts()
    {
        // No currency is set here, so the test expects the MKD label. perMonth is left unset, so
        // perMonthText is an empty QString.
        Membership m{.id = 1, .name = QStringLiteral("Month"), .amount = 150000};
        QCOMPARE(m.priceText(), QStringLiteral("1.500 ден."));
        QCOMPARE(m.perMonthText(), QString());
        // 125050 hundredths are 1250 units and 50 hundredths, which reads "1.250,50" with the EUR
        // code.
        m.perMonth = 125050;
        m.currency = QStringLiteral("EUR");
        QCOMPARE(m.priceText(), QStringLiteral("1.500 EUR"));
        QCOMPARE(m.perMonthText(), QStringLiteral("1.250,50 EUR"));
    }
};

KIOSK_TEST_GUILESS_MAIN(TestMoney)
#include "test_money.moc"
