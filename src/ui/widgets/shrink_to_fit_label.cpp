#include "ui/widgets/shrink_to_fit_label.h"

#include "ui/theming/theme_host.h"

#include <QFontMetricsF>

#include <cmath>

ShrinkToFitLabel::ShrinkToFitLabel(StyleOf style, QWidget *parent)
    : StyledLabel(style, parent), m_full(std::move(style))
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Set only now: the base class must not ask for a fit before m_full exists.
    setTextStyle([this](const KioskTheme &theme) { return fit(m_full(theme)); });
}

TextStyle ShrinkToFitLabel::fullStyle() const
{
    if (const KioskTheme *theme = ThemeHost::find(this))
        return m_full(*theme);
    static const KioskTheme fallback = KioskTheme::build(Appearance{});
    return m_full(fallback);
}

TextStyle ShrinkToFitLabel::fit(const TextStyle &full) const
{
    const int width = contentsRect().width();
    if (m_fitted.width == width && m_fitted.text == text() && m_fitted.full == full)
        return m_fitted.fitted;

    TextStyle fitted = full;
    const qreal natural = QFontMetricsF(full.font()).horizontalAdvance(text());
    // Before the first layout the label has no width worth fitting to.
    if (natural > width && width > 0) {
        const qreal factor = width / natural;
        // Whole pixels, as the font is drawn; rounding may still leave the
        // text a little wide, so step down until it fits.
        for (int px = qMax(1, int(std::floor(full.pixelSize * factor))); px >= 1; --px) {
            fitted.pixelSize = px;
            fitted.letterSpacing = full.letterSpacing * px / full.pixelSize;
            if (QFontMetricsF(fitted.font()).horizontalAdvance(text()) <= width)
                break;
        }
    }
    m_fitted = {text(), width, full, fitted};
    return fitted;
}

QSize ShrinkToFitLabel::sizeHint() const
{
    const TextStyle full = fullStyle();
    const QFontMetricsF metrics(full.font());
    const QMargins m = contentsMargins();
    // As StyledLabel measures one line, at the full size.
    const qreal pitch = full.lineHeightPixels();
    const qreal overflow = qMax(0.0, (metrics.ascent() + metrics.descent() - pitch) / 2);
    const int width = int(std::ceil(metrics.horizontalAdvance(text()) - 1e-6));
    const int height = int(std::ceil(pitch + 2 * overflow - 1e-6));
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

QSize ShrinkToFitLabel::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    return {m.left() + m.right(), sizeHint().height()};
}
