#pragma once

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
