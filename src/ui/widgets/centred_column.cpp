#include "ui/widgets/centred_column.h"

#include <QGridLayout>
#include <QVBoxLayout>
#include <QWidget>

QVBoxLayout *centredColumn(QWidget *parent, int maxWidth)
{
    auto *grid = new QGridLayout(parent);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    auto *column = new QWidget(parent);
    column->setObjectName(QStringLiteral("centredColumn"));
    column->setMaximumWidth(maxWidth);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    grid->addWidget(column, 1, 1);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(2, 1);
    // The middle takes all it may before the sides share the rest; with
    // equal shares a wide screen would leave it narrower than its limit.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1 << 16);
    grid->setColumnStretch(2, 1);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}
