#pragma once

#include "ui/chrome/kiosk_scaffold.h"
#include "core/state/kiosk_step.h"

#include <QWidget>

class KioskController;

// The door every sale and profile page comes through: it builds the page
// frame once around the page's body and calls sync() on every change of the
// controller, so the page only fills body() and keeps it up to date.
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
    ScaffoldPage(KioskController &controller, KioskScaffold::Options options, QWidget *parent = nullptr);

    KioskController &controller() const { return m_controller; }
    KioskScaffold *scaffold() const { return m_scaffold; }
    QWidget *body() const { return m_scaffold->body(); }
    // The step the page was built for.
    KioskStep step() const { return m_step; }
    // Whether the controller is still at the page's step.
    bool current() const;

protected:
    virtual void sync() {}

private:
    void letGo();

    KioskController &m_controller;
    KioskStep m_step;
    KioskScaffold *m_scaffold = nullptr;
    bool m_letGo = false;
};
