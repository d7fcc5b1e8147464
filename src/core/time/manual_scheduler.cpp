/*
 * Timers sit in a map ordered by due time and then by sequence, with a second map from id to key
 * so that a handle can cancel by id. Handles hold a weak pointer to m_alive, so a handle that
 * outlives the scheduler neither cancels nor reports itself active.
 */
#include "core/time/manual_scheduler.h"

class ManualTimerImpl final : public TimerHandle::Impl {
public:
    ManualTimerImpl(ManualScheduler *scheduler, quint64 id, std::weak_ptr<bool> alive)
        : m_scheduler(scheduler), m_id(id), m_alive(std::move(alive))
    {
    }
    void cancel() override
    {
        if (!m_alive.expired())
            m_scheduler->remove(m_id);
    }
    bool isActive() const override { return !m_alive.expired() && m_scheduler->isPending(m_id); }

private:
    ManualScheduler *m_scheduler;
    quint64 m_id;
    std::weak_ptr<bool> m_alive;
};

ManualScheduler::ManualScheduler(QDateTime start) : m_start(std::move(start)) {}

ManualScheduler::~ManualScheduler()
{
    // Sleeps end first, while timers still work for the coroutines they resume; only after that
    // are the handles cut off.
    endSleeps();
    m_alive.reset();
}

QDateTime ManualScheduler::now() const
{
    return m_start.addMSecs(m_elapsed);
}

void ManualScheduler::setNow(const QDateTime &now)
{
    // Shifts the start so that now() reads the given time while m_elapsed, and with it
    // monotonicMs(), stays the same.
    m_start = now.addMSecs(-m_elapsed);
}

TimerHandle ManualScheduler::singleShot(qint64 ms, std::function<void()> fn)
{
    return add(ms, 0, std::move(fn));
}

TimerHandle ManualScheduler::periodic(qint64 ms, std::function<void()> fn)
{
    // The period is at least 1 ms: with 0, a periodic timer would re-arm at its own due time and
    // advance() would never finish.
    return add(ms, std::max<qint64>(ms, 1), std::move(fn));
}

TimerHandle ManualScheduler::add(qint64 ms, qint64 period, std::function<void()> fn)
{
    const quint64 id = ++m_sequence;
    const Key key{m_elapsed + std::max<qint64>(ms, 0), id};
    m_timers.emplace(key, Entry{period, std::make_shared<std::function<void()>>(std::move(fn))});
    m_byId.emplace(id, key);
    return TimerHandle(std::make_unique<ManualTimerImpl>(this, id, m_alive));
}

void ManualScheduler::remove(quint64 id)
{
    auto it = m_byId.find(id);
    if (it == m_byId.end())
        return;
    m_timers.erase(it->second);
    m_byId.erase(it);
}

bool ManualScheduler::isPending(quint64 id) const
{
    return m_byId.count(id) != 0;
}

void ManualScheduler::fireOne(std::map<Key, Entry>::iterator it)
{
    const auto [due, id] = it->first;
    Entry entry = it->second;
    m_timers.erase(it);
    m_byId.erase(id);
    m_elapsed = std::max(m_elapsed, due);
    if (entry.period > 0) {
        // Re-armed before the call so that the callback may cancel it.
        const Key next{due + entry.period, id};
        m_timers.emplace(next, entry);
        m_byId.emplace(id, next);
    }
    // The shared function outlives a cancel from inside its own call.
    auto fn = entry.fn;
    (*fn)();
}

void ManualScheduler::advance(qint64 ms)
{
    const qint64 target = m_elapsed + std::max<qint64>(ms, 0);
    // Timers that callbacks add with a due time up to target fire in the same call. For a 100 ms
    // periodic timer, advance(350) fires it at 100, 200 and 300.
    while (!m_timers.empty() && m_timers.begin()->first.first <= target)
        fireOne(m_timers.begin());
    m_elapsed = target;
}

bool ManualScheduler::advanceToNext()
{
    if (m_timers.empty())
        return false;
    fireOne(m_timers.begin());
    return true;
}
