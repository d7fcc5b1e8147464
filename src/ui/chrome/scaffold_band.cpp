/*
 * Base of the frame's header and footer: a fixed-height band whose layout margins follow the
 * responsive gutter and a one-pixel border line along its inner edge. Margins are fitted again on
 * every resize and show; show also runs the subclass's sync. A palette or style change calls
 * themeChanged and then repaints.
 */
#include "ui/chrome/scaffold_band.h"

#include "ui/theming/kiosk_colors.h"
#include "ui/widgets/responsive.h"

#include <QEvent>
#include <QLayout>
#include <QPainter>

ScaffoldBand::ScaffoldBand(Edge edge, QWidget *parent) : QWidget(parent), m_edge(edge)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ScaffoldBand::fitMargins()
{
    if (!layout())
        return;
    // Setting only on a difference avoids relaying out the band on every resize.
    const QMargins wanted = marginsFor(Responsive::of(this).gutter());
    if (layout()->contentsMargins() != wanted)
        layout()->setContentsMargins(wanted);
}

void ScaffoldBand::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitMargins();
}

void ScaffoldBand::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fitMargins();
    sync();
}

void ScaffoldBand::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        themeChanged();
        update();
    }
}

void ScaffoldBand::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Example: a bottom-edged band 80 px high draws its line at y 79.
    const int y = m_edge == Edge::top ? 0 : height() - line;
    painter.fillRect(QRect(0, y, width(), line), KioskColors::of(this).palette.border);
}
