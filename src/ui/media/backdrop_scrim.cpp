/*
 * Paints a vertical black gradient over the whole widget, lighter at the top and darker at the
 * bottom, while letting every mouse event pass through to what lies beneath.
 */
#include "ui/media/backdrop_scrim.h"

#include <QLinearGradient>
#include <QPainter>

BackdropScrim::BackdropScrim(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void BackdropScrim::paintEvent(QPaintEvent *)
{
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0.25));
    shade.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.65));
    QPainter painter(this);
    painter.fillRect(rect(), shade);
}
