/*
 * Drives a whole KioskApp from tests as a customer would, on either the demo service or a live
 * Control faked on loopback with scripted orders and replies. Time moves by a virtual clock that
 * until and linger advance in steps, while wall time still bounds every wait. Each controller
 * change reaches notePage, which records the new page with its step counter and reconnects
 * noteWatched after the page's own handlers, so watched labels are read as the page shows them.
 * Taps land only on controls that are visible, enabled and touchable in the middle.
 */
#include "walking_kiosk.h"

#include "core/api/demo_control_client.h"
#include "core/api/demo_data.h"
#include "core/api/json_read.h"
#include "task_helpers.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/keyboard_key.h"
#include "ui/widgets/on_screen_keyboard.h"
#include "ui/widgets/tap_guard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// until gives up after 30000 ms of virtual clock or 5000 ms of wall time, whichever comes first;
// at 20 ms a step that is at most 1501 checks.
constexpr qint64 stepMs = 20;
constexpr qint64 mostVirtualMs = 30'000;
constexpr qint64 mostRealMs = 5'000;

// The demo's own catalogue, as a Control would send it.
QByteArray demoCatalogJson()
{
    // Copies the demo catalogue and clears its demo flag before the fake Control serves it.
    Catalog catalog = DemoData::catalog();
    catalog.demo = false;
    return JsonRead::dump(catalog.toJson());
}

// First key that types exactly text on the current layout, or null; typeOnScreen then toggles
// layouts and asks again.
KeyboardKey *typingKey(const OnScreenKeyboard *keyboard, const QString &text)
{
    for (KeyboardKey *key : keyboard->keys())
        if (key->spec().action == KeySpec::Action::type && key->spec().types == text)
            return key;
    return nullptr;
}

// First key with the given action on the current layout, or null.
KeyboardKey *actionKey(const OnScreenKeyboard *keyboard, KeySpec::Action action)
{
    for (KeyboardKey *key : keyboard->keys())
        if (key->spec().action == action)
            return key;
    return nullptr;
}

} // namespace

WalkingKiosk::WalkingKiosk(Service service, Printer printer) : m_service(service)
{
    QList<QPair<QString, QVariant>> settings{{"setup_done", true}};
    // Demo settings carry no Control URL; the live branch builds a fake Control, answers health,
    // config and catalogue, and starts with a search that finds nobody.
    if (service == Service::demo) {
        if (printer == Printer::none)
            qWarning("the demo always has a printer");
        settings.append({"demo", true});
    } else {
        m_control = std::make_unique<LiveControlFixture>();
        // Health is overridden only when no printer is asked for; otherwise the fixture's own
        // health reply stands.
        if (printer == Printer::none)
            m_control->setHealth(
                FakeReply::json(200, R"({"version":"3.1","kiosk_enabled":true,"terminal":"online","printer":"none"})"));
        m_orders = std::make_unique<ScriptedOrders>(m_control->server, DemoData::catalog());
        m_control->setConfig(
            FakeReply::json(200, R"({"gym_name":"Iron Temple","language":"en","camera_enabled":true})"));
        m_control->setCatalog(FakeReply::json(200, demoCatalogJson()));
        // Walks that identify a member replace this answer through answerMemberSearch.
        answerMemberSearch(R"({"member":null})");
        settings.append({"control_url", m_control->server.url().toString()});
        m_tokens.token = QStringLiteral("secret");
    }
    LiveControlFixture::storeSettings(settings);

    m_app = std::make_unique<KioskApp>(m_clock, KioskController::Options{&m_tokens, {}});
    // Connected before any page exists, so on each change notePage runs ahead of handlers that
    // pages connect later.
    QObject::connect(&m_app->controller(), &KioskController::changed, m_app.get(), [this] { notePage(); });
    m_app->resize(1920, 1080);
    m_app->show();
    if (!QTest::qWaitForWindowActive(m_app.get()))
        qWarning("the kiosk window did not become active");
    // A kiosk that never gets ready only warns here, leaving the first at() of a walk to fail.
    if (!processEventsUntil([this] { return controller().serviceState() == ServiceState::ready; }))
        qWarning("the kiosk did not become ready: %s", qPrintable(controller().serviceMessage()));
    notePage();
}

WalkingKiosk::~WalkingKiosk() = default;

// Records each page once: a change that keeps the same key, or comes with no page, is ignored.
void WalkingKiosk::notePage()
{
    const QString key = m_app->currentPageKey();
    if (key == m_lastKey || !page())
        return;
    m_lastKey = key;
    // Read when the page arrives: the header counts in the flow of that moment.
    auto *counter = page()->findChild<StyledLabel *>(QStringLiteral("stepCounter"));
    m_pages.append(counter ? key + QStringLiteral(": ") + counter->text() : key);

    // The new page connected its sync just now, after the connection above.
    QObject::disconnect(m_afterPage);
    // Connecting anew puts noteWatched behind the page's own handler, so it reads what that
    // handler has just set.
    m_afterPage = QObject::connect(&controller(), &KioskController::changed, m_app.get(), [this] { noteWatched(); });
    noteWatched();
}

// Starts a fresh record for one page; names are object names resolved through find.
void WalkingKiosk::watch(const QString &pageName, const QStringList &names)
{
    m_watchedPage = pageName;
    m_watched = names;
    m_seen.clear();
    noteWatched();
}

void WalkingKiosk::noteWatched()
{
    // Nothing is noted while no names are watched or a different page shows.
    if (m_watched.isEmpty() || !page() || page()->objectName() != m_watchedPage)
        return;
    QStringList shown;
    for (const QString &name : m_watched) {
        const QWidget *control = find(name);
        // Visibility is judged against the page, so a control hidden inside it is skipped.
        if (!control || !control->isVisibleTo(page()))
            continue;
        const auto *label = qobject_cast<const StyledLabel *>(control);
        // Labels give their text, other controls their name; a visible label reading 12 and a
        // visible control named x give "12 / x".
        shown << (label ? label->text() : name);
    }
    const QString note = shown.join(QStringLiteral(" / "));
    // Appended only when it differs from the last note, so repeated changes with the same view
    // count once.
    if (!shown.isEmpty() && (m_seen.isEmpty() || m_seen.last() != note))
        m_seen << note;
}

// Live runs script the outcome on ScriptedOrders; demo runs need the controller's client to be a
// DemoControlClient.
void WalkingKiosk::setNextOutcome(const QString &outcome)
{
    if (m_orders)
        m_orders->setNextOutcome(outcome);
    else if (auto *demo = qobject_cast<DemoControlClient *>(controller().client().get()))
        demo->setNextOutcome(outcome);
    else
        qWarning("the kiosk runs on neither the demo nor the Control");
}

bool WalkingKiosk::until(const std::function<bool()> &done)
{
    QElapsedTimer real;
    real.start();
    // The check comes before each advance, so a condition already true costs no virtual time.
    for (qint64 waited = 0;; waited += stepMs) {
        QCoreApplication::processEvents();
        if (done())
            return true;
        if (waited >= mostVirtualMs || real.elapsed() >= mostRealMs)
            return false;
        // A Control on loopback answers in real time.
        if (m_service == Service::live)
            QTest::qWait(1);
        m_clock.advance(stepMs);
    }
}

// Lets ms of virtual time pass, then on live runs waits for a refresh whose catalogue request came
// after this call began.
bool WalkingKiosk::linger(qint64 ms)
{
    const QString catalog = QStringLiteral("/catalog");
    // Catalogue requests so far; demo runs use 0 and need no answer.
    const int asked = m_control ? m_control->count(catalog) : 0;
    // The catalogue is a refresh's last question, and a refresh ends by
    // notifying: the first notification after it was asked is the answer.
    bool answered = false;
    const QMetaObject::Connection done = QObject::connect(&controller(), &KioskController::changed, [&] {
        // Once true it stays true, whatever later notifications bring.
        answered = answered || (m_control && m_control->count(catalog) > asked);
    });
    for (qint64 waited = 0; waited < ms; waited += stepMs) {
        m_clock.advance(stepMs);
        QCoreApplication::processEvents();
    }
    // Demo runs pass at once; live ones wait within processEventsUntil's limit for the answer.
    const bool ok = !m_control || processEventsUntil([&] { return answered; });
    QObject::disconnect(done);
    if (!ok)
        qWarning("no service refresh was answered by the Control");
    return ok;
}

bool WalkingKiosk::at(const QString &pageName)
{
    if (!until([&] { return page() && page()->objectName() == pageName; })) {
        qWarning("the shell shows %s, not %s", page() ? qPrintable(page()->objectName()) : "nothing",
                 qPrintable(pageName));
        return false;
    }
    // A customer acts once the page is there: when its fade-in (an animation
    // on real time) has ended and the page before it is gone.
    QPointer<QWidget> arrived = page();
    if (!processEventsUntil([&] { return arrived && !arrived->graphicsEffect(); }, 2000)) {
        qWarning("%s did not finish fading in", qPrintable(pageName));
        return false;
    }
    // Fails when another page replaced it during the fade.
    return page() == arrived;
}

bool WalkingKiosk::tap(const QString &name)
{
    // A finger comes after the page has drawn what the last one did.
    QCoreApplication::processEvents();
    QWidget *control = find(name);
    if (!control) {
        qWarning("%s shows no %s", page() ? qPrintable(page()->objectName()) : "no page", qPrintable(name));
        return false;
    }
    // QPointer covers a button deleted while its TapGuard holds, which counts as failure.
    QPointer<QAbstractButton> button = qobject_cast<QAbstractButton *>(control);
    if (button && TapGuard::holding(button)) {
        if (!until([&] { return !button || !TapGuard::holding(button); }) || !button) {
            qWarning("%s never took taps", qPrintable(name));
            return false;
        }
    }
    // Widgets that are not buttons, and buttons not held, are tapped at once.
    return tap(control);
}

bool WalkingKiosk::tap(QWidget *control)
{
    const QString name = control->objectName();
    if (!control->isVisible() || !control->isEnabled()) {
        qWarning("%s is %s", qPrintable(name), control->isVisible() ? "disabled" : "hidden");
        return false;
    }
    // Only the centre is tested: a control half covered still counts when its middle shows.
    const QPoint middle = control->rect().center();
    // Scrolled out of sight, or under another control.
    if (!control->visibleRegion().contains(middle)) {
        qWarning("the middle of %s cannot be touched", qPrintable(name));
        return false;
    }
    // Clicks with no modifiers at the centre, in the control's own coordinates.
    QTest::mouseClick(control, Qt::LeftButton, {}, middle);
    return true;
}

bool WalkingKiosk::typeOnScreen(OnScreenKeyboard *keyboard, const QString &text)
{
    // Each character is typed by finding its key, switching layouts when the current one lacks it.
    for (const QChar c : text) {
        QCoreApplication::processEvents();
        const QString wanted(c);
        KeyboardKey *key = typingKey(keyboard, wanted);
        // At most three toggles per character: shift for a capital when neither symbols nor shift
        // is on, else mode; "A" on a lower-case letter layout taps shift once, then finds A.
        for (int turn = 0; !key && turn < 3; ++turn) {
            const KeyboardState &state = keyboard->state();
            const bool capital = c.isUpper() && !state.symbols && !state.shift;
            KeyboardKey *toggle = actionKey(keyboard, capital ? KeySpec::Action::shift : KeySpec::Action::mode);
            // A missing toggle key or a failed tap stops toggling and leads to the warning below.
            if (!toggle || !tap(toggle))
                break;
            QCoreApplication::processEvents();
            key = typingKey(keyboard, wanted);
        }
        if (!key) {
            qWarning("no key of %s types %s", qPrintable(keyboard->objectName()), qPrintable(wanted));
            return false;
        }
        if (!tap(key))
            return false;
    }
    return true;
}

bool WalkingKiosk::tapKey(OnScreenKeyboard *keyboard, const QString &label)
{
    QCoreApplication::processEvents();
    // Matches the key's label, unlike typeOnScreen, which matches the text a key types.
    KeyboardKey *key = keyboard->keyLabelled(label);
    if (!key) {
        qWarning("%s has no key %s", qPrintable(keyboard->objectName()), qPrintable(label));
        return false;
    }
    return tap(key);
}

void WalkingKiosk::typeKeys(const QString &text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
}

void WalkingKiosk::pressKey(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
}

// Only a live Control answers searches; on the demo the reply is dropped.
void WalkingKiosk::answerMemberSearch(const QByteArray &reply)
{
    if (m_control)
        m_control->server.route("POST", "/members/find", FakeReply::json(200, reply));
}

// The query field of each recorded POST to /members/find, in recorded order; a body that is not a
// JSON object gives an empty string, and demo runs give an empty list.
QStringList WalkingKiosk::memberQueries() const
{
    QStringList queries;
    if (!m_control)
        return queries;
    for (const RecordedRequest &r : m_control->server.requests())
        if (r.target == u"/members/find")
            queries << QJsonDocument::fromJson(r.body).object().value(QStringLiteral("query")).toString();
    return queries;
}
