#pragma once

#include <QSize>

class QWidget;

// The screen-size rules every page lays itself out by: margins, heading size,
// content width and grid columns, all derived from the window's logical size.
class Responsive {
public:
    explicit Responsive(QSize size) : m_size(size) {}

    // The size of the window `widget` is shown in; for a page not shown yet,
    // the size of the screen it will appear on.
    static Responsive of(const QWidget *widget);

    QSize size() const { return m_size; }

    bool portrait() const { return m_size.height() > m_size.width(); }
    bool compact() const { return shorterSide() < 700; }
    bool wide() const { return m_size.width() >= 1400; }

    // Left and right page margin.
    int gutter() const;
    // Factor for headings: the shorter side against a 900-pixel reference,
    // kept between 0.8 and 1.35.
    qreal headingScale() const;
    // Pages never stretch wider than this on landscape screens.
    int maxContentWidth() const;
    // Columns for a grid of `count` items: never more columns than items,
    // and one for an empty grid.
    int gridColumns(int count) const;

private:
    int shorterSide() const { return qMin(m_size.width(), m_size.height()); }

    QSize m_size;
};
