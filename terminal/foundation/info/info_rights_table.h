#pragma once

#include "foundation/export.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// What the logged-in user may read of the information services. The services fill it; the
/// information tree and the prompt windows read it. While it is not active, everything is allowed.
class InfoRightsTable {
public:
    bool IsActive() const { return m_active; }

    /// The item's value; 1 for an unknown item.
    std::int32_t GetValue(const QString& name) const;
    /// In a guarded group of an active table the item's value, 0 for an unknown item; otherwise 1.
    std::int32_t GetItemValue(const QString& group, const QString& item) const;
    bool IsAllowed(const QString& name) const;
    /// False only when the table is active and holds a non-zero flag for the key: the user's grade covers that window
    /// or information column.
    bool IsWindowUnflagged(std::uint32_t key) const;

    bool IsAddressee(std::int32_t id) const { return id == m_id || id == m_secondId; }

    void SetActive(bool active) { m_active = active; }
    void SetWindowFlag(std::uint32_t key, std::int32_t flag) { m_windowFlags.insert(key, flag); }
    /// The object id and the second number that a pushed prompt must be addressed to.
    void SetAddressees(std::int32_t id, std::int32_t secondId)
    {
        m_id = id;
        m_secondId = secondId;
    }

    /// Forgets all items, groups and flags.
    void Clear();

private:
    bool m_active = false;
    QHash<QString, std::int32_t> m_values;
    QSet<QString> m_guardedGroups;
    QHash<std::uint32_t, std::int32_t> m_windowFlags;
    std::int32_t m_id = 0;
    std::int32_t m_secondId = 0;
};

/// The one table of the program. Main thread only.
InfoRightsTable& GetInfoRightsTable();

/// The user's column and window rights of the program's table.
struct WindowFlagMap {
    /// False only when the table is active and flags the key: the user's grade covers that column or window.
    static bool IsUnflagged(std::uint32_t key) { return GetInfoRightsTable().IsWindowUnflagged(key); }
};

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
