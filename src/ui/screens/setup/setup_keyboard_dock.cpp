#include "ui/screens/setup/setup_keyboard_dock.h"

#include "ui/screens/shared/form_page_layout.h"
#include "ui/screens/setup/setup_screen.h"
#include "ui/widgets/kiosk_text_field.h"
#include "ui/widgets/on_screen_keyboard.h"

#include <QBoxLayout>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// A docked keyboard leaves at least about half the screen to the page, as
// on the customers' typing pages (where its least keys allow).
constexpr qreal dockedShare = 0.45;
constexpr int dockGap = 8;

} // namespace

SetupKeyboardDock::SetupKeyboardDock(QWidget *screen, QScrollArea *scroll, QWidget *dock)
    : QObject(screen), m_screen(screen), m_scroll(scroll), m_dock(dock)
{
    auto *row = new QHBoxLayout(dock);
    row->setContentsMargins(0, dockGap, 0, dockGap);
    dock->hide();
    screen->installEventFilter(this);
    // The page's height changes as fields come and go and as messages show:
    // the field being typed stays above the keys.
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        if (m_docked)
            keepFieldInView();
    });
}

void SetupKeyboardDock::setKeyboard(OnScreenKeyboard *keys, QWidget *slot, const QList<KeyboardLayout> &layouts)
{
    m_keys = keys;
    m_slot = slot;
    m_layouts = layouts;
    m_docked = false;
    fit();
}

bool SetupKeyboardDock::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_screen && event->type() == QEvent::Resize)
        fit();
    return QObject::eventFilter(watched, event);
}

int SetupKeyboardDock::columnWidth() const
{
    // As the page's column lays itself out: 900 pixels at most, 32 around.
    const int width = m_screen->width();
    const int side = qMax(SetupScreen::pagePadding, (width - SetupScreen::maxColumnWidth) / 2);
    return qMax(0, width - 2 * side);
}

void SetupKeyboardDock::fit()
{
    QWidget *content = m_scroll->widget();
    if (m_fitting || !m_keys || !m_slot || !content || !content->layout())
        return;
    const int width = columnWidth();
    QLayout *column = content->layout();
    const QMargins margins = column->contentsMargins();
    const int across = width + margins.left() + margins.right();
    const auto heightAt = [](QLayout *layout, int w) {
        return layout->hasHeightForWidth() ? layout->totalHeightForWidth(w) : layout->totalSizeHint().height();
    };
    // The column as it would be with the keys in it, whichever of their
    // layouts is the tallest, so that moving between fields never moves them.
    int need = heightAt(column, across);
    if (!m_docked && m_slot->layout())
        need -= heightAt(m_slot->layout(), width);
    const int gapAbove = m_slot->layout() ? m_slot->layout()->contentsMargins().top() : 0;
    need += gapAbove + keyboardHeight(m_layouts, width);
    place(need > m_screen->height());
}

void SetupKeyboardDock::place(bool docked)
{
    m_fitting = true;
    if (docked) {
        const int side = (m_screen->width() - columnWidth()) / 2;
        m_dock->layout()->setContentsMargins(side, dockGap, side, dockGap);
        m_keys->setHeightLimit(int(dockedShare * m_screen->height()));
    }
    QWidget *home = docked ? m_dock : m_slot.data();
    if (m_keys->parentWidget() != home) {
        home->layout()->addWidget(m_keys);
        m_keys->show();
    }
    if (!docked)
        m_keys->setHeightLimit(0);
    m_slot->setVisible(!docked);
    m_dock->setVisible(docked);
    const bool moved = docked != m_docked;
    m_docked = docked;
    m_fitting = false;
    if (moved && docked)
        keepFieldInView();
}

void SetupKeyboardDock::keepFieldInView() const
{
    if (!m_scroll->widget())
        return;
    for (KioskTextField *field : m_scroll->widget()->findChildren<KioskTextField *>())
        if (field->isVisible() && field->isFocusedField())
            field->bringIntoView();
}
