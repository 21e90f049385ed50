#pragma once

#include "reports/export.h"

#include "grid/columns/column_id.h"
#include "platform/gui/menu_model.h"

KAV_REPORTS_BEGIN_EXPORTS
namespace kav {

/// One of the user's rankings, kept in the application profile. A command of 0 means no item for that direction.
struct RankingRecord {
    ColumnId columnId = Column::None;
    CommandId descendingCommand = 0;
    CommandId ascendingCommand = 0;
    QString descendingName{};
    QString ascendingName{};
};

struct RankingChoice {
    ColumnId columnId = Column::None;
    bool ascending = false;
};

inline constexpr std::pair<const char*, ColumnId> kBuiltInRankings[] = {
    {"涨幅排名", Column::ChangePercent}, {"成交价震幅排名", Column::Amplitude},
    {"成交量排名", Column::Volume},      {"成交量变化(量比)排名", Column::VolumeRatio},
    {"资金流向排名", Column::Amount},    {"买卖量差(委比)排名", Column::OrderRatio}};

std::vector<RankingRecord> LoadRankingRecords();
std::optional<RankingChoice> FindRankingOfCommand(CommandId command);
std::optional<CommandId> FindRankingCommand(ColumnId id, const std::vector<RankingRecord>& records);

// The report that takes the commands of these menus also checks its current ranking.

/// The built-in rankings that the user's records give a command to.
MenuItems BuildBuiltInRankingMenu();
/// The user's rankings, numbered.
MenuItems BuildRankingMenu();

} // namespace kav
KAV_REPORTS_END_EXPORTS
