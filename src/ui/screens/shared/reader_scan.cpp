#include "ui/screens/shared/reader_scan.h"

#include "ui/widgets/reader_input.h"
#include "ui/widgets/text_editing.h"

ReaderScan::ReaderScan(Scheduler &scheduler, TextEditingController &scan, ReaderInput &input, int minimum,
                       QObject *parent)
    : QObject(parent), m_scheduler(scheduler), m_scan(scan), m_input(&input), m_minimum(minimum)
{
    connect(&scan, &TextEditingController::changed, this, &ReaderScan::onScanChanged);
    connect(&input, &QLineEdit::returnPressed, this, [this] {
        // The reader said where its code ends: no need to wait for more.
        m_timer.cancel();
        const TextEditingController *edited = m_input ? m_input->controller() : nullptr;
        emit entered(edited ? edited->text() : QString());
    });
}

void ReaderScan::setHeld(bool held)
{
    m_held = held;
    if (held)
        m_timer.cancel();
}

void ReaderScan::onScanChanged()
{
    // Every character restarts the wait, and clearing the text after a scan
    // stops a wait still running for it.
    m_timer.cancel();
    if (m_held || m_scan.text().size() < m_minimum)
        return;
    m_timer = m_scheduler.singleShot(quietMs, [this] { emit quiet(m_scan.text()); });
}
