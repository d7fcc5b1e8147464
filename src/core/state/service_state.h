#pragma once

#include <QString>

enum class ServiceState {
    booting,
    ready,
    outOfService,
    notConfigured,
};

// The value's own name; the setup screen shows it verbatim.
QString serviceStateName(ServiceState state);
