#pragma once

#include "core/api/cart.h"
#include "core/api/catalog.h"
#include "core/api/control_client.h"
#include "core/api/control_health.h"
#include "core/api/failure_text.h"
#include "core/api/member.h"
#include "core/api/order.h"
#include "core/api/profile.h"
#include "core/api/appearance.h"
#include "core/config/kiosk_settings.h"
#include "core/l10n/strings.h"
#include "core/state/await_helpers.h"
#include "core/state/kiosk_connection.h"
#include "core/state/kiosk_profile_visit.h"
#include "core/state/kiosk_sale.h"
#include "core/state/kiosk_step.h"
#include "core/state/visit_flow.h"
#include "core/time/scheduler.h"

#include <QCoro/QCoroTask>
#include <QDebug>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// The one object every screen reads and calls: the step, the flow between
// steps and the idle countdown, and the rooms it owns and hands out: the
// connection to Control (connection()), the sale's cart and order, and the
// member's profile visit (profileVisit()). It emits changed() after every
// change a screen must show, every room's included; stepChanged() and each
// room's own signal say which part moved, for a page that follows only those.
//
// The service accessors below (settings(), serviceState(), t(), ...) hand on
// the connection's, for the many pages that read them.
class KioskController : public QObject, private ConnectionFollower, private VisitFlow, private SafeCalls {
    Q_OBJECT

public:
    using Options = KioskConnection::Options;

    explicit KioskController(Scheduler &scheduler, QObject *parent = nullptr);
    KioskController(Scheduler &scheduler, Options options, QObject *parent = nullptr);
    ~KioskController() override;

    KioskConnection &connection() { return m_connection; }
    const KioskConnection &connection() const { return m_connection; }
    KioskSale &sale() { return m_sale; }
    const KioskSale &sale() const { return m_sale; }
    KioskProfileVisit &profileVisit() { return m_profileVisit; }
    const KioskProfileVisit &profileVisit() const { return m_profileVisit; }

    // Service lifecycle, the connection's.
    QCoro::Task<void> boot() { return m_connection.boot(); }
    QCoro::Task<void> connect() { return m_connection.connect(); }
    QCoro::Task<void> refresh() { return m_connection.refresh(); }
    QCoro::Task<void> saveSettings(KioskSettings settings) { return m_connection.saveSettings(std::move(settings)); }
    void dispose();
    bool disposed() const { return m_disposed; }

    void setDark(bool dark) { m_connection.setDark(dark); }
    void setLanguage(std::optional<QString> code) { m_connection.setLanguage(std::move(code)); }

    Strings t() const { return m_connection.t(); }
    // The clock and timers the controller runs on, for the screens' own timers.
    Scheduler &scheduler() const { return m_scheduler; }
    PinLockout &pinLockout() { return m_connection.pinLockout(); }
    const QUrl &previewEndpoint() const { return m_connection.previewEndpoint(); }
    bool demo() const { return m_connection.demo(); }
    QString assetUrl(const QString &name) const { return m_connection.assetUrl(name); }
    QMap<QString, QString> assetHeaders() const { return m_connection.assetHeaders(); }

    // The sale (purchase flow).
    QList<KioskStep> flow() const;
    std::optional<int> stepIndexOf(KioskStep step) const;
    int stepCount() const { return int(flow().size()); }
    bool needsInvoiceEmail() const { return m_sale.needsInvoiceEmail(); }
    QString firstName() const { return m_sale.firstName(); }
    bool hasAddon(const Product &product) const { return m_sale.hasAddon(product); }

    void start();
    void choose(const Membership &membership) { m_sale.choose(membership); }
    void chooseProduct(const Product &product) { m_sale.chooseProduct(product); }
    void startGiftCard() { m_sale.startGiftCard(); }
    void chooseGiftCard(qint64 amount, std::optional<GiftCardRecipient> recipient)
    {
        m_sale.chooseGiftCard(amount, std::move(recipient));
    }
    QCoro::Task<bool> lookup(QString text) { return m_sale.lookup(std::move(text)); }
    void chooseNew() { m_sale.chooseNew(); }
    void submitDetails(const MemberInput &input) { m_sale.submitDetails(input); }
    void submitPhoto(std::optional<QString> photo) { m_sale.submitPhoto(std::move(photo)); }
    void toggleAddon(const Product &product) { m_sale.toggleAddon(product); }
    void submitAddons() { m_sale.submitAddons(); }
    void submitEmail(const QString &email) { m_sale.submitEmail(email); }
    QCoro::Task<bool> applyCode(QString text) { return m_sale.applyCode(std::move(text)); }
    void removeCode() { m_sale.removeCode(); }
    QCoro::Task<void> pay() { return m_sale.pay(); }
    QCoro::Task<void> retryPayment() { return m_sale.retryPayment(); }
    QCoro::Task<void> cancelPayment() { return m_sale.cancelPayment(); }
    void back();
    void finish();
    void touch() override;

    // The member's own profile.
    void openProfile() { m_profileVisit.openProfile(); }
    QCoro::Task<void> profileByEmail(QString email) { return m_profileVisit.profileByEmail(std::move(email)); }
    QCoro::Task<void> profileScan(QString text) { return m_profileVisit.profileScan(std::move(text)); }
    QCoro::Task<bool> verifyProfileCode(QString code) { return m_profileVisit.verifyProfileCode(std::move(code)); }
    QCoro::Task<void> resendProfileCode() { return m_profileVisit.resendProfileCode(); }
    void renewFromProfile();
    void buyFromProfile(const Product &product);
    void giftCardFromProfile();

    // Fields, read by screens.
    const KioskSettings &settings() const { return m_connection.settings(); }
    std::shared_ptr<ControlClient> client() const { return m_connection.client(); }
    ServiceState serviceState() const { return m_connection.serviceState(); }
    const QString &serviceMessage() const { return m_connection.serviceMessage(); }
    const std::optional<ControlHealth> &health() const { return m_connection.health(); }
    const Appearance &appearance() const { return m_connection.appearance(); }
    AppearanceValue &styledAppearance() { return m_connection.styledAppearance(); }
    const AppearanceValue &styledAppearance() const { return m_connection.styledAppearance(); }
    const Catalog &catalog() const { return m_connection.catalog(); }
    KioskStep step() const override { return m_step; }
    const Cart &cart() const { return m_sale.cart(); }
    const MemberInput &member() const { return m_sale.member(); }
    const std::optional<MemberMatch> &memberMatch() const { return m_sale.memberMatch(); }
    bool newMember() const { return m_sale.newMember(); }
    bool fromProfile() const { return m_sale.fromProfile(); }
    const std::optional<MemberProfile> &profile() const { return m_profileVisit.profile(); }
    const std::optional<ProfileStart> &profileStart() const { return m_profileVisit.profileStart(); }
    const QString &profileEmail() const { return m_profileVisit.profileEmail(); }
    const std::optional<QString> &profileError() const { return m_profileVisit.profileError(); }
    bool profileBusy() const { return m_profileVisit.profileBusy(); }
    const std::optional<Order> &order() const { return m_sale.order(); }
    const std::optional<QString> &error() const { return m_sale.error(); }
    const std::optional<QString> &codeError() const { return m_sale.codeError(); }
    bool checkingCode() const { return m_sale.checkingCode(); }
    // Creating the order or asking for the card payment is under way: pay()
    // and retryPayment() do nothing meanwhile, and the payment page shows
    // progress instead of its buttons.
    bool paymentStarting() const { return m_sale.paymentStarting(); }
    // An answer about the sale's order was lost and the kiosk is asking
    // Control where the order stands: the payment page shows a wait, and
    // neither the order held nor any button counts until Control answers.
    bool orderUnconfirmed() const { return m_sale.orderUnconfirmed(); }
    // The order made no progress (or Control could not be asked about it)
    // for a bounded time: the page says the payment could not be confirmed
    // and offers Finish, while the kiosk keeps asking in the background.
    bool orderStalled() const { return m_sale.orderStalled(); }
    // Control holds the sale's order and its card payment never started
    // (a payment whose request was lost before Control took it, or an order
    // resumed after a restart): the page offers paying on that same order
    // (pay()) and Start over, and the idle countdown runs.
    bool orderAwaitsPayment() const { return m_sale.orderAwaitsPayment(); }
    // Control could not be reached at the last refresh while a customer is
    // in a sale: the sale keeps its data, pages say the kiosk is
    // reconnecting and Pay waits; a second such refresh ends the sale.
    bool reconnecting() const;
    const std::optional<Membership> &chosenMembership() const { return m_sale.chosenMembership(); }
    bool idleTimerRunning() const override { return m_idleTimer.isActive(); }
    bool refreshTimerRunning() const { return m_connection.refreshTimerRunning(); }
    int idleSecondsLeft() const { return m_idleSecondsLeft; }
    bool settingsLoaded() const { return m_connection.settingsLoaded(); }

Q_SIGNALS:
    // After every change a screen must show, of any room or of the flow.
    void changed();
    // The step moved; comes before the rooms' signals and changed() of the
    // same notify, so a page of the step before lets go first.
    void stepChanged();
    // The idle countdown's seconds moved since last told: each second in
    // its last ten, and on the done page, which shows them.
    void idleChanged();

private:
    // The visit's side of the connection's turns.
    void clientClosing() override;
    bool followRefresh() override;
    void refreshTold(const std::shared_ptr<ControlClient> &client, bool reached) override;
    QCoro::Task<void> connected(std::shared_ptr<ControlClient> client) override;

    // The flow's side of the rooms.
    void notify() override;
    void _go(KioskStep step) override;
    void _next(KioskStep from) override;
    void showStep(KioskStep step) override;
    bool _asProfileMember();
    void _resetFlow() override;
    void _armIdle() override;
    int _idleFor(KioskStep step) const;
    void idleTick();

    Scheduler &m_scheduler;
    KioskConnection m_connection;
    bool m_disposed = false;

    KioskSale m_sale{m_scheduler, m_connection, *this};
    KioskProfileVisit m_profileVisit{m_connection, *this};
    KioskStep m_step = KioskStep::attract;
    // The step last told, for stepChanged().
    KioskStep m_toldStep = KioskStep::attract;
    TimerHandle m_idleTimer;
    bool m_idleEverStarted = false;
    int m_idleSecondsLeft = 0;
    int m_toldIdleSecondsLeft = 0;
};
