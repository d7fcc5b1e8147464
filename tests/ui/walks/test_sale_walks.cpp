// Customers walking through the choosing pages of a sale in the real kiosk
// window, from the Start button to the summary, on the demo service and on a
// Control on loopback.

#include "walk_steps.h"

#include "core/api/demo_data.h"
#include "core/api/json_read.h"
#include "core/api/money.h"
#include "build_config.h"
#include "ui/screens/sale/agreement_dialog.h"
#include "ui/screens/sale/agreement_tick.h"
#include "ui/screens/sale/details_screen.h"
#include "ui/screens/sale/giftcard_screen.h"
#include "ui/screens/sale/member_screen.h"
#include "ui/screens/setup/setup_screen.h"
#include "temp_settings.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/big_button.h"
#include "ui/widgets/camera_qr_scanner.h"
#include "ui/widgets/on_screen_keyboard.h"
#include "ui/widgets/reader_input.h"
#include "ui/widgets/kiosk_text_field.h"
#include "ui/widgets/tap_guard.h"
#include "ui/widgets/text_editing.h"
#include "test_main.h"

#include <QAccessible>
#include <QApplication>
#include <QtTest>

#include <string_view>

using namespace std::string_view_literals;

using namespace Walk;

namespace {

// What a lookup leaves as the sale's member: the id and name, nothing typed.
MemberInput identified(const MemberMatch &match)
{
    MemberInput member;
    member.id = match.id;
    member.name = match.name;
    return member;
}

// The cart's lines, main line first: "type id amount".
QStringList lines(const Cart &cart)
{
    QStringList out;
    for (const CartItem &item : cart.items())
        out << QStringLiteral("%1 %2 %3")
                   .arg(item.type, item.id ? QString::number(*item.id) : QStringLiteral("-"),
                        QString::number(item.amount));
    return out;
}

// The controls a person can use, as the accessibility tree shows them on
// the window now: every node in reach, hidden ones left out.
QList<QAccessibleInterface *> usableControls(QWidget *window)
{
    static const QList<QAccessible::Role> controlRoles{QAccessible::Button,   QAccessible::CheckBox,
                                                       QAccessible::RadioButton, QAccessible::PageTab,
                                                       QAccessible::Link,     QAccessible::EditableText};
    QList<QAccessibleInterface *> found;
    std::function<void(QAccessibleInterface *)> visit = [&](QAccessibleInterface *node) {
        if (!node || node->state().invisible)
            return;
        if (controlRoles.contains(node->role()))
            found << node;
        for (int i = 0; i < node->childCount(); ++i)
            visit(node->child(i));
    };
    visit(QAccessible::queryAccessibleInterface(window));
    return found;
}

// Types `text` into the field of that object name on the current page as a
// screen reader does, through its editable text.
bool typeAccessibly(WalkingKiosk &kiosk, const QString &field, const QString &text)
{
    auto *widget = kiosk.app().findChild<KioskTextField *>(field);
    QAccessibleInterface *node = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    if (!node || !node->editableTextInterface())
        return false;
    node->editableTextInterface()->replaceText(0, -1, text);
    return widget->controller()->text() == text;
}

// Gets to `page`: a page of a sale ("catalog", "member", "details",
// "photo", "payment", "done"), the camera scanner over the member page
// ("scanner"), a profile page ("profileFind", "profileCode", "profile") or
// the staff setup ("setupLock" with two digits of its PIN typed,
// "setupForm").
bool reach(WalkingKiosk &kiosk, const QString &page)
{
    if (page == u"catalog")
        return kiosk.tap(QStringLiteral("attractStart")) && kiosk.at(QStringLiteral("catalogScreen"));
    if (page == u"member")
        return chooseOnCatalog(kiosk, QStringLiteral("tabMemberships"), QStringLiteral("durationChip1"))
               && kiosk.at(QStringLiteral("memberScreen"));
    if (page == u"details")
        return signUpForMonthly(kiosk);
    if (page == u"scanner")
        return reach(kiosk, QStringLiteral("member")) && kiosk.tap(QStringLiteral("memberCameraButton"))
               && kiosk.until([&] { return CameraQrScanner::current(&kiosk.app()) != nullptr; });
    if (page == u"photo")
        return signUpForMonthly(kiosk) && typeAccessibly(kiosk, QStringLiteral("detailsName"), QStringLiteral("Ana Petrova"))
               && typeAccessibly(kiosk, QStringLiteral("detailsEmail"), QStringLiteral("ana@example.mk"))
               && typeAccessibly(kiosk, QStringLiteral("detailsPhone"), memberAPhone)
               && kiosk.tap(QStringLiteral("agreementToggle-rules")) && kiosk.tap(QStringLiteral("agreementToggle-privacy"))
               && kiosk.tap(QStringLiteral("detailsContinue")) && kiosk.at(QStringLiteral("photoScreen"))
               && kiosk.until([&] { return kiosk.find(QStringLiteral("photoSkip"))->isVisible(); });
    if (page == u"payment")
        return chooseOnCatalog(kiosk, QStringLiteral("tabMemberships"), QStringLiteral("durationChip1"))
               && identifyByCard(kiosk) && kiosk.tap(QStringLiteral("addonsNoThanks"))
               && kiosk.until([&] { return kiosk.app().currentPageKey() == u"summary"; })
               && kiosk.tap(QStringLiteral("summaryPay")) && kiosk.at(QStringLiteral("paymentScreen"));
    if (page == u"done")
        return reach(kiosk, QStringLiteral("payment")) && kiosk.at(QStringLiteral("doneScreen"));
    if (page == u"profileFind")
        return kiosk.tap(QStringLiteral("attractMyProfile")) && kiosk.at(QStringLiteral("profileFindScreen"))
               && kiosk.tap(QStringLiteral("profileEmailField"));
    if (page == u"profileCode")
        return reach(kiosk, QStringLiteral("profileFind"))
               && typeAccessibly(kiosk, QStringLiteral("profileEmailField"), QStringLiteral("marija@example.com"))
               && kiosk.tap(QStringLiteral("profileSendCode")) && kiosk.at(QStringLiteral("profileCodeScreen"));
    if (page == u"profile")
        return reach(kiosk, QStringLiteral("profileCode"))
               && typeAccessibly(kiosk, QStringLiteral("profileCodeField"), QStringLiteral("480715"))
               && kiosk.at(QStringLiteral("profileScreen"));
    kiosk.app()._openSetup();
    auto *setup = kiosk.app().findChild<SetupScreen *>();
    if (!setup)
        return false;
    if (page == u"setupLock") {
        WalkingKiosk::typeKeys(QStringLiteral("51"));
        return true;
    }
    WalkingKiosk::typeKeys(QString::fromUtf8(BuildConfig::defaultStaffPin));
    WalkingKiosk::pressKey(Qt::Key_Return);
    if (!setup->unlocked())
        return false;
    // The form comes up once the PIN is taken, and is read before it is
    // typed into (however the service refresh goes meanwhile).
    kiosk.linger(TapGuard::defaultHoldMs + 100);
    return typeAccessibly(kiosk, QStringLiteral("setupNewPin"), QStringLiteral("2468"));
}

} // namespace


class TestSaleWalks : public QObject {
    Q_OBJECT

private:
    TempSettings m_settingsFolder;

private slots:
    // What a screen reader or a switch access tool finds on each page: every
    // control it can reach has a name to read and an action to take.
    void everyControlIsNamed_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<Service>("service");
        // Fields shown in dots: the PIN and the token.
        QTest::addColumn<int>("masked");
        for (const char *page : {"catalog", "member", "details", "payment", "done", "profileFind", "profileCode",
                                 "profile", "setupLock"})
            QTest::newRow(page) << QString::fromLatin1(page) << Service::demo << (page == "setupLock"sv ? 1 : 0);
        // The camera is the Control's; so are the address and the token.
        QTest::newRow("scanner") << "scanner" << Service::live << 0;
        QTest::newRow("photo") << "photo" << Service::live << 0;
        QTest::newRow("setupForm") << "setupForm" << Service::live << 2;
    }
    void everyControlIsNamed()
    {
        QFETCH(QString, page);
        QFETCH(Service, service);
        QFETCH(int, masked);
        WalkingKiosk kiosk(service);
        QVERIFY(reach(kiosk, page));
        const QList<QAccessibleInterface *> controls = usableControls(&kiosk.app());
        QVERIFY(controls.size() > 3);
        int dotted = 0;
        for (QAccessibleInterface *control : controls) {
            const QString what = control->object()->objectName();
            QVERIFY2(!control->text(QAccessible::Name).trimmed().isEmpty(), qPrintable(what + " has no name"));
            // One that takes no taps now says so instead of offering an action.
            QVERIFY2(control->state().disabled
                         || (control->actionInterface() && !control->actionInterface()->actionNames().isEmpty()),
                     qPrintable(what + " has no action"));
            auto *field = qobject_cast<KioskTextField *>(control->object());
            if (!field || !field->isObscured())
                continue;
            // Read as a password: as many dots as it holds, never the digits.
            ++dotted;
            QVERIFY2(control->state().passwordEdit, qPrintable(what));
            const QString dots(field->controller()->text().size(), QChar(0x2022));
            QVERIFY2(!dots.isEmpty(), qPrintable(what + " holds nothing to hide"));
            QCOMPARE(control->text(QAccessible::Value), dots);
            QCOMPARE(control->textInterface()->text(0, -1), dots);
        }
        QCOMPARE(dotted, masked);
        // The page says what it is: its title is the window's.
        QTRY_VERIFY2(kiosk.app().windowTitle() != u"Korvane Kiosk", qPrintable(page + " announces no title"));
    }

    // A control's accessible action is a tap: it changes what a tap changes
    // (the tab, the language, the tick, the typed text, the page) and its
    // state says so afterwards.
    void accessibleActionIsATap_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("then");
        const QString press = QAccessibleActionInterface::pressAction();
        const QString toggle = QAccessibleActionInterface::toggleAction();
        QTest::newRow("catalogue tab") << "catalog" << "tabCategory10" << int(QAccessible::PageTab) << toggle << "selected";
        QTest::newRow("language") << "catalog" << "language_mk" << int(QAccessible::RadioButton) << toggle << "mk";
        QTest::newRow("theme") << "catalog" << "themeSwitch" << int(QAccessible::Button) << press << "dark";
        QTest::newRow("duration chip") << "catalog" << "durationChip1" << int(QAccessible::Button) << press << "memberScreen";
        QTest::newRow("I am new") << "member" << "memberNewCard" << int(QAccessible::Button) << press << "detailsScreen";
        QTest::newRow("agreement tick") << "details" << "agreementToggle-rules" << int(QAccessible::CheckBox) << toggle << "checked";
        QTest::newRow("agreement link") << "details" << "agreementRead-rules" << int(QAccessible::Link) << press << "agreementDialog";
        QTest::newRow("key") << "details" << "key" << int(QAccessible::Button) << press << "typed";
    }
    void accessibleActionIsATap()
    {
        QFETCH(QString, page);
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, action);
        QFETCH(QString, then);
        WalkingKiosk kiosk(Service::demo);
        QVERIFY(reach(kiosk, page));
        // The first one on screen: a keyboard keeps the keys of its other pages hidden.
        QWidget *widget = nullptr;
        for (QWidget *candidate : kiosk.page()->findChildren<QWidget *>(control))
            if (!widget && candidate->isVisible())
                widget = candidate;
        QVERIFY(widget);
        // As for a finger: a control just come into sight takes no tap yet.
        QVERIFY(kiosk.linger(TapGuard::defaultHoldMs + 100));
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(widget);
        QCOMPARE(int(node->role()), role);
        QVERIFY(!node->text(QAccessible::Name).isEmpty());
        QVERIFY(node->actionInterface()->actionNames().contains(action));
        const bool wasDark = (kiosk.controller().styledAppearance().value().brightness == Brightness::dark);
        node->actionInterface()->doAction(action);
        if (then == u"selected")
            QTRY_VERIFY(node->state().selected);
        else if (then == u"checked")
            QTRY_VERIFY(node->state().checked);
        else if (then == u"mk")
            QTRY_VERIFY(kiosk.controller().t().language() == u"mk" && node->state().checked);
        else if (then == u"dark")
            QTRY_VERIFY((kiosk.controller().styledAppearance().value().brightness == Brightness::dark) != wasDark);
        else if (then == u"typed")
            QTRY_COMPARE(kiosk.page()->findChild<KioskTextField *>()->shownText(), node->text(QAccessible::Name));
        else if (then == u"agreementDialog")
            QTRY_VERIFY(kiosk.app().findChild<AgreementDialog *>());
        else
            QVERIFY(kiosk.at(then));
    }

    // A field reads its caption and value, and takes text through the
    // editable-text interface with the keyboard's own rules.
    void fieldsTakeTextFromAssistiveTechnology()
    {
        WalkingKiosk kiosk(Service::demo);
        QVERIFY(reach(kiosk, QStringLiteral("details")));
        auto *field = kiosk.page()->findChild<KioskTextField *>();
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(field);
        QCOMPARE(node->role(), QAccessible::EditableText);
        QCOMPARE(node->text(QAccessible::Name), field->label());
        node->editableTextInterface()->replaceText(0, -1, QStringLiteral("Ana\tPetrova"));
        // No control character gets in, as from a key.
        QCOMPARE(field->controller()->text(), QStringLiteral("AnaPetrova"));
        QCOMPARE(node->text(QAccessible::Value), QStringLiteral("AnaPetrova"));
        QCOMPARE(node->textInterface()->text(0, 3), QStringLiteral("Ana"));
        node->editableTextInterface()->deleteText(3, 10);
        QCOMPARE(field->controller()->text(), QStringLiteral("Ana"));
        field->setObscure(true);
        QVERIFY(node->state().passwordEdit);
        QCOMPARE(node->text(QAccessible::Value), QString(3, QChar(0x2022)));

        // Text for a field not being typed into chooses it first, as a tap
        // does, and its keys' rule holds: the phone's pad types no letter.
        auto *details = kiosk.pageAs<DetailsScreen>();
        auto *phone = details->findChild<KioskTextField *>(QStringLiteral("detailsPhone"));
        QCOMPARE(details->focus(), int(DetailsScreen::name));
        QAccessible::queryAccessibleInterface(phone)->editableTextInterface()->replaceText(0, -1,
                                                                                       QStringLiteral("+389 70-12ab"));
        QCOMPARE(details->focus(), int(DetailsScreen::phone));
        QVERIFY(phone->isFocusedField());
        QCOMPARE(phone->controller()->text(), QStringLiteral("+3897012"));
    }

    // A new member: details typed on the page's keys and a hardware
    // keyboard, slowly enough for a service refresh to pass, one agreement
    // read and agreed to in its dialog, the other ticked, and (where the
    // kiosk has a camera) the photo skipped.
    void newMember_data()
    {
        QTest::addColumn<Service>("service");
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("demo: no camera") << Service::demo
                                         << QStringList{"attract", "catalog: Step 1 of 5", "member: Step 2 of 5",
                                                        "details: Step 3 of 6", "addons: Step 4 of 6",
                                                        "summary: Step 5 of 6"};
        QTest::newRow("Control with a camera")
            << Service::live
            << QStringList{"attract",           "catalog: Step 1 of 5", "member: Step 2 of 5", "details: Step 3 of 7",
                           "photo: Step 4 of 7", "addons: Step 5 of 7", "summary: Step 6 of 7"};
    }
    void newMember()
    {
        QFETCH(Service, service);
        QFETCH(QStringList, pages);
        WalkingKiosk kiosk(service);
        QVERIFY(signUpForMonthly(kiosk));
        auto *details = kiosk.pageAs<DetailsScreen>();
        OnScreenKeyboard *keys = details->keyboard();
        QVERIFY(WalkingKiosk::typeOnScreen(keys, QStringLiteral("Ana Petrova")));
        // A slow typist: the service refresh comes and goes under the form.
        QVERIFY(kiosk.linger(16'000));
        QCOMPARE(kiosk.page(), details);
        QVERIFY(WalkingKiosk::tapKey(keys, QStringLiteral("Continue")));
        QCOMPARE(details->focus(), int(DetailsScreen::email));
        WalkingKiosk::typeKeys(QStringLiteral("ana.petrova@example.mk"));
        WalkingKiosk::pressKey(Qt::Key_Tab);
        QCOMPARE(keys->state().layout, KeyboardLayout::numeric);
        QVERIFY(WalkingKiosk::typeOnScreen(keys, memberAPhone));

        QVERIFY(kiosk.tap(QStringLiteral("agreementRead-rules")));
        AgreementDialog *dialog = AgreementDialog::current(details);
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<StyledLabel *>(QStringLiteral("agreementTitle"))->text(),
                 QStringLiteral("House rules"));
        QVERIFY(WalkingKiosk::tap(dialog->findChild<BigButton *>(QStringLiteral("agreementAgree"))));
        QTRY_VERIFY(!AgreementDialog::current(details));
        QTRY_VERIFY(details->findChild<AgreementTick *>(QStringLiteral("agreementTick-rules"))->box()->ticked());
        QVERIFY(kiosk.tap(QStringLiteral("agreementToggle-privacy")));
        QVERIFY(kiosk.tap(QStringLiteral("detailsContinue")));

        if (service == Service::live)
            QVERIFY(skipPhoto(kiosk));
        QVERIFY(kiosk.at(QStringLiteral("addonsScreen")));
        QCOMPARE(kiosk.find<StyledLabel>(QStringLiteral("addonsHello"))->text(), QStringLiteral("Hello, Ana!"));
        QVERIFY(kiosk.tap(QStringLiteral("addonsNoThanks")));

        QVERIFY(kiosk.until([&] { return kiosk.app().currentPageKey() == u"summary"; }));
        KioskController &c = kiosk.controller();
        QCOMPARE(lines(c.cart()), QStringList{"membership 1 150000"});
        QVERIFY(c.newMember());
        MemberInput expected;
        expected.name = QStringLiteral("Ana Petrova");
        expected.email = QStringLiteral("ana.petrova@example.mk");
        expected.phone = memberAPhone;
        expected.agreements = {QStringLiteral("rules"), QStringLiteral("privacy")};
        QCOMPARE(c.member(), expected);
        QCOMPARE(kiosk.pagesSeen(), pages);
    }

    // A member card on the reader: ten characters within 30 ms, found at
    // once when the reader ends with Enter, else 350 ms after the last one.
    void memberCard_data()
    {
        QTest::addColumn<Service>("service");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<int>("gapMs");
        QTest::newRow("demo, burst and Enter") << Service::demo << true << 0;
        QTest::newRow("demo, 3 ms apart, no Enter") << Service::demo << false << 3;
        QTest::newRow("Control, 3 ms apart and Enter") << Service::live << true << 3;
        QTest::newRow("Control, burst, no Enter") << Service::live << false << 0;
    }
    void memberCard()
    {
        QFETCH(Service, service);
        QFETCH(bool, enter);
        QFETCH(int, gapMs);
        WalkingKiosk kiosk(service);
        const MemberMatch found = demoMember(memberBCard);
        kiosk.answerMemberSearch(searchFinds(found));
        QVERIFY(chooseOnCatalog(kiosk, QStringLiteral("tabMemberships"), QStringLiteral("durationChip2")));
        QVERIFY(kiosk.at(QStringLiteral("memberScreen")));
        auto *member = kiosk.pageAs<MemberScreen>();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(member->readerInput()));

        readCard(kiosk, memberBCard, gapMs);
        QCOMPARE(member->scanText().text(), memberBCard);
        if (enter) {
            WalkingKiosk::pressKey(Qt::Key_Return);
        } else {
            kiosk.clock().advance(MemberScreen::scanDebounceMs - 1);
            QVERIFY(!member->busy());
            kiosk.clock().advance(1);
        }
        QVERIFY(member->busy());

        QVERIFY(kiosk.at(QStringLiteral("addonsScreen")));
        if (service == Service::live)
            QCOMPARE(kiosk.memberQueries(), QStringList{memberBCard});
        QCOMPARE(kiosk.find<StyledLabel>(QStringLiteral("addonsHello"))->text(),
                 QStringLiteral("Hello, Александар!"));
        QVERIFY(kiosk.tap(QStringLiteral("addonsNoThanks")));

        QVERIFY(kiosk.until([&] { return kiosk.app().currentPageKey() == u"summary"; }));
        KioskController &c = kiosk.controller();
        QCOMPARE(lines(c.cart()), QStringList{"membership 2 400000"});
        QVERIFY(!c.newMember());
        QCOMPARE(c.member(), identified(found));
        QCOMPARE(kiosk.pagesSeen(), (QStringList{"attract", "catalog: Step 1 of 5", "member: Step 2 of 5",
                                                 "addons: Step 3 of 5", "summary: Step 4 of 5"}));
    }

    // A new member who changes their mind: details given, then Back all the
    // way to the member page (the details show again on the way), and a card
    // read there instead. The steps of a new member leave the flow, and the
    // sale goes on for the member found, with nothing of the details kept.
    void changeOfMind_data()
    {
        QTest::addColumn<Service>("service");
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("demo") << Service::demo
                              << QStringList{"attract",
                                             "catalog: Step 1 of 5",
                                             "member: Step 2 of 5",
                                             "details: Step 3 of 6",
                                             "addons: Step 4 of 6",
                                             "details: Step 3 of 6",
                                             "member: Step 2 of 6",
                                             "addons: Step 3 of 5",
                                             "summary: Step 4 of 5"};
        QTest::newRow("Control with a camera")
            << Service::live
            << QStringList{"attract",
                           "catalog: Step 1 of 5",
                           "member: Step 2 of 5",
                           "details: Step 3 of 7",
                           "photo: Step 4 of 7",
                           "addons: Step 5 of 7",
                           "photo: Step 4 of 7",
                           "details: Step 3 of 7",
                           "member: Step 2 of 7",
                           "addons: Step 3 of 5",
                           "summary: Step 4 of 5"};
    }
    void changeOfMind()
    {
        QFETCH(Service, service);
        QFETCH(QStringList, pages);
        WalkingKiosk kiosk(service);
        QVERIFY(signUpForMonthly(kiosk));
        WalkingKiosk::typeKeys(QStringLiteral("Ana Petrova"));
        WalkingKiosk::pressKey(Qt::Key_Tab);
        WalkingKiosk::typeKeys(QStringLiteral("ana@example.mk"));
        WalkingKiosk::pressKey(Qt::Key_Tab);
        WalkingKiosk::typeKeys(memberAPhone);
        QVERIFY(kiosk.tap(QStringLiteral("agreementToggle-rules")));
        QVERIFY(kiosk.tap(QStringLiteral("agreementToggle-privacy")));
        WalkingKiosk::pressKey(Qt::Key_Return);
        if (service == Service::live)
            QVERIFY(skipPhoto(kiosk));
        QVERIFY(kiosk.at(QStringLiteral("addonsScreen")));

        QVERIFY(kiosk.tap(QStringLiteral("backButton")));
        if (service == Service::live) {
            QVERIFY(kiosk.at(QStringLiteral("photoScreen")));
            QVERIFY(kiosk.tap(QStringLiteral("backButton")));
        }
        QVERIFY(kiosk.at(QStringLiteral("detailsScreen")));
        QCOMPARE(kiosk.pageAs<DetailsScreen>()->field(DetailsScreen::email)->text(), QStringLiteral("ana@example.mk"));
        QVERIFY(kiosk.tap(QStringLiteral("backButton")));
        QVERIFY(identifyByCard(kiosk));
        QCOMPARE(kiosk.find<StyledLabel>(QStringLiteral("addonsHello"))->text(),
                 QStringLiteral("Hello, Александар!"));
        QVERIFY(kiosk.tap(QStringLiteral("addonsNoThanks")));

        QVERIFY(kiosk.until([&] { return kiosk.app().currentPageKey() == u"summary"; }));
        QVERIFY(!kiosk.controller().newMember());
        QCOMPARE(kiosk.controller().member(), identified(demoMember(memberBCard)));
        QCOMPARE(kiosk.pagesSeen(), pages);
    }

    // A card read, and "I am new" tapped before its answer: the answer comes
    // while the member page fades out and is dropped, and the page being
    // left does not take the keyboard away from the details.
    void newMemberWhileACardIsLookedUp()
    {
        WalkingKiosk kiosk(Service::demo);
        QVERIFY(chooseOnCatalog(kiosk, QStringLiteral("tabMemberships"), QStringLiteral("durationChip1")));
        QVERIFY(kiosk.at(QStringLiteral("memberScreen")));
        auto *member = kiosk.pageAs<MemberScreen>();
        readCard(kiosk, memberBCard, 0);
        WalkingKiosk::pressKey(Qt::Key_Return);
        QVERIFY(member->busy());
        QVERIFY(kiosk.tap(QStringLiteral("memberNewCard")));
        QCOMPARE(kiosk.page()->objectName(), QStringLiteral("detailsScreen"));
        kiosk.clock().advance(1000);
        QVERIFY(kiosk.at(QStringLiteral("detailsScreen")));

        WalkingKiosk::typeKeys(QStringLiteral("Ana Petrova"));
        QCOMPARE(kiosk.pageAs<DetailsScreen>()->field(DetailsScreen::name)->text(), QStringLiteral("Ana Petrova"));
        QVERIFY(kiosk.controller().newMember());
        QVERIFY(!kiosk.controller().memberMatch());
    }

    // A gift card of the customer's own amount, typed on the page's digit
    // keys, for someone with an e-mail address; the buyer found by a phone
    // number typed on a hardware keyboard.
    void giftCard_data()
    {
        QTest::addColumn<Service>("service");
        QTest::newRow("demo") << Service::demo;
        QTest::newRow("Control") << Service::live;
    }
    void giftCard()
    {
        QFETCH(Service, service);
        WalkingKiosk kiosk(service);
        const MemberMatch found = demoMember(memberAPhone);
        kiosk.answerMemberSearch(searchFinds(found));
        QVERIFY(chooseOnCatalog(kiosk, QStringLiteral("tabGiftCards"), QStringLiteral("giftCardInvite")));

        QVERIFY(kiosk.at(QStringLiteral("giftCardScreen")));
        auto *gift = kiosk.pageAs<GiftCardScreen>();
        QVERIFY(kiosk.tap(QStringLiteral("giftCardOther")));
        QVERIFY(WalkingKiosk::typeOnScreen(gift->keyboard(), QStringLiteral("1500")));
        QVERIFY(kiosk.tap(QStringLiteral("giftCardName")));
        WalkingKiosk::typeKeys(QStringLiteral("Marko"));
        QVERIFY(kiosk.tap(QStringLiteral("giftCardEmail")));
        QVERIFY(WalkingKiosk::typeOnScreen(gift->keyboard(), QStringLiteral("marko@example.mk")));
        QCOMPARE(gift->field(GiftCardScreen::email)->text(), QStringLiteral("marko@example.mk"));
        QVERIFY(kiosk.tap(QStringLiteral("giftCardContinue")));

        QVERIFY(kiosk.at(QStringLiteral("memberScreen")));
        auto *member = kiosk.pageAs<MemberScreen>();
        QVERIFY(kiosk.tap(QStringLiteral("memberTypeCard")));
        WalkingKiosk::typeKeys(memberAPhone);
        QCOMPARE(member->typedText().text(), memberAPhone);
        QVERIFY(kiosk.tap(QStringLiteral("memberFindButton")));

        QVERIFY(kiosk.at(QStringLiteral("addonsScreen")));
        if (service == Service::live)
            QCOMPARE(kiosk.memberQueries(), QStringList{memberAPhone});
        QVERIFY(kiosk.tap(QStringLiteral("addonsNoThanks")));

        QVERIFY(kiosk.until([&] { return kiosk.app().currentPageKey() == u"summary"; }));
        KioskController &c = kiosk.controller();
        QCOMPARE(lines(c.cart()), QStringList{"gift_card - 150000"});
        QCOMPARE(c.cart().mainItem->recipient,
                 std::optional<GiftCardRecipient>(
                     GiftCardRecipient{QStringLiteral("Marko"), QStringLiteral("marko@example.mk"), QString()}));
        QCOMPARE(c.cart().totalMinor(), qint64(150000));
        QCOMPARE(c.member(), identified(found));
        QCOMPARE(kiosk.pagesSeen(), (QStringList{"attract", "catalog: Step 1 of 5", "giftcard: Step 2 of 6",
                                                 "member: Step 3 of 6", "addons: Step 4 of 6",
                                                 "summary: Step 5 of 6"}));
    }

    // Add-ons tapped on and off; Continue shows the total and the summary
    // step gets the cart with them.
    void addons_data()
    {
        QTest::addColumn<Service>("service");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<QStringList>("cart");
        QTest::addColumn<qint64>("total");
        for (const auto &[service, name] : {std::pair{Service::demo, "demo"}, std::pair{Service::live, "Control"}}) {
            QTest::addRow("%s: a massage and a protein shake", name)
                << service << "tabCategory10" << "product101" << QStringList{"addonTile-111"}
                << QStringList{"product 101 150000", "product 111 15000"} << qint64(165000);
            QTest::addRow("%s: a day pass, water and a bar, the shake put back", name)
                << service << "tabMemberships" << "durationChip4"
                << QStringList{"addonTile-110", "addonTile-111", "addonTile-112", "addonTile-111"}
                << QStringList{"membership 4 30000", "product 110 6000", "product 112 9000"} << qint64(45000);
        }
    }
    void addons()
    {
        QFETCH(Service, service);
        QFETCH(QString, tab);
        QFETCH(QString, choice);
        QFETCH(QStringList, taps);
        QFETCH(QStringList, cart);
        QFETCH(qint64, total);
        WalkingKiosk kiosk(service);
        QVERIFY(chooseOnCatalog(kiosk, tab, choice));
        QVERIFY(identifyByCard(kiosk));
        for (const QString &tile : taps)
            QVERIFY(kiosk.tap(tile));
        auto *next = kiosk.find<BigButton>(QStringLiteral("addonsContinue"));
        QCOMPARE(next->label(), QStringLiteral("Continue  ·  ") + formatMoney(total, QStringLiteral("MKD")));
        QVERIFY(kiosk.tap(next));

        QVERIFY(kiosk.until([&] { return kiosk.app().currentPageKey() == u"summary"; }));
        QCOMPARE(lines(kiosk.controller().cart()), cart);
        QCOMPARE(kiosk.controller().cart().totalMinor(), total);
        QCOMPARE(kiosk.controller().member(), identified(demoMember(memberBCard)));
    }
};

KIOSK_TEST_MAIN(TestSaleWalks)
#include "test_sale_walks.moc"
