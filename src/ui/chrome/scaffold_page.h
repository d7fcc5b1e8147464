#pragma once

#include "chrome/kiosk_scaffold.h"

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
class ScaffoldPage : public QWidget {
    Q_OBJECT

public:
    ScaffoldPage(KioskController &controller, KioskScaffold::Options options, QWidget *parent = nullptr);

    KioskController &controller() const { return m_controller; }
    KioskScaffold *scaffold() const { return m_scaffold; }
    QWidget *body() const { return m_scaffold->body(); }

protected:
    virtual void sync() {}

private:
    KioskController &m_controller;
    KioskScaffold *m_scaffold = nullptr;
};
