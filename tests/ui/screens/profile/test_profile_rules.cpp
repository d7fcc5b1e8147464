/*
 * Table-driven checks of the pure ProfileRules functions: the e-mail check, initials, the choice
 * of shop tiles, the visits-bar share, status colours and end-date parsing. Each `_data` slot
 * fills a table of named rows, and its partner slot is run once per row: it fetches the row with
 * QFETCH and compares the rule's result with the expected column. Two local helpers build products
 * by id and reduce a product list to its ids, so the expected tiles and their order can be written
 * as plain id lists.
 */
#include "ui/screens/profile/profile_rules.h"
#include "core/theme/kiosk_palette.h"
#include "test_main.h"

#include <QtTest>

using namespace ProfileRules;

namespace {

// Builds a product with just an id, a name made from it and a stock flag, so product(7) is named
// "P7" and is in stock; every other field keeps its default.
Product product(qint64 id, bool inStock = true)
{
    Product p;
    p.id = id;
    p.name = QStringLiteral("P%1").arg(id);
    p.inStock = inStock;
    return p;
}

// Keeps the ids in their original order, so comparing with an expected list checks both which
// products were chosen and in what order.
QList<qint64> ids(const QList<Product> &products)
{
    QList<qint64> out;
    for (const Product &p : products)
        out << p.id;
    return out;
}

} // namespace

// Registers Product with Qt's meta-type system, which QTest::addColumn<QList<Product>> needs
// before a product list can be a column.
Q_DECLARE_METATYPE(Product)

class TestProfileRules : public QObject {
    Q_OBJECT

private slots:
    void emailCheck_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("looksRight");
        QTest::newRow("plain") << "ana@example.com" << true;
        QTest::newRow("one-letter ending") << "a@b.c" << true;
        QTest::newRow("spaces around") << "  ana@example.com  " << true;
        QTest::newRow("no dot after the @") << "ana@example" << false;
        QTest::newRow("dot only before the @") << "ana.m@example" << false;
        QTest::newRow("two @") << "ana@ex@ample.com" << false;
        QTest::newRow("space inside") << "ana m@example.com" << false;
        // The u"..."_qs literal carries a no-break space; this row and the next show that Unicode
        // blanks, not only the ASCII space, make an address fail.
        QTest::newRow("no-break space inside") << u"ana\u00A0m@example.com"_qs << false;
        QTest::newRow("em space inside") << u"ana@exam\u2003ple.com"_qs << false;
        QTest::newRow("nothing before the @") << "@example.com" << false;
        QTest::newRow("ends with the dot") << "ana@example." << false;
        QTest::newRow("empty") << "" << false;
    }
    void emailCheck()
    {
        QFETCH(QString, address);
        QFETCH(bool, looksRight);
        QCOMPARE(emailLooksRight(address), looksRight);
    }

    void initialsOfAName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("two words") << "ana stojanova" << "AS";
        QTest::newRow("three words take the first two") << "Ana Marija Stojanova" << "AM";
        QTest::newRow("runs of blanks") << "  marko \t  petrov " << "MP";
        // No-break and em spaces separate words as ordinary blanks do, so only "marko" and
        // "petrov" count: "MP".
        QTest::newRow("no-break and em spaces") << u"marko\u00A0petrov\u2003ilievski"_qs << "MP";
        QTest::newRow("one word") << "Petra" << "P";
        // Upper-casing also works outside Latin letters: "ј" and "и" give "ЈИ".
        QTest::newRow("cyrillic") << "јована илиева" << "ЈИ";
        // A name of blanks alone yields an empty string rather than a letter.
        QTest::newRow("blank") << "   " << "";
    }
    void initialsOfAName()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(ProfileRules::initials(name), initials);
    }

    // Add-ons first, then products that are not add-ons, in stock only, four
    // at most; a gift card only where there is room and gift cards are sold.
    void shopTiles_data()
    {
        QTest::addColumn<QList<Product>>("addons");
        QTest::addColumn<QList<Product>>("products");
        QTest::addColumn<bool>("giftCards");
        QTest::addColumn<QList<qint64>>("shown");
        QTest::addColumn<bool>("giftTile");
        QTest::newRow("nothing, gift cards off") << QList<Product>{} << QList<Product>{} << false << QList<qint64>{}
                                                 << false;
        QTest::newRow("nothing, gift cards on") << QList<Product>{} << QList<Product>{} << true << QList<qint64>{}
                                                << true;
        // Product 7 is both an add-on and a product; it is expected once, in its add-on place,
        // giving 7, 8, 1. Three tiles leave room, so the gift tile also shows.
        QTest::newRow("add-ons first, no product twice")
            << QList<Product>{product(7), product(8)} << QList<Product>{product(1), product(7)} << true
            << QList<qint64>{7, 8, 1} << true;
        // Out-of-stock items are dropped from both lists, so only product 2 remains; gift cards
        // are off, so there is no gift tile even though there is room.
        QTest::newRow("out of stock left out")
            << QList<Product>{product(7, false)} << QList<Product>{product(1, false), product(2)} << false
            << QList<qint64>{2} << false;
        // One add-on and four products make five in-stock items; the cap of four keeps 7, 1, 2, 3,
        // drops 4, and leaves no slot for the gift card.
        QTest::newRow("four products leave no room for a gift card")
            << QList<Product>{product(7)} << QList<Product>{product(1), product(2), product(3), product(4)} << true
            << QList<qint64>{7, 1, 2, 3} << false;
    }
    void shopTiles()
    {
        QFETCH(QList<Product>, addons);
        QFETCH(QList<Product>, products);
        QFETCH(bool, giftCards);
        QFETCH(QList<qint64>, shown);
        QFETCH(bool, giftTile);
        Catalog catalog;
        catalog.addons = addons;
        catalog.products = products;
        catalog.giftCards.enabled = giftCards;
        const ShopOffer offer = shopOffer(catalog);
        QCOMPARE(ids(offer.products), shown);
        QCOMPARE(offer.giftCard, giftTile);
        // isEmpty is expected only when there are neither product tiles nor a gift tile; the
        // "nothing, gift cards on" row is therefore not empty.
        QCOMPARE(offer.isEmpty(), shown.isEmpty() && !giftTile);
    }

    void visitsBarShare_data()
    {
        QTest::addColumn<qint64>("left");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qreal>("share");
        // Zero of zero gives a share of 0, with no division by zero.
        QTest::newRow("none of none is empty") << qint64(0) << qint64(0) << 0.0;
        QTest::newRow("half") << qint64(5) << qint64(10) << 0.5;
        QTest::newRow("all") << qint64(10) << qint64(10) << 1.0;
        // Left is capped at total: 12 of 10 gives 1.0, not 1.2.
        QTest::newRow("more left than bought stays full") << qint64(12) << qint64(10) << 1.0;
    }
    void visitsBarShare()
    {
        QFETCH(qint64, left);
        QFETCH(qint64, total);
        QFETCH(qreal, share);
        QCOMPARE(visitsShare(left, total), share);
    }

    void statusColours_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("success");
        QTest::addColumn<bool>("primary");
        QTest::newRow("active") << "active" << true << false;
        QTest::newRow("frozen") << "frozen" << false << true;
        QTest::newRow("pending") << "pending" << false << false;
        QTest::newRow("unknown") << "paused" << false << false;
    }
    void statusColours()
    {
        QFETCH(QString, status);
        QFETCH(bool, success);
        QFETCH(bool, primary);
        // statusColor returns a pointer to a KioskPalette member, not a colour, so the caller
        // reads the tone from whichever palette is current. The three compares together require
        // each status to map to exactly one of success, primary or warning.
        QColor KioskPalette::*role = statusColor(status);
        QCOMPARE(role == &KioskPalette::success, success);
        QCOMPARE(role == &KioskPalette::primary, primary);
        QCOMPARE(role == &KioskPalette::warning, !success && !primary);
    }

    void endDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("date") << "2027-03-31" << QDate(2027, 3, 31);
        // A date followed by a local time keeps only its date part.
        QTest::newRow("date and local time") << "2027-03-31T12:00:00" << QDate(2027, 3, 31);
        QTest::newRow("not a date") << "soon" << QDate();
        // Text that is well-formed but names a day that does not exist is refused like text that
        // is not a date.
        QTest::newRow("impossible day") << "2027-02-30" << QDate();
    }
    void endDates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        // endDate returns an optional; value_or(QDate()) turns "no date" into a null QDate, which
        // is what the failing rows expect.
        QCOMPARE(endDate(text).value_or(QDate()), date);
    }
};

// The .moc include after this line is needed because TestProfileRules is a Q_OBJECT class declared
// in this .cpp file.
KIOSK_TEST_MAIN(TestProfileRules)
#include "test_profile_rules.moc"
