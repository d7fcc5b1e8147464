#pragma once

#include "ui/chrome/kiosk_scaffold.h"
#include "core/state/kiosk_step.h"

#include <QFlags>
#include <QWidget>

class KioskController;

// The door every sale and profile page comes through: it builds the page
// frame once around the page's body and calls sync() whenever what the page
// shows changes, so the page only fills body() and keeps it up to date.
//
// A page re-syncs when the step moves and on the connection's changes of
// service, settings (the language among them), appearance and catalog, and
// on the changes of the rooms it follows: by default all of them, or those
// it names with followOnly() in its constructor. A page of the profile that
// follows only the profile visit is not woken by a change of the cart.
//
// A page builds its content into body() in its constructor and then calls
// sync() itself once (a base class cannot reach an override while it is
// being constructed). sync() must re-read every text, so that a change of
// language shows at once.
//
// A page belongs to the step the controller was at when it was built. Once
// the controller is at another step the page is on its way out (the shell
// fades it out over the next one): neither sync() nor the frame's header and
// footer follow the controller any more, so the page keeps what it showed
// instead of flashing the emptied sale of the step after.
class ScaffoldPage : public QWidget {
    Q_OBJECT

public:
    // The parts of the controller a page may show besides the frame.
    enum class Follow {
        sale = 0x1,
        profile = 0x2,
        // The idle countdown's seconds, for a page that shows them.
        idle = 0x4,
    };
    Q_DECLARE_FLAGS(Follows, Follow)

    ScaffoldPage(KioskController &controller, KioskScaffold::Options options, QWidget *parent = nullptr);

    KioskController &controller() const { return m_controller; }
    KioskScaffold *scaffold() const { return m_scaffold; }
    QWidget *body() const { return m_scaffold->body(); }
    // The step the page was built for.
    KioskStep step() const { return m_step; }
    // Whether the controller is still at the page's step.
    bool current() const;
    Follows follows() const { return m_follows; }

Q_SIGNALS:
    // After each sync() a change of what the page follows called for.
    void synced();

protected:
    virtual void sync() {}
    // The rooms whose changes re-sync the page, besides the step and the
    // connection; none leaves the frame's alone.
    void followOnly(Follows follows) { m_follows = follows; }

private:
    void follow();
    void followRoom(Follow room);
    void letGo();

    KioskController &m_controller;
    KioskStep m_step;
    KioskScaffold *m_scaffold = nullptr;
    Follows m_follows = Follows(Follow::sale) | Follow::profile | Follow::idle;
    bool m_letGo = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ScaffoldPage::Follows)
