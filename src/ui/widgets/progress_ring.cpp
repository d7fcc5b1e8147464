/*
 * Draws an indeterminate spinner: a round-capped 270-degree arc in the theme's primary colour,
 * turned by an animation that loops from 0 to 1 every 1400 ms. Each animation value is stored in
 * m_phase and triggers a repaint. The animation runs only between showEvent and hideEvent.
 */
#include "ui/widgets/progress_ring.h"

#include "ui/theming/kiosk_colors.h"

#include <QPainter>

ProgressRing::ProgressRing(int diameter, qreal stroke, QWidget *parent) : QWidget(parent), m_stroke(stroke)
{
    setFixedSize(diameter, diameter);
    m_spin.setStartValue(0.0);
    m_spin.setEndValue(1.0);
    m_spin.setDuration(1400);
    // A loop count of -1 repeats until hideEvent stops it.
    m_spin.setLoopCount(-1);
    connect(&m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_phase = v.toReal();
        update();
    });
}

// Spins only while shown, so a hidden ring costs nothing.
void ProgressRing::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_spin.start();
}

void ProgressRing::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_spin.stop();
}

void ProgressRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(KioskColors::of(this).palette.primary, m_stroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Half the stroke plus half a pixel keeps the antialiased stroke inside the widget.
    const qreal inset = m_stroke / 2 + 0.5;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Angles are in sixteenths of a degree, counterclockwise. A negative start turns the arc
    // clockwise: a phase of 0.25 gives -1440, a quarter turn.
    const int start = int(-m_phase * 360 * 16);
    painter.drawArc(box, start, 270 * 16);
}
