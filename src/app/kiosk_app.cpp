/*
 * Builds the kiosk's root window around a controller. Each controller change runs sync, which
 * derives a page key from the step (or from first-run setup) and gives PageHost a new page only
 * when that key differs. Appearance changes restyle the window, fading a snapshot of the old look
 * away. An application-wide event filter counts presses inside the pages as activity and catches
 * the setup shortcut, which opens a staff setup overlay as a direct child of the window, above the
 * pages.
 */
#include "app/kiosk_app.h"

#include "app/kiosk_probe.h"
#include "app/page_announcer.h"
#include "ui/access/kiosk_accessibility.h"
#include "ui/chrome/idle_warning.h"
#include "app/page_host.h"
#include "ui/screens/shared/attract_screen.h"
#include "ui/screens/sale/addons_screen.h"
#include "ui/screens/sale/catalog_screen.h"
#include "ui/screens/sale/details_screen.h"
#include "ui/screens/sale/done_screen.h"
#include "ui/screens/sale/email_screen.h"
#include "ui/screens/sale/giftcard_screen.h"
#include "ui/screens/sale/member_screen.h"
#include "ui/screens/sale/payment_screen.h"
#include "ui/screens/sale/photo_screen.h"
#include "ui/screens/profile/profile_code_screen.h"
#include "ui/screens/profile/profile_find_screen.h"
#include "ui/screens/profile/profile_screen.h"
#include "ui/screens/setup/setup_screen.h"
#include "ui/screens/sale/summary_screen.h"
#include "core/theme/kiosk_theme.h"
#include "ui/theming/theme_host.h"
#include "ui/widgets/hardware_focus.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace {

// Length in milliseconds of the snapshot fade in applyTheme.
constexpr int themeFadeMs = 200;

// Walks the QObject parent chain starting at object itself, so the ancestor counts as inside
// itself.
bool isInside(const QObject *object, const QWidget *ancestor)
{
    for (const QObject *o = object; o; o = o->parent())
        if (o == ancestor)
            return true;
    return false;
}

} // namespace

KioskApp::KioskApp(Scheduler &scheduler, KioskController::Options options, QWidget *parent)
    : QWidget(parent),
      m_scheduler(scheduler),
      m_controller(std::make_unique<KioskController>(scheduler, std::move(options)))
{
    setObjectName(QStringLiteral("kioskRoot"));
    setWindowTitle(QStringLiteral("Korvane Kiosk"));
    KioskAccessibility::install();
    loadKioskFonts();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new PageHost(this);
    layout->addWidget(m_pages);

    // Not animated: the window is not shown yet, and applyTheme would skip the snapshot anyway.
    applyTheme(m_controller->styledAppearance().value(), false);
    connect(&m_controller->styledAppearance(), &AppearanceValue::changed, this,
            [this](const Appearance &appearance) { applyTheme(appearance, true); });
    connect(m_controller.get(), &KioskController::changed, this, &KioskApp::sync);
    // Shows the first page before any controller change; m_pageKey is still empty, so it appears
    // without a fade.
    sync();
    KioskProbe::attach(*this);
    PageAnnouncer::attach(*this);
    // Staff at work in setup are not warned about the sale under it.
    IdleWarning::watch(this, *m_controller, [this] { return m_setupOpen; });

    // Sees every key and pointer press of the application before any control.
    qApp->installEventFilter(this);
    // Booted last, once sync, the probe, the announcer and the idle warning are connected, so the
    // changes it causes reach all of them.
    m_controller->boot();
}

KioskApp::~KioskApp()
{
    qApp->removeEventFilter(this);
    // Pages hold references to the controller: they go first.
    delete m_pages;
    m_pages = nullptr;
    delete m_setupPage;
    m_controller->dispose();
}

QWidget *KioskApp::currentPage() const
{
    return m_pages ? m_pages->current() : nullptr;
}

void KioskApp::applyTheme(const Appearance &appearance, bool animate)
{
    QLabel *snapshot = nullptr;
    // Only a visible window with a size has a look worth grabbing; otherwise the new theme simply
    // takes effect.
    if (animate && isVisible() && width() > 0) {
        // The old look fades out over the new one.
        snapshot = new QLabel(this);
        // Grabbed before the new theme is installed, so the label holds the old look.
        snapshot->setPixmap(grab());
        snapshot->setGeometry(rect());
        snapshot->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    ThemeHost::install(this, KioskTheme::build(appearance));
    if (!snapshot)
        return;
    snapshot->show();
    snapshot->raise();
    auto *effect = new QGraphicsOpacityEffect(snapshot);
    snapshot->setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", snapshot);
    fade->setDuration(themeFadeMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    // The effect and the animation are children of the snapshot, so deleting it when the fade ends
    // removes all three.
    connect(fade, &QAbstractAnimation::finished, snapshot, &QObject::deleteLater);
    fade->start();
}

QString KioskApp::pageKey() const
{
    // First-run setup outranks the step, but only once settings are read; before that the step's
    // name is the key.
    if (m_controller->settingsLoaded() && !m_controller->settings().setupDone)
        return QStringLiteral("setup");
    return kioskStepName(m_controller->step());
}

QWidget *KioskApp::_screen()
{
    KioskController &c = *m_controller;
    if (c.settingsLoaded() && !c.settings().setupDone)
        return new SetupScreen(c, true, m_pages);
    // Every step named, no default: a step without its page is a warning.
    switch (c.step()) {
    case KioskStep::attract:
        return new AttractScreen(c, m_scheduler, [this] { _openSetup(); }, m_pages);
    case KioskStep::catalog:
        return new CatalogScreen(c, m_pages);
    case KioskStep::giftcard:
        return new GiftCardScreen(c, m_pages);
    case KioskStep::member:
        return new MemberScreen(c, m_pages);
    case KioskStep::details:
        return new DetailsScreen(c, m_pages);
    case KioskStep::addons:
        return new AddonsScreen(c, m_pages);
    case KioskStep::email:
        return new EmailScreen(c, m_pages);
    case KioskStep::photo:
        return new PhotoScreen(c, m_pages);
    case KioskStep::summary:
        return new SummaryScreen(c, m_pages);
    case KioskStep::payment:
        return new PaymentScreen(c, m_pages);
    case KioskStep::done:
        return new DoneScreen(c, m_pages);
    case KioskStep::profileFind:
        return new ProfileFindScreen(c, m_pages);
    case KioskStep::profileCode:
        return new ProfileCodeScreen(c, m_pages);
    case KioskStep::profile:
        return new ProfileScreen(c, m_pages);
    }
    Q_UNREACHABLE();
}

void KioskApp::sync()
{
    const QString key = pageKey();
    // The same key keeps the current page; a missing page is rebuilt even under the same key.
    if (key == m_pageKey && currentPage())
        return;
    // The very first page shows without a cross-fade, as there is nothing to fade from.
    const bool first = m_pageKey.isEmpty();
    m_pageKey = key;
    m_pages->show(_screen(), !first);
}

void KioskApp::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The setup overlay is outside the layout, so it is stretched to the window by hand.
    if (m_setupPage)
        m_setupPage->setGeometry(rect());
}

bool KioskApp::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (_shortcut(static_cast<QKeyEvent *>(event)))
            return true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        // Every press on a page counts as activity; a setup page over the
        // pages is not a page, so the sale's countdown runs on under it.
        if (watched->isWidgetType() && m_pages && isInside(watched, m_pages))
            m_controller->touch();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool KioskApp::_shortcut(QKeyEvent *event)
{
    // Holding the key down opens setup once, not once per repeat.
    if (event->isAutoRepeat() || event->key() != Qt::Key_S)
        return false;
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Needs Alt together with Ctrl or Meta: Ctrl+Alt+S and Meta+Alt+S open setup, Alt+S alone does
    // not.
    if (!(mods & Qt::AltModifier) || !(mods & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    _openSetup();
    return true;
}

void KioskApp::_openSetup()
{
    // A second request while setup is open is ignored, as is one after the destructor has cleared
    // m_pages.
    if (!m_pages || m_setupOpen)
        return;
    // Until the stored settings are read, setup would check the build's
    // default PIN and offer defaults that a save would write over the real
    // settings.
    if (!m_controller->settingsLoaded())
        return;
    // During first-run setup the setup page is already the page.
    if (!m_controller->settings().setupDone)
        return;
    m_setupOpen = true;
    // A child of the window rather than of the pages, so presses in it do not restart the sale's
    // idle countdown.
    auto *setup = new SetupScreen(*m_controller, false, this);
    connect(setup, &SetupScreen::closed, this, &KioskApp::closeSetup);
    // A page over the pages wears the kiosk theme like the pages do.
    ThemeHost::markPage(setup);
    m_setupPage = setup;
    setup->setGeometry(rect());
    setup->show();
    setup->raise();
    setup->setFocus();
}

void KioskApp::closeSetup()
{
    if (m_setupPage) {
        QWidget *setup = m_setupPage;
        setup->hide();
        // Deleted later, because closeSetup runs from the setup's own closed signal.
        setup->deleteLater();
        // Typing goes to the page under it again, not to whatever control
        // Qt's focus chain finds next.
        HardwareFocus::giveBack(this, setup);
    }
    // Reset unconditionally, so a later _openSetup can open setup again.
    m_setupPage = nullptr;
    m_setupOpen = false;
}
