/*
 * Reads brokers from numbered keys of an INI file and indexes them by seat and by both names. The
 * records sit in a deque and the hash maps each key to a position in it, so the two must grow
 * together in Add. The free functions share one table that is loaded on first use.
 */
#include "foundation/hongkong/brokers.h"

#include "foundation/settings/data_paths.h"
#include "foundation/system/text_utils.h"
#include "platform/gbk.h"
#include "platform/ini.h"
#include "platform/numbers.h"

namespace kav {

namespace {

constexpr int kMaxSeats = 200;
constexpr int kSeatLength = 4;
constexpr int kNameBytes = 36;
constexpr int kTelephoneBytes = 16;
constexpr int kMaxBrokers = 10'000; // seat numbers have four digits

std::optional<BrokerTable> g_table;

// With CS 1230, CE 1233 and one seat in CO, the broker has 4 + 1 = 5 seats. Without CS, CE is
// ignored; a CE below CS gives an empty range.
std::optional<BrokerRecord> ReadBroker(const QHash<QString, QString>& details, int number)
{
    const auto value = [&](const char* key) { return details.value(key + QString::number(number)); };
    const qint64 first = LeadingInt(value("CS"));
    const qint64 inRange = value("CS").isEmpty() ? 0 : std::max<qint64>(LeadingInt(value("CE")) - first + 1, 0);
    const QStringList others = SplitString(value("CO"), ",");
    // Checked before the seats are made, so that a wild range cannot fill the list.
    if (const qint64 seats = inRange + others.size(); seats < 1 || seats > kMaxSeats)
        return std::nullopt;
    BrokerRecord broker{CutToGbkLength(value("NE"), kNameBytes), CutToGbkLength(value("NC"), kNameBytes),
                        CutToGbkLength(value("TEL"), kTelephoneBytes)};
    // Seat 45 becomes "0045", the form in which it is looked up.
    for (qint64 seat = first; seat < first + inRange; ++seat)
        broker.seats.append(QString::number(seat).rightJustified(kSeatLength, '0', true));
    for (const QString& seat : others)
        broker.seats.append(seat.trimmed().left(kSeatLength));
    return broker;
}

} // namespace

std::optional<int> BrokerTable::Load(const QString& path)
{
    const IniFile file(path.isEmpty() ? GetSettingFile("broker.ini") : path);
    const int count = std::min(file.Int("BROKER", "NUM", -1), kMaxBrokers);
    if (count < 0)
        return std::nullopt;
    QHash<QString, QString> details;
    // Upper case lets the lookups in ReadBroker match keys written in any case.
    for (const IniDocument::Entry& entry : file.Entries("DETAIL"))
        details.insert(entry.key.toUpper(), entry.value);
    *this = BrokerTable();
    // Numbers start at 0. A number without a usable broker is skipped, so the result can be below
    // NUM.
    for (int number = 0; number < count; ++number) {
        if (std::optional<BrokerRecord> broker = ReadBroker(details, number))
            Add(std::move(*broker));
    }
    return static_cast<int>(m_brokers.size());
}

bool BrokerTable::Add(BrokerRecord broker)
{
    if (Find(broker.chineseName))
        return false;
    // The size before the push is the new broker's position. A seat listed by two brokers leads to
    // the later one.
    for (const QString& key : broker.seats + QStringList{broker.chineseName, broker.englishName})
        m_byKey.insert(key, m_brokers.size());
    m_brokers.push_back(std::move(broker));
    return true;
}

const BrokerRecord* BrokerTable::Find(const QString& key) const
{
    const auto found = m_byKey.find(key);
    return key.isEmpty() || found == m_byKey.end() ? nullptr : &m_brokers[*found];
}

BrokerTable& GetBrokerTable()
{
    // The table exists even when its load fails, so the file is not tried again at each lookup
    // until FreeBrokerTable is called.
    if (!g_table)
        g_table.emplace().Load();
    return *g_table;
}

const BrokerRecord* FindBroker(const QString& key)
{
    return GetBrokerTable().Find(key);
}

void FreeBrokerTable()
{
    g_table.reset();
}

} // namespace kav
