#pragma once

#include "demo_harness.h"
#include "config/memory_token_store.h"
#include "state/kiosk_controller.h"
#include "theme/kiosk_theme.h"
#include "page_harness.h"
#include "page_scene.h"

#include <QSettings>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

// Lets the settings written in the background reach the store.
inline void settleStore(ManualScheduler &clock)
{
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        clock.runDue();
    }
}
