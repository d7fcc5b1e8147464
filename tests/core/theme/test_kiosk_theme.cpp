#include "theme/kiosk_palette.h"
#include "theme/kiosk_theme.h"

#include <QRegularExpression>
#include <QtTest>

#include <optional>

namespace {

QColor rgb(QRgb value)
{
    return QColor::fromRgb(value);
}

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
    const QRegularExpression re(QStringLiteral("(?:^|\\n)") + QRegularExpression::escape(selector)
                                + QStringLiteral("\\s*\\{([^}]*)\\}"));
    const QRegularExpressionMatch m = re.match(sheet);
    return m.hasMatch() ? m.captured(1) : QString();
}

// A property's value in a rule's declarations, e.g. "border-radius".
QString value(const QString &declarations, const QString &property)
{
    const QRegularExpression re(QStringLiteral("(?:^|[;\\s])") + QRegularExpression::escape(property)
                                + QStringLiteral("\\s*:\\s*([^;]+);"));
    const QRegularExpressionMatch m = re.match(declarations);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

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
const char *const textButton = "QPushButton[kind=\"text\"]";
const char *const card = "QFrame[kind=\"card\"]";
const char *const lineEdit = "QLineEdit";

} // namespace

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
        QTest::newRow("light, no background") << appearance(Brightness::light, blue) << rgb(0xFFFFFF)
                                              << rgb(blue) << rgb(0xFFFFFF) << false;
        QTest::newRow("dark, no background") << appearance(Brightness::dark, blue) << rgb(0x0F1114) << rgb(blue)
                                             << rgb(0xFFFFFF) << true;
        QTest::newRow("light, custom background")
            << appearance(Brightness::light, blue, 0xFFF4E0) << rgb(0xFFF4E0) << rgb(blue) << rgb(0xFFFFFF) << false;
        QTest::newRow("dark, custom background")
            << appearance(Brightness::dark, blue, 0x1A0F2E) << rgb(0x1A0F2E) << rgb(blue) << rgb(0xFFFFFF) << true;
        QTest::newRow("pale primary gets dark text")
            << appearance(Brightness::light, 0xFACC15) << rgb(0xFFFFFF) << rgb(0xFACC15) << rgb(0x111318) << false;
        QTest::newRow("pale primary on dark too")
            << appearance(Brightness::dark, 0xFACC15) << rgb(0x0F1114) << rgb(0xFACC15) << rgb(0x111318) << true;
        QTest::newRow("white primary") << appearance(Brightness::light, 0xFFFFFF) << rgb(0xFFFFFF) << rgb(0xFFFFFF)
                                       << rgb(0x111318) << false;
        QTest::newRow("black primary") << appearance(Brightness::light, 0x000000) << rgb(0xFFFFFF) << rgb(0x000000)
                                       << rgb(0xFFFFFF) << false;
        // Neighbouring greys either side of the threshold: L = 0.3372 and 0.3419.
        QTest::newRow("grey just dark") << appearance(Brightness::light, 0x9D9D9D) << rgb(0xFFFFFF)
                                        << rgb(0x9D9D9D) << rgb(0xFFFFFF) << false;
        QTest::newRow("grey just light") << appearance(Brightness::light, 0x9E9E9E) << rgb(0xFFFFFF)
                                         << rgb(0x9E9E9E) << rgb(0x111318) << false;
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
        QCOMPARE(p.success, rgb(0x16A34A));
        QCOMPARE(p.warning, rgb(0xD97706));
        QCOMPARE(p.danger, rgb(0xDC2626));
    }

    void paletteIsOpaqueEvenWhenControlSendsAlpha()
    {
        Appearance a = appearance(Brightness::light, 0x1D4ED8);
        a.primary = QColor::fromRgba(0x801D4ED8);
        a.background = QColor::fromRgba(0x40FFF4E0);
        const KioskPalette p = KioskThemes::resolve(a);
        QCOMPARE(p.primary, rgb(0x1D4ED8));
        QCOMPARE(p.background, rgb(0xFFF4E0));
    }

    void typeScale_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("1.0") << 1.0;
        QTest::newRow("1.25") << 1.25;
        QTest::newRow("0.9") << 0.9;
    }

    void typeScale()
    {
        QFETCH(qreal, scale);
        Appearance a;
        a.fontScale = scale;
        const KioskTheme t = KioskTheme::build(a);
        QCOMPARE(t.fontScale, scale);

        struct Expected {
            const char *name;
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
            QVERIFY2(qFuzzyCompare(s.pixelSize, e.size * scale), what);
            QVERIFY2(s.weight == e.weight, what);
            QVERIFY2(qFuzzyCompare(1 + s.letterSpacing, 1 + e.letterSpacing), what);
            QVERIFY2(s.color == t.palette.text, what);
            QVERIFY2(s.lineHeight.has_value(), what);
            if (e.lineHeight)
                QVERIFY2(qFuzzyCompare(*s.lineHeight, *e.lineHeight), what);

            // The font carries the same numbers, in pixels.
            const QFont f = s.font();
            QVERIFY2(f.family() == QStringLiteral("Roboto"), what);
            QVERIFY2(f.pointSizeF() < 0, what); // sized in pixels, never in points
            QVERIFY2(f.pixelSize() == qRound(e.size * scale), what);
            QVERIFY2(f.weight() == QFont::Weight(e.weight), what);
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
        QCOMPARE(t.cardRadius(), cardRadius);
        QVERIFY(qFuzzyCompare(1 + t.buttonRadius(), 1 + buttonRadius));
        QVERIFY(qFuzzyCompare(1 + t.inputRadius(), 1 + inputRadius));

        // The sheet carries the same numbers to the styled widgets.
        const auto sheetRadius = [&](const char *selector) {
            return pixels(value(rule(t.styleSheet, QLatin1String(selector)), QStringLiteral("border-radius")));
        };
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
        QColor hint = t.palette.muted;
        hint.setAlphaF(0.6);
        QCOMPARE(t.inputHint.color, hint);

        const auto sheetFont = [&](const char *selector) {
            return pixels(value(rule(t.styleSheet, QLatin1String(selector)), QStringLiteral("font-size")));
        };
        // In whole pixels, as the styled widgets' fonts take them.
        QCOMPARE(sheetFont(filled), qreal(qRound(20 * scale)));
        QCOMPARE(sheetFont(outlined), qreal(qRound(19 * scale)));
        QCOMPARE(sheetFont(textButton), qreal(qRound(17 * scale)));
        // A line edit shows its hint in its own font.
        QCOMPARE(sheetFont(lineEdit), qreal(qRound(20 * scale)));
        for (const char *selector : {filled, outlined, textButton})
            QCOMPARE(value(rule(t.styleSheet, QLatin1String(selector)), QStringLiteral("font-weight")),
                     QStringLiteral("600"));
    }

    void sheetColoursComeFromThePalette_data()
    {
        QTest::addColumn<Appearance>("appearance");
        QTest::newRow("light") << appearance(Brightness::light, 0xFACC15);
        QTest::newRow("dark") << appearance(Brightness::dark, 0x1D4ED8, 0x1A0F2E);
    }

    void sheetColoursComeFromThePalette()
    {
        QFETCH(Appearance, appearance);
        const KioskTheme t = KioskTheme::build(appearance);
        const KioskPalette &p = t.palette;
        const QString &s = t.styleSheet;
        const auto name = [](const QColor &c) { return c.name(QColor::HexRgb); };

        QCOMPARE(value(rule(s, QLatin1String(filled)), QStringLiteral("background-color")), name(p.primary));
        QCOMPARE(value(rule(s, QLatin1String(filled)), QStringLiteral("color")), name(p.onPrimary));
        QCOMPARE(value(rule(s, QLatin1String(outlined)), QStringLiteral("color")), name(p.text));
        QCOMPARE(value(rule(s, QLatin1String(outlined)), QStringLiteral("border")),
                 QStringLiteral("1.5px solid ") + name(p.border));
        QCOMPARE(value(rule(s, QLatin1String(textButton)), QStringLiteral("color")), name(p.muted));
        QCOMPARE(value(rule(s, QLatin1String(card)), QStringLiteral("background-color")), name(p.surface));
        QCOMPARE(value(rule(s, QLatin1String(card)), QStringLiteral("border")), QStringLiteral("none"));
        QCOMPARE(value(rule(s, QStringLiteral("QFrame[kind=\"divider\"]")), QStringLiteral("background-color")),
                 name(p.border));
        QCOMPARE(value(rule(s, QStringLiteral("QLabel")), QStringLiteral("color")), name(p.text));
        QCOMPARE(value(rule(s, QLatin1String(lineEdit)), QStringLiteral("background-color")),
                 name(p.isDark() ? p.surfaceHigh : rgb(0xFFFFFF)));
        QCOMPARE(value(rule(s, QStringLiteral("QLineEdit:focus")), QStringLiteral("border")),
                 QStringLiteral("2px solid ") + name(p.primary));
        QCOMPARE(value(rule(s, QStringLiteral("QLineEdit[error=\"true\"]")), QStringLiteral("border")),
                 QStringLiteral("1.5px solid #dc2626"));
        QVERIFY(value(rule(s, QStringLiteral("QWidget#kioskRoot, QWidget[kioskRoot=\"true\"], QWidget[kioskPage=\"true\"], QDialog")),
                      QStringLiteral("background-color"))
                == name(p.background));
    }

    void qpaletteFollowsThePalette()
    {
        const KioskTheme t = KioskTheme::build(appearance(Brightness::dark, 0xFACC15, 0x1A0F2E));
        const QPalette &q = t.qpalette;
        const KioskPalette &p = t.palette;
        QCOMPARE(q.color(QPalette::Window), p.background);
        QCOMPARE(q.color(QPalette::Base), p.background);
        QCOMPARE(q.color(QPalette::WindowText), p.text);
        QCOMPARE(q.color(QPalette::Text), p.text);
        QCOMPARE(q.color(QPalette::Button), p.surface);
        QCOMPARE(q.color(QPalette::Highlight), p.primary);
        QCOMPARE(q.color(QPalette::HighlightedText), p.onPrimary);
        QColor placeholder = p.muted;
        placeholder.setAlphaF(0.6);
        QCOMPARE(q.color(QPalette::PlaceholderText), placeholder);
    }
};

QTEST_GUILESS_MAIN(TestKioskTheme)
#include "test_kiosk_theme.moc"
