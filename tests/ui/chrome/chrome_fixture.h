#pragma once

#include "demo_harness.h"
#include "config/memory_token_store.h"
#include "state/kiosk_controller.h"
#include "theme/kiosk_theme.h"
#include "page_harness.h"

#include <QSettings>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

// A kiosk in demo mode, booted on virtual time: ready to sell the demo
// catalogue.
inline std::unique_ptr<KioskController> bootDemoKiosk(ManualScheduler &clock, MemoryTokenStore &tokens)
{
    QSettings store(QStringLiteral("Korvane"), QStringLiteral("Kiosk"));
    store.clear();
    store.setValue("demo", true);
    store.setValue("setup_done", true);
    store.sync();
    auto controller = std::make_unique<KioskController>(clock, KioskController::Options{&tokens, {}});
    finish(clock, controller->boot());
    return controller;
}

// Lets the settings written in the background reach the store.
inline void settleStore(ManualScheduler &clock)
{
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        clock.runDue();
    }
}
