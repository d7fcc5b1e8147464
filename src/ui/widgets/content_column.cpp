#include "content_column.h"

#include "widgets/responsive.h"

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
