/*
 * Answers questions about rights from hash tables in one shared object, where each query has its
 * own default for a missing name.
 */
#include "foundation/info/info_rights_table.h"

namespace kav {

std::int32_t InfoRightsTable::GetValue(const QString& name) const
{
    return m_values.value(name, 1);
}

std::int32_t InfoRightsTable::GetItemValue(const QString& group, const QString& item) const
{
    return m_active && m_guardedGroups.contains(group) ? m_values.value(item, 0) : 1;
}

bool InfoRightsTable::IsAllowed(const QString& name) const
{
    // Here 0 means allowed, so a name the table does not hold is allowed too.
    return !m_active || m_values.value(name, 0) == 0;
}

bool InfoRightsTable::IsWindowUnflagged(std::uint32_t key) const
{
    return !m_active || m_windowFlags.value(key, 0) == 0;
}

void InfoRightsTable::Clear()
{
    // The active switch and the addressees keep their values.
    m_values.clear();
    m_guardedGroups.clear();
    m_windowFlags.clear();
}

InfoRightsTable& GetInfoRightsTable()
{
    static InfoRightsTable table;
    return table;
}

} // namespace kav
