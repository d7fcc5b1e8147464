/*
 * Builds a card with the account set-up link drawn as a QR code at the left and a column of texts
 * at the right: a title, a sub line and an optional line naming the address the link was e-mailed
 * to. The constructor fixes the layout, the QR content and whether the e-mailed line shows, all
 * from its own copy of the AccountSetup. sync sets every text, so the labels stay empty until it
 * is first called.
 */
#include "ui/screens/sale/account_block.h"

#include "core/l10n/strings.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/qr_code_box.h"

#include <QBoxLayout>

namespace {

StyledLabel::StyleOf subStyle()
{
    // Returned as a function of the theme, not a fixed style, so the muted colour comes from
    // whichever theme the label is drawn with.
    return [](const KioskTheme &theme) {
        TextStyle style = TextStyle::roboto(16, 400, theme.palette.muted);
        style.lineHeight = 1.35;
        return style;
    };
}

} // namespace

AccountBlock::AccountBlock(const AccountSetup &setup, QWidget *parent)
    : SurfaceCard(&KioskPalette::surface, parent), m_setup(setup)
{
    setObjectName(QStringLiteral("doneAccount"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(22);

    m_code = new QrCodeBox(this);
    m_code->setObjectName(QStringLiteral("doneAccountCode"));
    m_code->setText(setup.setupUrl);
    row->addWidget(m_code, 0, Qt::AlignVCenter);

    auto *texts = new QWidget(this);
    auto *column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_title = new StyledLabel(StyledLabel::role(&KioskTheme::headlineSmall), texts);
    m_title->setObjectName(QStringLiteral("doneAccountTitle"));
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    column->addSpacing(6);
    m_sub = new StyledLabel(subStyle(), texts);
    m_sub->setObjectName(QStringLiteral("doneAccountSub"));
    m_sub->setWordWrap(true);
    column->addWidget(m_sub);
    m_emailed = new StyledLabel(StyledLabel::fixed(15, 400, &KioskPalette::muted), texts);
    m_emailed->setObjectName(QStringLiteral("doneAccountEmailed"));
    m_emailed->setWordWrap(true);
    // An address of any length wraps within the card.
    m_emailed->setMaximumLines(3);
    m_emailed->setContentsMargins(0, 8, 0, 0);
    // The e-mailed line shows only when the set-up says the link was sent and there is an address
    // to name.
    m_emailed->setVisible(setup.emailed && !setup.email.isEmpty());
    column->addWidget(m_emailed);
    row->addWidget(texts, 1, Qt::AlignVCenter);
}

void AccountBlock::sync(const Strings &t)
{
    m_title->setText(t.get(QStringLiteral("account_title")));
    m_sub->setText(t.get(QStringLiteral("account_sub")));
    // The stored address fills the email placeholder; the text is set even while the line is
    // hidden.
    m_emailed->setText(t.call(QStringLiteral("account_emailed"), {{QStringLiteral("email"), m_setup.email}}));
    // The QR code and the card take the title as their accessible name, so this must follow
    // setting the title's text.
    m_code->setAccessibleName(m_title->text());
    setAccessibleName(m_title->text());
}
