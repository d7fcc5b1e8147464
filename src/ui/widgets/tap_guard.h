#pragma once

#include "core/time/scheduler.h"

#include <QObject>

#include <functional>
#include <map>

class QAbstractButton;

// A button that comes into sight takes no tap for its first moments: the
// second tap of a double tap, or a tap meant for what was there a moment
// before, must not land on a button that has just appeared in the same
// place (a Cancel where Try again was). The hold starts whenever a guarded
// button is shown, its page's first showing included, and is timed on the
// kiosk's Scheduler.
class TapGuard : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 defaultHoldMs = 500;

    TapGuard(Scheduler &scheduler, QObject *parent, qint64 holdMs = defaultHoldMs);

    // Runs `action` on every click of `button` that comes after its hold:
    // a tap, a key or a screen reader's press alike.
    void connectTap(QAbstractButton *button, std::function<void()> action);
    // For a button whose click is connected elsewhere: only the touches and
    // mouse presses of its hold are dropped.
    void holdPresses(QAbstractButton *button);

    // Whether `button` is in its hold now (false for a button no guard watches).
    static bool holding(const QAbstractButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QAbstractButton *button);
    void startHold(QAbstractButton *button);

    Scheduler &m_scheduler;
    qint64 m_holdMs;
    std::map<QObject *, TimerHandle> m_holds;
};
