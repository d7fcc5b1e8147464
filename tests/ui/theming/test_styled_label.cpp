// Text as pages show it: the line height of a text style is the distance
// between lines on screen, measured on a rendered picture; letters are never
// clipped; a one-line label cuts with an ellipsis; a new theme restyles.

#include "core/theme/kiosk_theme.h"
#include "core/theme/readable_tone.h"
#include "ui/theming/styled_label.h"
#include "ui/theming/theme_host.h"
#include "ui/widgets/tinted_pill.h"
#include "test_main.h"

#include <QVBoxLayout>
#include <QtTest>

namespace {

// The first row of each run of rows that hold ink, from the top.
QList<int> inkRuns(const QImage &image, QRgb background)
{
    QList<int> tops;
    bool inRun = false;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = image.pixel(x, y) != background;
        if (ink && !inRun)
            tops << y;
        inRun = ink;
    }
    return tops;
}

// The last row that holds ink.
int lastInk(const QImage &image, QRgb background)
{
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                return y;
    return -1;
}

// The label as the window shows it, background included.
QImage shown(QWidget *label)
{
    const QImage window = label->window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return window.copy(QRect(label->mapTo(label->window(), QPoint(0, 0)), label->size()));
}

struct Root : QWidget {
    Root()
    {
        setObjectName(QStringLiteral("kioskRoot"));
        ThemeHost::install(this, KioskTheme::build(Appearance{}));
        new QVBoxLayout(this);
        layout()->setContentsMargins(0, 0, 0, 0);
    }
};

// The inkiest pixel of a picture: the one that stands out most from the
// ground, which is what a reader sees of the text.
QColor inkOn(const QImage &image, const QColor &ground)
{
    QColor ink = ground;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (KioskThemes::contrastRatio(c, ground) > KioskThemes::contrastRatio(ink, ground))
                ink = c;
        }
    return ink;
}

} // namespace


class TestStyledLabel : public QObject {
    Q_OBJECT

private slots:
    // Capital letters have flat tops, so the distance between the tops of
    // their ink is the distance between the lines.
    void lineHeightIsThePitchOnScreen_data()
    {
        QTest::addColumn<qreal>("size");
        QTest::addColumn<qreal>("lineHeight");
        QTest::newRow("display large at 64 (attract headline at 1920 x 1080 and less)") << 64.0 << 1.02;
        QTest::newRow("display large at 51 (narrow screens)") << 51.2 << 1.02;
        QTest::newRow("subline at 21 with 1.4") << 21.0 << 1.4;
        QTest::newRow("body large 1.4") << 16.0 << 1.4;
    }

    void lineHeightIsThePitchOnScreen()
    {
        QFETCH(qreal, size);
        QFETCH(qreal, lineHeight);
        Root root;
        auto *label = new StyledLabel(QStringLiteral("HHHH HHHH HHHH"), [=](const KioskTheme &theme) {
            TextStyle style = theme.displayLarge.withSize(size);
            style.lineHeight = lineHeight;
            return style;
        });
        label->setWordWrap(true);
        root.layout()->addWidget(label);
        const int oneWord = QFontMetrics(label->textFont()).horizontalAdvance(QStringLiteral("HHHH HHH"));
        root.resize(oneWord, 600);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));

        QCOMPARE(label->linePitch(), size * lineHeight);
        const QRgb background = ThemeHost::of(label).palette.background.rgb();
        const QImage picture = shown(label);
        const QList<int> tops = inkRuns(picture, background);
        QCOMPARE(tops.size(), 3);
        const qreal expected = size * lineHeight;
        for (int i = 1; i < tops.size(); ++i)
            QVERIFY2(qAbs(tops[i] - tops[i - 1] - expected) <= 1.0,
                     qPrintable(QStringLiteral("lines %1 px apart, %2 expected").arg(tops[i] - tops[i - 1]).arg(expected)));
        QCOMPARE(label->height(), label->heightForWidth(label->width()));
    }

    // A line height under the font's own height (display large at 1.02)
    // must not cut the descenders of the last line or the accents of the first.
    void tightLinesClipNothing()
    {
        Root root;
        auto *label = new StyledLabel(QStringLiteral("Ŝpy gjq"), [](const KioskTheme &theme) {
            return theme.displayLarge.withSize(64);
        });
        label->setWordWrap(true);
        root.layout()->addWidget(label);
        root.resize(800, 300);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        const QRgb background = ThemeHost::of(label).palette.background.rgb();
        const QImage picture = shown(label);
        QVERIFY(inkRuns(picture, background).first() > 0);
        QVERIFY(lastInk(picture, background) < picture.height() - 1);
    }

    void oneLineCutsWithAnEllipsis()
    {
        Root root;
        const QString text = QStringLiteral("A gym name far too long for the room it is given on this header");
        auto *label = new StyledLabel(text, StyledLabel::role(&KioskTheme::titleLarge));
        root.layout()->addWidget(label);
        root.resize(200, 60);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        QCOMPARE(label->text(), text);
        QVERIFY(label->shownText().endsWith(QChar(0x2026)));
        root.resize(2000, 60);
        QTRY_COMPARE(label->shownText(), text);
    }

    // A wrapped label with a line limit draws that many lines at most, the
    // last one cut with an ellipsis, and is as high as the lines it draws.
    void lineLimitCutsTheLastLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("lines");
        const QString words = QStringLiteral("HHHH HHHH HHHH HHHH HHHH HHHH");
        QTest::newRow("six words, two lines") << words << 2 << 2;
        QTest::newRow("six words, three lines") << words << 3 << 3;
        QTest::newRow("one line of a two-line limit") << QStringLiteral("HHHH") << 2 << 1;
        QTest::newRow("one long word") << QString(60, QLatin1Char('H')) << 2 << 2;
        QTest::newRow("a limit of one") << words << 1 << 1;
    }

    void lineLimitCutsTheLastLine()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(int, lines);
        Root root;
        auto *label = new StyledLabel(text, [](const KioskTheme &theme) {
            TextStyle style = theme.displayLarge.withSize(40);
            style.lineHeight = 1.5;
            return style;
        });
        label->setWordWrap(true);
        label->setMaximumLines(limit);
        root.layout()->addWidget(label);
        root.layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
        const int oneWord = QFontMetrics(label->textFont()).horizontalAdvance(QStringLiteral("HHHH HHH"));
        root.resize(oneWord, 600);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));

        QCOMPARE(label->lineCountForWidth(label->width()), lines);
        QCOMPARE(label->height(), label->heightForWidth(label->width()));
        QVERIFY(qAbs(label->height() - lines * label->linePitch()) <= 1);
        const QList<int> tops = inkRuns(shown(label), ThemeHost::of(label).palette.background.rgb());
        QCOMPARE(tops.size(), lines);
        const QString drawn = label->shownText();
        if (lines == 1 && text.size() <= 4) {
            QCOMPARE(drawn, text);
        } else {
            QVERIFY2(drawn.endsWith(QChar(0x2026)), qPrintable(drawn));
            QVERIFY(text.startsWith(drawn.chopped(1)));
        }
        // It never asks for more width than its ellipsis needs.
        QVERIFY(label->minimumSizeHint().width() < oneWord);
    }

    void newThemeRestyles()
    {
        Root root;
        auto *label = new StyledLabel(QStringLiteral("Hello"), StyledLabel::role(&KioskTheme::titleLarge, &KioskPalette::muted));
        root.layout()->addWidget(label);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        QCOMPARE(label->textColor(), QColor(0x5F, 0x6B, 0x7A));
        const int before = label->sizeHint().height();

        Appearance dark;
        dark.brightness = Brightness::dark;
        dark.fontScale = 1.5;
        ThemeHost::install(&root, KioskTheme::build(dark));
        QCOMPARE(label->textColor(), QColor(0x9A, 0xA3, 0xAF));
        QVERIFY(label->sizeHint().height() > before);
        QCOMPARE(label->textFont().pixelSize(), 33);
    }

    // A label keeps what it measured between questions; every change that
    // moves its letters must be measured afresh, as a label made with the
    // new settings from the start measures them.
    void changesAreMeasuredAfresh_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("new text") << "text";
        QTest::newRow("wrapping on") << "wrap";
        QTest::newRow("a line limit") << "limit";
        QTest::newRow("a larger style") << "style";
    }

    void changesAreMeasuredAfresh()
    {
        QFETCH(QString, change);
        const QString words = QStringLiteral("HHHH HHHH HHHH HHHH HHHH HHHH");
        const auto apply = [&](StyledLabel *label, bool changed) {
            label->setText(changed && change == u"text" ? words + QStringLiteral(" HHHH HHHH HHHH") : words);
            label->setWordWrap(change != u"wrap" || changed);
            label->setMaximumLines(changed && change == u"limit" ? 1 : 0);
            if (changed && change == u"style")
                label->setTextStyle([](const KioskTheme &theme) { return theme.displayLarge.withSize(48); });
        };
        const auto style = [](const KioskTheme &theme) { return theme.displayLarge.withSize(32); };
        Root root;
        auto *measured = new StyledLabel(style);
        auto *fresh = new StyledLabel(style);
        root.layout()->addWidget(measured);
        root.layout()->addWidget(fresh);
        apply(measured, false);
        apply(fresh, true);
        const int width = QFontMetrics(fresh->textFont()).horizontalAdvance(QStringLiteral("HHHH HHHH H"));
        // Asked before the change, at the widths a layout asks.
        for (int w : {width, 2 * width, width / 2})
            measured->heightForWidth(w);
        measured->sizeHint();
        measured->minimumSizeHint();
        apply(measured, true);

        for (int w : {width, 2 * width, width / 2})
            QCOMPARE(measured->heightForWidth(w), fresh->heightForWidth(w));
        QCOMPARE(measured->sizeHint(), fresh->sizeHint());
        QCOMPARE(measured->minimumSizeHint(), fresh->minimumSizeHint());
        QCOMPARE(measured->linePitch(), fresh->linePitch());
        for (int w : {width, 2 * width})
            QCOMPARE(measured->lineCountForWidth(w), fresh->lineCountForWidth(w));
    }

    // The accent and the saving green as the screen shows them, measured on
    // the picture: a greeting on the page and pills on their own tints.
    void colouredTextReadsOnScreen_data()
    {
        QTest::addColumn<Brightness>("brightness");
        QTest::addColumn<QColor>("accent");
        QTest::newRow("dark, default blue") << Brightness::dark << QColor(0x1D4ED8);
        QTest::newRow("dark, pure blue") << Brightness::dark << QColor(0x0000FF);
        QTest::newRow("light, light yellow") << Brightness::light << QColor(0xFFF59D);
        QTest::newRow("light, mid grey") << Brightness::light << QColor(0x808080);
    }

    void colouredTextReadsOnScreen()
    {
        QFETCH(Brightness, brightness);
        QFETCH(QColor, accent);
        Appearance a;
        a.brightness = brightness;
        a.primary = accent;
        Root root;
        ThemeHost::install(&root, KioskTheme::build(a));
        auto *hello = new StyledLabel(QStringLiteral("Hello, Mila!"), StyledLabel::fixed(22, 700, &KioskPalette::primaryText));
        auto *frozen = new TintedPill(&KioskPalette::primary, 14, 700);
        frozen->setText(QStringLiteral("Frozen"));
        auto *saving = new TintedPill(&KioskPalette::success, 12, 700);
        saving->setText(QStringLiteral("Save 11%"));
        for (QWidget *w : {static_cast<QWidget *>(hello), static_cast<QWidget *>(frozen), static_cast<QWidget *>(saving)})
            root.layout()->addWidget(w);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));

        const QImage label = shown(hello);
        const QColor page = label.pixelColor(0, 0);
        const qreal greeting = KioskThemes::contrastRatio(inkOn(label, page), page);
        QVERIFY2(greeting >= 4.5, QByteArray::number(greeting));
        for (TintedPill *pill : {frozen, saving}) {
            const QImage picture = shown(pill);
            // Inside the rounded end, left of the text.
            const QColor tint = picture.pixelColor(TintedPill::padX / 2 + 2, picture.height() / 2);
            QVERIFY(tint != page); // the pill is tinted
            const qreal ratio = KioskThemes::contrastRatio(inkOn(picture.copy(TintedPill::padX, 0, picture.width() - 2 * TintedPill::padX, picture.height()), tint), tint);
            QVERIFY2(ratio >= 4.5, qPrintable(pill->text() + QLatin1Char(' ') + QString::number(ratio)));
        }
    }
};

KIOSK_TEST_MAIN(TestStyledLabel)
#include "test_styled_label.moc"
