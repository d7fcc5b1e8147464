#pragma once

#include "core/config/token_store.h"

#include <QCoro/QCoroTimer>

#include <chrono>
#include <optional>

// A credential store held in memory, for tests, tools and benchmarks that
// must not touch the system's keyring. It answers from the event loop, as a
// real store does, so callers really wait on it; it can be made unreachable
// or slow to answer.
class MemoryTokenStore final : public TokenStore {
public:
    bool reachable = true;
    std::optional<QString> token;
    // How long each answer takes, in real time: a credential store that is
    // slow to wake up.
    std::chrono::milliseconds delay{0};
    int reads = 0;

    QCoro::Task<Result> read() override
    {
        ++reads;
        co_await answerLater();
        if (!reachable)
            co_return unreachable();
        if (!token)
            co_return Result{Status::notFound, {}, {}};
        co_return Result{Status::ok, *token, {}};
    }

    QCoro::Task<Result> write(QString value) override
    {
        co_await answerLater();
        if (!reachable)
            co_return unreachable();
        token = value;
        co_return Result{Status::ok, {}, {}};
    }

    QCoro::Task<Result> remove() override
    {
        co_await answerLater();
        if (!reachable)
            co_return unreachable();
        const bool had = token.has_value();
        token.reset();
        co_return Result{had ? Status::ok : Status::notFound, {}, {}};
    }

private:
    QCoro::Task<> answerLater() const { return QCoro::sleepFor(delay); }
    static Result unreachable() { return {Status::unreachable, {}, QStringLiteral("fake store offline")}; }
};
