#include "scaffold_page.h"

#include "state/kiosk_controller.h"

#include <QVBoxLayout>

ScaffoldPage::ScaffoldPage(KioskController &controller, KioskScaffold::Options options, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scaffold = new KioskScaffold(controller, new QWidget, options, this);
    layout->addWidget(m_scaffold);
    connect(&controller, &KioskController::changed, this, [this] { sync(); });
}
