#pragma once

#include <QObject>
#include <QString>

// The text and selection of one input field: what the field shows and what
// the on-screen keyboard and the hardware keyboard both edit. One per
// field, owned by the screen; changed() after every new value.
//
// Positions count UTF-16 code units. A selection with a negative end is
// "no selection" (text set from code): typing then appends.
class TextEditingController : public QObject {
    Q_OBJECT

public:
    explicit TextEditingController(QObject *parent = nullptr);

    const QString &text() const { return m_text; }
    int selectionStart() const { return m_start; }
    int selectionEnd() const { return m_end; }
    bool selectionValid() const { return m_start >= 0 && m_end >= 0; }

    // A new value; changed() is emitted also when it equals the old one, as
    // every keystroke is news to the field that shows it.
    void setValue(const QString &text, int selectionStart, int selectionEnd);
    // Text from code: the selection becomes invalid.
    void setText(const QString &text);
    // Empty, with the caret at 0.
    void clear();

Q_SIGNALS:
    void changed();

private:
    QString m_text;
    int m_start = -1;
    int m_end = -1;
};

// The editing rules both keyboards follow, so that a key on the screen and
// the same key on a hardware keyboard give the same result.
namespace TextEditing {

// `text` without control characters (C0, DEL and C1): keys such as Delete
// or Escape carry one as their text, and a field never shows them.
QString printable(const QString &text);

// Replaces the selection with the printable part of `text` (appends when
// there is no selection) and puts the caret after it.
void type(TextEditingController &controller, const QString &text);

// Deletes the selected range, or the one code unit before the caret (the
// end when there is no selection); nothing on an empty text or at 0.
void backspace(TextEditingController &controller);

} // namespace TextEditing
