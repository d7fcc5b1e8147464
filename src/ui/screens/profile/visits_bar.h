#pragma once

#include <QWidget>

// How many visits are left of those bought: a rounded bar filled in the
// primary colour on a paler track.
class VisitsBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 10;
    static constexpr qreal cornerRadius = 6;

    // `share` from 0 (empty) to 1 (full).
    explicit VisitsBar(qreal share, QWidget *parent = nullptr);
    qreal share() const { return m_share; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    qreal m_share;
};
