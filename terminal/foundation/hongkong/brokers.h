#pragma once

#include "foundation/export.h"

#include <QHash>
#include <QStringList>

#include <deque>
#include <optional>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// A Hong Kong broker.
struct BrokerRecord {
    QString englishName{};
    QString chineseName{};
    QString telephone{};
    QStringList seats{}; ///< four characters each
};

/// The brokers of "broker.ini", found by either name or by a seat number. Main thread only.
class BrokerTable {
public:
    /// Replaces the content by a file's (by default that of the settings folder) and returns the
    /// number of brokers; nothing, with the table unchanged, when the file gives no count.
    std::optional<int> Load(const QString& path = {});
    /// False when the Chinese name is taken.
    bool Add(BrokerRecord broker);
    /// Valid until the next Load.
    const BrokerRecord* Find(const QString& key) const;
    const std::deque<BrokerRecord>& Brokers() const { return m_brokers; }

private:
    std::deque<BrokerRecord> m_brokers;
    QHash<QString, std::size_t> m_byKey;
};

/// The terminal's table, loaded on first use.
BrokerTable& GetBrokerTable();
const BrokerRecord* FindBroker(const QString& key);
/// The broker seat record of a code text of the special codes, here a 4-character seat number; null for none.
inline const BrokerRecord* FindSpecialCode(const QString& code)
{
    return FindBroker(code);
}
/// Drops the table, so that the next use reads the file again.
void FreeBrokerTable();

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
