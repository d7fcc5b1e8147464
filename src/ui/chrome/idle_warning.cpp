/*
 * Keeps a countdown panel over the window during the last seconds before an idle visit starts
 * over. watch leaves an IdleWarningWatch owned by the window. On each controller change it checks
 * shownFor and the optional held veto. When due and none exists, it creates one IdleWarning, shows
 * it and raises an accessibility alert; when no longer due, it hides the warning and schedules its
 * deletion. The IdleWarning refreshes its number, title, message and button label on each
 * controller change, and both its button and a press outside its card call the controller's touch.
 */
#include "ui/chrome/idle_warning.h"

#include "ui/chrome/scaffold_footer.h"
#include "core/state/kiosk_controller.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/big_button.h"

#include <QAccessible>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Keeps one warning over the window while it is due, and none otherwise.
class IdleWarningWatch : public QObject {
public:
    // Parented to the window, the watch is destroyed with it, and its connection to the controller
    // with it.
    IdleWarningWatch(QWidget *window, KioskController &controller, std::function<bool()> held)
        : QObject(window), m_window(window), m_controller(controller), m_held(std::move(held))
    {
        connect(&controller, &KioskController::changed, this, &IdleWarningWatch::sync);
        sync();
    }

private:
    void sync()
    {
        // An empty held function means nothing holds the warning back.
        const bool due = IdleWarning::shownFor(m_controller.idleSecondsLeft(), m_controller.step())
                         && !(m_held && m_held());
        if (due && !m_warning) {
            m_warning = new IdleWarning(m_window, m_controller);
            m_warning->show();
            // Said at once, whatever the reader was reading.
            QAccessibleEvent shown(m_warning->card(), QAccessible::Alert);
            QAccessible::updateAccessibility(&shown);
        } else if (!due && m_warning) {
            m_warning->hide();
            // This can run inside the warning's own click (stay → touch → changed), so it is
            // deleted only once control returns to the event loop, not while its button is still
            // emitting.
            m_warning->deleteLater();
            m_warning = nullptr;
        }
    }

    QWidget *m_window;
    KioskController &m_controller;
    std::function<bool()> m_held;
    // QPointer turns null if the warning dies some other way, so a later sync creates a fresh one
    // instead of touching a dead object.
    QPointer<IdleWarning> m_warning;
};

} // namespace

void IdleWarning::watch(QWidget *window, KioskController &controller, std::function<bool()> held)
{
    // No pointer is kept: the window owns the watch.
    new IdleWarningWatch(window, controller, std::move(held));
}

bool IdleWarning::shownFor(int secondsLeft, KioskStep step)
{
    // Wherever the footer counts down: the start page has nothing to keep.
    return step != KioskStep::attract && ScaffoldFooter::countdownShown(secondsLeft, step);
}

IdleWarning::IdleWarning(QWidget *window, KioskController &controller)
    : ModalOverlay(window), m_controller(controller)
{
    setObjectName(QStringLiteral("idleWarning"));
    card()->setObjectName(QStringLiteral("idleWarningCard"));
    card()->setMaximumWidth(560);
    QVBoxLayout *column = content();

    m_seconds = new StyledLabel(StyledLabel::role(&KioskTheme::displayLarge), card());
    m_seconds->setObjectName(QStringLiteral("idleWarningSeconds"));
    m_seconds->setAlignment(Qt::AlignCenter);
    column->addWidget(m_seconds);
    column->addSpacing(8);

    m_title = new StyledLabel(StyledLabel::role(&KioskTheme::headlineSmall), card());
    m_title->setObjectName(QStringLiteral("idleWarningTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    column->addSpacing(12);

    m_message = new StyledLabel(StyledLabel::role(&KioskTheme::bodyLarge, &KioskPalette::muted), card());
    m_message->setObjectName(QStringLiteral("idleWarningMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    column->addWidget(m_message);
    column->addSpacing(28);

    m_stay = new BigButton(QString(), card());
    m_stay->setObjectName(QStringLiteral("idleWarningStay"));
    m_stay->setIconName(QStringLiteral("touch_app"));
    m_stay->setExpand(true);
    column->addWidget(m_stay);

    // Tapping the button and pressing around the card both count as activity for the controller.
    connect(m_stay, &QAbstractButton::clicked, &controller, &KioskController::touch);
    connect(this, &ModalOverlay::outsidePressed, &controller, &KioskController::touch);
    connect(&controller, &KioskController::changed, this, &IdleWarning::sync);
    sync();
}

void IdleWarning::sync()
{
    const Strings t = m_controller.t();
    // Clamped so a countdown that runs past zero never shows a negative number.
    const int left = qMax(0, m_controller.idleSecondsLeft());
    const QString seconds = QString::number(left);
    m_seconds->setText(seconds);
    m_title->setText(t.get(QStringLiteral("idle_warning_title")));
    // The same number fills the large digits and the message's "seconds" placeholder, e.g. 7 in
    // both.
    m_message->setText(t.call(QStringLiteral("idle_warning_text"), {{QStringLiteral("seconds"), seconds}}));
    m_stay->setLabel(t.get(QStringLiteral("idle_warning_stay")));
    // Read as one: the question and how long is left.
    card()->setAccessibleName(m_title->text());
    card()->setAccessibleDescription(m_message->text());
}
