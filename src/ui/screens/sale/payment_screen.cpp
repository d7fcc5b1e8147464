#include "ui/screens/sale/payment_screen.h"

#include "ui/screens/sale/payment_illustration.h"
#include "ui/screens/sale/payment_view.h"
#include "ui/chrome/scaffold_footer.h"
#include "core/state/kiosk_controller.h"
#include "ui/screens/shared/page_parts.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/big_button.h"
#include "ui/widgets/centred_column.h"
#include "ui/widgets/progress_ring.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/tap_guard.h"
#include "ui/widgets/wrapping_row.h"

#include <QBoxLayout>
#include <QPushButton>

namespace {

StyledLabel::StyleOf subtitleStyle()
{
    return [](const KioskTheme &theme) {
        TextStyle style = TextStyle::roboto(20, 400, theme.palette.muted);
        style.lineHeight = 1.4;
        return style;
    };
}

} // namespace

PaymentScreen::PaymentScreen(KioskController &controller, QWidget *parent)
    // The footer's Start over shows only once the payment has ended badly;
    // sync() hides it until then. The page fits any screen but the smallest,
    // where a long failure text from Control may need it to scroll.
    : ScaffoldPage(controller,
                   KioskScaffold::Options::forStep(controller, KioskStep::payment,
                                                   {.showBack = false, .scroll = Responsive::of(parent).compact()}),
                   parent)
{
    followOnly(Follow::sale);
    setObjectName(QStringLiteral("paymentScreen"));
    const qreal s = Responsive::of(parent).headingScale();
    // On the smallest screens the gaps close up, so that the buttons stay
    // in sight under a failure text instead of below the fold.
    const bool compact = Responsive::of(parent).compact();

    auto *column = centredColumn(body(), PageParts::narrowColumnWidth);
    QWidget *content = column->parentWidget();

    m_illustration = new PaymentIllustration(controller.scheduler(), qRound(180 * s), content);
    column->addWidget(m_illustration, 0, Qt::AlignHCenter);
    column->addSpacing(qRound(32 * s));

    m_title = new StyledLabel(StyledLabel::role(&KioskTheme::displaySmall), content);
    m_title->setObjectName(QStringLiteral("paymentTitle"));
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignHCenter);
    // A failure text from Control, however long, is cut to a few lines so
    // that the buttons stay in sight.
    m_title->setMaximumLines(2);
    column->addWidget(m_title);
    column->addSpacing(12);
    m_subtitle = new StyledLabel(subtitleStyle(), content);
    m_subtitle->setObjectName(QStringLiteral("paymentSubtitle"));
    m_subtitle->setWordWrap(true);
    m_subtitle->setAlignment(Qt::AlignHCenter);
    m_subtitle->setMaximumLines(3);
    column->addWidget(m_subtitle);

    // What is being paid for, on one line: the names give way to the amount,
    // which is never cut.
    m_cartLine = new QWidget(content);
    auto *line = new QHBoxLayout(m_cartLine);
    line->setContentsMargins(0, compact ? 16 : 28, 0, 0);
    line->setSpacing(0);
    m_names = new StyledLabel(StyledLabel::fixed(19, 600, &KioskPalette::muted), m_cartLine);
    m_names->setObjectName(QStringLiteral("paymentItems"));
    m_names->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_amount = new StyledLabel(StyledLabel::fixed(19, 600, &KioskPalette::muted), m_cartLine);
    m_amount->setObjectName(QStringLiteral("paymentAmount"));
    m_amount->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    line->addStretch(1);
    line->addWidget(m_names);
    line->addWidget(m_amount);
    line->addStretch(1);
    column->addWidget(m_cartLine);
    column->addSpacing(compact ? 20 : 36);

    // Every button takes its taps through the guard: one that has just
    // appeared (a Cancel where Try again was a moment ago) ignores the
    // second tap of a double tap.
    m_tapGuard = new TapGuard(controller.scheduler(), this);

    // Why the payment did not start, over the buttons that start it again.
    m_error = new StyledLabel(StyledLabel::fixed(18, 500, &KioskPalette::dangerText), content);
    m_error->setObjectName(QStringLiteral("paymentError"));
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignHCenter);
    m_error->setMaximumLines(2);
    m_error->setContentsMargins(0, 0, 0, compact ? 10 : 16);
    column->addWidget(m_error);

    // One row for every way forward; only those that apply are shown, so
    // a lone button stands in the middle and two sit side by side. The row
    // itself stays, no higher than nothing when it holds no button.
    m_choices = new WrappingRow(16, 12, content);
    m_choices->setObjectName(QStringLiteral("paymentActions"));
    m_choices->setCentered(true);
    m_payOnOrder = PageParts::button("paymentPayOnOrder", "credit_card", false, m_choices);
    m_tapGuard->connectTap(m_payOnOrder, [this] { this->controller().pay(); });
    m_retry = PageParts::button("paymentRetry", "replay", false, m_choices);
    m_tapGuard->connectTap(m_retry, [this] { this->controller().retryPayment(); });
    // The order could not be created: the whole sale is sent again (the
    // controller first asks Control whether an order of it exists).
    m_payAgain = PageParts::button("paymentPayAgain", nullptr, false, m_choices);
    m_tapGuard->connectTap(m_payAgain, [this] { this->controller().pay(); });
    m_cancel = PageParts::button("paymentCancel", "close", true, m_choices);
    m_tapGuard->connectTap(m_cancel, [this] { this->controller().cancelPayment(); });
    m_startOver = PageParts::button("paymentStartOver", nullptr, true, m_choices);
    m_tapGuard->connectTap(m_startOver, [this] { this->controller().finish(); });
    m_finish = PageParts::button("paymentFinish", nullptr, true, m_choices);
    m_tapGuard->connectTap(m_finish, [this] { this->controller().finish(); });
    for (BigButton *b : {m_payOnOrder, m_retry, m_payAgain, m_cancel, m_startOver, m_finish})
        m_choices->addControl(b);
    column->addWidget(m_choices);
    if (QPushButton *footerStartOver = scaffold()->footer()->startOverButton())
        m_tapGuard->holdPresses(footerStartOver);

    m_progress = new ProgressRing(44, 4, content);
    m_progress->setObjectName(QStringLiteral("paymentProgress"));
    column->addWidget(m_progress, 0, Qt::AlignHCenter);

    sync();
}

void PaymentScreen::sync()
{
    KioskController &c = controller();
    const Strings t = c.t();
    const PaymentSituation situation = PaymentSituation::of(c);
    const PaymentView view = paymentView(situation, t);
    m_illustration->setKind(view.kind);
    m_title->setText(view.title);
    m_subtitle->setText(view.subtitle);
    m_subtitle->setVisible(!view.subtitle.isEmpty());

    const bool hasItems = !c.cart().items().isEmpty();
    m_cartLine->setVisible(hasItems);
    if (hasItems) {
        m_names->setText(cartItemNames(c.cart(), t));
        m_amount->setText(QStringLiteral("  ·  ") + paymentAmountText(c.order(), c.cart()));
        m_cartLine->setAccessibleName(m_names->text() + m_amount->text());
    }

    const PaymentActions actions = paymentActions(situation);
    m_payOnOrder->setLabel(t.get(QStringLiteral("pay_now")));
    m_retry->setLabel(t.get(QStringLiteral("try_again")));
    m_payAgain->setLabel(t.get(QStringLiteral("try_again")));
    m_cancel->setLabel(t.get(QStringLiteral("cancel")));
    m_startOver->setLabel(t.get(QStringLiteral("start_over")));
    m_finish->setLabel(t.get(QStringLiteral("finish")));
    m_error->setText(c.error().value_or(QString()));
    m_error->setVisible(actions.error && !m_error->text().isEmpty());
    m_payOnOrder->setVisible(actions.payOnOrder);
    m_retry->setVisible(actions.retry);
    m_payAgain->setVisible(actions.payAgain);
    m_cancel->setVisible(actions.cancel);
    m_startOver->setVisible(actions.startOver);
    m_finish->setVisible(actions.finish);
    m_progress->setVisible(actions.progress);
    if (QPushButton *footerStartOver = scaffold()->footer()->startOverButton())
        footerStartOver->setVisible(actions.footerStartOver);
}
