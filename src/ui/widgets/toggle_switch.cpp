/*
 * Draws and animates an on/off switch whose state changes only through setOn. The animation moves
 * m_position toward 0 or 1, and paintEvent derives the track colours, the knob's place and its
 * size from that position. A reversal mid-slide therefore starts from wherever the knob is.
 */
#include "ui/widgets/toggle_switch.h"

#include "core/theme/colors.h"
#include "ui/theming/kiosk_colors.h"

#include <QPainter>

ToggleSwitch::ToggleSwitch(QWidget *parent) : QAbstractButton(parent)
{
    // Checkable, but nextCheckState is empty, so a tap leaves the checked state alone; setOn sets
    // it.
    setCheckable(true);
    // A tap must not pull the focus away from a field being typed into.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_slide.setDuration(slideMs);
    m_slide.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_position = value.toReal();
        update();
    });
}

void ToggleSwitch::setOn(bool on, bool animate)
{
    // A repeated value does nothing and leaves a running slide alone.
    if (on == m_on)
        return;
    m_on = on;
    setChecked(on);
    const qreal target = on ? 1.0 : 0.0;
    m_slide.stop();
    // A hidden switch gets no slide; its knob is put at the end at once.
    if (animate && isVisible()) {
        // Starting from m_position rather than 0 or 1 carries an interrupted slide on from the
        // knob's current spot.
        m_slide.setStartValue(m_position);
        m_slide.setEndValue(target);
        m_slide.start();
    } else {
        m_position = target;
        update();
    }
}

QSize ToggleSwitch::sizeHint() const
{
    // A touch target of at least 48 pixels around the track.
    return {trackWidth + 8, qMax(48, trackHeight + 8)};
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    const KioskPalette palette = KioskColors::of(this).palette;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    QRectF track(0, 0, trackWidth, trackHeight);
    // The track is centred in the widget, which sizeHint makes 8 pixels wider and at least 48
    // tall.
    track.moveCenter(QRectF(rect()).center());
    const qreal t = m_position;
    const QColor fill = mixColors(palette.surfaceHigh, palette.primary, t);
    const QColor outline = mixColors(palette.outline, palette.primary, t);
    painter.setPen(QPen(outline, 2));
    painter.setBrush(isEnabled() ? fill : withAlpha(fill, 0.4));
    const QRectF inner = track.adjusted(1, 1, -1, -1);
    painter.drawRoundedRect(inner, inner.height() / 2, inner.height() / 2);

    // The knob grows from 16 to 24 pixels as it slides on, as Material's does.
    const qreal knob = 16 + 8 * t;
    // The knob's centre runs between the two end-cap centres, 16 to 40 pixels into the 56-wide
    // track; at t 0.5 it sits at 28 and is 20 wide.
    const qreal left = track.left() + trackHeight / 2.0;
    const qreal right = track.right() - trackHeight / 2.0;
    QRectF disc(0, 0, knob, knob);
    disc.moveCenter(QPointF(left + (right - left) * t, track.center().y()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(mixColors(palette.muted, palette.onPrimary, t));
    // While the button is held, darker(110) shades the knob slightly.
    if (isDown())
        painter.setBrush(mixColors(palette.muted, palette.onPrimary, t).darker(110));
    painter.drawEllipse(disc);
}
