/*
 * A QLabel that paints its own single line in its own font, with a colour taken from the palette
 * at each paint, cut with an ellipsis to fit the contents width. Its size hints come from the font
 * metrics of the full text.
 */
#include "elided_label.h"

#include "theming/kiosk_colors.h"

#include <QPainter>

#include <cmath>

ElidedLabel::ElidedLabel(ColorOf color, const QFont &font, QWidget *parent)
    : QLabel(parent), m_color(std::move(color)), m_font(font)
{
    // Plain text, so markup in the text is drawn as written.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setTextFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    updateGeometry();
    update();
}

QColor ElidedLabel::textColor() const
{
    return m_color(KioskColors::of(this).palette);
}

QString ElidedLabel::shownText() const
{
    // This elided string is exactly what paintEvent draws.
    return QFontMetrics(m_font).elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize ElidedLabel::sizeHint() const
{
    // Whole pixels rounded up: a hint a fraction short would cut the last letters.
    const QFontMetricsF metrics(m_font);
    const QMargins m = contentsMargins();
    return {int(std::ceil(metrics.horizontalAdvance(text()))) + m.left() + m.right(),
            int(std::ceil(metrics.height())) + m.top() + m.bottom()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    // May shrink to nothing: the ellipsis takes over.
    return {0, sizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(m_font);
    painter.setPen(textColor());
    // TextSingleLine keeps line breaks in the text from adding lines.
    painter.drawText(contentsRect(), int(alignment() | Qt::TextSingleLine), shownText());
}
