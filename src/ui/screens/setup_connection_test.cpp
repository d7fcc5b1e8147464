/*
 * Runs one connection check at a time, against Control or the preview portal, and reports it
 * through finished(ok, text). Each test takes a generation number from begin(), and both cancel()
 * and each new begin() raise it. Answers from a test that was replaced, cancelled or timed out
 * then carry an old number, and end() drops them. Example: starting at 0, begin() cancels to 1 and
 * returns 2, and a second test moves the number to 3 and returns 4, so the first test's late
 * answer with 2 is ignored.
 */
#include "screens/setup_connection_test.h"

#include "api/control_errors.h"
#include "api/live_control_client.h"
#include "api/preview_control_client.h"
#include "screens/setup_rules.h"

#include <QPointer>

SetupConnectionTest::SetupConnectionTest(Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_scheduler(scheduler)
{
}

SetupConnectionTest::~SetupConnectionTest()
{
    cancel();
}

quint64 SetupConnectionTest::begin(std::shared_ptr<ControlClient> client)
{
    // Any test still running is dropped, and its client disposed, before the new one takes over.
    cancel();
    m_client = std::move(client);
    m_running = true;
    return ++m_generation;
}

void SetupConnectionTest::cancel()
{
    ++m_generation;
    m_limit.cancel();
    if (m_client) {
        m_client->dispose();
        m_client.reset();
    }
    m_running = false;
}

void SetupConnectionTest::end(quint64 generation, bool ok, const QString &text)
{
    if (generation != m_generation)
        return;
    // Cancelling before the signal stops the time limit, disposes the client and clears the
    // running flag, so the object is idle when slots on finished() run.
    cancel();
    Q_EMIT finished(ok, text);
}

void SetupConnectionTest::testControl(const QUrl &base, const QString &token, const Strings &t)
{
    auto client = std::make_shared<LiveControlClient>(base, token);
    const quint64 generation = begin(client);
    // The client's own limits run on the wall clock and allow more than the
    // whole test may take; this one is on the kiosk's clock.
    m_limit = m_scheduler.singleShot(limitMs, [this, generation, t] {
        end(generation, false,
            SetupRules::testFailed(t, std::make_exception_ptr(TransportError(
                                          TransportError::Kind::timeout,
                                          QStringLiteral("No answer within 6 s"), QStringLiteral("time-out")))));
    });
    askControl(generation, client, t);
}

void SetupConnectionTest::testPreview(const QUrl &endpoint, const Strings &t)
{
    // The preview check gets no limit on the kiosk's clock: it ends only when loadFromPortal
    // finishes or the test is cancelled.
    auto client = std::make_shared<PreviewControlClient>(m_scheduler, endpoint);
    const quint64 generation = begin(client);
    askPreview(generation, client, t);
}

QCoro::Task<void> SetupConnectionTest::askControl(quint64 generation, std::shared_ptr<ControlClient> client, Strings t)
{
    // The object can be destroyed while the coroutine waits, and this guard then skips the ending
    // step.
    QPointer<SetupConnectionTest> self(this);
    bool ok = false;
    QString text;
    try {
        // An exception of any type becomes a failure text from SetupRules.
        const ControlHealth health = co_await client->health();
        ok = true;
        text = SetupRules::controlReached(t, health);
    } catch (...) {
        text = SetupRules::testFailed(t, std::current_exception());
    }
    if (self)
        self->end(generation, ok, text);
}

QCoro::Task<void> SetupConnectionTest::askPreview(quint64 generation, std::shared_ptr<ControlClient> client, Strings t)
{
    QPointer<SetupConnectionTest> self(this);
    // testPreview hands in a PreviewControlClient, and this cast depends on that.
    auto *preview = static_cast<PreviewControlClient *>(client.get());
    bool ok = false;
    QString text;
    try {
        const PreviewData data = co_await preview->loadFromPortal();
        ok = true;
        text = SetupRules::previewLoaded(t, data);
    } catch (...) {
        text = SetupRules::testFailed(t, std::current_exception());
    }
    if (self)
        self->end(generation, ok, text);
}
