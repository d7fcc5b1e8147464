#include "ui/chrome/scaffold_page.h"

#include "core/state/kiosk_controller.h"

#include <QVBoxLayout>

ScaffoldPage::ScaffoldPage(KioskController &controller, KioskScaffold::Options options, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_step(controller.step())
{
    // Connected before the frame's own parts connect theirs, so that on the
    // change that takes the controller to another step the page lets go of
    // all of them before any of them shows that step's state.
    connect(&controller, &KioskController::changed, this, [this] {
        if (current())
            sync();
        else
            letGo();
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scaffold = new KioskScaffold(controller, new QWidget, options, this);
    layout->addWidget(m_scaffold);
}

bool ScaffoldPage::current() const
{
    return m_controller.step() == m_step;
}

void ScaffoldPage::letGo()
{
    if (m_letGo)
        return;
    m_letGo = true;
    // The header's step counter, the footer's countdown and whatever the
    // body follows by itself stay as they were, like the page's own texts.
    QObject::disconnect(&m_controller, &KioskController::changed, this, nullptr);
    QObject::disconnect(&m_controller, &KioskController::changed, m_scaffold, nullptr);
    for (QObject *part : m_scaffold->findChildren<QObject *>())
        QObject::disconnect(&m_controller, &KioskController::changed, part, nullptr);
}
