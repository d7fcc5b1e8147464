#include "ui/widgets/tap_guard.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPointer>

namespace {

// Where a guarded button says it is held, for holding() and for anything
// that drives the page as a customer would.
constexpr char heldProperty[] = "tapHeld";

bool isPress(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        return true;
    default:
        return false;
    }
}

} // namespace

TapGuard::TapGuard(Scheduler &scheduler, QObject *parent, qint64 holdMs)
    : QObject(parent), m_scheduler(scheduler), m_holdMs(holdMs)
{
}

void TapGuard::connectTap(QAbstractButton *button, std::function<void()> action)
{
    watch(button);
    QPointer<QAbstractButton> guarded(button);
    connect(button, &QAbstractButton::clicked, this, [guarded, action = std::move(action)] {
        if (guarded && !holding(guarded))
            action();
    });
}

void TapGuard::holdPresses(QAbstractButton *button)
{
    watch(button);
}

void TapGuard::watch(QAbstractButton *button)
{
    button->installEventFilter(this);
    connect(button, &QObject::destroyed, this, [this](QObject *gone) { m_holds.erase(gone); });
    if (button->isVisible())
        startHold(button);
}

void TapGuard::startHold(QAbstractButton *button)
{
    button->setProperty(heldProperty, true);
    QPointer<QAbstractButton> guarded(button);
    m_holds[button] = m_scheduler.singleShot(m_holdMs, [guarded] {
        if (guarded)
            guarded->setProperty(heldProperty, false);
    });
}

bool TapGuard::holding(const QAbstractButton *button)
{
    return button && button->property(heldProperty).toBool();
}

bool TapGuard::eventFilter(QObject *watched, QEvent *event)
{
    auto *button = qobject_cast<QAbstractButton *>(watched);
    if (!button)
        return QObject::eventFilter(watched, event);
    // A window that the system shows again (brought back from a minimise)
    // shows nothing new under the finger.
    if (event->type() == QEvent::Show && !event->spontaneous())
        startHold(button);
    else if (isPress(event->type()) && holding(button))
        return true;
    return QObject::eventFilter(watched, event);
}
