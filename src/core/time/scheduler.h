#pragma once

#include "core/time/sleeps.h"
#include "core/time/timer_handle.h"

#include <QCoro/QCoroTask>
#include <QDateTime>

#include <functional>
#include <memory>

// Every clock reading and every timer of the kiosk goes through a Scheduler, so
// that tests and tools can run minutes of kiosk life in milliseconds.
class Scheduler {
public:
    virtual ~Scheduler() = default;

    virtual QDateTime now() const = 0;
    // Milliseconds on a clock that only moves forward, whatever is done to
    // the wall clock: for measuring how long something lasts.
    virtual qint64 monotonicMs() const = 0;
    [[nodiscard]] virtual TimerHandle singleShot(qint64 ms, std::function<void()> fn) = 0;
    [[nodiscard]] virtual TimerHandle periodic(qint64 ms, std::function<void()> fn) = 0;

    // Resumes the awaiting coroutine after `ms`. The scheduler ends the
    // sleeps still waiting when it goes (see Sleeps); an owner that can go
    // sooner keeps Sleeps of its own.
    Sleeps::Awaiter sleep(qint64 ms) { return m_sleeps.sleep(ms); }

protected:
    Scheduler() : m_sleeps(*this) {}
    // For each scheduler's destructor, first: the coroutines these sleeps
    // resume may still ask for the time or a timer.
    void endSleeps() { m_sleeps.close(); }

private:
    Sleeps m_sleeps;
};
