/*
 * Widget tests for the kiosk's header controls and its big buttons: the gym mark's monogram and
 * logo, the light/dark switch, the two-segment language switch, and BigButton's look, size,
 * eliding and enabling. Each test builds a PageScene whose controller reads a config built with
 * configJson, places the widget in a window of the given size, and reads pixel colours back from
 * grabbed images. The switch tests also check the controller's overrides and the QSettings keys,
 * which must be present only while the choice differs from what the service sends.
 */
#include "accessible_name.h"
#include "page_scene.h"
#include "temp_settings.h"
#include "ui/widgets/big_button.h"
#include "ui/chrome/gym_mark.h"
#include "ui/theming/kiosk_colors.h"
#include "ui/chrome/language_segment.h"
#include "ui/chrome/language_switch.h"
#include "ui/chrome/theme_switch.h"
#include "test_main.h"

#include <QAccessible>
#include <QBuffer>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A one-colour PNG twice as wide as high, as base64 text for the config.
QString pngOf(const QColor &color)
{
    // 40 x 20 pixels, twice as wide as high. At a mark height of 36 the logo therefore becomes 72
    // x 36 in logoChoice.
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // Base64 so the picture can sit inside a JSON string value.
    return QString::fromLatin1(bytes.toBase64());
}

QColor pixel(QWidget *widget, QPoint at)
{
    // Renders the widget into a pixmap and reads one pixel at widget coordinates.
    return widget->grab().toImage().pixelColor(at);
}

// Builds a flat JSON object of string fields, so {{"theme", "dark"}} gives {"theme":"dark"}.
// Values go between the quotes as given; base64 text, colours and plain names need no escaping.
QByteArray configJson(const QList<QPair<QString, QString>> &fields)
{
    QStringList parts;
    for (const auto &[key, value] : fields)
        parts << QStringLiteral("\"%1\":\"%2\"").arg(key, value);
    return (QStringLiteral("{") + parts.join(QLatin1Char(',')) + QStringLiteral("}")).toUtf8();
}

} // namespace

class TestChromeControls : public QObject {
    Q_OBJECT

private:
    TempSettings m_settingsFolder;

    // The light/dark and language switches side by side in the window.
    static std::pair<ThemeSwitch *, LanguageSwitch *> bothSwitches(PageScene<QWidget> &scene)
    {
        auto *holder = scene.show();
        auto *theme = new ThemeSwitch(*scene.controller, false, holder);
        auto *language = new LanguageSwitch(*scene.controller, false, holder);
        // The language switch is moved 100 px to the right so the two do not overlap; the theme
        // switch stays at the origin.
        language->move(100, 0);
        theme->show();
        language->show();
        return {theme, language};
    }

private slots:
    // The monogram is the first character as the user sees it, upper-cased. A base letter keeps
    // its combining accent, and flags and joined emoji stay whole. An empty or blank name falls
    // back to the default gym's letter, and leading blanks are skipped.
    void monogram_data()
    {
        QTest::addColumn<QString>("gymName");
        QTest::addColumn<QString>("letter");
        QTest::newRow("plain") << QStringLiteral("Iron Temple") << QStringLiteral("I");
        QTest::newRow("lower case") << QStringLiteral("korvane fit") << QStringLiteral("K");
        QTest::newRow("precomposed accent") << QStringLiteral("élan") << QStringLiteral("É");
        QTest::newRow("e and combining accent") << QStringLiteral("e\u0301lan") << QStringLiteral("E\u0301");
        QTest::newRow("flag of two code points") << QStringLiteral("🇲🇰 Gym") << QStringLiteral("🇲🇰");
        QTest::newRow("joined emoji") << QStringLiteral("👩‍👩‍👧 Club") << QStringLiteral("👩‍👩‍👧");
        QTest::newRow("Cyrillic") << QStringLiteral("жива сила") << QStringLiteral("Ж");
        QTest::newRow("empty: the default gym") << QString() << QStringLiteral("K");
        QTest::newRow("blank: the default gym") << QStringLiteral("   ") << QStringLiteral("K");
        QTest::newRow("leading blank") << QStringLiteral(" Pulse") << QStringLiteral("P");
    }

    void monogram()
    {
        QFETCH(QString, gymName);
        QFETCH(QString, letter);
        QCOMPARE(GymMark::monogramOf(gymName), letter);
    }

    // Without a logo, the tile: primary with its on-colour, or the colour given
    // with a white letter.
    void monogramTile()
    {
        // The gym name is empty, so the tile shows the default letter on the configured primary
        // colour.
        PageScene<QWidget> scene(OnControl{.config = configJson({{"gym_name", ""}, {"primary", "#0F766E"}})},
                                 QSize(400, 200));
        KioskController *c = scene.controller.get();
        auto *holder = scene.show();
        auto *mark = new GymMark(*c, 40, std::nullopt, std::nullopt, holder);
        // The second mark is given its own tile colour, which replaces the primary.
        auto *tinted = new GymMark(*c, 40, QColor(QStringLiteral("#7C3AED")), std::nullopt, holder);
        tinted->move(100, 0);
        mark->show();
        tinted->show();

        QVERIFY(!mark->showsLogo());
        QCOMPARE(mark->monogram(), QStringLiteral("K"));
        QCOMPARE(mark->size(), QSize(40, 40));
        const KioskPalette palette = KioskColors::of(mark).palette;
        // Sampled at the middle of the top edge: inside the tile, but clear of the letter and of
        // the rounded corners.
        QCOMPARE(pixel(mark, QPoint(20, 2)), palette.primary);
        QCOMPARE(pixel(tinted, QPoint(20, 2)), QColor(QStringLiteral("#7C3AED")));
        // The corner is cut round (radius 10): the window shows there.
        QVERIFY(pixel(mark, QPoint(0, 0)) != palette.primary);
    }

    // onDark -1 stands for std::nullopt, where the mark follows the page's theme; 0 and 1 force a
    // light or a dark backdrop.
    void logoChoice_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("hasDarkLogo");
        QTest::addColumn<int>("onDark"); // -1: absent
        QTest::addColumn<QColor>("shown");

        const QColor light(Qt::red);
        const QColor dark(Qt::green);
        QTest::newRow("light page") << "light" << true << -1 << light;
        QTest::newRow("dark page") << "dark" << true << -1 << dark;
        // A forced dark backdrop picks the dark logo even on a light page, and a forced light one
        // picks the light logo on a dark page.
        QTest::newRow("photo over a light page") << "light" << true << 1 << dark;
        QTest::newRow("light card on a dark page") << "dark" << true << 0 << light;
        // Without logo_dark the light logo is shown even on a dark page.
        QTest::newRow("dark page, no dark logo") << "dark" << false << -1 << light;
    }

    void logoChoice()
    {
        QFETCH(QString, theme);
        QFETCH(bool, hasDarkLogo);
        QFETCH(int, onDark);
        QFETCH(QColor, shown);

        // The light logo is red and the dark one green, so the centre pixel tells which one was
        // drawn.
        QList<QPair<QString, QString>> config{{"theme", theme}, {"gym_name", "Iron Temple"}, {"logo", pngOf(Qt::red)}};
        if (hasDarkLogo)
            config.append({"logo_dark", pngOf(Qt::green)});
        PageScene<GymMark> scene(OnControl{.config = configJson(config)}, QSize(400, 200));
        KioskController *c = scene.controller.get();
        auto *mark = scene.hold(new GymMark(*c, 36, std::nullopt,
                                            onDark < 0 ? std::nullopt : std::optional<bool>(onDark == 1)));
        QVERIFY(mark->showsLogo());
        QCOMPARE(mark->monogram(), QString());
        // Scaled to fit at the mark's height: the logo's proportions.
        QCOMPARE(mark->size(), QSize(72, 36));
        QCOMPARE(pixel(mark, QPoint(36, 18)), shown);
        // With a logo there is no letter to read, so the accessible name carries the gym's name.
        QCOMPARE(accessibleName(mark), QStringLiteral("Iron Temple"));
    }

    // Forcing dark on the page swaps to the dark logo at once.
    void logoFollowsTheSwitch()
    {
        PageScene<GymMark> scene(
            OnControl{.config = configJson({{"logo", pngOf(Qt::red)}, {"logo_dark", pngOf(Qt::green)}})}, QSize(400, 200));
        KioskController *c = scene.controller.get();
        auto *mark = scene.hold(new GymMark(*c, 36));
        // The first grab shows the light logo. After setDark the next grab already shows the dark
        // one, with no event processing in between.
        QCOMPARE(pixel(mark, QPoint(36, 18)), QColor(Qt::red));
        c->setDark(true);
        QCOMPARE(pixel(mark, QPoint(36, 18)), QColor(Qt::green));
    }

    void themeSwitch_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<bool>("serviceDark");
        QTest::newRow("light from Control") << "light" << false;
        QTest::newRow("dark from Control") << "dark" << true;
    }

    // The label names the mode a tap would switch to: a dark page reads "Light mode". The first
    // tap stores an override for the other brightness, and the second tap returns to the service's
    // value and removes the override.
    void themeSwitch()
    {
        QFETCH(QString, service);
        QFETCH(bool, serviceDark);
        const QString other = serviceDark ? QStringLiteral("light") : QStringLiteral("dark");
        const auto label = [](bool dark) { return dark ? QStringLiteral("Light mode") : QStringLiteral("Dark mode"); };

        PageScene<ThemeSwitch> scene(OnControl{.config = configJson({{"theme", service}})}, QSize(400, 200));
        KioskController *c = scene.controller.get();
        auto *toggle = scene.show(false);
        QCOMPARE(toggle->objectName(), QStringLiteral("themeSwitch"));
        QCOMPARE(toggle->dark(), serviceDark);
        QCOMPARE(accessibleName(toggle), label(serviceDark));

        // The first tap forces the other brightness and keeps that choice.
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(c->settings().themeOverride, std::optional<QString>(other));
        QCOMPARE(c->styledAppearance().value().brightness == Brightness::dark, !serviceDark);
        QCOMPARE(toggle->dark(), !serviceDark);
        QCOMPARE(accessibleName(toggle), label(!serviceDark));
        QSettings store(QStringLiteral("Korvane"), QStringLiteral("Kiosk"));
        // The stored value is written asynchronously, so the test waits for it rather than reading
        // it at once.
        QVERIFY(processEventsUntil([&] { return store.value("theme_mode").toString() == other; }));

        // Back to what Control sends: the choice goes, so Control decides again.
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(c->settings().themeOverride, std::nullopt);
        QCOMPARE(c->styledAppearance().value().brightness == Brightness::dark, serviceDark);
        QCOMPARE(accessibleName(toggle), label(serviceDark));
        // Returning to the service's value removes the key instead of storing the service's own
        // value.
        QVERIFY(processEventsUntil([&] { return !store.contains("theme_mode"); }));
    }

    void themeSwitchSpeaksTheLanguage()
    {
        PageScene<ThemeSwitch> scene(QSize(400, 200));
        KioskController *c = scene.controller.get();
        // The switch speaks Macedonian right after setLanguage, with no new page.
        auto *toggle = scene.show(true);
        c->setLanguage(QStringLiteral("mk"));
        QCOMPARE(accessibleName(toggle), QStringLiteral("Темен режим"));
    }

    // Tapping a language other than the service's sets an override. Tapping the service's own
    // language leaves none, and clears any set by an earlier tap.
    void languageSwitch_data()
    {
        QTest::addColumn<QString>("serviceLanguage");
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<std::optional<QString>>("override");
        QTest::addColumn<QString>("current");

        using Opt = std::optional<QString>;
        QTest::newRow("en service, tap MK") << "en" << QStringList{"mk"} << Opt("mk") << "mk";
        QTest::newRow("en service, tap EN") << "en" << QStringList{"en"} << Opt() << "en";
        QTest::newRow("en service, MK then EN") << "en" << QStringList{"mk", "en"} << Opt() << "en";
        QTest::newRow("mk service, tap EN") << "mk" << QStringList{"en"} << Opt("en") << "en";
        QTest::newRow("mk service, EN then MK") << "mk" << QStringList{"en", "mk"} << Opt() << "mk";
    }

    void languageSwitch()
    {
        QFETCH(QString, serviceLanguage);
        QFETCH(QStringList, taps);
        QFETCH(std::optional<QString>, override);
        QFETCH(QString, current);

        PageScene<LanguageSwitch> scene(OnControl{.config = configJson({{"language", serviceLanguage}})},
                                        QSize(400, 200));
        KioskController *c = scene.controller.get();
        auto *languages = scene.show(false);
        QCOMPARE(languages->objectName(), QStringLiteral("languageSwitch"));
        // The segments are found by object name, one per language code.
        auto *en = languages->findChild<LanguageSegment *>(QStringLiteral("language_en"));
        auto *mk = languages->findChild<LanguageSegment *>(QStringLiteral("language_mk"));
        QVERIFY(en && mk);
        QCOMPARE(accessibleName(en), QStringLiteral("EN"));
        QCOMPARE(accessibleName(mk), QStringLiteral("MK"));
        // EN sits to the left of MK.
        QVERIFY(en->x() < mk->x());
        // Before any tap, the segment for the service's language is the current one.
        QCOMPARE(languages->segment(serviceLanguage)->isCurrent(), true);

        for (const QString &code : taps)
            QTest::mouseClick(languages->segment(code), Qt::LeftButton);
        QCOMPARE(c->settings().languageOverride, override);
        QCOMPARE(c->t().language(), current);
        QCOMPARE(en->isCurrent(), current == u"en");
        QCOMPARE(mk->isCurrent(), current == u"mk");
        QCOMPARE(en->isChecked(), current == u"en");
        QSettings store(QStringLiteral("Korvane"), QStringLiteral("Kiosk"));
        // For an absent key the stored value reads as an empty string, which matches
        // value_or(QString()). Whether the key exists is therefore checked separately on the next
        // line.
        QVERIFY(processEventsUntil([&] { return store.value("language").toString() == override.value_or(QString()); }));
        QCOMPARE(store.contains("language"), override.has_value());
    }

    void bigButtonKinds()
    {
        PageScene<QWidget> scene(QSize(800, 400));
        auto *holder = scene.show();
        auto *filled = new BigButton(QStringLiteral("Pay"), holder);
        auto *outlined = new BigButton(QStringLiteral("Skip"), holder);
        outlined->setOutlined(true);
        outlined->move(0, 100);
        filled->show();
        outlined->show();
        // The "kind" property is set from setOutlined, so buttons without it report "filled".
        QCOMPARE(filled->property("kind").toString(), QStringLiteral("filled"));
        QCOMPARE(outlined->property("kind").toString(), QStringLiteral("outlined"));
        // The theme's button looks reach the buttons.
        const KioskPalette palette = KioskColors::of(filled).palette;
        QCOMPARE(filled->labelColor(), palette.onPrimary);
        QCOMPARE(filled->fillColor(), palette.primary);
        QCOMPARE(outlined->labelColor(), palette.text);
        QCOMPARE(outlined->outlineColor(), palette.outline);
        // Tall enough for a finger: at least 68 px.
        QVERIFY(filled->height() >= 68);
        QCOMPARE(accessibleName(filled), QStringLiteral("Pay"));
    }

    // The light/dark and language switches sit side by side: one height.
    void switchesShareTheirHeight()
    {
        PageScene<QWidget> scene(QSize(400, 200));
        auto [theme, language] = bothSwitches(scene);
        // Both the hint and the laid-out height must match, so the two sit on one baseline.
        QCOMPARE(theme->sizeHint().height(), language->sizeHint().height());
        QCOMPARE(theme->height(), language->height());
    }

    // On a touch screen the pointer stays where the finger lifted: a switch
    // under it looks exactly like one that is not.
    void noHoverLookAfterATap()
    {
        PageScene<QWidget> scene(QSize(400, 200));
        auto [theme, language] = bothSwitches(scene);
        // Checks the theme switch and the MK segment in turn; the casts give the initializer list
        // one element type.
        for (QWidget *control : {static_cast<QWidget *>(theme), static_cast<QWidget *>(language->segment("mk"))}) {
            const QImage before = control->grab().toImage();
            // Sends an enter event, sets WA_UnderMouse as real hovering would, and moves the
            // pointer. The picture after all of this must be pixel-identical to the one before.
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(control, &enter);
            control->setAttribute(Qt::WA_UnderMouse, true);
            QTest::mouseMove(control, QPoint(5, 5));
            QCOMPARE(control->grab().toImage(), before);
        }
    }

    // An outlined button's outline is 1.5 pixels: one whole pixel and one
    // half-covered, where a style sheet would draw two whole ones.
    void outlineIsOneAndAHalfPixels()
    {
        PageScene<QWidget> scene(QSize(800, 400));
        auto *holder = scene.show();
        auto *button = new BigButton(QStringLiteral("Skip"), holder);
        button->setOutlined(true);
        // A black outline makes the outline's pixels stand out against the page background.
        button->setLook({.outline = QColor(Qt::black)});
        button->resize(button->sizeHint());
        button->show();
        // Converting to RGB32 drops alpha, so pixels compare directly with the opaque palette
        // colours.
        const QImage picture = scene.window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The middle row avoids the rounded corners, where the outline would be curved.
        const int y = button->height() / 2;
        const QColor first = picture.pixelColor(0, y);
        const QColor second = picture.pixelColor(1, y);
        const QColor third = picture.pixelColor(2, y);
        QCOMPARE(first, QColor(Qt::black));
        // A lightness strictly between 60 and 200 means the second pixel is a blend, neither black
        // nor background.
        QVERIFY2(second.lightness() > 60 && second.lightness() < 200, qPrintable(second.name()));
        QCOMPARE(third, KioskColors::of(button).palette.background);
    }

    // At a fixed 260 px the long label is cut with an ellipsis (U+2026) in what is drawn. text()
    // and the accessible name keep the full label.
    void bigButtonCutsItsLabel()
    {
        PageScene<BigButton> scene(QSize(800, 400));
        const QString label = QStringLiteral("Continue to the payment of your new yearly membership");
        auto *button = scene.show(label);
        button->setIconName(QStringLiteral("arrow_forward"));
        button->setFixedWidth(260);
        QCoreApplication::processEvents();
        QCOMPARE(button->text(), label);
        QCOMPARE(accessibleName(button), label);
        QVERIFY(button->shownLabel().endsWith(QChar(0x2026)));

        // setFixedWidth(QWIDGETSIZE_MAX) sets both the minimum and the maximum to the largest
        // size, so the minimum is reset to 0 before resizing to the hint. At the hint width the
        // whole label shows.
        button->setFixedWidth(QWIDGETSIZE_MAX);
        button->setMinimumWidth(0);
        button->resize(button->sizeHint());
        QCOMPARE(button->shownLabel(), label);
    }

    void bigButtonIconAddsRoom()
    {
        PageScene<QWidget> scene(QSize(800, 400));
        auto *holder = scene.show();
        auto *plain = new BigButton(QStringLiteral("Start"), holder);
        auto *withIcon = new BigButton(QStringLiteral("Start"), holder);
        withIcon->setIconName(QStringLiteral("arrow_forward"));
        // The icon widens the hint by exactly iconSize plus iconGap, with no other change.
        QCOMPARE(withIcon->sizeHint().width() - plain->sizeHint().width(), BigButton::iconSize + BigButton::iconGap);
    }

    void bigButtonExpand_data()
    {
        QTest::addColumn<bool>("expand");
        QTest::newRow("natural width") << false;
        QTest::newRow("expanded") << true;
    }

    void bigButtonExpand()
    {
        QFETCH(bool, expand);
        PageScene<BigButton> scene(QSize(900, 400));
        auto *button = new BigButton(QStringLiteral("Pay"));
        // Expanding is set before the scene holds the button. An expanding button then fills the
        // window's width, and any other keeps its hint width.
        button->setExpand(expand);
        scene.hold(button);
        QCOMPARE(button->expands(), expand);
        QCOMPARE(button->width(), expand ? scene.window->width() : button->sizeHint().width());
    }

    void bigButtonDisabled()
    {
        PageScene<BigButton> scene(QSize(800, 400));
        auto *button = scene.show(QStringLiteral("Pay"));
        QSignalSpy clicks(button, &QPushButton::clicked);
        // A disabled button emits no clicked signal; once it is enabled again, one tap counts
        // once.
        button->setEnabled(false);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks.count(), 0);
        button->setEnabled(true);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
    }
};

KIOSK_TEST_MAIN(TestChromeControls)
#include "test_chrome_controls.moc"
