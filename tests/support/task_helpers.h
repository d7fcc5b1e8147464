#pragma once

#include <QCoro/QCoroTask>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <exception>
#include <functional>
#include <optional>

// Runs a task to its end on the event loop and hands back its value; an
// exception thrown by the task is rethrown here.
template <typename T>
T runTask(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}

// Processes events until `done` holds or `timeoutMs` of real time passed.
// Only for waits on real sockets; virtual time belongs to ManualScheduler.
inline bool processEventsUntil(const std::function<bool()> &done, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The exception a task failed with, or nullptr when it succeeded.
template <typename T>
std::exception_ptr taskFailure(QCoro::Task<T> &&task)
{
    try {
        QCoro::waitFor(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}
