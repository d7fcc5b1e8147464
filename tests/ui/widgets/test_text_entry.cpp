// The text-entry pieces a form page shares: the on-screen keyboard, the
// display-only text field and the hardware keyboard input, all editing one
// TextEditingController with the same rules.

#include "core/theme/kiosk_theme.h"
#include "ui/theming/theme_host.h"
#include "core/time/manual_scheduler.h"
#include "ui/widgets/keyboard_key.h"
#include "ui/widgets/kiosk_text_field.h"
#include "ui/widgets/on_screen_keyboard.h"
#include "ui/widgets/physical_keyboard.h"
#include "ui/widgets/reader_input.h"
#include "ui/widgets/text_editing.h"
#include "test_main.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Serves as the top-level window for each test. It installs a theme built from a default
// Appearance and holds its widgets in a zero-margin vertical layout, so held widgets reach the
// root's edges.
struct EntryRoot : QWidget {
    explicit EntryRoot(QSize size = QSize(1200, 800))
    {
        setObjectName(QStringLiteral("kioskRoot"));
        ThemeHost::install(this, KioskTheme::build(Appearance{}));
        new QVBoxLayout(this);
        layout()->setContentsMargins(0, 0, 0, 0);
        resize(size);
    }
    template <typename W>
    W *hold(W *w)
    {
        layout()->addWidget(w);
        show();
        if (!QTest::qWaitForWindowExposed(this))
            qWarning("not exposed");
        return w;
    }
};

QString labels(const QList<KeySpec> &row)
{
    // Renders one row as its labels separated by spaces, with icon keys written as [icon]. The
    // expected bottom rows in rows_data use this form.
    QStringList out;
    for (const KeySpec &key : row)
        out << (key.icon.isEmpty() ? key.label : QLatin1Char('[') + key.icon + QLatin1Char(']'));
    return out.join(QLatin1Char(' '));
}

QString widths(const QList<KeySpec> &row)
{
    // QString::number writes 1.0 as "1" and 1.6 as "1.6", which matches strings such as "1.6 1.3
    // 4.4 1 2.2".
    QStringList out;
    for (const KeySpec &key : row)
        out << QString::number(key.width);
    return out.join(QLatin1Char(' '));
}

QString characters(const QList<QList<KeySpec>> &rows)
{
    QStringList out;
    // Joins what each key types, row by row with '|', and leaves out the last (bottom) row. Keys
    // that type nothing, such as backspace, add nothing, so the latin third row reads zxcvbnm.
    for (qsizetype i = 0; i + 1 < rows.size(); ++i) {
        QString row;
        for (const KeySpec &key : rows[i])
            row += key.types;
        out << row;
    }
    return out.join(QLatin1Char('|'));
}

} // namespace

// Registers KeyboardLayout as a metatype so it can serve as a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(KeyboardLayout)

class TestTextEntry : public QObject {
    Q_OBJECT

    // The keyboards' long-press time; pages whose own test needs one more
    // make their own.
    ManualScheduler m_clock;

private slots:
    void rows_data()
    {
        QTest::addColumn<KeyboardLayout>("layout");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<bool>("symbols");
        QTest::addColumn<bool>("languageSwitch");
        QTest::addColumn<QString>("characterRows");
        QTest::addColumn<QString>("bottom");
        QTest::addColumn<QString>("bottomWidths");
        QTest::addColumn<qreal>("backspaceWidth");

        using L = KeyboardLayout;
        // In the latin rows the six bottom widths sum to 11.8 units. Dropping the language key
        // removes one 1.3. That key reads МК on the latin layout and EN on the cyrillic one.
        QTest::newRow("latin") << L::latin << false << false << true
                               << "qwertyuiop|asdfghjkl|zxcvbnm" << "?123 [arrow_upward] МК Space . Done"
                               << "1.6 1.3 1.3 4.4 1 2.2" << 1.5;
        QTest::newRow("latin, shift") << L::latin << true << false << true << "QWERTYUIOP|ASDFGHJKL|ZXCVBNM"
                                      << "?123 [arrow_upward] МК Space . Done" << "1.6 1.3 1.3 4.4 1 2.2" << 1.5;
        QTest::newRow("latin, no language key") << L::latin << false << false << false
                                                << "qwertyuiop|asdfghjkl|zxcvbnm" << "?123 [arrow_upward] Space . Done"
                                                << "1.6 1.3 4.4 1 2.2" << 1.5;
        QTest::newRow("cyrillic") << L::cyrillic << false << false << true
                                  << QString::fromUtf16(u"љњертзуиопш|асдфгхјклчќ|ѕџцвбнмѓж")
                                  << "?123 [arrow_upward] EN Space . Done" << "1.6 1.3 1.3 4.4 1 2.2" << 1.5;
        QTest::newRow("cyrillic, shift") << L::cyrillic << true << false << true
                                         << QString::fromUtf16(u"ЉЊЕРТЗУИОПШ|АСДФГХЈКЛЧЌ|ЅЏЦВБНМЃЖ")
                                         << "?123 [arrow_upward] EN Space . Done" << "1.6 1.3 1.3 4.4 1 2.2" << 1.5;
        // With symbols on, shift and the language key leave the bottom row, and its first key
        // returns to letters as ABC.
        QTest::newRow("symbols") << L::latin << false << true << true
                                 << "1234567890|@#$%&-_+()|.,;:!?/'\"" << "ABC Space . Done" << "1.6 4.4 1 2.2"
                                 << 1.5;
        // The email layout trades the plain period for @, .com and .mk keys, and narrows Space to
        // 2.6 units.
        QTest::newRow("email") << L::email << false << false << true << "qwertyuiop|asdfghjkl|zxcvbnm"
                               << "?123 [arrow_upward] МК @ .com .mk Space Done" << "1.6 1.3 1.3 1 1.4 1.2 2.6 2.2"
                               << 1.5;
        // On the numeric pad, backspace is 1 unit wide rather than 1.5, and the bottom row holds
        // only Done at 3 units.
        QTest::newRow("numeric") << L::numeric << false << false << true << "123|456|789|+0" << "Done" << "3"
                                 << 1.0;
        QTest::newRow("code") << L::code << false << false << true
                              << "1234567890|QWERTYUIOP|ASDFGHJKL|ZXCVBNM" << "Done" << "2.2" << 1.5;
    }

    void rows()
    {
        QFETCH(KeyboardLayout, layout);
        QFETCH(bool, shift);
        QFETCH(bool, symbols);
        QFETCH(bool, languageSwitch);
        QFETCH(QString, characterRows);
        QFETCH(QString, bottom);
        QFETCH(QString, bottomWidths);
        QFETCH(qreal, backspaceWidth);

        // The Done and Space words are passed in, so the labels compared below are exactly those
        // strings.
        const auto rows = keyboardRows({layout, shift, symbols}, QStringLiteral("Done"), QStringLiteral("Space"),
                                       languageSwitch);
        QCOMPARE(characters(rows), characterRows);
        QCOMPARE(labels(rows.last()), bottom);
        QCOMPARE(widths(rows.last()), bottomWidths);
        // On every layout in the table, backspace is the last key of the row just above the bottom
        // row.
        const KeySpec backspace = rows[rows.size() - 2].last();
        QCOMPARE(backspace.icon, QStringLiteral("backspace"));
        QCOMPARE(backspace.width, backspaceWidth);
        // The key that ends the bottom row must be the primary one.
        QVERIFY(rows.last().last().primary);
        // Bottom-row keys are never upper-cased.
        for (const KeySpec &key : rows.last())
            QVERIFY(key.label != QStringLiteral("SPACE"));
    }

    void editing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("typed"); // empty: backspace
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("caret");

        // start and end set the selection. -1 for both means no selection, so typing appends and
        // backspace removes the last character.
        QTest::newRow("type at the caret") << "abcd" << 2 << 2 << "X" << "abXcd" << 3;
        // Traced: in "abcdef" with 1..4 selected, "a" and "ef" are kept and ".com" is inserted
        // between them. The caret lands at 1 + 4 = 5.
        QTest::newRow("type over a selection") << "abcdef" << 1 << 4 << ".com" << "a.comef" << 5;
        QTest::newRow("type with no selection appends") << "abc" << -1 << -1 << "d" << "abcd" << 4;
        QTest::newRow("backspace at the caret") << "abcd" << 2 << 2 << "" << "acd" << 1;
        QTest::newRow("backspace deletes exactly the selection") << "abcdef" << 1 << 4 << "" << "aef" << 1;
        QTest::newRow("backspace with no selection deletes the last") << "abc" << -1 << -1 << "" << "ab" << 2;
        QTest::newRow("backspace at 0 changes nothing") << "abc" << 0 << 0 << "" << "abc" << 0;
        // On empty text with no selection, the selection stays at -1 rather than becoming 0.
        QTest::newRow("backspace on empty changes nothing") << "" << -1 << -1 << "" << "" << -1;
    }

    void editing()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QFETCH(int, caret);

        // The on-screen keyboard and the hardware keyboard give the same result.
        for (const bool hardware : {false, true}) {
            // Each pass gets a fresh controller and root, so the hardware pass never sees the
            // on-screen pass's edits.
            TextEditingController controller;
            controller.setValue(text, start, end);
            EntryRoot root;
            OnScreenKeyboard *keyboard = nullptr;
            PhysicalKeyboardInput *input = nullptr;
            if (hardware) {
                // The first argument is called to get the controller to edit. The two callbacks
                // are left empty, and a bare widget is passed as the page.
                input = root.hold(new PhysicalKeyboardInput([&] { return &controller; }, {}, {}, new QWidget));
                input->setFocus();
            } else {
                keyboard = root.hold(new OnScreenKeyboard(m_clock, &controller, KeyboardLayout::latin, {},
                                                          QStringLiteral("Done"), QStringLiteral("Space"), true));
            }
            // On screen, backspace is pressed through the spec that keyboardRows returns for the
            // keyboard's current state: the last key of the third row, which is backspace on
            // latin.
            if (typed.isEmpty()) {
                if (hardware)
                    QTest::keyClick(input, Qt::Key_Backspace);
                else
                    keyboard->press(keyboardRows(keyboard->state(), {}, {}, true)[2].last());
            } else if (hardware) {
                QTest::keyClicks(input, typed);
            } else {
                // A spec with only its types set is enough for press() to type those characters,
                // including multi-character text such as ".com".
                KeySpec key;
                key.types = typed;
                keyboard->press(key);
            }
            // Both ends of the selection must equal the caret, so every edit leaves a collapsed
            // selection.
            QCOMPARE(controller.text(), result);
            QCOMPARE(controller.selectionStart(), caret);
            QCOMPARE(controller.selectionEnd(), caret);
        }
    }

    // What reaches a field from outside its keys (a screen reader's text)
    // is typed by the keys' rule: a pad keeps what its keys type, a
    // keyboard with a symbols page any printable text.
    void typable_data()
    {
        QTest::addColumn<KeyboardLayout>("layout");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typed");
        QTest::newRow("PIN pad: digits only") << KeyboardLayout::numeric << "12ab 3-4\t" << "1234";
        QTest::newRow("phone: its plus") << KeyboardLayout::numeric << "+389 70" << "+38970";
        // Lower case is raised to capitals and the hyphen is dropped, matching the code layout's
        // rows of digits and capitals.
        QTest::newRow("coupon: capitals and digits") << KeyboardLayout::code << "gc-ab2c" << "GCAB2C";
        // Tab is dropped as a control character, while non-ASCII letters and the hyphen are kept.
        QTest::newRow("letters: all but control characters") << KeyboardLayout::latin << "Žana\tÖ-1" << "ŽanaÖ-1";
        QTest::newRow("e-mail: symbols") << KeyboardLayout::email << "a+b@x.mk" << "a+b@x.mk";
    }
    void typable()
    {
        QFETCH(KeyboardLayout, layout);
        QFETCH(QString, text);
        QFETCH(QString, typed);
        // The free function and the keyboard's own type() must agree on every row.
        QCOMPARE(typableOn(layout, text), typed);
        // The keyboard itself types by the same rule.
        TextEditingController controller;
        EntryRoot root;
        auto *keyboard = root.hold(new OnScreenKeyboard(m_clock, &controller, layout, {}, QStringLiteral("Done"),
                                                        QStringLiteral("Space"), true));
        keyboard->type(text);
        QCOMPARE(controller.text(), typed);
    }

    // After shift the next key that types ends it: a letter in upper case,
    // a bottom-row key unchanged.
    void shiftIsOneShot()
    {
        TextEditingController controller;
        EntryRoot root;
        auto *keyboard = root.hold(new OnScreenKeyboard(m_clock, &controller, KeyboardLayout::email, {},
                                                        QStringLiteral("Done"), QStringLiteral("Space"), true));
        // The shift key is found by its icon name.
        QTest::mouseClick(keyboard->keyLabelled(QStringLiteral("arrow_upward")), Qt::LeftButton);
        QVERIFY(keyboard->state().shift);
        // Lets the keyboard rebuild its keys in upper case before a key is looked up by label.
        QCoreApplication::processEvents();
        QTest::mouseClick(keyboard->keyLabelled(QStringLiteral("A")), Qt::LeftButton);
        QCOMPARE(controller.text(), QStringLiteral("A"));
        QVERIFY(!keyboard->state().shift);
        QCoreApplication::processEvents();
        // After the letter is typed, the lower-case labels are back.
        QVERIFY(keyboard->keyLabelled(QStringLiteral("a")));

        QTest::mouseClick(keyboard->keyLabelled(QStringLiteral("arrow_upward")), Qt::LeftButton);
        QCoreApplication::processEvents();
        // .com is a bottom-row key. It types unchanged, yet it still ends shift.
        QTest::mouseClick(keyboard->keyLabelled(QStringLiteral(".com")), Qt::LeftButton);
        QCOMPARE(controller.text(), QStringLiteral("A.com"));
        QVERIFY(!keyboard->state().shift);
    }

    // The language key leaves the e-mail layout for good: its keys come back
    // only when the page asks for it again.
    void languageKeyLeavesTheEmailLayout()
    {
        TextEditingController controller;
        EntryRoot root;
        auto *keyboard = root.hold(new OnScreenKeyboard(m_clock, &controller, KeyboardLayout::email, {},
                                                        QStringLiteral("Done"), QStringLiteral("Space"), true));
        // Index 2 of the email bottom row is the language key, after ?123 and shift. Pressing it
        // on email goes to cyrillic, and pressing it again goes to latin rather than back to
        // email.
        keyboard->press(keyboardRows(keyboard->state(), {}, {}, true).last()[2]);
        QCOMPARE(keyboard->state().layout, KeyboardLayout::cyrillic);
        keyboard->press(keyboardRows(keyboard->state(), {}, {}, true).last()[2]);
        QCOMPARE(keyboard->state().layout, KeyboardLayout::latin);
        QVERIFY(!labels(keyboard->rows().last()).contains(QStringLiteral(".com")));

        keyboard->setKeyboardLayout(KeyboardLayout::email); // asked as before: stays
        QCOMPARE(keyboard->state().layout, KeyboardLayout::latin);
        keyboard->press(keyboardRows(keyboard->state(), {}, {}, true).last()[0]); // symbols on
        QVERIFY(keyboard->state().symbols);
        // Asking for another layout first makes the next email request a real change, which
        // restores email and clears the symbols page.
        keyboard->setKeyboardLayout(KeyboardLayout::numeric);
        keyboard->setKeyboardLayout(KeyboardLayout::email);
        QCOMPARE(keyboard->state().layout, KeyboardLayout::email);
        QVERIFY(!keyboard->state().symbols);
        QVERIFY(labels(keyboard->rows().last()).contains(QStringLiteral(".com")));
    }

    // Fingers on the keyboard each press the key under them: typing fast,
    // a key pressed before the last finger lifted is not lost, and the
    // letters keep the order of the presses. Script: "+k" puts a new finger
    // on key k, "-k" lifts the finger that went down on k, "-k!" lifts it
    // beside the keyboard (slid off).
    void overlappingTouchesEachPressTheirKey_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("typed");
        QTest::newRow("one finger") << "+a -a" << "a";
        QTest::newRow("the next finger down before the first lifts") << "+a +s -a -s" << "as";
        QTest::newRow("lifted the other way round") << "+a +s -s -a" << "as";
        QTest::newRow("three fingers rolling") << "+q +w +e -q -e -w" << "qwe";
        QTest::newRow("slid off the key") << "+a -a!" << "";
        QTest::newRow("shift held for the next letter") << "+arrow_upward +q -q -arrow_upward" << "Q";
        QTest::newRow("backspace while a letter is held") << "+d +backspace -backspace -d" << "";
    }

    void overlappingTouchesEachPressTheirKey()
    {
        QFETCH(QString, script);
        QFETCH(QString, typed);
        // Static, so one touch device serves every data row.
        static QPointingDevice *screen = QTest::createTouchDevice();
        TextEditingController controller;
        EntryRoot root;
        auto *keyboard = root.hold(new OnScreenKeyboard(m_clock, &controller, KeyboardLayout::latin, {},
                                                        QStringLiteral("Done"), QStringLiteral("Space"), true));
        // autoCommit is false. Each step is committed by hand, so each event carries every finger
        // still down.
        QTest::QTouchEventWidgetSequence touches = QTest::touchEvent(&root, screen, false);
        QMap<QString, int> fingers; // key label: touch point id
        QMap<int, QPoint> at;       // touch point id: where it is, in the root
        int next = 0;
        for (const QString &step : script.split(QLatin1Char(' '))) {
            const bool down = step.startsWith(QLatin1Char('+'));
            const bool off = step.endsWith(QLatin1Char('!'));
            // Strips the leading sign and any trailing '!'. For example, "-a!" gives mid(1, 3 - 1
            // - 1), which is "a".
            const QString label = step.mid(1, step.size() - 1 - int(off));
            if (down) {
                QCoreApplication::processEvents(); // a shift's new keys are placed
                KeyboardKey *key = keyboard->keyLabelled(label);
                // While shift is on the letters are labelled in upper case, so "q" is found as
                // "Q".
                if (!key)
                    key = keyboard->keyLabelled(label.toUpper());
                QVERIFY2(key, qPrintable(label));
                const int id = next++;
                fingers.insert(label, id);
                at.insert(id, key->mapTo(&root, key->rect().center()));
                // A touch event lists every point that is down, so the fingers not moving in this
                // step are sent as stationary.
                for (auto it = at.cbegin(); it != at.cend(); ++it)
                    if (it.key() != id)
                        touches.stationary(it.key());
                touches.press(id, at.value(id), &root);
            } else {
                const int id = fingers.take(label);
                for (auto it = at.cbegin(); it != at.cend(); ++it)
                    if (it.key() != id)
                        touches.stationary(it.key());
                // A slid-off finger lifts two pixels in from the root's top-right corner, away
                // from the key it went down on.
                touches.release(id, off ? QPoint(root.width() - 2, 2) : at.value(id), &root);
                at.remove(id);
            }
            touches.commit();
        }
        QCOMPARE(controller.text(), typed);
        // No key may be left in the pressed state once every finger has lifted.
        for (KeyboardKey *key : keyboard->keys())
            QVERIFY(!key->isDown());
    }

    void longPressOnBackspaceClears()
    {
        TextEditingController controller;
        controller.setText(QStringLiteral("4821"));
        EntryRoot root;
        auto *keyboard = root.hold(new OnScreenKeyboard(m_clock, &controller, KeyboardLayout::numeric, {},
                                                        QStringLiteral("OK"), QStringLiteral("Space"), false));
        KeyboardKey *backspace = keyboard->keyLabelled(QStringLiteral("backspace"));
        QTest::mousePress(backspace, Qt::LeftButton);
        // The manual clock moves by exactly the long-press time while the key is held, so the long
        // press takes effect before the release.
        m_clock.advance(KeyboardKey::longPressMs);
        QTest::mouseRelease(backspace, Qt::LeftButton);
        // The whole value is cleared rather than one character, and the caret returns to 0.
        QCOMPARE(controller.text(), QString());
        QCOMPARE(controller.selectionStart(), 0);
    }

    void doneCallsThePage()
    {
        TextEditingController controller;
        int done = 0;
        EntryRoot root;
        // The lambda counts calls to the page's done action; "Apply" is the done key's word.
        auto *keyboard = root.hold(new OnScreenKeyboard(m_clock, &controller, KeyboardLayout::code, [&] { ++done; },
                                                        QStringLiteral("Apply"), QStringLiteral("Space"), false));
        KeyboardKey *key = keyboard->keyLabelled(QStringLiteral("Apply"));
        QVERIFY(key->spec().primary);
        // A primary key is painted with the theme's primary fill and its onPrimary content colour.
        QCOMPARE(key->fillColor(), ThemeHost::of(key).palette.primary);
        QCOMPARE(key->contentColor(), ThemeHost::of(key).palette.onPrimary);
        QTest::mouseClick(key, Qt::LeftButton);
        QCOMPARE(done, 1);
        // Pressing done types nothing into the field.
        QCOMPARE(controller.text(), QString());
    }

    // A page gives the done and space keys their words once it has its
    // strings, and again in another language: the keys then read, sit and
    // act as on a keyboard made with those words.
    void newLabelsReadAndActAsMadeWithThem_data()
    {
        QTest::addColumn<KeyboardLayout>("layout");
        QTest::newRow("letters") << KeyboardLayout::latin;
        QTest::newRow("e-mail") << KeyboardLayout::email;
        QTest::newRow("digits") << KeyboardLayout::numeric;
    }

    void newLabelsReadAndActAsMadeWithThem()
    {
        QFETCH(KeyboardLayout, layout);
        TextEditingController typed;
        TextEditingController reference;
        int done = 0;
        EntryRoot root;
        // relabelled starts with empty done and space words and gets its words later. made has the
        // final words from the start and serves as the reference.
        auto *relabelled = new OnScreenKeyboard(m_clock, &typed, layout, [&] { ++done; }, QString(), QString(), true);
        auto *made = new OnScreenKeyboard(m_clock, &reference, layout, {}, QStringLiteral("Продолжи"),
                                          QStringLiteral("Празно место"), true);
        // relabelled is added without hold. hold(made) then shows the root with both keyboards in
        // it.
        root.layout()->addWidget(relabelled);
        root.hold(made);
        // The words are set twice, the second time in another language, so the check covers a
        // change of words and not just a first setting.
        relabelled->setDoneLabel(QStringLiteral("Continue"));
        relabelled->setSpaceLabel(QStringLiteral("Space"));
        relabelled->setDoneLabel(QStringLiteral("Продолжи"));
        relabelled->setSpaceLabel(QStringLiteral("Празно место"));

        const auto shown = [](const OnScreenKeyboard *keyboard) {
            QList<KeyboardKey *> keys = keyboard->findChildren<KeyboardKey *>();
            // Hidden keys are dropped, so only what shows is compared, in child order.
            keys.removeIf([](const KeyboardKey *key) { return key->isHidden(); });
            return keys;
        };
        const QList<KeyboardKey *> keys = shown(relabelled);
        const QList<KeyboardKey *> wanted = shown(made);
        QCOMPARE(keys.size(), wanted.size());
        for (qsizetype i = 0; i < keys.size(); ++i) {
            QCOMPARE(keys[i]->text(), wanted[i]->text());
            QCOMPARE(keys[i]->accessibleName(), wanted[i]->accessibleName());
            QCOMPARE(keys[i]->size(), wanted[i]->size());
            // The label's pixel size is compared too, so a longer word must be sized exactly as on
            // a keyboard built with it.
            QCOMPARE(keys[i]->labelPixelSize(), wanted[i]->labelPixelSize());
        }
        // The numeric layout has no space key in its bottom row, so the space click is skipped
        // there.
        if (layout != KeyboardLayout::numeric) {
            QTest::mouseClick(relabelled->keyLabelled(QStringLiteral("Празно место")), Qt::LeftButton);
            QCOMPARE(typed.text(), QStringLiteral(" "));
        }
        QTest::mouseClick(relabelled->keyLabelled(QStringLiteral("Продолжи")), Qt::LeftButton);
        QCOMPARE(done, 1);
    }

    void sizing_data()
    {
        QTest::addColumn<KeyboardLayout>("layout");
        QTest::addColumn<int>("width");
        QTest::addColumn<qreal>("unit");
        QTest::addColumn<qreal>("keyHeight");
        QTest::addColumn<int>("laidOut");
        // Latin's widest row is the bottom one: 1.6 + 1.3 + 1.3 + 4.4 + 1 + 2.2 = 11.8 units.
        // In a narrower panel the unit stops at 40 and the keyboard claims
        // the width of whole rows (40 x 11.8 + 28) rather than lose its ends.
        QTest::newRow("narrow panel: the unit stops at 40")
            << KeyboardLayout::latin << 300 << 40.0 << 52.0 << 500;
        // (1000 - 28) / 11.8 ≈ 82.37 per unit, and keyHeight is 0.78 of that, about 64.25. At 300
        // the same rule would give 0.78 × 40 = 31.2, so the rows expect keyHeight held within
        // 52..80 and the unit within 40..110.
        QTest::newRow("normal panel") << KeyboardLayout::latin << 1000 << (1000 - 28) / 11.8
                                      << 0.78 * (1000 - 28) / 11.8 << 1000;
        // Unit and key height stop at 110 and 80, while the keyboard still spans the full
        // 3000-pixel panel.
        QTest::newRow("very wide panel: 110 and 80") << KeyboardLayout::latin << 3000 << 110.0 << 80.0 << 3000;
        QTest::newRow("numeric reaches the limits") << KeyboardLayout::numeric << 800 << 110.0 << 80.0 << 800;
    }

    void sizing()
    {
        QFETCH(KeyboardLayout, layout);
        QFETCH(int, width);
        QFETCH(qreal, unit);
        QFETCH(qreal, keyHeight);
        QFETCH(int, laidOut);
        TextEditingController controller;
        EntryRoot root(QSize(width, 600));
        auto *keyboard = root.hold(
            new OnScreenKeyboard(m_clock, &controller, layout, {}, QStringLiteral("Done"), QStringLiteral("Space"), true));
        // laidOut is the width the keyboard takes. That is the panel width, or more when whole
        // rows would not fit, as with 500 for a 300-pixel panel.
        QCOMPARE(keyboard->width(), laidOut);
        // From here on, centring is measured against the keyboard's own width.
        width = laidOut;
        const KeyboardMetrics m = keyboard->metrics();
        // Compared within 1e-6 because the unit is a fraction.
        QVERIFY(qAbs(m.unit - unit) < 1e-6);
        QVERIFY(qAbs(m.keyHeight - keyHeight) < 1e-6);
        // A letter key is one unit less its two margins; rows stay centred.
        KeyboardKey *one = keyboard->keys().first();
        QVERIFY(qAbs(one->width() - (m.unit - 2 * OnScreenKeyboard::keyMargin)) <= 1);
        QVERIFY(qAbs(one->height() - m.keyHeight) <= 1);
        const QList<KeyboardKey *> keys = keyboard->keys();
        // This is the number of keys in the first row. The test relies on keys() running row by
        // row, so keys[firstRow - 1] is the key that ends that row.
        const int firstRow = int(keyboardRows(keyboard->state(), {}, {}, true).first().size());
        const int left = keys.first()->x();
        // geometry().right() is the last pixel column, so adding 1 gives the key's end. The left
        // and right margins must differ by at most 1 px.
        const int right = width - (keys[firstRow - 1]->geometry().right() + 1);
        QVERIFY(qAbs(left - right) <= 1);
    }

    // A card reader types fast and ends with Enter: everything arrives, once.
    void readerTypesIntoTheActiveField()
    {
        TextEditingController first;
        TextEditingController second;
        TextEditingController *active = &first;
        int enters = 0;
        int tabs = 0;
        EntryRoot root;
        auto *input = root.hold(new PhysicalKeyboardInput([&] { return active; }, [&] { ++enters; },
                                                          [&] { ++tabs; }, new QWidget));
        // QTRY_VERIFY runs the event loop until focus has arrived on the input.
        QTRY_VERIFY(input->hasFocus());
        QTest::keyClicks(input, QStringLiteral("0012345678"));
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(first.text(), QStringLiteral("0012345678"));
        QCOMPARE(enters, 1);
        // Keypad Enter counts as Enter too.
        QTest::keyClick(input, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(enters, 2);
        QTest::keyClick(input, Qt::Key_Tab);
        QCOMPARE(tabs, 1);
        // Tab runs the page's callback, but the input keeps focus.
        QVERIFY(input->hasFocus());

        // The active field is asked for on every keystroke.
        QTest::keyClick(input, Qt::Key_A);
        active = &second;
        QTest::keyClick(input, Qt::Key_B);
        QCOMPARE(first.text(), QStringLiteral("0012345678a"));
        QCOMPARE(second.text(), QStringLiteral("b"));

        // Held Backspace repeats.
        QTest::keyEvent(QTest::Press, input, Qt::Key_Backspace);
        // The last argument is QTest's delay; -1 asks for its default.
        QTest::keyEvent(QTest::Press, input, Qt::Key_Backspace, Qt::NoModifier, -1);
        // A KeyPress marked as auto-repeat, like the events a held key sends.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(input, &repeat);
        // All three Backspaces go to second, which held one character; first is untouched.
        QCOMPARE(first.text(), QStringLiteral("0012345678a"));
        QCOMPARE(second.text(), QString());
    }

    // Keys without a character, or with Control or the Windows key, change
    // nothing and go on to the rest of the program.
    void otherKeysGoOn_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        // Ctrl and the Windows key still carry the letter as text, yet it must not be typed.
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier) << "a";
        QTest::newRow("Windows key + A") << int(Qt::Key_A) << int(Qt::MetaModifier) << "a";
        QTest::newRow("left arrow") << int(Qt::Key_Left) << int(Qt::NoModifier) << "";
        QTest::newRow("F5") << int(Qt::Key_F5) << int(Qt::NoModifier) << "";
        // Escape carries a control character as its text, and the event is passed on.
        QTest::newRow("escape character") << int(Qt::Key_Escape) << int(Qt::NoModifier) << "\x1b";
    }

    void otherKeysGoOn()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        TextEditingController controller;
        controller.setValue(QStringLiteral("abc"), 1, 1);
        EntryRoot root;
        auto *input = root.hold(new PhysicalKeyboardInput([&] { return &controller; }, {}, {}, new QWidget));
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
        // onKey returning false means the input did not take the event, so it goes on to the rest
        // of the program.
        QVERIFY(!input->onKey(&press));
        // A release is not taken either, even for a printable key.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
        QVERIFY(!input->onKey(&release));
        QCOMPARE(controller.text(), QStringLiteral("abc"));
        QCOMPARE(controller.selectionStart(), 1);
    }

    // Shift+Tab arrives as Backtab: it goes back through the page's fields,
    // or does what Tab does where the page has no order of them, and the
    // focus never moves on to a button that the next Space would press.
    void backtabStaysWithThePage_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("withBacktab");
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("backtabs");
        QTest::newRow("Backtab, page goes back") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << true << 0 << 1;
        QTest::newRow("Backtab, page without an order") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << false
                                                        << 1 << 0;
        QTest::newRow("Tab with Shift") << int(Qt::Key_Tab) << int(Qt::ShiftModifier) << true << 0 << 1;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << true << 1 << 0;
    }

    void backtabStaysWithThePage()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, withBacktab);
        QFETCH(int, tabs);
        QFETCH(int, backtabs);
        TextEditingController controller;
        EntryRoot root;
        auto *page = new QWidget;
        auto *button = new QPushButton(QStringLiteral("Start over"), page);
        // TabFocus makes the button a Tab stop. If focus ever reached it, the Space sent below
        // would click it.
        button->setFocusPolicy(Qt::TabFocus);
        QSignalSpy pressed(button, &QAbstractButton::clicked);
        int tabbed = 0;
        int backtabbed = 0;
        // The third callback is the Tab action. withBacktab decides whether a Backtab action
        // exists at all.
        auto *input = root.hold(new PhysicalKeyboardInput([&] { return &controller; }, {}, [&] { ++tabbed; }, page));
        if (withBacktab)
            input->setOnBacktab([&] { ++backtabbed; });
        QTRY_VERIFY(input->hasFocus());
        // Tab with Shift is expected to act exactly as Backtab does, per the table.
        QTest::keyClick(input, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(tabbed, tabs);
        QCOMPARE(backtabbed, backtabs);
        QVERIFY(input->hasFocus());
        // Space goes to whatever holds focus. It must type into the field, which shows the button
        // never received focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(pressed.count(), 0);
        QCOMPARE(controller.text(), QStringLiteral(" "));
    }

    // Delete, Escape and the C1 controls carry a control character as their
    // text: neither the hardware keyboard nor a card reader types it.
    void controlCharactersAreNeverTyped_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typed");
        QTest::newRow("Delete") << int(Qt::Key_Delete) << QStringLiteral("\x7f") << QString();
        QTest::newRow("Escape") << int(Qt::Key_Escape) << QStringLiteral("\x1b") << QString();
        // Key 0 sends text with no key code. 0x85 and 0x9F lie in the C1 range 0x80..0x9F, and
        // 0x9F is its last code.
        QTest::newRow("next line (C1)") << 0 << QString(QChar(0x85)) << QString();
        QTest::newRow("last C1") << 0 << QString(QChar(0x9F)) << QString();
        // Only the control character is dropped from mixed text; the letter before it is kept.
        QTest::newRow("a letter with DEL behind it") << int(Qt::Key_A) << QStringLiteral("a\x7f") << "a";
        QTest::newRow("a letter with a C1 control behind it") << int(Qt::Key_A) << QStringLiteral("a") + QChar(0x90)
                                                              << "a";
        // 0xA0 lies just past the C1 range and must be typed.
        QTest::newRow("no-break space is text") << 0 << QString(QChar(0xA0)) << QString(QChar(0xA0));
    }

    void controlCharactersAreNeverTyped()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(QString, typed);
        for (const bool reader : {false, true}) {
            TextEditingController controller;
            controller.setText(QStringLiteral("ab"));
            EntryRoot root;
            QWidget *input = nullptr;
            if (reader) {
                auto *page = new QWidget;
                auto *line = new ReaderInput(page, page);
                line->setController(&controller);
                root.hold(page);
                input = line;
            } else {
                input = root.hold(new PhysicalKeyboardInput([&] { return &controller; }, {}, {}, new QWidget));
            }
            input->setFocus();
            // Press and release both carry the text. The expected result contains a single copy,
            // so the release must type nothing.
            QTest::sendKeyEvent(QTest::Press, input, Qt::Key(key), text, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, input, Qt::Key(key), text, Qt::NoModifier);
            // The expected text is the prefilled "ab" followed by whatever may be typed.
            QVERIFY2(controller.text() == QStringLiteral("ab") + typed, reader ? "card reader" : "hardware keyboard");
        }
    }

    // A press anywhere on the page brings hardware typing back.
    // Whether the page was built before it went in, or is built inside the
    // content the input made, a press on any control in it counts.
    void pressInsideTakesTheFocusBack_data()
    {
        QTest::addColumn<bool>("builtInside");
        QTest::newRow("page handed in") << false;
        QTest::newRow("page built in the input's content") << true;
    }

    void pressInsideTakesTheFocusBack()
    {
        QFETCH(bool, builtInside);
        TextEditingController controller;
        EntryRoot root;
        PhysicalKeyboardInput *input = nullptr;
        QPushButton *button = nullptr;
        if (builtInside) {
            // With no page given, the input is parented to the root, and the page is built inside
            // input->child() instead.
            input = new PhysicalKeyboardInput([&] { return &controller; }, {}, {}, nullptr, &root);
            auto *column = new QWidget(input->child());
            button = new QPushButton(QStringLiteral("Other"), column);
            root.hold(input);
        } else {
            auto *page = new QWidget;
            button = new QPushButton(QStringLiteral("Other"), page);
            input = root.hold(new PhysicalKeyboardInput([&] { return &controller; }, {}, {}, page));
        }
        button->setFocusPolicy(Qt::StrongFocus);
        // The button takes focus first, so the input starts without it.
        button->setFocus();
        QVERIFY(!input->hasFocus());
        QTest::mousePress(button, Qt::LeftButton);
        QTest::mouseRelease(button, Qt::LeftButton);
        // QTRY_VERIFY runs the event loop until the focus has come back to the input after the
        // press.
        QTRY_VERIFY(input->hasFocus());
    }

    void fieldShowsTheValue()
    {
        ManualScheduler clock;
        TextEditingController controller;
        controller.setText(QStringLiteral("4821"));
        EntryRoot root(QSize(500, 200));
        auto *field = root.hold(new KioskTextField(clock, &controller, QStringLiteral("PIN")));
        // NoFocus: the field only shows the value, and edits reach it through the controller.
        QCOMPARE(field->focusPolicy(), Qt::NoFocus);
        QCOMPARE(field->shownText(), QStringLiteral("4821"));
        field->setObscure(true);
        // When obscured, each of the four characters shows as a bullet, U+2022.
        QCOMPARE(field->shownText(), QString(4, QChar(0x2022)));

        QSignalSpy taps(field, &KioskTextField::tapped);
        // The tap lands in the centre of the box. tapped fires once, and the field still takes no
        // focus.
        QTest::mouseClick(field, Qt::LeftButton, {}, field->boxRect().center());
        QCOMPARE(taps.count(), 1);
        QVERIFY(!field->hasFocus());
    }

    // A value too wide for the box fades out at its right end, and the caret
    // stays at the right edge of what shows.
    void longValueFadesOut()
    {
        ManualScheduler clock;
        TextEditingController controller;
        // Eighty W's are far wider than the 400-pixel root, so the value overflows the box.
        controller.setText(QString(80, QLatin1Char('W')));
        EntryRoot root(QSize(400, 200));
        auto *field = root.hold(new KioskTextField(clock, &controller, QStringLiteral("Name")));
        field->setFocused(true);
        // QTRY_COMPARE waits until the border has reached the focus colour before grabbing, so the
        // picture shows the settled state.
        QTRY_COMPARE(field->borderColor(), ThemeHost::of(field).palette.primaryText);
        // Converted to RGB32 so that pixelColor returns opaque colours that compare directly with
        // the fill.
        const QImage picture = field->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect box = field->boxRect();
        const int y = box.center().y();
        const QColor fill = field->fillColor();
        // Full ink in the middle of the value, all but gone just before the caret.
        const auto ink = [&](int x, int yy) {
            const QColor c = picture.pixelColor(x, yy);
            // A pixel counts as ink when its red, green and blue differ from the fill by more than
            // 60 in total.
            return qAbs(c.red() - fill.red()) + qAbs(c.green() - fill.green()) + qAbs(c.blue() - fill.blue()) > 60;
        };
        int inkMiddle = 0;
        int inkEnd = 0;
        // Samples 21 rows. The middle check covers 12 columns starting at the box centre. The end
        // check uses one column at box.right() - 22, five pixels left of the caret's column.
        for (int dy = -10; dy <= 10; ++dy) {
            for (int x = box.center().x(); x < box.center().x() + 12; ++x)
                inkMiddle += ink(x, y + dy);
            inkEnd += ink(box.right() - 16 - 6, y + dy);
        }
        QVERIFY(inkMiddle > 0);
        QCOMPARE(inkEnd, 0);
        // The caret, in the primary colour's text tone, right at the edge of the content.
        const QColor primary = ThemeHost::of(field).palette.primaryText;
        // The caret's column, box.right() - 17, must be exactly the primary text colour.
        QCOMPARE(picture.pixelColor(box.right() - 16 - 1, y), primary);
    }

    // The caret shows for the first half of every second while the field is
    // the active one, and the border is the primary colour, 2 pixels.
    void focusedFieldBlinksAndGlows()
    {
        ManualScheduler clock;
        TextEditingController controller;
        EntryRoot root(QSize(500, 200));
        auto *field = root.hold(new KioskTextField(clock, &controller, QStringLiteral("Email")));
        const KioskPalette &p = ThemeHost::of(field).palette;
        // Unfocused, the field has the outline colour, a 1.5-pixel border and no caret.
        QCOMPARE(field->borderColor(), p.outline);
        QCOMPARE(field->borderWidth(), 1.5);
        QVERIFY(!field->caretVisible());

        field->setFocused(true);
        QVERIFY(field->caretVisible());
        // Each blinkMs step of the manual clock flips the caret, so it is off after one step and
        // back on after two.
        clock.advance(KioskTextField::blinkMs);
        QVERIFY(!field->caretVisible());
        clock.advance(KioskTextField::blinkMs);
        QVERIFY(field->caretVisible());
        QTRY_COMPARE(field->borderColor(), p.primaryText);
        QCOMPARE(field->borderWidth(), 2.0);

        field->setError(QStringLiteral("Check the address"));
        // An error takes over the border colour even while the field is focused; the width stays
        // 2.
        QTRY_COMPARE(field->borderColor(), p.dangerText);
        QCOMPARE(field->borderWidth(), 2.0);
        auto *error = field->findChild<QLabel *>(QStringLiteral("fieldError"));
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), QStringLiteral("Check the address"));

        field->setFocused(false);
        QVERIFY(!field->caretVisible());
        // Once unfocused, the caret stays off however far the clock runs.
        clock.advance(5 * KioskTextField::blinkMs);
        QVERIFY(!field->caretVisible());
    }
};

KIOSK_TEST_MAIN(TestTextEntry)
#include "test_text_entry.moc"
