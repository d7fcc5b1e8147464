#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class OnScreenKeyboard;
class QScrollArea;
class QWidget;
enum class KeyboardLayout;

// Where the setup page's keyboard stands. In the page's column, under the
// fields, where the whole column fits on the screen (a tall portrait one).
// Where it does not, the column scrolls and the keys would scroll with it,
// off the page while the address or the PIN is typed: there the keyboard
// docks under the column, as wide as the column, held to under half the
// screen (never below its least keys), and the field being typed is kept in
// view above it.
class SetupKeyboardDock : public QObject {
public:
    // `screen` is the whole page, `scroll` its scrolling column and `dock`
    // an empty widget under it that takes the docked keyboard.
    SetupKeyboardDock(QWidget *screen, QScrollArea *scroll, QWidget *dock);

    // `slot` is the keyboard's place in the column (it holds the space above
    // the keys, and is hidden while they are docked); `layouts` are the ones
    // the keyboard may show, so that a change of field never moves it.
    void setKeyboard(OnScreenKeyboard *keys, QWidget *slot, const QList<KeyboardLayout> &layouts);
    bool docked() const { return m_docked; }
    // Chooses again: the page's size or its fields changed.
    void fit();
    void keepFieldInView() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place(bool docked);
    int columnWidth() const;

    QWidget *m_screen;
    QScrollArea *m_scroll;
    QWidget *m_dock;
    QPointer<OnScreenKeyboard> m_keys;
    QPointer<QWidget> m_slot;
    QList<KeyboardLayout> m_layouts;
    bool m_docked = false;
    bool m_fitting = false;
};
