/*
 * Builds the end-of-sale page from the controller's order: a check disc, title and subtitle, and a
 * summary card with what was bought, the validity, and either the printed receipt number or the
 * invoice note. Below come one gift card block for each card the order issued, an account block
 * when the order carries an account, Finish and the countdown. The blocks are created only here,
 * so the page shows the order as it stood when the page was built. sync() fills in every text,
 * leaving the wording and the receipt kind to the done-text helpers, and hands the strings to each
 * block.
 */
#include "ui/screens/sale/done_screen.h"

#include "ui/screens/sale/account_block.h"
#include "ui/screens/sale/done_texts.h"
#include "ui/screens/sale/gift_card_block.h"
#include "core/state/kiosk_controller.h"
#include "ui/screens/shared/page_parts.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/big_button.h"
#include "ui/widgets/centred_column.h"
#include "ui/widgets/glyph_disc.h"
#include "ui/widgets/glyph_label.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/surface_card.h"

#include <QBoxLayout>

// The page has no step, no back and no start over, and it scrolls when its content is taller than
// the window.
DoneScreen::DoneScreen(KioskController &controller, QWidget *parent)
    : ScaffoldPage(controller, {.stepIndex = std::nullopt, .showBack = false, .showStartOver = false, .scroll = true},
                   parent)
{
    followOnly(Follow::sale | Follow::idle);
    setObjectName(QStringLiteral("doneScreen"));
    // The disc scales with the heading scale: at 1.0 it is 130 with a 78 glyph; at 1.2 it is 156
    // with round(93.6) = 94.
    const qreal s = Responsive::of(parent).headingScale();
    const std::optional<Order> &order = controller.order();

    auto *column = centredColumn(body(), PageParts::narrowColumnWidth);
    QWidget *content = column->parentWidget();
    column->setContentsMargins(0, 20, 0, 20);

    m_check = new GlyphDisc(qRound(130 * s), qRound(78 * s), content);
    m_check->setObjectName(QStringLiteral("doneCheck"));
    m_check->setGlyph(QStringLiteral("check"), &KioskPalette::success, GlyphDisc::Fill::solid);
    column->addWidget(m_check, 0, Qt::AlignHCenter);
    column->addSpacing(28);
    m_title = PageParts::centred(new StyledLabel(StyledLabel::role(&KioskTheme::displayMedium), content),
                                 QStringLiteral("doneTitle"));
    column->addWidget(m_title);
    column->addSpacing(10);
    m_subtitle = PageParts::centred(new StyledLabel(StyledLabel::fixed(20, 400, &KioskPalette::muted), content),
                                    QStringLiteral("doneSubtitle"));
    column->addWidget(m_subtitle);
    column->addSpacing(26);

    // What was bought, until when, and where the receipt is.
    auto *summary = new SurfaceCard(&KioskPalette::surface, content);
    summary->setObjectName(QStringLiteral("doneSummary"));
    auto *card = new QVBoxLayout(summary);
    card->setContentsMargins(24, 24, 24, 24);
    card->setSpacing(0);
    // Names come from Control and may be of any length: they wrap, a few
    // lines at most, instead of widening the page.
    m_bought = PageParts::centred(new StyledLabel(StyledLabel::role(&KioskTheme::headlineSmall), summary),
                                  QStringLiteral("doneBought"), 4);
    card->addWidget(m_bought);
    m_validUntil = PageParts::centred(new StyledLabel(StyledLabel::fixed(18, 400, &KioskPalette::muted), summary),
                                      QStringLiteral("doneValidUntil"), 2);
    card->addWidget(m_validUntil);
    card->addSpacing(14);

    m_receipt = new QWidget(summary);
    auto *receipt = new QVBoxLayout(m_receipt);
    receipt->setContentsMargins(0, 0, 0, 0);
    receipt->setSpacing(4);
    auto *numberRow = new QHBoxLayout;
    numberRow->setSpacing(8);
    numberRow->addStretch(1);
    numberRow->addWidget(new GlyphLabel(QStringLiteral("receipt_long"), 22, &KioskPalette::primary, m_receipt),
                         0, Qt::AlignVCenter);
    m_receiptNumber = new StyledLabel(StyledLabel::fixed(18, 600, &KioskPalette::text), m_receipt);
    m_receiptNumber->setObjectName(QStringLiteral("doneReceiptNumber"));
    // One line, cut at the end when a number is absurdly long; the row
    // never grows wider than the card.
    m_receiptNumber->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    numberRow->addWidget(m_receiptNumber, 0, Qt::AlignVCenter);
    numberRow->addStretch(1);
    receipt->addLayout(numberRow);
    m_takeReceipt = PageParts::centred(new StyledLabel(StyledLabel::fixed(16, 400, &KioskPalette::muted), m_receipt),
                                       QStringLiteral("doneTakeReceipt"));
    receipt->addWidget(m_takeReceipt);
    card->addWidget(m_receipt);
    m_invoice = PageParts::centred(new StyledLabel(StyledLabel::fixed(16, 400, &KioskPalette::muted), summary),
                                   QStringLiteral("doneInvoice"), 3);
    card->addWidget(m_invoice);
    column->addWidget(summary);

    // Gift card amounts use the currency of the cart's main item, and "MKD" when the cart has no
    // main item.
    const QString currency = controller.cart().mainItem ? controller.cart().mainItem->currency
                                                        : QStringLiteral("MKD");
    // Without an order the list is empty and no gift card blocks are made.
    for (const IssuedGiftCard &issued : order ? order->giftCards : QList<IssuedGiftCard>()) {
        column->addSpacing(16);
        auto *block = new GiftCardBlock(issued, currency, content);
        column->addWidget(block);
        m_giftCards.append(block);
    }
    // The account block exists only when the order holds an account; otherwise m_account stays
    // null and sync skips it.
    if (order && order->account) {
        column->addSpacing(16);
        m_account = new AccountBlock(*order->account, content);
        column->addWidget(m_account);
    }

    column->addSpacing(26);
    m_finish = new BigButton(QString(), content);
    m_finish->setObjectName(QStringLiteral("doneFinish"));
    m_finish->setIconName(QStringLiteral("home"));
    // Finish hands the end of the sale to the controller; the page itself does not reset anything.
    connect(m_finish, &QPushButton::clicked, this, [this] { this->controller().finish(); });
    column->addWidget(m_finish, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    m_countdown = PageParts::centred(new StyledLabel(StyledLabel::fixed(14, 400, &KioskPalette::muted), content),
                                     QStringLiteral("doneCountdown"));
    column->addWidget(m_countdown);

    sync();
}

void DoneScreen::sync()
{
    KioskController &c = controller();
    const Strings t = c.t();
    const std::optional<Order> &order = c.order();
    m_title->setText(t.get(QStringLiteral("done_title")));
    m_subtitle->setText(doneSubtitle(order, c.chosenMembership().has_value(), t));

    const QString bought = doneBought(order, c.chosenMembership());
    m_bought->setText(bought);
    // Empty texts hide their labels, so a missing part leaves no blank line in the card.
    m_bought->setVisible(!bought.isEmpty());
    const QString validUntil = doneValidUntil(order, t);
    m_validUntil->setText(validUntil);
    m_validUntil->setVisible(!validUntil.isEmpty());

    const DoneReceipt receipt = doneReceipt(order);
    // The receipt row and the invoice note never show together; for any other receipt kind both
    // are hidden.
    m_receipt->setVisible(receipt == DoneReceipt::printed);
    m_invoice->setVisible(receipt == DoneReceipt::emailed);
    if (receipt == DoneReceipt::printed) {
        m_receiptNumber->setText(
            t.call(QStringLiteral("receipt_no"), {{QStringLiteral("number"), order->receiptNumber.value_or(QString())}}));
        m_takeReceipt->setText(t.get(QStringLiteral("take_receipt")));
    }
    // The invoice text is set on every sync, but it only shows when the receipt was e-mailed.
    m_invoice->setText(doneInvoiceText(order, c.member().email, t));

    for (GiftCardBlock *block : m_giftCards)
        block->sync(t);
    if (m_account)
        m_account->sync(t);

    m_finish->setLabel(t.get(QStringLiteral("finish")));
    // The countdown reads the controller's remaining idle seconds at each sync, so it only moves
    // when sync runs again.
    m_countdown->setText(
        t.call(QStringLiteral("auto_finish"), {{QStringLiteral("seconds"), QString::number(c.idleSecondsLeft())}}));
}
