/*
 * Draws a rounded track in surfaceHigh and, over it, a fill in the primary colour that starts at
 * the left edge with a width set by the share. The share is clamped to 0–1 in the constructor.
 * Colours are read on every paint, and style or palette changes trigger a repaint.
 */
#include "ui/screens/profile/visits_bar.h"

#include "ui/theming/kiosk_colors.h"

#include <QEvent>
#include <QPainter>

VisitsBar::VisitsBar(qreal share, QWidget *parent) : QWidget(parent), m_share(qBound<qreal>(0, share, 1))
{
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void VisitsBar::paintEvent(QPaintEvent *)
{
    const KioskPalette palette = KioskColors::of(this).palette;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track(rect());
    // The radius is capped at half the height: at a height of 10 it becomes 5 rather than 6.
    const qreal r = qMin(cornerRadius, track.height() / 2);
    painter.setBrush(palette.surfaceHigh);
    painter.drawRoundedRect(track, r, r);
    // With a share of zero only the track is drawn.
    if (m_share <= 0)
        return;
    painter.setBrush(palette.primary);
    painter.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * m_share, track.height())), r, r);
}

void VisitsBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        update();
}
