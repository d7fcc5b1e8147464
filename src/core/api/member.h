#pragma once

#include "core/api/json_read.h"

#include <QList>
#include <QString>

#include <optional>

// The customer on an order: an identified member (with `id`) or a new one.
struct MemberInput {
    std::optional<qint64> id;
    QString name;
    QString email;
    QString phone;
    // Standard base64 (with padding) of the camera's picture file, untouched.
    std::optional<QString> photo;
    QList<QString> agreements; // ids of the accepted agreements

    struct Changes {
        std::optional<QString> email;
        std::optional<QString> photo;
    };

    // Fields left out of `changes` carry over; nothing can be cleared.
    MemberInput copyWith(const Changes &changes) const;
    MemberInput copyWith(std::optional<QString> email, std::optional<QString> photo = std::nullopt) const;

    // An identified member sends only its id (and a new photo); Control
    // already knows the rest. A new member sends what it typed.
    Json toJson() const;

    bool operator==(const MemberInput &) const = default;
};

// A member that `findMember` found.
struct MemberMatch {
    qint64 id = 0;
    QString name;
    std::optional<QString> validUntil; // ISO 8601 date as Control sent it

    static MemberMatch fromJson(const Json &obj);
    Json toJson() const;

    bool operator==(const MemberMatch &) const = default;
};
