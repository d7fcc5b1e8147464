/*
 * Shows a framed page that names the current step, shows the sale's latest error, and offers
 * Continue, which moves the controller on with default input. The constructor builds the page once
 * for the step current at that moment. sync refreshes the error text and the button's enabled
 * state on every change the controller reports. proceed reads the controller's step when it is
 * pressed and calls the one controller method that step needs, so a sale can be walked through
 * every step.
 */
#include "placeholder_page.h"

#include "state/kiosk_controller.h"
#include "widgets/big_button.h"
#include "chrome/kiosk_scaffold.h"
#include "theming/theme_host.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(KioskController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("placeholderPage"));
    // Read once: the title and the scaffold's step index stay as built, while proceed asks the
    // controller for the step anew on each press.
    const KioskStep step = controller.step();

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 36, 0, 36);
    column->setSpacing(20);
    auto *title = new QLabel(kioskStepName(step), body);
    title->setObjectName(QStringLiteral("placeholderTitle"));
    column->addWidget(title);
    m_error = new QLabel(body);
    m_error->setObjectName(QStringLiteral("placeholderError"));
    m_error->setWordWrap(true);
    column->addWidget(m_error);
    column->addStretch(1);
    m_next = new BigButton(controller.t().get(QStringLiteral("continue")), body);
    m_next->setObjectName(QStringLiteral("placeholderContinue"));
    connect(m_next, &QPushButton::clicked, this, &PlaceholderPage::proceed);
    column->addWidget(m_next, 0, Qt::AlignLeft);

    // False only on done and payment; every other step passes true to the scaffold.
    const bool inSale = step != KioskStep::done && step != KioskStep::payment;
    auto *frame = new KioskScaffold(controller, body, controller.stepIndexOf(step), inSale, true, false, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);

    title->setFont(ThemeHost::of(this).displaySmall.font());
    // Connected before the first sync, so the label and button are right from the start and stay
    // right afterwards.
    connect(&controller, &KioskController::changed, this, &PlaceholderPage::sync);
    sync();
}

void PlaceholderPage::sync()
{
    QString text;
    // The controller's error wins, then the profile error, then the order's state in its wire
    // word; with none of them the label is empty.
    if (m_controller.error())
        text = *m_controller.error();
    else if (m_controller.profileError())
        text = *m_controller.profileError();
    else if (m_controller.order())
        text = wireWord(m_controller.order()->state);
    m_error->setText(text);
    // A request already under way is not asked for twice.
    m_next->setEnabled(!m_controller.paymentStarting() && !m_controller.profileBusy());
}

void PlaceholderPage::proceed()
{
    KioskController &c = m_controller;
    const Catalog &catalog = c.catalog();
    switch (c.step()) {
    case KioskStep::catalog:
        // The first membership if any, else the first product, else the gift card flow, so an
        // empty catalogue still moves on.
        if (!catalog.memberships.isEmpty())
            c.choose(catalog.memberships.first());
        else if (!catalog.products.isEmpty())
            c.chooseProduct(catalog.products.first());
        else
            c.startGiftCard();
        break;
    case KioskStep::giftcard:
        // The first preset amount, or the minimum when there are no presets.
        c.chooseGiftCard(catalog.giftCards.amounts.isEmpty() ? catalog.giftCards.min
                                                             : catalog.giftCards.amounts.first(),
                         std::nullopt);
        break;
    case KioskStep::member:
        c.lookup(QString());
        break;
    case KioskStep::details:
        // Submits the member's details exactly as the controller already holds them.
        c.submitDetails(c.member());
        break;
    case KioskStep::photo:
        c.submitPhoto(std::nullopt);
        break;
    case KioskStep::addons:
        c.submitAddons();
        break;
    case KioskStep::email:
        c.submitEmail(c.member().email);
        break;
    case KioskStep::summary:
        c.pay();
        break;
    case KioskStep::payment:
        // No order yet means paying; a decline means paying again on the same order; a final state
        // ends the sale; any other state leaves the press without effect.
        if (!c.order())
            c.pay();
        else if (c.order()->state == OrderState::paymentDeclined)
            c.retryPayment();
        else if (isFinal(c.order()->state))
            c.finish();
        break;
    case KioskStep::done:
        c.finish();
        break;
    case KioskStep::profileFind:
        c.profileScan(QString());
        break;
    case KioskStep::profileCode:
        // Uses the code the service reported if there is one, else an empty code.
        c.verifyProfileCode(c.profileStart() && c.profileStart()->code ? *c.profileStart()->code : QString());
        break;
    case KioskStep::profile:
        c.renewFromProfile();
        break;
    case KioskStep::attract:
        break;
    }
}
