/*
 * Builds tree readings for tappable controls and plain boxes on one base: ListedAccessible answers
 * child count, lookup and index from the list that a subclass's listed() returns, rebuilt on each
 * call. TapAccessible lists only visible children that hold controls, so its labels are heard
 * once, through its name; GroupAccessible lists every child widget. Both lists leave out child
 * windows and decorative widgets.
 */
#include "ui/access/tap_accessible.h"

#include "ui/access/kiosk_accessibility.h"

#include <QAbstractButton>
#include <QLabel>

namespace {

QList<QWidget *> childWidgets(const QWidget *widget)
{
    QList<QWidget *> widgets;
    for (QObject *child : widget->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        // Child windows and decorative widgets never become children in the tree.
        if (w && !w->isWindow() && !KioskAccessibility::isDecorative(w))
            widgets << w;
    }
    return widgets;
}

// Whether `widget` is or holds something a person can use, rather than
// texts the control's name already says.
bool holdsControls(const QWidget *widget)
{
    // A label's text is already part of the control's name.
    if (qobject_cast<const QLabel *>(widget))
        return false;
    // A widget that lets mouse events pass through cannot be tapped.
    if (widget->testAttribute(Qt::WA_TransparentForMouseEvents))
        return false;
    // Any focus policy but NoFocus counts as a control, so a widget that takes focus stays
    // reachable.
    if (qobject_cast<const QAbstractButton *>(widget) || KioskAccessibility::isTappable(widget)
        || widget->inherits("KioskTextField") || widget->focusPolicy() != Qt::NoFocus)
        return true;
    // A plain box counts when any widget below it holds a control.
    for (const QWidget *child : childWidgets(widget))
        if (holdsControls(child))
            return true;
    return false;
}

} // namespace

int ListedAccessible::childCount() const
{
    return int(listed().size());
}

QAccessibleInterface *ListedAccessible::child(int index) const
{
    const QList<QWidget *> found = listed();
    // An index outside the list gives null; since the list is rebuilt on each call, an index stays
    // valid only while the children are unchanged.
    return index >= 0 && index < found.size() ? QAccessible::queryAccessibleInterface(found.at(index)) : nullptr;
}

int ListedAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child || !child->object())
        return -1;
    // A child that is no widget casts to null, which indexOf does not find, so it gives -1.
    return int(listed().indexOf(qobject_cast<QWidget *>(child->object())));
}

TapAccessible::TapAccessible(QWidget *widget) : ListedAccessible(widget, QAccessible::Button)
{
}

QAccessible::Role TapAccessible::role() const
{
    // A role set by the page wins; otherwise a checkable button reads as a check box.
    if (const std::optional<QAccessible::Role> role = KioskAccessibility::roleOf(widget()))
        return *role;
    auto *button = qobject_cast<QAbstractButton *>(widget());
    return button && button->isCheckable() ? QAccessible::CheckBox : QAccessible::Button;
}

QString TapAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name)
        return KioskAccessibility::spokenText(widget());
    return QAccessibleWidget::text(t);
}

QAccessible::State TapAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    auto *button = qobject_cast<QAbstractButton *>(widget());
    if (!button)
        return state;
    state.pressed = button->isDown();
    if (button->isCheckable()) {
        const QAccessible::Role r = role();
        // A page tab reports its checked state as selected rather than checked.
        if (r == QAccessible::PageTab) {
            state.selectable = true;
            state.selected = button->isChecked();
        } else {
            state.checkable = true;
            state.checked = button->isChecked();
        }
    }
    return state;
}

QList<QWidget *> TapAccessible::listed() const
{
    QList<QWidget *> found;
    for (QWidget *child : childWidgets(widget()))
        if (child->isVisibleTo(widget()) && holdsControls(child))
            found << child;
    return found;
}

QStringList TapAccessible::actionNames() const
{
    QStringList names;
    // A disabled control offers none of its own actions, only the base ones.
    if (widget()->isEnabled()) {
        names << pressAction();
        auto *button = qobject_cast<QAbstractButton *>(widget());
        if (button && button->isCheckable())
            names << toggleAction();
    }
    return names + QAccessibleWidget::actionNames();
}

void TapAccessible::doAction(const QString &actionName)
{
    // Both actions are the same tap, so the page decides what a toggle changes.
    if (actionName == pressAction() || actionName == toggleAction())
        KioskAccessibility::tap(widget());
    else
        QAccessibleWidget::doAction(actionName);
}

QStringList TapAccessible::keyBindingsForAction(const QString &) const
{
    return {};
}

GroupAccessible::GroupAccessible(QWidget *widget) : ListedAccessible(widget)
{
}

QAccessible::Role GroupAccessible::role() const
{
    // The top-level window reads as a window before any role set on it.
    if (widget()->isWindow())
        return QAccessible::Window;
    if (const std::optional<QAccessible::Role> role = KioskAccessibility::roleOf(widget()))
        return *role;
    return QAccessibleWidget::role();
}

QList<QWidget *> GroupAccessible::listed() const
{
    return childWidgets(widget());
}
