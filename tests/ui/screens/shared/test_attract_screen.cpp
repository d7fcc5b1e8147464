/*
 * Tests the attract screen as the shell shows it, on a fake Control whose config and health
 * replies each test sets up. Each test builds an AttractScene, optionally with a config JSON, a
 * health script, settings or a size, then calls open() before looking at the page. It finds
 * widgets by object name and checks their text and geometry. It clicks the page and reads the
 * controller's step to see where a tap leads. The settings folder is cleared before each slot, so
 * a language set by one row cannot reach the next.
 */
#include "page_scene.h"
#include "ui/widgets/big_button.h"
#include "ui/screens/shared/attract_screen.h"
#include "ui/theming/styled_label.h"
#include "ui/theming/kiosk_colors.h"
#include "temp_settings.h"
#include "core/theme/kiosk_theme.h"
#include "ui/theming/theme_host.h"
#include "test_main.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// Gives an empty string both when no label has that name and when it is hidden under root, so
// tests compare against QString() to assert that a line is not shown.
QString labelText(QWidget *root, const char *name)
{
    auto *label = root->findChild<QLabel *>(QString::fromLatin1(name));
    return label && label->isVisibleTo(root) ? label->text() : QString();
}

// An attract screen on a themed root, as the shell shows it, on a local
// Control unless the test boots its kiosk itself; the screen is built inside
// the themed window, as the shell builds its pages.
struct AttractScene : PageScene<AttractScreen> {
    // The default size; the free-space taps at (640, 300) fall inside it.
    static constexpr QSize laptop{1280, 800};

    explicit AttractScene(const OnControl &on = {}, QSize size = laptop) : PageScene(on, size) {}
    explicit AttractScene(const Boot &boot) : PageScene(boot, laptop) {}
    // Opens on the scene's manual clock so taps can be timed. The callback only counts its calls
    // in setupCalls, which cornerTaps reads.
    AttractScreen *open() { return show(clock, [this] { ++setupCalls; }); }

    int setupCalls = 0;
};

} // namespace

class TestAttractScreen : public QObject {
    Q_OBJECT

private:
    TempSettings m_settingsFolder;

private slots:
    // Qt Test runs init before every test slot and every data row.
    void init() { m_settingsFolder.clear(); }

    void readyOffersStartAndMyProfile()
    {
        // The three config fields reach three widgets: the start button's text, the headline label
        // and the help label with its "Need help?" prefix.
        AttractScene scene(OnControl{.config = R"({"welcome_text":"Join today","tagline":"Stronger every day",)"
                                               R"("support_phone":"+389 2 555 0101"})"});
        QWidget *page = scene.open();
        KioskController *c = scene.controller.get();

        auto *start = page->findChild<QPushButton *>(QStringLiteral("attractStart"));
        auto *profile = page->findChild<QPushButton *>(QStringLiteral("attractMyProfile"));
        QVERIFY(start && profile);
        QVERIFY(start->text().contains(QStringLiteral("Join today")));
        QCOMPARE(labelText(page, "attractHeadline"), QStringLiteral("Stronger every day"));
        QCOMPARE(labelText(page, "attractHelp"), QStringLiteral("Need help? +389 2 555 0101"));
        // The health reply names no simulator provider, so the demo line stays hidden.
        QCOMPARE(labelText(page, "attractSimulated"), QString());
        QVERIFY(!page->findChild<QWidget *>(QStringLiteral("outOfService")));

        QTest::mouseClick(profile, Qt::LeftButton);
        QCOMPARE(c->step(), KioskStep::profileFind);
        // Ends the profile flow before the start button is tried, so the second tap is checked
        // from the attract screen.
        c->finish();
        QTest::mouseClick(start, Qt::LeftButton);
        QCOMPARE(c->step(), KioskStep::catalog);
    }

    void tapOnFreeSpaceStartsASale()
    {
        AttractScene scene;
        // The click lands on the page widget itself, not a button, and still starts a sale.
        QTest::mouseClick(scene.open(), Qt::LeftButton, {}, QPoint(640, 300));
        QCOMPARE(scene.controller->step(), KioskStep::catalog);
    }

    void outOfServiceCardSaysWhy_data()
    {
        QTest::addColumn<QByteArray>("health");
        QTest::addColumn<QString>("message");
        // Each row pairs a health reply with the reason line the out-of-service card must show.
        QTest::newRow("switched off") << QByteArray(R"({"kiosk_enabled":false})")
                                      << "Kiosk is switched off in Korvane Control.";
        QTest::newRow("terminal") << QByteArray(R"({"kiosk_enabled":true,"terminal":"offline"})")
                                  << "Card terminal: offline.";
    }

    void outOfServiceCardSaysWhy()
    {
        QFETCH(QByteArray, health);
        QFETCH(QString, message);
        // The health reply is scripted before open(), so the screen is built already knowing the
        // kiosk cannot sell.
        AttractScene scene(OnControl{.script = [&](LiveControlFixture &control) {
            control.setHealth(FakeReply::json(200, health));
        }});
        QWidget *page = scene.open();
        QVERIFY(!page->findChild<QPushButton *>(QStringLiteral("attractStart")));
        QCOMPARE(labelText(page, "outOfServiceTitle"), QStringLiteral("Out of service"));
        QCOMPARE(labelText(page, "outOfServiceSub"),
                 QStringLiteral("This kiosk is temporarily unavailable. Please see the reception."));
        QCOMPARE(labelText(page, "outOfServiceMessage"), message);
        // Tapping an out-of-service page must not start a sale; the step stays at attract.
        QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(640, 300));
        QCOMPARE(scene.controller->step(), KioskStep::attract);
    }

    void bootingShowsAnEllipsis()
    {
        // A kiosk that has not booted yet.
        AttractScene scene(AttractScene::Boot([](ManualScheduler &clock, MemoryTokenStore &tokens) {
            return std::make_unique<KioskController>(clock, KioskController::Options{&tokens, {}});
        }));
        AttractScreen *page = scene.open();
        QCOMPARE(scene.controller->serviceState(), ServiceState::booting);
        QCOMPARE(labelText(page, "outOfServiceTitle"), QStringLiteral("…"));
        QCOMPARE(labelText(page, "outOfServiceSub"), QString());
    }

    void demoSaysPaymentsAreSimulated()
    {
        AttractScene scene(OnControl{.script = [](LiveControlFixture &control) {
            control.setHealth(FakeReply::json(
                200, R"({"kiosk_enabled":true,"terminal":"online","terminal_provider":"simulator"})"));
        }});
        QCOMPARE(labelText(scene.open(), "attractSimulated"), QStringLiteral("Simulated payments"));
    }

    void cornerTaps()
    {
        AttractScene scene;
        AttractScreen *page = scene.open();
        ManualScheduler &clock = scene.clock;
        // (10, 10) is inside the top-left corner of the page.
        auto tap = [&] { QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(10, 10)); };

        // Four quick taps, a pause of more than 2 s, then one: the count restarted.
        for (int i = 0; i < 4; ++i) {
            tap();
            clock.advance(1'900);
        }
        clock.advance(200);
        tap();
        QCOMPARE(scene.setupCalls, 0);
        QCOMPARE(page->cornerTaps(), 1);
        for (int i = 0; i < 4; ++i) {
            clock.advance(1'999);
            tap();
        }
        QCOMPARE(scene.setupCalls, 1);
        QCOMPARE(page->cornerTaps(), 0);
        // Reaching setup does not move the sale flow off attract.
        QCOMPARE(scene.controller->step(), KioskStep::attract);
    }

    // Every size the kiosk is set up on, both languages, a photo backdrop
    // with a support line and the demo line: nothing overlaps, nothing
    // leaves the screen, no label is cut.
    void nothingOverlapsAtAnySize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("ready");
        // 6 sizes × 2 languages × 2 service states give 24 rows.
        for (const QSize size : {QSize(1920, 1080), QSize(1080, 1920), QSize(1280, 800), QSize(800, 600),
                                 QSize(480, 854), QSize(480, 800)}) {
            for (const QString &language : {QStringLiteral("en"), QStringLiteral("mk")}) {
                for (const bool ready : {true, false}) {
                    const QString name = QStringLiteral("%1x%2 %3 %4")
                                             .arg(size.width())
                                             .arg(size.height())
                                             .arg(language, ready ? QStringLiteral("ready")
                                                                  : QStringLiteral("out of service"));
                    QTest::newRow(qPrintable(name)) << size << language << ready;
                }
            }
        }
    }

    void nothingOverlapsAtAnySize()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        QFETCH(bool, ready);
        // A photo backdrop whose asset answers 404, a support phone and a simulator terminal. This
        // turns on every optional line at once: support line, demo line and media text colour.
        AttractScene scene(
            OnControl{.config = R"({"gym_name":"Iron Temple","support_phone":"+389 2 555 0101",)"
                                R"("background_mode":"photos","background_photos":["a.png"]})",
                      .script =
                          [&](LiveControlFixture &control) {
                              control.setHealth(FakeReply::json(
                                  200, ready ? R"({"kiosk_enabled":true,"terminal":"online","terminal_provider":"simulator"})"
                                             : R"({"kiosk_enabled":true,"terminal":"offline","terminal_provider":"simulator"})"));
                              control.server.route("GET", "/assets/a.png", FakeReply::raw(404, "", ""));
                          },
                      .settings = {{"language", language}}},
            size);
        // The simulator provider makes the controller a demo, which is what shows
        // attractSimulated.
        QVERIFY(scene.controller->demo());
        QWidget *page = scene.open();

        QList<QWidget *> parts;
        // Ten names. When ready, all but outOfService are visible (9). When out of service, start
        // and my-profile go and the card appears (8).
        for (const char *name : {"attractGymName", "attractHeadline", "attractSub", "attractStart", "attractMyProfile",
                                 "outOfService", "attractSimulated", "attractHelp", "themeSwitch", "languageSwitch"}) {
            auto *w = page->findChild<QWidget *>(QString::fromLatin1(name));
            if (w && w->isVisibleTo(page))
                parts << w;
        }
        QCOMPARE(parts.size(), ready ? 9 : 8);
        const QRect screenRect(QPoint(0, 0), size);
        for (int i = 0; i < parts.size(); ++i) {
            // Each rectangle is mapped into page coordinates, so nested widgets compare with the
            // screen and with each other. Each pair is checked once, with j > i.
            const QRect a(parts[i]->mapTo(page, QPoint(0, 0)), parts[i]->size());
            QVERIFY2(screenRect.contains(a), qPrintable(parts[i]->objectName() + QStringLiteral(" leaves the screen")));
            for (int j = i + 1; j < parts.size(); ++j) {
                const QRect b(parts[j]->mapTo(page, QPoint(0, 0)), parts[j]->size());
                QVERIFY2(!a.intersects(b), qPrintable(parts[i]->objectName() + QStringLiteral(" overlaps ")
                                                      + parts[j]->objectName()));
            }
        }
        // A one-line label is cut if its shown text differs from its full text. A wrapping label
        // is clipped if it is shorter than the height it asks for at its own width.
        for (auto *label : page->findChildren<StyledLabel *>()) {
            if (label->isVisibleTo(page) && !label->wordWrap())
                QVERIFY2(label->shownText() == label->text(), qPrintable(label->objectName() + QStringLiteral(" is cut")));
            if (label->isVisibleTo(page) && label->wordWrap())
                QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                         qPrintable(label->objectName() + QStringLiteral(" is clipped")));
        }
        // A button is cut when the label it draws differs from the one it was given.
        for (auto *button : page->findChildren<BigButton *>())
            QVERIFY2(button->shownLabel() == button->label(), qPrintable(button->objectName() + QStringLiteral(" is cut")));
    }

    // The sizes the buttons must reach, scaled by the heading scale (1.2 on
    // a 1920 x 1080 screen).
    void buttonsKeepTheirLeastSize()
    {
        AttractScene scene({}, QSize(1920, 1080));
        AttractScreen *page = scene.open();
        auto *start = page->findChild<BigButton *>(QStringLiteral("attractStart"));
        auto *profile = page->findChild<BigButton *>(QStringLiteral("attractMyProfile"));
        QVERIFY(start->width() >= 264);
        QVERIFY(start->height() >= 91);
        QVERIFY(profile->width() >= 240);
        QVERIFY(profile->height() >= 91);
        // 22 × 1.2 = 26.4, which qRound makes 26.
        QCOMPARE(start->labelStyle().font().pixelSize(), qRound(22 * 1.2));
        QCOMPARE(start->labelStyle().weight, 600);
        QCOMPARE(profile->labelStyle().font().pixelSize(), qRound(22 * 1.2));
    }

    void mediaTurnsTheTextWhite()
    {
        AttractScene scene(OnControl{.config = R"({"background_mode":"photos","background_photos":["a.png"]})",
                                     .script = [](LiveControlFixture &control) {
                                         // The only photo fails to load with 404, yet the headline
                                         // still turns white. The photos mode alone chooses the
                                         // media text colour.
                                         control.server.route("GET", "/assets/a.png", FakeReply::raw(404, "", ""));
                                     }});
        AttractScreen *page = scene.open();
        auto *headline = page->findChild<StyledLabel *>(QStringLiteral("attractHeadline"));
        QCOMPARE(headline->textColor(), QColor(Qt::white));

        // With an empty photo list after refresh, the headline must go back to the palette's text
        // colour. It is looked up again because refresh may replace the widget.
        scene.control->setConfig(FakeReply::json(200, R"({"background_mode":"photos","background_photos":[]})"));
        runTask(scene.controller->refresh());
        headline = page->findChild<StyledLabel *>(QStringLiteral("attractHeadline"));
        QCOMPARE(headline->textColor(), KioskColors::of(headline).palette.text);
    }
};

KIOSK_TEST_MAIN(TestAttractScreen)
#include "test_attract_screen.moc"
