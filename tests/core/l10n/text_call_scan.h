#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Reads C++ source text for the keys it hands to Strings::get() and
// Strings::call(), so a test can hold them against the translation tables.
// It knows just enough C++ for this code base: comments, string and character
// literals (raw ones too), brackets and the ternary operator.
namespace TextCallScan {

struct Literal {
    qsizetype start = 0; // the opening quote
    qsizetype end = 0;   // just past the closing quote
    QString text;        // as written between the quotes, escapes untouched
};

// One source file, lexed.
class Source {
public:
    Source(QString path, const QString &code);

    QString path() const { return m_path; }
    int lineAt(qsizetype offset) const;
    // The code with comments blanked and literals' contents replaced by '_',
    // offsets unchanged: brackets and operators can be read off it directly.
    const QString &masked() const { return m_masked; }
    const QString &code() const { return m_code; }
    QList<Literal> literalsIn(qsizetype from, qsizetype to) const;
    const QList<Literal> &literals() const { return m_literals; }
    // Literals in [from, to) that are not one side of a == or != comparison:
    // in `mode == u"email" ? "a" : "b"` the word "email" is no key.
    QStringList valuesIn(qsizetype from, qsizetype to) const;

private:
    QString m_path;
    QString m_code;
    QString m_masked;
    QList<Literal> m_literals;
};

struct Call {
    QString file;
    int line = 0;
    bool fills = false;  // call() rather than get()
    QString receiver;    // what it is called on, when the pattern reads it
    QString argument;    // the key expression, comments dropped, spaces collapsed
    // The keys it can hand over when written as literals (a ternary of them
    // included); empty when the key is built at run time.
    QStringList keys;
    // For call(): the placeholder names given as {name, value} pairs when the
    // list is written out at the call (`namesKnown`), not passed in a variable.
    QStringList names;
    bool namesKnown = false;
};

// Every get() and call() on a Strings in `source`: on a receiver named `t` or
// `t()` (how the code base names its Strings), and unqualified ones inside
// Strings' own source.
QList<Call> textCalls(const Source &source, bool ownMembers);

// get() and call() with a literal, key-like first argument on a receiver not
// named `t`: texts asked of a Strings by another name would escape the check.
QList<Call> callsOnOtherReceivers(const Source &source);

// Key-like values (lower-case words joined by '_') among the literals in
// every match of `pattern` in `source`.
QStringList keysMatching(const Source &source, const QRegularExpression &pattern);

// ":name" placeholders of a text, sorted, each once.
QStringList placeholders(const QString &text);

} // namespace TextCallScan
