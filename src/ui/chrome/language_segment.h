#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

// One language code in the language switch. The current language's segment
// is filled; the fill and the text colour glide over 200 ms when it changes.
class LanguageSegment : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int fadeMs = 200;

    LanguageSegment(const QString &code, const QString &name, bool onDark, QWidget *parent = nullptr);

    QString code() const { return m_code; }
    bool isCurrent() const { return m_current; }
    // Without `animate` the new look shows at once (a page being built).
    void setCurrent(bool current, bool animate);

    // Between the segment's edges and what it draws: the switch's frame
    // and its touch margins on the outer sides.
    void setDrawnMargins(const QMargins &margins);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Being current is the controller's business: a tap only asks for it.
    void nextCheckState() override {}

private:
    const QString m_code;
    const bool m_onDark;
    QMargins m_drawnMargins;
    bool m_current = false;
    qreal m_fill = 0; // 0: plain, 1: filled as current
    QVariantAnimation m_fade;
};
