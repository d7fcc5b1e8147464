// A member's own profile: finding it by card, QR code or an e-mailed code.

#include "core/state/kiosk_profile_visit.h"

#include "core/api/control_errors.h"
#include "core/state/kiosk_connection.h"

namespace {

// The two pages where a lookup's answer still has somewhere to go; on any other page it is
// dropped.
bool onProfileLookupPage(KioskStep step)
{
    return step == KioskStep::profileFind || step == KioskStep::profileCode;
}

} // namespace

// Holds references only, so the connection and the flow must outlive the visit.
KioskProfileVisit::KioskProfileVisit(KioskConnection &connection, VisitFlow &flow, QObject *parent)
    : QObject(parent), m_connection(connection), m_flow(flow)
{
}

void KioskProfileVisit::reset()
{
    // Raised first so that every visitGuard taken earlier stops holding, and answers still on
    // their way are ignored.
    ++m_generation;
    m_state = ProfileVisitState();
}

void KioskProfileVisit::tellIfChanged()
{
    // Compares the whole state with what was last told, so repeated notifies with nothing new emit
    // nothing. After dispose it never emits.
    if (m_disposed || m_state == m_told)
        return;
    m_told = m_state;
    Q_EMIT changed();
}

std::optional<MemberMatch> KioskProfileVisit::asMemberMatch() const
{
    if (!m_state.profile)
        return std::nullopt;
    // validUntil is the end date of the profile's current membership, absent when there is none.
    const std::optional<ProfileMembership> current = m_state.profile->current();
    return MemberMatch{.id = m_state.profile->id,
                       .name = m_state.profile->name,
                       .validUntil = current ? current->endDate : std::nullopt};
}

void KioskProfileVisit::openProfile()
{
    // Only while ready; the flow is reset so nothing from an earlier customer remains on the find
    // page.
    if (m_connection.serviceState() != ServiceState::ready)
        return;
    m_flow._resetFlow();
    m_flow._go(KioskStep::profileFind);
}

QCoro::Task<void> KioskProfileVisit::profileByEmail(QString email)
{
    // Kept so that resendProfileCode() can repeat the lookup with the same address.
    m_state.profileEmail = email.trimmed();
    ControlClient::ProfileQuery query;
    query.email = m_state.profileEmail;
    co_await _profileStart(query);
}

QCoro::Task<void> KioskProfileVisit::profileScan(QString text)
{
    ControlClient::ProfileQuery query;
    query.scan = text.trimmed();
    co_await _profileStart(query);
}

QCoro::Task<void> KioskProfileVisit::resendProfileCode()
{
    co_await profileByEmail(m_state.profileEmail);
}

// Allows one request at a time: while busy, or without a client, it returns at once. The answer
// picks the page: a member opens the profile, no challenge means not found, a challenge opens the
// code page, and a failure maps to a message.
QCoro::Task<void> KioskProfileVisit::_profileStart(ControlClient::ProfileQuery query)
{
    const std::shared_ptr<ControlClient> client = m_connection.client();
    if (!client || m_state.profileBusy)
        co_return;
    const AwaitGuard<KioskProfileVisit> visit = visitGuard();

    m_state.profileBusy = true;
    m_state.profileError.reset();
    m_flow.notify();

    const QString language = m_connection.t().language();
    std::optional<ProfileStart> start;
    // Kept so the failure can be rethrown below and told apart by its type.
    std::exception_ptr failure;
    try {
        ProfileStart answer = co_await client->profile(language, query);
        start = std::move(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    // A visit that ended meanwhile took its busy flag with it; the flag now
    // belongs to whoever came since.
    if (!visit.holds())
        co_return;
    // Cleared before the page check, so a member who has left does not come back to a stuck busy
    // flag.
    m_state.profileBusy = false;
    // The member went back to the attract screen meanwhile: nothing to show.
    if (!onProfileLookupPage(m_flow.step()))
        co_return;

    if (start && start->member) {
        m_state.profile = start->member;
        m_flow._go(KioskStep::profile);
        co_return;
    } else if (start && !start->challenge) {
        m_state.profileError = m_connection.t().get(QStringLiteral("profile_not_found"));
    } else if (start) {
        m_state.profileStart = start;
        m_flow._go(KioskStep::profileCode);
    } else {
        QString key = QStringLiteral("profile_unreachable");
        try {
            std::rethrow_exception(failure);
        } catch (const ControlException &e) {
            // 429 gives the too-many message and 404 or 501 the unavailable one. Any other
            // failure, ControlException or not, keeps the unreachable message.
            if (e.statusCode() == 429)
                key = QStringLiteral("profile_too_many");
            else if (e.statusCode() == 404 || e.statusCode() == 501)
                key = QStringLiteral("profile_unavailable");
        } catch (...) {
        }
        m_state.profileError = m_connection.t().get(key);
    }
    m_flow.notify();
}

QCoro::Task<bool> KioskProfileVisit::verifyProfileCode(QString code)
{
    const std::shared_ptr<ControlClient> client = m_connection.client();
    // Needs a challenge from the last start. Without one, without a client or while busy, it
    // returns false at once.
    if (!client || !m_state.profileStart || !m_state.profileStart->challenge || m_state.profileBusy)
        co_return false;
    const AwaitGuard<KioskProfileVisit> visit = visitGuard();

    m_state.profileBusy = true;
    m_state.profileError.reset();
    m_flow.notify();

    const QString challenge = *m_state.profileStart->challenge;
    const QString trimmed = code.trimmed();
    std::optional<MemberProfile> profile;
    std::exception_ptr failure;
    try {
        MemberProfile answer = co_await client->verifyProfile(challenge, trimmed);
        profile = std::move(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!visit.holds())
        co_return false;
    m_state.profileBusy = false;
    // Only the code page still expects this answer.
    if (m_flow.step() != KioskStep::profileCode)
        co_return false;

    if (profile) {
        m_state.profile = std::move(profile);
        m_flow._go(KioskStep::profile);
        co_return true;
    }

    try {
        std::rethrow_exception(failure);
    } catch (const ProfileRejected &rejected) {
        // A wrong code keeps the challenge for another try and names the tries left when Control
        // sends a count; for example, 2 sets n to "2" in profile_code_wrong_left.
        if (rejected.reason() == u"wrong") {
            m_state.profileError = rejected.triesLeft()
                                 ? m_connection.t().call(QStringLiteral("profile_code_wrong_left"),
                                            {{QStringLiteral("n"), QString::number(*rejected.triesLeft())}})
                                 : m_connection.t().get(QStringLiteral("profile_code_wrong"));
        } else {
            // Any other reason drops the challenge, so a new code must be requested. too_many gets
            // its own message and every other reason reads as expired.
            m_state.profileStart.reset();
            m_state.profileError = m_connection.t().get(rejected.reason() == u"too_many" ? QStringLiteral("profile_code_too_many")
                                                                     : QStringLiteral("profile_code_expired"));
            // Straight to the find page: the idle countdown keeps running
            // from where it was.
            m_flow.showStep(KioskStep::profileFind);
        }
    } catch (...) {
        // Any failure other than a rejection reads as unreachable.
        m_state.profileError = m_connection.t().get(QStringLiteral("profile_unreachable"));
    }
    m_flow.notify();
    co_return false;
}
