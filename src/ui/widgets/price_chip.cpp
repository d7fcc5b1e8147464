#include "widgets/price_chip.h"

#include "theming/styled_label.h"
#include "widgets/shrink_to_fit_label.h"
#include "widgets/tinted_pill.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The success green of every screen: a saving is good news.
const QColor savingGreen(0x16, 0xA3, 0x4A);

} // namespace

PriceChip::PriceChip(QWidget *parent) : TappableCard(&KioskPalette::background, parent)
{
    setFixedWidth(defaultWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_label = new StyledLabel(StyledLabel::fixed(17, 600, &KioskPalette::text), this);
    m_label->setObjectName(QStringLiteral("chipLabel"));
    m_pill = new TintedPill(savingGreen, 12, 700, this);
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
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(m_label, 0, Qt::AlignVCenter);
    top->addWidget(m_pill, 0, Qt::AlignVCenter);
    top->addStretch(1);
    column->addLayout(top);
    column->addSpacing(6);
    column->addWidget(m_price);
    column->addSpacing(2);
    column->addWidget(m_sub);
}

void PriceChip::setTexts(const QString &label, const QString &pill, const QString &price, const QString &subLine)
{
    m_label->setText(label);
    m_pill->setText(pill);
    m_pill->setVisible(!pill.isEmpty());
    m_price->setText(price);
    m_sub->setText(subLine);
    setText(label);
    // What a screen reader says for the whole tile.
    QStringList spoken{label};
    for (const QString &part : {pill, price, subLine})
        if (!part.isEmpty())
            spoken << part;
    setAccessibleName(spoken.join(QStringLiteral(", ")));
}

QSize PriceChip::sizeHint() const
{
    return {minimumWidth(), layout()->sizeHint().height()};
}

QSize PriceChip::minimumSizeHint() const
{
    return sizeHint();
}
