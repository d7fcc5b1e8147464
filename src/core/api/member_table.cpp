/*
 * m_entries keeps entries in first-insertion order, and m_index maps each key to its position
 * there. insert keeps the two in step, and since nothing removes entries, every stored position
 * stays valid. Keys are matched exactly as given.
 */
#include "core/api/member_table.h"

void MemberTable::insert(const QString &key, const MemberMatch &member)
{
    const auto found = m_index.constFind(key);
    if (found != m_index.constEnd()) {
        m_entries[*found].second = member;
        return;
    }
    // The index is recorded before the append, so it is the new entry's position.
    m_index.insert(key, m_entries.size());
    m_entries.append({key, member});
}

std::optional<MemberMatch> MemberTable::find(const QString &key) const
{
    const auto found = m_index.constFind(key);
    if (found == m_index.constEnd())
        return std::nullopt;
    return m_entries.at(*found).second;
}

std::optional<MemberMatch> MemberTable::first() const
{
    if (m_entries.isEmpty())
        return std::nullopt;
    return m_entries.first().second;
}

QList<QString> MemberTable::keys() const
{
    QList<QString> out;
    out.reserve(m_entries.size());
    for (const auto &entry : m_entries)
        out.append(entry.first);
    return out;
}
