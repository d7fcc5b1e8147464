#pragma once

#include <QVariantAnimation>
#include <QWidget>

// An indeterminate circular progress indicator in the theme's primary colour.
class ProgressRing : public QWidget {
    Q_OBJECT

public:
    ProgressRing(int diameter, qreal stroke, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    qreal m_stroke;
    qreal m_phase = 0;
    QVariantAnimation m_spin;
};
