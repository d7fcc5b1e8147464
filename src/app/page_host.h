#pragma once

#include <QPointer>
#include <QWidget>

class QParallelAnimationGroup;

// Shows one page at a time; a new page fades in over the old one (220 ms,
// ease-out in, ease-in out) and the old one is deleted when the fade ends.
class PageHost : public QWidget {
    Q_OBJECT

public:
    explicit PageHost(QWidget *parent = nullptr);

    static constexpr int fadeMs = 220;

    void show(QWidget *page, bool animate);
    QWidget *current() const { return m_current; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void finishFade();

    QPointer<QWidget> m_current;
    QPointer<QWidget> m_leaving;
    QPointer<QParallelAnimationGroup> m_fade;
};
