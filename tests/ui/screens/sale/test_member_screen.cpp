#include "../../chrome/chrome_fixture.h"
#include "live_control_fixture.h"
#include "scripted_camera.h"
#include "temp_settings.h"
#include "ui/access/kiosk_accessibility.h"
#include "ui/chrome/scaffold_header.h"
#include "ui/chrome/kiosk_scaffold.h"
#include "ui/screens/sale/member_screen.h"
#include "ui/theming/kiosk_fonts.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/big_button.h"
#include "ui/widgets/camera_qr_scanner.h"
#include "ui/widgets/keyboard_key.h"
#include "ui/widgets/kiosk_text_field.h"
#include "ui/widgets/on_screen_keyboard.h"
#include "ui/widgets/reader_input.h"
#include "test_main.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

namespace {

constexpr int demoAnswerMs = 500; // the demo's member search takes this long
const QString cardOfMemberB = QStringLiteral("1000001207");
const QString notFound = QStringLiteral("We could not find that account. Try again or sign up as new.");

// Whether `w` is whole in view on the member page's frame: in the scrolled
// body's visible part, or in the dock under it.
bool memberPartInView(KioskScaffold *frame, QWidget *w)
{
    const QScrollArea *scroll = frame->scrollArea();
    const QRect seen(w->mapTo(frame, QPoint(0, 0)), w->size());
    const QRect viewport(scroll->viewport()->mapTo(frame, QPoint(0, 0)), scroll->viewport()->size());
    const QRect dock =
        frame->docked() ? QRect(frame->docked()->mapTo(frame, QPoint(0, 0)), frame->docked()->size()) : QRect();
    return w->isVisible() && (viewport.contains(seen) || dock.contains(seen));
}

// The member page of a sale that has its membership, on the demo service or
// on a Control whose member search gives `answer`.
struct MemberScene : PageScene<MemberScreen> {
    explicit MemberScene(QSize size = fullHd) : PageScene(size) { open(); }
    explicit MemberScene(const FakeReply &answer, QSize size = fullHd)
        : PageScene(OnControl{.script = [answer](LiveControlFixture &control) {
                                  control.server.route("POST", "/members/find", answer);
                              }},
                    size)
    {
        open();
    }
    void open()
    {
        controller->start();
        controller->choose(controller->catalog().memberships.first());
        show();
    }

    // Keys as a reader types them: into whatever holds the focus, which must
    // be the page's reader input.
    bool read(const QString &keys, bool enter = false) const
    {
        QWidget *focus = QApplication::focusWidget();
        if (focus != page->readerInput())
            return false;
        QTest::keyClicks(focus, keys);
        if (enter)
            QTest::keyClick(focus, Qt::Key_Return);
        return true;
    }
    void tap(const QString &key) const
    {
        KeyboardKey *k = page->keyboard()->keyLabelled(key);
        QVERIFY2(k, qPrintable(key));
        QTest::mouseClick(k, Qt::LeftButton);
    }

    // What the kiosk asked Control's member search, in order.
    QStringList queries() const
    {
        QStringList out;
        for (const RecordedRequest &r : control->server.requests())
            if (r.target == u"/members/find")
                out << QJsonDocument::fromJson(r.body).object().value(QStringLiteral("query")).toString();
        return out;
    }
    bool lookupsReach(int n) const
    {
        return settle([&] { return queries().size() >= n; });
    }
};

const FakeReply nobody = FakeReply::json(200, R"({"member":null})");

enum class Typing { onScreen, hardware };
enum class Submit { doneKey, findButton, enter };
// What a tap on one of the cards does.
enum class CardTap { startsTyping, looksUp, choosesNew };

} // namespace

Q_DECLARE_METATYPE(Typing)
Q_DECLARE_METATYPE(Submit)
Q_DECLARE_METATYPE(CardTap)

class TestMemberScreen : public QObject {
    Q_OBJECT

private:
    TempSettings m_settingsFolder;

private slots:
    void initTestCase() { loadKioskFonts(); }

    // A member card on the reader finds its member and moves the sale on:
    // at once when the reader ends with Enter, else once the reader has been
    // quiet for the debounce time.
    void readerCardFindsTheMember_data()
    {
        QTest::addColumn<bool>("enter");
        QTest::newRow("card and Enter") << true;
        QTest::newRow("card without Enter") << false;
    }
    void readerCardFindsTheMember()
    {
        QFETCH(bool, enter);
        MemberScene scene;
        QVERIFY(scene.read(cardOfMemberB, enter));
        QCOMPARE(scene.page->scanText().text(), cardOfMemberB);
        if (!enter) {
            scene.clock.advance(MemberScreen::scanDebounceMs - 1);
            QVERIFY(!scene.page->busy());
            scene.clock.advance(1);
        }
        QVERIFY(scene.page->busy());
        scene.clock.advance(demoAnswerMs);
        QVERIFY(scene.controller->step() != KioskStep::member);
        QCOMPARE(scene.controller->memberMatch()->id, 1207);
        QVERIFY(!scene.controller->newMember());
    }

    // What reaches Control is exactly what the reader typed, once, and a card
    // not found leaves the reader ready for the next one.
    void readerTextReachesControl_data()
    {
        QTest::addColumn<QStringList>("bursts");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<QString>("query");
        QTest::newRow("card and Enter") << QStringList{"1000009999"} << true << "1000009999";
        QTest::newRow("card without Enter") << QStringList{"1000009999"} << false << "1000009999";
        QTest::newRow("five characters wait for Enter") << QStringList{"12345"} << true << "12345";
        QTest::newRow("three stray characters go in front of the card")
            << QStringList{"a7x", "1000009999"} << false << "a7x1000009999";
        QTest::newRow("spaces are sent as read") << QStringList{" 100000 "} << true << " 100000 ";
    }
    void readerTextReachesControl()
    {
        QFETCH(QStringList, bursts);
        QFETCH(bool, enter);
        QFETCH(QString, query);
        MemberScene scene(nobody);
        // Between bursts the reader is quiet far longer than the debounce:
        // a short start is never looked up by itself.
        for (qsizetype i = 0; i + 1 < bursts.size(); ++i) {
            QVERIFY(scene.read(bursts[i]));
            scene.clock.advance(10'000);
            QVERIFY(!scene.page->busy());
        }
        QVERIFY(scene.read(bursts.last()));
        if (query.size() < MemberScreen::scanMinimum) {
            scene.clock.advance(10'000);
            QVERIFY(!scene.page->busy());
            QCOMPARE(scene.page->scanText().text(), query);
        }
        if (enter)
            QVERIFY(scene.read(QString(), true));
        else
            scene.clock.advance(MemberScreen::scanDebounceMs);
        QVERIFY(scene.page->busy());
        QVERIFY(scene.settle([&] { return !scene.page->busy(); }));
        QCOMPARE(scene.queries(), QStringList{query});
        QCOMPARE(scene.page->scanText().text(), QString());
        // The debounce of the card read with Enter sends nothing more.
        scene.clock.advance(10'000);
        QCoreApplication::processEvents();
        QCOMPARE(scene.queries().size(), 1);
        QCOMPARE(QApplication::focusWidget(), scene.page->readerInput());
    }

    // Not found: the controller's words in red under the cards, the scan
    // text gone; the next read takes them away while it runs.
    void unknownCardShowsTheError()
    {
        MemberScene scene(nobody);
        QVERIFY(!scene.shown("memberErrorBox"));
        QVERIFY(scene.read(QStringLiteral("1000009999"), true));
        QVERIFY(scene.settle([&] { return !scene.page->busy(); }));
        QCOMPARE(scene.controller->step(), KioskStep::member);
        QVERIFY(scene.shown("memberErrorBox"));
        auto *error = scene.find<StyledLabel>("memberError");
        QCOMPARE(error->text(), notFound);
        QCOMPARE(error->textColor(), QColor(0xDC, 0x26, 0x26));
        QCOMPARE(error->accessibleName(), notFound);
        QCOMPARE(scene.page->scanText().text(), QString());

        scene.control->server.route("POST", "/members/find", FakeReply::never());
        QVERIFY(scene.read(cardOfMemberB, true));
        QVERIFY(scene.page->busy());
        QVERIFY(!scene.shown("memberErrorBox"));
        QVERIFY(scene.lookupsReach(2));
        QCOMPARE(scene.queries().last(), cardOfMemberB);
    }

    // While a lookup runs the page shows it, and a second read, the camera
    // and the find button do nothing.
    void busyWhileALookupRuns()
    {
        MemberScene scene(FakeReply::never());
        QVERIFY(scene.shown("memberScanBlink"));
        QVERIFY(!scene.shown("memberScanBusy"));
        QCOMPARE(scene.find<StyledLabel>("memberScanStatusText")->text(), QStringLiteral("Waiting for a scan…"));

        QVERIFY(scene.read(QStringLiteral("1000009999"), true));
        QVERIFY(scene.lookupsReach(1));
        QVERIFY(scene.page->busy());
        QVERIFY(scene.shown("memberScanBusy"));
        QVERIFY(!scene.shown("memberScanBlink"));
        QCOMPARE(scene.find<StyledLabel>("memberScanStatusText")->text(), QStringLiteral("…"));
        QVERIFY(!scene.find("memberCameraButton")->isEnabled());

        QVERIFY(scene.read(cardOfMemberB, true));
        scene.clock.advance(MemberScreen::scanDebounceMs);
        scene.click("memberTypedField");
        QVERIFY(scene.shown("memberFindButton"));
        QVERIFY(!scene.find("memberFindButton")->isEnabled());
        QVERIFY(scene.read(QStringLiteral("ana@example.com"), true));
        // Time for a second request to reach the server, had one been sent.
        QVERIFY(!scene.settle([&] { return scene.queries().size() > 1; }, 300));
        QCOMPARE(scene.queries(), QStringList{"1000009999"});
    }

    // Typing mode: the e-mail keyboard and Find my account; the typed text
    // is looked up only when the customer asks, never by the reader's
    // debounce.
    void typingFindsByEmail_data()
    {
        QTest::addColumn<Typing>("typing");
        QTest::addColumn<Submit>("submit");
        QTest::newRow("on-screen keys, done key") << Typing::onScreen << Submit::doneKey;
        QTest::newRow("on-screen keys, find button") << Typing::onScreen << Submit::findButton;
        QTest::newRow("hardware keyboard, Enter") << Typing::hardware << Submit::enter;
    }
    void typingFindsByEmail()
    {
        QFETCH(Typing, typing);
        QFETCH(Submit, submit);
        MemberScene scene;
        QVERIFY(!scene.page->typing());
        QVERIFY(!scene.page->keyboard());
        QVERIFY(!scene.shown("memberFindButton"));
        scene.click("memberTypeTitle");
        QVERIFY(scene.page->typing());
        QVERIFY(scene.find<KioskTextField>("memberTypedField")->isFocusedField());
        QVERIFY(scene.shown("memberKeyboard"));
        QVERIFY(scene.shown("memberFindButton"));
        QCOMPARE(scene.page->keyboard()->state().layout, KeyboardLayout::email);
        QVERIFY(scene.page->keyboard()->keyLabelled(QStringLiteral("Find my account")));
        QVERIFY(scene.page->keyboard()->keyLabelled(QStringLiteral("МК")));

        const QString address = QStringLiteral("marija@example.com");
        if (typing == Typing::onScreen) {
            for (const QChar c : QStringLiteral("marija"))
                scene.tap(c);
            scene.tap(QStringLiteral("@"));
            for (const QChar c : QStringLiteral("example"))
                scene.tap(c);
            scene.tap(QStringLiteral(".com"));
        } else {
            QVERIFY(scene.read(address));
        }
        QCOMPARE(scene.page->typedText().text(), address);
        QCOMPARE(scene.find<KioskTextField>("memberTypedField")->shownText(), address);
        QCOMPARE(scene.page->scanText().text(), QString());
        scene.clock.advance(10'000);
        QVERIFY(!scene.page->busy());

        switch (submit) {
        case Submit::doneKey:
            scene.tap(QStringLiteral("Find my account"));
            break;
        case Submit::findButton:
            scene.click("memberFindButton");
            break;
        case Submit::enter:
            QVERIFY(scene.read(QString(), true));
            break;
        }
        QVERIFY(scene.page->busy());
        scene.clock.advance(demoAnswerMs);
        QVERIFY(scene.controller->step() != KioskStep::member);
        QCOMPARE(scene.controller->memberMatch()->id, 4821);
    }

    // Typing needs the field and the whole keyboard in view at once: under
    // the cards where the screen is tall enough (scrolled there), docked
    // under the page where it is not.
    void typingShowsTheFieldAndTheKeyboard_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("docked");
        QTest::newRow("1920x1080") << QSize(1920, 1080) << false;
        QTest::newRow("1080x1920") << QSize(1080, 1920) << false;
        QTest::newRow("1280x800") << QSize(1280, 800) << true;
        QTest::newRow("800x600") << QSize(800, 600) << true;
    }
    void typingShowsTheFieldAndTheKeyboard()
    {
        QFETCH(QSize, size);
        QFETCH(bool, docked);
        MemberScene scene(size);
        scene.click("memberTypedField");
        KioskScaffold *frame = scene.page->scaffold();
        const auto inView = [frame](QWidget *w) { return memberPartInView(frame, w); };
        // Laid out first: a keyboard just made sits at the top left until then.
        QVERIFY(scene.settle([&] { return (frame->docked() != nullptr) == docked; }, 2000));
        // And stays there: reading the page's height halfway through docking
        // once sent the keyboard back and forth on every layout.
        for (int round = 0; round < 20; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            QCOMPARE(frame->docked() != nullptr, docked);
        }
        QVERIFY(inView(scene.find("memberTypedField")));
        QVERIFY(inView(scene.page->keyboard()));
        QVERIFY(frame->docked() == nullptr || frame->docked()->isAncestorOf(scene.page->keyboard()));
        // The keyboard still types into the field, wherever it sits.
        scene.tap(QStringLiteral("a"));
        QCOMPARE(scene.page->typedText().text(), QStringLiteral("a"));
    }

    // Typing that begins before the page's first layout (a tap that reaches
    // the field as the page comes in) ends with the field and the whole
    // keyboard in view too: the page's height settles before the keyboard
    // has its own place and height, which once left its bottom row under
    // the footer.
    void typingBegunBeforeTheFirstLayoutEndsInView_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1920x1080") << QSize(1920, 1080);
        QTest::newRow("1080x1920") << QSize(1080, 1920);
        QTest::newRow("1280x800") << QSize(1280, 800);
    }
    void typingBegunBeforeTheFirstLayoutEndsInView()
    {
        QFETCH(QSize, size);
        PageScene<MemberScreen> scene(size);
        scene.controller->start();
        scene.controller->choose(scene.controller->catalog().memberships.first());
        scene.makeWindow();
        auto *page = new MemberScreen(*scene.controller, scene.window.get());
        Q_EMIT page->findChild<KioskTextField *>(QStringLiteral("memberTypedField"))->tapped();
        QTest::keyClicks(page->readerInput(), QStringLiteral("petra.t@example"));
        scene.hold(page);
        KioskScaffold *frame = page->scaffold();
        QVERIFY(scene.settle([&] {
            return memberPartInView(frame, scene.find(QStringLiteral("memberTypedField")))
                && memberPartInView(frame, page->keyboard());
        }, 2000));
        QCOMPARE(page->typedText().text(), QStringLiteral("petra.t@example"));
    }

    // A screen turned while the customer types: the keyboard moves to where
    // the new height has room for it, once, and stays there.
    void keyboardFollowsATurnedScreen_data()
    {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::addColumn<bool>("docked");
        QTest::newRow("tall to short") << QSize(1920, 1080) << QSize(800, 600) << true;
        QTest::newRow("short to tall") << QSize(800, 600) << QSize(1080, 1920) << false;
        QTest::newRow("short to wide") << QSize(1280, 800) << QSize(1920, 1080) << false;
    }
    void keyboardFollowsATurnedScreen()
    {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        QFETCH(bool, docked);
        MemberScene scene(from);
        scene.click("memberTypedField");
        KioskScaffold *frame = scene.page->scaffold();
        QVERIFY(scene.settle([&] { return (frame->docked() != nullptr) != docked; }, 2000));
        scene.window->resize(to);
        QVERIFY(scene.settle([&] { return (frame->docked() != nullptr) == docked; }, 2000));
        int moves = 0;
        bool was = docked;
        for (int round = 0; round < 20; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            moves += (frame->docked() != nullptr) != was;
            was = frame->docked() != nullptr;
        }
        QCOMPARE(moves, 0);
        QCOMPARE(frame->docked() != nullptr, docked);
    }

    // The typed text goes to Control as typed; only spaces send nothing; a
    // failed lookup keeps the text for another try.
    void typedTextReachesControl_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("queries");
        QTest::newRow("address with a space after it") << "ana@example.com " << QStringList{"ana@example.com "};
        QTest::newRow("only spaces") << "   " << QStringList{};
    }
    void typedTextReachesControl()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, queries);
        MemberScene scene(nobody);
        scene.click("memberTypedField");
        QVERIFY(scene.read(typed));
        scene.click("memberFindButton");
        if (queries.isEmpty()) {
            QVERIFY(!scene.page->busy());
            scene.tap(QStringLiteral("Find my account"));
            QVERIFY(!scene.page->busy());
        } else {
            QVERIFY(scene.settle([&] { return scene.queries().size() == queries.size() && !scene.page->busy(); }));
            QCOMPARE(scene.controller->error(), std::optional<QString>(notFound));
        }
        QCOMPARE(scene.queries(), queries);
        QCOMPARE(scene.page->typedText().text(), typed);
        QVERIFY(scene.page->typing());
    }

    // A QR code shown to the camera is looked up as if the reader had read it.
    void cameraFindsTheMember()
    {
        CameraDesk desk;
        desk.camera->pictures = {qrScene(cardOfMemberB, "JPG")};
        MemberScene scene;
        scene.click("memberCameraButton");
        QCOMPARE(desk.opened, QList<bool>{true});
        QVERIFY(scene.settle([&] { return scene.page->busy(); }));
        QVERIFY(!CameraQrScanner::current(scene.window.get()));
        QCOMPARE(QApplication::focusWidget(), scene.page->readerInput());
        scene.clock.advance(demoAnswerMs);
        QCOMPARE(scene.controller->memberMatch()->id, 1207);
        QVERIFY(scene.controller->step() != KioskStep::member);
    }

    // Closing the scanner looks nothing up; the reader has the focus again.
    void cameraCancelOnlyReturnsTheFocus()
    {
        CameraDesk desk;
        desk.camera->hold = true;
        MemberScene scene;
        scene.click("memberCameraButton");
        CameraQrScanner *dialog = CameraQrScanner::current(scene.window.get());
        QVERIFY(dialog);
        QVERIFY(QApplication::focusWidget() != scene.page->readerInput());
        QTest::mouseClick(dialog->findChild<BigButton *>(QStringLiteral("cameraScanCancel")), Qt::LeftButton);
        QVERIFY(scene.settle([&] { return QApplication::focusWidget() == scene.page->readerInput(); }));
        QVERIFY(!scene.page->busy());
        QCOMPARE(scene.controller->step(), KioskStep::member);
        QVERIFY(scene.read(cardOfMemberB, true));
        QVERIFY(scene.page->busy());
    }

    // A finger lands on whatever lies under it, and a screen reader's press
    // taps only what a finger there would: on the type card the field and
    // the find button take their own taps, anywhere else on a card is the
    // card's.
    void tapsOnTheCardsReachTheirControls_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("corner");
        QTest::addColumn<bool>("screenReader");
        QTest::addColumn<CardTap>("does");
        for (const bool reader : {false, true}) {
            const char *how = reader ? "screen reader" : "finger";
            QTest::addRow("%s, typed field", how) << "memberTypedField" << false << reader << CardTap::startsTyping;
            QTest::addRow("%s, find button", how) << "memberFindButton" << false << reader << CardTap::looksUp;
        }
        QTest::newRow("finger, type card's title") << "memberTypeTitle" << false << false << CardTap::startsTyping;
        QTest::newRow("finger, type card's empty corner") << "memberTypeCard" << true << false << CardTap::startsTyping;
        QTest::newRow("finger, new member's arrow") << "memberNewArrow" << false << false << CardTap::choosesNew;
        QTest::newRow("screen reader, type card") << "memberTypeCard" << false << true << CardTap::startsTyping;
        QTest::newRow("screen reader, new-member card") << "memberNewCard" << false << true << CardTap::choosesNew;
    }
    void tapsOnTheCardsReachTheirControls()
    {
        QFETCH(QString, target);
        QFETCH(bool, corner);
        QFETCH(bool, screenReader);
        QFETCH(CardTap, does);
        KioskAccessibility::install();
        MemberScene scene;
        if (does == CardTap::looksUp) {
            scene.click("memberTypedField");
            QVERIFY(scene.read(QStringLiteral("ana@example.com")));
        }
        QCoreApplication::processEvents();
        QWidget *w = scene.page->findChild<QWidget *>(target);
        QVERIFY(w && w->isVisible());
        if (screenReader) {
            QAccessibleInterface *control = QAccessible::queryAccessibleInterface(w);
            QVERIFY(control && control->actionInterface());
            control->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        } else {
            const QPoint at = corner ? QPoint(w->width() - 6, w->height() - 6) : w->rect().center();
            QTest::mouseClick(scene.window->windowHandle(), Qt::LeftButton, {}, w->mapTo(scene.window.get(), at));
        }
        switch (does) {
        case CardTap::startsTyping:
            QVERIFY(scene.page->typing());
            QVERIFY(scene.shown("memberKeyboard"));
            QVERIFY(!scene.page->busy());
            break;
        case CardTap::looksUp:
            QVERIFY(scene.page->busy());
            scene.clock.advance(demoAnswerMs);
            QVERIFY(scene.controller->step() != KioskStep::member);
            break;
        case CardTap::choosesNew:
            QCOMPARE(scene.controller->step(), KioskStep::details);
            QVERIFY(!scene.page->typing());
            break;
        }
    }

    void newMemberGoesToDetails()
    {
        MemberScene scene;
        scene.click("memberNewCard");
        QCOMPARE(scene.controller->step(), KioskStep::details);
        QVERIFY(scene.controller->newMember());
    }

    // A press anywhere on the page gives the focus back to the reader, so the
    // next card is read whatever the customer touched.
    void pressElsewhereReturnsTheFocus_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("typingMode");
        QTest::newRow("title") << "memberTitle" << false;
        QTest::newRow("scan card") << "memberScanSub" << false;
        QTest::newRow("gym name in the header") << "gymName" << false;
        QTest::newRow("a key of the keyboard") << "key:q" << true;
    }
    void pressElsewhereReturnsTheFocus()
    {
        QFETCH(QString, target);
        QFETCH(bool, typingMode);
        MemberScene scene;
        QCOMPARE(QApplication::focusWidget(), scene.page->readerInput());
        if (typingMode)
            scene.click("memberTypedField");
        auto *thief = new QLineEdit(scene.page->body());
        thief->setObjectName(QStringLiteral("thief"));
        thief->show();
        thief->setFocus();
        QCOMPARE(QApplication::focusWidget(), thief);

        QWidget *pressed = target.startsWith(u"key:")
                               ? scene.page->keyboard()->keyLabelled(target.mid(4))
                               : target == u"gymName" ? scene.page->scaffold()->header()->gymName()
                                                      : scene.page->findChild<QWidget *>(target);
        QVERIFY(pressed);
        QTest::mouseClick(pressed, Qt::LeftButton, {}, QPoint(4, 4));
        QCOMPARE(QApplication::focusWidget(), scene.page->readerInput());
        QVERIFY(scene.read(QStringLiteral("12")));
        const TextEditingController &edited = typingMode ? scene.page->typedText() : scene.page->scanText();
        QCOMPARE(edited.text(), typingMode ? QStringLiteral("q12") : QStringLiteral("12"));
        QCOMPARE(thief->text(), QString());
    }

    // The reader's input is real but never seen: one pixel in the corner of
    // the scan card, drawn as nothing, no system keyboard, no selection, and
    // Tab (some readers end with it) keeps the focus.
    void readerInputIsUnseenAndKeepsTheFocus()
    {
        MemberScene scene;
        ReaderInput *reader = scene.page->readerInput();
        QCOMPARE(QApplication::focusWidget(), reader);
        QCOMPARE(reader->parentWidget(), scene.find("memberScanCard"));
        QCOMPARE(reader->geometry(), QRect(0, 0, 1, 1));
        QVERIFY(!reader->testAttribute(Qt::WA_InputMethodEnabled));
        QVERIFY(!reader->accessibleName().isEmpty());

        QVERIFY(scene.read(QStringLiteral("1234")));
        QWidget *card = scene.find("memberScanCard");
        const QImage with = card->grab().toImage();
        reader->hide();
        const QImage without = card->grab().toImage();
        reader->show();
        QCOMPARE(with, without);

        reader->setFocus();
        QTest::keyClick(reader, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(reader, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(reader->selectedText(), QString());
        QTest::keyClick(reader, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), reader);
        QVERIFY(scene.read(QStringLiteral("56")));
        QCOMPARE(scene.page->scanText().text(), QStringLiteral("123456"));
    }

    // Landscape: one row of equal height, scan card and camera button in 5
    // shares, type and new-member cards (half the height each) in 4.
    // Portrait: scan card, camera button, type card, new-member card.
    void cardsFollowTheScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("portrait");
        QTest::newRow("1920 x 1080") << QSize(1920, 1080) << false;
        QTest::newRow("800 x 600") << QSize(800, 600) << false;
        QTest::newRow("1080 x 1920") << QSize(1080, 1920) << true;
    }
    void cardsFollowTheScreen()
    {
        QFETCH(QSize, screen);
        QFETCH(bool, portrait);
        MemberScene scene(screen);
        QCoreApplication::processEvents();
        const QRect scan = scene.find("memberScanCard")->geometry();
        const QRect camera = scene.find("memberCameraButton")->geometry();
        const QRect type = scene.find("memberTypeCard")->geometry();
        const QRect fresh = scene.find("memberNewCard")->geometry();
        QVERIFY(scan.height() > 100 && type.height() > 100 && fresh.height() > 60);
        if (portrait) {
            for (const QRect &r : {camera, type, fresh}) {
                QCOMPARE(r.left(), scan.left());
                QCOMPARE(r.width(), scan.width());
            }
            QVERIFY(scan.bottom() < camera.top());
            QVERIFY(camera.bottom() < type.top());
            QVERIFY(type.bottom() < fresh.top());
            return;
        }
        QCOMPARE(camera.left(), scan.left());
        QCOMPARE(camera.width(), scan.width());
        QVERIFY(scan.bottom() < camera.top());
        QCOMPARE(fresh.left(), type.left());
        QVERIFY(scan.right() < type.left());
        QCOMPARE(type.top(), scan.top());
        QCOMPARE(fresh.bottom(), camera.bottom());
        QVERIFY(qAbs(type.height() - fresh.height()) <= 1);
        QVERIFY(qAbs(scan.width() * 4 - type.width() * 5) <= 9);
    }

    // Every text follows a change of language.
    void textsFollowTheLanguage()
    {
        MemberScene scene;
        QCOMPARE(scene.find<StyledLabel>("memberChosenItem")->text(), QStringLiteral("Monthly  ·  1.500 ден."));
        scene.controller->setLanguage(QStringLiteral("mk"));
        QCOMPARE(scene.find<StyledLabel>("memberTitle")->text(), QStringLiteral("За кого е?"));
        QCOMPARE(scene.find<BigButton>("memberCameraButton")->accessibleName(), QStringLiteral("Скенирај со камера"));
        QCOMPARE(scene.find("memberNewCard")->accessibleName(), QStringLiteral("Нов сум"));
        QCOMPARE(scene.find<StyledLabel>("memberScanStatusText")->text(), QStringLiteral("Се чека скенирање…"));
        scene.click("memberTypedField");
        QVERIFY(scene.page->keyboard()->keyLabelled(QStringLiteral("Најди ја мојата сметка")));
        QVERIFY(scene.page->keyboard()->keyLabelled(QStringLiteral("Празно")));
    }
};

KIOSK_TEST_MAIN(TestMemberScreen)
#include "test_member_screen.moc"
