/*
 * Renders the member's own profile pages as pictures. Finding a profile is drawn on demo
 * controllers, with keys typed into the page before it is drawn. The code page runs the demo
 * forward on the gallery's clock, which moves only when advanced. Each profile state is drawn on a
 * live controller whose profile answer is first set on the gallery's Control, dated by that same
 * clock, and then scanned. The profile answer is cleared before and after, so that Control answers
 * not found elsewhere.
 */
#include "gallery_profile.h"

#include "gallery_profile_data.h"
#include "scripted_control.h"
#include "ui/screens/profile/profile_code_screen.h"
#include "ui/screens/profile/profile_find_screen.h"
#include "ui/screens/profile/profile_screen.h"
#include "core/state/kiosk_controller.h"
#include "core/time/manual_scheduler.h"
#include "ui/widgets/kiosk_text_field.h"
#include "ui/widgets/reader_input.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>

#include <tuple>

namespace {

// JSON written with single quotes, which read more easily in a test than
// escaped double ones.
QByteArray j(const char *text)
{
    // This turns every single quote into a double quote, so text passed here cannot contain a
    // literal apostrophe.
    return QByteArray(text).replace('\'', '"');
}

// What a reader or a hardware keyboard sends, key by key.
void typeKeys(QWidget *input, const QString &text, bool enter)
{
    // Each character goes out as a key press that carries only text, with key code 0 and no
    // release event. A trailing Return can be added to submit, the way a card reader ends a scan.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(input, &press);
    }
    if (enter) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(input, &press);
    }
}

// Polls `done` between 10 ms rounds of event processing and gives up after `ms` milliseconds
// without signalling a timeout. Callers then render whatever state was reached.
void waitFor(const std::function<bool()> &done, int ms = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The demo answers on the gallery's clock, which only moves when told.
void runDemo(ManualScheduler &clock, qint64 ms)
{
    // Steps of 100 ms with events processed after each. A request for 600 ms makes six steps, and
    // one for 550 ms also makes six, because the step count rounds up.
    for (qint64 at = 0; at < ms; at += 100) {
        clock.advance(100);
        QCoreApplication::processEvents();
    }
}

// Draws a 240×240 picture in memory (a filled background, a band across the bottom 70 rows and two
// nested ellipses) and returns it encoded as PNG. It is registered below as the asset that the
// profile's photo field names.
QByteArray facePicture()
{
    QImage image(240, 240, QImage::Format_RGB32);
    image.fill(QColor(0xE7, 0xC9, 0xA9));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.fillRect(QRect(0, 170, 240, 70), QColor(0x33, 0x41, 0x55));
    painter.setBrush(QColor(0x8B, 0x5E, 0x3C));
    painter.drawEllipse(QPoint(120, 105), 62, 72);
    painter.setBrush(QColor(0xF1, 0xD3, 0xB3));
    painter.drawEllipse(QPoint(120, 115), 50, 60);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// One membership, two products and gift cards enabled. fullShopCatalog adds an add-on and two more
// products, to fill the shop on the busier pages.
const QByteArray shopCatalog =
    j("{'memberships':[{'id':1,'name':'Monthly','amount':150000}],")
    + j("'products':[{'id':11,'name':'Water 0.5 l','amount':6000},{'id':12,'name':'Protein shake','amount':18000}],")
    + j("'gift_cards':{'enabled':true,'amounts':[100000,200000]}}");
const QByteArray fullShopCatalog =
    j("{'memberships':[{'id':1,'name':'Monthly','amount':150000}],")
    + j("'addons':[{'id':21,'name':'Towel rental','amount':5000}],")
    + j("'products':[{'id':11,'name':'Water 0.5 l','amount':6000},{'id':12,'name':'Protein shake','amount':18000},")
    + j("{'id':13,'name':'Energy bar','amount':9000},{'id':14,'name':'Day pass for a friend','amount':40000}],")
    + j("'gift_cards':{'enabled':true,'amounts':[100000,200000]}}");

} // namespace

void renderProfilePages(const PageGallery &gallery, ManualScheduler &clock, ScriptedControl &control)
{
    // Each call makes a fresh demo controller already on the find page, so every picture starts
    // from the same state.
    const auto atFind = [&] {
        std::unique_ptr<KioskController> c = gallery.demo();
        c->openProfile();
        return c;
    };
    {
        auto c = atFind();
        gallery.render(QStringLiteral("profile-find"), *c,
                       [&](QWidget *root) { return new ProfileFindScreen(*c, root); });
    }
    {
        auto c = atFind();
        gallery.render(QStringLiteral("profile-find-busy"), *c, [&](QWidget *root) {
            auto *page = new ProfileFindScreen(*c, root);
            // The scan is typed inside the page factory, and Return submits it, so the page is
            // drawn while the lookup is still running.
            typeKeys(page->readerInput(), QStringLiteral("1000001207"), true);
            return page;
        });
    }
    {
        // The gallery's Control has no profiles unless told: it answers 404.
        control.setProfile({});
        // The config is empty and only the catalogue is given. The scan below is answered with the
        // 404 that clearing the profile leaves.
        auto c = gallery.live("{}", shopCatalog);
        c->openProfile();
        c->profileScan(QStringLiteral("1000009999"));
        waitFor([&] { return c->profileError().has_value(); });
        gallery.render(QStringLiteral("profile-find-error"), *c,
                       [&](QWidget *root) { return new ProfileFindScreen(*c, root); });
    }
    {
        auto c = atFind();
        gallery.render(QStringLiteral("profile-find-email"), *c, [&](QWidget *root) {
            auto *page = new ProfileFindScreen(*c, root);
            // Emitting tapped() on the e-mail field switches the page to e-mail entry. The address
            // is then typed without Return, so it is shown but not sent.
            Q_EMIT page->findChild<KioskTextField *>(QStringLiteral("profileEmailField"))->tapped();
            typeKeys(page->readerInput(), QStringLiteral("petra.t@example.com"), false);
            return page;
        });
    }

    // Asks the demo for a code by e-mail, then runs its clock 600 ms so that the answer arrives
    // before the code page is drawn.
    const auto atCode = [&] {
        std::unique_ptr<KioskController> c = gallery.demo();
        c->openProfile();
        c->profileByEmail(QStringLiteral("petra.t@example.com"));
        runDemo(clock, 600);
        return c;
    };
    {
        auto c = atCode();
        gallery.render(QStringLiteral("profile-code"), *c,
                       [&](QWidget *root) { return new ProfileCodeScreen(*c, root); });
    }
    {
        auto c = atCode();
        // This submits a code that is too short and gives the demo 500 ms to refuse it.
        c->verifyProfileCode(QStringLiteral("12"));
        runDemo(clock, 500);
        gallery.render(QStringLiteral("profile-code-wrong"), *c,
                       [&](QWidget *root) { return new ProfileCodeScreen(*c, root); });
    }

    // The asset must be added before the profile that names it is scanned.
    control.addAsset(QStringLiteral("petra.png"), facePicture());
    // Dated by the gallery's clock, as the pages' texts are.
    using GalleryProfile::answer;
    using GalleryProfile::membership;
    // Each tuple gives a page name, the profile answer Control sends and the catalogue to use. The
    // days left run 40, 31, 23, 12, 5 and 0, and "paused" is a status no other row uses. The
    // stress row's name is six characters plus 294 cut from a repeated string, 300 in all, with
    // 500 visits.
    const QList<std::tuple<QString, QByteArray, QByteArray>> profiles{
        {QStringLiteral("profile-active"),
         answer(clock, membership(clock, "active", 23, j(",'visits_left':8,'visits_total':12"))), shopCatalog},
        {QStringLiteral("profile-frozen"), answer(clock, membership(clock, "frozen", 40)), shopCatalog},
        {QStringLiteral("profile-pending"), answer(clock, membership(clock, "pending", 31)), shopCatalog},
        {QStringLiteral("profile-unknown-status"), answer(clock, membership(clock, "paused", 12)), shopCatalog},
        {QStringLiteral("profile-days-5"),
         answer(clock, membership(clock, "active", 5, j(",'visits_left':0,'visits_total':0"))), shopCatalog},
        {QStringLiteral("profile-last-day"), answer(clock, membership(clock, "active", 0)), fullShopCatalog},
        {QStringLiteral("profile-no-membership"), answer(clock, "[]", 0),
         j("{'memberships':[{'id':1,'name':'Monthly','amount':150000}]}")},
        {QStringLiteral("profile-photo"),
         answer(clock, membership(clock, "active", 23), 3, "Petra Trajkovska", j(",'photo':'petra.png'")),
         fullShopCatalog},
        {QStringLiteral("profile-stress"),
         answer(clock, membership(clock, "active", 23, j(",'visits_left':499,'visits_total':500")), 500,
                "Petra " + QByteArray("Trajkovska-Stojanovska-Petrovska-Nikolovska ").repeated(7).left(294)),
         j("{'memberships':[{'id':1,'name':'Monthly','amount':150000}],'products':[{'id':11,'name':'")
             + QByteArray("Protein shake with extra everything ").repeated(4) + j("','amount':18000}]}")},
    };
    // The profile is set before the controller is built and the card scanned, so the live lookup
    // gets this answer. The page is drawn once the controller reaches the profile step, or after
    // waitFor's five seconds.
    for (const auto &[name, profile, catalogJson] : profiles) {
        control.setProfile(profile);
        auto c = gallery.live("{}", catalogJson);
        c->openProfile();
        c->profileScan(QStringLiteral("1000001207"));
        waitFor([&] { return c->step() == KioskStep::profile; });
        gallery.render(name, *c, [&](QWidget *root) { return new ProfileScreen(*c, root); });
    }
    // This clears the profile again, so pages rendered after these answer not found, as before
    // this function ran.
    control.setProfile({});
}
