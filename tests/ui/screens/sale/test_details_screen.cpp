#include "page_scene.h"
#include "temp_settings.h"
#include "ui/screens/sale/agreement_dialog.h"
#include "ui/screens/sale/agreement_tick.h"
#include "ui/screens/sale/details_screen.h"
#include "ui/screens/shared/form_page_layout.h"
#include "ui/chrome/kiosk_scaffold.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/big_button.h"
#include "ui/widgets/keyboard_key.h"
#include "ui/widgets/kiosk_text_field.h"
#include "ui/widgets/on_screen_keyboard.h"
#include "ui/widgets/physical_keyboard.h"
#include "ui/widgets/text_editing.h"
#include "test_main.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QtTest>

namespace {

// A new member on the details page, of the demo kiosk or of a local Control.
struct DetailsScene : PageScene<DetailsScreen> {
    explicit DetailsScene(QSize size = fullHd) : PageScene(size) { toDetails(); }
    explicit DetailsScene(const OnControl &on, QSize size = fullHd) : PageScene(on, size) { toDetails(); }
    void toDetails()
    {
        controller->start();
        controller->choose(controller->catalog().memberships.first());
        controller->chooseNew();
        show();
    }
    void fill(const QString &name, const QString &email, const QString &phone) const
    {
        page->field(DetailsScreen::name)->setText(name);
        page->field(DetailsScreen::email)->setText(email);
        page->field(DetailsScreen::phone)->setText(phone);
    }
    AgreementTick *tick(const QString &id) const
    {
        return page->findChild<AgreementTick *>(QStringLiteral("agreementTick-") + id);
    }
    void toggle(const QString &id) const { QTest::mouseClick(tick(id)->toggleArea(), Qt::LeftButton); }
    void pressContinue() const
    {
        QTest::mouseClick(page->findChild<BigButton *>(QStringLiteral("detailsContinue")), Qt::LeftButton);
    }
    // Keys as a hardware keyboard types them, into whatever holds the focus.
    void type(const QString &text) const { QTest::keyClicks(QApplication::focusWidget(), text); }
    void key(Qt::Key key) const { QTest::keyClick(QApplication::focusWidget(), key); }
};

} // namespace

class TestDetailsScreen : public QObject {
    Q_OBJECT

private:
    TempSettings m_settingsFolder;

private slots:
    // The messages under the fields after Continue, and the field that
    // becomes active: the first one with a message.
    void validation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QStringList>("messages"); // name, e-mail, phone; empty: none
        QTest::addColumn<int>("focus");
        const QString required = QStringLiteral("Required");
        const QString badMail = QStringLiteral("That email does not look right.");
        const QString badPhone = QStringLiteral("Enter a phone number with at least 8 digits.");
        QTest::newRow("all fine") << "Ana Petrova" << "ana@example.mk" << "070 123 456" << QStringList{"", "", ""} << 0;
        QTest::newRow("one letter") << "A" << "ana@example.mk" << "070123456" << QStringList{required, "", ""} << 0;
        QTest::newRow("two letters") << " Al " << "ana@example.mk" << "070123456" << QStringList{"", "", ""} << 0;
        QTest::newRow("empty mail") << "Ana" << "  " << "070123456" << QStringList{"", required, ""} << 1;
        QTest::newRow("no dot after @") << "Ana" << "ana@example" << "070123456" << QStringList{"", badMail, ""} << 1;
        QTest::newRow("one letter after the dot") << "Ana" << "ana@example.m" << "070123456" << QStringList{"", badMail, ""} << 1;
        QTest::newRow("space inside") << "Ana" << "ana p@example.mk" << "070123456" << QStringList{"", badMail, ""} << 1;
        QTest::newRow("two @") << "Ana" << "a@b@example.mk" << "070123456" << QStringList{"", badMail, ""} << 1;
        QTest::newRow("no-break space inside") << "Ana" << u"ana\u00A0p@example.mk"_qs << "070123456"
                                               << QStringList{"", badMail, ""} << 1;
        QTest::newRow("em space inside") << "Ana" << u"ana@example.m\u2003k"_qs << "070123456"
                                         << QStringList{"", badMail, ""} << 1;
        QTest::newRow("no-break spaces around the name") << u"\u00A0A\u2003"_qs << "ana@ex.mk" << "070123456"
                                                         << QStringList{required, "", ""} << 0;
        QTest::newRow("spaces around the mail") << "Ana" << "  ana@ex.mk  " << "070123456" << QStringList{"", "", ""} << 0;
        QTest::newRow("seven digits among signs") << "Ana" << "ana@ex.mk" << "+389 70-12" << QStringList{"", "", badPhone} << 2;
        QTest::newRow("empty phone") << "Ana" << "ana@ex.mk" << "" << QStringList{"", "", badPhone} << 2;
        QTest::newRow("everything wrong") << "" << "x" << "12" << QStringList{required, badMail, badPhone} << 0;
    }
    void validation()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, phone);
        QFETCH(QStringList, messages);
        QFETCH(int, focus);
        DetailsScene scene;
        scene.page->field(DetailsScreen::phone)->setText(QString());
        scene.fill(name, email, phone);
        scene.pressContinue();
        const QMap<int, QString> errors = scene.page->errors();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(errors.value(i), messages[i]);
        QCOMPARE(scene.page->focus(), focus);
        QVERIFY(scene.page->fieldWidget(focus)->isFocusedField());
        // Nothing reaches the controller: the agreements are not ticked yet.
        QCOMPARE(scene.controller->step(), KioskStep::details);
    }

    // A whole form typed on a hardware keyboard, the agreements ticked, and
    // Enter on the phone field: the controller gets the trimmed texts, the
    // phone with its spaces, and every agreement in catalogue order.
    void typedFormIsSubmitted()
    {
        DetailsScene scene;
        scene.type(QStringLiteral("  Ana Petrova "));
        scene.key(Qt::Key_Tab);
        QCOMPARE(scene.page->focus(), int(DetailsScreen::email));
        scene.type(QStringLiteral("ana@example.mk "));
        scene.key(Qt::Key_Return);
        QCOMPARE(scene.page->focus(), int(DetailsScreen::phone));
        scene.type(QStringLiteral("070 123 456"));
        for (const Agreement &agreement : scene.controller->catalog().agreements)
            scene.toggle(agreement.id);
        scene.key(Qt::Key_Return);
        QVERIFY(scene.controller->step() != KioskStep::details);
        const MemberInput &member = scene.controller->member();
        QCOMPARE(member.name, QStringLiteral("Ana Petrova"));
        QCOMPARE(member.email, QStringLiteral("ana@example.mk"));
        QCOMPARE(member.phone, QStringLiteral("070 123 456"));
        QCOMPARE(member.agreements, (QList<QString>{"rules", "privacy"}));
    }

    // All fields right and one agreement unticked: only its mark shows;
    // ticking it takes its mark away at once, and Continue then submits.
    void missingTickIsMarked()
    {
        DetailsScene scene;
        scene.fill(QStringLiteral("Ana"), QStringLiteral("ana@ex.mk"), QStringLiteral("070123456"));
        scene.toggle(QStringLiteral("rules"));
        scene.pressContinue();
        QCOMPARE(scene.controller->step(), KioskStep::details);
        QVERIFY(scene.page->errors().isEmpty());
        QVERIFY(!scene.tick(QStringLiteral("rules"))->errorShown());
        QVERIFY(scene.tick(QStringLiteral("privacy"))->errorShown());
        QVERIFY(scene.tick(QStringLiteral("privacy"))->box()->showsError());
        QCOMPARE(scene.page->findChild<StyledLabel *>(QStringLiteral("agreementRequired-privacy"))->text(),
                 QStringLiteral("Tick this to continue."));
        scene.toggle(QStringLiteral("privacy"));
        QVERIFY(!scene.tick(QStringLiteral("privacy"))->errorShown());
        // Unticking brings the mark back until the next Continue.
        scene.toggle(QStringLiteral("rules"));
        QVERIFY(scene.tick(QStringLiteral("rules"))->errorShown());
        scene.toggle(QStringLiteral("rules"));
        scene.pressContinue();
        QVERIFY(scene.controller->step() != KioskStep::details);
    }

    void withoutAgreementsValidFieldsAreEnough()
    {
        DetailsScene scene(OnControl{.catalog = LiveControlFixture::twoMemberships()});
        QVERIFY(scene.page->findChildren<AgreementTick *>().isEmpty());
        scene.fill(QStringLiteral("Ana"), QStringLiteral("ana@ex.mk"), QStringLiteral("070123456"));
        scene.pressContinue();
        QVERIFY(scene.controller->step() != KioskStep::details);
    }

    // Control changes the agreements while the form is open: the ticks
    // follow, those still there keep their tick, a new one is marked at
    // once with its message, and Continue submits the agreements Control
    // has now.
    void agreementsFollowTheCatalogue_data()
    {
        QTest::addColumn<QString>("now"); // the agreements' JSON after the change
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<QStringList>("submitted");
        const QString rules = QStringLiteral(R"({"id":"rules","title":"House rules","body":"<p>Be kind.</p>"})");
        const QString waiver = QStringLiteral(R"({"id":"waiver","title":"Waiver","body":"<p>At your own risk.</p>"})");
        QTest::newRow("one added") << "[" + rules + "," + waiver + "]" << QStringList{"waiver"}
                                   << QStringList{"rules", "waiver"};
        QTest::newRow("one taken back") << "[" + waiver + "]" << QStringList{"waiver"} << QStringList{"waiver"};
        QTest::newRow("all taken back") << "[]" << QStringList{} << QStringList{};
    }
    void agreementsFollowTheCatalogue()
    {
        QFETCH(QString, now);
        QFETCH(QStringList, marked);
        QFETCH(QStringList, submitted);
        const auto catalogue = [](const QString &agreements) {
            return R"({"memberships":[{"id":1,"name":"Monthly","amount":150000}],"agreements":)"
                   + agreements.toUtf8() + "}";
        };
        DetailsScene scene(OnControl{.catalog = catalogue(QStringLiteral(
            R"([{"id":"rules","title":"House rules","body":"<p>Be kind.</p>"},{"id":"privacy","title":"Privacy","body":"<p>x</p>"}])"))});
        scene.fill(QStringLiteral("Ana"), QStringLiteral("ana@ex.mk"), QStringLiteral("070123456"));
        scene.toggle(QStringLiteral("rules"));
        scene.toggle(QStringLiteral("privacy"));

        scene.control->setCatalog(FakeReply::json(200, catalogue(now)));
        runTask(scene.controller->refresh());
        scene.settle();
        QStringList shown;
        QStringList shownMarked;
        for (AgreementTick *tick : scene.page->findChildren<AgreementTick *>()) {
            shown << tick->agreement().id;
            if (tick->errorShown())
                shownMarked << tick->agreement().id;
        }
        QStringList expected;
        for (const Agreement &agreement : scene.controller->catalog().agreements)
            expected << agreement.id;
        QCOMPARE(shown, expected);
        QCOMPARE(shownMarked, marked);
        for (const QString &id : marked)
            QVERIFY(scene.page->findChild<StyledLabel *>(QStringLiteral("agreementRequired-") + id)->isVisible());
        if (shown.contains(QStringLiteral("rules")))
            QVERIFY(scene.tick(QStringLiteral("rules"))->box()->ticked());

        for (const QString &id : marked) {
            scene.pressContinue();
            QCOMPARE(scene.controller->step(), KioskStep::details);
            scene.toggle(id);
        }
        scene.pressContinue();
        QVERIFY(scene.controller->step() != KioskStep::details);
        QCOMPARE(scene.controller->member().agreements, submitted);
    }

    // The keyboard follows the active field: its layout, its done key, and
    // Tab from the phone field back to the name.
    void keyboardFollowsTheField_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<KeyboardLayout>("nameLayout");
        QTest::newRow("English") << "en" << KeyboardLayout::latin;
        QTest::newRow("Macedonian") << "mk" << KeyboardLayout::cyrillic;
    }
    void keyboardFollowsTheField()
    {
        QFETCH(QString, language);
        QFETCH(KeyboardLayout, nameLayout);
        DetailsScene scene;
        scene.controller->setLanguage(language);
        OnScreenKeyboard *keyboard = scene.page->keyboard();
        QCOMPARE(keyboard->state().layout, nameLayout);
        QCOMPARE(keyboard->controller(), scene.page->field(DetailsScreen::name));
        const Strings t = scene.controller->t();
        QVERIFY(keyboard->keyLabelled(t.get(QStringLiteral("continue"))));
        QTest::mouseClick(scene.page->fieldWidget(DetailsScreen::email), Qt::LeftButton);
        QCOMPARE(keyboard->state().layout, KeyboardLayout::email);
        QTest::mouseClick(scene.page->fieldWidget(DetailsScreen::phone), Qt::LeftButton);
        QCOMPARE(keyboard->state().layout, KeyboardLayout::numeric);
        QVERIFY(keyboard->keyLabelled(t.get(QStringLiteral("keyboard_done"))));
        scene.key(Qt::Key_Tab);
        QCOMPARE(scene.page->focus(), int(DetailsScreen::name));
        // The on-screen keys type into the active field.
        keyboard->press(keyboard->rows().first().first());
        QCOMPARE(scene.page->field(DetailsScreen::name)->text().size(), 1);
    }

    // Shift+Tab goes back through the fields, round from the name to the
    // phone, and typing follows it.
    void shiftTabGoesBack()
    {
        DetailsScene scene;
        QList<int> seen;
        for (int i = 0; i < 3; ++i) {
            scene.key(Qt::Key_Backtab);
            seen << scene.page->focus();
        }
        QCOMPARE(seen, (QList<int>{DetailsScreen::phone, DetailsScreen::email, DetailsScreen::name}));
        scene.key(Qt::Key_Backtab);
        scene.type(QStringLiteral("070 1"));
        QCOMPARE(scene.page->field(DetailsScreen::phone)->text(), QStringLiteral("070 1"));
    }

    // The done key on the phone field submits.
    void doneKeyOnThePhoneSubmits()
    {
        DetailsScene scene;
        scene.fill(QStringLiteral("Ana"), QStringLiteral("ana@ex.mk"), QStringLiteral("070123456"));
        scene.toggle(QStringLiteral("rules"));
        scene.toggle(QStringLiteral("privacy"));
        QTest::mouseClick(scene.page->fieldWidget(DetailsScreen::phone), Qt::LeftButton);
        QTest::mouseClick(scene.page->keyboard()->keyLabelled(QStringLiteral("Done")), Qt::LeftButton);
        QVERIFY(scene.controller->step() != KioskStep::details);
    }

    // Touching a field clears its message until the next Continue.
    void touchingAFieldClearsItsMessage()
    {
        DetailsScene scene;
        scene.fill(QString(), QString(), QString());
        scene.pressContinue();
        QCOMPARE(scene.page->errors().size(), 3);
        QTest::mouseClick(scene.page->fieldWidget(DetailsScreen::phone), Qt::LeftButton);
        QCOMPARE(scene.page->errors().keys(), (QList<int>{0, 1}));
    }

    // After Continue, a field's message stays while what is typed still
    // fails its rule and goes as soon as it passes; the other fields get
    // none on the way.
    void messageGoesOnceTheFieldPasses_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("stillWrong"); // typed on, still failing
        QTest::addColumn<QString>("fixing");     // typed on, passing
        QTest::newRow("name") << int(DetailsScreen::name) << "" << "A" << "n";
        QTest::newRow("e-mail") << int(DetailsScreen::email) << "ana@example" << ".m" << "k";
        QTest::newRow("phone") << int(DetailsScreen::phone) << "070" << "1234" << "5";
    }
    void messageGoesOnceTheFieldPasses()
    {
        QFETCH(int, field);
        QFETCH(QString, start);
        QFETCH(QString, stillWrong);
        QFETCH(QString, fixing);
        DetailsScene scene;
        scene.fill(QStringLiteral("Ana"), QStringLiteral("ana@ex.mk"), QStringLiteral("070123456"));
        scene.page->field(field)->setText(start);
        scene.pressContinue();
        QCOMPARE(scene.page->errors().keys(), QList<int>{field});
        QCOMPARE(scene.page->focus(), field);
        scene.type(stillWrong);
        QCOMPARE(scene.page->errors().keys(), QList<int>{field});
        QVERIFY(scene.page->fieldWidget(field)->findChild<QLabel *>(QStringLiteral("fieldError"))->isVisible());
        scene.type(fixing);
        QVERIFY(scene.page->errors().isEmpty());
        QVERIFY(!scene.page->fieldWidget(field)->findChild<QLabel *>(QStringLiteral("fieldError"))->isVisible());
    }

    // Coming back from a later step shows what was entered.
    void fieldsShowTheMemberAgain()
    {
        DetailsScene scene;
        scene.fill(QStringLiteral("Ana"), QStringLiteral("ana@ex.mk"), QStringLiteral("070 123 456"));
        scene.toggle(QStringLiteral("rules"));
        scene.toggle(QStringLiteral("privacy"));
        scene.pressContinue();
        scene.controller->back();
        QCOMPARE(scene.controller->step(), KioskStep::details);
        delete scene.page;
        scene.show();
        QCOMPARE(scene.page->field(DetailsScreen::name)->text(), QStringLiteral("Ana"));
        QCOMPARE(scene.page->field(DetailsScreen::phone)->text(), QStringLiteral("070 123 456"));
        QVERIFY(scene.tick(QStringLiteral("privacy"))->box()->ticked());
    }

    // Reading an agreement: "I agree" ticks it, Close and a tap beside the
    // dialog leave the tick as it was.
    void readingAnAgreement_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("I agree") << "agreementAgree" << true;
        QTest::newRow("Close") << "agreementClose" << false;
        QTest::newRow("tap beside") << "" << false;
    }
    void readingAnAgreement()
    {
        QFETCH(QString, how);
        QFETCH(bool, ticked);
        DetailsScene scene;
        QTest::mouseClick(scene.tick(QStringLiteral("privacy"))->readLink(), Qt::LeftButton);
        AgreementDialog *dialog = AgreementDialog::current(scene.page);
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<StyledLabel *>(QStringLiteral("agreementTitle"))->text(),
                 QStringLiteral("Privacy policy"));
        QVERIFY(dialog->card()->width() <= AgreementDialog::widest);
        QVERIFY(dialog->card()->height() <= 0.85 * 1080);
        if (how.isEmpty())
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        else
            QTest::mouseClick(dialog->findChild<BigButton *>(how), Qt::LeftButton);
        QTRY_VERIFY(!AgreementDialog::current(scene.page));
        QTRY_COMPARE(scene.tick(QStringLiteral("privacy"))->box()->ticked(), ticked);
        QVERIFY(!scene.tick(QStringLiteral("rules"))->box()->ticked());
        // Hardware typing goes on into the field, a space included: the
        // focus is back with the page, not on the header's theme switch.
        QCOMPARE(QApplication::focusWidget(), scene.page->findChild<PhysicalKeyboardInput *>());
        scene.type(QStringLiteral("Ana P"));
        QCOMPARE(scene.page->field(DetailsScreen::name)->text(), QStringLiteral("Ana P"));
        QVERIFY(!ThemeHost::of(scene.page).palette.isDark());
    }

    // Reading keeps the kiosk awake; left alone, it times out and the
    // dialog goes with the page.
    void idleTimeOutClosesTheDialog()
    {
        DetailsScene scene;
        QTest::mouseClick(scene.tick(QStringLiteral("rules"))->readLink(), Qt::LeftButton);
        AgreementDialog *dialog = AgreementDialog::current(scene.page);
        const int full = scene.controller->idleSecondsLeft();
        scene.clock.advance(10'000);
        QVERIFY(scene.controller->idleSecondsLeft() < full);
        QTest::mouseClick(dialog->card(), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(scene.controller->idleSecondsLeft(), full);
        for (int i = 0; i < 400 && scene.controller->step() != KioskStep::attract; ++i)
            scene.clock.advance(1000);
        QCOMPARE(scene.controller->step(), KioskStep::attract);
        QTRY_VERIFY(!AgreementDialog::current(scene.window.get()));
    }

    // A body of a megabyte scrolls inside the dialog, which stays within
    // the screen.
    void hugeAgreementScrolls()
    {
        QString body;
        while (body.size() < 1'000'000)
            body += QStringLiteral("<p>Members keep the gym tidy and respect each other. </p>");
        const QByteArray catalog = R"({"memberships":[{"id":1,"name":"Monthly","amount":150000}],"agreements":[{"id":"big","title":"Terms","body":)" +
                                   QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact).mid(1).chopped(1) + "}]}";
        DetailsScene scene(OnControl{.catalog = catalog}, QSize(1280, 800));
        QTest::mouseClick(scene.tick(QStringLiteral("big"))->readLink(), Qt::LeftButton);
        AgreementDialog *dialog = AgreementDialog::current(scene.page);
        QVERIFY(dialog);
        QVERIFY(dialog->card()->height() <= 0.85 * 800);
        QVERIFY(dialog->textArea()->verticalScrollBar()->maximum() > 0);
        QTest::mouseClick(dialog->findChild<BigButton *>(QStringLiteral("agreementAgree")), Qt::LeftButton);
        QTRY_VERIFY(scene.tick(QStringLiteral("big"))->box()->ticked());
    }

    // An agreement titled with 300 characters wraps within the form: the
    // form keeps the width of its column, so the fields and Continue stay
    // whole on screen.
    void longAgreementTitleWraps_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("landscape") << QSize(1920, 1080);
        QTest::newRow("portrait") << QSize(1080, 1920);
        QTest::newRow("small") << QSize(800, 600);
    }
    void longAgreementTitleWraps()
    {
        QFETCH(QSize, size);
        const QString title = QStringLiteral("House rules and conditions of membership ").repeated(8).left(300);
        DetailsScene scene(
            OnControl{.catalog = R"({"memberships":[{"id":1,"name":"Monthly","amount":150000}],"agreements":[{"id":"long","title":")"
                                 + title.toUtf8() + R"(","body":"<p>Short.</p>"}]})"},
            size);
        // Across: the form scrolls up and down on a short screen.
        const auto onScreen = [&](QWidget *w) {
            const int left = w->mapTo(scene.window.get(), QPoint()).x();
            return left >= 0 && left + w->width() <= size.width();
        };
        QWidget *link = scene.tick(QStringLiteral("long"))->readLink();
        QVERIFY(link->height() > 2 * 17);
        QVERIFY(onScreen(link));
        QVERIFY(onScreen(scene.page->findChild<BigButton *>(QStringLiteral("detailsContinue"))));
        QVERIFY(onScreen(scene.page->findChild<QWidget *>(QStringLiteral("detailsForm"))));
    }

    // The form beside the keyboard on a landscape screen, under it on a
    // portrait one, where the page scrolls; on a landscape screen too narrow
    // for the keys beside the form, the keyboard docks under the page and
    // the form scrolls above it. Every key stays whole, Cyrillic too.
    void layouts_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("arrangement");
        QTest::newRow("landscape") << QSize(1920, 1080) << int(FormArrangement::beside);
        QTest::newRow("laptop") << QSize(1280, 800) << int(FormArrangement::beside);
        QTest::newRow("portrait") << QSize(1080, 1920) << int(FormArrangement::under);
        QTest::newRow("small") << QSize(800, 600) << int(FormArrangement::docked);
    }
    void layouts()
    {
        QFETCH(QSize, size);
        QFETCH(int, arrangement);
        DetailsScene scene(size);
        // Macedonian opens the name on the Cyrillic keys, the widest rows.
        scene.controller->setLanguage(QStringLiteral("mk"));
        scene.settle();
        OnScreenKeyboard *keyboard = scene.page->keyboard();
        for (KeyboardKey *key : keyboard->keys())
            QVERIFY2(keyboard->rect().contains(key->geometry()), qPrintable(key->text()));
        const auto seen = [&](QWidget *w) { return QRect(w->mapTo(scene.window.get(), QPoint()), w->size()); };
        const QRect keys = seen(keyboard);
        QVERIFY(QRect(QPoint(), size).contains(keys));
        QWidget *form = scene.page->findChild<QWidget *>(QStringLiteral("detailsForm"));
        KioskScaffold *frame = scene.page->scaffold();
        QCOMPARE(frame->scrollArea() != nullptr, arrangement != int(FormArrangement::beside));
        QCOMPARE(frame->docked() == keyboard, arrangement == int(FormArrangement::docked));
        switch (FormArrangement(arrangement)) {
        case FormArrangement::beside:
            QVERIFY(keys.left() >= seen(form).right());
            break;
        case FormArrangement::under:
            QVERIFY(keys.top() >= seen(form).bottom());
            break;
        case FormArrangement::docked: {
            // What the page shows of the form is above the keys, and the
            // field being typed is in it.
            const QRect shown = seen(frame->scrollArea()->viewport());
            QVERIFY(keys.top() >= shown.bottom());
            const auto field = [&](const char *name) {
                return seen(scene.page->findChild<KioskTextField *>(QString::fromLatin1(name)));
            };
            QVERIFY(shown.contains(field("detailsName")));
            // Tab moves on to a field further down, which scrolls into view.
            scene.key(Qt::Key_Tab);
            scene.key(Qt::Key_Tab);
            QVERIFY(scene.page->findChild<KioskTextField *>(QStringLiteral("detailsPhone"))->isFocusedField());
            // The phone's digits make a keyboard of another height: the page
            // settles around it.
            QTRY_VERIFY(seen(frame->scrollArea()->viewport()).contains(field("detailsPhone")));
            break;
        }
        }
    }
};

KIOSK_TEST_MAIN(TestDetailsScreen)
#include "test_details_screen.moc"
