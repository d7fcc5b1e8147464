#pragma once

#include "l10n/strings.h"
#include "time/scheduler.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QUrl>

#include <memory>

class ControlClient;

// Tries a connection with values staff typed but did not save: a
// throw-away client asks Control for its health (or the cloud portal for
// the preview), and the outcome comes back as a text for people. Nothing
// of the running kiosk changes.
//
// At most one test runs; a new one, cancel() or destruction drops the one
// before, whose answer is then ignored when it comes.
class SetupConnectionTest : public QObject {
    Q_OBJECT

public:
    // How long Control may take to answer, on the scheduler's clock.
    static constexpr qint64 limitMs = 6000;

    explicit SetupConnectionTest(Scheduler &scheduler, QObject *parent = nullptr);
    ~SetupConnectionTest() override;

    bool running() const { return m_running; }

    void testControl(const QUrl &base, const QString &token, const Strings &t);
    void testPreview(const QUrl &endpoint, const Strings &t);
    void cancel();

Q_SIGNALS:
    void finished(bool ok, const QString &text);

private:
    quint64 begin(std::shared_ptr<ControlClient> client);
    void end(quint64 generation, bool ok, const QString &text);
    QCoro::Task<void> askControl(quint64 generation, std::shared_ptr<ControlClient> client, Strings t);
    QCoro::Task<void> askPreview(quint64 generation, std::shared_ptr<ControlClient> client, Strings t);

    Scheduler &m_scheduler;
    quint64 m_generation = 0;
    bool m_running = false;
    std::shared_ptr<ControlClient> m_client;
    TimerHandle m_limit;
};
