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
    void SetActive(bool active) { m_active = active; }

    /// Records the right of an item; any value but 0 bars it.
    void SetValue(const QString& name, std::int32_t value) { m_values.insert(name, value); }
    /// Marks a group whose items are subject to rights.
    void AddGuardedGroup(const QString& name) { m_guardedGroups.insert(name); }
    /// Marks a column or prompt window as covered by the user's grade.
    void SetWindowFlag(std::uint32_t key, bool flagged);

    /// The item's value; 1 for an unknown item.
    std::int32_t GetValue(const QString& name) const;
    /// In a guarded group of an active table the item's value, 0 for an unknown item; otherwise 1.
    std::int32_t GetItemValue(const QString& group, const QString& item) const;
    bool IsAllowed(const QString& name) const;
    bool IsWindowUnflagged(std::uint32_t key) const;

    /// The two numbers by which the information service addresses prompts to this terminal.
    void SetAddressees(std::int32_t id, std::int32_t secondId);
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

InfoRightsTable& GetInfoRightsTable();

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
