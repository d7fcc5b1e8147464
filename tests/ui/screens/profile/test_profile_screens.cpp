/*
 * Drives the kiosk's profile pages (finding a member, entering an e-mailed code, and the profile
 * itself) against either the built-in demo or a fake Control server on loopback, and checks what
 * the customer sees and which requests go out. ProfileScene extends PageScene: it can route the
 * profile search to a scripted reply, type on the reader input, tap on-screen keys and list the
 * profile requests the server recorded. Time comes from a manual clock, so tests advance it by the
 * demo's answer delays or the reader's quiet time instead of waiting. A typical test opens the
 * flow through the controller, moves the clock, shows the page and then inspects widgets by object
 * name.
 */
#include "../../chrome/chrome_fixture.h"
#include "gallery_profile_data.h"
#include "layout_faults.h"
#include "live_control_fixture.h"
#include "qr_pictures.h"
#include "scripted_camera.h"
#include "temp_settings.h"
#include "ui/chrome/kiosk_scaffold.h"
#include "ui/screens/profile/profile_avatar.h"
#include "ui/screens/profile/profile_code_screen.h"
#include "ui/screens/profile/profile_find_screen.h"
#include "ui/screens/profile/profile_screen.h"
#include "ui/screens/shared/reader_scan.h"
#include "ui/screens/profile/visits_bar.h"
#include "ui/theming/kiosk_colors.h"
#include "ui/theming/kiosk_fonts.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/big_button.h"
#include "ui/widgets/keyboard_key.h"
#include "ui/widgets/kiosk_text_field.h"
#include "ui/widgets/on_screen_keyboard.h"
#include "ui/widgets/reader_input.h"
#include "ui/widgets/tinted_pill.h"
#include "test_main.h"

#include <QApplication>
#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollArea>
#include <QtTest>

namespace {

// JSON written with single quotes, which read more easily in a test than
// escaped double ones.
QByteArray j(const char *text)
{
    // Turns every single quote into a double quote, so j("{'a':1}") gives {"a":1}. Text passed
    // here therefore cannot hold an apostrophe that is meant to stay one.
    return QByteArray(text).replace('\'', '"');
}

constexpr int demoProfileMs = 500; // the demo answers a profile request this late
constexpr int demoVerifyMs = 400;  // and a code this late
// Raw tones the tests expect: amber is also checked to equal palette.warning, and red is the error
// text colour.
const QColor amber(0xD9, 0x77, 0x06);
const QColor red(0xDC, 0x26, 0x26);

// Builds a profile answer for member 4821 with the given memberships JSON, name and number of
// visits. Visit i falls on day 10 - i % 9 of December 2026, zero-padded: i=0 gives "10", i=1 gives
// "09" and i=8 gives "02". At i=9 the cycle starts again, so 500 visits repeat nine days. A comma
// goes before every time except the first.
QByteArray profileJson(const QByteArray &memberships, int visits = 2, const QByteArray &name = "Ana Marija Stojanova",
                       const QByteArray &extra = "")
{
    QByteArray times;
    for (int i = 0; i < visits; ++i)
        times += (i ? "," : "") + QByteArray("\"2026-12-") + QByteArray::number(10 - i % 9).rightJustified(2, '0')
                 + "T18:05:00\"";
    // `extra` is inserted after the visits array, inside the member object, so it has to start
    // with a comma, as ",'photo':..." does.
    return j("{'member':{'id':4821,'name':'") + name + j("','first_name':'Ana','member_code':'KV004821',")
           + j("'memberships':") + memberships + j(",'visits':[") + times + "]" + extra + "}}";
}

QByteArray membership(const QByteArray &fields)
{
    // Wraps the fields into a one-element list holding an active "Monthly" membership. Because the
    // comma before the fields is fixed, the fields must not be empty, or the JSON breaks.
    return j("[{'name':'Monthly','status':'active',") + fields + "}]";
}

// A kiosk at one of the profile pages, on the demo or on a Control on
// loopback whose profile search gives `profile`.
template <typename Page>
struct ProfileScene : PageScene<Page> {
    using Scene = PageScene<Page>;

    explicit ProfileScene(QSize size = Scene::fullHd) : Scene(size) {}
    // Only the POST /members/profile route is scripted here; tests that need other routes, such as
    // verify, add them later through control->server. The lambda captures the reply by value, so
    // it outlives this constructor's argument.
    explicit ProfileScene(const FakeReply &profile, const QByteArray &catalog = LiveControlFixture::twoMemberships(),
                          QSize size = Scene::fullHd)
        : Scene(OnControl{.catalog = catalog,
                          .script = [profile](LiveControlFixture &control) {
                              control.server.route("POST", "/members/profile", profile);
                          }},
                size)
    {
    }
    // Takes a caller's own boot function, as codeHint does to boot the preview service.
    ProfileScene(const typename Scene::Boot &boot, QSize size) : Scene(boot, size) {}

    // The find page, the profile's first.
    Page *openFind()
    {
        // Opening the profile flow first puts the controller on the find step, which is the page
        // that show() then builds.
        this->controller->openProfile();
        return this->show();
    }
    // The kiosk at the profile page, once Control has answered a scan.
    void scanCard()
    {
        // The flow must be opened before the scan; begin() starts the scan task and
        // `pending->done` marks its end.
        this->controller->openProfile();
        auto pending = begin(this->controller->profileScan(QStringLiteral("1000001207")));
        // If Control never answers, this only warns; the caller's later checks on the step or the
        // page are what fail.
        if (!Scene::settle([&] { return pending->done; }))
            qWarning("no profile");
    }
    // The profile page, on screen.
    Page *openProfile()
    {
        scanCard();
        return this->show();
    }

    // Reads the text of the named StyledLabel; the label has to exist.
    QString text(const QString &name) const { return this->template find<StyledLabel>(name)->text(); }

    // Types only into the widget that has focus, and only if that widget is the reader input.
    // Returning false otherwise lets QVERIFY(read(...)) also prove that the reader held the focus.
    // An empty string with enter=true sends Return alone.
    bool read(const QString &keys, bool enter = false) const
    {
        QWidget *focus = QApplication::focusWidget();
        if (!focus || focus->objectName() != u"profileReaderInput")
            return false;
        QTest::keyClicks(focus, keys);
        if (enter)
            QTest::keyClick(focus, Qt::Key_Return);
        return true;
    }
    // QVERIFY2 in a helper records the failure and returns from tap only; the calling test goes
    // on.
    void tap(OnScreenKeyboard *keyboard, const QString &key) const
    {
        KeyboardKey *k = keyboard->keyLabelled(key);
        QVERIFY2(k, qPrintable(key));
        QTest::mouseClick(k, Qt::LeftButton);
    }

    // What the kiosk asked Control for, in order: the scan or the e-mail.
    QStringList asked() const
    {
        QStringList out;
        for (const RecordedRequest &r : this->control->server.requests())
            if (r.target == u"/members/profile") {
                const QJsonObject body = QJsonDocument::fromJson(r.body).object();
                out << body.value(body.contains(u"scan") ? QStringLiteral("scan") : QStringLiteral("email")).toString();
            }
        return out;
    }
};

// The preview service, its data from a portal on loopback.
PageScene<ProfileCodeScreen>::Boot bootPreview(LiveControlFixture &portal)
{
    // The preview answers with an empty config and the two-membership catalog.
    const QByteArray data = j("{'config':{},'catalog':") + LiveControlFixture::twoMemberships() + "}";
    portal.server.route("GET", "/api/kiosk/preview", FakeReply::json(200, data));
    // The boot function captures the portal by reference, so the portal must outlive the scene;
    // codeHint declares it before the scene for that reason.
    return [&portal](ManualScheduler &clock, MemoryTokenStore &tokens) {
        // The preview and setup flags are stored before the controller is created and booted.
        LiveControlFixture::storeSettings({{"preview", true}, {"setup_done", true}});
        auto controller = std::make_unique<KioskController>(
            clock, KioskController::Options{&tokens, portal.server.url(QStringLiteral("/api/kiosk/preview"))});
        runTask(controller->boot());
        return controller;
    };
}

} // namespace


class TestProfileScreens : public QObject {
    Q_OBJECT

private:
    // As a member, the temporary settings folder lasts for the whole test object and is shared by
    // every slot.
    TempSettings m_settingsFolder;

private slots:
    void initTestCase() { loadKioskFonts(); }

    // A reader's characters become one scan: at once with Enter, also a
    // short one; without Enter only four or more, once the reader has been
    // quiet; fewer stay for what the reader sends next.
    void readerScans_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("three characters, no Enter") << "123" << false << QStringList{};
        QTest::newRow("four characters, no Enter") << "1234" << false << QStringList{"1234"};
        QTest::newRow("three characters and Enter") << "123" << true << QStringList{"123"};
        QTest::newRow("card and Enter") << "1000001207" << true << QStringList{"1000001207"};
    }
    void readerScans()
    {
        QFETCH(QString, keys);
        QFETCH(bool, enter);
        QFETCH(QStringList, asked);
        // With FakeReply::never() as the profile reply, the test expects profileBusy to stay true
        // once a scan is sent, so the flow never moves on and only the requests are counted.
        ProfileScene<ProfileFindScreen> scene(FakeReply::never());
        auto *page = scene.openFind();
        QVERIFY(scene.read(keys, enter));
        // A read without Enter is sent only after the quiet time. Checking one tick before quietMs
        // that nothing is busy, then advancing the last tick, pins that time exactly.
        if (!enter && !asked.isEmpty()) {
            scene.clock.advance(ReaderScan::quietMs - 1);
            QVERIFY(!scene.controller->profileBusy());
            scene.clock.advance(1);
        }
        QCOMPARE(scene.controller->profileBusy(), !asked.isEmpty());
        // Long after: still nothing more, and a short read is kept.
        scene.clock.advance(10'000);
        if (!asked.isEmpty())
            QVERIFY(scene.settle([&] { return scene.asked().size() == asked.size(); }));
        // The settle is expected to fail: a short wait during which no further request arrives.
        QVERIFY(!scene.settle([&] { return scene.asked().size() > asked.size(); }, 300));
        QCOMPARE(scene.asked(), asked);
        // The field keeps the typed characters only when nothing was sent; a sent scan empties it.
        QCOMPARE(page->scanText().text(), asked.isEmpty() ? keys : QString());
        if (asked.isEmpty()) {
            // The kept characters go in front of the card that follows.
            QVERIFY(scene.read(QStringLiteral("4567"), true));
            QVERIFY(scene.settle([&] { return scene.asked().size() == 1; }));
            QCOMPARE(scene.asked(), QStringList{keys + QStringLiteral("4567")});
        }
    }

    // A scan while a request runs is ignored by the flow, but the field
    // is emptied all the same.
    void scanWhileBusyStillEmptiesTheField()
    {
        ProfileScene<ProfileFindScreen> scene(FakeReply::never());
        auto *page = scene.openFind();
        QVERIFY(scene.read(QStringLiteral("1000001207"), true));
        QVERIFY(scene.settle([&] { return scene.asked().size() == 1; }));
        // While the first request runs, the busy marker shows, the status reads "…" and the camera
        // button is disabled.
        QVERIFY(scene.shown(QStringLiteral("profileScanBusy")));
        QCOMPARE(scene.text(QStringLiteral("profileScanStatusText")), QStringLiteral("…"));
        QVERIFY(!scene.find(QStringLiteral("profileCameraButton"))->isEnabled());
        // The second scan is read and the field empties, but the request count must stay at one.
        QVERIFY(scene.read(QStringLiteral("5555"), true));
        QCOMPARE(page->scanText().text(), QString());
        QVERIFY(!scene.settle([&] { return scene.asked().size() > 1; }, 300));
    }

    // In e-mail mode the reader types the address, never a scan, and its
    // Enter asks for a code.
    void emailModeTakesTheReader()
    {
        ProfileScene<ProfileFindScreen> scene;
        auto *page = scene.openFind();
        // There is no keyboard and no send button until the e-mail field is tapped.
        QVERIFY(!page->keyboard());
        QVERIFY(!scene.shown(QStringLiteral("profileSendCode")));
        scene.click(QStringLiteral("profileEmailField"));
        QVERIFY(page->emailMode());
        QVERIFY(scene.find<KioskTextField>(QStringLiteral("profileEmailField"))->isFocusedField());
        QVERIFY(scene.shown(QStringLiteral("profileKeyboard")));
        QCOMPARE(page->keyboard()->state().layout, KeyboardLayout::email);
        QVERIFY(page->keyboard()->keyLabelled(QStringLiteral("Send me a code")));
        // The send button is disabled while the address is empty.
        QVERIFY(!scene.find(QStringLiteral("profileSendCode"))->isEnabled());

        // In e-mail mode, reader characters land in the e-mail field, the scan field stays empty,
        // and no quiet-time scan starts even after 10 s.
        QVERIFY(scene.read(QStringLiteral("ana@example.com")));
        QCOMPARE(page->emailText().text(), QStringLiteral("ana@example.com"));
        QCOMPARE(page->scanText().text(), QString());
        scene.clock.advance(10'000);
        QVERIFY(!scene.controller->profileBusy());
        QVERIFY(scene.find(QStringLiteral("profileSendCode"))->isEnabled());
        // An empty string with Enter sends Return alone, which in e-mail mode asks for a code and
        // disables the button while busy.
        QVERIFY(scene.read(QString(), true));
        QVERIFY(scene.controller->profileBusy());
        QVERIFY(!scene.find(QStringLiteral("profileSendCode"))->isEnabled());
        // After the demo's profile delay the flow is on the code step, with the address recorded.
        scene.clock.advance(demoProfileMs);
        QCOMPARE(scene.controller->step(), KioskStep::profileCode);
        QCOMPARE(scene.controller->profileEmail(), QStringLiteral("ana@example.com"));
    }

    // The send button only for an address that looks right; its spaces go.
    void sendButtonFollowsTheAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("right, spaces around") << "  ana@example.com " << true;
        QTest::newRow("no dot after the @") << "ana@example" << false;
        QTest::newRow("two @") << "ana@@example.com" << false;
        QTest::newRow("space inside") << "ana @example.com" << false;
    }
    void sendButtonFollowsTheAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, enabled);
        ProfileScene<ProfileFindScreen> scene;
        auto *page = scene.openFind();
        scene.click(QStringLiteral("profileEmailField"));
        QVERIFY(scene.read(address));
        QCOMPARE(scene.find(QStringLiteral("profileSendCode"))->isEnabled(), enabled);
        scene.tap(page->keyboard(), QStringLiteral("Send me a code"));
        QCOMPARE(scene.controller->profileBusy(), enabled);
        if (enabled) {
            scene.clock.advance(demoProfileMs);
            QCOMPARE(scene.controller->profileEmail(), QStringLiteral("ana@example.com"));
        }
    }

    // A QR code shown to the camera opens the profile as a reader's scan
    // would; the reader has the focus again afterwards.
    void cameraOpensTheProfile()
    {
        CameraDesk desk;
        // The fake camera gets a single picture, a JPG scene holding a QR code of the card number;
        // desk.opened records each time the camera opens.
        desk.camera->pictures = {qrScene(QStringLiteral("1000001207"), "JPG")};
        ProfileScene<ProfileFindScreen> scene;
        auto *page = scene.openFind();
        scene.click(QStringLiteral("profileCameraButton"));
        QCOMPARE(desk.opened, QList<bool>{true});
        QVERIFY(scene.settle([&] { return scene.controller->profileBusy(); }));
        // Focus goes back to the reader input as soon as the scan is busy, before the answer
        // arrives.
        QCOMPARE(QApplication::focusWidget(), page->readerInput());
        // The scanner closes on its own clock before the demo answers.
        for (int i = 0; i < 50 && scene.controller->profileBusy(); ++i) {
            scene.clock.advance(100);
            QCoreApplication::processEvents();
        }
        QCOMPARE(scene.controller->step(), KioskStep::profile);
        QCOMPARE(scene.controller->profile()->id, 1207);
    }

    // The e-mail typed before comes back on the find page.
    void findPagePrefillsTheLastAddress()
    {
        ProfileScene<ProfileFindScreen> scene;
        scene.controller->openProfile();
        // The address has spaces around it; after the demo answers, back() returns to the find
        // page, where the field holds the trimmed address and e-mail mode is off.
        auto pending = begin(scene.controller->profileByEmail(QStringLiteral(" petra@example.com ")));
        scene.clock.advance(demoProfileMs);
        QVERIFY(pending->done);
        scene.controller->back();
        QCOMPARE(scene.controller->step(), KioskStep::profileFind);
        auto *page = scene.show();
        QCOMPARE(page->emailText().text(), QStringLiteral("petra@example.com"));
        QVERIFY(!page->emailMode());
    }

    // What went wrong shows in red under the cards.
    void failuresShowTheirText_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        const QString unavailable = QStringLiteral("My profile is not available on this kiosk yet.");
        const QString unreachable = QStringLiteral("Your profile cannot be loaded right now. Try again in a moment.");
        // The same HTTP 200 gives different messages: an empty object means no such card, while a
        // member whose id is not a number counts as a load failure, like status 500.
        QTest::newRow("nobody") << 200 << QByteArray("{}")
                                << "We could not find that card. Try again, or use your email.";
        QTest::newRow("404") << 404 << QByteArray(j("{'error':'not found'}")) << unavailable;
        QTest::newRow("501") << 501 << QByteArray(j("{'error':'not implemented'}")) << unavailable;
        QTest::newRow("429") << 429 << QByteArray(j("{'error':'slow down'}"))
                             << "Too many codes asked for. Try again in a few minutes.";
        QTest::newRow("500") << 500 << QByteArray(j("{'error':'broken'}")) << unreachable;
        QTest::newRow("bad data") << 200 << QByteArray(j("{'member':{'id':'x'}}")) << unreachable;
    }
    void failuresShowTheirText()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        ProfileScene<ProfileFindScreen> scene(FakeReply::json(status, body));
        auto *page = scene.openFind();
        QVERIFY(!scene.shown(QStringLiteral("profileFindErrorBox")));
        QVERIFY(scene.read(QStringLiteral("1000001207"), true));
        // Every failure leaves the flow on the find step, shows the red error box and gives the
        // focus back to the reader, so the next card can be read at once.
        QVERIFY(scene.settle([&] { return !scene.controller->profileBusy(); }));
        QCOMPARE(scene.controller->step(), KioskStep::profileFind);
        QVERIFY(scene.shown(QStringLiteral("profileFindErrorBox")));
        auto *label = scene.find<StyledLabel>(QStringLiteral("profileFindError"));
        QCOMPARE(label->text(), error);
        QCOMPARE(label->textColor(), red);
        QCOMPARE(QApplication::focusWidget(), page->readerInput());
    }

    // The code page: the sixth digit checks the code,
    // a seventh typed meanwhile is cut and refused, which empties the field
    // while the first check goes on.
    void sixthDigitOpensTheProfile()
    {
        ProfileScene<ProfileCodeScreen> scene;
        scene.controller->openProfile();
        auto asked = begin(scene.controller->profileByEmail(QStringLiteral("ana@example.com")));
        scene.clock.advance(demoProfileMs);
        QCOMPARE(scene.controller->step(), KioskStep::profileCode);
        auto *page = scene.show();
        // The subtitle is expected to quote the masked address and how long the code stays valid.
        QCOMPARE(scene.text(QStringLiteral("profileCodeSub")),
                 QStringLiteral("We sent a 6-digit code to a***@example.com. It works for 10 minutes."));
        QCOMPARE(page->keyboard()->state().layout, KeyboardLayout::numeric);
        // Five digits leave the flow idle. The sixth starts the check and disables "resend". The
        // seventh, "9", is refused and empties the field while the first check goes on, which then
        // opens member 4821 after demoVerifyMs.
        for (const QChar digit : QStringLiteral("48071"))
            scene.tap(page->keyboard(), digit);
        QVERIFY(!scene.controller->profileBusy());
        scene.tap(page->keyboard(), QStringLiteral("5"));
        QVERIFY(scene.controller->profileBusy());
        QVERIFY(!scene.find(QStringLiteral("profileResend"))->isEnabled());
        scene.tap(page->keyboard(), QStringLiteral("9"));
        QCOMPARE(page->codeText().text(), QString());
        QVERIFY(scene.controller->profileBusy());
        scene.clock.advance(demoVerifyMs);
        QCOMPARE(scene.controller->step(), KioskStep::profile);
        QCOMPARE(scene.controller->profile()->id, 4821);
    }

    // The demo and the preview tell the code, each in its own words.
    void codeHint_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::addColumn<QString>("hint");
        QTest::newRow("demo") << false << "Demo: the code is 480715 (any six digits work)";
        QTest::newRow("preview") << true
                                 << "Preview: no email is sent, any six digits open the profile (e.g. 480715)";
    }
    void codeHint()
    {
        QFETCH(bool, preview);
        QFETCH(QString, hint);
        // Declared before the scene, because bootPreview captures it by reference; the demo rows
        // never use it.
        LiveControlFixture portal; // the preview's, unused by the demo
        ProfileScene<ProfileCodeScreen> scene(
            preview ? bootPreview(portal) : PageScene<ProfileCodeScreen>::Boot(bootDemoKiosk), QSize(1080, 1920));
        scene.controller->openProfile();
        auto asked = begin(scene.controller->profileByEmail(QStringLiteral("ana@example.com")));
        scene.clock.advance(demoProfileMs);
        QVERIFY(asked->done);
        QCOMPARE(scene.controller->step(), KioskStep::profileCode);
        scene.show();
        QCOMPARE(scene.text(QStringLiteral("profileCodeHint")), hint);
        // The hint is expected in the page palette's primaryText tone.
        QCOMPARE(scene.find<StyledLabel>(QStringLiteral("profileCodeHint"))->textColor(),
                 KioskColors::of(scene.page).palette.primaryText);
    }

    // The keys sit under the code, the way to a new code under the keys,
    // each across the page's width rather than beside another; a screen too
    // short for the code and all of the keys together (1280 x 800 among
    // them) docks the keys at the foot of the page instead.
    void codeKeysSitUnderTheField_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("docked");
        QTest::newRow("1920x1080") << QSize(1920, 1080) << false;
        QTest::newRow("1280x800") << QSize(1280, 800) << true;
        QTest::newRow("1080x1920") << QSize(1080, 1920) << false;
        QTest::newRow("800x600") << QSize(800, 600) << true;
    }
    void codeKeysSitUnderTheField()
    {
        QFETCH(QSize, size);
        QFETCH(bool, docked);
        ProfileScene<ProfileCodeScreen> scene(size);
        scene.controller->openProfile();
        auto asked = begin(scene.controller->profileByEmail(QStringLiteral("ana@example.com")));
        scene.clock.advance(demoProfileMs);
        QCOMPARE(scene.controller->step(), KioskStep::profileCode);
        auto *page = scene.show();
        // Posted layout events are flushed first, so the geometry reflects the laid-out page and
        // not its first sizes.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // Maps each widget's origin into window coordinates; a missing widget gives a null QRect.
        const auto place = [&](const QString &name) {
            QWidget *w = scene.find(name);
            return w ? QRect(w->mapTo(scene.window.get(), QPoint()), w->size()) : QRect();
        };
        const QRect sub = place(QStringLiteral("profileCodeSub"));
        const QRect field = place(QStringLiteral("profileCodeField"));
        const QRect keys = place(QStringLiteral("profileCodeKeyboard"));
        const QRect resend = place(QStringLiteral("profileResend"));
        QVERIFY(field.top() >= sub.bottom());
        QVERIFY2(keys.top() > field.bottom(), "the keys are not under the code");
        // Under, not beside: the keys span the field's side of the page.
        QVERIFY(keys.left() <= field.left() && keys.right() >= field.right());
        // Docked keys stay put under the page, which scrolls the button by.
        if (!docked)
            QVERIFY2(resend.top() > keys.bottom(), "the new code button is not under the keys");
        // layoutFaults is expected to report nothing for the page body at every size.
        QCOMPARE(layoutFaults(page->body()), QStringList{});
    }

    // A wrong code: the reason under the field, the field empty for the next
    // try, the same page.
    // The field empties and says why, where the customer can read it: on a
    // short screen the docked keys leave little of the page in view.
    void wrongCodeEmptiesTheField_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1920x1080") << QSize(1920, 1080);
        QTest::newRow("800x600") << QSize(800, 600);
    }
    void wrongCodeEmptiesTheField()
    {
        QFETCH(QSize, size);
        // Control answers the e-mail with a challenge and the verify call with 422, with two tries
        // left.
        ProfileScene<ProfileCodeScreen> scene(FakeReply::json(200, j("{'challenge':'c-1','email':'a***@example.com'}")),
                                              LiveControlFixture::twoMemberships(), size);
        scene.control->server.route("POST", "/members/profile/verify",
                                    FakeReply::json(422, j("{'reason':'wrong','tries_left':2}")));
        scene.controller->openProfile();
        auto asked = begin(scene.controller->profileByEmail(QStringLiteral("ana@example.com")));
        QVERIFY(scene.settle([&] { return asked->done; }));
        auto *page = scene.show();
        // The code hint is absent on a real Control.
        QVERIFY(!scene.shown(QStringLiteral("profileCodeHint")));
        for (const QChar digit : QStringLiteral("123456"))
            scene.tap(page->keyboard(), digit);
        QVERIFY(scene.settle([&] { return !scene.controller->profileBusy(); }));
        QCOMPARE(page->codeText().text(), QString());
        QCOMPARE(scene.controller->step(), KioskStep::profileCode);
        const QString wrong = QStringLiteral("That code is not right. 2 tries left.");
        QCOMPARE(scene.controller->profileError(), std::optional<QString>(wrong));
        auto *message = scene.find<StyledLabel>(QStringLiteral("fieldError"));
        QVERIFY(message);
        QCOMPARE(message->text(), wrong);
        // Whichever area scrolls the field: the page's or the form's own.
        const auto inView = [](const QWidget *w, const QRect &part) {
            for (QWidget *up = w->parentWidget(); up; up = up->parentWidget())
                if (auto *scroll = qobject_cast<QScrollArea *>(up))
                    return w->isVisible()
                           && scroll->viewport()->rect().contains(part.translated(w->mapTo(scroll->viewport(), QPoint())));
            return w->isVisible();
        };
        auto *field = page->findChild<KioskTextField *>();
        // The message whole, and the box at least along the line of digits.
        const QRect digits = field->boxRect().adjusted(0, 8, 0, -8);
        // QTRY_VERIFY retries until the condition holds or times out, which gives scrolling into
        // view time to happen.
        QTRY_VERIFY(inView(message, message->rect()) && inView(field, digits));
    }

    // The days left: amber from five on down, and the last day by name.
    void daysLeft_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("urgent");
        // Five days or fewer count as urgent, and zero reads "Last day today".
        QTest::newRow("6") << 6 << "6 days left" << false;
        QTest::newRow("5") << 5 << "5 days left" << true;
        QTest::newRow("0") << 0 << "Last day today" << true;
    }
    void daysLeft()
    {
        QFETCH(int, days);
        QFETCH(QString, text);
        QFETCH(bool, urgent);
        ProfileScene<ProfileScreen> scene(FakeReply::json(
            200, profileJson(membership(j("'end_date':'2027-03-31','days_left':") + QByteArray::number(days)))));
        scene.openProfile();
        auto *label = scene.find<StyledLabel>(QStringLiteral("profileDaysLeft"));
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        // Amber in its readable tone: the raw amber reads at 3.2:1 on white.
        const KioskPalette palette = KioskColors::of(label).palette;
        // Urgent text uses warningText rather than the raw warning tone.
        QCOMPARE(label->textColor(), urgent ? palette.warningText : palette.text);
        QCOMPARE(palette.warning, amber);
        QVERIFY(scene.text(QStringLiteral("profileValidUntil")).startsWith(QStringLiteral("Valid until ")));
    }

    void visitsBar_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("share");
        QTest::newRow("0 of 0") << 0 << 0 << "0 of 0 visits left" << 0.0;
        QTest::newRow("3 of 12") << 3 << 12 << "3 of 12 visits left" << 0.25;
    }
    void visitsBar()
    {
        QFETCH(int, left);
        QFETCH(int, total);
        QFETCH(QString, text);
        QFETCH(qreal, share);
        const QByteArray visits = j("'visits_left':") + QByteArray::number(left) + j(",'visits_total':")
                                  + QByteArray::number(total);
        // This membership has visits but no days_left, and the test expects no days-left label at
        // all.
        ProfileScene<ProfileScreen> scene(FakeReply::json(200, profileJson(membership(visits))));
        scene.openProfile();
        QCOMPARE(scene.text(QStringLiteral("profileVisitsLeft")), text);
        // Share is left over total: 3 of 12 gives 0.25, and 0 of 0 gives 0.
        QCOMPARE(scene.find<VisitsBar>(QStringLiteral("profileVisitsBar"))->share(), share);
        QVERIFY(!scene.find(QStringLiteral("profileDaysLeft")));
    }

    void statusChip_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("active") << "active" << "Active" << QColor(0x16, 0xA3, 0x4A);
        QTest::newRow("pending") << "pending" << "Starts soon" << amber;
        // An unknown status shows "profile_status_" followed by the status, in amber.
        QTest::newRow("unknown") << "paused" << "profile_status_paused" << amber;
    }
    void statusChip()
    {
        QFETCH(QString, status);
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        ProfileScene<ProfileScreen> scene(FakeReply::json(
            200, profileJson(j("[{'name':'Monthly','status':'") + status.toUtf8() + j("','days_left':9}]"))));
        scene.openProfile();
        auto *chip = scene.find<TintedPill>(QStringLiteral("profileStatusChip"));
        QCOMPARE(chip->text(), text);
        QCOMPARE(chip->color(), colour);
        // The text in the readable tone of the same colour.
        const KioskPalette palette = KioskColors::of(chip).palette;
        // The chip's text takes successText when its colour is the palette's success, and
        // warningText otherwise.
        QCOMPARE(chip->textColor(), colour == palette.success ? palette.successText : palette.warningText);
    }

    // A frozen membership wears the primary colour, and follows the theme.
    void frozenChipFollowsThePrimaryColour()
    {
        ProfileScene<ProfileScreen> scene(
            FakeReply::json(200, profileJson(j("[{'name':'Monthly','status':'frozen'}]"))));
        scene.openProfile();
        auto *chip = scene.find<TintedPill>(QStringLiteral("profileStatusChip"));
        QCOMPARE(chip->text(), QStringLiteral("Frozen"));
        // Both the fill and the text come from the current palette's primary tones, not from a
        // fixed colour.
        QCOMPARE(chip->color(), KioskColors::of(chip).palette.primary);
        QCOMPARE(chip->textColor(), KioskColors::of(chip).palette.primaryText);
    }

    // Tiles: products first and a gift card where there is room; nothing to
    // buy leaves the whole section out.
    void shopSection_data()
    {
        QTest::addColumn<QByteArray>("catalog");
        QTest::addColumn<int>("productTiles");
        QTest::addColumn<bool>("giftTile");
        const QByteArray memberships = j("'memberships':[{'id':1,'name':'Monthly','amount':150000}]");
        // Four products fill every slot, so there is no gift tile; one product leaves room;
        // memberships alone hide the whole section.
        QTest::newRow("four products, gift cards on")
            << "{" + memberships
                   + j(",'products':[{'id':11,'name':'Water','amount':5000},{'id':12,'name':'Towel','amount':20000},")
                     + j("{'id':13,'name':'Shake','amount':15000},{'id':14,'name':'Bar','amount':9000}],")
                     + j("'gift_cards':{'enabled':true,'amounts':[100000]}}")
            << 4 << false;
        QTest::newRow("one product, gift cards on")
            << "{" + memberships
                   + j(",'products':[{'id':11,'name':'Water','amount':5000}],'gift_cards':{'enabled':true,'amounts':[100000]}}")
            << 1 << true;
        QTest::newRow("nothing to buy") << "{" + memberships + "}" << 0 << false;
    }
    void shopSection()
    {
        QFETCH(QByteArray, catalog);
        QFETCH(int, productTiles);
        QFETCH(bool, giftTile);
        ProfileScene<ProfileScreen> scene(FakeReply::json(200, profileJson(membership(j("'days_left':9")))), catalog);
        scene.openProfile();
        const bool section = productTiles > 0 || giftTile;
        QCOMPARE(scene.shown(QStringLiteral("profileShopTitle")), section);
        QCOMPARE(scene.shown(QStringLiteral("profileShopGrid")), section);
        // Product tiles are counted by their shared object name.
        QCOMPARE(int(scene.page->findChildren<QWidget *>(QStringLiteral("profileShopTile")).size()), productTiles);
        QCOMPARE(scene.shown(QStringLiteral("profileGiftCardTile")), giftTile);
    }

    // Where each button of the profile leads.
    void profileButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<KioskStep>("step");
        QTest::newRow("renew") << "profileRenew" << KioskStep::catalog;
        QTest::newRow("a product") << "profileShopTile" << KioskStep::summary;
        QTest::newRow("gift card") << "profileGiftCardTile" << KioskStep::giftcard;
        QTest::newRow("done") << "profileDone" << KioskStep::attract;
    }
    void profileButtons()
    {
        QFETCH(QString, button);
        QFETCH(KioskStep, step);
        // The catalog has one product and gift cards on, so every button in the table exists on
        // the page.
        const QByteArray catalog =
            j("{'memberships':[{'id':1,'name':'Monthly','amount':150000}],")
            + j("'products':[{'id':11,'name':'Water','amount':5000}],'gift_cards':{'enabled':true,'amounts':[100000]}}");
        ProfileScene<ProfileScreen> scene(FakeReply::json(200, profileJson(membership(j("'days_left':9")))), catalog);
        scene.openProfile();
        QCOMPARE(scene.controller->step(), KioskStep::profile);
        scene.click(button);
        // Every button except "done" carries the profile into a sale: fromProfile is set and
        // memberMatch is member 4821. "Done" returns to attract.
        if (step != KioskStep::attract) {
            QVERIFY(scene.controller->fromProfile());
            QCOMPARE(scene.controller->memberMatch()->id, 4821);
            QCOMPARE(scene.controller->step(), step);
        } else {
            QCOMPARE(scene.controller->step(), step);
        }
    }

    // Without a profile (the flow ended under the page) there is nothing to show.
    void noProfileShowsNothing()
    {
        // A demo scene opened without a scan, so the controller has no profile: no avatar and an
        // empty body are expected.
        ProfileScene<ProfileScreen> scene;
        scene.controller->openProfile();
        auto *page = scene.show();
        QVERIFY(!page->avatar());
        QCOMPARE(page->body()->findChildren<QWidget *>().size(), 0);
    }

    // Without a membership: an invitation to choose one, which starts a sale.
    void noMembershipInvitesToChooseOne()
    {
        // An empty membership list and zero visits.
        ProfileScene<ProfileScreen> scene(FakeReply::json(200, profileJson("[]", 0)));
        scene.openProfile();
        QCOMPARE(scene.text(QStringLiteral("profileNoMembership")), QStringLiteral("No active membership"));
        QCOMPARE(scene.text(QStringLiteral("profileNoVisits")), QStringLiteral("No visits yet."));
        QCOMPARE(scene.find<BigButton>(QStringLiteral("profileRenew"))->label(), QStringLiteral("Choose a membership"));
        scene.click(QStringLiteral("profileRenew"));
        QCOMPARE(scene.controller->step(), KioskStep::catalog);
    }

    // The design gallery's member, dated by the clock the gallery renders
    // with: her last visit reads "Yesterday, 18:05" on whatever day the
    // pictures are made.
    void galleryMemberIsDatedByTheGalleryClock()
    {
        ProfileScene<ProfileScreen> scene(FakeReply::json(404, "{}"));
        // The clock is set before the gallery answer is built from it, and the answer replaces the
        // 404 route. The membership ends 23 days after 20 November 2024, which is 13 December.
        scene.clock.setNow(QDateTime(QDate(2024, 11, 20), QTime(9, 30)));
        scene.control->server.route(
            "POST", "/members/profile",
            FakeReply::json(200, GalleryProfile::answer(
                                     scene.clock, GalleryProfile::membership(scene.clock, "active", 23), 3)));
        scene.openProfile();
        const QList<StyledLabel *> visits = scene.page->findChildren<StyledLabel *>(QStringLiteral("profileVisit"));
        QCOMPARE(visits.size(), 3);
        QCOMPARE(visits.first()->text(), QStringLiteral("Yesterday, 18:05"));
        QCOMPARE(visits.at(1)->text(), QStringLiteral("Sunday, 17:05"));
        QCOMPARE(scene.text(QStringLiteral("profileDaysLeft")), QStringLiteral("23 days left"));
        QCOMPARE(scene.text(QStringLiteral("profileValidUntil")), QStringLiteral("Valid until 13 December 2024"));
    }

    // Five hundred visits and a name of three hundred characters: the name
    // ends in an ellipsis on two lines and nothing covers anything.
    void hugeProfileLaysOut_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1920x1080") << QSize(1920, 1080);
        QTest::newRow("1080x1920") << QSize(1080, 1920);
        QTest::newRow("800x600") << QSize(800, 600);
    }
    void hugeProfileLaysOut()
    {
        QFETCH(QSize, size);
        // "Ana " plus 296 letters makes 300 characters, the length checked below.
        const QByteArray name = QByteArray("Ana ") + QByteArray("w").repeated(296);
        const QByteArray longProduct = QByteArray("x").repeated(120);
        const QByteArray catalog = j("{'memberships':[{'id':1,'name':'Monthly','amount':150000}],'products':[{'id':11,'name':'")
                                   + longProduct
                                   + j("','amount':5000}],'gift_cards':{'enabled':true,'amounts':[100000]}}");
        const QByteArray left = membership(j("'days_left':9,'visits_left':3,'visits_total':12"));
        ProfileScene<ProfileScreen> scene(FakeReply::json(200, profileJson(left, 500, name)), catalog, size);
        auto *page = scene.openProfile();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        auto *label = scene.find<StyledLabel>(QStringLiteral("profileName"));
        QCOMPARE(label->text().size(), 300);
        // The shown text ends in U+2026, the ellipsis, while text() keeps the full name.
        QVERIFY(label->shownText().endsWith(QChar(0x2026)));
        QCOMPARE(int(scene.page->findChildren<QWidget *>(QStringLiteral("profileVisit")).size()), 500);
        QCOMPARE(layoutFaults(page->body()), QStringList{});
    }

    // The avatar: the photo from the profile's address, or the initials
    // when it cannot be had.
    void avatarPhotoOrInitials_data()
    {
        QTest::addColumn<bool>("served");
        QTest::newRow("photo") << true;
        QTest::newRow("missing photo") << false;
    }
    void avatarPhotoOrInitials()
    {
        QFETCH(bool, served);
        ProfileScene<ProfileScreen> scene(
            FakeReply::json(200, profileJson("[]", 1, "Ana Marija Stojanova", j(",'photo':'face-4821.png'"))));
        // A 64x48 PNG encoded in memory; it is served at the photo's address only in the "photo"
        // row.
        QImage face(64, 48, QImage::Format_RGB32);
        face.fill(Qt::darkCyan);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        face.save(&buffer, "PNG");
        if (served)
            scene.control->server.route("GET", "/assets/face-4821.png", FakeReply::raw(200, "image/png", png));
        // Watched from before the page's first event: the photo may come
        // while the page settles on screen.
        scene.scanCard();
        scene.makeWindow();
        // The page is created by hand so the spy can be attached before hold() shows it.
        auto *page = new ProfileScreen(*scene.controller, scene.window.get());
        QSignalSpy settled(page->avatar(), &ProfileAvatar::photoSettled);
        scene.hold(page);
        // isEmpty() || wait(5000) accepts a signal that has already come as well as one still on
        // its way.
        QVERIFY(!settled.isEmpty() || settled.wait(5000));
        QCOMPARE(page->avatar()->showsPhoto(), served);
        // The initials are the same whether or not the photo loads.
        QCOMPARE(page->avatar()->initials(), QStringLiteral("AM"));
        // The photo is requested in both rows, and each request must carry the expected
        // Authorization header.
        bool asked = false;
        for (const RecordedRequest &r : scene.control->server.requests())
            if (r.target.startsWith(u"/assets/face-")) {
                asked = true;
                QCOMPARE(r.header("Authorization"), QByteArray("Bearer secret"));
            }
        QVERIFY(asked);
    }

    // Every text follows a change of language.
    void textsFollowTheLanguage()
    {
        ProfileScene<ProfileFindScreen> scene;
        scene.openFind();
        // The language changes while the page is already shown; the test expects its texts and
        // accessible names to update without reopening the page.
        scene.controller->setLanguage(QStringLiteral("mk"));
        QCOMPARE(scene.text(QStringLiteral("profileFindTitle")), QStringLiteral("Мој профил"));
        QCOMPARE(scene.find<BigButton>(QStringLiteral("profileCameraButton"))->accessibleName(),
                 QStringLiteral("Скенирај со камера"));
        QCOMPARE(scene.find(QStringLiteral("profileEmailCard"))->accessibleName(),
                 QStringLiteral("Или користете е-пошта"));
    }
};

KIOSK_TEST_MAIN(TestProfileScreens)
#include "test_profile_screens.moc"
