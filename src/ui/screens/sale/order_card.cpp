/*
 * Builds the summary's order card as one column: a widget per SummaryRow, each followed by a
 * one-pixel divider, then the total row at the bottom. setRows rebuilds every row only when the
 * list differs from the last one, and passes each row's remove request on as the card's
 * removeCodeRequested. row() finds a built row by the object name that OrderRow takes from its
 * SummaryRow.
 */
#include "ui/screens/sale/order_card.h"

#include "ui/screens/sale/order_row.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/shrink_to_fit_label.h"

#include <QBoxLayout>
#include <QFrame>

namespace {

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setProperty("kind", QStringLiteral("divider"));
    // A fixed height keeps the divider a single pixel whatever room the layout offers.
    line->setFixedHeight(1);
    return line;
}

} // namespace

OrderCard::OrderCard(QWidget *parent) : SurfaceCard(&KioskPalette::surface, parent)
{
    setObjectName(QStringLiteral("summaryOrderCard"));
    m_column = new QVBoxLayout(this);
    // The card's outline lies inside it: the rows start a pixel in.
    m_column->setContentsMargins(1, 1, 1, 1);
    m_column->setSpacing(0);

    auto *totalRow = new QWidget(this);
    totalRow->setObjectName(QStringLiteral("summaryTotalRow"));
    auto *line = new QHBoxLayout(totalRow);
    line->setContentsMargins(OrderRow::padX, totalPadY, OrderRow::padX, totalPadY);
    line->setSpacing(16);
    m_totalLabel = new StyledLabel(StyledLabel::role(&KioskTheme::headlineSmall), totalRow);
    m_totalLabel->setObjectName(QStringLiteral("summaryTotalLabel"));
    // Ignored lets the label shrink to any width, so the amount beside it keeps its full size.
    m_totalLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_total = new ShrinkToFitLabel(StyledLabel::role(&KioskTheme::displaySmall), totalRow);
    m_total->setObjectName(QStringLiteral("summaryTotal"));
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(m_totalLabel, 1, Qt::AlignVCenter);
    line->addWidget(m_total, 0, Qt::AlignVCenter);
    m_column->addWidget(totalRow);
}

void OrderCard::setRows(const QList<SummaryRow> &rows)
{
    // With an empty list nothing is ever built, so each such call passes through and harmlessly
    // clears nothing.
    if (rows == m_rows && !m_built.isEmpty())
        return;
    m_rows = rows;
    // The row whose remove button is being pressed is among them: out of
    // the card at once, deleted once its click has ended.
    for (QWidget *old : std::as_const(m_built)) {
        // Hiding the widget and dropping its parent take it off the card at once; deleteLater
        // waits for the event loop.
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    m_built.clear();
    m_rowWidgets.clear();
    // Inserting from index 0 puts rows ahead of the total row, which was added first. For example,
    // two rows give row, divider, row, divider, total.
    int at = 0;
    for (const SummaryRow &content : rows) {
        auto *row = new OrderRow(content, this);
        connect(row, &OrderRow::removeRequested, this, &OrderCard::removeCodeRequested);
        QFrame *line = divider(this);
        m_column->insertWidget(at++, row);
        m_column->insertWidget(at++, line);
        m_built << row << line;
        m_rowWidgets << row;
    }
}

OrderRow *OrderCard::row(const QString &name) const
{
    for (OrderRow *row : m_rowWidgets)
        if (row->objectName() == name)
            return row;
    return nullptr;
}

void OrderCard::setTotal(const QString &label, const QString &amount)
{
    m_totalLabel->setText(label);
    m_total->setText(amount);
    m_total->setAccessibleName(label + QLatin1Char(' ') + amount);
}
