#pragma once

#include <QObject>

class KioskApp;

// Names the kiosk's window after the page on screen ("Who are you?", the
// staff setup's title while it is open), so that a screen reader announces
// each new page, and a change of language, as it announces a new window
// title. A page without a title leaves the kiosk's own name.
class PageAnnouncer : public QObject {
public:
    explicit PageAnnouncer(KioskApp &app);

    static void attach(KioskApp &app);

    // The title for what shows now.
    QString title() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void schedule();
    void announce();

    KioskApp &m_app;
    QString m_appName;
    bool m_pending = false;
};
