#pragma once

#include <QAbstractScrollArea>
#include <QStringList>
#include <QWidget>

// What is wrong with how a page is laid out: every visible widget must lie
// inside its parent (what scrolls, inside its viewport's width) and no two
// visible siblings may cover one another. Each fault names the widgets by
// objectName (class name when it has none); none means the layout holds.
inline QStringList layoutFaults(const QWidget *parent)
{
    const auto name = [](const QWidget *w) {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    };
    const bool scrolls = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget()) != nullptr;
    QList<const QWidget *> children;
    for (const QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            children.append(child);
    QStringList faults;
    for (qsizetype i = 0; i < children.size(); ++i) {
        const QWidget *child = children[i];
        const QRect room = scrolls ? QRect(0, child->y(), parent->width(), child->height()) : parent->rect();
        if (!room.contains(child->geometry()))
            faults << name(child) + QStringLiteral(" leaves ") + name(parent);
        for (qsizetype j = i + 1; j < children.size(); ++j)
            if (child->geometry().intersects(children[j]->geometry()))
                faults << name(child) + QStringLiteral(" covers ") + name(children[j]);
        faults += layoutFaults(child);
    }
    return faults;
}
