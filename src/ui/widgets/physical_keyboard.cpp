#include "ui/widgets/physical_keyboard.h"

#include "ui/widgets/hardware_focus.h"
#include "ui/widgets/text_editing.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

PhysicalKeyboardInput::PhysicalKeyboardInput(ControllerOf controller, std::function<void()> onEnter,
                                             std::function<void()> onTab, QWidget *child, QWidget *parent)
    : QWidget(parent), m_controller(std::move(controller)), m_onEnter(std::move(onEnter)),
      m_onTab(std::move(onTab)), m_child(child)
{
    setObjectName(QStringLiteral("physicalKeyboard"));
    setAccessibleName(QStringLiteral("physical keyboard"));
    setFocusPolicy(Qt::StrongFocus);
    HardwareFocus::mark(this);
    if (!m_child)
        m_child = new QWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_child);
    watch(m_child);
}

PhysicalKeyboardInput::~PhysicalKeyboardInput() = default;

void PhysicalKeyboardInput::watch(QObject *object)
{
    // Presses anywhere inside, also in controls added later, bring the focus back.
    object->installEventFilter(this);
    for (QObject *child : object->children())
        watch(child);
}

bool PhysicalKeyboardInput::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        setFocus(Qt::MouseFocusReason);
        break;
    case QEvent::ChildAdded:
        watch(static_cast<QChildEvent *>(event)->child());
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void PhysicalKeyboardInput::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Typing reaches the page at once, before any touch.
    setFocus(Qt::OtherFocusReason);
}

bool PhysicalKeyboardInput::event(QEvent *event)
{
    // Key presses come here before Qt's own Tab handling moves the focus.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (onKey(key)) {
            key->accept();
            return true;
        }
        key->ignore();
        return false;
    }
    if (event->type() == QEvent::KeyRelease) {
        event->ignore();
        return false;
    }
    return QWidget::event(event);
}

bool PhysicalKeyboardInput::onKey(QKeyEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (m_onEnter)
            m_onEnter();
        return true;
    }
    // Tab and Shift+Tab never reach Qt's own focus chain: it would move the
    // focus to a button of the page, which the next Space would press.
    // Qt sends Shift+Tab as Backtab, some keyboards as Tab with Shift.
    const bool backtab = key == Qt::Key_Backtab || (key == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier));
    if (backtab) {
        if (m_onBacktab)
            m_onBacktab();
        else if (m_onTab)
            m_onTab();
        return true;
    }
    if (key == Qt::Key_Tab) {
        if (m_onTab)
            m_onTab();
        return true;
    }
    TextEditingController *controller = m_controller ? m_controller() : nullptr;
    if (key == Qt::Key_Backspace) {
        if (controller)
            TextEditing::backspace(*controller);
        return true;
    }
    // Delete, Escape and the like carry a control character as their text;
    // nothing of it is typed.
    const QString text = TextEditing::printable(event->text());
    if (text.isEmpty())
        return false;
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    if (!controller)
        return false;
    TextEditing::type(*controller, text);
    return true;
}
