/*
 * Tags a page's hardware input with a dynamic property and later returns the focus to such a
 * widget: the caller's preferred one if it is still marked and visible, else the last usable one
 * `findChildren` returns, else the window itself.
 */
#include "ui/widgets/hardware_focus.h"

#include <QWidget>

namespace {

constexpr char marker[] = "kioskHardwareInput";

bool usable(const QWidget *widget, const QWidget *leaving)
{
    // Rejects the leaving widget and anything inside it, so the focus never lands back in the
    // overlay that is closing.
    return widget && HardwareFocus::isMarked(widget) && widget->isVisible()
           && !(leaving && (widget == leaving || leaving->isAncestorOf(widget)));
}

} // namespace

namespace HardwareFocus {

void mark(QWidget *input)
{
    input->setProperty(marker, true);
}

bool isMarked(const QWidget *widget)
{
    return widget->property(marker).toBool();
}

void giveBack(QWidget *window, const QWidget *leaving, QWidget *preferred)
{
    if (!window)
        return;
    QWidget *target = usable(preferred, leaving) ? preferred : nullptr;
    if (!target) {
        // During a cross-fade both pages are shown; the incoming one was
        // added last.
        for (QWidget *widget : window->findChildren<QWidget *>())
            if (usable(widget, leaving))
                target = widget;
    }
    (target ? target : window)->setFocus(Qt::OtherFocusReason);
}

} // namespace HardwareFocus
