#include "ui/access/kiosk_accessibility.h"

#include "ui/access/field_accessible.h"
#include "ui/access/tap_accessible.h"
#include "ui/widgets/kiosk_text_field.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

namespace {

// Called for each class of a widget, most derived first, before Qt's own
// factory: the kiosk's controls are caught at the Qt class they derive from.
QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == u"KioskTextField")
        return new FieldAccessible(static_cast<KioskTextField *>(widget));
    if (KioskAccessibility::isTappable(widget) || className == u"QAbstractButton" || className == u"QPushButton")
        return new TapAccessible(widget);
    // Plain boxes; Qt's own reading of labels, scroll areas and line edits stays.
    if (className == u"QWidget")
        return new GroupAccessible(widget);
    return nullptr;
}

// Texts of the labels inside `widget`, depth first in the order they were added.
void collectTexts(const QWidget *widget, QStringList &texts)
{
    for (QObject *child : widget->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow() || !w->isVisibleTo(widget) || KioskAccessibility::isDecorative(w))
            continue;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            const QString said = KioskAccessibility::spokenText(label).simplified();
            if (!said.isEmpty())
                texts << said;
            continue;
        }
        collectTexts(w, texts);
    }
}

} // namespace

namespace KioskAccessibility {

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(factory);
}

QString spokenText(const QWidget *widget)
{
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return plainText(label);
    if (auto *button = qobject_cast<const QAbstractButton *>(widget); button && !button->text().isEmpty())
        return button->text();
    QStringList texts;
    collectTexts(widget, texts);
    return texts.join(QStringLiteral(", "));
}

bool tap(QWidget *widget)
{
    return widget && tap(widget, QRectF(widget->rect()).center());
}

bool tap(QWidget *widget, QPointF local)
{
    if (!widget || !widget->isVisible() || !widget->isEnabled())
        return false;
    // A finger cannot reach what is scrolled out of sight; a screen reader
    // brings it into sight first, as a person would scroll to it.
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w); area && area->widget() && area->widget()->isAncestorOf(widget))
            area->ensureWidgetVisible(widget, 0, 0);
    // Only what a finger there would touch: not a page fading out, nor one
    // under a dialog or the staff setup.
    QWidget *top = widget->window();
    QWidget *hit = top->childAt(widget->mapTo(top, local.toPoint()));
    if (!hit)
        hit = top;
    if (hit != widget && !widget->isAncestorOf(hit))
        return false;
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    const QPointer<QWidget> alive(widget);
    QCoreApplication::sendEvent(widget, &press);
    if (!alive)
        return true;
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
    return true;
}

QString pageTitle(const QWidget *page)
{
    if (!page)
        return {};
    QString name = page->objectName();
    if (name.endsWith(u"Screen"))
        name.chop(6);
    else if (name.endsWith(u"Page"))
        name.chop(4);
    auto *label = page->findChild<QLabel *>(name + QStringLiteral("Title"));
    return label ? spokenText(label).simplified() : page->accessibleName().simplified();
}

} // namespace KioskAccessibility
