/*
 * Checks that a kiosk theme installed on a widget root reaches every widget under it, through
 * colours sampled from grabbed images, font and size properties, the nearest-root lookup, the
 * application-wide fallback, the embedded fonts and the icon name table. Most tests build a theme
 * with the `theme` helper, install it with ThemeHost::install on a root, show the widgets and
 * compare pixels or properties with the theme's palette. The failing lookup is run in a child
 * process of this same binary, which an environment variable sends straight to that lookup.
 * installForApplication leaves its theme in place for the rest of the process, so the test that
 * calls it is declared last.
 */
#include "ui/theming/kiosk_colors.h"
#include "ui/theming/kiosk_fonts.h"
#include "ui/theming/kiosk_style_sheet.h"
#include "ui/theming/theme_host.h"
#include "test_main.h"
#include "test_rerun.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainterPath>
#include <QProcess>
#include <QPushButton>
#include <QRawFont>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QResource>
#include <QtTest>

#include <memory>

namespace {

// Ignores any alpha in the value and gives an opaque RGB colour, so expected colours can be
// written as 0xRRGGBB literals.
QColor rgb(QRgb value)
{
    return QColor::fromRgb(value);
}

// Sets only the four settings these tests vary; every other Appearance field keeps its default
// before KioskTheme::build derives the palette.
KioskTheme theme(Brightness brightness, QRgb primary, double radius = 14, double fontScale = 1.0)
{
    Appearance a;
    a.brightness = brightness;
    a.primary = rgb(primary);
    a.cornerRadius = radius;
    a.fontScale = fontScale;
    return KioskTheme::build(a);
}

// fromRgb drops the grabbed pixel's alpha, so an opaque sample compares equal to a palette colour
// built from the same RGB values.
QColor pixel(const QImage &image, QPoint at)
{
    return QColor::fromRgb(image.pixel(at)).toRgb();
}

// A page as a screen builds it: a card holding a label, a filled button and
// a line edit.
struct Page {
    // Owns the whole page: every widget below is created with the root or the card as its parent,
    // so the raw pointers are non-owning and die with the root.
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    QFrame *card = nullptr;
    QLabel *label = nullptr;
    QPushButton *button = nullptr;
    QLineEdit *edit = nullptr;

    Page()
    {
        auto *layout = new QVBoxLayout(root.get());
        // The 24 px margin around the card and button keeps their corner pixels over the page
        // background, which the radius test samples there.
        layout->setContentsMargins(24, 24, 24, 24);
        card = new QFrame(root.get());
        // The tests expect a widget with this kind to paint in the palette's surface colour,
        // clipped by the theme's radius.
        card->setProperty("kind", "card");
        auto *inCard = new QVBoxLayout(card);
        inCard->setContentsMargins(20, 20, 20, 20);
        label = new QLabel(QStringLiteral("Monthly pass"), card);
        inCard->addWidget(label);
        layout->addWidget(card);
        button = new QPushButton(QStringLiteral("Pay"), root.get());
        button->setProperty("kind", "filled");
        // Left alignment keeps the button at its own width instead of the full row, so its
        // top-left pixel is a real corner and its width shows the theme's minimum.
        layout->addWidget(button, 0, Qt::AlignLeft);
        edit = new QLineEdit(root.get());
        edit->setPlaceholderText(QStringLiteral("Email"));
        layout->addWidget(edit);
        // The stretch takes the spare height, so the button keeps its own height and can be
        // compared with the theme's 68 px.
        layout->addStretch();
        root->resize(480, 400);
    }

    void show()
    {
        root->show();
        // Inside this helper a failing QVERIFY returns from show alone; the calling test goes on
        // but is already marked failed.
        QVERIFY(QTest::qWaitForWindowExposed(root.get()));
    }
};

} // namespace

// Qt Test runs these slots in declaration order within one process, so themes installed on the
// application outlast the slot that installs them.
class TestThemeHost : public QObject {
    Q_OBJECT

private slots:
    // Runs itself again in a child process, which must stop on the lookup.
    void lookupWithoutAnyThemeStopsTheProgram()
    {
        // Only the child started below takes this branch; the orphan has no root, and no
        // application theme exists yet, so the lookup is expected to end the process and the
        // return is reached only if it does not.
        if (qEnvironmentVariableIsSet("KIOSK_THEME_LOOKUP_WITHOUT_THEME")) {
            QWidget orphan;
            ThemeHost::of(&orphan);
            return;
        }
        // find is the lookup that may return nothing; of is the one expected to stop the program.
        QVERIFY(ThemeHost::find(nullptr) == nullptr);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KIOSK_THEME_LOOKUP_WITHOUT_THEME"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // The child is asked to run only this slot, so no other test's theme is installed before
        // the lookup.
        child.start(QCoreApplication::applicationFilePath(),
                    kiosk::test::argumentsToRunAgain({QStringLiteral("lookupWithoutAnyThemeStopsTheProgram")}));
        // Gives the child up to 60 s; a child still running then fails the test here.
        QVERIFY(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        // A crash or a nonzero exit both count as stopping; the merged output becomes the failure
        // message.
        QVERIFY2(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0, output.constData());
        QVERIFY2(output.contains("no kiosk theme is installed"), output.constData());
    }

    void filledButtonPaintsPrimaryWithTheRadius_data()
    {
        QTest::addColumn<double>("radius");
        QTest::addColumn<bool>("roundCorners");
        // 14 px rounds the corners so their outermost pixel shows the page; 0 px leaves that pixel
        // in the widget's fill.
        QTest::newRow("default radius") << 14.0 << true;
        QTest::newRow("square") << 0.0 << false;
    }

    void filledButtonPaintsPrimaryWithTheRadius()
    {
        QFETCH(double, radius);
        QFETCH(bool, roundCorners);

        const KioskTheme t = theme(Brightness::light, 0x1D4ED8, radius);
        Page page;
        ThemeHost::install(page.root.get(), t);
        page.show();

        // The middle of the padding above the label is plain button fill.
        const QImage button = page.button->grab().toImage();
        // 4 px down the middle lies in the top padding, clear of the label's glyphs and of the
        // rounded corners.
        QCOMPARE(pixel(button, QPoint(button.width() / 2, 4)), t.palette.primary);

        // Sampled on the page, a rounded corner shows the page through it.
        const QImage root = page.root->grab().toImage();
        // The button is a direct child of the root, so its geometry is already in the grabbed
        // image's coordinates.
        const QPoint corner = page.button->geometry().topLeft();
        QCOMPARE(pixel(root, corner), roundCorners ? t.palette.background : t.palette.primary);
        const QPoint cardCorner = page.card->geometry().topLeft();
        QCOMPARE(pixel(root, cardCorner), roundCorners ? t.palette.background : t.palette.surface);
        // 3 px above the card's bottom edge, in the middle: inside the card and below the label,
        // so only surface fill is there.
        QCOMPARE(pixel(root, page.card->geometry().center() + QPoint(0, page.card->height() / 2 - 3)),
                 t.palette.surface);
        // Bottom-left inside the outer margin, where only the page background is painted.
        QCOMPARE(pixel(root, QPoint(2, root.height() - 3)), t.palette.background);
    }

    void componentsTakeTheirSizesFromTheTheme_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("1.0") << 1.0;
        QTest::newRow("1.25") << 1.25;
    }

    void componentsTakeTheirSizesFromTheTheme()
    {
        QFETCH(double, scale);
        Page page;
        ThemeHost::install(page.root.get(), theme(Brightness::light, 0x1D4ED8, 14, scale));
        page.show();

        // The theme's 20 px button text is scaled and rounded: at 1.25 that is qRound(25.0) = 25
        // px.
        QCOMPARE(page.button->font().pixelSize(), qRound(20 * scale));
        QCOMPARE(page.button->font().weight(), QFont::DemiBold);
        QCOMPARE(page.button->font().family(), QStringLiteral("Roboto"));
        QCOMPARE(page.edit->font().pixelSize(), qRound(20 * scale));
        // At the normal scale the short label leaves the minimum height in
        // force; a larger label may only make the button taller.
        if (scale == 1.0)
            QCOMPARE(page.button->height(), 68);
        else
            QVERIFY(page.button->height() >= 68);
        // Whatever its height, the button never gets narrower than 64 px.
        QVERIFY(page.button->width() >= 64);
    }

    void outlinedAndTextButtonsKeepTheirMinimumSizes()
    {
        QWidget root;
        auto *layout = new QHBoxLayout(&root);
        auto *outlined = new QPushButton(QStringLiteral("x"), &root);
        outlined->setProperty("kind", "outlined");
        auto *text = new QPushButton(QStringLiteral("x"), &root);
        text->setProperty("kind", "text");
        // Top alignment stops the layout stretching the buttons vertically, so their heights are
        // the theme's own.
        layout->addWidget(outlined, 0, Qt::AlignTop);
        layout->addWidget(text, 0, Qt::AlignTop);
        layout->addStretch();
        ThemeHost::install(&root, theme(Brightness::light, 0x1D4ED8));
        root.resize(400, 200);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));

        QCOMPARE(outlined->height(), 68);
        QVERIFY(outlined->width() >= 64);
        QCOMPARE(text->height(), 56);
        // A one-letter label is narrower than the text button's minimum, so its width is exactly
        // that 48 px minimum.
        QCOMPARE(text->width(), 48);
        QCOMPARE(outlined->font().pixelSize(), 19);
        QCOMPARE(text->font().pixelSize(), 17);
    }

    void disabledFilledButtonIsGreyedOut()
    {
        const KioskTheme t = theme(Brightness::light, 0x1D4ED8);
        Page page;
        // Disabled before the theme is installed, so the disabled look must come from the theme
        // itself.
        page.button->setEnabled(false);
        ThemeHost::install(page.root.get(), t);
        page.show();
        // The text colour at 12 % over the white page.
        const QImage shot = page.root->grab().toImage();
        const QColor fill =
            pixel(shot, page.button->geometry().center() - QPoint(0, page.button->height() / 2 - 4));
        const QColor text = t.palette.text;
        // Blends one channel of the text colour at 12 % over white: a channel of 17 gives
        // qRound(2.04 + 224.4) = 226; a tolerance of 2 absorbs the painter's rounding.
        const auto over = [](int top, int under) { return qRound(top * 0.12 + under * 0.88); };
        QVERIFY2(qAbs(fill.red() - over(text.red(), 255)) <= 2, qPrintable(fill.name()));
        QVERIFY2(qAbs(fill.green() - over(text.green(), 255)) <= 2, qPrintable(fill.name()));
        QVERIFY2(qAbs(fill.blue() - over(text.blue(), 255)) <= 2, qPrintable(fill.name()));
    }

    void errorInputHasARedBorder()
    {
        const KioskTheme t = theme(Brightness::light, 0x1D4ED8);
        Page page;
        // The error property is set before install, so the red border has to be applied when the
        // theme is installed.
        page.edit->setProperty("error", true);
        ThemeHost::install(page.root.get(), t);
        page.show();
        const QImage edit = page.edit->grab().toImage();
        // The danger red's readable tone, as its error text below uses.
        QCOMPARE(pixel(edit, QPoint(edit.width() / 2, 0)), t.palette.dangerText);
        // Checks that the border tone is red by its channels, whatever exact value the palette
        // derives.
        QVERIFY(t.palette.dangerText.red() > 2 * t.palette.dangerText.green());
        // 14 px above the middle lies inside the field and above its text, where the light theme's
        // white fill shows.
        QCOMPARE(pixel(edit, QPoint(edit.width() / 2, edit.height() / 2 - 14)), rgb(0xFFFFFF));
    }

    // A scroll bar is a thin handle in the palette's muted colour on the
    // page's own background, in both palettes: the platform's bar is light
    // grey, a bright strip beside a dark page.
    void scrollBarsTakeThePalette_data()
    {
        // The enum goes through the data table as an int and is cast back after QFETCH.
        QTest::addColumn<int>("brightness");
        QTest::newRow("light") << int(Brightness::light);
        QTest::newRow("dark") << int(Brightness::dark);
    }
    void scrollBarsTakeThePalette()
    {
        QFETCH(int, brightness);
        const KioskTheme t = theme(Brightness(brightness), 0x1D4ED8);
        QWidget root;
        root.setObjectName(QStringLiteral("kioskRoot"));
        auto *layout = new QVBoxLayout(&root);
        auto *scroll = new QScrollArea(&root);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *tall = new QWidget;
        tall->setMinimumSize(200, 2000);
        scroll->setWidget(tall);
        // With no fill from the scrolled content or the viewport, the area shows the root's own
        // background.
        tall->setAutoFillBackground(false);
        scroll->viewport()->setAutoFillBackground(false);
        layout->addWidget(scroll);
        // 400 px of height against 2000 px of content forces a vertical scroll bar.
        root.resize(300, 400);
        ThemeHost::install(&root, t);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        QScrollBar *bar = scroll->verticalScrollBar();
        QCOMPARE(bar->width(), 10);
        // Grabs the root over the bar's rectangle, so the bar is seen together with whatever is
        // painted under it.
        const QImage shot = root.grab(QRect(bar->mapTo(&root, QPoint(0, 0)), bar->size())).toImage();
        const QColor background = t.palette.background;
        // Beside the handle, nothing but the page.
        QCOMPARE(pixel(shot, QPoint(0, shot.height() - 2)), background.toRgb());
        // The handle: the muted colour at 45 % over the page.
        const QColor handle = pixel(shot, QPoint(5, 24));
        const QColor muted = t.palette.muted;
        // A 45 % blend: a muted channel of 154 over a dark page channel of 15 gives qRound(69.3 +
        // 8.25) = 78.
        const auto over = [](int top, int page) { return qRound(top * 0.45 + page * 0.55); };
        QVERIFY2(qAbs(handle.red() - over(muted.red(), background.red())) <= 2, qPrintable(handle.name()));
        QVERIFY2(qAbs(handle.green() - over(muted.green(), background.green())) <= 2, qPrintable(handle.name()));
        QVERIFY2(qAbs(handle.blue() - over(muted.blue(), background.blue())) <= 2, qPrintable(handle.name()));
    }

    void lightAndDarkRootsCoexist()
    {
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        // The pages are declared after the window so they are destroyed first; each unique_ptr
        // deletes its root, which also takes it out of the window, before the window could delete
        // it again.
        Page light;
        Page dark;
        row->addWidget(light.root.get());
        row->addWidget(dark.root.get());
        const KioskTheme lightTheme = theme(Brightness::light, 0x1D4ED8);
        const KioskTheme darkTheme = theme(Brightness::dark, 0xFACC15);
        ThemeHost::install(light.root.get(), lightTheme);
        ThemeHost::install(dark.root.get(), darkTheme);
        // Set after install: the muted tone must still reach the label, as the WindowText check
        // below shows.
        dark.label->setProperty("tone", "muted");
        window.resize(960, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Each widget finds the theme of its own root, though both roots share one window.
        QCOMPARE(ThemeHost::of(light.button).palette, lightTheme.palette);
        QCOMPARE(ThemeHost::of(dark.edit).palette, darkTheme.palette);
        QCOMPARE(KioskColors::of(dark.label).palette, darkTheme.palette);

        const QImage shot = window.grab().toImage();
        // Maps a point in a widget's own coordinates to the window grab.
        const auto at = [&](QWidget *w, QPoint p) { return pixel(shot, w->mapTo(&window, p)); };
        QCOMPARE(at(light.root.get(), QPoint(2, 2)), rgb(0xFFFFFF));
        QCOMPARE(at(dark.root.get(), QPoint(2, 2)), rgb(0x0F1114));
        QCOMPARE(at(light.button, QPoint(light.button->width() / 2, 4)), rgb(0x1D4ED8));
        QCOMPARE(at(dark.button, QPoint(dark.button->width() / 2, 4)), rgb(0xFACC15));
        // 3 px below the card's top edge, in the middle: plain card surface in the dark theme.
        QCOMPARE(at(dark.card, QPoint(dark.card->width() / 2, 3)), rgb(0x171A1F));
        QCOMPARE(at(dark.edit, QPoint(dark.edit->width() / 2, dark.edit->height() / 2 - 14)), rgb(0x21252C));

        // Text colours reach the widgets of each page.
        QCOMPARE(light.label->palette().color(QPalette::WindowText), rgb(0x111318));
        QCOMPARE(dark.label->palette().color(QPalette::WindowText), rgb(0x9AA3AF));
        QCOMPARE(dark.edit->palette().color(QPalette::Text), rgb(0xF4F5F7));
        // The filled button's text on the dark theme's yellow primary is the dark 0x111318.
        QCOMPARE(dark.button->palette().color(QPalette::ButtonText), rgb(0x111318));
    }

    void lookupFindsTheNearestRoot()
    {
        const KioskTheme outerTheme = theme(Brightness::light, 0x1D4ED8, 14);
        const KioskTheme innerTheme = theme(Brightness::dark, 0xE11D48, 6);
        QWidget outer;
        auto *plain = new QWidget(&outer);
        auto *inner = new QWidget(plain);
        // The label sits two levels below inner, in a widget with no theme of its own, so the
        // lookup has to walk up.
        auto *deep = new QLabel(new QWidget(inner));
        ThemeHost::install(&outer, outerTheme);
        ThemeHost::install(inner, innerTheme);

        QCOMPARE(ThemeHost::of(&outer).palette, outerTheme.palette);
        // plain has no theme, so the lookup passes it and reaches outer.
        QCOMPARE(ThemeHost::of(plain).palette, outerTheme.palette);
        QCOMPARE(ThemeHost::of(inner).palette, innerTheme.palette);
        QCOMPARE(ThemeHost::of(deep).palette, innerTheme.palette);
        QCOMPARE(KioskColors::of(deep).radius, 6.0);
        QCOMPARE(KioskColors::of(plain).radius, 14.0);

        // A new theme on the same root replaces the old one where it stands.
        const KioskTheme &held = ThemeHost::of(deep);
        ThemeHost::install(inner, theme(Brightness::light, 0x16A34A, 20));
        QCOMPARE(held.palette.primary, rgb(0x16A34A));
        QCOMPARE(KioskColors::of(deep).radius, 20.0);

        // Without its root, a widget finds the next theme up.
        delete inner;
        auto *moved = new QWidget(plain);
        QCOMPARE(ThemeHost::of(moved).palette, outerTheme.palette);
    }

    void fontsAreEmbedded()
    {
        const QStringList families = kioskFontFamilies();
        QVERIFY2(families.contains(QStringLiteral("Roboto")), qPrintable(families.join(u',')));
        QVERIFY2(families.contains(QStringLiteral("Material Icons")), qPrintable(families.join(u',')));
        const QStringList all = QFontDatabase::families();
        QVERIFY(all.contains(QStringLiteral("Roboto")));
        QVERIFY(all.contains(QStringLiteral("Material Icons")));

        // Stored as they are, the font database reads them in place instead
        // of holding a copy of each for as long as the kiosk runs.
        const QDir fonts(QStringLiteral(":/fonts"));
        // A non-empty list keeps the compression loop from passing with nothing to check.
        QVERIFY(!fonts.entryList(QDir::Files).isEmpty());
        for (const QString &file : fonts.entryList(QDir::Files))
            QCOMPARE(QResource(fonts.filePath(file)).compressionAlgorithm(), QResource::NoCompression);

        // Loading twice adds nothing.
        loadKioskFonts();
        QCOMPARE(kioskFontFamilies(), families);
        QCOMPARE(QFontDatabase::families(), all);
    }

    void iconNamesGiveTheirGlyphs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<uint>("codePoint");
        // Code points as the font package lists them.
        const std::pair<const char *, uint> icons[] = {
            {"arrow_back", 0xE5C4}, {"arrow_forward", 0xE5C8}, {"person", 0xE7FD},
            {"light_mode", 0xE518}, {"dark_mode", 0xE51C}, {"do_not_disturb_on", 0xE644},
            {"check_circle", 0xE86C}, {"error", 0xE000}, {"credit_card", 0xE870},
            {"qr_code_scanner", 0xF206}, {"photo_camera", 0xE412}, {"card_giftcard", 0xE8F6},
            {"add", 0xE145}, {"remove", 0xE15B}, {"close", 0xE5CD}, {"backspace", 0xE14A},
            {"keyboard_return", 0xE31B}, {"language", 0xE894},
        };
        // Each row is named after its icon, so a failure names the icon.
        for (const auto &[name, codePoint] : icons)
            QTest::newRow(name) << QString::fromLatin1(name) << codePoint;
    }

    void iconNamesGiveTheirGlyphs()
    {
        QFETCH(QString, name);
        QFETCH(uint, codePoint);

        // The const char * and the QString overloads must give the same single character.
        const QString glyph = materialIcon(name.toLatin1().constData());
        QCOMPARE(glyph, QString(QChar(char16_t(codePoint))));
        QCOMPARE(materialIcon(name), glyph);

        // QFontInfo reports the family actually resolved, so a missing font fails here instead of
        // silently falling back.
        const QFont font = iconFont(48);
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Material Icons"));
        QVERIFY(QFontMetrics(font).inFontUcs4(codePoint));
        const QRawFont raw = QRawFont::fromFont(font);
        // The glyph must map to a single glyph index with a non-empty outline, ruling out a blank
        // placeholder glyph.
        const QList<quint32> glyphs = raw.glyphIndexesForString(glyph);
        QCOMPARE(glyphs.size(), 1);
        QVERIFY(!raw.pathForGlyph(glyphs.first()).boundingRect().isEmpty());
    }

    void unknownIconNameGivesNothing()
    {
        // An unknown name and an empty one both give an empty string, and the image for an unknown
        // name is a null pixmap.
        QCOMPARE(materialIcon("no_such_icon_anywhere"), QString());
        QCOMPARE(materialIcon(""), QString());
        QVERIFY(materialIconImage(QStringLiteral("no_such_icon_anywhere"), 24, Qt::black).isNull());
    }

    void iconImageIsDrawnInItsColour()
    {
        // A 24 px icon at a device pixel ratio of 2.0 is drawn on 48 x 48 physical pixels.
        const QPixmap pixmap = materialIconImage(QStringLiteral("check_circle"), 24, rgb(0x16A34A), 2.0);
        QCOMPARE(pixmap.size(), QSize(48, 48));
        QCOMPARE(pixmap.devicePixelRatio(), 2.0);
        // A filled circle: its middle is solid icon colour, its corner empty.
        const QImage image = pixmap.toImage();
        QCOMPARE(QColor::fromRgba(image.pixel(0, 0)).alpha(), 0);
        int solid = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = QColor::fromRgba(image.pixel(x, y));
                // Only fully opaque pixels of exactly the icon colour count, which leaves out the
                // antialiased edge.
                if (c.alpha() == 255 && c.toRgb() == rgb(0x16A34A))
                    ++solid;
            }
        }
        // More than a quarter of the 2304 pixels, that is over 576, must be solid.
        QVERIFY2(solid > 48 * 48 / 4, qPrintable(QString::number(solid)));
    }

    // Last: the application theme stays for the rest of the process.
    void applicationThemeIsTheFallback()
    {
        QWidget lone;
        // Before the application theme is installed, a widget with no root finds nothing.
        QVERIFY(ThemeHost::find(&lone) == nullptr);

        const KioskTheme t = theme(Brightness::dark, 0x1D4ED8);
        ThemeHost::installForApplication(t);
        QCOMPARE(ThemeHost::of(&lone).palette, t.palette);
        // With no widget at all, the application theme is still the answer.
        QCOMPARE(KioskColors::of(nullptr).palette, t.palette);
        // The application's style sheet is exactly the one generated from the theme.
        QCOMPARE(qApp->styleSheet(), kioskStyleSheet(t));

        // A root of its own still wins over the application's theme.
        QWidget root;
        auto *child = new QWidget(&root);
        const KioskTheme own = theme(Brightness::light, 0xFACC15);
        ThemeHost::install(&root, own);
        QCOMPARE(ThemeHost::of(child).palette, own.palette);

        // The whole application is styled: a page with no theme of its own
        // shows the filled button in primary, and the hint in muted at 60 %.
        Page page;
        // The page gets no install of its own, so everything sampled below comes from the
        // application theme.
        page.root->setObjectName(QStringLiteral("kioskRoot"));
        page.show();
        const QImage shot = page.root->grab().toImage();
        // The dark theme's page background, as the dark root showed in lightAndDarkRootsCoexist.
        QCOMPARE(pixel(shot, QPoint(2, 2)), rgb(0x0F1114));
        QCOMPARE(pixel(shot, page.button->geometry().center() - QPoint(0, page.button->height() / 2 - 4)),
                 rgb(0x1D4ED8));
        QCOMPARE(page.edit->palette().color(QPalette::PlaceholderText), rgb(0x9AA3AF));
        QCOMPARE(page.edit->palette().color(QPalette::Text), rgb(0xF4F5F7));
        // The embedded family reaches a plain label through the application theme too.
        QCOMPARE(page.label->font().family(), QStringLiteral("Roboto"));
    }
};

KIOSK_TEST_MAIN(TestThemeHost)
#include "test_theme_host.moc"
