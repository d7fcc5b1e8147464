#pragma once

#include "core/api/member.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>

// Lookup text (lower case) to member, in the order the entries were first
// added: "the first member" of a table is the one its first entry names.
class MemberTable {
public:
    // A key that is already there keeps its place and takes the new member.
    void insert(const QString &key, const MemberMatch &member);

    std::optional<MemberMatch> find(const QString &key) const;
    std::optional<MemberMatch> first() const;
    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }
    QList<QString> keys() const;

    bool operator==(const MemberTable &other) const { return m_entries == other.m_entries; }

private:
    QList<std::pair<QString, MemberMatch>> m_entries;
    // Portal tables may hold a whole gym's members.
    QHash<QString, qsizetype> m_index;
};

// Code (in the form it is matched in) to a percentage or a balance.
using CodeTable = QMap<QString, qint64>;
