#pragma once

#include "core/api/client_network.h"
#include "core/api/demo_control_client.h"
#include "core/api/preview_data.h"

#include <QDateTime>
#include <QUrl>

#include <chrono>
#include <optional>

// Shows a gym's design and catalogue as the vendor's cloud portal publishes
// it, for presentations: look, catalogue, members and codes come from the
// portal's preview endpoint; orders and payments are the demo simulation,
// so nothing is really sold.
//
// Every failure is a ControlException. When the portal cannot be reached the
// last preview is used, held or stored, so a presentation survives a lost
// connection and a restart; only the portal saying the preview is switched
// off (404) empties the kiosk.
class PreviewControlClient : public DemoControlClient {
    Q_OBJECT

public:
    // `endpoint` is normally cloudEndpoint().
    PreviewControlClient(Scheduler &scheduler, QUrl endpoint, QObject *parent = nullptr);
    ~PreviewControlClient() override;

    // HTTPS on the cloud portal's host (a build setting), "/api/kiosk/preview".
    static QUrl cloudEndpoint();

    const QUrl &endpoint() const { return m_endpoint; }

    // How long one request may take; 8 seconds unless changed.
    void setRequestTimeout(std::chrono::milliseconds timeout) { m_requestTimeout = timeout; }

    // The current preview. Calls within 5 seconds of a successful load share
    // it (a refresh asks for health, look and catalogue one after the other).
    QCoro::Task<PreviewData> load();
    // A load that only the portal itself may answer, as a connection test
    // needs: answered from a held or stored copy, a lost connection would
    // pass for a working one. A success is held and stored like any load.
    QCoro::Task<PreviewData> loadFromPortal();

    // A simulated terminal and printer that are always ready, once the
    // preview loads.
    QCoro::Task<ControlHealth> health() override;
    QCoro::Task<Appearance> appearance() override;
    QCoro::Task<Catalog> catalog() override;
    // Closes the HTTP client, then stops the simulation.
    void dispose() override;
    void abortCallsUnderWay() override;

protected:
    // Only the portal's members are found; an unknown text finds nobody.
    std::optional<MemberMatch> lookupMember(const QString &key) const override;
    MemberTable memberTable() const override;
    CodeTable couponTable() const override;
    CodeTable giftCardTable() const override;
    Catalog profileCatalog() const override;

private:
    struct Fetched {
        QString text;
        PreviewData data;
    };

    QCoro::Task<Fetched> fetch();
    QCoro::Task<PreviewData> load(bool portalOnly);
    QString host() const { return m_endpoint.host(); }

    const QUrl m_endpoint;
    std::chrono::milliseconds m_requestTimeout{8000};
    ClientNetwork m_network;

    std::optional<PreviewData> m_data;
    std::optional<QDateTime> m_loadedAt;
};
