#include "reports/ranking_menu.h"

#include "foundation/settings/app_profile.h"
#include "foundation/settings/ini_helpers.h"
#include "platform/bytes.h"

#include <algorithm>

namespace kav {

std::vector<RankingRecord> LoadRankingRecords()
{
    constexpr char kSection[] = "排名菜单项目";
    constexpr int kNameBytes = 32;
    constexpr int kRecordSize = 12 + 2 * kNameBytes;
    const QString profile = GetAppProfilePath();
    std::vector<RankingRecord> records;
    for (const QString& key : ReadIniSectionKeys(kSection, profile)) {
        if (const std::optional<QByteArray> bytes = ReadEncodedIniString(kSection, key, kRecordSize, profile)) {
            ByteReader in(*bytes);
            records.push_back({in.I32(), in.I32(), in.I32(), in.Text(kNameBytes), in.Text(kNameBytes)});
        }
    }
    return records;
}

std::optional<RankingChoice> FindRankingOfCommand(CommandId command)
{
    for (const RankingRecord& record : LoadRankingRecords()) {
        if (command != 0 && (command == record.descendingCommand || command == record.ascendingCommand))
            return RankingChoice{record.columnId, command == record.ascendingCommand};
    }
    return std::nullopt;
}

std::optional<CommandId> FindRankingCommand(ColumnId id, const std::vector<RankingRecord>& records)
{
    const auto record = std::ranges::find(records, id, &RankingRecord::columnId);
    if (record == records.end() || (record->descendingCommand == 0 && record->ascendingCommand == 0))
        return std::nullopt;
    return record->descendingCommand != 0 ? record->descendingCommand : record->ascendingCommand;
}

MenuItems BuildBuiltInRankingMenu()
{
    const std::vector<RankingRecord> records = LoadRankingRecords();
    MenuItems items;
    for (const auto& [name, id] : kBuiltInRankings) {
        if (const std::optional<CommandId> command = FindRankingCommand(id, records))
            items.push_back({name, *command});
    }
    return items;
}

MenuItems BuildRankingMenu()
{
    MenuItems items;
    const auto add = [&items](const QString& name, CommandId command) {
        if (command != 0)
            items.push_back({QString("%1、%2").arg(items.size() + 1).arg(name), command});
    };
    for (const RankingRecord& record : LoadRankingRecords()) {
        add(record.descendingName, record.descendingCommand);
        add(record.ascendingName, record.ascendingCommand);
    }
    return items;
}

} // namespace kav
