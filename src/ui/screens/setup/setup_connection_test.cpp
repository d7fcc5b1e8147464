/*
 * Runs one connection test at a time and reports its outcome once, through finished. begin and
 * cancel each step a generation counter. A timer on the kiosk's scheduler races askControl or
 * askPreview, and whichever reaches end first with the current generation cancels the other and
 * emits. Anything that arrives carrying an older number is dropped.
 */
#include "ui/screens/setup/setup_connection_test.h"

#include "core/api/control_errors.h"
#include "ui/screens/setup/setup_rules.h"
#include "core/state/kiosk_connection.h"

SetupConnectionTest::SetupConnectionTest(KioskConnection &connection, QObject *parent)
    : QObject(parent), m_connection(&connection)
{
}

SetupConnectionTest::~SetupConnectionTest()
{
    cancel();
}

quint64 SetupConnectionTest::begin()
{
    // The test before is dropped first, ending its trial, so at most one trial is open.
    cancel();
    m_running = true;
    return ++m_generation;
}

void SetupConnectionTest::cancel()
{
    // The generation steps even when idle, so any pending answer or timer becomes stale.
    ++m_generation;
    m_limit.cancel();
    // Only a test that was begun ends a trial, so a repeated cancel ends nothing.
    if (m_running && m_connection)
        m_connection->endTrial();
    m_running = false;
}

void SetupConnectionTest::end(quint64 generation, bool ok, const QString &text)
{
    if (generation != m_generation)
        return;
    // cancel steps the generation again, so the loser of the timer–answer race arrives stale and
    // is ignored. finished therefore fires at most once per test.
    cancel();
    Q_EMIT finished(ok, text);
}

void SetupConnectionTest::testControl(const QUrl &base, const QString &token, const Strings &t)
{
    if (!m_connection)
        return;
    const quint64 generation = begin();
    // The client's own limits run on the wall clock and allow more than the
    // whole test may take; this one is on the kiosk's clock.
    m_limit = m_connection->scheduler().singleShot(limitMs, [this, generation, t] {
        end(generation, false,
            SetupRules::testFailed(t, std::make_exception_ptr(TransportError(
                                          TransportError::Kind::timeout,
                                          QStringLiteral("No answer within 6 s"), QStringLiteral("time-out")))));
    });
    askControl(generation, base, token, t);
}

void SetupConnectionTest::testPreview(const Strings &t)
{
    if (!m_connection)
        return;
    askPreview(begin(), t);
}

QCoro::Task<void> SetupConnectionTest::askControl(quint64 generation, QUrl base, QString token, Strings t)
{
    // The coroutine may resume after this object is destroyed; the guarded pointer lets it skip
    // end then.
    QPointer<SetupConnectionTest> self(this);
    bool ok = false;
    QString text;
    try {
        const ControlHealth health = co_await m_connection->tryControl(base, token);
        ok = true;
        text = SetupRules::controlReached(t, health);
    } catch (...) {
        text = SetupRules::testFailed(t, std::current_exception());
    }
    if (self)
        self->end(generation, ok, text);
}

QCoro::Task<void> SetupConnectionTest::askPreview(quint64 generation, Strings t)
{
    QPointer<SetupConnectionTest> self(this);
    bool ok = false;
    QString text;
    try {
        const PreviewData data = co_await m_connection->tryPreview();
        ok = true;
        text = SetupRules::previewLoaded(t, data);
    } catch (...) {
        text = SetupRules::testFailed(t, std::current_exception());
    }
    if (self)
        self->end(generation, ok, text);
}
