#pragma once

#include "core/api/control_client.h"
#include "core/api/member.h"
#include "core/api/profile.h"
#include "core/state/await_helpers.h"
#include "core/state/visit_flow.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

class KioskConnection;

// What a member's visit to their own profile holds. A new visit starts from
// a default value, so a field added here can never be left over from the
// customer before.
struct ProfileVisitState {
    std::optional<MemberProfile> profile;
    std::optional<ProfileStart> profileStart;
    QString profileEmail;
    std::optional<QString> profileError;
    // A profile request or code check is under way.
    bool profileBusy = false;

    bool operator==(const ProfileVisitState &) const = default;
};

// A member's own profile: finding it by card, QR code or an e-mailed code.
// The controller owns it and moves the flow for it; buying from the profile
// hands the profile's member on to the sale (asMemberMatch()).
//
// changed() comes at the controller's notify when the visit's state differs
// from what it told last, and only then: a change of the sale's cart never
// wakes a page that shows the profile.
class KioskProfileVisit : public QObject {
    Q_OBJECT

public:
    KioskProfileVisit(KioskConnection &connection, VisitFlow &flow, QObject *parent = nullptr);

    void openProfile();
    QCoro::Task<void> profileByEmail(QString email);
    QCoro::Task<void> profileScan(QString text);
    QCoro::Task<bool> verifyProfileCode(QString code);
    QCoro::Task<void> resendProfileCode();
    // Leaving the code page: its error does not follow the member back.
    void clearError() { m_state.profileError.reset(); }
    // The profile's member as the sale's customer; absent without a profile.
    std::optional<MemberMatch> asMemberMatch() const;

    // A new visit: drops the state and every answer still on its way.
    void reset();
    void dispose() { m_disposed = true; }
    bool disposed() const { return m_disposed; }
    // Emits changed() when the state moved since it was last told; the
    // controller calls it at each of its notifies.
    void tellIfChanged();

    const std::optional<MemberProfile> &profile() const { return m_state.profile; }
    const std::optional<ProfileStart> &profileStart() const { return m_state.profileStart; }
    const QString &profileEmail() const { return m_state.profileEmail; }
    const std::optional<QString> &profileError() const { return m_state.profileError; }
    bool profileBusy() const { return m_state.profileBusy; }

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> _profileStart(ControlClient::ProfileQuery query);
    AwaitGuard<KioskProfileVisit> visitGuard()
    {
        return AwaitGuard<KioskProfileVisit>(this, &KioskProfileVisit::m_generation);
    }

    KioskConnection &m_connection;
    VisitFlow &m_flow;
    bool m_disposed = false;
    ProfileVisitState m_state;
    ProfileVisitState m_told;
    // Raised by every reset(): an answer that arrives for a visit the member
    // has left is dropped instead of reviving it.
    quint64 m_generation = 0;
};
