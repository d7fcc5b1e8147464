#pragma once

#include "widgets/on_screen_keyboard.h"

#include <QAbstractButton>
#include <QTimer>

// One key of the on-screen keyboard, drawn from its KeySpec. A key with a
// long-press action (backspace) reports a press held for half a second as
// longPressed() instead of clicked().
class KeyboardKey : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int radius = 12;
    static constexpr int longPressMs = 500;

    KeyboardKey(const KeySpec &spec, bool hasLongPress, QWidget *parent = nullptr);

    const KeySpec &spec() const { return m_spec; }
    QColor fillColor() const;
    QColor contentColor() const;
    // The label's pixel size after shrinking it to fit the key.
    qreal labelPixelSize() const;

Q_SIGNALS:
    void longPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    KeySpec m_spec;
    QTimer m_hold;
    bool m_heldLong = false;
};
