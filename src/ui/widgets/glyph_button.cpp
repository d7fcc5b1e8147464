/*
 * A button that paints one Material Icons glyph in the middle of a square at least touchSize wide.
 * On each paint the colour is read through a member pointer into the current palette, and while
 * the button is pressed a round wash is drawn under the glyph.
 */
#include "ui/widgets/glyph_button.h"

#include "core/theme/colors.h"
#include "ui/theming/kiosk_colors.h"
#include "ui/theming/kiosk_fonts.h"

#include <QEvent>
#include <QPainter>

GlyphButton::GlyphButton(const QString &iconName, int pixelSize, QColor KioskPalette::*color, QWidget *parent)
    : QAbstractButton(parent), m_iconName(iconName), m_pixelSize(pixelSize), m_color(color)
{
    // A tap must not pull the focus away from anything being typed into.
    setFocusPolicy(Qt::TabFocus);
    // The painting has no hover look, so hover events are turned off.
    setAttribute(Qt::WA_Hover, false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor GlyphButton::color() const
{
    return KioskColors::of(this).palette.*m_color;
}

QSize GlyphButton::sizeHint() const
{
    // For example, a 24 px glyph gives a 48×48 button, and a 64 px glyph gives 64×64.
    const int side = qMax(touchSize, m_pixelSize);
    return {side, side};
}

void GlyphButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QColor ink = color();
    if (isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(ink, 0.12));
        // The wash's diameter is the shorter side, centred, so it stays round even if the button
        // is stretched.
        const qreal side = qMin(width(), height());
        QRectF disc(0, 0, side, side);
        disc.moveCenter(QRectF(rect()).center());
        painter.drawEllipse(disc);
    }
    painter.setFont(iconFont(m_pixelSize));
    painter.setPen(ink);
    painter.drawText(rect(), Qt::AlignCenter, materialIcon(m_iconName));
}

void GlyphButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // Repaints so the glyph takes the colour as read anew.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}
