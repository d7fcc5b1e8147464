/*
 * A round badge that is drawn once into a cached pixmap and then copied on each paint. The cache
 * is redrawn when setGlyph clears it, when the fill colour read from the current theme differs
 * from the one cached, or when the device pixel ratio changes.
 */
#include "ui/widgets/glyph_disc.h"

#include "ui/theming/kiosk_colors.h"
#include "ui/theming/kiosk_fonts.h"

#include <QPainter>

GlyphDisc::GlyphDisc(int diameter, int iconSize, QWidget *parent) : QWidget(parent), m_iconSize(iconSize)
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TranslucentBackground);
}

void GlyphDisc::setGlyph(const QString &iconName, QColor KioskPalette::*tone, Fill fill)
{
    // The same glyph, tone and fill keeps the cache.
    if (iconName == m_iconName && tone == m_tone && fill == m_fill)
        return;
    m_iconName = iconName;
    m_tone = tone;
    m_fill = fill;
    m_cache = QPixmap();
    update();
}

QColor GlyphDisc::fillColor() const
{
    QColor color = KioskColors::of(this).palette.*m_tone;
    // Tinted uses the tone at alpha 0.12; solid keeps the tone's own alpha.
    if (m_fill == Fill::tinted)
        color.setAlphaF(tint);
    return color;
}

QColor GlyphDisc::glyphColor() const
{
    return m_fill == Fill::solid ? QColor(Qt::white) : KioskColors::of(this).palette.*m_tone;
}

void GlyphDisc::paintEvent(QPaintEvent *)
{
    const QColor fill = fillColor();
    const qreal ratio = devicePixelRatioF();
    // A theme change shows up as a new fill colour. The glyph's colour is either that same tone or
    // white, so checking the fill is enough.
    if (m_cache.isNull() || fill != m_cachedFill || m_cache.devicePixelRatio() != ratio) {
        // The cache is in device pixels; for example, a 40 px disc at ratio 2 gives 80×80.
        m_cache = QPixmap(size() * ratio);
        m_cache.setDevicePixelRatio(ratio);
        m_cache.fill(Qt::transparent);
        QPainter cache(&m_cache);
        render(cache);
        m_cachedFill = fill;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_cache);
}

void GlyphDisc::render(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fillColor());
    painter.drawEllipse(QRectF(rect()));
    painter.setFont(iconFont(m_iconSize));
    painter.setPen(glyphColor());
    painter.drawText(rect(), Qt::AlignCenter, materialIcon(m_iconName));
}
