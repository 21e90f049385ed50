/*
 * Builds the records of the ranking menu from the chosen fields and converts one such record to
 * and from bytes. NumberRankItems takes the typed names from the map that it is given; RankItemMap
 * holds one such map for the whole process, so names entered there remain between calls. Numbering
 * follows list order, so moving a field can change the command ids of the fields behind it.
 */
#include "grid/dialogs/rank_items.h"

#include "foundation/commands/command_id.h"
#include "platform/bytes.h"
#include "platform/gbk.h"

#include <algorithm>
#include <array>

namespace kav {
namespace {

constexpr std::array kUnrankable{10047, 10058, 10073, 10075, 10074, 11080, 11081, 10152, 10153, 10125};

} // namespace

QByteArray RankItemRecord::ToBytes() const
{
    // Three 32-bit numbers and two names of 32 bytes make up kSize, 76 bytes; FromBytes relies on
    // this order.
    ByteWriter out;
    out.I32(columnId).I32(descendingCommand).I32(ascendingCommand);
    out.FullText(CutToGbkLength(descendingName, kNameBytes), kNameBytes);
    out.FullText(CutToGbkLength(ascendingName, kNameBytes), kNameBytes);
    return out.Take();
}

RankItemRecord RankItemRecord::FromBytes(const QByteArray& bytes)
{
    ByteReader in(bytes);
    // A braced list evaluates its initialisers from left to right, so the three reads follow the
    // order that ToBytes writes.
    RankItemRecord record{in.I32(), in.I32(), in.I32()};
    record.descendingName = in.Text(kNameBytes);
    record.ascendingName = in.Text(kNameBytes);
    return record;
}

std::map<int, RankItemRecord>& RankItemMap()
{
    static std::map<int, RankItemRecord> names;
    return names;
}

std::vector<RankItemRecord> NumberRankItems(const std::vector<RankChoice>& chosen,
                                            const std::map<int, RankItemRecord>& names)
{
    std::vector<RankItemRecord> records;
    int command = Command::FirstRanking;
    // An item with both names takes 27221 and 27222, so the next one starts at 27223. A choice
    // without a column name yields no record but still uses up an id.
    for (std::size_t position = 0; command < Command::LastRanking; ++position, ++command) {
        if (position >= chosen.size())
            continue;
        const RankChoice& choice = chosen[position];
        if (!choice.columnName)
            continue;
        RankItemRecord record{choice.columnId};
        const auto named = names.find(choice.columnId);
        if (named != names.end()) {
            record.descendingName = named->second.descendingName;
            record.ascendingName = named->second.ascendingName;
            if (!record.descendingName.isEmpty())
                record.descendingCommand = command++;
            if (!record.ascendingName.isEmpty())
                record.ascendingCommand = command;
        }
        if (record.descendingName.isEmpty() && record.ascendingName.isEmpty()) {
            record.descendingName = CutToGbkLength(*choice.columnName, RankItemRecord::kNameBytes);
            record.descendingCommand = command;
        }
        records.push_back(std::move(record));
    }
    return records;
}

bool IsUnrankableColumn(int columnId)
{
    return std::ranges::find(kUnrankable, columnId) != kUnrankable.end();
}

} // namespace kav
