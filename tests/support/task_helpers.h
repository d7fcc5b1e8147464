#pragma once

#include <QCoro/QCoroTask>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

namespace TaskHelpersDetail {

// QCoro 0.8's waitFor never leaves its event loop when the task throws, so
// the failure is caught inside a wrapper task and carried out as a value.
struct Outcome {
    std::exception_ptr failure;
};

template <typename T>
QCoro::Task<Outcome> capture(QCoro::Task<T> task, std::optional<T> *value)
{
    try {
        T result = co_await std::move(task);
        value->emplace(std::move(result));
    } catch (...) {
        co_return Outcome{std::current_exception()};
    }
    co_return Outcome{};
}

inline QCoro::Task<Outcome> captureVoid(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        co_return Outcome{std::current_exception()};
    }
    co_return Outcome{};
}

} // namespace TaskHelpersDetail

// Runs a task to its end on the event loop and hands back its value; an
// exception thrown by the task is rethrown here.
template <typename T>
T runTask(QCoro::Task<T> &&task)
{
    if constexpr (std::is_void_v<T>) {
        const auto outcome = QCoro::waitFor(TaskHelpersDetail::captureVoid(std::move(task)));
        if (outcome.failure)
            std::rethrow_exception(outcome.failure);
    } else {
        std::optional<T> value;
        const auto outcome = QCoro::waitFor(TaskHelpersDetail::capture(std::move(task), &value));
        if (outcome.failure)
            std::rethrow_exception(outcome.failure);
        return std::move(*value);
    }
}

// The exception a task failed with, or nullptr when it succeeded.
template <typename T>
std::exception_ptr taskFailure(QCoro::Task<T> &&task)
{
    try {
        runTask(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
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
