#pragma once

#include "core/state/kiosk_step.h"
#include "ui/widgets/modal_overlay.h"

#include <functional>

class BigButton;
class KioskController;
class StyledLabel;

// In the last ten seconds before an unattended sale or profile visit starts
// over, a panel in the middle of the window says so, counts the seconds
// down and offers a large "I'm still here"; a touch anywhere around it
// keeps the visit too (and goes no further: a customer hurrying back must
// not press what lies under it). The footer's countdown goes on beneath.
class IdleWarning : public ModalOverlay {
    Q_OBJECT

public:
    // Shows the warning over `window` whenever the controller's countdown is
    // in its last ten seconds on a page that has one; `held` says when it
    // must not show (staff have setup open over the pages).
    static void watch(QWidget *window, KioskController &controller, std::function<bool()> held = {});
    static bool shownFor(int secondsLeft, KioskStep step);

    IdleWarning(QWidget *window, KioskController &controller);

    BigButton *stayButton() const { return m_stay; }
    StyledLabel *seconds() const { return m_seconds; }
    StyledLabel *message() const { return m_message; }

public Q_SLOTS:
    void sync();

private:
    KioskController &m_controller;
    StyledLabel *m_title = nullptr;
    StyledLabel *m_seconds = nullptr;
    StyledLabel *m_message = nullptr;
    BigButton *m_stay = nullptr;
};
