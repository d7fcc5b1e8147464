#include "core/time/sleeps.h"

#include "core/time/scheduler.h"

#include <algorithm>

// Shared with every sleep started here, so that close() can go on through
// the list even when a coroutine it resumes destroys the owner, and these
// Sleeps with it.
struct Sleeps::State {
    Scheduler *scheduler;
    std::vector<Awaiter *> waiting;
    bool closed = false;

    void leave(Awaiter *awaiter) { std::erase(waiting, awaiter); }
};

Sleeps::Sleeps(Scheduler &scheduler) : m_state(std::make_shared<State>(State{&scheduler, {}, false})) {}

void Sleeps::close()
{
    const std::shared_ptr<State> state = m_state;
    state->closed = true;
    while (!state->waiting.empty()) {
        Awaiter *awaiter = state->waiting.front();
        awaiter->m_cancelled = true;
        awaiter->wake();
    }
}

bool Sleeps::closed() const
{
    return m_state->closed;
}

int Sleeps::waiting() const
{
    return int(m_state->waiting.size());
}

Sleeps::Awaiter::~Awaiter()
{
    if (m_waiting)
        m_state->leave(this);
}

bool Sleeps::Awaiter::await_ready() noexcept
{
    if (m_state->closed)
        m_cancelled = true;
    return m_cancelled;
}

void Sleeps::Awaiter::await_suspend(std::coroutine_handle<> handle)
{
    m_handle = handle;
    m_waiting = true;
    m_state->waiting.push_back(this);
    m_timer = m_state->scheduler->singleShot(m_ms, [this] { wake(); });
}

void Sleeps::Awaiter::wake()
{
    // Nothing of this awaiter may be touched after the resume: the frame
    // that holds it may finish and be freed in it.
    m_waiting = false;
    m_state->leave(this);
    m_timer.cancel();
    m_handle.resume();
}
