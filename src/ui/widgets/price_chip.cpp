#include "ui/widgets/price_chip.h"

#include "ui/theming/styled_label.h"
#include "ui/widgets/shrink_to_fit_label.h"
#include "ui/widgets/tinted_pill.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

PriceChip::PriceChip(QWidget *parent) : TappableCard(&KioskPalette::background, parent)
{
    setFixedWidth(defaultWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_label = new StyledLabel(StyledLabel::fixed(17, 600, &KioskPalette::text), this);
    m_label->setObjectName(QStringLiteral("chipLabel"));
    m_pill = new TintedPill(&KioskPalette::success, 12, 700, this);
    m_pill->setObjectName(QStringLiteral("chipPill"));
    m_price = new ShrinkToFitLabel(
        [](const KioskTheme &theme) {
            TextStyle style = TextStyle::roboto(26, 700, theme.palette.text);
            style.letterSpacing = -0.5;
            return style;
        },
        this);
    m_price->setObjectName(QStringLiteral("chipPrice"));
    m_sub = new StyledLabel(StyledLabel::fixed(14, 400, &KioskPalette::muted), this);
    m_sub->setObjectName(QStringLiteral("chipSubLine"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding - 2, padding, padding);
    column->setSpacing(0);
    m_top = new QHBoxLayout;
    m_top->setSpacing(pillGap);
    m_top->addWidget(m_label, 0, Qt::AlignVCenter);
    m_top->addWidget(m_pill, 0, Qt::AlignVCenter);
    m_top->addStretch(1);
    column->addLayout(m_top);
    m_under = new QHBoxLayout;
    m_under->setContentsMargins(0, 4, 0, 0);
    m_under->addStretch(1);
    column->addLayout(m_under);
    column->addSpacing(6);
    column->addWidget(m_price);
    column->addSpacing(2);
    column->addWidget(m_sub);
    // A chip made as tall as its neighbours keeps its texts at the top.
    column->addStretch(1);
}

void PriceChip::setTexts(const QString &label, const QString &pill, const QString &price, const QString &subLine)
{
    m_label->setText(label);
    m_pill->setText(pill);
    m_pill->setVisible(!pill.isEmpty());
    m_price->setText(price);
    m_sub->setText(subLine);
    placePill();
    setText(label);
    // What a screen reader says for the whole tile.
    QStringList spoken{label};
    for (const QString &part : {pill, price, subLine})
        if (!part.isEmpty())
            spoken << part;
    setAccessibleName(spoken.join(QStringLiteral(", ")));
}

bool PriceChip::pillUnderLabel() const
{
    return m_under->indexOf(m_pill) >= 0;
}

void PriceChip::placePill()
{
    // The name is what the customer chooses by: the pill never takes its
    // room. Where both do not fit on one line (a longer word, a language
    // with longer words), the pill goes under the name.
    const int room = minimumWidth() - 2 * padding;
    const int name = m_label->sizeHint().width();
    const bool under = m_pill->isVisibleTo(this) && name + pillGap + m_pill->sizeHint().width() > room;
    if (under == pillUnderLabel())
        return;
    QBoxLayout *from = under ? m_top : m_under;
    QBoxLayout *to = under ? m_under : m_top;
    from->removeWidget(m_pill);
    to->insertWidget(to->indexOf(m_label) + 1, m_pill, 0, Qt::AlignVCenter);
}

void PriceChip::changeEvent(QEvent *event)
{
    TappableCard::changeEvent(event);
    // The texts measure themselves by the theme's fonts.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        placePill();
}

void PriceChip::showEvent(QShowEvent *event)
{
    TappableCard::showEvent(event);
    placePill();
}

QSize PriceChip::sizeHint() const
{
    return {minimumWidth(), layout()->sizeHint().height()};
}

QSize PriceChip::minimumSizeHint() const
{
    return sizeHint();
}
