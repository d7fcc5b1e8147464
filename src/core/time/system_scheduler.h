#pragma once

#include "core/time/scheduler.h"

// The real clock and Qt timers, for the running kiosk.
class SystemScheduler final : public Scheduler {
public:
    SystemScheduler() = default;
    ~SystemScheduler() override;

    QDateTime now() const override;
    qint64 monotonicMs() const override;
    TimerHandle singleShot(qint64 ms, std::function<void()> fn) override;
    TimerHandle periodic(qint64 ms, std::function<void()> fn) override;
};
