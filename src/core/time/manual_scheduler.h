#pragma once

#include "core/time/scheduler.h"

#include <map>

// Virtual time for tests and tools: nothing happens until advance() is called,
// then every due timer fires in order of due time (ties in order of creation).
class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(QDateTime start = QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
    ~ManualScheduler() override;

    QDateTime now() const override;
    // Virtual time since the start; setNow() moves only the wall clock.
    qint64 monotonicMs() const override { return m_elapsed; }
    TimerHandle singleShot(qint64 ms, std::function<void()> fn) override;
    TimerHandle periodic(qint64 ms, std::function<void()> fn) override;

    // Moves the clock forward by `ms`, firing timers as their time comes.
    void advance(qint64 ms);
    // Fires the timers already due without moving the clock.
    void runDue() { advance(0); }
    // Moves the clock to the next timer and fires it; false when none is pending.
    bool advanceToNext();
    void setNow(const QDateTime &now);

    qint64 elapsedMs() const { return m_elapsed; }
    int pendingTimers() const { return int(m_timers.size()); }

private:
    struct Entry {
        qint64 period; // 0 for a single shot
        std::shared_ptr<std::function<void()>> fn;
    };
    using Key = std::pair<qint64, quint64>; // due time, sequence

    friend class ManualTimerImpl;
    TimerHandle add(qint64 ms, qint64 period, std::function<void()> fn);
    void remove(quint64 id);
    bool isPending(quint64 id) const;
    void fireOne(std::map<Key, Entry>::iterator it);

    QDateTime m_start;
    qint64 m_elapsed = 0;
    quint64 m_sequence = 0;
    std::map<Key, Entry> m_timers;
    std::map<quint64, Key> m_byId;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
