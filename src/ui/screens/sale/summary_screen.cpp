#include "ui/screens/sale/summary_screen.h"

#include "ui/chrome/kiosk_scaffold.h"
#include "ui/screens/sale/code_block.h"
#include "ui/screens/sale/order_card.h"
#include "ui/screens/sale/summary_rows.h"
#include "core/state/kiosk_controller.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/big_button.h"
#include "ui/widgets/glyph_label.h"
#include "ui/widgets/kiosk_text_field.h"
#include "ui/widgets/on_screen_keyboard.h"
#include "ui/widgets/physical_keyboard.h"
#include "ui/widgets/text_editing.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

namespace {

constexpr int codeGap = 14;
constexpr int vatGap = 10;
constexpr int payGap = 24;
constexpr int bottomGap = 16;
const QString separator = QStringLiteral("  ·  ");

} // namespace

SummaryScreen::SummaryScreen(KioskController &controller, QWidget *parent)
    : ScaffoldPage(controller,
                   KioskScaffold::Options::forStep(controller, KioskStep::summary, {.scroll = true}),
                   parent)
{
    followOnly(Follow::sale);
    setObjectName(QStringLiteral("summaryScreen"));
    m_code = new TextEditingController(this);

    // A reader or keyboard always types the code, even before the entry is
    // open; Enter only applies what the customer can see. The page is built
    // inside what reads them, where it stays.
    auto *keys = new PhysicalKeyboardInput([this] { return m_code; },
                                           [this] {
                                               if (m_codeEntryOpen)
                                                   _applyCode();
                                           },
                                           {}, nullptr, body());
    auto *bodyLayout = new QVBoxLayout(body());
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(keys);
    m_content = keys->child();
    auto *centre = new QVBoxLayout(m_content);
    centre->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget(m_content);
    column->setObjectName(QStringLiteral("summaryColumn"));
    centre->addWidget(column);
    centre->addStretch(1);
    // A layout would give the column only its natural width when asked to
    // centre it: the margins centre it instead, as the page's width changes.
    m_content->installEventFilter(this);

    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 24, 0, bottomGap);
    stack->setSpacing(0);
    m_title = new StyledLabel(StyledLabel::role(&KioskTheme::displaySmall), column);
    m_title->setObjectName(QStringLiteral("summaryTitle"));
    m_title->setWordWrap(true);
    stack->addWidget(m_title);
    m_validUntil = new StyledLabel(StyledLabel::fixed(17, 400, &KioskPalette::muted), column);
    m_validUntil->setObjectName(QStringLiteral("summaryValidUntil"));
    m_validUntil->setWordWrap(true);
    m_validUntil->setContentsMargins(0, 6, 0, 0);
    stack->addWidget(m_validUntil);
    stack->addSpacing(20);

    m_card = new OrderCard(column);
    connect(m_card, &OrderCard::removeCodeRequested, this, [this] { this->controller().removeCode(); });
    stack->addWidget(m_card);

    m_codeBlock = new CodeBlock(controller.scheduler(), m_code, column);
    m_codeBlock->setContentsMargins(0, codeGap, 0, 0);
    connect(m_codeBlock, &CodeBlock::openRequested, this, &SummaryScreen::openCodeEntry);
    connect(m_codeBlock, &CodeBlock::applyRequested, this, [this] { _applyCode(); });
    stack->addWidget(m_codeBlock);

    m_vatNote = new StyledLabel(StyledLabel::fixed(14, 400, &KioskPalette::muted), column);
    m_vatNote->setObjectName(QStringLiteral("summaryVatNote"));
    m_vatNote->setWordWrap(true);
    m_vatNote->setContentsMargins(0, vatGap, 0, 0);
    stack->addWidget(m_vatNote);

    // The total cannot be paid at the kiosk: said in the page's own text
    // colour beside a red mark, readable in either palette.
    m_overLimit = new QWidget(column);
    m_overLimit->setObjectName(QStringLiteral("summaryOverLimit"));
    auto *overLimit = new QHBoxLayout(m_overLimit);
    overLimit->setContentsMargins(0, payGap, 0, 0);
    overLimit->setSpacing(10);
    overLimit->addWidget(new GlyphLabel(QStringLiteral("error"), 24, &KioskPalette::danger, m_overLimit), 0,
                         Qt::AlignTop);
    m_overLimitText = new StyledLabel(StyledLabel::fixed(17, 500, &KioskPalette::text), m_overLimit);
    m_overLimitText->setObjectName(QStringLiteral("summaryOverLimitText"));
    m_overLimitText->setWordWrap(true);
    overLimit->addWidget(m_overLimitText, 1);
    stack->addWidget(m_overLimit);
    stack->addSpacing(payGap);

    m_pay = new BigButton(QString(), column);
    m_pay->setObjectName(QStringLiteral("summaryPay"));
    m_pay->setExpand(true);
    m_pay->setFixedHeight(payHeight);
    connect(m_pay, &QPushButton::clicked, this, [this] { this->controller().pay(); });
    stack->addWidget(m_pay);

    // On a short screen the opened entry lands below the fold: once the page
    // has grown by it (and whenever it grows again, as with an error under
    // the field) the keys and the field are brought up into view.
    QScrollArea *scroll = scaffold()->scrollArea();
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        if (m_codeEntryOpen)
            revealCodeEntry();
    });
    sync();
}

void SummaryScreen::revealCodeEntry()
{
    QScrollArea *scroll = scaffold()->scrollArea();
    // The keys first, then the field: where both do not fit, the field wins.
    scroll->ensureWidgetVisible(m_codeBlock->keyboard(), 0, bottomGap);
    scroll->ensureWidgetVisible(m_codeBlock->field(), 0, bottomGap);
}

bool SummaryScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::Resize) {
        const int side = qMax(0, (m_content->width() - columnWidth) / 2);
        QLayout *centre = m_content->layout();
        if (centre->contentsMargins().left() != side)
            centre->setContentsMargins(side, 0, side, 0);
    }
    return ScaffoldPage::eventFilter(watched, event);
}

void SummaryScreen::sync()
{
    KioskController &c = controller();
    // Leaving for another page (paid, started over): the page fades out as
    // it was, not with the emptied cart of the next customer. (Changes of
    // the controller no longer reach it then; an answer to a code check
    // that arrives afterwards calls sync() itself.)
    if (!current())
        return;
    const Strings t = c.t();
    const Cart &cart = c.cart();

    m_title->setText(summaryTitle(c));
    const QString validUntil = summaryValidUntil(c);
    m_validUntil->setText(validUntil);
    m_validUntil->setVisible(!validUntil.isEmpty());

    m_card->setRows(summaryRows(c));
    m_card->setTotal(t.get(QStringLiteral("total")), cart.totalText());

    m_codeBlock->setVisible(c.catalog().codesEnabled && cart.discountMinor <= 0);
    m_codeBlock->setOpen(m_codeEntryOpen);
    m_codeBlock->sync(t, c.codeError(), c.checkingCode());

    m_vatNote->setVisible(c.appearance().showVatNote);
    m_vatNote->setText(t.get(QStringLiteral("vat_note")));

    const bool free = cart.totalMinor() == 0;
    m_pay->setIconName(free ? QStringLiteral("check") : QStringLiteral("credit_card"));
    m_pay->setLabel(free ? t.get(QStringLiteral("confirm")) + separator + t.get(QStringLiteral("nothing_to_pay"))
                         : t.get(QStringLiteral("pay_by_card")) + separator + cart.totalText());
    const bool overLimit = cart.overLimit();
    m_overLimit->setVisible(overLimit);
    m_overLimitText->setText(t.get(QStringLiteral("cart_over_limit")));
    m_overLimitText->setAccessibleName(m_overLimitText->text());
    // An order made while a code is being checked would leave out a
    // discount the page is about to show; while the kiosk reconnects, Pay
    // waits for Control (the frame says why); a sum beyond sense is never
    // sent to a terminal.
    m_pay->setEnabled(!c.checkingCode() && !c.reconnecting() && !overLimit);
}

void SummaryScreen::openCodeEntry()
{
    m_codeEntryOpen = true;
    sync();
}

QCoro::Task<void> SummaryScreen::_applyCode()
{
    QPointer<SummaryScreen> self(this);
    const QString typed = m_code->text();
    const bool accepted = co_await controller().applyCode(typed);
    if (!self || !accepted)
        co_return;
    m_code->clear();
    m_codeEntryOpen = false;
    sync();
}
