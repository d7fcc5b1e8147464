/*
 * Checks the layout rules that a Responsive value derives from a single size, and how a
 * WrappingRow places its controls as the window width changes. A data table feeds rules() one row
 * of expectations per size. The other tests build real windows, show them and wait for exposure.
 * They flush posted events before reading geometry, because Qt lays widgets out through queued
 * layout requests. The row tests compare a row filled one way against a row filled another way, so
 * the expected positions come from the widget itself rather than from fixed numbers.
 */
#include "ui/widgets/responsive.h"
#include "ui/widgets/wrapping_row.h"
#include "test_main.h"

#include <QVBoxLayout>
#include <QtTest>

// Each private slot is one test. A slot ending in _data fills QTest's table for the slot of the
// same name, which then runs once per row.
class TestResponsive : public QObject {
    Q_OBJECT

private slots:
    // Read together, the rows expect the following. Portrait applies only when the height exceeds
    // the width, so 1000x1000 is landscape. Compact applies when the shorter side is under 700.
    // Wide applies from a width of 1400. The gutter is 56 when wide, otherwise 20 when compact,
    // otherwise 36. headingScale is the shorter side over 900, kept within 0.8..1.35.
    // maxContentWidth is 1480 in landscape and the width itself in portrait.
    void rules_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("portrait");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<int>("gutter");
        QTest::addColumn<qreal>("headingScale");
        QTest::addColumn<int>("maxContentWidth");
        // gridColumns for 0, 1, 2, 3 and 7 items.
        QTest::addColumn<QList<int>>("columns");

        // Column counts never exceed the item count, and 0 items still gives 1. Landscape at width
        // 1000 or more allows 3, narrower landscape allows 2, portrait caps at 2, and the 600-wide
        // portrait tablet gets only 1.
        QTest::newRow("full HD landscape") << QSize(1920, 1080) << false << false << true << 56 << 1.2 << 1480
                                           << QList<int>{1, 1, 2, 3, 3};
        QTest::newRow("full HD portrait") << QSize(1080, 1920) << true << false << false << 36 << 1.2 << 1080
                                          << QList<int>{1, 1, 2, 2, 2};
        QTest::newRow("800x600 window, clamped low") << QSize(800, 600) << false << true << false << 20 << 0.8 << 1480
                                                     << QList<int>{1, 1, 2, 2, 2};
        QTest::newRow("small portrait tablet") << QSize(600, 1024) << true << true << false << 20 << 0.8 << 600
                                               << QList<int>{1, 1, 1, 1, 1};
        // For example, 768 / 900.0 ≈ 0.853 sits inside the 0.8..1.35 range, so it is expected
        // unchanged. 3840x2160 gives 2.4 and stops at 1.35.
        QTest::newRow("laptop, narrower than wide") << QSize(1366, 768) << false << false << false << 36
                                                    << 768 / 900.0 << 1480 << QList<int>{1, 1, 2, 3, 3};
        QTest::newRow("wide from 1400, compact below 700 only")
            << QSize(1400, 700) << false << false << true << 56 << 0.8 << 1480 << QList<int>{1, 1, 2, 3, 3};
        QTest::newRow("three columns from 1000") << QSize(1000, 800) << false << false << false << 36 << 800 / 900.0
                                                 << 1480 << QList<int>{1, 1, 2, 3, 3};
        QTest::newRow("two columns below 1000") << QSize(999, 800) << false << false << false << 36 << 800 / 900.0
                                                << 1480 << QList<int>{1, 1, 2, 2, 2};
        QTest::newRow("square counts as landscape") << QSize(1000, 1000) << false << false << false << 36
                                                    << 1000 / 900.0 << 1480 << QList<int>{1, 1, 2, 3, 3};
        QTest::newRow("4K, clamped high") << QSize(3840, 2160) << false << false << true << 56 << 1.35 << 1480
                                          << QList<int>{1, 1, 2, 3, 3};
        QTest::newRow("wide portrait stays two columns") << QSize(1440, 2560) << true << false << true << 56 << 1.35
                                                         << 1440 << QList<int>{1, 1, 2, 2, 2};
    }

    void rules()
    {
        QFETCH(QSize, size);
        QFETCH(bool, portrait);
        QFETCH(bool, compact);
        QFETCH(bool, wide);
        QFETCH(int, gutter);
        QFETCH(qreal, headingScale);
        QFETCH(int, maxContentWidth);
        QFETCH(QList<int>, columns);

        // The value is built straight from the size, with no widget involved.
        const Responsive r(size);
        QCOMPARE(r.portrait(), portrait);
        QCOMPARE(r.compact(), compact);
        QCOMPARE(r.wide(), wide);
        QCOMPARE(r.gutter(), gutter);
        // QCOMPARE on qreal is a fuzzy comparison, so computed ratios such as 800 / 900.0 match.
        QCOMPARE(r.headingScale(), headingScale);
        QCOMPARE(r.maxContentWidth(), maxContentWidth);
        // These item counts pair entry by entry with the columns list. A failure message names the
        // count and the value actually returned.
        const QList<int> counts{0, 1, 2, 3, 7};
        for (qsizetype i = 0; i < counts.size(); ++i)
            QVERIFY2(r.gridColumns(counts[i]) == columns[i],
                     qPrintable(QStringLiteral("gridColumns(%1) = %2").arg(counts[i]).arg(r.gridColumns(counts[i]))));
    }

    // A widget deep inside a window reads the window's size, and follows it.
    void ofReadsTheWindow()
    {
        QWidget window;
        // One unnamed widget sits between inner and the window, so of() has to climb more than one
        // parent to reach the window.
        auto *inner = new QWidget(new QWidget(&window));
        window.resize(1080, 1920);
        window.show();
        // Waits until the platform has mapped the window, so its size is settled before of() reads
        // it.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(Responsive::of(inner).size(), QSize(1080, 1920));
        QVERIFY(Responsive::of(inner).portrait());

        // No event flush or re-show follows this resize. of() is expected to read the current size
        // on each call rather than keep the first one.
        window.resize(800, 600);
        QCOMPARE(Responsive::of(inner).size(), QSize(800, 600));
        QVERIFY(Responsive::of(inner).compact());
    }

    // A row filled before it shows (a page being built) places its controls
    // when it shows, exactly where a row filled on screen has them, and
    // follows a narrower width by wrapping.
    void aRowFilledBeforeItShowsIsPlacedWhenShown()
    {
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        QList<WrappingRow *> rows;
        // Both rows get the same constructor arguments, so their controls can be compared index by
        // index.
        for (int i = 0; i < 2; ++i) {
            rows << new WrappingRow(12, 8);
            column->addWidget(rows.last());
        }
        const auto fill = [](WrappingRow *row) {
            for (int i = 0; i < 30; ++i) {
                auto *control = new QWidget;
                // Widths cycle 60, 67, 74, 81 and 88 for i % 5 = 0..4. Six cycles make 2220 px of
                // controls before any spacing, more than both 900 and 500, which is why the row
                // must report wrapping at either width.
                control->setFixedSize(60 + 7 * (i % 5), 48);
                row->addControl(control);
                // On screen already, a new child shows only when told.
                if (row->isVisible())
                    control->show();
            }
        };
        // rows[0] is filled before the window has ever been shown. rows[1] is filled only after
        // exposure, with each control shown by hand.
        fill(rows[0]);
        window.resize(900, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        fill(rows[1]);
        // Flushes the pending layout requests so geometry reflects both fills before anything is
        // read.
        QCoreApplication::sendPostedEvents();

        for (const QSize size : {QSize(900, 800), QSize(500, 800)}) {
            window.resize(size);
            QCoreApplication::sendPostedEvents();
            // Direct children come back in the order they were added, so early[i] and late[i] are
            // the same control index in each row.
            const QList<QWidget *> early = rows[0]->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
            const QList<QWidget *> late = rows[1]->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
            QCOMPARE(early.size(), 30);
            QVERIFY(rows[0]->isWrapped());
            for (qsizetype i = 0; i < early.size(); ++i) {
                QCOMPARE(early[i]->geometry(), late[i]->geometry());
                // Every control must lie inside its row, and none may overlap the control before
                // it.
                QVERIFY(rows[0]->rect().contains(early[i]->geometry()));
                if (i > 0)
                    QVERIFY(!early[i]->geometry().intersects(early[i - 1]->geometry()));
            }
        }
    }

    // A row on screen that takes its controls in batches shows them itself
    // and places them where a row filled before it showed has them; a
    // control hidden on purpose stays hidden and takes no place.
    void aRowOnScreenTakesBatches_data()
    {
        QTest::addColumn<int>("batch");
        QTest::newRow("one at a time") << 1;
        QTest::newRow("batches of seven") << 7;
        QTest::newRow("all at once") << 30;
    }
    void aRowOnScreenTakesBatches()
    {
        QFETCH(int, batch);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        // before is filled while hidden and serves as the reference; after is filled while on
        // screen.
        auto *before = new WrappingRow(12, 8);
        auto *after = new WrappingRow(12, 8);
        column->addWidget(before);
        column->addWidget(after);
        const auto make = [](int i) {
            auto *control = new QWidget;
            control->setFixedSize(60 + 7 * (i % 5), 48);
            return control;
        };
        for (int i = 0; i < 30; ++i)
            before->addControl(make(i));
        window.resize(500, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // This control is added before any batch and hidden on purpose. It must stay hidden after
        // the row shows the others, and it must not shift their positions.
        auto *hidden = make(0);
        hidden->hide();
        after->addControl(hidden);
        // With a batch of 7, the inner loop splits 30 controls as 7, 7, 7, 7 and 2, because it
        // stops at qMin(30, first + batch).
        for (int first = 0; first < 30; first += batch) {
            QList<QWidget *> controls;
            for (int i = first; i < qMin(30, first + batch); ++i)
                controls << make(i);
            // A batch of one goes through addControl and larger batches through addControls, so
            // both entry points are covered.
            if (batch == 1)
                after->addControl(controls.first());
            else
                after->addControls(controls);
            // Nothing here calls show(), so visibility proves the row itself shows controls added
            // while it is on screen.
            QVERIFY(controls.last()->isVisible());
        }
        QCoreApplication::sendPostedEvents();
        QVERIFY(hidden->isHidden());
        const QList<QWidget *> placed = before->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        QList<QWidget *> added = after->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        // The hidden control is dropped from the comparison. The rest must match before in count,
        // row height and each geometry.
        added.removeOne(hidden);
        QCOMPARE(added.size(), placed.size());
        QCOMPARE(after->height(), before->height());
        for (qsizetype i = 0; i < placed.size(); ++i)
            QCOMPARE(added[i]->geometry(), placed[i]->geometry());
    }
};

KIOSK_TEST_MAIN(TestResponsive)
#include "test_responsive.moc"
