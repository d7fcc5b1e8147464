/*
 * Builds the done page's card for one issued gift card: heading, code, amount and note stacked in
 * one column. The constructor sets what never changes, the code and the amount formatted in the
 * given currency. sync sets the language-dependent heading, note and accessible name, so the
 * heading and note stay empty until sync is first called. The block holds its own IssuedGiftCard
 * so that sync can read the recipient address at any later time.
 */
#include "ui/screens/sale/gift_card_block.h"

#include "core/api/money.h"
#include "core/l10n/strings.h"
#include "ui/screens/shared/page_parts.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/shrink_to_fit_label.h"

#include <QVBoxLayout>

namespace {

StyledLabel::StyleOf codeStyle()
{
    // Given as a function of the theme rather than one fixed style, so the text colour comes from
    // whichever palette the theme holds.
    return [](const KioskTheme &theme) {
        TextStyle style = TextStyle::roboto(34, 700, theme.palette.text);
        style.letterSpacing = 3;
        return style;
    };
}

// Codes and addresses come from Control: however long, they wrap within the
// card instead of widening the page.
constexpr int mostLines = 3;

} // namespace

GiftCardBlock::GiftCardBlock(const IssuedGiftCard &card, const QString &currency, QWidget *parent)
    : SurfaceCard(&KioskPalette::surface, parent), m_card(card)
{
    setObjectName(QStringLiteral("doneGiftCard"));
    setOutline(&KioskPalette::primary, 2);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);

    m_heading = PageParts::centred(new StyledLabel(StyledLabel::fixed(16, 400, &KioskPalette::muted), this),
                                   QStringLiteral("doneGiftCardHeading"), mostLines);
    column->addWidget(m_heading);
    column->addSpacing(8);
    m_code = PageParts::centred(new StyledLabel(card.code, codeStyle(), this), QStringLiteral("doneGiftCardCode"),
                                mostLines);
    column->addWidget(m_code);
    column->addSpacing(6);
    // A cut amount would be a wrong amount: it gets smaller instead.
    m_amount = new ShrinkToFitLabel(StyledLabel::fixed(20, 600, &KioskPalette::text), this);
    m_amount->setObjectName(QStringLiteral("doneGiftCardAmount"));
    m_amount->setAlignment(Qt::AlignHCenter);
    // The amount is formatted once here, in the currency passed in, and sync never changes it.
    m_amount->setText(formatMoney(card.amount, currency));
    column->addWidget(m_amount);
    column->addSpacing(10);
    m_note = PageParts::centred(new StyledLabel(StyledLabel::fixed(16, 400, &KioskPalette::muted), this),
                                QStringLiteral("doneGiftCardNote"), mostLines);
    column->addWidget(m_note);
}

void GiftCardBlock::sync(const Strings &t)
{
    m_heading->setText(t.get(QStringLiteral("your_gift_card")));
    // An absent and an empty recipient address both give the "keep" note; only a non-empty address
    // is named in the text.
    const QString email = m_card.recipientEmail.value_or(QString());
    m_note->setText(email.isEmpty() ? t.get(QStringLiteral("gift_card_keep"))
                                    : t.call(QStringLiteral("gift_card_emailed"), {{QStringLiteral("email"), email}}));
    // Built from the heading's text, so this must come after the heading is set above or the name
    // would start with a stale or empty heading.
    setAccessibleName(m_heading->text() + QLatin1Char(' ') + m_card.code);
}
