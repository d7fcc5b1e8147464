#pragma once

#include "core/api/demo_control_client.h"
#include "asset_files.h"
#include "order_waiters.h"
#include "stub_exchange.h"
#include "stub_faults.h"
#include "stub_listener.h"
#include "stub_request.h"
#include "stub_state.h"
#include "stub_stats.h"
#include "core/time/scheduler.h"

#include <QtHttpServer/QAbstractHttpServer>

#include <QCoro/QCoroTask>
#include <QRandomGenerator>

#include <functional>
#include <map>
#include <memory>
#include <optional>

struct StubOptions {
    QString token;     // the kiosk's bearer token; may be empty
    QString assetsDir; // served under "assets/"; none when empty
    QString stateFile; // kept in memory only when empty
    quint64 seed = 1;  // makes fault shares and invented numbers repeatable
    // Switches set at start, on top of those a state file brings back.
    Json faultChanges = Json::object();
    // One line per request; stderr when not set.
    std::function<void(const QString &)> log;
};

// A stand-in for Korvane Control on 127.0.0.1: the kiosk interface answered
// by the demo service (its catalogue, members, codes and simulated terminal
// and printer), with switches that make it fail the ways a real Control
// fails, and an admin interface for tests under "_admin/".
class ControlStubServer : public QAbstractHttpServer {
    Q_OBJECT

public:
    ControlStubServer(Scheduler &scheduler, StubOptions options, QObject *parent = nullptr);
    ~ControlStubServer() override;

    // Brings back the state file, applies the starting switches and listens;
    // port 0 picks a free one. False, with the reason, when any of it fails.
    bool start(quint16 port, QString *error);
    quint16 port() const { return m_port; }

    StubFaults faults() const;
    const StubStats &stats() const { return m_stats; }
    DemoControlClient &demo() { return *m_demo; }
    // Long polls held open right now.
    qsizetype waitingPolls() const { return m_waiters.size(); }

    // The largest request body read; a larger one is refused with 413
    // before any of it is read.
    static constexpr qint64 maxBodyBytes = 1024 * 1024;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    using Exchange = std::shared_ptr<StubExchange>;

    // The fate a fault switch gave one kiosk request.
    struct Fate {
        QString endpoint; // as the switches name it; empty for none
        qint64 latencyMs = 0;
        bool drop = false;
        bool error = false;
        bool notJson = false;
    };

    bool authorized(const StubRequest &request, bool tokenInQuery) const;
    // Why a request is refused before its body is read, if it is.
    std::optional<StubReply> refusal(const RequestHead &head) const;
    Fate drawFate(const QString &endpoint);
    void later(qint64 ms, std::function<void()> fn);
    // Sends the reply as the fate says, or loses it when the endpoint's
    // next reply is to be lost: call it once the request was acted on.
    void deliver(const Exchange &exchange, StubReply reply, const Fate &fate);
    std::optional<QString> takeLoss(const QString &endpoint);

    void serveAdmin(const Exchange &exchange, const StubRequest &request);
    QCoro::Task<void> serveKiosk(Exchange exchange, StubRequest request, Fate fate);
    void serveOrder(const Exchange &exchange, const StubRequest &request, const Fate &fate);
    void serveAsset(const Exchange &exchange, const StubRequest &request, const Fate &fate);
    StubReply orderNow(const QString &orderId) const;

    void applyFaults(const StubFaults &faults);
    void orderEvent(const Order &order);
    void persist();

    Scheduler &m_scheduler;
    StubOptions m_options;
    std::shared_ptr<DemoControlClient> m_demo;
    StubFaults m_faults;
    StubStats m_stats;
    OrderWaiters m_waiters;
    AssetFiles m_assets;
    std::optional<StubStateFile> m_stateFile;
    QByteArray m_lastSaved;
    QRandomGenerator m_random;
    std::map<quint64, TimerHandle> m_delayed;
    quint64 m_nextDelayed = 0;
    quint16 m_port = 0;
};
