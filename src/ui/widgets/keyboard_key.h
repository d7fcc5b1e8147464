#pragma once

#include "core/time/scheduler.h"
#include "ui/widgets/on_screen_keyboard.h"

#include <QAbstractButton>

// One key of the on-screen keyboard, drawn from its KeySpec. A key with a
// long-press action (backspace) reports a press held for half a second (on
// the scheduler) as longPressed() instead of clicked().
class KeyboardKey : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int radius = 12;
    static constexpr int longPressMs = 500;

    KeyboardKey(Scheduler &scheduler, const KeySpec &spec, bool hasLongPress, QWidget *parent = nullptr);

    const KeySpec &spec() const { return m_spec; }
    // New words on the key; what it does stays.
    void setLabel(const QString &label);
    QColor fillColor() const;
    QColor contentColor() const;
    // The label's pixel size after shrinking it to fit the key.
    qreal labelPixelSize() const;

    // A finger on the key and off it again, each finger on its own: the
    // keyboard hands every touch point to the key under it, so that a key
    // pressed before the last finger lifted is not lost. Lifted inside the
    // key it is a tap (unless held long enough for a long press).
    void touchPress();
    void touchRelease(bool inside);

Q_SIGNALS:
    void longPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Shift's state is the keyboard's: a tap only asks for the next one.
    void nextCheckState() override {}

private:
    void startHold();

    Scheduler &m_scheduler;
    KeySpec m_spec;
    bool m_hasLongPress;
    TimerHandle m_hold;
    bool m_heldLong = false;
};
