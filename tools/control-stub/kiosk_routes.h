#pragma once

#include "core/api/demo_control_client.h"
#include "stub_exchange.h"
#include "stub_faults.h"
#include "stub_request.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

// Control's kiosk interface answered by the demo service: each route reads
// the request, calls the demo's operation and writes its record as JSON.
// The long poll and the media files are the server's own, as they wait or
// stream.
namespace KioskRoutes {

struct Answer {
    StubReply reply;
    std::optional<Order> created; // an order this request created
    std::optional<Order> seen;    // an order as this request left it
    bool paymentStarted = false;  // a `pay` that set the terminal going
};

// Whether this module answers the request at all (any method).
bool handles(const QString &path);

// The endpoint name the fault switches use for a request path (one of
// StubFaults::endpoints()), or empty for a path that is none of them.
QString endpoint(const QString &path);

// The demo is shared so that a request under way keeps it alive while it
// waits, even when the server goes away meanwhile.
QCoro::Task<Answer> answer(std::shared_ptr<DemoControlClient> demo, StubRequest request, StubFaults faults);

// The health the switches describe.
ControlHealth healthOf(ControlHealth demo, const StubFaults &faults);

} // namespace KioskRoutes
