#include "ui/widgets/reader_input.h"

#include "ui/widgets/hardware_focus.h"
#include "ui/widgets/text_editing.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

ReaderInput::ReaderInput(QWidget *page, QWidget *parent) : QLineEdit(parent), m_page(page)
{
    setObjectName(QStringLiteral("readerInput"));
    setFixedSize(1, 1);
    setFrame(false);
    // No input method means no touch keyboard from the operating system;
    // key presses still arrive and are typed.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAttribute(Qt::WA_NoSystemBackground);
    setContextMenuPolicy(Qt::NoContextMenu);
    setDragEnabled(false);
    setFocusPolicy(Qt::StrongFocus);
    HardwareFocus::mark(this);

    connect(this, &QLineEdit::selectionChanged, this, [this] {
        if (hasSelectedText())
            deselect();
    });
    // The kiosk's fields draw their caret after the text, always; a caret
    // moved by an arrow key would type where nobody sees it.
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] {
        if (cursorPosition() != int(text().size()))
            end(false);
    });
    connect(this, &QLineEdit::textEdited, this, [this](const QString &edited) {
        // QLineEdit checks only the first character of a key's text; a
        // control character behind it is not typed either.
        const QString value = TextEditing::printable(edited);
        if (value != edited)
            setText(value);
        if (m_controller)
            m_controller->setValue(value, int(value.size()), int(value.size()));
    });
    // Presses reach the application before any widget under the page, also
    // widgets the page adds later (the keyboard's keys).
    qApp->installEventFilter(this);
}

void ReaderInput::setController(TextEditingController *controller)
{
    if (controller == m_controller)
        return;
    disconnect(m_changed);
    m_controller = controller;
    if (controller)
        m_changed = connect(controller, &TextEditingController::changed, this, &ReaderInput::showController);
    showController();
}

void ReaderInput::showController()
{
    const QString value = m_controller ? m_controller->text() : QString();
    if (text() != value)
        setText(value);
}

bool ReaderInput::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::TouchBegin: {
        // Again on release: a control that takes the focus when pressed has
        // it by then. A control that opens a dialog on its click gives the
        // focus to the dialog after this, as it should.
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget != this && m_page && (widget == m_page || m_page->isAncestorOf(widget)) && !hasFocus())
            setFocus(Qt::MouseFocusReason);
        break;
    }
    default:
        break;
    }
    return QLineEdit::eventFilter(watched, event);
}

void ReaderInput::paintEvent(QPaintEvent *)
{
    // Nothing: neither box nor text nor caret is ever seen.
}

bool ReaderInput::event(QEvent *event)
{
    // Some readers end a code with Tab. Here it would move the focus on, and
    // ignored it would travel up to a parent that moves it all the same.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}
