/*
 * Holds one field's text and selection, and applies the shared typing and backspace rules to it.
 * Each edit function reads the controller's text and selection, builds the new string on a copy,
 * and hands back text and a collapsed caret in a single setValue, so changed() fires once per
 * keystroke. Before use, the selection ends are put in order with qMin/qMax and clamped to the
 * text length.
 */
#include "ui/widgets/text_editing.h"

TextEditingController::TextEditingController(QObject *parent) : QObject(parent) {}

void TextEditingController::setValue(const QString &text, int selectionStart, int selectionEnd)
{
    m_text = text;
    m_start = selectionStart;
    m_end = selectionEnd;
    Q_EMIT changed();
}

void TextEditingController::setText(const QString &text)
{
    // Both ends at -1 make selectionValid() false, so the next type() appends at the end.
    setValue(text, -1, -1);
}

void TextEditingController::clear()
{
    // A caret of 0, 0 keeps the selection valid, unlike setText, so typing lands at position 0.
    setValue(QString(), 0, 0);
}

namespace TextEditing {

QString printable(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Surrogate halves lie above 0x9F and pass, so characters outside the BMP keep both units.
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            continue;
        out += c;
    }
    return out;
}

void type(TextEditingController &controller, const QString &typed)
{
    const QString text = printable(typed);
    // Input made only of control characters changes nothing and emits nothing; an empty `typed`
    // still goes on and emits changed().
    if (text.isEmpty() && !typed.isEmpty())
        return;
    const QString &current = controller.text();
    const int length = int(current.size());
    int from = length;
    int to = length;
    if (controller.selectionValid()) {
        // A selection may run either way, and past a text changed under it.
        from = qBound(0, qMin(controller.selectionStart(), controller.selectionEnd()), length);
        to = qBound(0, qMax(controller.selectionStart(), controller.selectionEnd()), length);
    }
    QString changed = current;
    changed.replace(from, to - from, text);
    // Example: text "abcd" with selection 3..1 gives from 1 and to 3; typing "X" yields "aXd" with
    // the caret at 2.
    const int caret = from + int(text.size());
    controller.setValue(changed, caret, caret);
}

void backspace(TextEditingController &controller)
{
    const QString &current = controller.text();
    if (current.isEmpty())
        return;
    const int length = int(current.size());
    if (!controller.selectionValid() || controller.selectionStart() == controller.selectionEnd()) {
        // With no selection the caret counts as the end: "abc" becomes "ab" with the caret at 2.
        const int caret = controller.selectionValid() ? qBound(0, controller.selectionStart(), length) : length;
        if (caret == 0)
            return;
        QString changed = current;
        changed.remove(caret - 1, 1);
        controller.setValue(changed, caret - 1, caret - 1);
        return;
    }
    const int from = qBound(0, qMin(controller.selectionStart(), controller.selectionEnd()), length);
    const int to = qBound(0, qMax(controller.selectionStart(), controller.selectionEnd()), length);
    QString changed = current;
    changed.remove(from, to - from);
    controller.setValue(changed, from, from);
}

} // namespace TextEditing
