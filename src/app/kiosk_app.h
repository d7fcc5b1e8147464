#pragma once

#include "core/state/kiosk_controller.h"

#include <QPointer>
#include <QWidget>

class PageHost;
class Scheduler;

// The root window: owns the controller, shows one page per step (or the
// first-run setup), cross-fades between pages, restyles on appearance
// changes, restarts the idle countdown on every touch and opens the staff
// setup on Ctrl+Alt+S or five corner taps.
class KioskApp : public QWidget {
    Q_OBJECT

public:
    KioskApp(Scheduler &scheduler, KioskController::Options options, QWidget *parent = nullptr);
    ~KioskApp() override;

    KioskController &controller() { return *m_controller; }
    Scheduler &scheduler() { return m_scheduler; }
    // The page on screen now (the incoming one while a cross-fade runs).
    QWidget *currentPage() const;
    QString currentPageKey() const { return m_pageKey; }
    bool setupOpen() const { return m_setupOpen; }

    // Opens the staff setup over the current page, unless it is already
    // open or the first-run setup is the page.
    void _openSetup();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool _shortcut(QKeyEvent *event);
    void sync();
    void applyTheme(const Appearance &appearance, bool animate);
    QString pageKey() const;
    QWidget *_screen();
    void closeSetup();

    Scheduler &m_scheduler;
    std::unique_ptr<KioskController> m_controller;
    PageHost *m_pages = nullptr;
    QString m_pageKey;
    bool m_setupOpen = false;
    QPointer<QWidget> m_setupPage;
};
