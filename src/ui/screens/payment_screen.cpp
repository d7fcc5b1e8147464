/*
 * Builds the payment step page: an illustration, a title, a subtitle and a one-line cart summary
 * in a centred column at most 720 px wide. Below them sit five action groups: cancel, retry with
 * start-over, finish, pay again with its error, and a progress ring. The constructor only builds
 * and wires these, calling the controller's cancelPayment, retryPayment, finish and pay. sync()
 * sets the texts from paymentView and shows or hides each group, and the footer's Start over, from
 * paymentActions.
 */
#include "screens/payment_screen.h"

#include "screens/payment_illustration.h"
#include "screens/payment_view.h"
#include "chrome/scaffold_footer.h"
#include "state/kiosk_controller.h"
#include "theming/styled_label.h"
#include "widgets/big_button.h"
#include "widgets/centred_column.h"
#include "widgets/progress_ring.h"
#include "widgets/responsive.h"
#include "widgets/wrapping_row.h"

#include <QBoxLayout>
#include <QPushButton>

namespace {

constexpr int maxWidth = 720;

StyledLabel::StyleOf subtitleStyle()
{
    return [](const KioskTheme &theme) {
        TextStyle style = TextStyle::roboto(20, 400, theme.palette.muted);
        style.lineHeight = 1.4;
        return style;
    };
}

BigButton *button(const QString &name, bool outlined, const char *icon, QWidget *parent)
{
    auto *b = new BigButton(QString(), parent);
    b->setObjectName(name);
    b->setOutlined(outlined);
    if (icon)
        b->setIconName(QString::fromLatin1(icon));
    return b;
}

void setLabel(BigButton *b, const QString &label)
{
    b->setLabel(label);
    b->setAccessibleName(label);
}

} // namespace

PaymentScreen::PaymentScreen(KioskController &controller, QWidget *parent)
    // The footer's Start over shows only once the payment has ended badly;
    // sync() hides it until then. The page fits any screen but the smallest,
    // where a long failure text from Control may need it to scroll.
    : ScaffoldPage(controller,
                   {.stepIndex = controller.stepIndexOf(KioskStep::payment),
                    .showBack = false,
                    .showStartOver = true,
                    .scroll = Responsive::of(parent).compact()},
                   parent)
{
    setObjectName(QStringLiteral("paymentScreen"));
    // The heading scale shrinks the illustration and its gap together: at 0.8 the illustration is
    // 144 px and the gap qRound(25.6) = 26 px.
    const qreal s = Responsive::of(parent).headingScale();

    auto *column = centredColumn(body(), maxWidth);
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
    line->setContentsMargins(0, 28, 0, 0);
    line->setSpacing(0);
    // The names may shrink but the amount is fixed to its hint. The stretches on both sides centre
    // the pair and take up any space left.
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
    column->addSpacing(36);

    // Every button starts without text; sync sets the labels and accessible names in the current
    // language.
    m_cancel = button(QStringLiteral("paymentCancel"), true, "close", content);
    connect(m_cancel, &QPushButton::clicked, this, [this] { this->controller().cancelPayment(); });
    column->addWidget(m_cancel, 0, Qt::AlignHCenter);

    // Retry and Start over share a row that wraps when the column is too narrow for both.
    m_declined = new WrappingRow(16, 12, content);
    m_declined->setObjectName(QStringLiteral("paymentDeclinedActions"));
    m_declined->setCentered(true);
    m_retry = button(QStringLiteral("paymentRetry"), false, "replay", m_declined);
    connect(m_retry, &QPushButton::clicked, this, [this] { this->controller().retryPayment(); });
    m_startOver = button(QStringLiteral("paymentStartOver"), true, nullptr, m_declined);
    // This and the finish button lead to the same controller call; they differ only in when sync
    // shows them.
    connect(m_startOver, &QPushButton::clicked, this, [this] { this->controller().finish(); });
    m_declined->addControl(m_retry);
    m_declined->addControl(m_startOver);
    column->addWidget(m_declined);

    m_finish = button(QStringLiteral("paymentFinish"), true, nullptr, content);
    connect(m_finish, &QPushButton::clicked, this, [this] { this->controller().finish(); });
    column->addWidget(m_finish, 0, Qt::AlignHCenter);

    // The order could not be created or started: the whole sale is sent
    // again, as a new order.
    m_failed = new QWidget(content);
    auto *failed = new QVBoxLayout(m_failed);
    failed->setContentsMargins(0, 0, 0, 0);
    failed->setSpacing(16);
    m_error = new StyledLabel(StyledLabel::fixed(18, 500, &KioskPalette::danger), m_failed);
    m_error->setObjectName(QStringLiteral("paymentError"));
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignHCenter);
    m_error->setMaximumLines(2);
    failed->addWidget(m_error);
    m_payAgain = button(QStringLiteral("paymentPayAgain"), false, nullptr, m_failed);
    connect(m_payAgain, &QPushButton::clicked, this, [this] { this->controller().pay(); });
    failed->addWidget(m_payAgain, 0, Qt::AlignHCenter);
    column->addWidget(m_failed);

    m_progress = new ProgressRing(44, 4, content);
    m_progress->setObjectName(QStringLiteral("paymentProgress"));
    column->addWidget(m_progress, 0, Qt::AlignHCenter);

    sync();
}

void PaymentScreen::sync()
{
    KioskController &c = controller();
    const Strings t = c.t();
    // The illustration, title and subtitle all come from one view worked out from the order, the
    // error and the strings.
    const PaymentView view = paymentView(c.order(), c.error(), t);
    m_illustration->setKind(view.kind);
    m_title->setText(view.title);
    m_subtitle->setText(view.subtitle);
    m_subtitle->setVisible(!view.subtitle.isEmpty());

    // An empty cart hides the whole summary line, and its labels keep their old text.
    const bool hasItems = !c.cart().items().isEmpty();
    m_cartLine->setVisible(hasItems);
    if (hasItems) {
        m_names->setText(cartItemNames(c.cart(), t));
        // The separator is part of the amount label, so it never shrinks away from the amount.
        m_amount->setText(QStringLiteral("  ·  ") + paymentAmountText(c.order(), c.cart()));
        m_cartLine->setAccessibleName(m_names->text() + m_amount->text());
    }

    // Which groups show depends on the order, the error and whether a payment is starting.
    const PaymentActions actions = paymentActions(c.order(), c.error(), c.paymentStarting());
    setLabel(m_cancel, t.get(QStringLiteral("cancel")));
    setLabel(m_retry, t.get(QStringLiteral("try_again")));
    setLabel(m_startOver, t.get(QStringLiteral("start_over")));
    setLabel(m_finish, t.get(QStringLiteral("finish")));
    setLabel(m_payAgain, t.get(QStringLiteral("try_again")));
    m_error->setText(c.error().value_or(QString()));
    m_cancel->setVisible(actions.cancel);
    // The row shows if either of its buttons applies, and both buttons stay in it.
    m_declined->setVisible(actions.retry || actions.startOver);
    m_finish->setVisible(actions.finish);
    m_failed->setVisible(actions.payAgain);
    m_progress->setVisible(actions.progress);
    // The footer may have no Start over button; when it has one, it shows only when the actions
    // call for it.
    if (QPushButton *footerStartOver = scaffold()->footer()->startOverButton())
        footerStartOver->setVisible(actions.footerStartOver);
}
