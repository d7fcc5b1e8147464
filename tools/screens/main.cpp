// korvane-screens: renders the kiosk's pages to PNG files for design review,
// without a visible window, driven by controllers on virtual time.
//
//   korvane-screens --out DIR [--size 1920x1080] [--dark] [--lang mk]

#include "core/config/memory_token_store.h"
#include "camera_scenes.h"
#include "gallery_member.h"
#include "gallery_catalog.h"
#include "gallery_forms.h"
#include "gallery_stress.h"
#include "gallery_paying.h"
#include "gallery_summary.h"
#include "gallery_setup.h"
#include "gallery_profile.h"
#include "ui/screens/shared/attract_screen.h"
#include "ui/screens/sale/photo_screen.h"
#include "ui/chrome/idle_warning.h"
#include "ui/screens/shared/placeholder_page.h"
#include "ui/screens/shared/scanner_surroundings.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/big_button.h"
#include "ui/widgets/camera_qr_scanner.h"
#include "ui/widgets/html_text.h"
#include "ui/widgets/kiosk_text_field.h"
#include "ui/widgets/on_screen_keyboard.h"
#include "scripted_control.h"
#include "core/state/kiosk_controller.h"
#include "core/theme/kiosk_theme.h"
#include "core/time/manual_scheduler.h"
#include "ui/media/backdrop.h"
#include "ui/theming/theme_host.h"

#include <QApplication>
#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

namespace {

// These are parsed from the command line. size is replaced after parsing, and an empty language
// leaves each controller's own.
struct Options {
    QDir out;
    QSize size{1920, 1080};
    bool dark = false;
    QString language;
};

// These are the health answer for live kiosks meant to be ready, and a catalogue holding one
// membership.
const QByteArray healthy = R"({"version":"gallery","kiosk_enabled":true,"terminal":"online","printer":"ready"})";
const QByteArray catalog = R"({"memberships":[{"id":1,"name":"Monthly","amount":150000}]})";

// Draws a diagonal gradient with six translucent circles across the middle, centred at
// width*(i+1)/7 with radius height/5, and returns it PNG-encoded in memory. At 1920x1080 the
// centres run from x 274 to 1645 with radius 216.
QByteArray backdropPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(0x1D, 0x4E, 0xD8));
    sky.setColorAt(1, QColor(0x0F, 0x11, 0x14));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 40));
    for (int i = 0; i < 6; ++i)
        painter.drawEllipse(QPoint(size.width() * (i + 1) / 7, size.height() / 2), size.height() / 5,
                            size.height() / 5);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Pumps events in 10 ms slices until done or ms of wall time pass. It never moves the virtual
// clock, and a timeout is not reported.
void waitFor(const std::function<bool()> &done, int ms = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Holds what every picture shares: a temporary settings folder, the token store, the virtual clock
// and the scripted Control. Each controller is given the clock and a pointer to the token store,
// and each one is destroyed inside main's blocks, before the Gallery.
class Gallery {
public:
    // QSettings' user-scope INI and native paths point into the temporary folder, so the kiosk's
    // settings land there and are removed with it. The backdrop is registered once, at the output
    // size.
    explicit Gallery(Options options) : m_options(std::move(options))
    {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
        m_control.addAsset(QStringLiteral("gym.png"), backdropPicture(m_options.size));
    }

    int written() const { return m_written; }

    // One controller per picture, booted on the given settings.
    std::unique_ptr<KioskController> controller(const QList<QPair<QString, QVariant>> &settings, bool boot = true)
    {
        // Each controller starts from a cleared store holding setup_done plus the given keys. The
        // store is synced before the controller reads it.
        QSettings store(QStringLiteral("Korvane"), QStringLiteral("Kiosk"));
        store.clear();
        store.setValue("setup_done", true);
        for (const auto &[key, value] : settings)
            store.setValue(key, value);
        store.sync();
        // Live pictures need a token to count as configured.
        m_tokens.token.reset();
        // The token store is shared by all controllers, so it is reset first; otherwise a token
        // from an earlier live picture would carry over into a demo or unconfigured one.
        for (const auto &entry : settings)
            if (entry.first == u"control_url")
                m_tokens.token = QStringLiteral("gallery");
        auto c = std::make_unique<KioskController>(m_clock, KioskController::Options{&m_tokens, {}});
        if (boot) {
            // Waits up to 3 s for settings to load and the service to leave booting. Dark and
            // language are applied only to booted controllers, so an unbooted one keeps its
            // defaults.
            auto booting = c->boot();
            waitFor([&] { return c->settingsLoaded() && c->serviceState() != ServiceState::booting; });
            if (m_options.dark)
                c->setDark(true);
            if (!m_options.language.isEmpty())
                c->setLanguage(m_options.language);
        }
        return c;
    }

    // The three answers stay on the shared Control for every later request, until the next live
    // call or setter replaces them.
    std::unique_ptr<KioskController> live(QByteArray health, QByteArray config, QByteArray catalogJson)
    {
        m_control.setHealth(std::move(health));
        m_control.setConfig(std::move(config));
        m_control.setCatalog(std::move(catalogJson));
        return controller({{"control_url", m_control.url()}});
    }

    // Builds a root of the output size with the theme from the controller's appearance and the
    // page filling it edge to edge. It shows the root offscreen, waits up to 3 s for ready if
    // given, waits a fixed 1400 ms of wall time, and then grabs it to name.png.
    void render(const QString &name, KioskController &c, const std::function<QWidget *(QWidget *)> &makePage,
                const std::function<bool(QWidget *)> &ready = {})
    {
        QWidget root;
        root.setObjectName(QStringLiteral("kioskRoot"));
        ThemeHost::install(&root, KioskTheme::build(c.styledAppearance().value()));
        root.resize(m_options.size);
        auto *layout = new QVBoxLayout(&root);
        layout->setContentsMargins(0, 0, 0, 0);
        QWidget *page = makePage(&root);
        layout->addWidget(page);
        // The root is on the stack, so the page and anything opened over root are destroyed when
        // render returns.
        root.show();
        QCoreApplication::processEvents();
        if (ready)
            waitFor([&] { return ready(page); });
        // Let fades and pictures settle.
        waitFor([] { return false; }, 1400);
        const QString file = m_options.out.filePath(name + QStringLiteral(".png"));
        // m_written counts only saved files, while the path is printed either way.
        if (!root.grab().save(file))
            std::fprintf(stderr, "korvane-screens: cannot write %s\n", qPrintable(file));
        else
            ++m_written;
        std::printf("%s\n", qPrintable(file));
    }

    void attract(const QString &name, KioskController &c, const std::function<bool(QWidget *)> &ready = {})
    {
        render(name, c, [&](QWidget *root) { return new AttractScreen(c, m_clock, {}, root); }, ready);
    }

    ManualScheduler &clock() { return m_clock; }
    ScriptedControl &control() { return m_control; }

private:
    Options m_options;
    QTemporaryDir m_settingsDir;
    MemoryTokenStore m_tokens;
    ManualScheduler m_clock;
    ScriptedControl m_control;
    int m_written = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    // Pictures only: no window ever appears.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvane-screens"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the kiosk's pages to PNG files for design review."));
    parser.addHelpOption();
    QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Folder for the pictures."),
                                 QStringLiteral("DIR"));
    QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("Screen size (default 1920x1080)."),
                                  QStringLiteral("WxH"), QStringLiteral("1920x1080"));
    QCommandLineOption darkOption(QStringLiteral("dark"), QStringLiteral("Use the dark palette."));
    QCommandLineOption langOption(QStringLiteral("lang"), QStringLiteral("Language code, e.g. mk."),
                                  QStringLiteral("CODE"));
    parser.addOptions({outOption, sizeOption, darkOption, langOption});
    parser.process(app);

    if (!parser.isSet(outOption)) {
        std::fprintf(stderr, "korvane-screens: --out DIR is required\n");
        return 2;
    }
    Options options;
    // For example, 1280x800 gives two numbers and passes. 1280 alone leaves okW false, and 300x300
    // is below the 320 minimum; both exit with 2, as a missing --out does. Failing to create the
    // folder exits with 1.
    const QStringList wh = parser.value(sizeOption).split(QLatin1Char('x'));
    bool okW = false, okH = false;
    if (wh.size() == 2)
        options.size = QSize(wh[0].toInt(&okW), wh[1].toInt(&okH));
    if (!okW || !okH || options.size.width() < 320 || options.size.height() < 320) {
        std::fprintf(stderr, "korvane-screens: --size takes WIDTHxHEIGHT, e.g. 1920x1080\n");
        return 2;
    }
    if (!QDir().mkpath(parser.value(outOption))) {
        std::fprintf(stderr, "korvane-screens: cannot create %s\n", qPrintable(parser.value(outOption)));
        return 1;
    }
    options.out = QDir(parser.value(outOption));
    options.dark = parser.isSet(darkOption);
    options.language = parser.value(langOption);

    // Fonts are loaded before the first page is built, so every picture uses them.
    loadKioskFonts();
    Gallery gallery(options);

    {
        auto c = gallery.controller({{"demo", true}});
        gallery.attract(QStringLiteral("attract-ready"), *c);
    }
    {
        // With boot false, the attract screen is rendered on a controller that was never booted.
        auto c = gallery.controller({{"demo", true}}, false);
        gallery.attract(QStringLiteral("attract-booting"), *c);
    }
    {
        // With neither demo nor control_url set, no token is set either.
        auto c = gallery.controller({});
        gallery.attract(QStringLiteral("attract-not-configured"), *c);
    }
    {
        // live takes health, config and catalogue in that order. The following pictures change one
        // of them at a time against the healthy case that has a catalogue.
        auto c = gallery.live(R"({"kiosk_enabled":false,"terminal":"online"})", "{}", catalog);
        gallery.attract(QStringLiteral("attract-switched-off"), *c);
    }
    {
        auto c = gallery.live(R"({"kiosk_enabled":true,"terminal":"offline"})", "{}", catalog);
        gallery.attract(QStringLiteral("attract-terminal-offline"), *c);
    }
    {
        // Control is healthy but serves an empty catalogue.
        auto c = gallery.live(healthy, "{}", "{}");
        gallery.attract(QStringLiteral("attract-no-catalog"), *c);
    }
    {
        // The control_url is not the gallery's Control: the token is set, but requests go to that
        // other address.
        auto c = gallery.controller({{"control_url", QStringLiteral("http://127.0.0.1:9/")}});
        gallery.attract(QStringLiteral("attract-no-control"), *c);
    }
    {
        auto c = gallery.live(healthy,
                              R"({"gym_name":"Iron Temple","tagline":"Stronger every day","support_phone":)"
                              R"("+389 2 555 0101","background_mode":"photos","background_photos":["gym.png"]})",
                              catalog);
        // The page is ready once the backdrop names a current photo, which needs gym.png from
        // Control's assets.
        gallery.attract(QStringLiteral("attract-photos"), *c, [](QWidget *page) {
            auto *screen = qobject_cast<AttractScreen *>(page);
            return screen && !screen->backdrop()->currentPhotoName().isEmpty();
        });
    }
    {
        auto c = gallery.controller({{"demo", true}});
        c->start();
        // One controller is used with the clock moved 83,000 ms after start. render never moves
        // the clock, so both pictures show the same moment, and the second adds IdleWarning
        // watching the page.
        gallery.clock().advance(83'000);
        gallery.render(QStringLiteral("page-countdown"), *c,
                       [&](QWidget *root) { return new PlaceholderPage(*c, root); });
        gallery.render(QStringLiteral("page-idle-warning"), *c, [&](QWidget *root) {
            auto *page = new PlaceholderPage(*c, root);
            IdleWarning::watch(page, *c);
            return page;
        });
    }

    // Each keyboard layout below a focused field, as a form page shows it.
    const QList<QPair<QString, KeyboardLayout>> layouts{{QStringLiteral("latin"), KeyboardLayout::latin},
                                                        {QStringLiteral("cyrillic"), KeyboardLayout::cyrillic},
                                                        {QStringLiteral("numeric"), KeyboardLayout::numeric},
                                                        {QStringLiteral("email"), KeyboardLayout::email},
                                                        {QStringLiteral("code"), KeyboardLayout::code}};
    // Each layout gets its own demo controller, and the field and keyboard share one
    // TextEditingController. Numeric shows a phone number, code shows a code, and the rest, latin
    // and cyrillic included, show the e-mail. The label and icon are the e-mail ones for every
    // layout.
    for (const auto &[name, layout] : layouts) {
        auto c = gallery.controller({{"demo", true}});
        TextEditingController value;
        value.setText(layout == KeyboardLayout::numeric ? QStringLiteral("070 123 456")
                      : layout == KeyboardLayout::code  ? QStringLiteral("JOINNOW10")
                                                        : QStringLiteral("petra@example.mk"));
        gallery.render(QStringLiteral("keyboard-") + name, *c, [&](QWidget *root) {
            auto *page = new QWidget(root);
            auto *column = new QVBoxLayout(page);
            column->setContentsMargins(36, 36, 36, 24);
            column->setSpacing(24);
            auto *field = new KioskTextField(gallery.clock(), &value, c->t().get(QStringLiteral("email")), page);
            field->setIcon(QStringLiteral("mail"));
            field->setFocused(true);
            column->addWidget(field);
            column->addStretch(1);
            column->addWidget(new OnScreenKeyboard(gallery.clock(), &value, layout, {}, c->t().get(QStringLiteral("keyboard_done")),
                                                   c->t().get(QStringLiteral("space")), true, page));
            return page;
        });
    }

    // The demo's agreements as the agreement dialog shows them: text in
    // the palette's text colour at 17 px with line height 1.5, links and the
    // quote bar in the primary colour.
    {
        // A title and a body are added for each agreement in the demo catalogue; with no
        // agreements the page stays blank.
        auto c = gallery.controller({{"demo", true}});
        gallery.render(QStringLiteral("agreements"), *c, [&](QWidget *root) {
            auto *page = new QWidget(root);
            auto *column = new QVBoxLayout(page);
            column->setContentsMargins(56, 56, 56, 56);
            column->setSpacing(16);
            // The theme is read from root, where render installed it before calling this factory.
            const KioskTheme &theme = ThemeHost::of(root);
            TextStyle body = TextStyle::roboto(17, 400, theme.palette.text);
            body.lineHeight = 1.5;
            for (const Agreement &agreement : c->catalog().agreements) {
                auto *title = new StyledLabel(agreement.title, StyledLabel::role(&KioskTheme::headlineSmall), page);
                column->addWidget(title);
                column->addWidget(new HtmlText(agreement.body, body, theme.palette.primaryText, page));
            }
            column->addStretch(1);
            return page;
        });
    }

    // The QR scanner over the member page: starting, without a camera, and
    // scanning (the preview shows a phone; the stills hold no code, so the
    // dialog stays open).
    const QList<QPair<QString, std::function<GalleryCamera()>>> scanners{
        {QStringLiteral("scanner-starting"), [] { return GalleryCamera::starting(); }},
        {QStringLiteral("scanner-no-camera"), [] { return GalleryCamera::none(); }},
        {QStringLiteral("scanner-scanning"),
         [] {
             return GalleryCamera(phoneWithCode(QStringLiteral("KORVANE-MEMBER-1042")),
                                  jpegOf(personAtTheKiosk(QSize(1280, 720))));
         }},
    };
    // Each scanner picture gets a controller with a sale started and a membership chosen. The
    // camera is made before render and lives until the iteration ends, and the dialog is opened
    // over root, above the placeholder page.
    for (const auto &[name, makeCamera] : scanners) {
        auto c = gallery.controller({{"demo", true}});
        c->start();
        c->choose(c->catalog().memberships.first());
        const GalleryCamera camera = makeCamera();
        gallery.render(name, *c, [&](QWidget *root) {
            auto *page = new PlaceholderPage(*c, root);
            CameraQrScanner::show(root, scannerSurroundingsOf(*c));
            return page;
        });
    }

    // The photo page of a new member: starting, without a camera, live, and
    // with the photo taken.
    const QList<QPair<QString, std::function<GalleryCamera()>>> photos{
        {QStringLiteral("photo-starting"), [] { return GalleryCamera::starting(); }},
        {QStringLiteral("photo-no-camera"), [] { return GalleryCamera::none(); }},
        {QStringLiteral("photo-live"),
         [] { return GalleryCamera(personAtTheKiosk(), jpegOf(personAtTheKiosk())); }},
        {QStringLiteral("photo-taken"),
         [] { return GalleryCamera(personAtTheKiosk(), jpegOf(personAtTheKiosk(QSize(480, 640)))); }},
    };
    for (const auto &[name, makeCamera] : photos) {
        // Each photo picture uses a live kiosk with camera_enabled. The sale passes chooseNew and
        // a details form holding only a name before the photo page is built.
        auto c = gallery.live(healthy, R"({"gym_name":"Iron Temple","camera_enabled":true})", catalog);
        c->start();
        c->choose(c->catalog().memberships.first());
        c->chooseNew();
        MemberInput member;
        member.name = QStringLiteral("Petra Trajkovska");
        c->submitDetails(member);
        const GalleryCamera camera = makeCamera();
        gallery.render(name, *c, [&](QWidget *root) {
            auto *page = new PhotoScreen(*c, root);
            // Only photo-taken presses the take button, and it does so before the picture is
            // grabbed.
            if (name == u"photo-taken")
                page->findChild<BigButton *>(QStringLiteral("photoTake"))->click();
            return page;
        });
    }

    // The page files reach the gallery only through these four: demo is always a booted demo
    // controller, and live always answers with healthy health. render passes no ready check, and
    // order forwards to setOrder, which also clears any payment and order-status answers.
    const PageGallery pages{
        [&] { return gallery.controller({{"demo", true}}); },
        [&](const QByteArray &config, const QByteArray &json) { return gallery.live(healthy, config, json); },
        [&](const QString &name, KioskController &c, const std::function<QWidget *(QWidget *)> &make) {
            gallery.render(name, c, make);
        },
        [&](const QByteArray &json, int status, int delayMs) { gallery.control().setOrder(json, status, delayMs); }};
    renderCatalogPages(pages);

    // galleryMember gets a factory for either a demo controller or a live one on the default
    // catalogue, and render forwarded with whatever arguments it passes.
    galleryMember([&](bool demo) { return demo ? gallery.controller({{"demo", true}}) : gallery.live(healthy, "{}", catalog); }, [&](auto &&...a) { gallery.render(a...); });

    // These run in this order on one shared Control. Each live kiosk sets health, config and
    // catalogue again, while order, payment and profile answers persist until the next setOrder or
    // setProfile.
    renderFormPages(pages);
    renderStressPages(pages);
    renderPayingPages(pages, gallery.clock(), gallery.control());
    renderSummaryPages(pages, gallery.control());
    renderSetupPages(pages);
    renderProfilePages(pages, gallery.clock(), gallery.control());

    // This counts saved files only, so it can be lower than the number of paths printed.
    std::printf("%d pictures written to %s\n", gallery.written(), qPrintable(options.out.absolutePath()));
    return 0;
}
