/*
 * Builds a fixed column for the staff setup route. It shows a title, an introduction on first run
 * only, and a muted line with the controller's service state and message. Below a stretch sits a
 * Close button, shown only when staff opened the page, which is forwarded as closed().
 */
#include "setup_placeholder.h"

#include "state/kiosk_controller.h"
#include "widgets/big_button.h"
#include "theming/styled_label.h"

#include <QVBoxLayout>

SetupPlaceholder::SetupPlaceholder(KioskController &controller, bool firstRun, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("setupScreen"));
    // The texts and the state are read once here. Nothing below listens to the controller, so the
    // page keeps what was true when it was built.
    const Strings t = controller.t();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(56, 56, 56, 56);
    layout->setSpacing(24);
    auto *title = new StyledLabel(t.get(QStringLiteral("setup_title")), StyledLabel::role(&KioskTheme::headlineMedium),
                                  this);
    title->setObjectName(QStringLiteral("setupTitle"));
    layout->addWidget(title);
    if (firstRun) {
        auto *intro = new StyledLabel(t.get(QStringLiteral("setup_first_intro")),
                                      StyledLabel::role(&KioskTheme::bodyLarge), this);
        intro->setObjectName(QStringLiteral("setupIntro"));
        intro->setWordWrap(true);
        layout->addWidget(intro);
    }
    // The state's name and the controller's message are joined by a middle dot into one wrapped
    // line.
    auto *state = new StyledLabel(serviceStateName(controller.serviceState()) + QStringLiteral(" · ")
                                      + controller.serviceMessage(),
                                  StyledLabel::role(&KioskTheme::bodyMedium, &KioskPalette::muted), this);
    state->setObjectName(QStringLiteral("setupStatus"));
    state->setWordWrap(true);
    layout->addWidget(state);
    layout->addStretch(1);
    // On first run no button is added, so this page itself never emits closed() then.
    if (!firstRun) {
        auto *close = new BigButton(t.get(QStringLiteral("setup_close")), this);
        close->setObjectName(QStringLiteral("setupClose"));
        // Signal-to-signal connection: a click on the button is re-emitted as this page's
        // closed().
        connect(close, &QPushButton::clicked, this, &SetupPlaceholder::closed);
        layout->addWidget(close, 0, Qt::AlignLeft);
    }
}
