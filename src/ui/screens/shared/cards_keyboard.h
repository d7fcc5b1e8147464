#pragma once

#include <QObject>
#include <QPointer>

class KioskScaffold;
class KioskTextField;
class QWidget;

// Where a page of cards (the member and profile search pages) puts the
// keyboard that types into a field on one of its cards. Typing needs the
// field and the keyboard in view together: under the cards they fit on most
// screens, and the page scrolls to show both; on a short screen the keyboard
// docks under the page, which then scrolls above it. An error under the cards
// is brought into view whenever the page's height changes.
class CardsKeyboard : public QObject {
public:
    // `keyboardBox` is the keyboard's place in the body's column, right after
    // `cards`; `errorBox` the error shown under them (hidden without one).
    CardsKeyboard(KioskScaffold *scaffold, QWidget *cards, QWidget *keyboardBox, QWidget *errorBox,
                  QObject *parent = nullptr);

    // Typing has begun into `field` with `keyboard` (inside the keyboard box).
    void setTyping(KioskTextField *field, QWidget *keyboard);
    // Docks or undocks the keyboard for the page's size; call on resize.
    void place();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void keepInView();
    void bringIntoView();

    KioskScaffold *m_scaffold;
    QPointer<QWidget> m_cards;
    QPointer<QWidget> m_keyboardBox;
    QPointer<QWidget> m_errorBox;
    QPointer<KioskTextField> m_field;
    QPointer<QWidget> m_keyboard;
};
