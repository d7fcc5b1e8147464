#include "ui/screens/shared/cards_keyboard.h"

#include "ui/chrome/kiosk_scaffold.h"
#include "ui/widgets/kiosk_text_field.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

CardsKeyboard::CardsKeyboard(KioskScaffold *scaffold, QWidget *cards, QWidget *keyboardBox, QWidget *errorBox,
                             QObject *parent)
    : QObject(parent), m_scaffold(scaffold), m_cards(cards), m_keyboardBox(keyboardBox), m_errorBox(errorBox)
{
    // The scroll range changes once the page has its new height.
    connect(scaffold->scrollArea()->verticalScrollBar(), &QScrollBar::rangeChanged, this, &CardsKeyboard::keepInView);
    // Cards laid out anew (the page's first layout after typing began, a
    // turned screen) may leave room for the keyboard under them, or none.
    cards->installEventFilter(this);
    // The page's height can settle before the keyboard has its own place and
    // height in it (its keys are laid out after the column that holds it):
    // the keyboard is brought into view again once it has them.
    keyboardBox->installEventFilter(this);
}

bool CardsKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    const bool laidOut = event->type() == QEvent::Resize || event->type() == QEvent::Move;
    if (laidOut && watched == m_cards)
        place();
    else if (laidOut && watched == m_keyboardBox && m_keyboardBox->isVisible())
        bringIntoView();
    return QObject::eventFilter(watched, event);
}

void CardsKeyboard::setTyping(KioskTextField *field, QWidget *keyboard)
{
    m_field = field;
    m_keyboard = keyboard;
}

void CardsKeyboard::place()
{
    if (!m_keyboard || !m_field || !m_cards || !m_keyboardBox)
        return;
    QWidget *body = m_scaffold->body();
    const bool docked = m_scaffold->docked() == m_keyboardBox;
    // Not the scroll area's height: right after docking or undocking it is
    // still the old one, and the keyboard would go back and forth for good.
    const int room = m_scaffold->bodyRoom();
    const int width = body->width();
    const int keyboard = m_keyboardBox->hasHeightForWidth() ? m_keyboardBox->heightForWidth(width)
                                                            : m_keyboardBox->sizeHint().height();
    const int fieldTop = m_field->mapTo(body, QPoint(0, 0)).y();
    const int cardsBottom = m_cards->geometry().bottom() + 1;
    const bool dock = cardsBottom - fieldTop + keyboard > room;
    if (dock == docked)
        return;
    if (dock) {
        m_scaffold->setDocked(m_keyboardBox);
    } else {
        auto *column = static_cast<QVBoxLayout *>(body->layout());
        column->insertWidget(column->indexOf(m_cards) + 1, m_keyboardBox);
        m_scaffold->setDocked(nullptr);
        m_keyboardBox->show();
    }
}

void CardsKeyboard::keepInView()
{
    place();
    bringIntoView();
}

void CardsKeyboard::bringIntoView()
{
    // On a short screen the keyboard, and an error under the cards (and
    // under the keyboard), would begin below the fold. Only a change of the
    // page's height scrolls to them, never the customer's own scrolling.
    QScrollArea *scroll = m_scaffold->scrollArea();
    if (m_errorBox && m_errorBox->isVisible()) {
        scroll->ensureWidgetVisible(m_errorBox, 0, 0);
    } else if (m_field && m_keyboard) {
        // The field and the keyboard typing into it belong together: under
        // the cards both are brought into view, a docked keyboard is always
        // in view and only the field needs to be.
        QWidget *content = scroll->widget();
        const int top = m_field->mapTo(content, QPoint(0, 0)).y();
        QWidget *end = m_scaffold->docked() == m_keyboardBox ? static_cast<QWidget *>(m_field) : m_keyboard.data();
        const int bottom = end->mapTo(content, QPoint(0, end->height())).y();
        QScrollBar *bar = scroll->verticalScrollBar();
        const int room = scroll->viewport()->height();
        bar->setValue(qMin(top, qMax(bar->value(), bottom - room)));
    }
}
