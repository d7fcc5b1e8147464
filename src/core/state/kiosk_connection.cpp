// The connection to Control: settings, the client, the refresh cycle and the
// service state.

#include "core/state/kiosk_connection.h"

#include "core/api/demo_control_client.h"
#include "core/api/failure_text.h"
#include "core/api/live_control_client.h"
#include "core/api/preview_control_client.h"
#include "build_config.h"
#include "core/config/token_store.h"

#include <QDebug>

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

KioskConnection::KioskConnection(Scheduler &scheduler, Options options, QObject *parent)
    : QObject(parent), m_scheduler(scheduler), m_options(std::move(options))
{
    if (m_options.previewEndpoint.isEmpty())
        m_options.previewEndpoint = defaultPreviewEndpoint();
}

KioskConnection::~KioskConnection()
{
    dispose();
    endTrial();
}

void KioskConnection::tell()
{
    if (!m_disposed)
        Q_EMIT changed();
}

void KioskConnection::tellSettings()
{
    if (!m_disposed)
        Q_EMIT settingsChanged();
}

void KioskConnection::setServiceState(ServiceState state, QString message)
{
    m_serviceState = state;
    m_serviceMessage = std::move(message);
}

TokenStore &KioskConnection::tokenStore() const
{
    return m_options.tokenStore ? *m_options.tokenStore : TokenStore::system();
}

QCoro::Task<void> KioskConnection::boot()
{
    QPointer<KioskConnection> self(this);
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
    tellSettings();
    if (switchedEarly)
        storeSettingsInBackground();
    if (m_settings.tokenUnknown) {
        qDebug().noquote() << QStringLiteral(
            "settings: asking the credential store for the kiosk token again every 15 s");
        m_tokenRetryTimer = m_scheduler.periodic(refreshIntervalMs, [this] { readTokenAgain(); });
    }
    co_await connect();
}

QCoro::Task<void> KioskConnection::readTokenAgain()
{
    if (!m_settings.tokenUnknown)
        m_tokenRetryTimer.cancel();
    if (m_tokenReadInFlight || !m_settings.tokenUnknown)
        co_return;
    QPointer<KioskConnection> self(this);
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
        tellSettings();
        co_return;
    }
    m_settings.token = found.token;
    tellSettings();
    // Only Control itself is asked with the token; demo and preview run
    // without it and keep the sale they may be in.
    if (m_settings.demo || m_settings.preview) {
        qDebug().noquote() << QStringLiteral("settings: the kiosk token was read from the credential store");
        co_return;
    }
    qDebug().noquote() << QStringLiteral("settings: the kiosk token was read from the credential store; connecting");
    co_await connect();
}

std::shared_ptr<ControlClient> KioskConnection::makeClient() const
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

QCoro::Task<void> KioskConnection::connect()
{
    if (m_disposed)
        co_return;
    // A newer connect (settings saved again meanwhile) takes over; this one
    // stops at its next step instead of wiring up a client already replaced.
    ++m_generation;
    const Guard connection = guard();

    if (m_client) {
        m_client->dispose();
        m_client.reset();
    }
    if (m_follower)
        m_follower->clientClosing();
    m_refreshTimer.cancel();

    const ServiceState before = m_serviceState;
    m_serviceState = ServiceState::booting;
    if (before != m_serviceState)
        Q_EMIT serviceChanged();
    tell();

    if (!m_settings.configured()) {
        setServiceState(ServiceState::notConfigured, notConfiguredMessage);
        Q_EMIT serviceChanged();
        tell();
        co_return;
    }

    m_client = makeClient();
    const std::shared_ptr<ControlClient> client = m_client;

    co_await refresh();
    if (!connection.holds())
        co_return;

    m_refreshTimer = m_scheduler.periodic(refreshIntervalMs, [this] { refresh(); });
    if (m_follower)
        co_await m_follower->connected(client);
}

QCoro::Task<void> KioskConnection::refresh()
{
    const std::shared_ptr<ControlClient> client = m_client;
    if (!client || m_disposed)
        co_return;
    // Settings saved meanwhile replace the client; what the old one answers
    // (or "client closed", as it is disposed) says nothing about the new one.
    const Guard connection = guard();
    const auto current = [&] { return connection.holds() && m_client == client; };

    const ServiceState stateBefore = m_serviceState;
    const QString messageBefore = m_serviceMessage;
    const std::optional<ControlHealth> healthBefore = m_health;
    bool appearanceMoved = false;
    bool catalogMoved = false;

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
            appearanceMoved = true;
        }
        catalogMoved = !(catalog == m_catalog);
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

    if (m_serviceState != stateBefore || m_serviceMessage != messageBefore || m_health != healthBefore)
        Q_EMIT serviceChanged();
    if (appearanceMoved)
        Q_EMIT appearanceChanged();
    if (catalogMoved)
        Q_EMIT catalogChanged();

    if (m_follower && !m_follower->followRefresh())
        co_return;
    tell();
    if (m_follower)
        m_follower->refreshTold(client, !failure);
}

QCoro::Task<void> KioskConnection::saveSettings(KioskSettings settings)
{
    QPointer<KioskConnection> self(this);
    m_settings = std::move(settings);
    // A token typed in setup is known, whatever the credential store did at boot.
    if (!m_settings.token.isEmpty())
        m_settings.tokenUnknown = false;
    tellSettings();
    co_await m_settings.save(tokenStore());
    if (!self || m_disposed)
        co_return;
    co_await connect();
}

void KioskConnection::dispose()
{
    if (m_disposed)
        return;
    m_styledAppearance.disconnect();
    m_refreshTimer.cancel();
    m_tokenRetryTimer.cancel();
    // Disposed before the client is closed: the coroutines its failures
    // resume find their guards broken and stop.
    m_disposed = true;
    if (m_client) {
        m_client->dispose();
        // Nothing waits for Control's answers any more, and a long poll left
        // open would hold the client and its connections past the program.
        m_client->abortCallsUnderWay();
    }
}

void KioskConnection::setDark(bool dark)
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
    tellSettings();
    tell();
}

void KioskConnection::setLanguage(std::optional<QString> code)
{
    m_settings.languageOverride = std::move(code);
    if (m_settingsLoaded)
        storeSettingsInBackground();
    else
        m_languageSwitchedEarly = true;
    tellSettings();
    tell();
}

void KioskConnection::storeSettingsInBackground()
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

void KioskConnection::startTrial(std::shared_ptr<ControlClient> client)
{
    endTrial();
    m_trialClient = std::move(client);
}

void KioskConnection::endTrial()
{
    if (m_trialClient) {
        // Whoever asked has stopped listening: the call fails at once rather
        // than holding a connection open until its own time-out.
        m_trialClient->dispose();
        m_trialClient->abortCallsUnderWay();
        m_trialClient.reset();
    }
}

QCoro::Task<ControlHealth> KioskConnection::tryControl(QUrl base, QString token)
{
    // The client's own limits run on the wall clock; whoever asks sets a
    // limit of their own on the kiosk's clock.
    auto client = std::make_shared<LiveControlClient>(base, token);
    startTrial(client);
    // Nothing of this connection is touched after the await: it may be gone.
    ControlHealth health = co_await client->health();
    co_return health;
}

QCoro::Task<PreviewData> KioskConnection::tryPreview()
{
    auto client = std::make_shared<PreviewControlClient>(m_scheduler, m_options.previewEndpoint);
    startTrial(client);
    PreviewData data = co_await client->loadFromPortal();
    co_return data;
}

std::optional<QString> KioskConnection::nextPaymentOutcome() const
{
    return m_client ? m_client->nextSimulatedOutcome() : std::nullopt;
}

void KioskConnection::setNextPaymentOutcome(const QString &outcome)
{
    if (m_client)
        m_client->chooseNextOutcome(outcome);
}

Strings KioskConnection::t() const
{
    return Strings(m_settings.languageOverride.value_or(m_appearance.language), &m_scheduler);
}

bool KioskConnection::demo() const
{
    return m_settings.demo || (m_health && m_health->simulatedPayments());
}

Appearance KioskConnection::_styled() const
{
    if (m_settings.themeOverride == QStringLiteral("dark"))
        return m_appearance.withBrightness(Brightness::dark);
    if (m_settings.themeOverride == QStringLiteral("light"))
        return m_appearance.withBrightness(Brightness::light);
    return m_appearance;
}

QString KioskConnection::assetUrl(const QString &name) const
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

QMap<QString, QString> KioskConnection::assetHeaders() const
{
    if (m_settings.preview)
        return {};
    return {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + m_settings.token}};
}
