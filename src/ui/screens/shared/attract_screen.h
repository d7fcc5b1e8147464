#pragma once

#include "core/time/scheduler.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class Backdrop;
class KioskController;

// What the kiosk shows between customers: the gym's name and headline over
// an optional photo or video backdrop, Start and My profile when it can
// sell, the out-of-service card when it cannot, and the staff's hidden way
// into setup (five quick taps in the top-left corner).
class AttractScreen : public QWidget {
    Q_OBJECT

public:
    AttractScreen(KioskController &controller, Scheduler &scheduler, std::function<void()> onSetup,
                  QWidget *parent = nullptr);
    ~AttractScreen() override;

    static constexpr int cornerSize = 90;
    static constexpr int cornerWindowMs = 2000;

    int cornerTaps() const { return m_taps; }
    Backdrop *backdrop() const { return m_backdrop; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void sync();
    void rebuild();
    QString contentKey() const;
    bool hasMedia() const;
    void _corner();

    KioskController &m_controller;
    Scheduler &m_scheduler;
    std::function<void()> m_onSetup;
    Backdrop *m_backdrop = nullptr;
    QWidget *m_holder = nullptr;
    QPointer<QWidget> m_content;
    QString m_contentKey;
    int m_taps = 0;
    TimerHandle m_tapTimer;
};
