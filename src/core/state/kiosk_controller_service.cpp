// The service half of the controller: settings, the client, the refresh cycle
// and the service state.

#include "state/kiosk_controller.h"

#include "api/demo_control_client.h"
#include "api/live_control_client.h"
#include "api/preview_control_client.h"
#include "build_config.h"
#include "config/token_store.h"

namespace {

const QString notConfiguredMessage =
    QStringLiteral("Open setup (touch the top-left corner five times).");

constexpr qint64 refreshIntervalMs = 15'000;

QUrl defaultPreviewEndpoint()
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QString::fromUtf8(BuildConfig::cloudHost));
    url.setPath(QStringLiteral("/api/kiosk/preview"));
    return url;
}

} // namespace

KioskController::KioskController(Scheduler &scheduler, QObject *parent)
    : KioskController(scheduler, Options{}, parent)
{
}

KioskController::KioskController(Scheduler &scheduler, Options options, QObject *parent)
    : QObject(parent), m_scheduler(scheduler), m_options(std::move(options))
{
    if (m_options.previewEndpoint.isEmpty())
        m_options.previewEndpoint = defaultPreviewEndpoint();
}

KioskController::~KioskController()
{
    dispose();
}

void KioskController::notify()
{
    if (!m_disposed)
        Q_EMIT changed();
}

void KioskController::setServiceState(ServiceState state, QString message)
{
    m_serviceState = state;
    m_serviceMessage = std::move(message);
}

TokenStore &KioskController::tokenStore() const
{
    return m_options.tokenStore ? *m_options.tokenStore : TokenStore::system();
}

QCoro::Task<void> KioskController::boot()
{
    QPointer<KioskController> self(this);
    KioskSettings loaded = co_await KioskSettings::load(tokenStore());
    if (!self || m_disposed)
        co_return;
    // A switch tapped while the store was being read keeps its choice; the
    // rest comes from the store.
    const bool switchedEarly = m_themeSwitchedEarly || m_languageSwitchedEarly;
    if (m_themeSwitchedEarly)
        loaded.themeOverride = m_settings.themeOverride;
    if (m_languageSwitchedEarly)
        loaded.languageOverride = m_settings.languageOverride;
    m_settings = std::move(loaded);
    m_styledAppearance.setValue(_styled());
    // Wrong PINs before a restart still count.
    m_pinLockout.restore(m_settings.pinFailures, m_settings.pinLockedUntil,
                         [](int failures, std::optional<QDateTime> until) {
                             KioskSettings::storePinLockout(failures, until);
                         });
    m_settingsLoaded = true;
    if (switchedEarly)
        storeSettingsInBackground();
    if (m_settings.tokenUnknown) {
        qDebug().noquote() << QStringLiteral(
            "settings: asking the credential store for the kiosk token again every 15 s");
        m_tokenRetryTimer = m_scheduler.periodic(refreshIntervalMs, [this] { readTokenAgain(); });
    }
    co_await connect();
}

QCoro::Task<void> KioskController::readTokenAgain()
{
    if (!m_settings.tokenUnknown)
        m_tokenRetryTimer.cancel();
    if (m_tokenReadInFlight || !m_settings.tokenUnknown)
        co_return;
    QPointer<KioskController> self(this);
    m_tokenReadInFlight = true;
    const TokenStore::Result found = co_await tokenStore().read();
    if (!self || m_disposed)
        co_return;
    m_tokenReadInFlight = false;
    // Staff may have typed a token in setup meanwhile; theirs counts.
    if (!m_settings.tokenUnknown) {
        m_tokenRetryTimer.cancel();
        co_return;
    }
    if (found.status == TokenStore::Status::unreachable)
        co_return;

    m_tokenRetryTimer.cancel();
    m_settings.tokenUnknown = false;
    if (found.status == TokenStore::Status::notFound) {
        qDebug().noquote() << QStringLiteral("settings: the credential store answered; it holds no kiosk token");
        co_return;
    }
    m_settings.token = found.token;
    // Only Control itself is asked with the token; demo and preview run
    // without it and keep the sale they may be in.
    if (m_settings.demo || m_settings.preview) {
        qDebug().noquote() << QStringLiteral("settings: the kiosk token was read from the credential store");
        co_return;
    }
    qDebug().noquote() << QStringLiteral("settings: the kiosk token was read from the credential store; connecting");
    co_await connect();
}

std::shared_ptr<ControlClient> KioskController::makeClient() const
{
    if (m_options.makeClient)
        return m_options.makeClient();
    if (m_settings.preview)
        return std::make_shared<PreviewControlClient>(m_scheduler, m_options.previewEndpoint);
    if (m_settings.demo)
        return std::make_shared<DemoControlClient>(m_scheduler);
    return std::make_shared<LiveControlClient>(QUrl(m_settings.controlUrl), m_settings.token,
                                               m_options.controlTimeouts);
}

QCoro::Task<void> KioskController::connect()
{
    if (m_disposed)
        co_return;
    // A newer connect (settings saved again meanwhile) takes over; this one
    // stops at its next step instead of wiring up a client already replaced.
    ++m_connectGeneration;
    const AwaitGuard connection = connectGuard();

    if (m_client) {
        m_client->dispose();
        m_client.reset();
    }
    QObject::disconnect(m_orderSubscription);
    m_refreshTimer.cancel();

    m_serviceState = ServiceState::booting;
    notify();

    if (!m_settings.configured()) {
        setServiceState(ServiceState::notConfigured, notConfiguredMessage);
        notify();
        co_return;
    }

    m_client = makeClient();
    const std::shared_ptr<ControlClient> client = m_client;

    co_await refresh();
    if (!connection.holds())
        co_return;

    m_refreshTimer = m_scheduler.periodic(refreshIntervalMs, [this] { refresh(); });
    m_orderSubscription = QObject::connect(client.get(), &ControlClient::orderEvent, this,
                                           [this](const Order &order) { _onOrderEvent(order); });

    // Control may still hold a sale of this kiosk that is under way: pick it
    // up on the payment page, where the customer left it.
    co_await askForOrderInProgress(client);
}

QCoro::Task<void> KioskController::refresh()
{
    const std::shared_ptr<ControlClient> client = m_client;
    if (!client || m_disposed)
        co_return;
    // Settings saved meanwhile replace the client; what the old one answers
    // (or "client closed", as it is disposed) says nothing about the new one.
    const AwaitGuard connection = connectGuard();
    const auto current = [&] { return connection.holds() && m_client == client; };

    std::exception_ptr failure;
    try {
        ControlHealth health = co_await client->health();
        Appearance appearance = co_await client->appearance();
        Catalog catalog = co_await client->catalog();
        if (!current())
            co_return;

        m_health = std::move(health);
        if (!(appearance == m_appearance)) {
            m_appearance = std::move(appearance);
            m_styledAppearance.setValue(_styled());
        }
        m_catalog = std::move(catalog);

        if (!m_health->kioskEnabled)
            setServiceState(ServiceState::outOfService,
                            QStringLiteral("Kiosk is switched off in Korvane Control."));
        else if (!m_health->canSell())
            setServiceState(ServiceState::outOfService,
                            QStringLiteral("Card terminal: ") + m_health->terminal + QLatin1Char('.'));
        else if (m_catalog.isEmpty())
            setServiceState(ServiceState::outOfService, t().get(QStringLiteral("no_catalog")));
        else
            setServiceState(ServiceState::ready, QString());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!current())
        co_return;

    if (failure) {
        const QString reason =
            t().get(m_settings.preview ? QStringLiteral("no_preview") : QStringLiteral("no_control"));
        setServiceState(ServiceState::outOfService,
                        reason + QStringLiteral(" (") + failureText(failure) + QLatin1Char(')'));
    }

    if (m_serviceState == ServiceState::ready) {
        m_sale.keptOutOfService = false;
    } else if (m_step == KioskStep::attract) {
        _resetFlow();
    } else if (m_step != KioskStep::payment && m_step != KioskStep::done) {
        // One failed refresh is often a blink (Control restarting): the
        // customer's choices are kept and Pay waits. Still out at the next
        // one, the sale ends and the attract screen says why.
        if (m_sale.keptOutOfService) {
            finish();
            co_return;
        }
        m_sale.keptOutOfService = true;
    }
    notify();
    // While nobody is in a sale, Control is asked again for an order in
    // progress that it could not tell about before.
    if (!failure && m_orderInProgressUnknown && m_step == KioskStep::attract)
        askForOrderInProgress(client);
}

QCoro::Task<void> KioskController::saveSettings(KioskSettings settings)
{
    QPointer<KioskController> self(this);
    m_settings = std::move(settings);
    // A token typed in setup is known, whatever the credential store did at boot.
    if (!m_settings.token.isEmpty())
        m_settings.tokenUnknown = false;
    co_await m_settings.save(tokenStore());
    if (!self || m_disposed)
        co_return;
    co_await connect();
}

void KioskController::dispose()
{
    if (m_disposed)
        return;
    m_styledAppearance.disconnect();
    m_idleTimer.cancel();
    m_refreshTimer.cancel();
    m_tokenRetryTimer.cancel();
    QObject::disconnect(m_orderSubscription);
    // Disposed before the waits end: the coroutines they resume find their
    // guards broken and stop instead of carrying the sale on.
    m_disposed = true;
    if (m_client) {
        m_client->dispose();
        // Nothing waits for Control's answers any more, and a long poll left
        // open would hold the client and its connections past the program.
        m_client->abortCallsUnderWay();
    }
    m_sleeps.close();
}

void KioskController::setDark(bool dark)
{
    const bool serviceDark = m_appearance.brightness == Brightness::dark;
    if (dark == serviceDark)
        m_settings.themeOverride.reset();
    else
        m_settings.themeOverride = dark ? QStringLiteral("dark") : QStringLiteral("light");
    if (m_settingsLoaded)
        storeSettingsInBackground();
    else
        m_themeSwitchedEarly = true;
    m_styledAppearance.setValue(_styled());
    notify();
}

void KioskController::setLanguage(std::optional<QString> code)
{
    m_settings.languageOverride = std::move(code);
    if (m_settingsLoaded)
        storeSettingsInBackground();
    else
        m_languageSwitchedEarly = true;
    notify();
}

void KioskController::storeSettingsInBackground()
{
    // Not awaited: the switch takes effect at once; a store that fails only
    // loses the choice at the next start. Only ever called once the stored
    // settings are loaded, so it never writes defaults over them.
    [](KioskSettings settings, TokenStore &store) -> QCoro::Task<void> {
        try {
            co_await settings.save(store);
        } catch (const std::exception &e) {
            qDebug().noquote() << QStringLiteral("settings: ") + QString::fromUtf8(e.what());
        }
    }(m_settings, tokenStore());
}

Strings KioskController::t() const
{
    return Strings(m_settings.languageOverride.value_or(m_appearance.language), &m_scheduler);
}

bool KioskController::demo() const
{
    return m_settings.demo || (m_health && m_health->simulatedPayments());
}

Appearance KioskController::_styled() const
{
    if (m_settings.themeOverride == QStringLiteral("dark"))
        return m_appearance.withBrightness(Brightness::dark);
    if (m_settings.themeOverride == QStringLiteral("light"))
        return m_appearance.withBrightness(Brightness::light);
    return m_appearance;
}

QString KioskController::assetUrl(const QString &name) const
{
    if (name.startsWith(QStringLiteral("https://")) || name.startsWith(QStringLiteral("http://")))
        return name;
    QString base = m_settings.controlUrl;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    // A URI component keeps the characters JavaScript's encodeURIComponent
    // keeps; the token is form-encoded, so a blank becomes "+".
    const QByteArray file = QUrl::toPercentEncoding(name, "!~*'()");
    const QByteArray token = QUrl::toPercentEncoding(m_settings.token, " ").replace(' ', '+');
    return base + QStringLiteral("assets/") + QString::fromLatin1(file) + QStringLiteral("?token=")
           + QString::fromLatin1(token);
}

QMap<QString, QString> KioskController::assetHeaders() const
{
    if (m_settings.preview)
        return {};
    return {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + m_settings.token}};
}
