// The probe that end-to-end runs read: silent unless its category is on, and
// when on, its rectangles are where the controls really are.

#include "app/kiosk_app.h"
#include "app/kiosk_probe.h"
#include "app/page_host.h"
#include "core/config/memory_token_store.h"
#include "task_helpers.h"
#include "temp_settings.h"
#include "core/time/manual_scheduler.h"
#include "test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

namespace {

// Every message logged in the korvane.probe category, in the order written; init() empties it so
// each test sees only its own lines.
QStringList g_probeLines;
// The handler that was installed before capture; capture passes all other messages on to it, and
// cleanupTestCase puts it back.
QtMessageHandler g_previous = nullptr;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Only the probe category is kept here, and those lines are swallowed rather than printed;
    // anything without a category or in another category goes to the previous handler.
    if (context.category && QByteArray(context.category) == "korvane.probe") {
        g_probeLines.append(message);
        return;
    }
    g_previous(type, context, message);
}

QJsonObject parsed(const QString &line)
{
    // A line that is not JSON gives a warning and an empty object, so later lookups on it find
    // nothing instead of stopping the test.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        qWarning() << "not JSON:" << line;
    return doc.object();
}

QJsonObject controlNamed(const QJsonObject &line, const QString &name)
{
    // Linear scan that returns the first control with that name; an empty object means the probe
    // did not report it, which the tests check with isEmpty().
    for (const QJsonValue &v : line.value(QStringLiteral("controls")).toArray())
        if (v.toObject().value(QStringLiteral("name")).toString() == name)
            return v.toObject();
    return {};
}

QRect rectOf(const QJsonObject &control)
{
    // Missing keys read as 0, so an absent control gives an empty rectangle at the origin.
    return QRect(control.value(QStringLiteral("x")).toInt(), control.value(QStringLiteral("y")).toInt(),
                 control.value(QStringLiteral("w")).toInt(), control.value(QStringLiteral("h")).toInt());
}

QRect globalRect(const QWidget *w)
{
    // The widget's top-left corner mapped to screen coordinates, with its own size, which is the
    // form the probe's rectangles are compared in.
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

} // namespace

class TestKioskProbe : public QObject {
    Q_OBJECT

private:
    TempSettings m_settingsFolder;
    MemoryTokenStore m_tokens;

    std::unique_ptr<KioskApp> demoKiosk(ManualScheduler &clock)
    {
        // The store is cleared before the demo and setup_done flags are set, so nothing left from
        // an earlier run changes how the kiosk starts.
        QSettings store(QStringLiteral("Korvane"), QStringLiteral("Kiosk"));
        store.clear();
        store.setValue(QStringLiteral("demo"), true);
        store.setValue(QStringLiteral("setup_done"), true);
        store.sync();
        auto app = std::make_unique<KioskApp>(clock, KioskController::Options{&m_tokens, {}});
        // The window is deliberately placed away from the screen origin, so a rectangle reported
        // in window coordinates would fail the global checks.
        app->move(40, 30);
        app->resize(1280, 800);
        app->show();
        // If the kiosk never reaches the ready state, qFatal ends the whole test binary, not just
        // this test.
        if (!processEventsUntil([&] { return app->controller().serviceState() == ServiceState::ready; }))
            qFatal("the demo kiosk did not become ready");
        return app;
    }

    static void setProbe(bool on)
    {
        // Only the info level of the category is switched, and setFilterRules replaces any rules
        // that were set before.
        QLoggingCategory::setFilterRules(on ? QStringLiteral("korvane.probe.info=true")
                                            : QStringLiteral("korvane.probe.info=false"));
    }

    // The newest line written for `step` with reason `why`.
    static QJsonObject waitForLine(const QString &step, const QString &why)
    {
        QJsonObject found;
        processEventsUntil([&] {
            // Searching from the end means that when several lines match, the newest one is
            // returned; every poll re-parses the whole list.
            for (qsizetype i = g_probeLines.size() - 1; i >= 0; --i) {
                const QJsonObject line = parsed(g_probeLines[i]);
                if (line.value(QStringLiteral("step")).toString() == step
                    && line.value(QStringLiteral("why")).toString() == why) {
                    found = line;
                    return true;
                }
            }
            return false;
        });
        // This stays empty if processEventsUntil gives up before a matching line appears.
        return found;
    }

private slots:
    void initTestCase() { g_previous = qInstallMessageHandler(capture); }
    void init()
    {
        g_probeLines.clear();
        // Each test starts with the probe silent, so lines from building the demo kiosk are never
        // captured.
        setProbe(false);
    }
    void cleanupTestCase() { qInstallMessageHandler(g_previous); }

    void offByDefault()
    {
        // With empty rules the category falls back to its defaults: info is off and warnings are
        // on.
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(!lcKioskProbe().isInfoEnabled());
        QVERIFY(lcKioskProbe().isWarningEnabled());
    }

    // A whole page change with the probe off writes nothing; the same change
    // with it on writes a line when the controller changes and another once
    // the new page has faded in.
    void writesOnlyWhenOn_data()
    {
        QTest::addColumn<bool>("on");
        QTest::newRow("off") << false;
        QTest::newRow("on") << true;
    }
    void writesOnlyWhenOn()
    {
        QFETCH(bool, on);
        ManualScheduler clock;
        auto app = demoKiosk(clock);
        // The probe is switched on only after the kiosk is ready, so the captured lines begin with
        // start().
        setProbe(on);
        app->controller().start();
        QCOMPARE(app->controller().step(), KioskStep::catalog);
        // Longer than the cross-fade, so a settled line would have come.
        QTest::qWait(PageHost::fadeMs * 4);
        if (!on) {
            QCOMPARE(g_probeLines.size(), 0);
            return;
        }
        const QJsonObject changed = waitForLine(QStringLiteral("catalog"), QStringLiteral("changed"));
        QVERIFY2(!changed.isEmpty(), qPrintable(g_probeLines.join(u'\n')));
        QCOMPARE(changed.value(QStringLiteral("page")).toString(), QStringLiteral("catalog"));
        QCOMPARE(changed.value(QStringLiteral("service")).toString(), QStringLiteral("ready"));
        // No order exists yet on the catalogue, so the order field is written as JSON null.
        QVERIFY(changed.value(QStringLiteral("order")).isNull());
        const QJsonObject settled = waitForLine(QStringLiteral("catalog"), QStringLiteral("settled"));
        QVERIFY2(!settled.isEmpty(), qPrintable(g_probeLines.join(u'\n')));
        // seq grows with each line written, so the settled line having the higher value shows it
        // came after the changed line.
        QVERIFY(settled.value(QStringLiteral("seq")).toInteger() > changed.value(QStringLiteral("seq")).toInteger());
        // The change starts the fade; the settled line comes after it.
        QVERIFY(!changed.value(QStringLiteral("settled")).toBool());
        QVERIFY(settled.value(QStringLiteral("settled")).toBool());
    }

    // Every control named in the settled line of a real page sits where the
    // widget is, in screen coordinates, and carries the text it shows.
    void rectanglesAreTheWidgets()
    {
        ManualScheduler clock;
        auto app = demoKiosk(clock);
        setProbe(true);
        app->controller().start();
        const QJsonObject line = waitForLine(QStringLiteral("catalog"), QStringLiteral("settled"));
        QVERIFY(!line.isEmpty());
        QWidget *page = app->currentPage();
        QVERIFY(page);
        for (const QString &name : {QStringLiteral("pageHost"), QStringLiteral("catalogTitle")}) {
            const QJsonObject control = controlNamed(line, name);
            QVERIFY2(!control.isEmpty(), qPrintable(name));
            // Looked up by object name anywhere in the window, not only in the current page,
            // because pageHost sits above the page.
            auto *widget = app->findChild<QWidget *>(name);
            QVERIFY(widget);
            QCOMPARE(rectOf(control), globalRect(widget));
        }
        auto *title = page->findChild<QLabel *>(QStringLiteral("catalogTitle"));
        QCOMPARE(controlNamed(line, QStringLiteral("catalogTitle")).value(QStringLiteral("text")).toString(),
                 title->text());
        // The window is not at the screen's origin: the rectangles are global.
        const QRect host = rectOf(controlNamed(line, QStringLiteral("pageHost")));
        QCOMPARE(host.size(), QSize(1280, 800));
        // These checks use >= rather than equality because a window frame can push the client area
        // further right or down than the move().
        QVERIFY(host.left() >= 40 && host.top() >= 30);
    }

    // Only what a finger can use: hidden and disabled controls are left out,
    // and a control partly outside its parent is reported by its visible part.
    void onlyReachableControls()
    {
        ManualScheduler clock;
        auto app = demoKiosk(clock);
        // report() is called directly, so the category filter does not matter in this test.
        KioskProbe probe(*app);

        auto *holder = new QWidget(app.get());
        holder->setGeometry(100, 100, 200, 100);
        auto *half = new QPushButton(QStringLiteral("Half"), holder);
        half->setObjectName(QStringLiteral("halfOut"));
        // The button spans 150 to 270 across and 50 to 130 down inside a 200 by 100 holder, so
        // only a 50 by 50 corner of it can be seen.
        half->setGeometry(150, 50, 120, 80);
        auto *hidden = new QPushButton(QStringLiteral("Hidden"), holder);
        hidden->setObjectName(QStringLiteral("hiddenOne"));
        auto *disabled = new QPushButton(QStringLiteral("Disabled"), holder);
        disabled->setObjectName(QStringLiteral("disabledOne"));
        disabled->setEnabled(false);
        holder->show();
        half->show();
        disabled->show();
        hidden->hide();

        const QJsonObject line = parsed(QString::fromUtf8(probe.report("test")));
        const QJsonObject reported = controlNamed(line, QStringLiteral("halfOut"));
        QVERIFY(!reported.isEmpty());
        QCOMPARE(reported.value(QStringLiteral("text")).toString(), QStringLiteral("Half"));
        const QPoint origin = app->mapToGlobal(QPoint(0, 0));
        // The holder sits at (100,100) and the button at (150,50) inside it, so the visible part
        // starts at (250,150) in the window; offset by the window's origin, that gives 50 by 50.
        QCOMPARE(rectOf(reported), QRect(origin + QPoint(250, 150), QSize(50, 50)));
        QVERIFY(controlNamed(line, QStringLiteral("hiddenOne")).isEmpty());
        QVERIFY(controlNamed(line, QStringLiteral("disabledOne")).isEmpty());
    }
};

KIOSK_TEST_MAIN(TestKioskProbe)
#include "test_kiosk_probe.moc"
