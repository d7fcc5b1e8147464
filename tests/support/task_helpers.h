#pragma once

#include <QCoro/QCoroTask>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <stdexcept>
#include <type_traits>

namespace TaskHelpersDetail {

// How long runTask waits in real time. A task that is still running then
// waits for something that will not come (virtual time nobody advances, a
// reply nobody sends); failing at once names the place, where CTest's
// time-out would only name the program minutes later.
inline constexpr int runTaskLimitMs = 10'000;

// QCoro 0.8's waitFor never leaves its event loop when the task throws, so
// the failure is caught inside a wrapper task and carried out as a value.
template <typename T>
struct Run {
    bool done = false;
    std::exception_ptr failure;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::function<void()> onDone;
};

template <typename T>
QCoro::Task<void> drive(QCoro::Task<T> task, std::shared_ptr<Run<T>> run)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
        } else {
            T result = co_await std::move(task);
            run->value.emplace(std::move(result));
        }
    } catch (...) {
        run->failure = std::current_exception();
    }
    run->done = true;
    if (run->onDone)
        run->onDone();
}

} // namespace TaskHelpersDetail

// Runs a task to its end on the event loop and hands back its value; an
// exception thrown by the task is rethrown here. A task that has not ended
// after a few seconds of real time fails the test at the caller's line.
template <typename T>
T runTask(QCoro::Task<T> &&task, std::source_location where = std::source_location::current())
{
    using namespace TaskHelpersDetail;
    auto run = std::make_shared<Run<T>>();
    drive<T>(std::move(task), run);
    if (!run->done) {
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        run->onDone = [&loop] { loop.quit(); };
        limit.start(runTaskLimitMs);
        loop.exec();
        run->onDone = nullptr;
    }
    if (!run->done) {
        const QByteArray message = QStringLiteral("the awaited task did not end within %1 s")
                                       .arg(runTaskLimitMs / 1000)
                                       .toUtf8();
        QTest::qFail(message.constData(), where.file_name(), int(where.line()));
        throw std::runtime_error(message.toStdString());
    }
    if (run->failure)
        std::rethrow_exception(run->failure);
    if constexpr (!std::is_void_v<T>)
        return std::move(*run->value);
}

// The exception a task failed with, or nullptr when it succeeded.
template <typename T>
std::exception_ptr taskFailure(QCoro::Task<T> &&task,
                               std::source_location where = std::source_location::current())
{
    try {
        runTask(std::move(task), where);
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
