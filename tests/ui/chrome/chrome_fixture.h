#pragma once

#include "demo_harness.h"
#include "fake_token_store.h"
#include "state/kiosk_controller.h"
#include "theme/kiosk_theme.h"
#include "theming/theme_host.h"

#include <QSettings>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

// A window that wears the theme of the controller's styled appearance and
// takes a new one whenever that changes, as the shell does.
class ThemedWindow : public QWidget {
public:
    explicit ThemedWindow(KioskController &controller, QSize size = QSize(1920, 1080))
    {
        setObjectName(QStringLiteral("kioskRoot"));
        ThemeHost::install(this, KioskTheme::build(controller.styledAppearance().value()));
        QObject::connect(&controller.styledAppearance(), &AppearanceValue::changed, this,
                         [this](const Appearance &a) { ThemeHost::install(this, KioskTheme::build(a)); });
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        resize(size);
    }

    // Puts `content` in the window and shows it.
    template <typename W>
    W *hold(W *content)
    {
        layout()->addWidget(content);
        show();
        if (!QTest::qWaitForWindowExposed(this))
            qWarning("window not exposed");
        return content;
    }
};

// A kiosk in demo mode, booted on virtual time: ready to sell the demo
// catalogue.
inline std::unique_ptr<KioskController> bootDemoKiosk(ManualScheduler &clock, FakeTokenStore &tokens)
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
