#pragma once

#include "app/kiosk_app.h"
#include "core/config/memory_token_store.h"
#include "live_control_fixture.h"
#include "scripted_camera.h"
#include "scripted_orders.h"
#include "core/time/manual_scheduler.h"

#include <QMetaType>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class OnScreenKeyboard;
class KeyboardKey;

enum class Service { demo, live };
Q_DECLARE_METATYPE(Service)
// Whether the Control has a fiscal printer; without one the invoice goes
// by e-mail. The demo always has one.
enum class Printer { ready, none };

// The real kiosk window with a customer in front of it: taps land on the
// controls of the page the shell shows now, keys go wherever the keyboard
// focus is, as a reader's or a keyboard's would. It runs on the demo service
// or on a Control on loopback that sells the demo's catalogue and lets the
// kiosk use its camera, so that one walk can be taken on both: the demo
// answers in its own fixed rhythm, a real Control over a socket. The
// Control takes orders from a script (ScriptedOrders) that reports the
// states the demo would, one per long poll.
class WalkingKiosk {
public:
    explicit WalkingKiosk(Service service, Printer printer = Printer::ready);
    ~WalkingKiosk();
    WalkingKiosk(const WalkingKiosk &) = delete;
    WalkingKiosk &operator=(const WalkingKiosk &) = delete;

    KioskApp &app() { return *m_app; }
    KioskController &controller() { return m_app->controller(); }
    ManualScheduler &clock() { return m_clock; }
    Service service() const { return m_service; }

    QWidget *page() const { return m_app->currentPage(); }
    template <typename W>
    W *pageAs() const
    {
        return qobject_cast<W *>(page());
    }
    // Every page the shell brought up, in order, as its step's name and the
    // step counter of its header ("member: Step 2 of 5").
    const QStringList &pagesSeen() const { return m_pages; }

    // Lets time pass, virtual and real, until the shell shows the page of
    // that object name. False when it does not come.
    bool at(const QString &pageName);
    // Moves virtual time 20 ms at a time, and lets sockets answer in between,
    // until `done` holds. False after 30 s of virtual or 5 s of real time.
    bool until(const std::function<bool()> &done);

    // The customer stops to think for `ms` of virtual time, long enough for
    // the kiosk's service refresh: on a Control, until that has been asked
    // and answered over the socket.
    bool linger(qint64 ms);

    // A control of the current page, by object name; null when missing.
    template <typename W = QWidget>
    W *find(const QString &name) const
    {
        return page() ? page()->findChild<W *>(name) : nullptr;
    }
    // Taps the named control of the current page in its middle. False (with
    // a warning saying why) when it is missing, hidden, disabled or covered,
    // so that a customer could not have tapped it. A button that has just
    // come into sight takes no tap for a moment (TapGuard): the customer
    // taps it once it does, as a person who reads it first would.
    bool tap(const QString &name);
    static bool tap(QWidget *control);

    // Taps the keys that type `text` on an on-screen keyboard: shift before
    // a capital, the symbols page for what the letters page lacks.
    static bool typeOnScreen(OnScreenKeyboard *keyboard, const QString &text);
    // Taps the key labelled `label` (the done key, for one).
    static bool tapKey(OnScreenKeyboard *keyboard, const QString &label);
    // Types on a hardware keyboard: into whatever holds the focus.
    static void typeKeys(const QString &text);
    static void pressKey(Qt::Key key);

    // How the next payment ends: one of DemoOutcome::all(), on either service.
    void setNextOutcome(const QString &outcome);
    // The Control's orders; null on the demo.
    ScriptedOrders *orders() const { return m_orders.get(); }

    // From now on, after every change the page of that object name has
    // shown, notes what its controls of these names show, in this order: a
    // label by its text, any other control by its name; hidden ones are left
    // out. A note is kept when it differs from the one before: what the
    // customer saw, so a state the page never showed is not there.
    void watch(const QString &pageName, const QStringList &names);
    const QStringList &seen() const { return m_seen; }

    // The member search of the Control: answers `reply` (JSON) from now on.
    void answerMemberSearch(const QByteArray &reply);
    // What the kiosk asked the Control's member search, in order.
    QStringList memberQueries() const;

private:
    void notePage();
    void noteWatched();

    Service m_service;
    ManualScheduler m_clock;
    MemoryTokenStore m_tokens;
    std::unique_ptr<LiveControlFixture> m_control;
    std::unique_ptr<ScriptedOrders> m_orders;
    CameraDesk m_cameras;
    std::unique_ptr<KioskApp> m_app;
    QString m_lastKey;
    QStringList m_pages;
    QString m_watchedPage;
    QStringList m_watched;
    QStringList m_seen;
    // Connected after the current page's own sync, so that it reads what the
    // page shows after a change.
    QMetaObject::Connection m_afterPage;
};
