/*
 * Checks how KioskThemes::resolve turns an Appearance into a KioskPalette, and how its fixed
 * colours, derived colours and readable text tones clear their contrast ratios. It then checks how
 * KioskTheme::build carries that palette, the type scale and the corner radii into text styles, a
 * QPalette and the sheet from kioskStyleSheet. Most slots are data-driven: a _data method adds
 * typed columns and rows, and the slot of the same name QFETCHes one row per run. The sheet checks
 * parse the generated text with rule and then value, and pixels turns a "Npx" string into a
 * number. A missing rule or property therefore becomes an empty string or NaN and fails the
 * comparison.
 */
#include "core/theme/colors.h"
#include "core/theme/kiosk_palette.h"
#include "core/theme/kiosk_theme.h"
#include "core/theme/readable_tone.h"
#include "ui/theming/kiosk_style_sheet.h"
#include "test_main.h"

#include <QRegularExpression>
#include <QtTest>

#include <optional>

namespace {

// Builds a colour from 0xRRGGBB; fromRgb sets alpha to 255 and ignores the top byte, so these
// colours are opaque.
QColor rgb(QRgb value)
{
    return QColor::fromRgb(value);
}

// Only brightness and primary are set; background is assigned only when given, so rows without it
// exercise the palette's own default ground.
Appearance appearance(Brightness brightness, QRgb primary, std::optional<QRgb> background = {})
{
    Appearance a;
    a.brightness = brightness;
    a.primary = rgb(primary);
    if (background)
        a.background = rgb(*background);
    return a;
}

// The declarations of the first rule whose selector list is exactly this.
QString rule(const QString &sheet, const QString &selector)
{
    // The selector must begin the sheet or a line and be followed only by whitespace and "{". So
    // "QLineEdit" matches "QLineEdit {…}" but not "QLineEdit:focus {…}" or "QLabel, QLineEdit
    // {…}". The capture stops at the first "}".
    const QRegularExpression re(QStringLiteral("(?:^|\\n)") + QRegularExpression::escape(selector)
                                + QStringLiteral("\\s*\\{([^}]*)\\}"));
    const QRegularExpressionMatch m = re.match(sheet);
    // An empty result makes value find nothing, which pixels then turns into NaN.
    return m.hasMatch() ? m.captured(1) : QString();
}

// A property's value in a rule's declarations, e.g. "border-radius".
QString value(const QString &declarations, const QString &property)
{
    // The property must follow the start, a ";" or whitespace and be followed by ":". So "color"
    // does not match inside "background-color", and "border" does not match "border-radius". The
    // value runs to the next ";", so a last declaration without one is not found.
    const QRegularExpression re(QStringLiteral("(?:^|[;\\s])") + QRegularExpression::escape(property)
                                + QStringLiteral("\\s*:\\s*([^;]+);"));
    const QRegularExpressionMatch m = re.match(declarations);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// "9.8px" gives 9.8. A string without the px suffix, including the empty one from a missing
// property, or with an unparseable number, gives NaN, which never equals the finite expected
// values.
qreal pixels(const QString &text)
{
    QString t = text;
    if (!t.endsWith(QLatin1String("px")))
        return qQNaN();
    t.chop(2);
    bool ok = false;
    const qreal v = t.toDouble(&ok);
    return ok ? v : qQNaN();
}

// Plain push buttons only: BigButton draws itself from the theme.
const char *const filled = ".QPushButton[kind=\"filled\"]";
const char *const outlined = ".QPushButton[kind=\"outlined\"]";
// No leading dot, unlike the two above: rule matches text literally, so each selector must be
// spelled exactly as the sheet writes it.
const char *const textButton = "QPushButton[kind=\"text\"]";
const char *const card = "QFrame[kind=\"card\"]";
const char *const lineEdit = "QLineEdit";

// How far apart two hues are, the short way round the circle.
qreal hueDistance(qreal a, qreal b)
{
    // Example: 350 and 10 give |−340| = 340, and min(340, 20) = 20; 5 and 725 give fmod(720, 360)
    // = 0.
    const qreal d = std::fmod(qAbs(a - b), 360.0);
    return qMin(d, 360 - d);
}

// Failure message such as "primaryText #1d4ed8 on #ffffff: 8.59", ratio to two decimals.
QByteArray describe(const char *role, const QColor &colour, const QColor &ground, qreal ratio)
{
    return QByteArray(role) + ' ' + colour.name().toLatin1() + " on " + ground.name().toLatin1() + ": "
           + QByteArray::number(ratio, 'f', 2);
}

} // namespace

// Lets Appearance be a QTest column type and be fetched with QFETCH.
Q_DECLARE_METATYPE(Appearance)

class TestKioskTheme : public QObject {
    Q_OBJECT

private slots:
    void palette_data()
    {
        QTest::addColumn<Appearance>("appearance");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("primary");
        QTest::addColumn<QColor>("onPrimary");
        QTest::addColumn<bool>("dark");

        const QRgb blue = 0x1D4ED8;
        // Without a custom background the light palette grounds on white and the dark one on its
        // fixed near-black; blue keeps white text on both.
        QTest::newRow("light, no background") << appearance(Brightness::light, blue) << rgb(0xFFFFFF)
                                              << rgb(blue) << rgb(0xFFFFFF) << false;
        QTest::newRow("dark, no background") << appearance(Brightness::dark, blue) << rgb(0x0F1114) << rgb(blue)
                                             << rgb(0xFFFFFF) << true;
        // A custom background whose brightness is not overridden is kept as given.
        QTest::newRow("light, custom background")
            << appearance(Brightness::light, blue, 0xFFF4E0) << rgb(0xFFF4E0) << rgb(blue) << rgb(0xFFFFFF) << false;
        QTest::newRow("dark, custom background")
            << appearance(Brightness::dark, blue, 0x1A0F2E) << rgb(0x1A0F2E) << rgb(blue) << rgb(0xFFFFFF) << true;
        // A pale primary gets 0x111318, the light palette's text colour, whichever brightness is
        // chosen, so onPrimary is judged against the primary alone.
        QTest::newRow("pale primary gets dark text")
            << appearance(Brightness::light, 0xFACC15) << rgb(0xFFFFFF) << rgb(0xFACC15) << rgb(0x111318) << false;
        QTest::newRow("pale primary on dark too")
            << appearance(Brightness::dark, 0xFACC15) << rgb(0x0F1114) << rgb(0xFACC15) << rgb(0x111318) << true;
        QTest::newRow("white primary") << appearance(Brightness::light, 0xFFFFFF) << rgb(0xFFFFFF) << rgb(0xFFFFFF)
                                       << rgb(0x111318) << false;
        QTest::newRow("black primary") << appearance(Brightness::light, 0x000000) << rgb(0xFFFFFF) << rgb(0x000000)
                                       << rgb(0xFFFFFF) << false;
        // Neighbouring greys either side of the brightness rule (L = 0.3372
        // and 0.3419). White would read at 2.7:1 on the first, so it takes
        // the dark text too; a deep enough grey keeps white.
        QTest::newRow("grey just dark") << appearance(Brightness::light, 0x9D9D9D) << rgb(0xFFFFFF)
                                        << rgb(0x9D9D9D) << rgb(0x111318) << false;
        // White on 0x808080 reads at 3.95:1 (see contrastRatio_data), under 4.5, so the dark text
        // is expected.
        QTest::newRow("mid grey: white fails, dark text reads")
            << appearance(Brightness::light, 0x808080) << rgb(0xFFFFFF) << rgb(0x808080) << rgb(0x111318) << false;
        QTest::newRow("deep grey keeps white") << appearance(Brightness::light, 0x595959) << rgb(0xFFFFFF)
                                               << rgb(0x595959) << rgb(0xFFFFFF) << false;
        QTest::newRow("grey just light") << appearance(Brightness::light, 0x9E9E9E) << rgb(0xFFFFFF)
                                         << rgb(0x9E9E9E) << rgb(0x111318) << false;
        // Forcing dark over a light appearance drops its custom background for the default dark
        // ground. The next row keeps its background because the brightness stays dark, and the row
        // after drops the dark custom one when forced light.
        QTest::newRow("forced dark over a light custom background")
            << appearance(Brightness::light, 0xE11D48, 0xFFF4E0).withBrightness(Brightness::dark) << rgb(0x0F1114)
            << rgb(0xE11D48) << rgb(0xFFFFFF) << true;
        QTest::newRow("forced dark on a dark appearance")
            << appearance(Brightness::dark, 0xE11D48, 0x1A0F2E).withBrightness(Brightness::dark) << rgb(0x1A0F2E)
            << rgb(0xE11D48) << rgb(0xFFFFFF) << true;
        QTest::newRow("forced light over a dark custom background")
            << appearance(Brightness::dark, blue, 0x1A0F2E).withBrightness(Brightness::light) << rgb(0xFFFFFF)
            << rgb(blue) << rgb(0xFFFFFF) << false;
    }

    void palette()
    {
        QFETCH(Appearance, appearance);
        QFETCH(QColor, background);
        QFETCH(QColor, primary);
        QFETCH(QColor, onPrimary);
        QFETCH(bool, dark);

        // Every derived colour is compared exactly; QColor equality includes alpha.
        const KioskPalette p = KioskThemes::resolve(appearance);
        QCOMPARE(p.isDark(), dark);
        QCOMPARE(p.background, background);
        QCOMPARE(p.primary, primary);
        QCOMPARE(p.onPrimary, onPrimary);

        // The fixed colours of each palette.
        if (dark) {
            QCOMPARE(p.surface, rgb(0x171A1F));
            QCOMPARE(p.surfaceHigh, rgb(0x21252C));
            QCOMPARE(p.border, rgb(0x2A2F37));
            QCOMPARE(p.text, rgb(0xF4F5F7));
            QCOMPARE(p.muted, rgb(0x9AA3AF));
        } else {
            QCOMPARE(p.surface, rgb(0xF6F7F9));
            QCOMPARE(p.surfaceHigh, rgb(0xECEEF2));
            QCOMPARE(p.border, rgb(0xE2E5EA));
            QCOMPARE(p.text, rgb(0x111318));
            QCOMPARE(p.muted, rgb(0x5F6B7A));
        }
        // The status fills are the same in both palettes; only their text tones differ (see
        // statusTonesOnTheDefaultPalettes).
        QCOMPARE(p.success, rgb(0x16A34A));
        QCOMPARE(p.warning, rgb(0xD97706));
        QCOMPARE(p.danger, rgb(0xDC2626));
    }

    void paletteIsOpaqueEvenWhenControlSendsAlpha()
    {
        Appearance a = appearance(Brightness::light, 0x1D4ED8);
        // Half and quarter alpha must be stripped to the same RGB at full opacity; QCOMPARE on
        // QColor compares alpha as well, so a kept alpha fails.
        a.primary = QColor::fromRgba(0x801D4ED8);
        a.background = QColor::fromRgba(0x40FFF4E0);
        const KioskPalette p = KioskThemes::resolve(a);
        QCOMPARE(p.primary, rgb(0x1D4ED8));
        QCOMPARE(p.background, rgb(0xFFF4E0));
    }

    void contrastRatio_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<qreal>("ratio");
        // Ratios as WCAG's own examples and checkers give them.
        QTest::newRow("black on white") << rgb(0x000000) << rgb(0xFFFFFF) << 21.0;
        QTest::newRow("white on black, either order") << rgb(0xFFFFFF) << rgb(0x000000) << 21.0;
        QTest::newRow("same colour") << rgb(0x1D4ED8) << rgb(0x1D4ED8) << 1.0;
        // These two rows straddle 4.5 by a few hundredths, so a rounding slip in the luminance
        // maths flips one of them.
        QTest::newRow("#767676 just passes on white") << rgb(0x767676) << rgb(0xFFFFFF) << 4.54;
        QTest::newRow("#777777 just fails on white") << rgb(0x777777) << rgb(0xFFFFFF) << 4.48;
        QTest::newRow("white on mid grey") << rgb(0xFFFFFF) << rgb(0x808080) << 3.95;
        QTest::newRow("pure red on white") << rgb(0xFF0000) << rgb(0xFFFFFF) << 4.00;
        QTest::newRow("pure blue on white") << rgb(0x0000FF) << rgb(0xFFFFFF) << 8.59;
        // A nearly transparent black still scores 21, so the ratio uses RGB only and does not
        // blend over the other colour.
        QTest::newRow("alpha is ignored") << QColor::fromRgba(0x20000000) << rgb(0xFFFFFF) << 21.0;
    }

    void contrastRatio()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(qreal, ratio);
        // Expected ratios are rounded to two decimals, so the true value may lie up to 0.005 away;
        // the message prints the computed ratio to four places.
        QVERIFY2(qAbs(KioskThemes::contrastRatio(a, b) - ratio) < 0.006,
                 QByteArray::number(KioskThemes::contrastRatio(a, b), 'f', 4));
    }

    // Nine accents under both brightnesses make eighteen rows, plus two with a custom background.
    void readableTones_data()
    {
        QTest::addColumn<Appearance>("appearance");
        struct Accent {
            const char *name;
            QRgb colour;
        };
        // The demo's accent (Control's default), then accents that are hard
        // to read on one palette or the other.
        const Accent accents[] = {
            {"demo blue", 0x1D4ED8}, {"light yellow", 0xFFF59D}, {"mid grey", 0x808080},
            {"pure blue", 0x0000FF}, {"white", 0xFFFFFF},        {"black", 0x000000},
            {"mid green", 0x22C55E}, {"pale yellow", 0xFACC15},  {"grey near the rule", 0x9D9D9D},
        };
        for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
            const char *palette = brightness == Brightness::dark ? "dark" : "light";
            for (const Accent &accent : accents)
                QTest::addRow("%s, %s", palette, accent.name) << appearance(brightness, accent.colour);
        }
        QTest::newRow("light, custom cream background") << appearance(Brightness::light, 0xE11D48, 0xFFF4E0);
        QTest::newRow("dark, custom violet background") << appearance(Brightness::dark, 0x7C3AED, 0x1A0F2E);
    }

    // Every text role reads at 4.5:1 on every ground it is drawn on, the
    // edges of controls at 3:1; a tone keeps its colour's hue and moves no
    // further than it must.
    void readableTones()
    {
        QFETCH(Appearance, appearance);
        const KioskPalette p = KioskThemes::resolve(appearance);
        const QList<QColor> grounds = p.grounds();
        // The grounds are exactly three colours, one of them the text-input fill: white on light,
        // surfaceHigh on dark.
        QCOMPARE(grounds.size(), 3);
        QVERIFY(grounds.contains(p.isDark() ? p.surfaceHigh : rgb(0xFFFFFF))); // the fill of text inputs

        struct Tone {
            const char *name;
            QColor source;
            QColor tone;
            bool onPill;
        };
        // dangerText has no pill of its own, so it is checked only on the three grounds.
        const Tone tones[] = {
            {"primaryText", p.primary, p.primaryText, true},
            {"successText", p.success, p.successText, true},
            {"warningText", p.warning, p.warningText, true},
            {"dangerText", p.danger, p.dangerText, false},
        };
        for (const Tone &t : tones) {
            // A fresh copy per tone, so one tone's pill grounds are not added to the next tone's
            // list.
            QList<QColor> on = grounds;
            // Its own pill: the colour's tint over the page and over a card.
            if (t.onPill)
                on << mixColors(p.background, t.source, KioskPalette::pillTint)
                   << mixColors(p.surface, t.source, KioskPalette::pillTint);
            for (const QColor &ground : on) {
                const qreal ratio = KioskThemes::contrastRatio(t.tone, ground);
                QVERIFY2(ratio >= 4.5, describe(t.name, t.tone, ground, ratio));
            }
            // A readable tone must be opaque, or its ratio would depend on what lies beneath it.
            QCOMPARE(t.tone.alpha(), 255);
            // When the source colour already reaches 4.5:1 on every ground it sits on, the tone
            // must be that colour unchanged.
            if (KioskThemes::leastContrast(t.source, on) >= 4.5) {
                QVERIFY2(t.tone == t.source, t.name); // a colour that reads stays itself
                continue;
            }
            // The least move: just past the ratio on the ground that binds.
            const qreal least = KioskThemes::leastContrast(t.tone, on);
            // A tone that reads at, say, 5.2:1 on its tightest ground moved more than 0.25 past
            // the target and fails.
            QVERIFY2(least < 4.5 + 0.25, describe(t.name, t.tone, p.background, least));
            // Hue is compared in Oklch. Below chroma 0.02 a colour counts as grey and its hue is
            // not checked; otherwise the tone must stay coloured and within 4° of the source's
            // hue, measured the short way round.
            const KioskThemes::Oklch from = KioskThemes::toOklch(t.source);
            const KioskThemes::Oklch to = KioskThemes::toOklch(t.tone);
            // A grey has no hue to keep; a coloured tone keeps its own.
            if (from.chroma > 0.02) {
                QVERIFY2(to.chroma > 0.02, t.name);
                QVERIFY2(hueDistance(from.hue, to.hue) <= 4,
                         QByteArray(t.name) + " hue " + QByteArray::number(from.hue) + " -> "
                             + QByteArray::number(to.hue));
            }
        }

        // The fixed text and muted colours must reach 4.5:1 on every ground; the outline, being an
        // edge, needs only 3:1.
        for (const QColor &ground : grounds) {
            for (const auto &[name, colour] : {std::pair{"text", p.text}, std::pair{"muted", p.muted}}) {
                const qreal ratio = KioskThemes::contrastRatio(colour, ground);
                QVERIFY2(ratio >= 4.5, describe(name, colour, ground, ratio));
            }
            const qreal edge = KioskThemes::contrastRatio(p.outline, ground);
            QVERIFY2(edge >= 3.0, describe("outline", p.outline, ground, edge));
        }
        const qreal onPrimary = KioskThemes::contrastRatio(p.onPrimary, p.primary);
        QVERIFY2(onPrimary >= 4.5, describe("onPrimary", p.onPrimary, p.primary, onPrimary));
    }

    void statusTonesOnTheDefaultPalettes_data()
    {
        QTest::addColumn<Brightness>("brightness");
        QTest::addColumn<QColor>("primaryText");
        QTest::addColumn<QColor>("successText");
        QTest::addColumn<QColor>("warningText");
        QTest::addColumn<QColor>("dangerText");
        QTest::addColumn<QColor>("outline");
        QTest::newRow("light") << Brightness::light << rgb(0x1D4ED8) << rgb(0x007832) << rgb(0x9E5500)
                               << rgb(0xDC2626) << rgb(0x8D8F94);
        // Some pinned tones equal their fills: light primaryText and dangerText, and dark
        // warningText, so these fills already read on those grounds.
        QTest::newRow("dark") << Brightness::dark << rgb(0x5185FF) << rgb(0x19A54B) << rgb(0xD97706)
                              << rgb(0xFB4A42) << rgb(0x696E78);
    }

    // The tones the kiosk shows with Control's default look, pinned so that
    // a change to them is a decision, not an accident.
    void statusTonesOnTheDefaultPalettes()
    {
        QFETCH(Brightness, brightness);
        QFETCH(QColor, primaryText);
        QFETCH(QColor, successText);
        QFETCH(QColor, warningText);
        QFETCH(QColor, dangerText);
        QFETCH(QColor, outline);
        const KioskPalette p = KioskThemes::resolve(appearance(brightness, 0x1D4ED8));
        QCOMPARE(p.primaryText, primaryText);
        QCOMPARE(p.successText, successText);
        QCOMPARE(p.warningText, warningText);
        QCOMPARE(p.dangerText, dangerText);
        QCOMPARE(p.outline, outline);
    }

    void textOfMapsFillsToTheirTones()
    {
        // textOf maps a fill member to the member holding its readable tone. muted maps to itself
        // because it is already a text colour.
        QCOMPARE(KioskPalette::textOf(&KioskPalette::primary), &KioskPalette::primaryText);
        QCOMPARE(KioskPalette::textOf(&KioskPalette::success), &KioskPalette::successText);
        QCOMPARE(KioskPalette::textOf(&KioskPalette::warning), &KioskPalette::warningText);
        QCOMPARE(KioskPalette::textOf(&KioskPalette::danger), &KioskPalette::dangerText);
        QCOMPARE(KioskPalette::textOf(&KioskPalette::muted), &KioskPalette::muted);
    }

    void readableToneOnGroundsNoToneCanSatisfy()
    {
        // Black and mid grey at once: no lightness reaches 4.5:1 on both.
        const QList<QColor> grounds{rgb(0x000000), rgb(0x777777)};
        // No lightness reaches 4.5:1 on both grounds, so the test asks only that the result falls
        // back to an extreme, black or white, either being accepted.
        const QColor tone = KioskThemes::readableTone(rgb(0x1D4ED8), grounds, 4.5);
        QVERIFY(tone == rgb(0x000000) || tone == rgb(0xFFFFFF));
    }

    void typeScale_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("1.0") << 1.0;
        QTest::newRow("1.25") << 1.25;
        // A scale below one is included as well as above.
        QTest::newRow("0.9") << 0.9;
    }

    void typeScale()
    {
        QFETCH(qreal, scale);
        Appearance a;
        a.fontScale = scale;
        // Every field but fontScale stays at its default, and the scale must be copied onto the
        // theme unchanged.
        const KioskTheme t = KioskTheme::build(a);
        QCOMPARE(t.fontScale, scale);

        struct Expected {
            const char *name;
            // A pointer to member lets one loop read each style with t.*(e.style).
            TextStyle KioskTheme::*style;
            qreal size;
            int weight;
            qreal letterSpacing;
            std::optional<qreal> lineHeight; // only where the kiosk changes it
        };
        const Expected expected[] = {
            {"displayLarge", &KioskTheme::displayLarge, 57, 700, -1.5, 1.02},
            {"displayMedium", &KioskTheme::displayMedium, 45, 700, -1.0, 1.05},
            {"displaySmall", &KioskTheme::displaySmall, 36, 700, -0.6, 1.1},
            {"headlineLarge", &KioskTheme::headlineLarge, 32, 400, 0, {}},
            {"headlineMedium", &KioskTheme::headlineMedium, 28, 600, -0.3, {}},
            {"headlineSmall", &KioskTheme::headlineSmall, 24, 600, -0.2, {}},
            {"titleLarge", &KioskTheme::titleLarge, 22, 600, 0, {}},
            {"titleMedium", &KioskTheme::titleMedium, 16, 500, 0.15, {}},
            {"titleSmall", &KioskTheme::titleSmall, 14, 500, 0.1, {}},
            {"bodyLarge", &KioskTheme::bodyLarge, 16, 400, 0.5, 1.4},
            {"bodyMedium", &KioskTheme::bodyMedium, 14, 400, 0.25, {}},
            {"bodySmall", &KioskTheme::bodySmall, 12, 400, 0.4, {}},
            {"labelLarge", &KioskTheme::labelLarge, 14, 500, 0.1, {}},
            {"labelMedium", &KioskTheme::labelMedium, 12, 500, 0.5, {}},
            {"labelSmall", &KioskTheme::labelSmall, 11, 500, 0.5, {}},
        };
        for (const Expected &e : expected) {
            const TextStyle &s = t.*(e.style);
            const QByteArray what = e.name;
            // Sizes are the unrounded product, e.g. displayLarge at 1.25 is 71.25.
            QVERIFY2(qFuzzyCompare(s.pixelSize, e.size * scale), what);
            QVERIFY2(s.weight == e.weight, what);
            // Many spacings are zero, where qFuzzyCompare cannot succeed, so both sides are
            // shifted by one.
            QVERIFY2(qFuzzyCompare(1 + s.letterSpacing, 1 + e.letterSpacing), what);
            QVERIFY2(s.color == t.palette.text, what);
            // Every style must carry a line height, though only the four values given in the table
            // are checked.
            QVERIFY2(s.lineHeight.has_value(), what);
            if (e.lineHeight)
                QVERIFY2(qFuzzyCompare(*s.lineHeight, *e.lineHeight), what);

            // The font carries the same numbers, in pixels.
            const QFont f = s.font();
            QVERIFY2(f.family() == QStringLiteral("Roboto"), what);
            // QFont reports a point size of −1 once the size is set in pixels.
            QVERIFY2(f.pointSizeF() < 0, what); // sized in pixels, never in points
            // The font takes whole pixels: 57 × 1.25 = 71.25 gives 71, and 11 × 0.9 = 9.9 gives
            // 10.
            QVERIFY2(f.pixelSize() == qRound(e.size * scale), what);
            QVERIFY2(f.weight() == QFont::Weight(e.weight), what);
            // Absolute spacing means the value is in pixels rather than a percentage of the normal
            // spacing.
            QVERIFY2(f.letterSpacingType() == QFont::AbsoluteSpacing, what);
            QVERIFY2(qAbs(f.letterSpacing() - e.letterSpacing) < 0.02, what);
        }
    }

    void radii_data()
    {
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<qreal>("cardRadius");
        QTest::addColumn<qreal>("buttonRadius");
        QTest::addColumn<qreal>("inputRadius");
        // Buttons get 0.7 and inputs 0.6 of the card radius: 14 gives 9.8 and 8.4, 30 gives 21 and
        // 18, and a negative radius is clamped to 0.
        QTest::newRow("default") << 14.0 << 14.0 << 9.8 << 8.4;
        QTest::newRow("square") << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("round") << 30.0 << 30.0 << 21.0 << 18.0;
        QTest::newRow("negative is square") << -5.0 << 0.0 << 0.0 << 0.0;
    }

    void radii()
    {
        QFETCH(qreal, radius);
        QFETCH(qreal, cardRadius);
        QFETCH(qreal, buttonRadius);
        QFETCH(qreal, inputRadius);

        Appearance a;
        a.cornerRadius = radius;
        const KioskTheme t = KioskTheme::build(a);
        // The card radius is compared exactly; the others go through 0.7 and 0.6 products that
        // need not be exact in binary, hence the fuzzy check.
        QCOMPARE(t.cardRadius(), cardRadius);
        QVERIFY(qFuzzyCompare(1 + t.buttonRadius(), 1 + buttonRadius));
        QVERIFY(qFuzzyCompare(1 + t.inputRadius(), 1 + inputRadius));

        // The sheet carries the same numbers to the styled widgets.
        const auto sheetRadius = [&](const char *selector) {
            return pixels(value(rule(kioskStyleSheet(t), QLatin1String(selector)), QStringLiteral("border-radius")));
        };
        // The shift by one keeps qFuzzyCompare working on the square rows, where every radius is
        // zero.
        QVERIFY(qFuzzyCompare(1 + sheetRadius(card), 1 + cardRadius));
        QVERIFY(qFuzzyCompare(1 + sheetRadius(filled), 1 + buttonRadius));
        QVERIFY(qFuzzyCompare(1 + sheetRadius(outlined), 1 + buttonRadius));
        QVERIFY(qFuzzyCompare(1 + sheetRadius(lineEdit), 1 + inputRadius));
    }

    void componentTextFollowsTheScale_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("1.0") << 1.0;
        QTest::newRow("1.25") << 1.25;
    }

    void componentTextFollowsTheScale()
    {
        QFETCH(qreal, scale);
        Appearance a;
        a.fontScale = scale;
        const KioskTheme t = KioskTheme::build(a);

        // The theme keeps unrounded sizes, such as 19 × 1.25 = 23.75, while the sheet rounds them
        // below.
        QCOMPARE(t.filledButtonLabel.pixelSize, 20 * scale);
        QCOMPARE(t.filledButtonLabel.weight, 600);
        QCOMPARE(t.filledButtonLabel.color, t.palette.onPrimary);
        QCOMPARE(t.outlinedButtonLabel.pixelSize, 19 * scale);
        QCOMPARE(t.outlinedButtonLabel.color, t.palette.text);
        QCOMPARE(t.textButtonLabel.pixelSize, 17 * scale);
        QCOMPARE(t.textButtonLabel.color, t.palette.muted);
        QCOMPARE(t.inputLabel.pixelSize, 17 * scale);
        QCOMPARE(t.inputLabel.color, t.palette.muted);
        QCOMPARE(t.inputHint.pixelSize, 20 * scale);
        QCOMPARE(t.inputHint.color, t.palette.muted);
        // The hint uses muted, so it must reach 4.5:1 on every ground, including the input fill.
        for (const QColor &ground : t.palette.grounds())
            QVERIFY(KioskThemes::contrastRatio(t.inputHint.color, ground) >= 4.5);

        const auto sheetFont = [&](const char *selector) {
            return pixels(value(rule(kioskStyleSheet(t), QLatin1String(selector)), QStringLiteral("font-size")));
        };
        // In whole pixels, as the styled widgets' fonts take them.
        QCOMPARE(sheetFont(filled), qreal(qRound(20 * scale)));
        QCOMPARE(sheetFont(outlined), qreal(qRound(19 * scale)));
        QCOMPARE(sheetFont(textButton), qreal(qRound(17 * scale)));
        // A line edit shows its hint in its own font.
        QCOMPARE(sheetFont(lineEdit), qreal(qRound(20 * scale)));
        // All three button rules must write weight 600, though the theme's weight is asserted only
        // for filledButtonLabel.
        for (const char *selector : {filled, outlined, textButton})
            QCOMPARE(value(rule(kioskStyleSheet(t), QLatin1String(selector)), QStringLiteral("font-weight")),
                     QStringLiteral("600"));
    }

    void sheetColoursComeFromThePalette_data()
    {
        QTest::addColumn<Appearance>("appearance");
        // A pale primary on light gives a dark onPrimary; the dark row uses a custom background,
        // so neither row sees only the defaults.
        QTest::newRow("light") << appearance(Brightness::light, 0xFACC15);
        QTest::newRow("dark") << appearance(Brightness::dark, 0x1D4ED8, 0x1A0F2E);
    }

    void sheetColoursComeFromThePalette()
    {
        QFETCH(Appearance, appearance);
        const KioskTheme t = KioskTheme::build(appearance);
        const KioskPalette &p = t.palette;
        const QString s = kioskStyleSheet(t);
        // HexRgb names are lowercase "#rrggbb", so the sheet must write colours in that exact form
        // for these string comparisons to hold.
        const auto name = [](const QColor &c) { return c.name(QColor::HexRgb); };

        QCOMPARE(value(rule(s, QLatin1String(filled)), QStringLiteral("background-color")), name(p.primary));
        QCOMPARE(value(rule(s, QLatin1String(filled)), QStringLiteral("color")), name(p.onPrimary));
        QCOMPARE(value(rule(s, QLatin1String(outlined)), QStringLiteral("color")), name(p.text));
        // The border shorthand is compared as one string, so width, style and colour order all
        // matter.
        QCOMPARE(value(rule(s, QLatin1String(outlined)), QStringLiteral("border")),
                 QStringLiteral("1.5px solid ") + name(p.outline));
        QCOMPARE(value(rule(s, QLatin1String(textButton)), QStringLiteral("color")), name(p.muted));
        QCOMPARE(value(rule(s, QLatin1String(card)), QStringLiteral("background-color")), name(p.surface));
        QCOMPARE(value(rule(s, QLatin1String(card)), QStringLiteral("border")), QStringLiteral("none"));
        QCOMPARE(value(rule(s, QStringLiteral("QFrame[kind=\"divider\"]")), QStringLiteral("background-color")),
                 name(p.border));
        QCOMPARE(value(rule(s, QStringLiteral("QLabel")), QStringLiteral("color")), name(p.text));
        // The input fill follows the same rule as the ground checked in readableTones.
        QCOMPARE(value(rule(s, QLatin1String(lineEdit)), QStringLiteral("background-color")),
                 name(p.isDark() ? p.surfaceHigh : rgb(0xFFFFFF)));
        // The edges of fields and the coloured texts in their readable tones.
        QCOMPARE(value(rule(s, QLatin1String(lineEdit)), QStringLiteral("border")),
                 QStringLiteral("1.5px solid ") + name(p.outline));
        // Focus and error borders use the readable tones, not the raw fills, and focus is 2px
        // where the others are 1.5px.
        QCOMPARE(value(rule(s, QStringLiteral("QLineEdit:focus")), QStringLiteral("border")),
                 QStringLiteral("2px solid ") + name(p.primaryText));
        QCOMPARE(value(rule(s, QStringLiteral("QLineEdit[error=\"true\"]")), QStringLiteral("border")),
                 QStringLiteral("1.5px solid ") + name(p.dangerText));
        const std::pair<const char *, QColor> tones[] = {{"muted", p.muted},
                                                         {"primary", p.primaryText},
                                                         {"success", p.successText},
                                                         {"warning", p.warningText},
                                                         {"danger", p.dangerText}};
        for (const auto &[tone, colour] : tones)
            QCOMPARE(value(rule(s, QStringLiteral("QLabel[tone=\"%1\"]").arg(QLatin1String(tone))),
                           QStringLiteral("color")),
                     name(colour));
        // The root rule's selector list must appear exactly like this, in this order, as a single
        // rule, for rule to find it.
        QVERIFY(value(rule(s, QStringLiteral("QWidget#kioskRoot, QWidget[kioskRoot=\"true\"], QWidget[kioskPage=\"true\"], QDialog")),
                      QStringLiteral("background-color"))
                == name(p.background));
    }

    void qpaletteFollowsThePalette()
    {
        // Dark, a pale primary and a custom background together make onPrimary the dark text and
        // the background non-default, so a mapping to the wrong field shows.
        const KioskTheme t = KioskTheme::build(appearance(Brightness::dark, 0xFACC15, 0x1A0F2E));
        const QPalette &q = t.qpalette;
        const KioskPalette &p = t.palette;
        QCOMPARE(q.color(QPalette::Window), p.background);
        // Base takes the page background, not the white or surfaceHigh input fill that the sheet
        // gives line edits.
        QCOMPARE(q.color(QPalette::Base), p.background);
        QCOMPARE(q.color(QPalette::WindowText), p.text);
        QCOMPARE(q.color(QPalette::Text), p.text);
        QCOMPARE(q.color(QPalette::Button), p.surface);
        // Highlight uses the raw primary with onPrimary on it, while links take the readable
        // primaryText.
        QCOMPARE(q.color(QPalette::Highlight), p.primary);
        QCOMPARE(q.color(QPalette::HighlightedText), p.onPrimary);
        QCOMPARE(q.color(QPalette::Link), p.primaryText);
        QCOMPARE(q.color(QPalette::PlaceholderText), p.muted);
    }
};

KIOSK_TEST_GUILESS_MAIN(TestKioskTheme)
#include "test_kiosk_theme.moc"
