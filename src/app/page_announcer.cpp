#include "app/page_announcer.h"

#include "ui/access/kiosk_accessibility.h"
#include "app/kiosk_app.h"

#include <QAccessible>
#include <QEvent>
#include <QTimer>

PageAnnouncer::PageAnnouncer(KioskApp &app) : QObject(&app), m_app(app), m_appName(app.windowTitle())
{
    // Pages read their texts in their own sync(), after the window's: the
    // title is read once they all have.
    connect(&app.controller(), &KioskController::changed, this, &PageAnnouncer::schedule);
    app.installEventFilter(this);
    schedule();
}

void PageAnnouncer::attach(KioskApp &app)
{
    new PageAnnouncer(app);
}

bool PageAnnouncer::eventFilter(QObject *watched, QEvent *event)
{
    // The staff setup opens and closes as a child of the window.
    if (watched == &m_app && (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved))
        schedule();
    return QObject::eventFilter(watched, event);
}

void PageAnnouncer::schedule()
{
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        announce();
    });
}

QString PageAnnouncer::title() const
{
    const QWidget *shown = m_app.currentPage();
    if (auto *setup = m_app.findChild<QWidget *>(QStringLiteral("setupScreen"), Qt::FindDirectChildrenOnly);
        setup && setup->isVisible())
        shown = setup;
    const QString title = KioskAccessibility::pageTitle(shown);
    return title.isEmpty() ? m_appName : title;
}

void PageAnnouncer::announce()
{
    const QString now = title();
    if (now == m_app.windowTitle())
        return;
    m_app.setWindowTitle(now);
}
