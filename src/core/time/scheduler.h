#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>

#include <coroutine>
#include <functional>
#include <memory>

// A pending timer. Destroying or cancelling the handle stops the timer, so an
// object that owns its handles never gets called back after it is gone.
class TimerHandle {
public:
    class Impl {
    public:
        virtual ~Impl() = default;
        virtual void cancel() = 0;
        virtual bool isActive() const = 0;
    };

    TimerHandle() = default;
    explicit TimerHandle(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
    TimerHandle(TimerHandle &&) noexcept = default;
    TimerHandle &operator=(TimerHandle &&other) noexcept
    {
        if (this != &other) {
            cancel();
            m_impl = std::move(other.m_impl);
        }
        return *this;
    }
    TimerHandle(const TimerHandle &) = delete;
    TimerHandle &operator=(const TimerHandle &) = delete;
    ~TimerHandle() { cancel(); }

    void cancel()
    {
        if (m_impl)
            m_impl->cancel();
        m_impl.reset();
    }
    bool isActive() const { return m_impl && m_impl->isActive(); }
    explicit operator bool() const { return isActive(); }

private:
    std::unique_ptr<Impl> m_impl;
};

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

    // Resumes the awaiting coroutine after `ms`. The timer lives in the
    // coroutine frame, so a frame that is destroyed takes its timer with it.
    auto sleep(qint64 ms)
    {
        struct Awaiter {
            Scheduler *scheduler;
            qint64 ms;
            TimerHandle timer;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> h)
            {
                timer = scheduler->singleShot(ms, [h] { h.resume(); });
            }
            void await_resume() noexcept {}
        };
        return Awaiter{this, ms, {}};
    }
};
