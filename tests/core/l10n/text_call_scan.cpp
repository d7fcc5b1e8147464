/*
 * Lexes one C++ source into a masked copy, in which comments become spaces and the contents of
 * literals become '_' at unchanged offsets, plus a list of string literals with their raw text.
 * Scanners run regular expressions over the masked text, so quotes, brackets and commas inside
 * strings or comments never match, and read literal texts back by offset. callsMatching finds
 * get/call sites, splits their arguments by bracket depth and turns the first argument into keys
 * when it is built only from literals. textCalls, callsOnOtherReceivers and keysMatching each
 * choose a pattern and filter; placeholders reads translation text alone.
 */
#include "text_call_scan.h"

#include <QSet>

#include <algorithm>

namespace TextCallScan {

namespace {

bool identChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The identifier that ends just before `at`, e.g. the "u8R" of u8R"(...)".
QString prefixBefore(const QString &code, qsizetype at)
{
    qsizetype b = at;
    // Walks back over identifier characters, so with `at` on the quote of u8R"(x)" the result is
    // "u8R"; with nothing before the quote it is empty.
    while (b > 0 && identChar(code[b - 1]))
        --b;
    return code.mid(b, at - b);
}

// A half-open range [from, to) of offsets, valid in both the masked text and the code because
// masking keeps every offset.
struct Span {
    qsizetype from = 0;
    qsizetype to = 0;
};

Span trimmed(const QString &masked, Span s)
{
    // Reads the masked text, so blanked comments at either end are trimmed like spaces.
    while (s.from < s.to && masked[s.from].isSpace())
        ++s.from;
    while (s.to > s.from && masked[s.to - 1].isSpace())
        --s.to;
    return s;
}

bool opens(QChar c)
{
    return c == u'(' || c == u'[' || c == u'{';
}

bool closes(QChar c)
{
    return c == u')' || c == u']' || c == u'}';
}

// The matching closing bracket of the one at `open`, or -1.
qsizetype closing(const QString &masked, qsizetype open, qsizetype limit)
{
    // The three bracket kinds share one depth counter; read on the masked text, brackets inside
    // literals are '_' and do not count. For "(a[b])" from 0 the depth goes 1, 2, 1, 0 and the ')'
    // at 5 is returned.
    int depth = 0;
    for (qsizetype i = open; i < limit; ++i) {
        if (opens(masked[i]))
            ++depth;
        else if (closes(masked[i]) && --depth == 0)
            return i;
    }
    return -1;
}

// The arguments of a call whose '(' is just before `from`; `end` gets the
// offset of its ')'.
QList<Span> arguments(const QString &masked, qsizetype from, qsizetype *end)
{
    // Only commas at depth 0 split, so get("a", {x, y}) gives two spans; get() gives one empty
    // span. If the text ends first, the unfinished last piece is not appended and `end` is the
    // text's size.
    QList<Span> args;
    int depth = 0;
    qsizetype start = from;
    for (qsizetype i = from; i < masked.size(); ++i) {
        const QChar c = masked[i];
        if (opens(c)) {
            ++depth;
        } else if (closes(c)) {
            if (depth == 0) {
                args.append(trimmed(masked, {start, i}));
                *end = i;
                return args;
            }
            --depth;
        } else if (c == u',' && depth == 0) {
            args.append(trimmed(masked, {start, i}));
            start = i + 1;
        }
    }
    *end = masked.size();
    return args;
}

QString collapsed(const QString &masked, const QString &code, Span s)
{
    // Literals' contents from the code, comments gone as in the masked text.
    QString text = code.mid(s.from, s.to - s.from);
    // A position that is a space in the masked text but not in the code lay inside a comment;
    // literal contents are '_' there, so they are kept as written.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (masked[s.from + i] == u' ' && code[s.from + i] != u' ')
            text[i] = u' ';
    return text.simplified();
}

// Keys of an expression made only of literals: one literal, possibly wrapped
// ("QStringLiteral(...)", "QString::fromLatin1(...)"), or a ternary whose
// every branch is one. False when any part is computed.
bool literalKeys(const Source &source, Span span, QStringList *keys)
{
    const QString &m = source.masked();
    span = trimmed(m, span);
    if (span.from >= span.to)
        return false;
    const QString text = m.mid(span.from, span.to - span.from);

    // Masked, a literal's content is all '_', so u"close"_s reads u"_____"_s and this matches one
    // whole literal, with an optional prefix and suffix, and nothing else.
    static const QRegularExpression single(QStringLiteral(R"(^(?:u8|u|U|L)?"_*"(?:_s|_qs|_L1)?$)"));
    if (single.match(text).hasMatch()) {
        const QList<Literal> lits = source.literalsIn(span.from, span.to);
        // Guards that exactly one lexed literal lies inside the span before its text is taken.
        if (lits.size() != 1)
            return false;
        keys->append(lits.first().text);
        return true;
    }

    static const QRegularExpression wrapper(
        QStringLiteral(R"(^(?:QString::fromLatin1|QString::fromUtf8|QStringLiteral|QLatin1String|)"
                       R"(QLatin1StringView|QString|std::optional<QString>|std::optional)?\s*\()"));
    if (const auto w = wrapper.match(text); w.hasMatch()) {
        // capturedEnd() is just past the '(' the pattern ends with, so one less is that bracket's
        // offset.
        const qsizetype open = span.from + w.capturedEnd() - 1;
        // Peels the wrapper only when its ')' ends the span: QString("a") + x fails this and falls
        // through to the ternary scan, where it is rejected.
        if (closing(m, open, span.to) == span.to - 1)
            return literalKeys(source, {open + 1, span.to - 1}, keys);
    }

    // Pieces between top-level '?' and ':'; a piece before a '?' is a condition.
    QList<Span> branches;
    bool ternary = false;
    int depth = 0;
    qsizetype start = span.from;
    for (qsizetype i = span.from; i < span.to; ++i) {
        const QChar c = m[i];
        if (opens(c)) {
            ++depth;
        } else if (closes(c)) {
            --depth;
        } else if (depth == 0 && c == u'?') {
            ternary = true;
            start = i + 1;
        } else if (depth == 0 && c == u':') {
            // A ':' next to another ':' is part of '::', so Strings::x ? "a" : "b" does not split
            // inside the scope operator.
            if ((i + 1 < span.to && m[i + 1] == u':') || (i > span.from && m[i - 1] == u':'))
                continue;
            branches.append({start, i});
            start = i + 1;
        }
    }
    // Without a top-level '?' the expression is a variable, call or concatenation, whose value is
    // computed.
    if (!ternary)
        return false;
    branches.append({start, span.to});
    // Keys from branches checked before a failing one stay in *keys; callsMatching clears them.
    for (const Span &branch : std::as_const(branches))
        if (!literalKeys(source, branch, keys))
            return false;
    return true;
}

bool keyLike(const QString &text)
{
    // Accepts "sign_in" and "page2"; rejects "Sign in", "a__b" and "_x".
    static const QRegularExpression pattern(QStringLiteral("^[a-z][a-z0-9]*(?:_[a-z0-9]+)*$"));
    return pattern.match(text).hasMatch();
}

QStringList inlineNames(const Source &source, Span span)
{
    QStringList names;
    const QString &m = source.masked();
    // A literal names a placeholder when it opens a brace pair, alone or wrapped, e.g.
    // {u"count"_s, n} or {QStringLiteral("count"), n}; a value before '}' fails the check after
    // it, which wants ','. The look-back window is 40 characters, cut at the span's start.
    static const QRegularExpression before(QStringLiteral(R"(\{\s*(?:\w+\s*\(\s*)?(?:u8|u|U|L)?$)"));
    static const QRegularExpression after(QStringLiteral(R"(^(?:_s|_qs|_L1)?\s*\)?\s*,)"));
    for (const Literal &lit : source.literalsIn(span.from, span.to)) {
        const qsizetype from = qMax(span.from, lit.start - 40);
        if (before.match(m.mid(from, lit.start - from)).hasMatch() && after.match(m.mid(lit.end, 20)).hasMatch())
            names.append(lit.text);
    }
    return names;
}

// The calls `pattern` finds; its group "verb" is get or call, and a group
// "receiver" when there is one.
QList<Call> callsMatching(const Source &source, const QRegularExpression &pattern)
{
    const QString &m = source.masked();
    QList<Call> calls;
    for (auto it = pattern.globalMatch(m); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        qsizetype end = 0;
        // The pattern's match ends just after the call's '(', where argument scanning starts.
        const QList<Span> args = arguments(m, match.capturedEnd(), &end);
        // Skips calls with an empty first argument, such as get().
        if (args.isEmpty() || args.first().from >= args.first().to)
            continue;
        Call call;
        call.file = source.path();
        call.line = source.lineAt(match.capturedStart());
        call.fills = match.captured(u"verb") == u"call";
        call.argument = collapsed(m, source.code(), args.first());
        // A failed literalKeys may have appended keys from earlier branches; clearing keeps `keys`
        // empty for computed keys.
        if (!literalKeys(source, args.first(), &call.keys))
            call.keys.clear();
        if (call.fills && args.size() > 1) {
            // Spans are trimmed, so the first character tells whether the names are written as an
            // inline {…} list.
            call.namesKnown = m.at(args.at(1).from) == u'{';
            if (call.namesKnown)
                call.names = inlineNames(source, args.at(1));
        }
        call.receiver = match.captured(u"receiver");
        calls.append(call);
    }
    return calls;
}

} // namespace

Source::Source(QString path, const QString &code) : m_path(std::move(path)), m_code(code), m_masked(code)
{
    const qsizetype n = code.size();
    // Newlines are left in place so the masked text keeps the code's line structure.
    auto blank = [this](qsizetype from, qsizetype to, QChar with) {
        for (qsizetype k = from; k < to; ++k)
            if (m_masked[k] != u'\n')
                m_masked[k] = with;
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = code[i];
        const QChar next = i + 1 < n ? code[i + 1] : QChar();
        if (c == u'/' && next == u'/') {
            // An unterminated // comment runs to the end of the text; the newline itself is kept.
            qsizetype e = code.indexOf(u'\n', i);
            e = e < 0 ? n : e;
            blank(i, e, u' ');
            i = e;
        } else if (c == u'/' && next == u'*') {
            qsizetype e = code.indexOf(QStringLiteral("*/"), i + 2);
            // An unterminated block comment blanks everything to the end.
            e = e < 0 ? n : e + 2;
            blank(i, e, u' ');
            i = e;
        } else if (c == u'"') {
            static const QStringList rawPrefixes{QStringLiteral("R"), QStringLiteral("uR"), QStringLiteral("u8R"),
                                                 QStringLiteral("UR"), QStringLiteral("LR")};
            qsizetype contentFrom = i + 1;
            qsizetype contentTo = n;
            qsizetype end = n;
            // For R"x(a)x" the delimiter is "x", close finds ")x\"" and end = close + 1 + 2, just
            // past the quote. When no close is found, content and literal run to the end of the
            // text.
            if (rawPrefixes.contains(prefixBefore(code, i))) {
                const qsizetype open = code.indexOf(u'(', i + 1);
                const QString delimiter = code.mid(i + 1, open - i - 1);
                const qsizetype close = code.indexOf(u')' + delimiter + u'"', open + 1);
                if (open >= 0 && close >= 0) {
                    contentFrom = open + 1;
                    contentTo = close;
                    end = close + delimiter.size() + 2;
                }
            } else {
                qsizetype k = i + 1;
                // A backslash skips the next character, so \" does not end the literal; a newline
                // ends an unterminated one.
                while (k < n && code[k] != u'"' && code[k] != u'\n')
                    k += code[k] == u'\\' ? 2 : 1;
                // Stepping by 2 over a trailing backslash can pass n.
                contentTo = qMin(k, n);
                end = qMin(k + 1, n);
            }
            m_literals.append({i, end, code.mid(contentFrom, contentTo - contentFrom)});
            // The quotes and any prefix or suffix stay as written, as literalKeys' pattern
            // expects; only the inside becomes '_'.
            blank(i + 1, end - 1, u'_');
            i = end;
        } else if (c == u'\'') {
            // A quote after a digit separates digits (1'000), after u/U/L/u8 it
            // opens a character literal.
            static const QStringList charPrefixes{QString(), QStringLiteral("u"), QStringLiteral("U"),
                                                  QStringLiteral("L"), QStringLiteral("u8")};
            // The empty entry matches a quote with no identifier before it, as in ('a'); in 1'000
            // the prefix is "1", so the quote is skipped. Character literals are masked but not
            // recorded.
            if (charPrefixes.contains(prefixBefore(code, i))) {
                qsizetype k = i + 1;
                while (k < n && code[k] != u'\'' && code[k] != u'\n')
                    k += code[k] == u'\\' ? 2 : 1;
                const qsizetype end = qMin(k + 1, n);
                blank(i + 1, end - 1, u'_');
                i = end;
            } else {
                ++i;
            }
        } else {
            ++i;
        }
    }
}

int Source::lineAt(qsizetype offset) const
{
    return int(QStringView(m_code).left(offset).count(u'\n')) + 1;
}

QList<Literal> Source::literalsIn(qsizetype from, qsizetype to) const
{
    QList<Literal> found;
    for (const Literal &lit : m_literals)
        if (lit.start >= from && lit.end <= to)
            found.append(lit);
    return found;
}

QStringList Source::valuesIn(qsizetype from, qsizetype to) const
{
    static const QRegularExpression comparedBefore(QStringLiteral(R"((?:==|!=)\s*(?:[\w:]+\s*\(\s*)?(?:u8|u|U|L)?$)"));
    static const QRegularExpression comparedAfter(QStringLiteral(R"(^(?:_s|_qs|_L1)?\s*\)?\s*(?:==|!=))"));
    QStringList values;
    for (const Literal &lit : literalsIn(from, to)) {
        // Looks up to 60 characters back and 30 forward, so in both mode == u"email" and
        // u"email"_s != mode the literal is skipped.
        const qsizetype back = qMax<qsizetype>(0, lit.start - 60);
        if (comparedBefore.match(m_masked.mid(back, lit.start - back)).hasMatch()
            || comparedAfter.match(m_masked.mid(lit.end, 30)).hasMatch())
            continue;
        values.append(lit.text);
    }
    return values;
}

QList<Call> textCalls(const Source &source, bool ownMembers)
{
    // Matches t.get(, t . call( and t().get(. The unqualified pattern's look-behind rejects
    // widget(, x.get(, p->get(, A::get( and ~get(.
    static const QRegularExpression onStrings(QStringLiteral(R"(\bt(?:\s*\(\s*\))?\s*\.\s*(?<verb>get|call)\s*\()"));
    static const QRegularExpression unqualified(QStringLiteral(R"((?<![\w.>:~])(?<verb>get|call)\s*\()"));
    QList<Call> calls = callsMatching(source, onStrings);
    if (ownMembers)
        calls += callsMatching(source, unqualified);
    // Calls from both patterns are merged and ordered by line.
    std::sort(calls.begin(), calls.end(), [](const Call &a, const Call &b) { return a.line < b.line; });
    return calls;
}

QList<Call> callsOnOtherReceivers(const Source &source)
{
    static const QRegularExpression anyReceiver(
        QStringLiteral(R"(\b(?<receiver>\w+)(?:\s*\(\s*\))?\s*(?:\.|->)\s*(?<verb>get|call)\s*\()"));
    QList<Call> stray;
    for (const Call &call : callsMatching(source, anyReceiver))
        if (call.receiver != u"t" && !call.keys.isEmpty() && std::all_of(call.keys.cbegin(), call.keys.cend(), keyLike))
            stray.append(call);
    return stray;
}

QStringList keysMatching(const Source &source, const QRegularExpression &pattern)
{
    QStringList keys;
    for (auto it = pattern.globalMatch(source.masked()); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Values are kept once each, in the order first met.
        for (const QString &value : source.valuesIn(match.capturedStart(), match.capturedEnd()))
            if (keyLike(value) && !keys.contains(value))
                keys.append(value);
    }
    return keys;
}

QStringList placeholders(const QString &text)
{
    // "Deleted :count of :total, :count left" yields ["count", "total"].
    static const QRegularExpression name(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    QSet<QString> names;
    for (auto it = name.globalMatch(text); it.hasNext();)
        names.insert(it.next().captured(1));
    QStringList sorted(names.cbegin(), names.cend());
    sorted.sort();
    return sorted;
}

} // namespace TextCallScan
