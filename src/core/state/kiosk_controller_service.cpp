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

QCoro::Task<void> KioskController::boot()
{
    QPointer<KioskController> self(this);
    TokenStore &store = m_options.tokenStore ? *m_options.tokenStore : TokenStore::system();
    KioskSettings loaded = co_await KioskSettings::load(store);
    if (!self || m_disposed)
        co_return;
    m_settings = std::move(loaded);
    m_styledAppearance.setValue(_styled());
    m_settingsLoaded = true;
    co_await connect();
}

std::shared_ptr<ControlClient> KioskController::makeClient() const
{
    if (m_settings.preview)
        return std::make_shared<PreviewControlClient>(m_scheduler, m_options.previewEndpoint);
    if (m_settings.demo)
        return std::make_shared<DemoControlClient>(m_scheduler);
    return std::make_shared<LiveControlClient>(QUrl(m_settings.controlUrl), m_settings.token);
}

QCoro::Task<void> KioskController::connect()
{
    if (m_disposed)
        co_return;
    QPointer<KioskController> self(this);
    // A newer connect (settings saved again meanwhile) takes over; this one
    // stops at its next step instead of wiring up a client already replaced.
    const quint64 generation = ++m_connectGeneration;
    const auto superseded = [&] { return !self || m_disposed || m_connectGeneration != generation; };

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
    if (superseded())
        co_return;

    m_refreshTimer = m_scheduler.periodic(refreshIntervalMs, [this] { refresh(); });
    m_orderSubscription = QObject::connect(client.get(), &ControlClient::orderEvent, this,
                                           [this](const Order &order) { _onOrderEvent(order); });

    const std::optional<std::optional<Order>> current = co_await _safe(client->currentOrder());
    if (superseded() || !current || !*current)
        co_return;

    // Control still holds a sale of this kiosk that is under way: pick it up
    // on the payment page, where the customer left it.
    m_order = **current;
    m_cart = Cart::fromOrder(*m_order);
    if (!m_chosenMembership && m_cart.mainItem) {
        for (const Membership &membership : m_catalog.memberships) {
            if (m_cart.mainItem->id && membership.id == *m_cart.mainItem->id) {
                m_chosenMembership = membership;
                break;
            }
        }
    }
    _go(KioskStep::payment);
    _startPolling();
}

QCoro::Task<void> KioskController::refresh()
{
    const std::shared_ptr<ControlClient> client = m_client;
    if (!client || m_disposed)
        co_return;
    QPointer<KioskController> self(this);

    std::exception_ptr failure;
    try {
        ControlHealth health = co_await client->health();
        Appearance appearance = co_await client->appearance();
        Catalog catalog = co_await client->catalog();
        if (!self || m_disposed)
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
    if (!self || m_disposed)
        co_return;

    if (failure) {
        const QString reason =
            t().get(m_settings.preview ? QStringLiteral("no_preview") : QStringLiteral("no_control"));
        setServiceState(ServiceState::outOfService,
                        reason + QStringLiteral(" (") + failureText(failure) + QLatin1Char(')'));
    }

    if (m_serviceState != ServiceState::ready && m_step != KioskStep::payment)
        _resetFlow();
    notify();
}

QCoro::Task<void> KioskController::saveSettings(KioskSettings settings)
{
    QPointer<KioskController> self(this);
    m_settings = std::move(settings);
    TokenStore &store = m_options.tokenStore ? *m_options.tokenStore : TokenStore::system();
    co_await m_settings.save(store);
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
    QObject::disconnect(m_orderSubscription);
    if (m_client)
        m_client->dispose();
    m_disposed = true;
}

void KioskController::setDark(bool dark)
{
    const bool serviceDark = m_appearance.brightness == Brightness::dark;
    if (dark == serviceDark)
        m_settings.themeOverride.reset();
    else
        m_settings.themeOverride = dark ? QStringLiteral("dark") : QStringLiteral("light");
    storeSettingsInBackground();
    m_styledAppearance.setValue(_styled());
    notify();
}

void KioskController::setLanguage(std::optional<QString> code)
{
    m_settings.languageOverride = std::move(code);
    storeSettingsInBackground();
    notify();
}

void KioskController::storeSettingsInBackground()
{
    // Not awaited: the switch takes effect at once; a store that fails only
    // loses the choice at the next start.
    TokenStore &store = m_options.tokenStore ? *m_options.tokenStore : TokenStore::system();
    [](KioskSettings settings, TokenStore &store) -> QCoro::Task<void> {
        try {
            co_await settings.save(store);
        } catch (const std::exception &e) {
            qDebug().noquote() << QStringLiteral("settings: ") + QString::fromUtf8(e.what());
        }
    }(m_settings, store);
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
