/*
 * Reads the user's rankings from the application profile and turns them into menus and command
 * lookups. The records are loaded again at each use and no copy is kept here. The menus hand out
 * the commands stored in the records, and FindRankingOfCommand leads from such a command back to
 * its column and direction.
 */
#include "reports/ranking_menu.h"

#include "comm/dispatch/frame_services.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/ini_helpers.h"
#include "platform/bytes.h"

#include <algorithm>

namespace kav {

std::vector<RankingRecord> LoadRankingRecords()
{
    constexpr char kSection[] = "排名菜单项目";
    constexpr int kNameBytes = 32;
    // Three 32-bit numbers and two names: 12 + 2 * 32 = 76 bytes.
    constexpr int kRecordSize = 12 + 2 * kNameBytes;
    const QString profile = GetAppProfilePath();
    std::vector<RankingRecord> records;
    for (const QString& key : ReadIniSectionKeys(kSection, profile)) {
        if (const std::optional<QByteArray> bytes = ReadEncodedIniString(kSection, key, kRecordSize, profile)) {
            ByteReader in(*bytes);
            // Braces guarantee that the reads run from left to right, in the order of the stored
            // fields. The arguments of an ordinary call would not.
            records.push_back({in.I32(), in.I32(), in.I32(), in.Text(kNameBytes), in.Text(kNameBytes)});
        }
    }
    return records;
}

std::optional<RankingChoice> FindRankingOfCommand(CommandId command)
{
    for (const RankingRecord& record : LoadRankingRecords()) {
        // Without the test for 0, a command of 0 would match the first record that lacks a
        // direction.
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
    // The descending command is preferred; the ascending one serves only where the record has no
    // other.
    return record->descendingCommand != 0 ? record->descendingCommand : record->ascendingCommand;
}

namespace {

constexpr int kItemsPerColumn = 20;
constexpr int kUserKeysPerColumn = 15;

} // namespace

MenuItems BuildBuiltInRankingMenu()
{
    const std::vector<RankingRecord> records = LoadRankingRecords();
    MenuItems items;
    for (const auto& [name, id] : kBuiltInRankings) {
        if (const std::optional<CommandId> command = FindRankingCommand(id, records))
            items.push_back({.text = name,
                             .command = *command,
                             .columnBreak = !items.empty() && items.size() % kItemsPerColumn == 0});
    }
    return items;
}

MenuItems BuildRankingMenu()
{
    MenuItems items;
    int number = 0;
    const auto add = [&](const QString& name, CommandId command, bool columnBreak) {
        // The number rises only when an item is added, so a missing direction leaves no gap in the
        // numbering.
        if (command != 0)
            items.push_back(
                {.text = QString("%1、%2").arg(++number).arg(name), .command = command, .columnBreak = columnBreak});
    };
    const std::vector<RankingRecord> records = LoadRankingRecords();
    for (size_t key = 0; key < records.size(); ++key) {
        // Breaks are counted in records, not items: a descending item starts a column at record
        // 20, an ascending one at record 15.
        add(records[key].descendingName, records[key].descendingCommand, key != 0 && key % kItemsPerColumn == 0);
        add(records[key].ascendingName, records[key].ascendingCommand, key != 0 && key % kUserKeysPerColumn == 0);
    }
    // The back office may add further rankings.
    if (IsManagerMode()) {
        if (!records.empty())
            items.push_back(Separator());
        items.push_back({"添加其他排名项目...", Command::RankingItems});
    }
    return items;
}

} // namespace kav
