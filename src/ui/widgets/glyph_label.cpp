/*
 * A fixed square the size of the glyph that draws it centred. The colour is read through a member
 * pointer from the current palette at each paint, so there is no stored colour to refresh.
 */
#include "ui/widgets/glyph_label.h"

#include "ui/theming/kiosk_colors.h"
#include "ui/theming/kiosk_fonts.h"

#include <QPainter>

GlyphLabel::GlyphLabel(const QString &iconName, int pixelSize, QColor KioskPalette::*color, QWidget *parent)
    : QWidget(parent), m_iconName(iconName), m_pixelSize(pixelSize), m_color(color)
{
    // The widget is exactly the glyph's size, matching sizeHint.
    setFixedSize(pixelSize, pixelSize);
    setAttribute(Qt::WA_TranslucentBackground);
}

QColor GlyphLabel::color() const
{
    return KioskColors::of(this).palette.*m_color;
}

void GlyphLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(iconFont(m_pixelSize));
    painter.setPen(color());
    painter.drawText(rect(), Qt::AlignCenter, materialIcon(m_iconName));
}
