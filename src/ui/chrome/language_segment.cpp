/*
 * A checkable button showing one upper-cased language code, filled when it is the current
 * language. Only setCurrent changes the checked state, because nextCheckState does nothing on a
 * tap. setCurrent either animates m_fill from its present value toward 0 or 1 through m_fade, or
 * sets it at once. sizeHint measures the code in the switch's font at the switch's control height,
 * grown by the margins the switch assigns. paintEvent draws inside those margins, blending the
 * fill and text colours by m_fill.
 */
#include "ui/chrome/language_segment.h"

#include "core/theme/colors.h"
#include "core/theme/kiosk_theme.h"
#include "ui/theming/kiosk_colors.h"
#include "ui/chrome/switch_frame.h"
#include "ui/access/kiosk_accessibility.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace {

// Space on each side of the code inside the filled shape.
constexpr int padX = 12;

} // namespace

LanguageSegment::LanguageSegment(const QString &code, const QString &name, bool onDark, QWidget *parent)
    : QAbstractButton(parent), m_code(code), m_onDark(onDark)
{
    // Example: "en" shows and is read as "EN", with the full language name as its description.
    const QString label = code.toUpper();
    setObjectName(QStringLiteral("language_") + code);
    setText(label);
    setAccessibleName(label);
    setAccessibleDescription(name);
    setCheckable(true);
    // One language of two, the current one chosen.
    KioskAccessibility::setRole(this, QAccessible::RadioButton);
    // Like the theme switch, only a tap changes the language: the keyboard
    // focus stays with the page's typing.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_fade.setDuration(fadeMs);
    // Each animation step stores the fill level and repaints.
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_fill = value.toReal();
        update();
    });
}

void LanguageSegment::setCurrent(bool current, bool animate)
{
    // Returning early keeps a repeated call from restarting a fade in progress.
    if (current == m_current)
        return;
    m_current = current;
    setChecked(current);
    const qreal target = current ? 1.0 : 0.0;
    // Stopping first lets a reversal in mid-fade start from the fill already reached instead of
    // jumping.
    m_fade.stop();
    if (animate) {
        m_fade.setStartValue(m_fill);
        m_fade.setEndValue(target);
        m_fade.start();
    } else {
        m_fill = target;
        update();
    }
}

void LanguageSegment::setDrawnMargins(const QMargins &margins)
{
    m_drawnMargins = margins;
    updateGeometry();
    update();
}

QSize LanguageSegment::sizeHint() const
{
    const QFontMetricsF metrics(SwitchFrame::codeFont());
    // As tall as the light/dark switch's control beside it.
    const QSize drawn(int(std::ceil(metrics.horizontalAdvance(text()))) + 2 * padX,
                      SwitchFrame::height() - 2 * SwitchFrame::inset);
    // Example: a code 20.3 px wide gives 21 + 24 = 45 px, plus the left and right margins.
    return drawn.grownBy(m_drawnMargins);
}

void LanguageSegment::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

void LanguageSegment::paintEvent(QPaintEvent *)
{
    const KioskPalette palette = KioskColors::of(this).palette;
    const QColor fill = m_onDark ? QColor(Qt::white) : palette.text;
    QColor noFill = fill;
    // The fully transparent copy of the fill colour makes the blend below fade only the opacity of
    // one colour.
    noFill.setAlphaF(0);
    QColor other = m_onDark ? QColor(Qt::white) : palette.muted;
    // On a dark page, a code that is not current is white at 70% opacity.
    if (m_onDark)
        other.setAlphaF(0.7f);
    const QColor onFill = m_onDark ? QColor(Qt::black) : palette.background;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect() - m_drawnMargins;
    painter.setPen(Qt::NoPen);
    painter.setBrush(mixColors(noFill, fill, m_fill));
    painter.drawRoundedRect(area, SwitchFrame::controlRadius, SwitchFrame::controlRadius);
    // The press feedback is given the text colour of the segment's state and whether it is held
    // down.
    SwitchFrame::paintPress(painter, area, m_current ? onFill : other, isDown());

    painter.setFont(SwitchFrame::codeFont());
    // The text glides from the plain colour to the one on the fill, halfway at m_fill 0.5.
    painter.setPen(mixColors(other, onFill, m_fill));
    painter.drawText(area, Qt::AlignCenter, text());
}
