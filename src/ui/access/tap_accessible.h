#pragma once

#include <QAccessibleWidget>

// A widget whose children in the tree are the widgets it lists, in reading
// order, rather than all of its child widgets.
class ListedAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

protected:
    virtual QList<QWidget *> listed() const = 0;
};

// The reading of everything the kiosk lets a person tap: its buttons, chips,
// tabs, ticks, switches, keys and tappable cards. The name is the visible
// text, the state says whether it is chosen and whether it takes taps, and
// both "Press" and, on a control that is on or off, "Toggle" are a tap, so
// that the page decides what changes exactly as it does for a finger.
// Labels inside it are not read again as children of their own; controls
// inside it (a card's field and button) are.
class TapAccessible : public ListedAccessible {
public:
    explicit TapAccessible(QWidget *widget);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

protected:
    QList<QWidget *> listed() const override;
};

// A box that only holds other widgets: it leaves out of the tree what is
// there only to look at (see KioskAccessibility::isDecorative). The kiosk's
// window reads as a window, so that its name (the page's title) is the
// one a screen reader announces when the page changes.
class GroupAccessible : public ListedAccessible {
public:
    explicit GroupAccessible(QWidget *widget);

    QAccessible::Role role() const override;

protected:
    QList<QWidget *> listed() const override;
};
