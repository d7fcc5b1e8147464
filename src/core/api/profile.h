#pragma once

#include "core/api/json_read.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <exception>
#include <optional>
#include <string>

struct ProfileMembership {
    QString name;
    QString status = QStringLiteral("active");
    std::optional<QString> endDate; // ISO 8601 date as Control sent it
    std::optional<qint64> daysLeft;
    std::optional<qint64> visitsTotal;
    std::optional<qint64> visitsLeft;

    static ProfileMembership fromJson(const Json &obj);
    Json toJson() const;

    bool operator==(const ProfileMembership &) const = default;
};

// A member's own view of their account.
struct MemberProfile {
    qint64 id = 0;
    QString name;
    QString firstName;
    std::optional<QString> memberCode;
    std::optional<QString> photo;
    QList<ProfileMembership> memberships;
    // In local time, in the order Control sent them. Entries that are not
    // ISO 8601 date-times are left out rather than failing the profile.
    QList<QDateTime> visits;

    static MemberProfile fromJson(const Json &obj);
    Json toJson() const;

    // The first active membership, else the first one; absent without any.
    std::optional<ProfileMembership> current() const;

    bool operator==(const MemberProfile &) const = default;
};

// The answer to a profile request: the member at once (a scan matched), or a
// code e-mailed to them (`challenge`), or neither when nobody matched.
struct ProfileStart {
    std::optional<MemberProfile> member;
    std::optional<QString> challenge;
    QString email; // masked for display
    // Never read from JSON: the demo and preview services fill it in so
    // that the code can be shown on screen.
    std::optional<QString> code;

    static ProfileStart fromJson(const Json &obj);
    // Leaves out `code`, which is not part of Control's answer.
    Json toJson() const;

    bool operator==(const ProfileStart &) const = default;
};

// A profile code that the service refused. "wrong" may come with the number
// of attempts left; "too_many" ends the attempts; anything else means the code
// expired.
class ProfileRejected : public std::exception {
public:
    explicit ProfileRejected(QString reason, std::optional<qint64> triesLeft = std::nullopt);

    const QString &reason() const { return m_reason; }
    std::optional<qint64> triesLeft() const { return m_triesLeft; }
    // "profile code " followed by the reason.
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_reason;
    std::optional<qint64> m_triesLeft;
    QString m_message;
    std::string m_what;
};
