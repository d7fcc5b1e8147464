#include "ui/widgets/big_button.h"

#include "core/theme/colors.h"
#include "ui/theming/theme_host.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

BigButton::BigButton(const QString &label, QWidget *parent) : QPushButton(parent)
{
    setObjectName(QStringLiteral("bigButton"));
    // A tap must not pull the focus away from a field being typed into.
    setFocusPolicy(Qt::TabFocus);
    // What kind of button it is, for anything that looks for it; the style
    // sheet styles only plain QPushButtons by it.
    setProperty("kind", QStringLiteral("filled"));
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
    setProperty("kind", m_outlined ? QStringLiteral("outlined") : QStringLiteral("filled"));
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

void BigButton::setLook(const Look &look)
{
    m_look = look;
    updateGeometry();
    update();
}

TextStyle BigButton::labelStyle() const
{
    const KioskTheme &theme = ThemeHost::of(this);
    TextStyle style = m_outlined ? theme.outlinedButtonLabel : theme.filledButtonLabel;
    if (m_look.label) {
        style.pixelSize = m_look.label->pixelSize;
        style.weight = m_look.label->weight;
        style.letterSpacing = m_look.label->letterSpacing;
    }
    style.color = labelColor();
    return style;
}

QColor BigButton::labelColor() const
{
    const KioskPalette &palette = ThemeHost::of(this).palette;
    if (!isEnabled())
        return withAlpha(palette.text, 0.38);
    if (m_look.text)
        return *m_look.text;
    return m_outlined ? palette.text : palette.onPrimary;
}

QColor BigButton::fillColor() const
{
    const KioskPalette &palette = ThemeHost::of(this).palette;
    if (m_outlined)
        return Qt::transparent;
    if (!isEnabled())
        return withAlpha(palette.text, 0.12);
    return m_look.fill.value_or(palette.primary);
}

QColor BigButton::outlineColor() const
{
    const KioskPalette &palette = ThemeHost::of(this).palette;
    if (!m_outlined)
        return Qt::transparent;
    if (!isEnabled())
        return withAlpha(palette.text, 0.12);
    return m_look.outline.value_or(palette.outline);
}

QSize BigButton::contentSize(const QString &label) const
{
    // Whole pixels rounded up: a size a fraction short would cut the label.
    const QFontMetricsF metrics(labelStyle().font());
    int width = int(std::ceil(metrics.horizontalAdvance(label)));
    int height = int(std::ceil(metrics.height()));
    if (!m_iconName.isEmpty()) {
        width += iconSize + (label.isEmpty() ? 0 : iconGap);
        height = qMax(height, iconSize);
    }
    return {width, height};
}

QSize BigButton::withPadding(QSize content) const
{
    return {qMax(minimumWidth, content.width() + 2 * padX()), qMax(minimumHeight, content.height() + 2 * padY)};
}

QSize BigButton::sizeHint() const
{
    return withPadding(contentSize(text()));
}

QSize BigButton::minimumSizeHint() const
{
    // Room for the icon and an ellipsis: the label gives way first.
    return withPadding(contentSize(QStringLiteral("…")));
}

QRect BigButton::contentRect() const
{
    return rect().adjusted(padX(), padY, -padX(), -padY);
}

QString BigButton::shownLabel() const
{
    int room = contentRect().width();
    if (!m_iconName.isEmpty())
        room -= iconSize + iconGap;
    return QFontMetricsF(labelStyle().font()).elidedText(text(), Qt::ElideRight, qMax(0, room));
}

void BigButton::paintEvent(QPaintEvent *)
{
    const KioskTheme &theme = ThemeHost::of(this);
    const qreal radius = theme.buttonRadius();
    const QColor ink = labelColor();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(fillColor());
    painter.drawRoundedRect(box, radius, radius);
    if (isDown()) {
        // Pressed: the label's colour laid over at 10 %. No hover look: on
        // a touch screen the pointer stays where the finger lifted.
        painter.setBrush(withAlpha(ink, 0.10));
        painter.drawRoundedRect(box, radius, radius);
    }
    if (m_outlined) {
        const qreal half = outlineWidth / 2;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(outlineColor(), outlineWidth));
        painter.drawRoundedRect(box.adjusted(half, half, -half, -half), radius - half, radius - half);
    }

    const QRect area = contentRect();
    const QString label = shownLabel();
    const QSize row = contentSize(label);
    const int left = area.left() + qMax(0, (area.width() - row.width()) / 2);
    painter.setPen(ink);
    int x = left;
    if (!m_iconName.isEmpty()) {
        painter.setFont(iconFont(iconSize));
        painter.drawText(QRect(x, area.top(), iconSize, area.height()), Qt::AlignCenter,
                         materialIcon(m_iconName.toLatin1().constData()));
        x += iconSize + iconGap;
    }
    painter.setFont(labelStyle().font());
    painter.drawText(QRect(x, area.top(), area.right() - x + 1, area.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
}

void BigButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) {
        // A new theme may bring another font scale.
        updateGeometry();
        update();
    }
}
