#pragma once

#include "core/l10n/strings.h"
#include "core/time/scheduler.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>

class KioskConnection;

// Tries a connection with values staff typed but did not save: the kiosk's
// connection asks Control for its health (or the cloud portal for the
// preview) on a throw-away client, and the outcome comes back as a text for
// people, within a limit on the kiosk's clock. Nothing of the running kiosk
// changes.
//
// At most one test runs; a new one, cancel() or destruction drops the one
// before, whose answer is then ignored when it comes.
class SetupConnectionTest : public QObject {
    Q_OBJECT

public:
    // How long Control may take to answer, on the scheduler's clock.
    static constexpr qint64 limitMs = 6000;

    explicit SetupConnectionTest(KioskConnection &connection, QObject *parent = nullptr);
    ~SetupConnectionTest() override;

    bool running() const { return m_running; }

    void testControl(const QUrl &base, const QString &token, const Strings &t);
    void testPreview(const Strings &t);
    void cancel();

Q_SIGNALS:
    void finished(bool ok, const QString &text);

private:
    quint64 begin();
    void end(quint64 generation, bool ok, const QString &text);
    QCoro::Task<void> askControl(quint64 generation, QUrl base, QString token, Strings t);
    QCoro::Task<void> askPreview(quint64 generation, Strings t);

    QPointer<KioskConnection> m_connection;
    quint64 m_generation = 0;
    bool m_running = false;
    TimerHandle m_limit;
};
