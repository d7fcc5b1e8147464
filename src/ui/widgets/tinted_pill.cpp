/*
 * Paints a pill-shaped tint behind a StyledLabel's text. Both constructors set the padding and a
 * fixed size policy. With a palette role, color() looks that role up in the widget's current
 * palette on every call; otherwise it returns the colour given.
 */
#include "ui/widgets/tinted_pill.h"

#include "core/theme/colors.h"
#include "ui/theming/kiosk_colors.h"

#include <QPainter>

TintedPill::TintedPill(const QColor &color, qreal pixelSize, int weight, QWidget *parent)
    : StyledLabel(StyledLabel::fixed(pixelSize, weight, color), parent), m_color(color)
{
    setContentsMargins(padX, padY, padX, padY);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

TintedPill::TintedPill(QColor KioskPalette::*role, qreal pixelSize, int weight, QWidget *parent)
    : StyledLabel(StyledLabel::fixed(pixelSize, weight, KioskPalette::textOf(role)), parent), m_role(role)
{
    setContentsMargins(padX, padY, padX, padY);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor TintedPill::color() const
{
    // m_role stays null after the fixed-colour constructor, which selects m_color.
    return m_role ? KioskColors::of(this).palette.*m_role : m_color;
}

QColor TintedPill::fillColor() const
{
    return withAlpha(color(), tint);
}

void TintedPill::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fillColor());
        // Half the height rounds both ends fully: a pill 24 high gets radius 12.
        const qreal radius = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
    StyledLabel::paintEvent(event);
}
