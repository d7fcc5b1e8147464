#include "setup_placeholder.h"

#include "state/kiosk_controller.h"
#include "widgets/big_button.h"
#include "theming/theme_host.h"

#include <QLabel>
#include <QVBoxLayout>

SetupPlaceholder::SetupPlaceholder(KioskController &controller, bool firstRun, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("setupScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    const Strings t = controller.t();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(56, 56, 56, 56);
    layout->setSpacing(24);
    auto *title = new QLabel(t.get(QStringLiteral("setup_title")), this);
    title->setObjectName(QStringLiteral("setupTitle"));
    title->setFont(ThemeHost::of(this).headlineMedium.font());
    layout->addWidget(title);
    if (firstRun) {
        auto *intro = new QLabel(t.get(QStringLiteral("setup_first_intro")), this);
        intro->setObjectName(QStringLiteral("setupIntro"));
        intro->setWordWrap(true);
        intro->setFont(ThemeHost::of(this).bodyLarge.font());
        layout->addWidget(intro);
    }
    auto *state = new QLabel(serviceStateName(controller.serviceState()) + QStringLiteral(" · ")
                                 + controller.serviceMessage(),
                             this);
    state->setObjectName(QStringLiteral("setupStatus"));
    state->setWordWrap(true);
    layout->addWidget(state);
    layout->addStretch(1);
    if (!firstRun) {
        auto *close = new BigButton(t.get(QStringLiteral("setup_close")), this);
        close->setObjectName(QStringLiteral("setupClose"));
        connect(close, &QPushButton::clicked, this, &SetupPlaceholder::closed);
        layout->addWidget(close, 0, Qt::AlignLeft);
    }
}
