#include "big_button.h"

#include "theming/theme_host.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include <cmath>

BigButton::BigButton(const QString &label, QWidget *parent) : QPushButton(parent)
{
    setObjectName(QStringLiteral("bigButton"));
    // A tap must not pull the focus away from a field being typed into.
    setFocusPolicy(Qt::TabFocus);
    applyKind();
    setExpand(false);
    setLabel(label);
}

void BigButton::setLabel(const QString &label)
{
    setText(label);
    setAccessibleName(label);
    updateGeometry();
    update();
}

void BigButton::setIconName(const QString &name)
{
    if (name == m_iconName)
        return;
    m_iconName = name;
    updateGeometry();
    update();
}

void BigButton::setOutlined(bool outlined)
{
    if (outlined == m_outlined)
        return;
    m_outlined = outlined;
    applyKind();
}

void BigButton::applyKind()
{
    // The theme's style sheet styles buttons by this property.
    setProperty("kind", m_outlined ? QStringLiteral("outlined") : QStringLiteral("filled"));
    style()->unpolish(this);
    style()->polish(this);
    updateGeometry();
    update();
}

void BigButton::setExpand(bool expand)
{
    m_expand = expand;
    // Without expand a box layout would still stretch the button across the
    // column; Maximum keeps it at its natural width but lets it shrink.
    setSizePolicy(expand ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
    updateGeometry();
}

QSize BigButton::contentSize(const QString &label) const
{
    // Whole pixels rounded up: a size a fraction short would cut the label.
    const QFontMetricsF metrics(font());
    int width = int(std::ceil(metrics.horizontalAdvance(label)));
    int height = int(std::ceil(metrics.height()));
    if (!m_iconName.isEmpty()) {
        width += iconSize + (label.isEmpty() ? 0 : iconGap);
        height = qMax(height, iconSize);
    }
    return {width, height};
}

QSize BigButton::sizeHint() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, contentSize(text()), this);
}

QSize BigButton::minimumSizeHint() const
{
    // Room for the icon and an ellipsis: the label gives way first.
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, contentSize(QStringLiteral("…")), this);
}

QRect BigButton::contentRect() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

QString BigButton::shownLabel() const
{
    int room = contentRect().width();
    if (!m_iconName.isEmpty())
        room -= iconSize + iconGap;
    return fontMetrics().elidedText(text(), Qt::ElideRight, qMax(0, room));
}

void BigButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style draws the frame; the row inside is ours, to cut the label.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);

    const QRect area = contentRect();
    const QString label = shownLabel();
    const QSize row = contentSize(label);
    const int left = area.left() + qMax(0, (area.width() - row.width()) / 2);
    // The style sheet puts its text colour, per state, into the palette.
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    painter.setPen(palette().color(group, QPalette::ButtonText));
    int x = left;
    if (!m_iconName.isEmpty()) {
        painter.setFont(iconFont(iconSize));
        painter.drawText(QRect(x, area.top(), iconSize, area.height()), Qt::AlignCenter,
                         materialIcon(m_iconName.toLatin1().constData()));
        x += iconSize + iconGap;
    }
    painter.setFont(font());
    painter.drawText(QRect(x, area.top(), area.right() - x + 1, area.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
}
