/*
 * Supplies the running kiosk's clock and timers: wall time from the system, a monotonic count from
 * one process-wide QElapsedTimer, and each timer as a QtTimerImpl that owns one QTimer behind a
 * TimerHandle. Cancelling or destroying the handle stops the QTimer and releases it.
 */
#include "core/time/system_scheduler.h"

#include <QElapsedTimer>

#include <QPointer>
#include <QTimer>

namespace {

class QtTimerImpl final : public TimerHandle::Impl {
public:
    QtTimerImpl(qint64 ms, bool repeat, std::function<void()> fn) : m_timer(new QTimer)
    {
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->setSingleShot(!repeat);
        m_timer->setInterval(std::chrono::milliseconds(ms));
        // The timer itself is the connection's context, so the callback is no longer called once
        // the QTimer is deleted.
        QObject::connect(m_timer, &QTimer::timeout, m_timer, [fn = std::move(fn)] { fn(); });
        m_timer->start();
    }
    ~QtTimerImpl() override { cancel(); }

    void cancel() override
    {
        // deleteLater: cancel may run from inside the timer's own callback.
        if (m_timer) {
            m_timer->stop();
            m_timer->deleteLater();
            m_timer = nullptr;
        }
    }
    bool isActive() const override { return m_timer && m_timer->isActive(); }

private:
    // A QPointer turns null once the QTimer is deleted, so isActive reads false afterwards and a
    // second cancel does nothing.
    QPointer<QTimer> m_timer;
};

} // namespace

SystemScheduler::~SystemScheduler()
{
    endSleeps();
}

QDateTime SystemScheduler::now() const
{
    return QDateTime::currentDateTime();
}

qint64 SystemScheduler::monotonicMs() const
{
    // Started on the first call, so readings count from that first call; the language initialises
    // this static exactly once, even across threads.
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}

TimerHandle SystemScheduler::singleShot(qint64 ms, std::function<void()> fn)
{
    return TimerHandle(std::make_unique<QtTimerImpl>(ms, false, std::move(fn)));
}

TimerHandle SystemScheduler::periodic(qint64 ms, std::function<void()> fn)
{
    return TimerHandle(std::make_unique<QtTimerImpl>(ms, true, std::move(fn)));
}
