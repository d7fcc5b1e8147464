#include "ui/widgets/responsive.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

Responsive Responsive::of(const QWidget *widget)
{
    const QWidget *window = widget ? widget->window() : nullptr;
    // A page is built before the shell places it; until its window has a
    // size of its own, the screen is the best guess of where it will be.
    if (window && (window->isVisible() || window->testAttribute(Qt::WA_Resized)) && !window->size().isEmpty())
        return Responsive(window->size());
    const QScreen *screen = window ? window->screen() : QGuiApplication::primaryScreen();
    return Responsive(screen ? screen->size() : QSize(1920, 1080));
}

int Responsive::gutter() const
{
    if (compact())
        return 20;
    return m_size.width() >= 1400 ? 56 : 36;
}

qreal Responsive::headingScale() const
{
    return std::clamp(shorterSide() / 900.0, 0.8, 1.35);
}

int Responsive::maxContentWidth() const
{
    return portrait() ? m_size.width() : 1480;
}

int Responsive::gridColumns(int count) const
{
    const int base = portrait() ? (compact() ? 1 : 2) : (m_size.width() >= 1000 ? 3 : 2);
    if (count >= base)
        return base;
    if (count <= 0)
        return 1;
    return count;
}
