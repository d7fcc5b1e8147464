#pragma once

#include <QLineEdit>
#include <QPointer>

class TextEditingController;

// Card readers and member-app QR readers type like a keyboard, into whatever
// holds the keyboard focus. This is the real single-line input that holds it
// on the pages that read them: one pixel, drawn as nothing, with no system
// keyboard (a touch keyboard popping up over the page would hide it), no
// selection and the caret always at the end (a reader only ever appends).
//
// What it edits lives in a TextEditingController, so that the page can swap
// in the typed field's controller and a hardware keyboard then fills that
// field. It takes the focus back after every press anywhere inside its page,
// so a touch on any control never leaves a reader typing into nothing.
class ReaderInput : public QLineEdit {
    Q_OBJECT

public:
    // `page` is the area whose presses bring the focus back here.
    explicit ReaderInput(QWidget *page, QWidget *parent = nullptr);

    void setController(TextEditingController *controller);
    TextEditingController *controller() const { return m_controller; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showController();

    QPointer<QWidget> m_page;
    QPointer<TextEditingController> m_controller;
    QMetaObject::Connection m_changed;
};
