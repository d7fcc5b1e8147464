#pragma once

#include "core/state/kiosk_step.h"

// What the rooms of a customer's visit (the sale, the profile visit) may ask
// of the flow between steps, which the controller keeps. A room changes its
// own state and then moves the flow or asks for a notify; the controller
// tells each room's change with its own signal at that notify.
class VisitFlow {
public:
    virtual ~VisitFlow() = default;

    virtual KioskStep step() const = 0;
    virtual void _go(KioskStep step) = 0;
    virtual void _next(KioskStep from) = 0;
    virtual void _resetFlow() = 0;
    virtual void _armIdle() = 0;
    virtual bool idleTimerRunning() const = 0;
    virtual void touch() = 0;
    // Puts the flow at `step` without restarting the idle countdown; told at
    // the next notify.
    virtual void showStep(KioskStep step) = 0;
    virtual void notify() = 0;
};
