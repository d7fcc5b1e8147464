#pragma once

#include <QtGlobal>

#include <coroutine>
#include <exception>
#include <memory>
#include <vector>

#include "core/time/timer_handle.h"

class Scheduler;

// What a sleep ends with when whoever started it goes before its time is up.
class SleepCancelled : public std::exception {
public:
    const char *what() const noexcept override { return "the sleep was cancelled"; }
};

// The sleeps one owner started on a scheduler. A coroutine that sleeps is
// never freed until it is resumed, and one that waits on a clock nobody moves
// any more (an owner gone, a test that stopped advancing) would stay
// suspended for good, holding whatever its frame holds. close(), and the
// owner's destruction with it, resumes every sleep still waiting: its
// co_await throws SleepCancelled, so the code after it never runs against an
// owner that is gone, and the frame unwinds and is freed. A sleep started
// after close() throws at once.
class Sleeps {
    struct State;

public:
    class [[nodiscard]] Awaiter {
    public:
        Awaiter(std::shared_ptr<State> state, qint64 ms) : m_state(std::move(state)), m_ms(ms) {}
        // Moved only before it suspends (a compiler may move it into the
        // frame); a sleep under way stays where its timer points.
        Awaiter(Awaiter &&other) noexcept : m_state(other.m_state), m_ms(other.m_ms) {}
        Awaiter &operator=(Awaiter &&) = delete;
        // A frame destroyed while it sleeps leaves the list.
        ~Awaiter();

        bool await_ready() noexcept;
        void await_suspend(std::coroutine_handle<> handle);
        void await_resume() const
        {
            if (m_cancelled)
                throw SleepCancelled();
        }

    private:
        friend class Sleeps;
        void wake();

        std::shared_ptr<State> m_state;
        qint64 m_ms;
        std::coroutine_handle<> m_handle;
        TimerHandle m_timer;
        bool m_waiting = false;
        bool m_cancelled = false;
    };

    explicit Sleeps(Scheduler &scheduler);
    ~Sleeps() { close(); }
    Sleeps(const Sleeps &) = delete;
    Sleeps &operator=(const Sleeps &) = delete;

    // Resumes the awaiting coroutine after `ms`; the timer lives in the
    // coroutine frame, so a frame that is destroyed takes its timer with it.
    Awaiter sleep(qint64 ms) { return Awaiter(m_state, ms); }

    // Ends every sleep still waiting, and every one started later at once,
    // each with SleepCancelled. Safe to call again, and from a coroutine
    // that one of these sleeps resumes.
    void close();
    bool closed() const;
    int waiting() const;

private:
    std::shared_ptr<State> m_state;
};
