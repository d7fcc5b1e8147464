#include "ui/widgets/content_column.h"

#include "ui/widgets/responsive.h"

#include <QVBoxLayout>

ContentColumn::ContentColumn(QWidget *body, QWidget *parent) : QWidget(parent), m_body(body)
{
    setObjectName(QStringLiteral("contentColumn"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (body)
        layout->addWidget(body);
    fit();
}

QSize ContentColumn::minimumSizeHint() const
{
    QSize least = QWidget::minimumSizeHint();
    if (layout() && layout()->hasHeightForWidth())
        least.setHeight(0);
    // The margins are what the window's width left over: counted as a need,
    // they would keep a window that narrows (a screen turned to portrait)
    // at the width it had, wider than the screen.
    const QMargins margins = layout()->contentsMargins();
    least.setWidth(qMax(0, least.width() - margins.left() - margins.right()));
    return least;
}

void ContentColumn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fit();
}

void ContentColumn::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fit();
}

void ContentColumn::fit()
{
    const Responsive r = Responsive::of(this);
    const int gutter = r.gutter();
    const int side = qMax(0, (width() - r.maxContentWidth()) / 2) + gutter;
    const QMargins wanted(side, 0, side, 0);
    if (layout()->contentsMargins() != wanted)
        layout()->setContentsMargins(wanted);
}
