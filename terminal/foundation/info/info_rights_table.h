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
    bool IsWindowUnflagged(std::uint32_t key) const;

    bool IsAddressee(std::int32_t id) const { return id == m_id || id == m_secondId; }

    /// Forgets all items, groups and flags.
    void Clear();

private:
    bool m_active = false;
    QHash<QString, std::int32_t> m_values;
    QSet<QString> m_guardedGroups;
    QSet<std::uint32_t> m_flaggedWindows;
    std::int32_t m_id = 0;
    std::int32_t m_secondId = 0;
};

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
