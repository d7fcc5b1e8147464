/*
 * Drives the pages where a customer types: the e-mail step, the gift card amount and recipient
 * form, and a layout check over every typing page at several screen sizes. Gift card tests go
 * through GiftScene. It loads a catalogue whose gift_cards block is given as JSON, starts the gift
 * card step and shows the page. Clicks go to widgets found by object name and key presses go to
 * whatever widget has focus. Results are read from the controller's step and cart and from the
 * page's error. The layout test boots a demo kiosk, puts each page in a themed window, moves the
 * typing from field to field and asks cutWhileTyping whether any key or the typed field is cut
 * off.
 */
#include "page_scene.h"
#include "temp_settings.h"
#include "build_config.h"
#include "ui/screens/sale/details_screen.h"
#include "ui/screens/sale/email_screen.h"
#include "ui/screens/sale/form_rules.h"
#include "ui/screens/sale/giftcard_screen.h"
#include "ui/screens/sale/member_screen.h"
#include "ui/screens/profile/profile_code_screen.h"
#include "ui/screens/profile/profile_find_screen.h"
#include "ui/screens/setup/setup_screen.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/big_button.h"
#include "ui/widgets/choice_chip.h"
#include "ui/widgets/keyboard_key.h"
#include "ui/widgets/kiosk_text_field.h"
#include "ui/widgets/on_screen_keyboard.h"
#include "ui/widgets/physical_keyboard.h"
#include "ui/widgets/text_editing.h"
#include "test_main.h"

#include <QLabel>
#include <QtTest>

namespace {

// A kiosk on a local Control whose gift card options are `options` (JSON),
// at the gift card step.
struct GiftScene : PageScene<GiftCardScreen> {
    // The catalogue carries one membership beside the gift card options under test.
    explicit GiftScene(const QByteArray &options, QSize size = fullHd)
        : PageScene(OnControl{.catalog = R"({"memberships":[{"id":1,"name":"Monthly","amount":150000}],"gift_cards":)"
                                         + options + "}"},
                    size)
    {
        // start and then startGiftCard put the controller on the gift card step before the page is
        // shown.
        controller->start();
        controller->startGiftCard();
        show();
    }
    // Finds a descendant by object name, whatever its class.
    void click(const QString &name) const { QTest::mouseClick(page->findChild<QWidget *>(name), Qt::LeftButton); }
    void submit() const { click(QStringLiteral("giftCardContinue")); }
    // No error reads as an empty string, so callers compare with plain text.
    QString error() const { return page->error().value_or(QString()); }
};

// The whole of `w` is on the screen of `window`: no ancestor (a scroll
// area's view among them) and no edge of the window cuts any of it.
bool shownWhole(const QWidget *w, const QWidget *window)
{
    // A hidden widget never counts as whole.
    if (!w->isVisible())
        return false;
    // Takes the widget's rectangle in window coordinates and cuts it by the window and by each
    // ancestor up to the window. Any cut leaves less than the whole. For example, a 40-pixel key
    // of which a scroll view shows 30 pixels leaves a 30-pixel rectangle, which fails.
    const QRect whole(w->mapTo(window, QPoint()), w->size());
    QRect seen = whole & window->rect();
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        seen &= QRect(p->mapTo(window, QPoint()), p->size());
    return seen == whole;
}

// What a typing page shows while a field is being typed: every key of the
// keyboard typing into it and the field itself, whole; empty when so.
QStringList cutWhileTyping(const QWidget *page, const QWidget *window)
{
    // When more than one keyboard is visible, the last one found is checked. With none visible,
    // the result is a single entry.
    QStringList cut;
    const OnScreenKeyboard *keyboard = nullptr;
    for (const OnScreenKeyboard *k : page->findChildren<OnScreenKeyboard *>())
        if (k->isVisible())
            keyboard = k;
    if (!keyboard)
        return {QStringLiteral("no keyboard")};
    // Every key must be whole; each cut key is listed by its text.
    for (const KeyboardKey *key : keyboard->keys())
        if (!shownWhole(key, window))
            cut << QStringLiteral("key ") + key->text();
    const KioskTextField *field = nullptr;
    // The visible field that reports isFocusedField; if several do, the last one found is checked.
    for (const KioskTextField *f : page->findChildren<KioskTextField *>())
        if (f->isVisible() && f->isFocusedField())
            field = f;
    if (!field)
        cut << QStringLiteral("no field being typed");
    else if (!shownWhole(field, window))
        cut << QStringLiteral("field ") + field->objectName();
    // An empty list means every key and the field are fully on screen.
    return cut;
}

// One value per typing page; the data table crosses these with screen sizes.
enum class TypingPage { details, email, giftCard, member, profileFind, profileCode, setup };

// Three fixed amounts, plus amounts of one's own from 50000 to 2000000 minor units, that is from
// 500 to 20.000 ден.
const QByteArray fixedAndCustom =
    R"({"enabled":true,"amounts":[100000,200000,500000],"custom":true,"min":50000,"max":2000000})";
// Two fixed amounts and no amount of one's own.
const QByteArray fixedOnly = R"({"enabled":true,"amounts":[100000,200000]})";

// A new member who bought the first membership and gave `member` on the
// details page: the sale is at the e-mail step.
void atEmailStep(KioskController &c, const MemberInput &member)
{
    // The calls must come in this order: a sale, the first membership, a new member, then the
    // details.
    c.start();
    c.choose(c.catalog().memberships.first());
    c.chooseNew();
    c.submitDetails(member);
}

} // namespace

// Registers TypingPage with Qt's metatype system so it can be a test data column and be fetched.
Q_DECLARE_METATYPE(TypingPage)

class TestFormScreens : public QObject {
    Q_OBJECT

private:
    TempSettings m_settingsFolder;

private slots:
    void unitsToMinor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("minor"); // -1: none
        QTest::newRow("plain") << "1500" << qint64(150000);
        // The comma is dropped like any other non-digit, so 15,50 reads as 1550 units, which is
        // 155000 minor.
        QTest::newRow("comma: digits only") << "15,50" << qint64(155000);
        // Spaces and currency letters are ignored as well.
        QTest::newRow("spaces and signs") << " 1 500 ден" << qint64(150000);
        QTest::newRow("no digits") << "abc" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
        // 92233720368547758 × 100 = 9223372036854775800, which is under the 64-bit limit of
        // 9223372036854775807.
        QTest::newRow("largest that fits") << "92233720368547758" << qint64(9223372036854775800);
        // One more unit times 100 passes that limit, so the result is none.
        QTest::newRow("too large once in minor units") << "92233720368547759" << qint64(-1);
        QTest::newRow("beyond 64 bits") << "99999999999999999999999" << qint64(-1);
    }
    void unitsToMinor()
    {
        QFETCH(QString, text);
        QFETCH(qint64, minor);
        // A -1 in the table stands for nullopt.
        QCOMPARE(FormRules::unitsToMinor(text), minor < 0 ? std::nullopt : std::optional<qint64>(minor));
    }

    // The e-mail page: a known address is filled in and goes at once; a
    // wrong or empty one gets its message and nothing is sent.
    void emailPage()
    {
        PageScene<EmailScreen> scene;
        KioskController *c = scene.controller.get();
        MemberInput member;
        member.name = QStringLiteral("Ana");
        member.email = QStringLiteral("ana@example.mk");
        atEmailStep(*c, member);
        auto *page = scene.show();
        // The known address is filled in, and the keyboard opens on the e-mail layout.
        QCOMPARE(page->value()->text(), QStringLiteral("ana@example.mk"));
        QCOMPARE(page->keyboard()->state().layout, KeyboardLayout::email);

        page->value()->setText(QStringLiteral("ana@example"));
        // Return on the focused field submits, the same as Continue.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(page->error(), std::optional<QString>(QStringLiteral("That email does not look right.")));
        // Whitespace alone counts as empty, which gives Required.
        page->value()->setText(QStringLiteral("   "));
        QTest::mouseClick(page->findChild<BigButton *>(QStringLiteral("emailContinue")), Qt::LeftButton);
        QCOMPARE(page->error(), std::optional<QString>(QStringLiteral("Required")));
        const KioskStep before = c->step();

        // Continue on the on-screen keyboard submits, and the stored address comes out trimmed.
        page->value()->setText(QStringLiteral("  petar@example.mk "));
        QTest::mouseClick(page->keyboard()->keyLabelled(QStringLiteral("Continue")), Qt::LeftButton);
        QCOMPARE(c->member().email, QStringLiteral("petar@example.mk"));
        QVERIFY(c->step() != before || before != KioskStep::email);
    }

    // Amounts: picked, of one's own within the range, or refused with the
    // range text.
    void giftCardAmounts_data()
    {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QString>("pick");   // a chip's objectName; empty for none
        QTest::addColumn<QString>("typed");  // the amount of one's own
        QTest::addColumn<qint64>("bought");  // -1: refused
        QTest::addColumn<QString>("message"); // what a refusal says
        // The range text is built from min 50000 and max 2000000 minor units.
        const QString range = QStringLiteral("Between 500 ден. and 20.000 ден.");
        const QString noAmount = QStringLiteral("Choose an amount.");
        QTest::newRow("fixed amount") << fixedAndCustom << "giftCardAmount-200000" << "" << qint64(200000) << "";
        QTest::newRow("nothing picked") << fixedAndCustom << "" << "" << qint64(-1) << noAmount;
        // 1500 typed units become 150000 minor.
        QTest::newRow("own 1500") << fixedAndCustom << "giftCardOther" << "1500" << qint64(150000) << "";
        // 100 units is 10000 minor, under min; 25000 units is 2500000 minor, over max.
        QTest::newRow("own 100: below") << fixedAndCustom << "giftCardOther" << "100" << qint64(-1) << range;
        QTest::newRow("own 25000: above") << fixedAndCustom << "giftCardOther" << "25000" << qint64(-1) << range;
        // Nothing typed, or no digits, parses to none and asks for an amount rather than giving
        // the range.
        QTest::newRow("own, nothing typed") << fixedAndCustom << "giftCardOther" << "" << qint64(-1) << noAmount;
        QTest::newRow("own, no digits") << fixedAndCustom << "giftCardOther" << "abc" << qint64(-1) << noAmount;
        // unitsToMinor gives none here just as for no digits, yet the page answers with the range.
        // The page therefore tells digits that overflow apart from no digits at all.
        QTest::newRow("own, beyond 64 bits") << fixedAndCustom << "giftCardOther" << "99999999999999999999"
                                             << qint64(-1) << range;
        // 200 units is 20000 minor, under min, but it equals a fixed amount and is accepted.
        QTest::newRow("own equal to a fixed one below min")
            << QByteArray(R"({"enabled":true,"amounts":[20000],"custom":true,"min":50000,"max":2000000})")
            << "giftCardOther" << "200" << qint64(20000) << "";
        QTest::newRow("fixed only, nothing picked") << fixedOnly << "" << "" << qint64(-1) << noAmount;
    }
    void giftCardAmounts()
    {
        QFETCH(QByteArray, options);
        QFETCH(QString, pick);
        QFETCH(QString, typed);
        QFETCH(qint64, bought);
        QFETCH(QString, message);
        GiftScene scene(options);
        if (!pick.isEmpty())
            scene.click(pick);
        if (!typed.isEmpty()) {
            // Picking Other moves the focus to the amount field with the numeric keys.
            QCOMPARE(scene.page->focus(), int(GiftCardScreen::amount));
            QCOMPARE(scene.page->keyboard()->state().layout, KeyboardLayout::numeric);
            QTest::keyClicks(QApplication::focusWidget(), typed);
        }
        scene.submit();
        if (bought < 0) {
            QCOMPARE(scene.controller->step(), KioskStep::giftcard);
            QCOMPARE(scene.error(), message);
            QVERIFY(scene.page->findChild<StyledLabel *>(QStringLiteral("giftCardError"))->isVisible());
        } else {
            QVERIFY(scene.controller->step() != KioskStep::giftcard);
            QCOMPARE(scene.controller->cart().mainItem->amount, bought);
        }
    }

    // The message under the amount stays while the amount typed is still
    // refused and goes as soon as it is one the gym sells.
    void giftCardMessageGoesOnceTheAmountPasses()
    {
        GiftScene scene(fixedAndCustom);
        scene.click(QStringLiteral("giftCardOther"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("100"));
        QVERIFY(scene.error().isEmpty()); // only Continue brings one
        scene.submit();
        QCOMPARE(scene.error(), QStringLiteral("Between 500 ден. and 20.000 ден."));
        // Three backspaces empty the field. The message stays, since empty is still refused.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QVERIFY(!scene.error().isEmpty());
        // 150 units is 15000 minor, still under 50000.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("150"));
        QVERIFY(!scene.error().isEmpty());
        // The 0 makes 1500 units, which is 150000 minor and inside the range, so the message goes
        // at once.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_0);
        QVERIFY(scene.error().isEmpty());
        QVERIFY(!scene.page->findChild<StyledLabel *>(QStringLiteral("giftCardError"))->isVisible());
        // Typing a refused amount again brings nothing back before Continue.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_0);
        QVERIFY(scene.error().isEmpty());
    }

    // The e-mail page's message goes as soon as the address looks right.
    void emailMessageGoesOnceTheAddressLooksRight()
    {
        PageScene<EmailScreen> scene;
        KioskController *c = scene.controller.get();
        MemberInput member;
        member.name = QStringLiteral("Ana");
        atEmailStep(*c, member);
        auto *page = scene.show();
        // Typing alone raises no message.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ana@example"));
        QCOMPARE(page->error(), std::nullopt);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(page->error(), std::optional<QString>(QStringLiteral("That email does not look right.")));
        // With .m the address still does not look right, so the message stays.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(".m"));
        QVERIFY(page->error());
        // The k completes the domain, and the message clears with no Continue.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_K);
        QCOMPARE(page->error(), std::nullopt);
        // The field's own error label is hidden too, not just the page's error value.
        QVERIFY(!page->findChild<KioskTextField *>(QStringLiteral("emailField"))->findChild<QLabel *>(QStringLiteral("fieldError"))->isVisible());
    }

    // Control changes the gift card options while the page is open: the
    // chips follow, the amount picked stays chosen where it is still sold
    // (and is what Continue buys), and where it is gone the page asks for
    // an amount again instead of selling another.
    void amountsFollowTheCatalogue_data()
    {
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("now");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<QString>("chosen"); // empty: none
        QTest::addColumn<qint64>("bought");  // -1: refused, asking for an amount
        // The picked amount is still sold in a new position: it stays chosen and is bought.
        QTest::newRow("reordered, picked amount kept")
            << "giftCardAmount-500000" << ""
            << QByteArray(R"({"enabled":true,"amounts":[500000,200000],"custom":true,"min":50000,"max":2000000})")
            << QStringList{"giftCardAmount-500000", "giftCardAmount-200000", "giftCardOther"}
            << "giftCardAmount-500000" << qint64(500000);
        // The picked amount is gone: no chip is chosen and Continue is refused.
        QTest::newRow("picked amount gone")
            << "giftCardAmount-500000" << ""
            << QByteArray(R"({"enabled":true,"amounts":[200000,1000000],"custom":true,"min":50000,"max":2000000})")
            << QStringList{"giftCardAmount-200000", "giftCardAmount-1000000", "giftCardOther"} << "" << qint64(-1);
        // Amounts of one's own are dropped while one was typed: the Other chip goes and the page
        // asks again.
        QTest::newRow("own amounts no longer sold")
            << "giftCardOther" << "1500" << fixedOnly
            << QStringList{"giftCardAmount-100000", "giftCardAmount-200000"} << "" << qint64(-1);
    }
    void amountsFollowTheCatalogue()
    {
        QFETCH(QString, pick);
        QFETCH(QString, typed);
        QFETCH(QByteArray, now);
        QFETCH(QStringList, chips);
        QFETCH(QString, chosen);
        QFETCH(qint64, bought);
        GiftScene scene(fixedAndCustom);
        scene.click(pick);
        // keyClicks with an empty string types nothing, for rows that only pick.
        QTest::keyClicks(QApplication::focusWidget(), typed);
        // The new options reach the page only after refresh runs and the scene settles.
        scene.control->setCatalog(FakeReply::json(
            200, R"({"memberships":[{"id":1,"name":"Monthly","amount":150000}],"gift_cards":)" + now + "}"));
        runTask(scene.controller->refresh());
        scene.settle();

        auto *row = scene.page->findChild<QWidget *>(QStringLiteral("giftCardAmounts"));
        QList<ChoiceChip *> shown = row->findChildren<ChoiceChip *>();
        // Sorted top to bottom and then left to right, so the names follow what a reader sees
        // whatever the children's order.
        std::sort(shown.begin(), shown.end(), [](auto *a, auto *b) { return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x()); });
        QStringList names;
        QStringList chosenNames;
        for (ChoiceChip *chip : shown) {
            names << chip->objectName();
            if (chip->isChosen())
                chosenNames << chip->objectName();
        }
        QCOMPARE(names, chips);
        QCOMPARE(chosenNames, chosen.isEmpty() ? QStringList{} : QStringList{chosen});
        // On a refusal the message appears without Continue, and the amount field is hidden.
        if (bought < 0) {
            QCOMPARE(scene.error(), QStringLiteral("Choose an amount."));
            QVERIFY(!scene.page->fieldWidget(GiftCardScreen::amount)->isVisible());
        }
        scene.submit();
        if (bought < 0) {
            QCOMPARE(scene.controller->step(), KioskStep::giftcard);
            QCOMPARE(scene.error(), QStringLiteral("Choose an amount."));
        } else {
            QCOMPARE(scene.controller->cart().mainItem->amount, bought);
        }
    }

    // Every page that types, on every screen the kiosk is set up on: each
    // field in turn is typed with all of its keys on screen, the done key
    // included, and the field in view above or beside them.
    void typingPagesShowEveryKeyAndTheField_data()
    {
        QTest::addColumn<TypingPage>("kind");
        QTest::addColumn<QSize>("size");
        const QList<QPair<const char *, TypingPage>> pages{
            {"details", TypingPage::details},     {"email", TypingPage::email},
            {"gift card", TypingPage::giftCard},  {"member", TypingPage::member},
            {"profile find", TypingPage::profileFind}, {"profile code", TypingPage::profileCode},
            {"setup", TypingPage::setup}};
        // Six sizes, a portrait and small landscape screens among them; seven pages by six sizes
        // gives 42 rows.
        const QList<QSize> sizes{{1024, 600}, {1280, 720}, {1366, 768}, {800, 600}, {1920, 1080}, {1080, 1920}};
        for (const auto &[name, kind] : pages)
            for (const QSize &size : sizes)
                QTest::addRow("%s %dx%d", name, size.width(), size.height()) << kind << size;
    }
    void typingPagesShowEveryKeyAndTheField()
    {
        QFETCH(TypingPage, kind);
        QFETCH(QSize, size);
        // A hand-driven clock and in-memory tokens for the demo kiosk the pages run on.
        ManualScheduler clock;
        MemoryTokenStore tokens;
        auto c = bootDemoKiosk(clock, tokens);
        c->setLanguage(QStringLiteral("mk")); // the longer words, the Cyrillic keys
        ThemedWindow window(*c, size);
        QWidget *page = nullptr;
        // Presses that move the typing on to the page's next field.
        QList<std::function<void()>> fields{[] {}};
        const auto key = [](Qt::Key k) { return [k] { QTest::keyClick(QApplication::focusWidget(), k); }; };
        // Captures page by reference because page is only set in the switch, after these lambdas
        // are made.
        const auto click = [&](const QString &name) {
            return [&page, name] { QTest::mouseClick(page->findChild<QWidget *>(name), Qt::LeftButton); };
        };
        switch (kind) {
        case TypingPage::details:
            c->start();
            c->choose(c->catalog().memberships.first());
            c->chooseNew();
            page = window.hold(new DetailsScreen(*c, &window));
            // Two tabs move to the second and third fields, so three fields are checked.
            fields << key(Qt::Key_Tab) << key(Qt::Key_Tab);
            break;
        case TypingPage::email: {
            MemberInput member;
            member.name = QStringLiteral("Ana");
            atEmailStep(*c, member);
            page = window.hold(new EmailScreen(*c, &window));
            break;
        }
        case TypingPage::giftCard:
            c->start();
            c->startGiftCard();
            page = window.hold(new GiftCardScreen(*c, &window));
            // Other shows the amount field; three tabs then move across the recipient fields.
            fields << click(QStringLiteral("giftCardOther")) << key(Qt::Key_Tab) << key(Qt::Key_Tab)
                   << key(Qt::Key_Tab);
            break;
        case TypingPage::member:
            c->start();
            c->choose(c->catalog().memberships.first());
            page = window.hold(new MemberScreen(*c, &window));
            fields.first() = click(QStringLiteral("memberTypedField"));
            break;
        case TypingPage::profileFind:
            c->openProfile();
            page = window.hold(new ProfileFindScreen(*c, &window));
            fields.first() = click(QStringLiteral("profileEmailField"));
            break;
        case TypingPage::profileCode: {
            c->openProfile();
            // profileByEmail runs as a task; the clock moves 100 ms at a time, up to 2 s, until
            // the code step is reached.
            auto asked = begin(c->profileByEmail(QStringLiteral("ana@example.com")));
            for (int i = 0; i < 20 && c->step() != KioskStep::profileCode; ++i)
                clock.advance(100);
            QCOMPARE(c->step(), KioskStep::profileCode);
            page = window.hold(new ProfileCodeScreen(*c, &window));
            break;
        }
        case TypingPage::setup:
            page = window.hold(new SetupScreen(*c, false, &window));
            // The PIN field is checked first. Typing the default PIN and Return unlocks the page,
            // and the tabs then move through the fields behind it.
            fields << [&page] {
                QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(BuildConfig::defaultStaffPin));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                QVERIFY(static_cast<SetupScreen *>(page)->unlocked());
            } << key(Qt::Key_Tab) << key(Qt::Key_Tab);
            break;
        }
        for (qsizetype i = 0; i < fields.size(); ++i) {
            fields[i]();
            // Laid out, docked or scrolled to the field as the page settles:
            // layouts, scroll ranges and docking all follow posted events.
            for (int turn = 0; turn < 20; ++turn) {
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
            }
            const QStringList cut = cutWhileTyping(page, &window);
            // The message names the field index and every cut key or field.
            QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("field %1: ").arg(i) + cut.join(QStringLiteral(", "))));
        }
    }

    // The amounts come before the form: above both the fields and the keys,
    // across the page, not inside the form's column.
    void amountsStandAboveTheForm_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1920x1080") << QSize(1920, 1080);
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1080x1920") << QSize(1080, 1920);
    }
    void amountsStandAboveTheForm()
    {
        QFETCH(QSize, size);
        GiftScene scene(fixedAndCustom, size);
        // A widget's rectangle in window coordinates.
        const auto seen = [&](const QWidget *w) { return QRect(w->mapTo(scene.window.get(), QPoint()), w->size()); };
        const QRect amounts = seen(scene.page->findChild<QWidget *>(QStringLiteral("giftCardAmounts")));
        const QRect keys = seen(scene.page->keyboard());
        // The amounts end above both the first form field and the keyboard.
        QVERIFY(amounts.bottom() < seen(scene.page->fieldWidget(GiftCardScreen::name)).top());
        QVERIFY(amounts.bottom() < keys.top());
        // Checked only when the screen is wider than tall, where the form's column sits beside the
        // keys.
        if (size.width() > size.height()) {
            // Across the page: the form's column ends where the keys begin.
            QWidget *column = scene.page->findChild<QWidget *>(QStringLiteral("formScroll"));
            QVERIFY(!column->isAncestorOf(scene.page->findChild<QWidget *>(QStringLiteral("giftCardAmounts"))));
            // The amounts reach further right than the column does, so they run across the page.
            QVERIFY(amounts.right() > seen(column).right());
        }
    }

    void fixedOnlyOffersNoOtherAmount()
    {
        GiftScene scene(fixedOnly);
        // With fixed amounts only, there is no Other chip and the amount field stays hidden.
        QVERIFY(!scene.page->findChild<ChoiceChip *>(QStringLiteral("giftCardOther")));
        QVERIFY(!scene.page->fieldWidget(GiftCardScreen::amount)->isVisible());
        // One chip per fixed amount.
        QCOMPARE(scene.page->chips().size(), 2);
    }

    // Picking a fixed amount clears the message and marks only that chip.
    void pickClearsTheMessage()
    {
        GiftScene scene(fixedAndCustom);
        // Continue with nothing picked raises a message first.
        scene.submit();
        QVERIFY(!scene.error().isEmpty());
        // Picking a chip clears it and marks only that chip.
        scene.click(QStringLiteral("giftCardAmount-100000"));
        QVERIFY(scene.error().isEmpty());
        QVERIFY(scene.page->chips().at(0)->isChosen());
        QVERIFY(!scene.page->chips().at(1)->isChosen());
        // Other takes the mark from the fixed chip and shows the amount field.
        scene.click(QStringLiteral("giftCardOther"));
        QVERIFY(!scene.page->chips().at(0)->isChosen());
        QVERIFY(scene.page->findChild<ChoiceChip *>(QStringLiteral("giftCardOther"))->isChosen());
        QVERIFY(scene.page->fieldWidget(GiftCardScreen::amount)->isVisible());
    }

    // The recipient: three empty fields make none, a message alone makes one.
    void recipient_data()
    {
        QTest::addColumn<QStringList>("fields"); // name, e-mail, message
        QTest::addColumn<bool>("someone");
        // Fields are trimmed before the check, so three blank ones give no recipient.
        QTest::newRow("nobody") << QStringList{"", " ", ""} << false;
        // A message alone is enough for a recipient.
        QTest::newRow("a message only") << QStringList{"", "", " Happy birthday! "} << true;
        QTest::newRow("all three") << QStringList{" Marko ", "marko@example", "Enjoy"} << true;
    }
    void recipient()
    {
        QFETCH(QStringList, fields);
        QFETCH(bool, someone);
        GiftScene scene(fixedAndCustom);
        scene.click(QStringLiteral("giftCardAmount-100000"));
        // The three fields follow name in order: name, then name+1 for e-mail, then name+2 for the
        // message.
        for (int i = 0; i < 3; ++i)
            scene.page->field(GiftCardScreen::name + i)->setText(fields[i]);
        scene.submit();
        const std::optional<GiftCardRecipient> &recipient = scene.controller->cart().mainItem->recipient;
        QCOMPARE(recipient.has_value(), someone);
        if (someone) {
            QCOMPARE(recipient->name, fields[0].trimmed());
            QCOMPARE(recipient->email, fields[1].trimmed());
            QCOMPARE(recipient->message, fields[2].trimmed());
        }
    }

    // Done and Tab go round the fields: with an amount of one's own 1, 2, 3,
    // 0, 1; without it the hidden field is passed over.
    void focusGoesRound()
    {
        GiftScene scene(fixedAndCustom);
        // The page opens on the name field.
        QCOMPARE(scene.page->focus(), int(GiftCardScreen::name));
        QList<int> seen;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen << scene.page->focus();
        }
        // With the amount field hidden, Tab goes 2, 3 and wraps to 1, passing over 0.
        QCOMPARE(seen, (QList<int>{2, 3, 1}));
        // Other shows the amount field and focuses it, so Done goes 1, 2, 3 and back to 0.
        scene.click(QStringLiteral("giftCardOther"));
        seen.clear();
        for (int i = 0; i < 4; ++i) {
            QTest::mouseClick(scene.page->keyboard()->keyLabelled(QStringLiteral("Done")), Qt::LeftButton);
            seen << scene.page->focus();
        }
        QCOMPARE(seen, (QList<int>{1, 2, 3, 0}));
        // Back on the amount field, the numeric layout returns.
        QCOMPARE(scene.page->keyboard()->state().layout, KeyboardLayout::numeric);
    }

    // Shift+Tab goes round the other way, past the hidden amount field.
    void shiftTabGoesBack()
    {
        GiftScene scene(fixedAndCustom);
        QList<int> seen;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            seen << scene.page->focus();
        }
        // Backwards from name, the order wraps to 3 and passes over the hidden 0.
        QCOMPARE(seen, (QList<int>{3, 2, 1}));
        scene.click(QStringLiteral("giftCardOther"));
        seen.clear();
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            seen << scene.page->focus();
        }
        // Once the amount field shows, going backwards reaches 0 after 1.
        QCOMPARE(seen, (QList<int>{3, 2, 1, 0}));
    }

    void giftCardKeyboardLayouts()
    {
        GiftScene scene(fixedAndCustom);
        // In Macedonian the name field opens on the Cyrillic keys.
        scene.controller->setLanguage(QStringLiteral("mk"));
        QCOMPARE(scene.page->keyboard()->state().layout, KeyboardLayout::cyrillic);
        // Tapping the e-mail field switches the keyboard to the e-mail layout.
        QTest::mouseClick(scene.page->fieldWidget(GiftCardScreen::email), Qt::LeftButton);
        QCOMPARE(scene.page->keyboard()->state().layout, KeyboardLayout::email);
    }
};

KIOSK_TEST_MAIN(TestFormScreens)
#include "test_form_screens.moc"
