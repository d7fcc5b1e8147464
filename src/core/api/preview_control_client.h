#pragma once

#include "api/demo_control_client.h"

#include <QUrl>

// Shows a gym's design and catalogue from the cloud portal; everything about
// orders is the demo simulation. Its fetching arrives with the sale engine;
// until then it fails like the demo service.
class PreviewControlClient : public DemoControlClient {
    Q_OBJECT

public:
    PreviewControlClient(Scheduler &scheduler, QUrl endpoint, QObject *parent = nullptr)
        : DemoControlClient(scheduler, parent), m_endpoint(std::move(endpoint))
    {
    }

    const QUrl &endpoint() const { return m_endpoint; }

private:
    QUrl m_endpoint;
};
