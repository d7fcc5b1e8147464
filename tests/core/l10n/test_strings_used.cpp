/*
 * Reads the program's own sources, everything under src and tools, and uses TextCallScan to find
 * each get or call on a Strings receiver. It then checks each key asked for against the en and mk
 * tables. Keys written as literals at the call are checked directly. Keys built at run time must
 * have an entry in builtKeys(), which gives their values either as a list or through a pattern
 * over a source file. Further checks make sure that every text in the tables is used somewhere,
 * that placeholders match between the two languages, and that call sites fill every placeholder.
 * The sources are lexed once, in codeBase(), and shared by all checks.
 */
#include "core/l10n/translations.h"
#include "text_call_scan.h"

#include "test_main.h"

#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QtTest>

// The texts the code asks for against the two tables, read from the source
// itself: a misspelt key shows the key on screen, in one language or both,
// and no page test looks at every text.

namespace {

using TextCallScan::Call;
using TextCallScan::Source;

// The tables file is left out of every scan, since its own literals would make each key look asked
// for and used.
const QString tablesFile = QStringLiteral("src/core/l10n/translations.cpp");

// A key put together at run time, and where its possible values are written.
struct BuiltKey {
    // builtKeyFor matches file and argument against the scan's Call text exactly, so rewriting the
    // argument at the call, even only its spacing, breaks the match.
    const char *file;     // the call, relative to the source folder
    const char *argument; // its key expression as written there
    // The file that names the keys, and a pattern whose matches hold them as
    // literals (read with literals' contents as '_'); none when the call
    // passes on its own caller's key.
    const char *keysIn = nullptr;
    // When set, the matches of this pattern in keysIn replace values entirely, and builtValues
    // reports a pattern that finds nothing.
    const char *pattern = nullptr;
    // Else the values themselves, when they come from outside the code.
    QStringList values;
    // Each value becomes prefix + value + suffix for every suffix. The default single empty suffix
    // gives one key per value; the setup_rules.cpp entry's {"", "s"} gives two, e.g. "x" and "xs".
    QString prefix;
    QStringList suffixes{QString()};
};

// A function-local static: built once, and its elements keep their addresses, which
// keysInCodeAreInBothTables relies on when it tracks used entries by pointer. The first entry has
// neither a pattern nor values, so it yields no keys and only marks that call as known.
const QList<BuiltKey> &builtKeys()
{
    static const QList<BuiltKey> keys{
        {.file = "src/core/l10n/strings.cpp", .argument = "key"},
        {.file = "src/ui/screens/setup/setup_rules.cpp",
         .argument = "key",
         .keysIn = "src/ui/screens/setup/setup_rules.cpp",
         .pattern = R"(QString key = [^;]*;)",
         .suffixes = {QString(), QStringLiteral("s")}},
        // The membership's status as Control sends it.
        {.file = "src/ui/screens/profile/status_chip.cpp",
         .argument = R"(QStringLiteral("profile_status_") + status)",
         .values = {QStringLiteral("active"), QStringLiteral("frozen"), QStringLiteral("pending")},
         .prefix = QStringLiteral("profile_status_")},
        {.file = "src/ui/screens/sale/payment_view.cpp",
         .argument = "QString::fromLatin1(title)",
         .keysIn = "src/ui/screens/sale/payment_view.cpp",
         .pattern = R"(\bview\(PaymentKind::\w+,[^;]*;)"},
        {.file = "src/ui/screens/sale/payment_view.cpp",
         .argument = "QString::fromLatin1(subtitle)",
         .keysIn = "src/ui/screens/sale/payment_view.cpp",
         .pattern = R"(\bview\(PaymentKind::\w+,[^;]*;)"},
        // The first literal of each row of the page's table of fields (\G
        // goes on where the row before ended, \K leaves the rest of that row
        // out): the label's key, which the icon and the object name follow.
        {.file = "src/ui/screens/sale/giftcard_screen.cpp",
         .argument = "QString::fromLatin1(giftCardFields[i].labelKey)",
         .keysIn = "src/ui/screens/sale/giftcard_screen.cpp",
         .pattern = R"((?:\bgiftCardFields\[\] = \{|\G[^{;]*)\K\{"_+")"},
        {.file = "src/ui/screens/sale/details_screen.cpp",
         .argument = "QString::fromLatin1(detailsFields[i].labelKey)",
         .keysIn = "src/ui/screens/sale/details_screen.cpp",
         .pattern = R"((?:\bdetailsFields\[\] = \{|\G[^{;]*)\K\{"_+")"},
        {.file = "src/ui/screens/sale/details_screen.cpp",
         .argument = "QString::fromLatin1(key)",
         .keysIn = "src/ui/screens/sale/details_screen.cpp",
         .pattern = R"(\bkey = [^;]*;)"},
        {.file = "src/ui/screens/sale/photo_screen.cpp",
         .argument = "QString::fromLatin1(key)",
         .keysIn = "src/ui/screens/sale/photo_screen.cpp",
         .pattern = R"(\blabels\{[^;]*;)"},
        {.file = "src/ui/screens/shared/placeholder_page.cpp",
         .argument = "titleKey(m_step)",
         .keysIn = "src/ui/screens/shared/placeholder_page.cpp",
         .pattern = R"(QString titleKey\(KioskStep step\)\n\{[\s\S]*?\n\})"},
        {.file = "src/ui/screens/setup/setup_screen.cpp",
         .argument = "*refusal",
         .keysIn = "src/ui/screens/setup/setup_screen.cpp",
         .pattern = R"(\brefusal =[^;]*;)"},
        {.file = "src/ui/screens/setup/setup_screen.cpp",
         .argument = "*broken",
         .keysIn = "src/ui/screens/setup/setup_rules.cpp",
         .pattern = R"(\bfirstError\(const Form &form\)\n\{[\s\S]*?\n\})"},
        {.file = "src/core/state/kiosk_profile_visit.cpp",
         .argument = "key",
         .keysIn = "src/core/state/kiosk_profile_visit.cpp",
         .pattern = R"(\bkey = [^;]*;)"},
    };
    return keys;
}

// Texts of the kiosk's vocabulary that no page shows at present. They are
// kept on purpose, so dropping one is a decision about the product rather
// than a clean-up; any other text nobody asks for is dead weight to translate.
const QStringList keptUnused{
    QStringLiteral("card_or_phone"), QStringLiteral("choose_duration"), QStringLiteral("demo_banner"),
    QStringLiteral("fiscal_failed_deferred"), QStringLiteral("i_am_member"), QStringLiteral("popular"),
    QStringLiteral("scan_card_hint"), QStringLiteral("setup_status"), QStringLiteral("shift"),
    QStringLiteral("touch_to_start"), QStringLiteral("unit_days"), QStringLiteral("who_sub"),
};

QString sourceRoot()
{
    // KIOSK_SOURCE_DIR is compiled in, so the test reads the source tree itself, whatever
    // directory it runs from.
    return QStringLiteral(KIOSK_SOURCE_DIR);
}

// Every C++ file of the program and its tools, lexed once per run.
const QList<Source> &codeBase()
{
    // The lambda runs once per process. A file that cannot be read ends the run with qFatal
    // instead of being skipped, so no source drops out of the checks unnoticed.
    static const QList<Source> sources = [] {
        QList<Source> found;
        const QDir root(sourceRoot());
        for (const QString &folder : {QStringLiteral("src"), QStringLiteral("tools")}) {
            QDirIterator it(root.filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile file(it.next());
                if (!file.open(QIODevice::ReadOnly))
                    qFatal("cannot read %s", qPrintable(file.fileName()));
                // Paths are stored relative to the source root, e.g. "src/core/l10n/strings.cpp",
                // the form used by tablesFile and builtKeys().
                found.append(Source(root.relativeFilePath(file.fileName()), QString::fromUtf8(file.readAll())));
            }
        }
        // Sorted by path, so problems come out in the same order whatever order the directory walk
        // takes.
        std::sort(found.begin(), found.end(), [](const Source &a, const Source &b) { return a.path() < b.path(); });
        return found;
    }();
    return sources;
}

// Linear search over the scanned files; null when the path is not among them.
const Source *sourceAt(const QString &path)
{
    for (const Source &source : codeBase())
        if (source.path() == path)
            return &source;
    return nullptr;
}

// For .cpp files under src/core/l10n/, unqualified get and call also count as text calls, because
// Strings' own code asks for texts without a receiver.
QList<Call> allTextCalls()
{
    QList<Call> calls;
    for (const Source &source : codeBase())
        if (source.path() != tablesFile)
            calls += TextCallScan::textCalls(source, source.path().startsWith(u"src/core/l10n/")
                                                          && source.path().endsWith(u".cpp"));
    return calls;
}

// The first entry whose file and argument both match wins; null means the built key is undeclared.
const BuiltKey *builtKeyFor(const Call &call)
{
    for (const BuiltKey &built : builtKeys())
        if (call.file == QLatin1String(built.file) && call.argument == QLatin1String(built.argument))
            return &built;
    return nullptr;
}

// The keys a built key can come to; a problem with the entry itself goes to `problems`.
QStringList builtValues(const BuiltKey &built, QStringList *problems)
{
    // Starts with the listed values; a pattern, when present, overrides them.
    QStringList values = built.values;
    if (built.pattern) {
        const Source *source = sourceAt(QString::fromLatin1(built.keysIn));
        if (!source) {
            problems->append(QStringLiteral("builtKeys() reads the keys of `%1` from %2, which does not exist")
                                 .arg(QLatin1String(built.argument), QLatin1String(built.keysIn)));
            // An empty result means nothing is checked for this entry; the problem line alone
            // reports it.
            return {};
        }
        values = TextCallScan::keysMatching(*source, QRegularExpression(QString::fromLatin1(built.pattern)));
        if (values.isEmpty())
            problems->append(QStringLiteral("builtKeys(): the pattern for `%1` finds no key in %2 any more")
                                 .arg(QLatin1String(built.argument), QLatin1String(built.keysIn)));
    }
    QStringList keys;
    // Cross product: prefix "profile_status_", values active, frozen and pending, and the one
    // empty suffix give three keys.
    for (const QString &value : std::as_const(values))
        for (const QString &suffix : built.suffixes)
            keys.append(built.prefix + value + suffix);
    return keys;
}

// The keys a call can ask for: those written at it, else the values
// builtKeys() gives for it (keysInCodeAreInBothTables names what is wrong there).
QStringList keysAskedBy(const Call &call)
{
    // Keys written at the call win; builtKeys() is consulted only when the scan found no literal
    // key.
    if (!call.keys.isEmpty())
        return call.keys;
    const BuiltKey *built = builtKeyFor(call);
    // Problems are dropped here; keysInCodeAreInBothTables reports the same entries.
    QStringList ignored;
    // An undeclared built key yields no keys, so callsFillEveryPlaceholder checks nothing for that
    // call.
    return built ? builtValues(*built, &ignored) : QStringList();
}

QString callPlace(const Call &call)
{
    // Formats a call's place as "path:line".
    return call.file + u':' + QString::number(call.line);
}

const QHash<QString, QString> &englishTexts()
{
    // Dereferences the table directly; Translations::table returns null only for a language it has
    // no table for, and tablesHoldEveryKey in test_strings checks that en and mk have one.
    return *Translations::table(QStringLiteral("en"));
}

const QHash<QString, QString> &macedonianTexts()
{
    return *Translations::table(QStringLiteral("mk"));
}

// Empty when both tables hold the key; otherwise the part of the problem message that names which
// table lacks it, or both.
QString missingFrom(const QString &key)
{
    const bool en = englishTexts().contains(key);
    const bool mk = macedonianTexts().contains(key);
    if (en && mk)
        return {};
    if (!en && !mk)
        return QStringLiteral("both tables");
    return !en ? QStringLiteral("the en table") : QStringLiteral("the mk table");
}

// One line per call as the scan reads it, for the fixture cases.
QStringList readCalls(const QString &code, bool ownMembers)
{
    QStringList lines;
    for (const Call &call : TextCallScan::textCalls(Source(QStringLiteral("fixture.cpp"), code), ownMembers)) {
        QString line = call.keys.isEmpty() ? QStringLiteral("built: ") + call.argument : call.keys.join(u'|');
        if (call.namesKnown)
            line += QStringLiteral(" {") + call.names.join(u',') + u'}';
        lines << QString::number(call.line) + u' ' + line;
    }
    return lines;
}

} // namespace

class TestStringsUsed : public QObject {
    Q_OBJECT

private slots:
    // The fixtures pin down what the scan counts: only receivers named t or t(), several literal
    // forms, nothing inside comments or literals, calls spread over lines, and each literal branch
    // of a ternary as an alternative key.
    void scanReadsCalls_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("ownMembers");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("literal forms") << R"(a(t.get(QStringLiteral("a_b")));
b(t().get(u"c"_s), controller().t().get("d"));
c->t().call(QLatin1String("e"), params);)"
                                       << false << QStringList{"1 a_b", "2 c", "2 d", "3 e"};
        QTest::newRow("only on a Strings") << R"(saver.call(QStringLiteral("Inhibit"), cookie);
network.get(request); std::get<0>(pair); at.get("x"); job->get("y"); get("z");
t.get("k");)" << false << QStringList{"3 k"};
        // Covers a digit separator (1'000) and char literals holding a quote, either of which
        // could throw a lexer into a false string.
        QTest::newRow("comments and literals hide calls")
            << QStringLiteral("// t.get(QStringLiteral(\"in_line_comment\"))\n"
                              "/* t.get(\"in_block_comment\")\n"
                              "   t.get(\"still\") */ const char *s = \"t.get(\\\"in_a_string\\\")\";\n"
                              "auto r = R\"x(t.get(\"in_raw\"))x\"; char q = '\"'; int n = 1'000; char a = 'a';\n"
                              "t.get(\"seen\");")
            << false << QStringList{"5 seen"};
        // A call spread over lines is reported at its first line; the comment inside is skipped
        // and the names come from the literal param list.
        QTest::newRow("over lines, with names") << R"(m_x->setText(t.call(
    QStringLiteral("step_of"), // the counter
    {{QStringLiteral("n"), QString::number(n)},
     {u"total"_s, QString::number(total)}}));
t.call("save_pct", params);)" << false << QStringList{"1 step_of {n,total}", "5 save_pct"};
        // Every literal branch, nested ones included, becomes a key, while literals used only in
        // the conditions, such as "too_many" and "x", do not.
        QTest::newRow("ternaries") << R"(t.get(reason == u"too_many" ? QStringLiteral("a") : QStringLiteral("b"));
t.get(QString::fromLatin1(focus == QLatin1String("x") ? "c" : "d"));
t.get(one ? "e" : two ? "f" : "g");)" << false << QStringList{"1 a|b", "2 c|d", "3 e|f|g"};
        // A single non-literal branch makes the whole argument built, even next to a literal
        // branch ("ok ? key : \"z\"").
        QTest::newRow("built at run time")
            << R"(t.get(QStringLiteral("profile_status_") + status);
t.get(*refusal); t.call(key, {{QStringLiteral("n"), n}});
t.get(ok ? key : "z"); t.get(QString::fromLatin1(labels[i]));)"
            << false
            << QStringList{R"(1 built: QStringLiteral("profile_status_") + status)", "2 built: *refusal",
                           "2 built: key {n}", R"(3 built: ok ? key : "z")", "3 built: QString::fromLatin1(labels[i])"};
        QTest::newRow("own members unqualified")
            << R"(QString Strings::get(const QString &key) const { return x; }
QString a() { return get(QStringLiteral("per_day")) + o.get("no") + call(u"per_days"_s, {}); })"
            << true << QStringList{"2 per_day", "2 per_days {}"};
        // Without ownMembers, an unqualified get is some other function.
        QTest::newRow("own members elsewhere are other calls")
            << R"(co_await get(std::move(relative), m_timeouts.get);)" << false << QStringList{};
    }

    void scanReadsCalls()
    {
        QFETCH(QString, code);
        QFETCH(bool, ownMembers);
        QFETCH(QStringList, expected);
        QCOMPARE(readCalls(code, ownMembers), expected);
    }

    // callsOnOtherReceivers finds text calls on receivers other than t. As the fixtures show,
    // calls on t are not listed, and literals not shaped like keys, with capitals or hyphens, are
    // not reported.
    void otherReceiversAreFound_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("another name") << QStringLiteral("strings.get(QStringLiteral(\"welcome_back\"));\n"
                                                        "m_texts->call(u\"step_of\"_s, p);")
                                      << QStringList{"1 strings welcome_back", "2 m_texts step_of"};
        QTest::newRow("named t") << QStringLiteral("t.get(\"a\"); c.t().get(\"b\"); c->t().call(\"c\", {});")
                                 << QStringList{};
        QTest::newRow("no text") << QStringLiteral("saver.call(QStringLiteral(\"Inhibit\"), cookie);\n"
                                                   "network.get(request); job.get(); map.get(key);\n"
                                                   "json.get(\"Not-a-key\");")
                                 << QStringList{};
    }

    void otherReceiversAreFound()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, expected);
        QStringList found;
        for (const Call &call : TextCallScan::callsOnOtherReceivers(Source(QStringLiteral("fixture.cpp"), code)))
            found << QString::number(call.line) + u' ' + call.receiver + u' ' + call.keys.join(u'|');
        QCOMPARE(found, expected);
    }

    // The pattern spans two lines, because [^;]* also matches newlines. Literals in comments, in
    // comparisons (u"email", "mk") and "Not A Key", which has spaces, are not read as keys.
    void patternsReadKeysButNotComparisons()
    {
        const Source source(QStringLiteral("fixture.cpp"), QStringLiteral(R"(
    return view(PaymentKind::ok, t, "approved", // not "in_comment"
                order.fiscalMode == u"email" ? "sending_invoice" : "printing_receipt");
    return view(PaymentKind::warn, t, "Not A Key", lang != "mk" ? "unknown_sub" : nullptr);)"));
        const QRegularExpression calls(QStringLiteral(R"(\bview\(PaymentKind::\w+,[^;]*;)"));
        QCOMPARE(TextCallScan::keysMatching(source, calls),
                 (QStringList{"approved", "sending_invoice", "printing_receipt", "unknown_sub"}));
    }

    // For each call, literal keys are checked directly, and an argument built at run time is
    // resolved through builtKeys(). seen records the entries used, so stale ones can be reported
    // afterwards.
    void keysInCodeAreInBothTables()
    {
        QStringList problems;
        QSet<const BuiltKey *> seen;
        for (const Call &call : allTextCalls()) {
            QStringList keys = call.keys;
            QString how;
            if (keys.isEmpty()) {
                const BuiltKey *built = builtKeyFor(call);
                if (!built) {
                    problems << QStringLiteral("%1: the key `%2` is made at run time; say in builtKeys() of "
                                               "test_strings_used.cpp where its values come from")
                                    .arg(callPlace(call), call.argument);
                    continue;
                }
                seen.insert(built);
                // Pattern problems go into the same list, so one failure reports everything.
                keys = builtValues(*built, &problems);
                how = QStringLiteral(" (a value of `%1`)").arg(call.argument);
            }
            for (const QString &key : std::as_const(keys))
                if (const QString missing = missingFrom(key); !missing.isEmpty())
                    problems << QStringLiteral("%1: \"%2\"%3 is missing from %4 in %5")
                                    .arg(callPlace(call), key, how, missing, tablesFile);
        }
        // Pointer identity works because builtKeys() returns the same static list on every call.
        for (const BuiltKey &built : builtKeys())
            if (!seen.contains(&built))
                problems << QStringLiteral("builtKeys() lists `%1` in %2, which no longer asks for a text with it")
                                .arg(QLatin1String(built.argument), QLatin1String(built.file));
        QVERIFY2(problems.isEmpty(), qPrintable(u'\n' + problems.join(u'\n')));
    }

    void textsAreAskedOfT()
    {
        // The other checks read the calls on a Strings named t; one by
        // another name would slip past them.
        QStringList problems;
        // call.fills tells the two methods apart in the message: true for call, false for get.
        for (const Source &source : codeBase())
            for (const Call &call : TextCallScan::callsOnOtherReceivers(source))
                problems << QStringLiteral("%1: %2(\"%3\") on `%4`: ask for texts of a Strings named t (or t()) so "
                                           "that test_strings_used.cpp checks them")
                                .arg(callPlace(call), call.fills ? QStringLiteral("call") : QStringLiteral("get"),
                                     call.keys.join(u'|'), call.receiver);
        QVERIFY2(problems.isEmpty(), qPrintable(u'\n' + problems.join(u'\n')));
    }

    void everyTextIsUsed()
    {
        // A key counts as used wherever the code writes it as a literal:
        // pages keep keys in arrays and pass them through variables.
        QSet<QString> written;
        // Any literal in any file except the tables counts, even one unrelated to texts, so a key
        // is seen as used as soon as its text appears as a literal anywhere.
        for (const Source &source : codeBase())
            if (source.path() != tablesFile)
                for (const TextCallScan::Literal &lit : source.literals())
                    written.insert(lit.text);
        QStringList problems;
        // Values of built keys count as used, and pattern problems are reported here as well.
        for (const BuiltKey &built : builtKeys())
            for (const QString &key : builtValues(built, &problems))
                written.insert(key);
        // A kept key must still exist, so a removed text cannot stay in keptUnused unnoticed.
        for (const QString &key : keptUnused) {
            QVERIFY2(englishTexts().contains(key), qPrintable(key + QStringLiteral(" is kept but in no table")));
            written.insert(key);
        }
        QStringList unused;
        // Only the en table is walked; keys found only in mk are reported by tablesHoldEveryKey.
        for (auto it = englishTexts().cbegin(); it != englishTexts().cend(); ++it)
            if (!written.contains(it.key()))
                unused << it.key();
        // QHash order is arbitrary; sorting keeps the report stable.
        unused.sort();
        for (const QString &key : std::as_const(unused))
            problems << QStringLiteral("\"%1\" of %2 is asked for by no code: remove it, or ask for it where "
                                       "a page shows that text")
                            .arg(key, tablesFile);
        QVERIFY2(problems.isEmpty(), qPrintable(u'\n' + problems.join(u'\n')));
    }

    // Placeholder lists are compared with list equality, so the two languages must give the same
    // result from placeholders(), not only the same names in any form.
    void placeholdersAgreeAcrossLanguages()
    {
        QStringList problems;
        for (auto it = englishTexts().cbegin(); it != englishTexts().cend(); ++it) {
            const auto mk = macedonianTexts().constFind(it.key());
            if (mk == macedonianTexts().cend())
                continue; // tablesHoldEveryKey in test_strings names it
            const QStringList en = TextCallScan::placeholders(it.value());
            const QStringList other = TextCallScan::placeholders(*mk);
            if (en != other)
                problems << QStringLiteral("\"%1\" in %2: English has :%3 but Macedonian :%4")
                                .arg(it.key(), tablesFile, en.join(QStringLiteral(" :")),
                                     other.join(QStringLiteral(" :")));
        }
        // Sorted because the keys come from a QHash in no fixed order.
        problems.sort();
        QVERIFY2(problems.isEmpty(), qPrintable(u'\n' + problems.join(u'\n')));
    }

    // Keys no table holds give an empty text and so no placeholders. When a call passes its params
    // as a variable, names are unknown and only the get check applies.
    void callsFillEveryPlaceholder()
    {
        // get() leaves ":name" on screen; call() must name every placeholder.
        QStringList problems;
        for (const Call &call : allTextCalls()) {
            for (const QString &key : keysAskedBy(call)) {
                // Placeholders are read from the English text; placeholdersAgreeAcrossLanguages
                // makes Macedonian match it.
                const QStringList wanted = TextCallScan::placeholders(englishTexts().value(key));
                if (!call.fills && !wanted.isEmpty())
                    problems << QStringLiteral("%1: get(\"%2\") shows :%3 as it is; fill it with call()")
                                    .arg(callPlace(call), key, wanted.join(QStringLiteral(" :")));
                // Each placeholder needs its own entry in the param list; extra entries are
                // allowed.
                if (call.fills && call.namesKnown)
                    for (const QString &name : wanted)
                        if (!call.names.contains(name))
                            problems << QStringLiteral("%1: call(\"%2\") gives no value for :%3")
                                            .arg(callPlace(call), key, name);
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(u'\n' + problems.join(u'\n')));
    }
};

// As in test_strings, the .moc include below is needed for the Q_OBJECT class declared in this
// .cpp file.
KIOSK_TEST_GUILESS_MAIN(TestStringsUsed)
#include "test_strings_used.moc"
