#pragma once

#include "ui/screens/sale/summary_rows.h"
#include "ui/widgets/surface_card.h"

class OrderRow;
class QVBoxLayout;
class ShrinkToFitLabel;
class StyledLabel;

// The card on the summary that lists what is bought, for whom, the discount
// and the total, a one-pixel line between rows.
class OrderCard : public SurfaceCard {
    Q_OBJECT

public:
    static constexpr int totalPadY = 20;

    explicit OrderCard(QWidget *parent = nullptr);

    // Makes the rows anew only when they show something else than now, so
    // the many changes of a sale that leave the cart alone cost nothing.
    void setRows(const QList<SummaryRow> &rows);
    void setTotal(const QString &label, const QString &amount);

    const QList<OrderRow *> &rows() const { return m_rowWidgets; }
    OrderRow *row(const QString &name) const;
    StyledLabel *totalLabel() const { return m_totalLabel; }
    ShrinkToFitLabel *total() const { return m_total; }

Q_SIGNALS:
    void removeCodeRequested();

private:
    QVBoxLayout *m_column = nullptr;
    QList<SummaryRow> m_rows;
    QList<OrderRow *> m_rowWidgets;
    QList<QWidget *> m_built; // rows and their dividers
    StyledLabel *m_totalLabel = nullptr;
    ShrinkToFitLabel *m_total = nullptr;
};
