// The controller's side of the connection: the room itself (kiosk_connection)
// holds the settings, the client and the refresh cycle; here the customer's
// visit follows its turns.

#include "core/state/kiosk_controller.h"

KioskController::KioskController(Scheduler &scheduler, QObject *parent)
    : KioskController(scheduler, Options{}, parent)
{
}

KioskController::KioskController(Scheduler &scheduler, Options options, QObject *parent)
    : QObject(parent), m_scheduler(scheduler), m_connection(scheduler, std::move(options))
{
    m_connection.follow(this);
    QObject::connect(&m_connection, &KioskConnection::changed, this, &KioskController::notify);
}

KioskController::~KioskController()
{
    dispose();
}

void KioskController::notify()
{
    if (m_disposed)
        return;
    // Each part that moved says so on its own signal first, the step before
    // the rooms; changed() then tells the whole.
    if (m_step != m_toldStep) {
        m_toldStep = m_step;
        Q_EMIT stepChanged();
    }
    m_sale.tellIfChanged();
    m_profileVisit.tellIfChanged();
    if (m_idleSecondsLeft != m_toldIdleSecondsLeft) {
        m_toldIdleSecondsLeft = m_idleSecondsLeft;
        Q_EMIT idleChanged();
    }
    Q_EMIT changed();
}

void KioskController::clientClosing()
{
    m_sale.clientClosing();
}

bool KioskController::followRefresh()
{
    if (serviceState() == ServiceState::ready) {
        m_sale.setKeptOutOfService(false);
    } else if (m_step == KioskStep::attract) {
        _resetFlow();
    } else if (m_step != KioskStep::payment && m_step != KioskStep::done) {
        // One failed refresh is often a blink (Control restarting): the
        // customer's choices are kept and Pay waits. Still out at the next
        // one, the sale ends and the attract screen says why.
        if (m_sale.keptOutOfService()) {
            finish();
            return false;
        }
        m_sale.setKeptOutOfService(true);
    }
    return true;
}

void KioskController::refreshTold(const std::shared_ptr<ControlClient> &client, bool reached)
{
    m_sale.refreshTold(client, reached);
}

QCoro::Task<void> KioskController::connected(std::shared_ptr<ControlClient> client)
{
    return m_sale.connected(std::move(client));
}

void KioskController::dispose()
{
    if (m_disposed)
        return;
    m_idleTimer.cancel();
    m_disposed = true;
    m_sale.dispose();
    m_profileVisit.dispose();
    m_connection.dispose();
}
