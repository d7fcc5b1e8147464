#pragma once

#include "core/api/catalog.h"
#include "core/api/control_client.h"
#include "core/api/control_health.h"
#include "core/api/appearance.h"
#include "core/api/live_control_client.h"
#include "core/api/preview_data.h"
#include "core/config/kiosk_settings.h"
#include "core/l10n/strings.h"
#include "core/state/appearance_value.h"
#include "core/state/pin_lockout.h"
#include "core/state/service_state.h"
#include "core/time/scheduler.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class TokenStore;

// What a customer's visit does at the connection's turns. The controller is
// one; a connection without a follower only tells its own changes.
class ConnectionFollower {
public:
    virtual ~ConnectionFollower() = default;

    // The client is about to be closed or replaced: nothing of the visit may
    // listen to it any more.
    virtual void clientClosing() = 0;
    // A refresh has set the service state. The visit follows it before
    // anything is told; false when the visit ended instead and told that
    // itself, and nothing more is told.
    virtual bool followRefresh() = 0;
    // The refresh's change has been told; the visit may ask Control more.
    virtual void refreshTold(const std::shared_ptr<ControlClient> &client, bool reached) = 0;
    // A new client had its first refresh and its refresh timer runs; the
    // connect that made it ends when this does.
    virtual QCoro::Task<void> connected(std::shared_ptr<ControlClient> client) = 0;
};

// The kiosk's connection to Control: the settings and the token store, the
// client they name, the refresh cycle, and what Control last said (service
// state, health, appearance, catalog). The controller owns it and hands it
// out; the sale and profile pages only read it.
//
// changed() comes after every change of the connection's own that a screen
// must show; the finer signals come as their values change, for a screen that
// follows only one of them.
class KioskConnection : public QObject {
    Q_OBJECT

public:
    struct Options {
        // Where the token lives; the system credential store when null.
        TokenStore *tokenStore = nullptr;
        // The cloud portal's preview endpoint; tests point it at a local server.
        QUrl previewEndpoint;
        // Time limits of the live client's requests; tests shorten them.
        ControlTimeouts controlTimeouts;
        // Makes the client in place of the one the settings name: tests
        // put a Control of their own behind the controller this way.
        std::function<std::shared_ptr<ControlClient>()> makeClient;
    };

    KioskConnection(Scheduler &scheduler, Options options, QObject *parent = nullptr);
    ~KioskConnection() override;

    // The visit that follows the connection's turns; none by default.
    void follow(ConnectionFollower *follower) { m_follower = follower; }

    QCoro::Task<void> boot();
    QCoro::Task<void> connect();
    QCoro::Task<void> refresh();
    QCoro::Task<void> saveSettings(KioskSettings settings);
    // Closes the client and stops the timers for good; nothing is told after.
    void dispose();
    bool disposed() const { return m_disposed; }

    // The light/dark and language switches: a kiosk's own choice over what
    // Control sends, stored with the settings.
    void setDark(bool dark);
    void setLanguage(std::optional<QString> code);

    // Tries values staff typed but did not save, on a client of its own:
    // Control's health at `base` with `token`, or the gym's preview from the
    // cloud portal. The running connection does not change. One trial at a
    // time: a new one, or endTrial(), closes the one before, whose call
    // then fails at once.
    QCoro::Task<ControlHealth> tryControl(QUrl base, QString token);
    QCoro::Task<PreviewData> tryPreview();
    void endTrial();

    // How the next payment ends where payments are simulated (demo and
    // preview): the running client's choice, none for a real terminal.
    std::optional<QString> nextPaymentOutcome() const;
    void setNextPaymentOutcome(const QString &outcome);

    // Taken before an await and asked after it: whether the connection it
    // was taken on is still the current one and not disposed.
    class Guard {
    public:
        explicit Guard(const KioskConnection *connection)
            : m_connection(connection), m_taken(connection->m_generation)
        {
        }
        bool holds() const
        {
            return m_connection && !m_connection->m_disposed && m_connection->m_generation == m_taken;
        }

    private:
        QPointer<const KioskConnection> m_connection;
        quint64 m_taken;
    };
    Guard guard() const { return Guard(this); }
    // Counts the connects: each new client has a new one.
    quint64 generation() const { return m_generation; }

    Strings t() const;
    Scheduler &scheduler() const { return m_scheduler; }
    // Wrong staff PINs so far; kept here, with the settings that store them,
    // so that reopening setup does not forget them.
    PinLockout &pinLockout() { return m_pinLockout; }
    // Where preview mode loads the gym's preview from.
    const QUrl &previewEndpoint() const { return m_options.previewEndpoint; }
    bool demo() const;
    QString assetUrl(const QString &name) const;
    QMap<QString, QString> assetHeaders() const;

    const KioskSettings &settings() const { return m_settings; }
    bool settingsLoaded() const { return m_settingsLoaded; }
    std::shared_ptr<ControlClient> client() const { return m_client; }
    ServiceState serviceState() const { return m_serviceState; }
    const QString &serviceMessage() const { return m_serviceMessage; }
    const std::optional<ControlHealth> &health() const { return m_health; }
    const Appearance &appearance() const { return m_appearance; }
    AppearanceValue &styledAppearance() { return m_styledAppearance; }
    const AppearanceValue &styledAppearance() const { return m_styledAppearance; }
    const Catalog &catalog() const { return m_catalog; }
    bool refreshTimerRunning() const { return m_refreshTimer.isActive(); }

Q_SIGNALS:
    void changed();
    // The service state or its message, or Control's health.
    void serviceChanged();
    void settingsChanged();
    // What Control sends for the kiosk's looks and language.
    void appearanceChanged();
    void catalogChanged();

private:
    std::shared_ptr<ControlClient> makeClient() const;
    TokenStore &tokenStore() const;
    QCoro::Task<void> readTokenAgain();
    Appearance _styled() const;
    void storeSettingsInBackground();
    void tell();
    void tellSettings();
    void setServiceState(ServiceState state, QString message);
    void startTrial(std::shared_ptr<ControlClient> client);

    Scheduler &m_scheduler;
    Options m_options;
    ConnectionFollower *m_follower = nullptr;
    PinLockout m_pinLockout{m_scheduler};
    bool m_disposed = false;
    quint64 m_generation = 0;

    KioskSettings m_settings;
    std::shared_ptr<ControlClient> m_client;
    ServiceState m_serviceState = ServiceState::booting;
    QString m_serviceMessage;
    std::optional<ControlHealth> m_health;
    Appearance m_appearance;
    AppearanceValue m_styledAppearance;
    Catalog m_catalog;
    TimerHandle m_refreshTimer;
    // Asks the credential store again while it could not be read at boot.
    TimerHandle m_tokenRetryTimer;
    bool m_tokenReadInFlight = false;
    // Switches tapped before the stored settings arrived: their choice is
    // laid over the loaded settings instead of being lost or overwriting them.
    bool m_themeSwitchedEarly = false;
    bool m_languageSwitchedEarly = false;
    bool m_settingsLoaded = false;
    // The client of the connection test under way, if any.
    std::shared_ptr<ControlClient> m_trialClient;
};
