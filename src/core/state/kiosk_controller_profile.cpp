// A member's own profile: finding it by card, QR code or an e-mailed code,
// and buying from it.

#include "core/state/kiosk_controller.h"

#include "core/api/control_errors.h"

namespace {

bool onProfileLookupPage(KioskStep step)
{
    return step == KioskStep::profileFind || step == KioskStep::profileCode;
}

} // namespace

void KioskController::openProfile()
{
    if (serviceState() != ServiceState::ready)
        return;
    _resetFlow();
    _go(KioskStep::profileFind);
}

QCoro::Task<void> KioskController::profileByEmail(QString email)
{
    m_sale.profileEmail = email.trimmed();
    ControlClient::ProfileQuery query;
    query.email = m_sale.profileEmail;
    co_await _profileStart(query);
}

QCoro::Task<void> KioskController::profileScan(QString text)
{
    ControlClient::ProfileQuery query;
    query.scan = text.trimmed();
    co_await _profileStart(query);
}

QCoro::Task<void> KioskController::resendProfileCode()
{
    co_await profileByEmail(m_sale.profileEmail);
}

QCoro::Task<void> KioskController::_profileStart(ControlClient::ProfileQuery query)
{
    const std::shared_ptr<ControlClient> client = m_connection.client();
    if (!client || m_sale.profileBusy)
        co_return;
    const AwaitGuard sale = saleGuard();

    m_sale.profileBusy = true;
    m_sale.profileError.reset();
    notify();

    const QString language = t().language();
    std::optional<ProfileStart> start;
    std::exception_ptr failure;
    try {
        ProfileStart answer = co_await client->profile(language, query);
        start = std::move(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    // A visit that ended meanwhile took its busy flag with it; the flag now
    // belongs to whoever came since.
    if (!sale.holds())
        co_return;
    m_sale.profileBusy = false;
    // The member went back to the attract screen meanwhile: nothing to show.
    if (!onProfileLookupPage(m_step))
        co_return;

    if (start && start->member) {
        m_sale.profile = start->member;
        _go(KioskStep::profile);
        co_return;
    } else if (start && !start->challenge) {
        m_sale.profileError = t().get(QStringLiteral("profile_not_found"));
    } else if (start) {
        m_sale.profileStart = start;
        _go(KioskStep::profileCode);
    } else {
        QString key = QStringLiteral("profile_unreachable");
        try {
            std::rethrow_exception(failure);
        } catch (const ControlException &e) {
            if (e.statusCode() == 429)
                key = QStringLiteral("profile_too_many");
            else if (e.statusCode() == 404 || e.statusCode() == 501)
                key = QStringLiteral("profile_unavailable");
        } catch (...) {
        }
        m_sale.profileError = t().get(key);
    }
    notify();
}

QCoro::Task<bool> KioskController::verifyProfileCode(QString code)
{
    const std::shared_ptr<ControlClient> client = m_connection.client();
    if (!client || !m_sale.profileStart || !m_sale.profileStart->challenge || m_sale.profileBusy)
        co_return false;
    const AwaitGuard sale = saleGuard();

    m_sale.profileBusy = true;
    m_sale.profileError.reset();
    notify();

    const QString challenge = *m_sale.profileStart->challenge;
    const QString trimmed = code.trimmed();
    std::optional<MemberProfile> profile;
    std::exception_ptr failure;
    try {
        MemberProfile answer = co_await client->verifyProfile(challenge, trimmed);
        profile = std::move(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!sale.holds())
        co_return false;
    m_sale.profileBusy = false;
    if (m_step != KioskStep::profileCode)
        co_return false;

    if (profile) {
        m_sale.profile = std::move(profile);
        _go(KioskStep::profile);
        co_return true;
    }

    try {
        std::rethrow_exception(failure);
    } catch (const ProfileRejected &rejected) {
        if (rejected.reason() == u"wrong") {
            m_sale.profileError = rejected.triesLeft()
                                 ? t().call(QStringLiteral("profile_code_wrong_left"),
                                            {{QStringLiteral("n"), QString::number(*rejected.triesLeft())}})
                                 : t().get(QStringLiteral("profile_code_wrong"));
        } else {
            m_sale.profileStart.reset();
            m_sale.profileError = t().get(rejected.reason() == u"too_many" ? QStringLiteral("profile_code_too_many")
                                                                     : QStringLiteral("profile_code_expired"));
            // Straight to the find page: the idle countdown keeps running
            // from where it was.
            m_step = KioskStep::profileFind;
        }
    } catch (...) {
        m_sale.profileError = t().get(QStringLiteral("profile_unreachable"));
    }
    notify();
    co_return false;
}

void KioskController::_asProfileMember()
{
    m_sale.member = MemberInput{.id = m_sale.profile->id, .name = m_sale.profile->name};
    const std::optional<ProfileMembership> current = m_sale.profile->current();
    m_sale.memberMatch = MemberMatch{.id = m_sale.profile->id,
                                .name = m_sale.profile->name,
                                .validUntil = current ? current->endDate : std::nullopt};
    m_sale.newMember = false;
    m_sale.fromProfile = true;
}

void KioskController::renewFromProfile()
{
    if (!m_sale.profile)
        return;
    _asProfileMember();
    _go(KioskStep::catalog);
}

void KioskController::buyFromProfile(const Product &product)
{
    if (!m_sale.profile)
        return;
    _asProfileMember();
    chooseProduct(product);
}

void KioskController::giftCardFromProfile()
{
    if (!m_sale.profile)
        return;
    _asProfileMember();
    startGiftCard();
}
