// A member's own profile: finding it by card, QR code or an e-mailed code,
// and buying from it.

#include "state/kiosk_controller.h"

#include "api/control_errors.h"

namespace {

bool onProfileLookupPage(KioskStep step)
{
    return step == KioskStep::profileFind || step == KioskStep::profileCode;
}

} // namespace

void KioskController::openProfile()
{
    if (m_serviceState != ServiceState::ready)
        return;
    _resetFlow();
    _go(KioskStep::profileFind);
}

QCoro::Task<void> KioskController::profileByEmail(QString email)
{
    m_profileEmail = email.trimmed();
    ControlClient::ProfileQuery query;
    query.email = m_profileEmail;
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
    co_await profileByEmail(m_profileEmail);
}

QCoro::Task<void> KioskController::_profileStart(ControlClient::ProfileQuery query)
{
    const std::shared_ptr<ControlClient> client = m_client;
    if (!client || m_profileBusy)
        co_return;
    QPointer<KioskController> self(this);
    const quint64 sale = m_saleGeneration;

    m_profileBusy = true;
    m_profileError.reset();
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
    if (!self || m_disposed)
        co_return;
    // The member walked away meanwhile: nothing to show any more.
    if (m_saleGeneration != sale || !onProfileLookupPage(m_step)) {
        m_profileBusy = false;
        co_return;
    }

    m_profileBusy = false;
    if (start && start->member) {
        m_profile = start->member;
        _go(KioskStep::profile);
        co_return;
    } else if (start && !start->challenge) {
        m_profileError = t().get(QStringLiteral("profile_not_found"));
    } else if (start) {
        m_profileStart = start;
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
        m_profileError = t().get(key);
    }
    notify();
}

QCoro::Task<bool> KioskController::verifyProfileCode(QString code)
{
    const std::shared_ptr<ControlClient> client = m_client;
    if (!client || !m_profileStart || !m_profileStart->challenge || m_profileBusy)
        co_return false;
    QPointer<KioskController> self(this);
    const quint64 sale = m_saleGeneration;

    m_profileBusy = true;
    m_profileError.reset();
    notify();

    const QString challenge = *m_profileStart->challenge;
    const QString trimmed = code.trimmed();
    std::optional<MemberProfile> profile;
    std::exception_ptr failure;
    try {
        MemberProfile answer = co_await client->verifyProfile(challenge, trimmed);
        profile = std::move(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || m_disposed)
        co_return false;
    if (m_saleGeneration != sale || m_step != KioskStep::profileCode) {
        m_profileBusy = false;
        co_return false;
    }

    m_profileBusy = false;
    if (profile) {
        m_profile = std::move(profile);
        _go(KioskStep::profile);
        co_return true;
    }

    try {
        std::rethrow_exception(failure);
    } catch (const ProfileRejected &rejected) {
        if (rejected.reason() == u"wrong") {
            m_profileError = rejected.triesLeft()
                                 ? t().call(QStringLiteral("profile_code_wrong_left"),
                                            {{QStringLiteral("n"), QString::number(*rejected.triesLeft())}})
                                 : t().get(QStringLiteral("profile_code_wrong"));
        } else {
            m_profileStart.reset();
            m_profileError = t().get(rejected.reason() == u"too_many" ? QStringLiteral("profile_code_too_many")
                                                                     : QStringLiteral("profile_code_expired"));
            // Straight to the find page: the idle countdown keeps running
            // from where it was.
            m_step = KioskStep::profileFind;
        }
    } catch (...) {
        m_profileError = t().get(QStringLiteral("profile_unreachable"));
    }
    notify();
    co_return false;
}

void KioskController::_asProfileMember()
{
    m_member = MemberInput{.id = m_profile->id, .name = m_profile->name};
    const std::optional<ProfileMembership> current = m_profile->current();
    m_memberMatch = MemberMatch{.id = m_profile->id,
                                .name = m_profile->name,
                                .validUntil = current ? current->endDate : std::nullopt};
    m_newMember = false;
    m_fromProfile = true;
}

void KioskController::renewFromProfile()
{
    if (!m_profile)
        return;
    _asProfileMember();
    _go(KioskStep::catalog);
}

void KioskController::buyFromProfile(const Product &product)
{
    if (!m_profile)
        return;
    _asProfileMember();
    chooseProduct(product);
}

void KioskController::giftCardFromProfile()
{
    if (!m_profile)
        return;
    _asProfileMember();
    startGiftCard();
}
