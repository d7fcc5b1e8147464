/*
 * Tests for KioskScaffold, the frame around each kiosk page: a header with the gym, step counter
 * and switches; a footer with Back, Start over, an information line and an idle countdown; a
 * reconnecting notice; and the IdleWarning overlay in the last seconds. The controller runs on
 * PageScene's manual clock, so idle time passes only when scene.clock.advance is called.
 * CountingPage and changeWhileOnThePage check which controller changes make a ScaffoldPage run
 * sync again: this depends on the rooms the page follows and on whether the controller is still at
 * the page's step. Layout cases check placement at several window sizes, cutting with an ellipsis,
 * and text contrast.
 */
#include "accessible_name.h"
#include "page_scene.h"
#include "temp_settings.h"
#include "ui/theming/styled_label.h"
#include "ui/theming/kiosk_colors.h"
#include "ui/access/kiosk_accessibility.h"
#include "ui/chrome/idle_warning.h"
#include "ui/chrome/kiosk_scaffold.h"
#include "ui/chrome/scaffold_footer.h"
#include "ui/chrome/scaffold_header.h"
#include "ui/chrome/scaffold_notice.h"
#include "ui/chrome/scaffold_page.h"
#include "ui/chrome/switch_frame.h"
#include "ui/screens/profile/profile_screen.h"
#include "ui/screens/sale/catalog_screen.h"
#include "core/theme/kiosk_palette.h"
#include "ui/widgets/big_button.h"
#include "test_main.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

namespace {

// A page body that fills whatever it is given.
QWidget *plainBody(int minimumHeight = 0)
{
    // Named "pageBody" and expanding in both directions. minimumHeight lets a test ask for a body
    // taller than the window, such as 3000 in scrollsOnlyWhenAsked.
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("pageBody"));
    body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    body->setMinimumHeight(minimumHeight);
    return body;
}

// The contrast ratio of two colours (1 to 21), as WCAG defines it.
qreal contrast(const QColor &a, const QColor &b)
{
    const qreal la = KioskThemes::relativeLuminance(a);
    const qreal lb = KioskThemes::relativeLuminance(b);
    // Adding 0.05 to each luminance keeps the ratio finite: white on black gives 1.05 / 0.05 = 21,
    // and a colour on itself gives 1.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// A page that counts how often it was asked to show the controller again.
class CountingPage : public ScaffoldPage {
public:
    // Step 0, with Back and Start over and without scrolling.
    explicit CountingPage(KioskController &controller, QWidget *parent = nullptr)
        : ScaffoldPage(controller, {.stepIndex = 0, .showBack = true, .showStartOver = true, .scroll = false}, parent)
    {
    }
    // Incremented by the sync override on each call.
    int syncs = 0;
    // Makes the protected followOnly reachable from the tests.
    void only(Follows follows) { followOnly(follows); }

protected:
    // Counts the calls instead of updating any widget, so a test can tell whether a change woke
    // the page.
    void sync() override { ++syncs; }
};

// What the controller's rooms and the connection go through while a page
// stays at its step; `change` names one of them.
QCoro::Task<void> changeWhileOnThePage(KioskController &c, ManualScheduler &clock, const QString &change)
{
    if (change == u"cart") {
        // Adds a towel add-on, a change that reaches only pages following the sale.
        c.toggleAddon(Product{.id = 990, .name = QStringLiteral("Towel"), .amount = 20000});
    } else if (change == u"profile") {
        // The request's start is told; its answer finds the customer off the
        // profile's pages and shows nothing.
        return c.profileScan(QStringLiteral("1000001207"));
    } else if (change == u"countdown") {
        // Touching first restores the full time; advancing then leaves 5 s, which is inside the
        // range where the countdown shows.
        c.touch();
        clock.advance(qint64(c.idleSecondsLeft() - 5) * 1000);
    } else if (change == u"language") {
        c.setLanguage(QStringLiteral("mk"));
    }
    // The cart, countdown and language branches return a task that has already finished, so the
    // caller can pass every result to finish.
    return []() -> QCoro::Task<void> { co_return; }();
}

} // namespace

class TestKioskScaffold : public QObject {
    Q_OBJECT

private:
    TempSettings m_settingsFolder;

private slots:
    void initTestCase()
    {
        // Installed once for the whole binary, before any widget exists, so that accessible names
        // and actions come from the kiosk's interfaces.
        KioskAccessibility::install(); // as the kiosk reads its controls
    }

    // stepIndex counts from 0, while the counter shows steps counting from 1.
    void stepCounter_data()
    {
        QTest::addColumn<int>("stepIndex");
        QTest::addColumn<int>("shownStep");
        QTest::newRow("first") << 0 << 1;
        QTest::newRow("third") << 2 << 3;
    }

    void stepCounter()
    {
        QFETCH(int, stepIndex);
        QFETCH(int, shownStep);
        PageScene<KioskScaffold> scene;
        KioskController *c = scene.controller.get();
        c->start();
        auto *page = scene.show(plainBody(), KioskScaffold::Options{.stepIndex = stepIndex, .showBack = true, .showStartOver = true, .scroll = false});

        auto *counter = page->findChild<StyledLabel *>(QStringLiteral("stepCounter"));
        QVERIFY(counter);
        QVERIFY(counter->isVisible());
        const QString total = QString::number(c->stepCount());
        // The total is read from the controller, since the number of steps depends on the flow.
        QCOMPARE(counter->text(), QStringLiteral("Step %1 of %2").arg(shownStep).arg(total));

        // The counter speaks the language chosen on the page.
        c->setLanguage(QStringLiteral("mk"));
        QCOMPARE(counter->text(), QStringLiteral("Чекор %1 од %2").arg(shownStep).arg(total));
    }

    void stepCounterFollowsTheFlow()
    {
        PageScene<KioskScaffold> scene;
        KioskController *c = scene.controller.get();
        c->start();
        // Choosing a membership moves the sale to the member step, which is shown as step 2.
        c->choose(c->catalog().memberships.first());
        QCOMPARE(c->step(), KioskStep::member);
        auto *page = scene.show(plainBody(), KioskScaffold::Options{.stepIndex = c->stepIndexOf(KioskStep::member), .showBack = true, .showStartOver = true, .scroll = false});
        auto *counter = page->findChild<StyledLabel *>(QStringLiteral("stepCounter"));
        const int before = c->stepCount();
        QCOMPARE(counter->text(), QStringLiteral("Step 2 of %1").arg(before));

        // A new member adds the details page to the flow.
        c->chooseNew();
        QCOMPARE(c->stepCount(), before + 1);
        QCOMPARE(counter->text(), QStringLiteral("Step 2 of %1").arg(before + 1));
    }

    void noStepIndexNoCounter()
    {
        PageScene<KioskScaffold> scene;
        // Without a step index, and with Back and Start over turned off, those widgets are never
        // created: findChild finds nothing, not just hidden widgets.
        auto *page = scene.show(plainBody(), KioskScaffold::Options{.stepIndex = std::nullopt, .showBack = false, .showStartOver = false, .scroll = true});
        QVERIFY(!page->findChild<QWidget *>(QStringLiteral("stepCounter")));
        QVERIFY(!page->findChild<QWidget *>(QStringLiteral("backButton")));
        QVERIFY(!page->findChild<QWidget *>(QStringLiteral("startOverButton")));
        // The switches and the gym are always there.
        QVERIFY(page->findChild<QWidget *>(QStringLiteral("themeSwitch"))->isVisible());
        QVERIFY(page->findChild<QWidget *>(QStringLiteral("languageSwitch"))->isVisible());
        QVERIFY(page->findChild<QWidget *>(QStringLiteral("gymMark"))->isVisible());
        // With no gym_name in the config the header shows the default gym's name.
        QCOMPARE(page->findChild<StyledLabel *>(QStringLiteral("gymName"))->text(), QStringLiteral("Korvane"));
    }

    // The line joins, in this order, the simulated-payments note, the help phone and the footer
    // text, with "   ·   " between them. It stays empty when none of the three applies.
    void informationLine_data()
    {
        QTest::addColumn<QByteArray>("health");
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QString>("line");

        const QByteArray healthy = LiveControlFixture::healthy();
        // A health reply whose terminal reports the simulator provider, which makes the line say
        // payments are simulated.
        const QByteArray simulated =
            R"({"kiosk_enabled":true,"terminal":"online","terminal_provider":"simulator","printer":"ready"})";
        QTest::newRow("nothing to say") << healthy << QByteArray(R"({"gym_name":"Iron Temple"})") << QString();
        QTest::newRow("support phone") << healthy << QByteArray(R"({"support_phone":"070 123 456"})")
                                       << QStringLiteral("Need help? 070 123 456");
        QTest::newRow("footer text") << healthy << QByteArray(R"({"footer_text":"Open 06-23"})")
                                     << QStringLiteral("Open 06-23");
        QTest::newRow("simulated terminal") << simulated << QByteArray("{}") << QStringLiteral("Simulated payments");
        QTest::newRow("all three") << simulated
                                   << QByteArray(R"({"support_phone":"070 123 456","footer_text":"Open 06-23"})")
                                   << QStringLiteral("Simulated payments   ·   Need help? 070 123 456   ·   Open 06-23");
        QTest::newRow("in Macedonian") << healthy
                                       << QByteArray(R"({"language":"mk","support_phone":"02 3111 222"})")
                                       << QStringLiteral("Помош? 02 3111 222");
    }

    void informationLine()
    {
        QFETCH(QByteArray, health);
        QFETCH(QByteArray, config);
        QFETCH(QString, line);
        PageScene<KioskScaffold> scene(OnControl{
            .config = config, .script = [&](LiveControlFixture &control) { control.setHealth(FakeReply::json(200, health)); }});
        KioskController *c = scene.controller.get();
        QCOMPARE(c->serviceState(), ServiceState::ready);

        auto *page = scene.show(plainBody(), KioskScaffold::Options{.stepIndex = 0, .showBack = true, .showStartOver = true, .scroll = false});
        auto *info = page->findChild<StyledLabel *>(QStringLiteral("infoLine"));
        QVERIFY(info);
        QCOMPARE(info->text(), line);
        // shownText matches text, so nothing is cut at the default window size.
        QCOMPARE(info->shownText(), line);
        QCOMPARE(info->textColor(), KioskColors::of(info).palette.muted);
        // An empty label has no name to check.
        if (!line.isEmpty())
            QCOMPARE(accessibleName(info), line);
    }

    // On a narrow window the line gives way with an ellipsis, not the buttons.
    void informationLineIsCut()
    {
        const QString footer = QStringLiteral("Open every day from six in the morning until eleven at night, "
                                              "holidays included, ask at the desk for guest passes");
        PageScene<KioskScaffold> scene(OnControl{.config = QStringLiteral(R"({"footer_text":"%1"})").arg(footer).toUtf8()},
                                       QSize(800, 600));
        KioskController *c = scene.controller.get();
        auto *page = scene.show(plainBody(), KioskScaffold::Options{.stepIndex = 0, .showBack = true, .showStartOver = true, .scroll = false});
        auto *info = page->findChild<StyledLabel *>(QStringLiteral("infoLine"));
        QCOMPARE(info->text(), footer);
        QVERIFY(info->shownText().endsWith(QChar(0x2026)));
        QVERIFY(info->shownText().size() < footer.size());
        auto *back = page->findChild<QPushButton *>(QStringLiteral("backButton"));
        auto *startOver = page->findChild<QPushButton *>(QStringLiteral("startOverButton"));
        // The buttons keep at least their hint widths, and the cut line ends inside the page.
        QVERIFY(back->width() >= back->sizeHint().width());
        QVERIFY(startOver->width() >= startOver->sizeHint().width());
        QVERIFY(info->mapTo(page, QPoint(info->width(), 0)).x() <= page->width());

        // The countdown shows whole beside the cut line.
        c->start();
        auto *countdown = page->findChild<StyledLabel *>(QStringLiteral("idleCountdown"));
        // Advancing to 9 s left brings the countdown up, since it shows from 10 s down.
        scene.clock.advance(qint64(c->idleSecondsLeft() - 9) * 1000);
        QVERIFY(countdown->isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(countdown->shownText(), countdown->text());
        // The countdown's right edge lies left of the line's left edge: it shows whole ahead of
        // the line, and the line is still cut.
        QVERIFY(countdown->mapTo(page, QPoint(countdown->width(), 0)).x() <= info->mapTo(page, QPoint(0, 0)).x());
        QVERIFY(info->shownText().endsWith(QChar(0x2026)));
    }

    // A long gym name is cut; the step counter and the switches stay whole.
    void longGymNameIsCut()
    {
        const QString name = QStringLiteral("The Northern Macedonian Strength and Conditioning Academy of Skopje");
        PageScene<KioskScaffold> scene(OnControl{.config = QStringLiteral(R"({"gym_name":"%1"})").arg(name).toUtf8()},
                                       QSize(800, 600));
        auto *page = scene.show(plainBody(), KioskScaffold::Options{.stepIndex = 0, .showBack = true, .showStartOver = true, .scroll = false});
        auto *gymName = page->findChild<StyledLabel *>(QStringLiteral("gymName"));
        QCOMPARE(gymName->text(), name);
        QVERIFY(gymName->shownText().endsWith(QChar(0x2026)));
        // The name is cut rather than shrunk: it keeps the theme's titleLarge size.
        QCOMPARE(gymName->textFont().pixelSize(), qRound(ThemeHost::of(gymName).titleLarge.pixelSize));
        auto *counter = page->findChild<StyledLabel *>(QStringLiteral("stepCounter"));
        QCOMPARE(counter->shownText(), counter->text());
        for (const char *header : {"stepCounter", "themeSwitch", "languageSwitch"}) {
            auto *w = page->findChild<QWidget *>(QLatin1String(header));
            QVERIFY2(w->width() >= w->sizeHint().width(), header);
        }
        auto *languages = page->findChild<QWidget *>(QStringLiteral("languageSwitch"));
        // Its frame as drawn, inside the margins that take taps around it.
        const QRect drawn = SwitchFrame::drawnRect(languages);
        // At 800 px the language switch's drawn frame ends 20 px from the page's right edge, the
        // same gutter bodyPlacement expects at that width.
        QCOMPARE(languages->mapTo(page, QPoint(drawn.x() + drawn.width(), 0)).x(), page->width() - 20);
    }

    // The countdown shows from 10 s down to 1 s; at 11 s it is still hidden.
    void countdown_data()
    {
        QTest::addColumn<int>("secondsLeft");
        QTest::addColumn<bool>("shown");
        QTest::newRow("11 s: not yet") << 11 << false;
        QTest::newRow("10 s") << 10 << true;
        QTest::newRow("5 s") << 5 << true;
        QTest::newRow("1 s") << 1 << true;
    }

    void countdown()
    {
        QFETCH(int, secondsLeft);
        QFETCH(bool, shown);
        PageScene<KioskScaffold> scene;
        KioskController *c = scene.controller.get();
        c->start();
        auto *page = scene.show(plainBody(), KioskScaffold::Options{.stepIndex = 0, .showBack = true, .showStartOver = true, .scroll = false});
        auto *countdown = page->findChild<StyledLabel *>(QStringLiteral("idleCountdown"));
        QVERIFY(countdown);
        QVERIFY(!countdown->isVisible());

        const int full = c->idleSecondsLeft();
        QVERIFY(full > 11);
        // The step is in milliseconds: with 60 s left and 10 wanted, the clock advances 50000 ms.
        scene.clock.advance(qint64(full - secondsLeft) * 1000);
        QCOMPARE(c->idleSecondsLeft(), secondsLeft);
        // Still on the catalogue, so the countdown is checked before any reset.
        QCOMPARE(c->step(), KioskStep::catalog);
        QCOMPARE(countdown->isVisible(), shown);
        if (shown) {
            QCOMPARE(countdown->text(), QStringLiteral("This screen closes in %1 s").arg(secondsLeft));
            // The amber in its readable tone (amber itself reads at 3.2:1 on white).
            QCOMPARE(countdown->textColor(), KioskColors::of(countdown).palette.warningText);
        }
    }

    // A touch in the last seconds puts the full time back and the warning away.
    void countdownGoesAwayOnTouch()
    {
        PageScene<KioskScaffold> scene;
        KioskController *c = scene.controller.get();
        c->start();
        auto *page = scene.show(plainBody(), KioskScaffold::Options{.stepIndex = 0, .showBack = true, .showStartOver = true, .scroll = false});
        auto *countdown = page->findChild<StyledLabel *>(QStringLiteral("idleCountdown"));
        // 3 s left: the countdown is showing.
        scene.clock.advance(qint64(c->idleSecondsLeft() - 3) * 1000);
        QVERIFY(countdown->isVisible());
        c->touch();
        // The touch restores more than 10 s, so the countdown hides again.
        QVERIFY(c->idleSecondsLeft() > 10);
        QVERIFY(!countdown->isVisible());
    }

    // In the last ten seconds a panel in the middle of the window says the
    // screen is about to start over and counts down with the footer.
    void warningBeforeTheReset_data()
    {
        QTest::addColumn<int>("secondsLeft");
        QTest::addColumn<QString>("language");
        // A row with an empty message expects no overlay at all.
        QTest::addColumn<QString>("message"); // empty: no warning
        QTest::newRow("11 s: not yet") << 11 << "en" << QString();
        QTest::newRow("10 s") << 10 << "en"
                              << "In 10 s this screen starts over and what you chose is cleared.";
        QTest::newRow("1 s") << 1 << "en" << "In 1 s this screen starts over and what you chose is cleared.";
        QTest::newRow("Macedonian") << 4 << "mk"
                                    << QStringLiteral("За 4 с екранот почнува од почеток и вашиот избор се брише.");
    }
    void warningBeforeTheReset()
    {
        QFETCH(int, secondsLeft);
        QFETCH(QString, language);
        QFETCH(QString, message);
        PageScene<KioskScaffold> scene;
        KioskController *c = scene.controller.get();
        c->setLanguage(language);
        c->start();
        scene.show(plainBody(), KioskScaffold::Options{.stepIndex = 0, .showBack = true, .showStartOver = true, .scroll = false});
        // watch adds no overlay right away; one is created in the window only once the time left
        // reaches the warning range.
        IdleWarning::watch(scene.window.get(), *c);
        QVERIFY(!scene.window->findChild<IdleWarning *>());
        scene.clock.advance(qint64(c->idleSecondsLeft() - secondsLeft) * 1000);
        auto *warning = scene.window->findChild<IdleWarning *>();
        QCOMPARE(warning != nullptr, !message.isEmpty());
        if (!warning)
            return;
        QVERIFY(warning->isVisible());
        QCOMPARE(warning->seconds()->text(), QString::number(secondsLeft));
        QCOMPARE(warning->message()->text(), message);
        // Over the whole window, its card in the middle, its button large.
        QCOMPARE(warning->geometry(), scene.window->rect());
        const QRect card(warning->card()->mapTo(scene.window.get(), QPoint()), warning->card()->size());
        QVERIFY(qAbs(card.center().x() - scene.window->width() / 2) <= 1);
        QVERIFY(qAbs(card.center().y() - scene.window->height() / 2) <= 1);
        // The stay button is large enough to hit in a hurry: at least 48 px high and 200 px wide.
        QVERIFY(warning->stayButton()->height() >= 48 && warning->stayButton()->width() >= 200);
        QCOMPARE(accessibleName(warning->stayButton()),
                 language == QLatin1String("en") ? QStringLiteral("I'm still here") : QStringLiteral("Тука сум"));
        // It counts down with the footer.
        if (secondsLeft > 1) {
            // One more second lowers the overlay's number in step with the controller.
            scene.clock.advance(1000);
            QCOMPARE(warning->seconds()->text(), QString::number(secondsLeft - 1));
        }
    }

    // The button, a touch beside the card and a screen reader's press each
    // keep the sale with its full time; the touch goes no further, so a
    // customer hurrying back presses nothing on the page under it.
    void warningKeepsTheSale_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("button") << "button";
        QTest::newRow("touch beside the card") << "beside";
        QTest::newRow("screen reader") << "accessible";
    }
    void warningKeepsTheSale()
    {
        QFETCH(QString, how);
        PageScene<KioskScaffold> scene;
        KioskController *c = scene.controller.get();
        c->start();
        const int full = c->idleSecondsLeft();
        auto *body = plainBody();
        // A button under the overlay, filling 400 x 400 from the body's origin, catches any tap
        // that gets through.
        auto *under = new QPushButton(QStringLiteral("Under"), body);
        under->setGeometry(0, 0, 400, 400);
        scene.show(body, KioskScaffold::Options{.stepIndex = 0, .showBack = true, .showStartOver = true, .scroll = false});
        IdleWarning::watch(scene.window.get(), *c);
        scene.clock.advance(qint64(full - 3) * 1000);
        // A QPointer so the overlay's deletion can be seen afterwards.
        QPointer<IdleWarning> warning = scene.window->findChild<IdleWarning *>();
        QVERIFY(warning);
        QSignalSpy pressedUnder(under, &QPushButton::clicked);
        if (how == QLatin1String("button")) {
            QTest::mouseClick(warning->stayButton(), Qt::LeftButton);
        } else if (how == QLatin1String("beside")) {
            // The tap lands in the middle of the hidden button. The test first checks that this
            // point lies outside the card, then clicks the overlay at that spot.
            const QPoint middleOfUnder = under->mapTo(scene.window.get(), under->rect().center());
            QVERIFY(!QRect(warning->card()->mapTo(scene.window.get(), QPoint()), warning->card()->size()).contains(middleOfUnder));
            QTest::mouseClick(warning, Qt::LeftButton, {}, warning->mapFrom(scene.window.get(), middleOfUnder));
        } else {
            // A screen reader's press, sent through the stay button's accessible action interface.
            QAccessibleInterface *button = QAccessible::queryAccessibleInterface(warning->stayButton());
            QVERIFY(button && button->actionInterface());
            button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
        // Each way restores the full time, and the sale stays on the catalogue.
        QCOMPARE(c->idleSecondsLeft(), full);
        QCOMPARE(c->step(), KioskStep::catalog);
        // The overlay removes itself with a deferred delete; posting deferred deletions makes that
        // visible to the QPointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!warning);
        // The button under the overlay got no click: the overlay took the tap.
        QCOMPARE(pressedUnder.count(), 0);
    }

    // Nothing to keep on the start and done pages, and none over staff at
    // work in setup; a sale left alone still starts over at zero.
    void warningOnlyWhereASaleWaits()
    {
        // shownFor takes the seconds left and the step. It gives no overlay on the attract or done
        // steps, and none at 0 s.
        QVERIFY(!IdleWarning::shownFor(5, KioskStep::attract));
        QVERIFY(!IdleWarning::shownFor(5, KioskStep::done));
        QVERIFY(!IdleWarning::shownFor(0, KioskStep::catalog));
        QVERIFY(IdleWarning::shownFor(5, KioskStep::profile));

        PageScene<KioskScaffold> scene;
        KioskController *c = scene.controller.get();
        c->start();
        scene.show(plainBody(), KioskScaffold::Options{.stepIndex = 0, .showBack = true, .showStartOver = true, .scroll = false});
        bool setupOpen = true;
        // The third argument reports whether setup is open; while it returns true, no overlay is
        // created.
        IdleWarning::watch(scene.window.get(), *c, [&setupOpen] { return setupOpen; });
        scene.clock.advance(qint64(c->idleSecondsLeft() - 5) * 1000);
        QVERIFY(!scene.window->findChild<IdleWarning *>());
        setupOpen = false;
        // With setup closed, the next second, at 4 s left, brings the overlay up.
        scene.clock.advance(1000);
        QPointer<IdleWarning> warning = scene.window->findChild<IdleWarning *>();
        QVERIFY(warning);
        // Four more seconds reach zero: the sale resets to attract and the overlay goes.
        scene.clock.advance(4000);
        QCOMPARE(c->step(), KioskStep::attract);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!warning);
    }

    void countdownNeverAtZeroOrOnDone()
    {
        // countdownShown is false at zero, below zero and on the done step, whatever the seconds.
        QVERIFY(!ScaffoldFooter::countdownShown(0, KioskStep::catalog));
        QVERIFY(!ScaffoldFooter::countdownShown(-1, KioskStep::catalog));
        QVERIFY(!ScaffoldFooter::countdownShown(5, KioskStep::done));

        // A real sale that reaches the done page, which counts down 20 s.
        PageScene<KioskScaffold> scene;
        KioskController *c = scene.controller.get();
        c->start();
        c->choose(c->catalog().memberships.first());
        // Looks the member up by phone. Whether an add-ons step follows depends on the catalogue,
        // so it is skipped only if it comes up.
        QVERIFY(finish(scene.clock, c->lookup(QStringLiteral("070123456"))));
        if (c->step() == KioskStep::addons)
            c->submitAddons();
        QCOMPARE(c->step(), KioskStep::summary);
        finish(scene.clock, c->pay());
        // Gives the payment up to 300 steps of 100 ms, 30 s of clock time, to reach the done page.
        for (int i = 0; i < 300 && c->step() != KioskStep::done; ++i)
            scene.clock.advance(100);
        QCOMPARE(c->step(), KioskStep::done);

        auto *page = scene.show(plainBody(), KioskScaffold::Options{.stepIndex = std::nullopt, .showBack = false, .showStartOver = false, .scroll = true});
        auto *countdown = page->findChild<StyledLabel *>(QStringLiteral("idleCountdown"));
        // On done, even 5 s left keeps the countdown hidden.
        scene.clock.advance(qint64(c->idleSecondsLeft() - 5) * 1000);
        QCOMPARE(c->idleSecondsLeft(), 5);
        QCOMPARE(c->step(), KioskStep::done);
        QVERIFY(!countdown->isVisible());
    }

    void backAndStartOver()
    {
        PageScene<KioskScaffold> scene;
        KioskController *c = scene.controller.get();
        c->start();
        c->choose(c->catalog().memberships.first());
        QCOMPARE(c->step(), KioskStep::member);
        {
            ThemedWindow window(*c);
            auto *page = window.hold(new KioskScaffold(*c, plainBody(), {.stepIndex = c->stepIndexOf(c->step()), .showBack = true, .showStartOver = true, .scroll = false}));
            auto *back = page->findChild<QPushButton *>(QStringLiteral("backButton"));
            QVERIFY(back && back->isVisible());
            QCOMPARE(back->text(), QStringLiteral("Back"));
            QCOMPARE(accessibleName(back), QStringLiteral("Back"));
            QVERIFY(!back->icon().isNull());
            // Back returns to the catalogue but keeps the membership in the cart.
            QTest::mouseClick(back, Qt::LeftButton);
            QCOMPARE(c->step(), KioskStep::catalog);
            // The membership chosen before stays until the sale is given up.
            QVERIFY(c->cart().mainItem.has_value());
        }

        // Choosing again returns to the member step. Start over then goes to attract and empties
        // the cart.
        c->choose(c->catalog().memberships.first());
        auto *page = scene.show(plainBody(), KioskScaffold::Options{.stepIndex = c->stepIndexOf(c->step()), .showBack = true, .showStartOver = true, .scroll = false});
        auto *startOver = page->findChild<QPushButton *>(QStringLiteral("startOverButton"));
        QVERIFY(startOver && startOver->isVisible());
        QCOMPARE(accessibleName(startOver), QStringLiteral("Start over"));
        QTest::mouseClick(startOver, Qt::LeftButton);
        QCOMPARE(c->step(), KioskStep::attract);
        QVERIFY(!c->cart().mainItem.has_value());
    }

    // The frame acts on taps only: Tab never brings the keyboard focus to
    // the header's switches or the footer's buttons, so a Space typed on
    // the page never switches the theme or starts over.
    void frameTakesNoKeyboardFocus()
    {
        PageScene<KioskScaffold> scene;
        KioskController *c = scene.controller.get();
        c->start();
        c->choose(c->catalog().memberships.first());
        QWidget *body = plainBody();
        auto *typing = new QLineEdit(body);
        auto *page = scene.show(body, KioskScaffold::Options{.stepIndex = 0, .showBack = true, .showStartOver = true, .scroll = false});
        // Every button in the header and the footer must refuse focus.
        const QList<QAbstractButton *> controls = page->header()->findChildren<QAbstractButton *>()
                                                  + page->footer()->findChildren<QAbstractButton *>();
        QVERIFY(controls.size() >= 5); // the theme switch, two languages, Back, Start over
        for (QAbstractButton *control : controls)
            QVERIFY2(control->focusPolicy() == Qt::NoFocus, qPrintable(control->objectName()));
        typing->setFocus();
        // Six Tabs from the text field never bring focus to one of these buttons.
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(!controls.contains(qobject_cast<QAbstractButton *>(QApplication::focusWidget())));
        }
        // Space and Return go to whatever has focus. The page is still light and the sale still on
        // the member step, so neither reached a frame button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!ThemeHost::of(page).palette.isDark());
        QCOMPARE(c->step(), KioskStep::member);
    }

    void buttonsFollowTheLanguage()
    {
        PageScene<KioskScaffold> scene;
        KioskController *c = scene.controller.get();
        c->start();
        auto *page = scene.show(plainBody(), KioskScaffold::Options{.stepIndex = 0, .showBack = true, .showStartOver = true, .scroll = false});
        c->setLanguage(QStringLiteral("mk"));
        QCOMPARE(page->findChild<QPushButton *>(QStringLiteral("backButton"))->text(), QStringLiteral("Назад"));
        QCOMPARE(page->findChild<QPushButton *>(QStringLiteral("startOverButton"))->text(),
                 QStringLiteral("Од почеток"));
        // The default scene's information line says payments are simulated, and it too follows the
        // language.
        QCOMPARE(page->findChild<StyledLabel *>(QStringLiteral("infoLine"))->text(),
                 QStringLiteral("Симулирани плаќања"));
    }

    // The body sits centred, no wider than the content width, inside the gutters.
    void bodyPlacement_data()
    {
        // The left edge is the centring offset plus the gutter. At 1920 wide, the content width of
        // 1480 applies: (1920 - 1480) / 2 + 56 = 276, and the width is 1368. Narrower windows use
        // only the gutter: 36 in portrait, giving 1008, and 20 at 800, giving 760.
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("width");
        QTest::newRow("1920x1080") << QSize(1920, 1080) << (1920 - 1480) / 2 + 56 << 1480 - 2 * 56;
        QTest::newRow("1080x1920") << QSize(1080, 1920) << 36 << 1080 - 2 * 36;
        QTest::newRow("800x600") << QSize(800, 600) << 20 << 800 - 2 * 20;
    }

    void bodyPlacement()
    {
        QFETCH(QSize, window);
        QFETCH(int, left);
        QFETCH(int, width);
        PageScene<KioskScaffold> scene;
        KioskController *c = scene.controller.get();
        c->start();
        // Scrolling and fixed pages must place the body the same way.
        for (const bool scroll : {false, true}) {
            ThemedWindow root(*c, window);
            QWidget *body = plainBody();
            auto *page = root.hold(new KioskScaffold(*c, body, {.stepIndex = 0, .showBack = true, .showStartOver = true, .scroll = scroll}));
            const QRect placed(body->mapTo(page, QPoint(0, 0)), body->size());
            QCOMPARE(placed.left(), left);
            QCOMPARE(placed.width(), width);
            // Header above, footer below, the middle between them.
            auto *header = page->findChild<ScaffoldHeader *>();
            auto *footer = page->findChild<ScaffoldFooter *>();
            QCOMPARE(header->geometry().top(), 0);
            // The header starts at row 0, and the footer ends on the page's last row.
            QCOMPARE(footer->geometry().bottom(), page->height() - 1);
            QVERIFY(placed.top() >= header->geometry().bottom());
            QVERIFY(placed.bottom() <= footer->geometry().top());
        }
    }

    void scrollsOnlyWhenAsked()
    {
        PageScene<KioskScaffold> scene;
        KioskController *c = scene.controller.get();
        c->start();
        // A 3000 px body scrolls vertically, with no horizontal scrolling.
        auto *page = scene.show(plainBody(3000), KioskScaffold::Options{.stepIndex = 0, .showBack = true, .showStartOver = true, .scroll = true});
        auto *scroll = page->findChild<QScrollArea *>();
        QVERIFY(scroll);
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);

        ThemedWindow other(*c);
        auto *fixed = other.hold(new KioskScaffold(*c, plainBody(), {.stepIndex = 0, .showBack = true, .showStartOver = true, .scroll = false}));
        QVERIFY(!fixed->findChild<QScrollArea *>());
        // Without scrolling, the expanding body fills the middle of the page, more than 500 px in
        // the default window.
        QCOMPARE(fixed->body()->height() > 500, true);
    }

    // A scrolling page shows the page's own background in both palettes,
    // not the platform's window colour.
    void scrollingBodyShowsThePageBackground_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void scrollingBodyShowsThePageBackground()
    {
        QFETCH(bool, dark);
        PageScene<KioskScaffold> scene;
        KioskController *c = scene.controller.get();
        c->setDark(dark);
        c->start();
        auto *body = new QWidget;
        body->setMinimumHeight(200);
        auto *page = scene.show(body, KioskScaffold::Options{.stepIndex = 0, .showBack = true, .showStartOver = true, .scroll = true});
        const QImage shot = page->grab().toImage();
        const QColor wanted = KioskColors::of(page).palette.background;
        const QPoint middle(page->width() / 2, page->height() / 2);
        // Compared by name (#rrggbb), which ignores alpha and colour spec, so only the visible
        // colour counts.
        QCOMPARE(shot.pixelColor(middle).name(), wanted.name());
    }

    // A page follows the controller while its step lasts. Once the sale
    // moves on (the shell fades the page out over the next one) the page,
    // its header and its footer stay as they were, and a later visit to
    // the same step does not wake them.
    void pageFollowsOnlyItsOwnStep()
    {
        PageScene<CountingPage> scene;
        KioskController *c = scene.controller.get();
        c->start();
        auto *page = scene.show();
        auto *countdown = page->findChild<StyledLabel *>(QStringLiteral("idleCountdown"));
        auto *counter = page->findChild<StyledLabel *>(QStringLiteral("stepCounter"));
        c->touch();
        // 5 s left shows the countdown, and the page has synced at least once on its step.
        scene.clock.advance(qint64(c->idleSecondsLeft() - 5) * 1000);
        QVERIFY(page->syncs > 0);
        QVERIFY(countdown->isVisible());
        const QString counted = countdown->text();
        const QString step = counter->text();

        const int syncs = page->syncs;
        // finish moves the sale to attract. The page leaves its step, so it stops syncing and its
        // countdown keeps the last text it showed.
        c->finish();
        QCOMPARE(c->step(), KioskStep::attract);
        QCOMPARE(page->syncs, syncs);
        QVERIFY(countdown->isVisible());
        QCOMPARE(countdown->text(), counted);
        // A new sale returns to the page's step, yet neither that nor a language change wakes the
        // page: the counter and Back keep their English text.
        c->start();
        c->setLanguage(QStringLiteral("mk"));
        QCOMPARE(c->step(), page->step());
        QCOMPARE(page->syncs, syncs);
        QCOMPARE(counter->text(), step);
        QCOMPARE(page->findChild<QPushButton *>(QStringLiteral("backButton"))->text(), QStringLiteral("Back"));
    }

    // A page re-syncs on the step, the connection and the rooms it follows,
    // and on nothing else of the controller: a change of the cart does not
    // wake a page that shows no sale.
    void pageFollowsTheRoomsItNames_data()
    {
        QTest::addColumn<int>("follows");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("synced");
        using F = ScaffoldPage::Follow;
        // Each page setting is paired with a change to each room. A page syncs when its flags
        // include the changed room. A language change syncs every page, including one that follows
        // no room.
        const QList<std::pair<const char *, ScaffoldPage::Follows>> pages{
            {"every room", F::sale | F::profile | F::idle},
            {"the sale", F::sale},
            {"the profile", F::profile},
            {"the countdown", F::idle},
            {"the frame alone", {}}};
        const QList<std::pair<const char *, F>> changes{
            {"cart", F::sale}, {"profile", F::profile}, {"countdown", F::idle}};
        for (const auto &[page, follows] : pages) {
            for (const auto &[change, room] : changes)
                QTest::addRow("%s, %s", page, change) << int(follows) << change << follows.testFlag(room);
            QTest::addRow("%s, language", page) << int(follows) << "language" << true;
        }
    }

    void pageFollowsTheRoomsItNames()
    {
        QFETCH(int, follows);
        QFETCH(QString, change);
        QFETCH(bool, synced);
        PageScene<CountingPage> scene;
        KioskController *c = scene.controller.get();
        c->start();
        auto *page = scene.show();
        // The rooms are narrowed after show, and the spies start only after that, so the syncs
        // from building the page are not counted.
        page->only(ScaffoldPage::Follows::fromInt(follows));
        QSignalSpy syncs(page, &ScaffoldPage::synced);
        QSignalSpy changed(c, &KioskController::changed);

        auto pending = changeWhileOnThePage(*c, scene.clock, change);
        // Makes sure the change really reached the controller, so a missing sync is not just a
        // change that did nothing.
        QVERIFY(changed.count() > 0);
        QCOMPARE(page->syncs > 0, synced);
        // The synced signal comes once for each sync call.
        QCOMPARE(syncs.count(), page->syncs);
        // The profile scan is driven to its end; its answer finds the customer off the profile
        // pages, and the sale stays on the catalogue.
        finish(scene.clock, std::move(pending));
        QCOMPARE(c->step(), KioskStep::catalog);
    }

    // The pages name what they show: the catalogue follows no room, the
    // member's profile only the profile visit.
    void catalogueAndProfileFollowOnlyTheirOwn()
    {
        PageScene<CatalogScreen> catalogue;
        KioskController *c = catalogue.controller.get();
        c->start();
        QSignalSpy catalogueSyncs(catalogue.show(), &ScaffoldPage::synced);
        // The catalogue follows no room: neither a profile scan nor a cart change wakes it, and a
        // language change wakes it exactly once.
        finish(catalogue.clock, changeWhileOnThePage(*c, catalogue.clock, QStringLiteral("profile")));
        finish(catalogue.clock, changeWhileOnThePage(*c, catalogue.clock, QStringLiteral("cart")));
        QCOMPARE(catalogueSyncs.count(), 0);
        c->setLanguage(QStringLiteral("mk"));
        QCOMPARE(catalogueSyncs.count(), 1);

        PageScene<ProfileScreen> profile;
        c = profile.controller.get();
        // Opening the profile and scanning a card brings the controller to the profile step before
        // that page is shown.
        c->openProfile();
        finish(profile.clock, c->profileScan(QStringLiteral("1000001207")));
        QCOMPARE(c->step(), KioskStep::profile);
        QSignalSpy profileSyncs(profile.show(), &ScaffoldPage::synced);
        finish(profile.clock, changeWhileOnThePage(*c, profile.clock, QStringLiteral("cart")));
        QCOMPARE(profileSyncs.count(), 0);
        // A new scan from the profile page: busy, then the answer.
        finish(profile.clock, changeWhileOnThePage(*c, profile.clock, QStringLiteral("profile")));
        QVERIFY(profileSyncs.count() > 0);
    }

    // Control could not be reached at a refresh while a customer is in the
    // sale: every framed page says the kiosk is reconnecting, on one line
    // that reads well in either palette and language, until Control answers.
    void reconnectingNote_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("text");
        const QString en = QStringLiteral("Reconnecting to the gym's system… your choices are kept.");
        const QString mk = QStringLiteral("Повторно се поврзуваме со системот на теретаната… вашиот избор е зачуван.");
        QTest::newRow("light, en") << "en" << false << QSize(1920, 1080) << en;
        QTest::newRow("dark, en") << "en" << true << QSize(1920, 1080) << en;
        QTest::newRow("light, mk, portrait") << "mk" << false << QSize(1080, 1920) << mk;
        QTest::newRow("dark, mk, small") << "mk" << true << QSize(800, 600) << mk;
    }
    void reconnectingNote()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        QFETCH(QSize, size);
        QFETCH(QString, text);
        // OnControl with no config gives the default setup, at the row's window size.
        PageScene<KioskScaffold> scene(OnControl{}, size);
        KioskController *c = scene.controller.get();
        c->setDark(dark);
        c->setLanguage(language);
        c->start();
        c->choose(c->catalog().memberships.first());
        auto *page = scene.show(plainBody(), KioskScaffold::Options{.stepIndex = c->stepIndexOf(c->step()), .showBack = true, .showStartOver = true, .scroll = false});
        ScaffoldNotice *notice = page->notice();
        QVERIFY(!notice->isVisible());

        scene.control->setHealth(FakeReply::json(503, R"({"message":"restarting"})"));
        // A 503 health reply during a refresh, while a sale is in progress, puts the controller
        // into reconnecting.
        runTask(c->refresh());
        QVERIFY(c->reconnecting());
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text()->text(), text);
        QCOMPARE(notice->accessibleName(), text);
        // One line between the header and the page's body, inside the page.
        QCOMPARE(notice->text()->lineCountForWidth(notice->text()->width()), 1);
        QVERIFY(notice->geometry().top() >= page->header()->geometry().bottom());
        QVERIFY(notice->geometry().bottom() < page->body()->mapTo(page, QPoint(0, 0)).y());
        QVERIFY(page->rect().contains(notice->geometry()));
        // 4.5:1 is the WCAG minimum for normal text.
        QVERIFY2(contrast(notice->text()->textColor(), notice->fillColor()) >= 4.5,
                 qPrintable(QString::number(contrast(notice->text()->textColor(), notice->fillColor()))));
        // What is drawn behind the text is the fill the contrast was taken on.
        const QImage shot = notice->grab().toImage();
        // Pixel (2, 2) lies just inside the notice and must show the same fill the contrast was
        // measured against.
        QCOMPARE(shot.pixelColor(2, 2).name(), notice->fillColor().name());

        scene.control->setHealth(FakeReply::json(200, LiveControlFixture::healthy()));
        // A healthy reply at the next refresh ends reconnecting and hides the notice.
        runTask(c->refresh());
        QVERIFY(!c->reconnecting());
        QVERIFY(!notice->isVisible());
    }
};

KIOSK_TEST_MAIN(TestKioskScaffold)
#include "test_kiosk_scaffold.moc"
