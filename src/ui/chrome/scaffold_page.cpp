#include "ui/chrome/scaffold_page.h"

#include "core/state/kiosk_controller.h"

#include <QVBoxLayout>

ScaffoldPage::ScaffoldPage(KioskController &controller, KioskScaffold::Options options, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_step(controller.step())
{
    // The step is told before anything else of the same change, and the
    // frame's own parts follow changed(), which comes last: on the change
    // that takes the controller to another step the page lets go of all of
    // them before any of them shows that step's state.
    connect(&controller, &KioskController::stepChanged, this, &ScaffoldPage::follow);
    KioskConnection &connection = controller.connection();
    connect(&connection, &KioskConnection::serviceChanged, this, &ScaffoldPage::follow);
    connect(&connection, &KioskConnection::settingsChanged, this, &ScaffoldPage::follow);
    connect(&connection, &KioskConnection::appearanceChanged, this, &ScaffoldPage::follow);
    connect(&connection, &KioskConnection::catalogChanged, this, &ScaffoldPage::follow);
    connect(&controller.sale(), &KioskSale::changed, this, [this] { followRoom(Follow::sale); });
    connect(&controller.profileVisit(), &KioskProfileVisit::changed, this, [this] { followRoom(Follow::profile); });
    connect(&controller, &KioskController::idleChanged, this, [this] { followRoom(Follow::idle); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scaffold = new KioskScaffold(controller, new QWidget, options, this);
    layout->addWidget(m_scaffold);
}

bool ScaffoldPage::current() const
{
    return m_controller.step() == m_step;
}

void ScaffoldPage::followRoom(Follow room)
{
    if (m_follows.testFlag(room))
        follow();
}

void ScaffoldPage::follow()
{
    if (!current()) {
        letGo();
        return;
    }
    sync();
    Q_EMIT synced();
}

void ScaffoldPage::letGo()
{
    if (m_letGo)
        return;
    m_letGo = true;
    // The header's step counter, the footer's countdown and whatever the
    // body follows by itself stay as they were, like the page's own texts.
    for (const QObject *source : {static_cast<const QObject *>(&m_controller),
                                  static_cast<const QObject *>(&m_controller.connection()),
                                  static_cast<const QObject *>(&m_controller.sale()),
                                  static_cast<const QObject *>(&m_controller.profileVisit())})
        QObject::disconnect(source, nullptr, this, nullptr);
    QObject::disconnect(&m_controller, &KioskController::changed, m_scaffold, nullptr);
    for (QObject *part : m_scaffold->findChildren<QObject *>())
        QObject::disconnect(&m_controller, &KioskController::changed, part, nullptr);
}
