#pragma once

#include "core/state/kiosk_controller.h"
#include "core/theme/kiosk_theme.h"
#include "ui/theming/theme_host.h"

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

// The one place where tests put a page on a themed root, as the shell does:
// the window wears the theme of the controller's styled appearance, takes a
// new one whenever that changes, and paints the page background.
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
        // A window already on screen would show it only on the next turn of
        // the event loop.
        content->show();
        show();
        if (!QTest::qWaitForWindowExposed(this))
            qWarning("window not exposed");
        return content;
    }
};

