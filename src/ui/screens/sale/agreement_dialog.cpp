/*
 * Shows an agreement text in a modal card with Close and Agree and hands the answer back to a
 * coroutine. show builds the dialog around a shared Outcome and awaits its future. close settles
 * it with true, false or nullopt (a tap outside, or the controller leaving the details step), then
 * hides and deletes the dialog later; the destructor settles with nullopt in case no answer came.
 * m_closed makes close act once and lets current() skip dialogs on their way out. Presses, wheel
 * turns and scrolling in the dialog count as activity for the controller.
 */
#include "ui/screens/sale/agreement_dialog.h"

#include "core/state/kiosk_controller.h"
#include "ui/theming/kiosk_colors.h"
#include "ui/theming/styled_label.h"
#include "ui/theming/theme_host.h"
#include "ui/widgets/big_button.h"
#include "ui/widgets/html_text.h"

#include <QCoro/QCoroFuture>
#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int textPadding = 18;
// Between the title, the text and the buttons, and between the two buttons.
constexpr int partGap = 16;

} // namespace

QCoro::Task<std::optional<bool>> AgreementDialog::show(QWidget *context, KioskController &controller,
                                                       const Agreement &agreement)
{
    // Shared so the awaiting coroutine still holds the outcome after the dialog is deleted.
    auto outcome = std::make_shared<Outcome>();
    auto *dialog = new AgreementDialog(context, controller, agreement, outcome);
    dialog->QWidget::show();
    dialog->setFocus();
    // Suspends until the dialog settles the outcome.
    std::optional<bool> result = co_await outcome->future();
    co_return result;
}

AgreementDialog *AgreementDialog::current(QWidget *context)
{
    if (!context)
        return nullptr;
    // Searches the whole top-level window, not only the context's children, and returns the first
    // dialog not yet closed.
    for (AgreementDialog *dialog : context->window()->findChildren<AgreementDialog *>())
        if (!dialog->m_closed)
            return dialog;
    return nullptr;
}

AgreementDialog::AgreementDialog(QWidget *context, KioskController &controller, const Agreement &agreement,
                                 std::shared_ptr<Outcome> outcome)
    : ModalOverlay(context), m_controller(controller), m_outcome(std::move(outcome))
{
    setObjectName(QStringLiteral("agreementDialog"));
    const KioskTheme &theme = ThemeHost::of(this);
    const Strings t = controller.t();

    m_title = new StyledLabel(agreement.title, StyledLabel::role(&KioskTheme::headlineSmall), card());
    m_title->setObjectName(QStringLiteral("agreementTitle"));
    m_title->setWordWrap(true);

    TextStyle body = TextStyle::roboto(17, 400, theme.palette.text);
    body.lineHeight = 1.5;
    // Made without a parent; adding it to inner's layout gives it one, and inner goes to the
    // scroll area below.
    m_text = new HtmlText(agreement.body, body, theme.palette.primaryText);
    m_text->setObjectName(QStringLiteral("agreementText"));
    auto *inner = new QWidget;
    auto *innerLayout = new QVBoxLayout(inner);
    innerLayout->setContentsMargins(textPadding, textPadding, textPadding, textPadding);
    innerLayout->addWidget(m_text);
    innerLayout->addStretch(1);

    m_scroll = new QScrollArea(card());
    m_scroll->setObjectName(QStringLiteral("agreementScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // An always-present vertical bar keeps the text width steady, and fit subtracts the bar's
    // width when measuring.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidget(inner);
    inner->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    const KioskColors colors = KioskColors::of(this);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea#agreementScroll { background: %1; border: 1px solid %2; "
                                           "border-radius: %3px; }")
                                .arg(colors.palette.surface.name(), colors.palette.border.name())
                                .arg(colors.radius));
    // Scrolling counts as activity, so reading a long text does not time out.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, &controller, &KioskController::touch);
    // Presses and wheel turns on the viewport and card reach eventFilter, for the same reason.
    m_scroll->viewport()->installEventFilter(this);
    card()->installEventFilter(this);

    m_close = new BigButton(t.get(QStringLiteral("close")), card());
    m_close->setObjectName(QStringLiteral("agreementClose"));
    m_close->setIconName(QStringLiteral("close"));
    m_close->setOutlined(true);
    m_close->setExpand(true);
    m_agree = new BigButton(t.get(QStringLiteral("agree")), card());
    m_agree->setObjectName(QStringLiteral("agreementAgree"));
    m_agree->setIconName(QStringLiteral("check"));
    m_agree->setExpand(true);
    connect(m_close, &QPushButton::clicked, this, [this] {
        m_controller.touch();
        close(false);
    });
    connect(m_agree, &QPushButton::clicked, this, [this] {
        m_controller.touch();
        close(true);
    });
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(partGap);
    buttons->addWidget(m_close, 1);
    buttons->addWidget(m_agree, 1);

    content()->addWidget(m_title);
    content()->addSpacing(partGap);
    content()->addWidget(m_scroll, 1);
    content()->addSpacing(partGap);
    content()->addLayout(buttons);

    // A tap outside settles with nullopt, not with Close's false.
    connect(this, &ModalOverlay::outsidePressed, this, [this] { close(std::nullopt); });
    connect(this, &ModalOverlay::roomChanged, this, &AgreementDialog::fit);
    // Left alone, the kiosk times out to the attract screen: the dialog goes
    // with the page it belongs to.
    connect(&controller, &KioskController::changed, this, [this] {
        if (m_controller.step() != KioskStep::details)
            close(std::nullopt);
    });
    // Sizes the card once now; roomChanged calls fit again.
    fit();
}

AgreementDialog::~AgreementDialog()
{
    // Set first so current() skips this dialog and a late close does nothing.
    m_closed = true;
    m_outcome->settle(std::nullopt);
}

void AgreementDialog::fit()
{
    const QSize window = parentWidget() ? parentWidget()->size() : size();
    // The card is widest pixels wide, or the window's width less edge on each side if that is
    // narrower.
    const int width = qMin(widest, window.width() - 2 * edge);
    const int inside = width - 2 * padding;
    const int tallest = qMin(int(tallestShare * window.height()), window.height() - 2 * edge);
    // Measured at the width left after the card's padding, the text's own padding and the scroll
    // bar; the extra 2 covers the scroll area's 1-pixel border above and below.
    const int textHeight = m_text->heightForWidth(inside - 2 * textPadding - m_scroll->verticalScrollBar()->sizeHint().width()) +
                           2 * textPadding + 2;
    const int wanted = 2 * padding + m_title->heightForWidth(inside) + partGap + textHeight + partGap +
                       m_agree->sizeHint().height();
    // As tall as the content needs, capped at tallest; past that the text scrolls.
    card()->setFixedSize(width, qMin(wanted, tallest));
}

bool AgreementDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel)
        m_controller.touch();
    // Only watched, never consumed: the event goes on to the base.
    return ModalOverlay::eventFilter(watched, event);
}

void AgreementDialog::close(std::optional<bool> result)
{
    // A second call, for example from a button and a controller change together, does nothing.
    if (m_closed)
        return;
    m_closed = true;
    m_outcome->settle(result);
    hide();
    // Deleted later, as close can run inside a signal from the dialog's own button.
    deleteLater();
}
