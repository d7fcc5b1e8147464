/*
 * Presents a KioskTextField to assistive technology as editable text, reading its name, error,
 * shown text and selection from the field and its TextEditingController. Edits go the way a
 * person's would: replaceText taps the field if it is not the one being typed into, selects the
 * range, then types through the visible on-screen keys that serve the field, else through
 * TextEditing. Offsets are held within the text, and every text read uses what the field shows.
 */
#include "ui/access/field_accessible.h"

#include "ui/access/kiosk_accessibility.h"
#include "ui/widgets/kiosk_text_field.h"
#include "ui/widgets/on_screen_keyboard.h"
#include "ui/widgets/text_editing.h"

namespace {

// Selects from `start` to `end`, each held within the text.
void select(TextEditingController &c, int start, int end)
{
    const int size = int(c.text().size());
    // On "abc", select(c, -2, 9) selects 0 to 3; start and end keep their order, so a range given
    // backwards stays backwards.
    c.setValue(c.text(), qBound(0, start, size), qBound(0, end, size));
}

// The on-screen keys that type into `field` now, if any show.
OnScreenKeyboard *keysOf(const KioskTextField *field)
{
    // The whole window is searched; hidden keyboards and keyboards tied to another controller are
    // passed over, and the first match wins.
    for (OnScreenKeyboard *keys : field->window()->findChildren<OnScreenKeyboard *>())
        if (keys->controller() == field->controller() && keys->isVisible())
            return keys;
    return nullptr;
}

} // namespace

FieldAccessible::FieldAccessible(KioskTextField *field) : QAccessibleWidget(field, QAccessible::EditableText)
{
}

KioskTextField *FieldAccessible::field() const
{
    // The cast holds because the constructor takes only a KioskTextField.
    return static_cast<KioskTextField *>(widget());
}

QString FieldAccessible::value() const
{
    return field()->shownText();
}

void *FieldAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::Role FieldAccessible::role() const
{
    return QAccessible::EditableText;
}

QString FieldAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        // An accessible name set on the field wins over its caption.
        return field()->accessibleName().isEmpty() ? field()->label() : field()->accessibleName();
    case QAccessible::Description: {
        const QString error = field()->errorText();
        // While an error shows, it replaces the description, so it is what gets read.
        return error.isEmpty() ? field()->accessibleDescription() : error;
    }
    case QAccessible::Value:
        return value();
    default:
        return QAccessibleWidget::text(t);
    }
}

QAccessible::State FieldAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.focusable = true;
    // Focused means the field being typed into, not Qt keyboard focus.
    state.focused = field()->isFocusedField();
    state.passwordEdit = field()->isObscured();
    // Invalid is always cleared; an error is told through the description.
    state.invalid = false;
    return state;
}

QStringList FieldAccessible::actionNames() const
{
    // A disabled field offers no actions at all.
    if (!field()->isEnabled())
        return {};
    return {pressAction(), setFocusAction()};
}

void FieldAccessible::doAction(const QString &actionName)
{
    // Choosing the field is a tap on its box, whatever the action's name.
    if (actionName == pressAction() || actionName == setFocusAction())
        choose();
}

bool FieldAccessible::choose()
{
    return KioskAccessibility::tap(field(), QRectF(field()->boxRect()).center());
}

void FieldAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    const TextEditingController *c = field()->controller();
    // Only index 0 exists; a missing, invalid or empty selection reports 0 to 0, and the ends are
    // sorted because the controller may hold the end before the start.
    if (selectionIndex != 0 || !c || !c->selectionValid() || c->selectionStart() == c->selectionEnd())
        return;
    *startOffset = qMin(c->selectionStart(), c->selectionEnd());
    *endOffset = qMax(c->selectionStart(), c->selectionEnd());
}

int FieldAccessible::selectionCount() const
{
    const TextEditingController *c = field()->controller();
    return c && c->selectionValid() && c->selectionStart() != c->selectionEnd() ? 1 : 0;
}

void FieldAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void FieldAccessible::removeSelection(int)
{
    // Collapses the selection onto the cursor, which is the selection's end.
    setCursorPosition(cursorPosition());
}

void FieldAccessible::setSelection(int, int startOffset, int endOffset)
{
    if (TextEditingController *c = field()->controller())
        select(*c, startOffset, endOffset);
}

int FieldAccessible::cursorPosition() const
{
    const TextEditingController *c = field()->controller();
    if (!c)
        return 0;
    // Without a valid selection the cursor sits after the last character.
    return c->selectionValid() ? c->selectionEnd() : int(c->text().size());
}

void FieldAccessible::setCursorPosition(int position)
{
    setSelection(0, position, position);
}

QString FieldAccessible::text(int startOffset, int endOffset) const
{
    const QString shown = value();
    // A negative or too large end means the end of the text, and the start is then held within 0
    // to end: on "1234", (3, -1) gives "4".
    if (endOffset < 0 || endOffset > shown.size())
        endOffset = int(shown.size());
    startOffset = qBound(0, startOffset, endOffset);
    return shown.mid(startOffset, endOffset - startOffset);
}

int FieldAccessible::characterCount() const
{
    return int(value().size());
}

QRect FieldAccessible::characterRect(int) const
{
    // Character geometry and hit testing are not reported: an empty rectangle here, -1 below.
    return {};
}

int FieldAccessible::offsetAtPoint(const QPoint &) const
{
    return -1;
}

void FieldAccessible::scrollToSubstring(int, int)
{
    field()->bringIntoView();
}

QString FieldAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    return {};
}

void FieldAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void FieldAccessible::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

void FieldAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    // As a person does: the field is chosen with a tap (which is what brings
    // up its keys, its send button or its page's next step), then typed into.
    if (!field()->isEnabled() || (!field()->isFocusedField() && !choose()))
        return;
    TextEditingController *c = field()->controller();
    if (!c)
        return;
    // The range is selected and the text typed over it, by the keys' rules:
    // a PIN pad types no letter. An end of -1 is the end of the text.
    select(*c, qMin(startOffset, endOffset), endOffset < 0 ? int(c->text().size()) : endOffset);
    if (text.isEmpty()) {
        // An empty range deletes nothing, so no character before the cursor is lost.
        if (c->selectionStart() != c->selectionEnd())
            TextEditing::backspace(*c);
    } else if (OnScreenKeyboard *keys = keysOf(field())) {
        keys->type(text);
    } else {
        TextEditing::type(*c, text);
    }
}
