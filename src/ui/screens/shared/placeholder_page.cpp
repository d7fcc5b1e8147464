#include "ui/screens/shared/placeholder_page.h"

#include "core/state/kiosk_controller.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/big_button.h"

#include <QVBoxLayout>

namespace {

// The page's heading in the language in force.
QString titleKey(KioskStep step)
{
    // Returns a string key, which sync() looks up; profileFind and profile share one heading.
    switch (step) {
    case KioskStep::attract: return QStringLiteral("start");
    case KioskStep::catalog: return QStringLiteral("choose_membership");
    case KioskStep::giftcard: return QStringLiteral("gift_card_title");
    case KioskStep::member: return QStringLiteral("scan_title");
    case KioskStep::details: return QStringLiteral("your_details");
    case KioskStep::photo: return QStringLiteral("photo_title");
    case KioskStep::addons: return QStringLiteral("addons_title");
    case KioskStep::email: return QStringLiteral("email_title");
    case KioskStep::summary: return QStringLiteral("summary");
    case KioskStep::payment: return QStringLiteral("pay_by_card");
    case KioskStep::done: return QStringLiteral("done_title");
    case KioskStep::profileFind: return QStringLiteral("profile_title");
    case KioskStep::profileCode: return QStringLiteral("profile_code_title");
    case KioskStep::profile: return QStringLiteral("profile_title");
    }
    // A value outside the listed steps gets an empty key.
    return {};
}

KioskScaffold::Options placeholderFrame(const KioskController &controller)
{
    const KioskStep step = controller.step();
    // Back is shown on every step except payment and done.
    const bool inSale = step != KioskStep::done && step != KioskStep::payment;
    return KioskScaffold::Options::forStep(controller, step, {.showBack = inSale});
}

} // namespace

PlaceholderPage::PlaceholderPage(KioskController &controller, QWidget *parent)
    : ScaffoldPage(controller, placeholderFrame(controller), parent), m_step(controller.step())
{
    setObjectName(QStringLiteral("placeholderPage"));
    auto *column = new QVBoxLayout(body());
    column->setContentsMargins(0, 36, 0, 36);
    column->setSpacing(20);
    // Made without a parent; adding it to the column puts it under body().
    m_title = new StyledLabel(StyledLabel::role(&KioskTheme::displaySmall));
    m_title->setObjectName(QStringLiteral("placeholderTitle"));
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    m_error = new StyledLabel(StyledLabel::role(&KioskTheme::bodyLarge, &KioskPalette::muted));
    m_error->setObjectName(QStringLiteral("placeholderError"));
    m_error->setWordWrap(true);
    column->addWidget(m_error);
    // The stretch pushes Continue down to the bottom of the body.
    column->addStretch(1);
    m_next = new BigButton(QString());
    m_next->setObjectName(QStringLiteral("placeholderContinue"));
    connect(m_next, &QPushButton::clicked, this, &PlaceholderPage::proceed);
    // Left-aligned, so the button keeps its own width instead of spanning the column.
    column->addWidget(m_next, 0, Qt::AlignLeft);
    sync();
}

void PlaceholderPage::sync()
{
    KioskController &c = controller();
    const Strings t = c.t();
    m_title->setText(t.get(titleKey(m_step)));
    m_next->setLabel(t.get(QStringLiteral("continue")));
    QString text;
    // Only one line is shown, first match wins: with both a sale error and an order, the error
    // shows; with none of the three, the line is empty.
    if (c.error())
        text = *c.error();
    else if (c.profileError())
        text = *c.profileError();
    else if (c.order())
        text = wireWord(c.order()->state);
    m_error->setText(text);
    // A request already under way is not asked for twice.
    m_next->setEnabled(!c.paymentStarting() && !c.profileBusy());
}

void PlaceholderPage::proceed()
{
    KioskController &c = controller();
    const Catalog &catalog = c.catalog();
    // Switches on the controller's step now, not on m_step.
    switch (c.step()) {
    case KioskStep::catalog:
        // Chooses the first membership; with no memberships, the first product; with neither, the
        // gift card flow starts.
        if (!catalog.memberships.isEmpty())
            c.choose(catalog.memberships.first());
        else if (!catalog.products.isEmpty())
            c.chooseProduct(catalog.products.first());
        else
            c.startGiftCard();
        break;
    case KioskStep::giftcard:
        // Uses the first preset amount; with no presets, the catalog's minimum.
        c.chooseGiftCard(catalog.giftCards.amounts.isEmpty() ? catalog.giftCards.min
                                                             : catalog.giftCards.amounts.first(),
                         std::nullopt);
        break;
    case KioskStep::member:
        c.lookup(QString());
        break;
    case KioskStep::details:
        // Submits the member details as the controller already holds them.
        c.submitDetails(c.member());
        break;
    case KioskStep::photo:
        c.submitPhoto(std::nullopt);
        break;
    case KioskStep::addons:
        c.submitAddons();
        break;
    case KioskStep::email:
        // Resends the e-mail already stored on the member.
        c.submitEmail(c.member().email);
        break;
    case KioskStep::summary:
        c.pay();
        break;
    case KioskStep::payment:
        // Without an order, payment starts; a declined order is retried; a final one finishes; any
        // other state leaves the press doing nothing.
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
        // Sends the code from profileStart() when there is one, else an empty code.
        c.verifyProfileCode(c.profileStart() && c.profileStart()->code ? *c.profileStart()->code : QString());
        break;
    case KioskStep::profile:
        c.renewFromProfile();
        break;
    // Attract has nothing to move on to.
    case KioskStep::attract:
        break;
    }
}
