#pragma once

#include "grid/export.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <vector>

KAV_GRID_BEGIN_EXPORTS
namespace kav {

/// One item of the user's ranking menu, as "排名菜单项目" keeps it under its column id.
struct RankItemRecord {
    static constexpr int kNameBytes = 32;
    static constexpr int kSize = 12 + 2 * kNameBytes;

    int columnId = 0;
    int descendingCommand = 0; ///< 0: no descending item
    int ascendingCommand = 0;
    QString descendingName;
    QString ascendingName;

    QByteArray ToBytes() const;
    static RankItemRecord FromBytes(const QByteArray& bytes);
};

/// The friendly names typed in the ranking dialog, by column id. They outlive a cancelled dialog.
std::map<int, RankItemRecord>& RankItemMap();

/// One chosen field in list order: its column id and name, none for a column without a definition.
struct RankChoice {
    int columnId = 0;
    std::optional<QString> columnName;
};

/// The records of the chosen fields with their menu command ids from 27221: an item with both names takes two ids,
/// one without names gets the column's name as descending name. Items past 27280 are dropped.
std::vector<RankItemRecord> NumberRankItems(const std::vector<RankChoice>& chosen,
                                            const std::map<int, RankItemRecord>& names);

/// The fields that cannot be ranked and are taken off the list on OK.
bool IsUnrankableColumn(int columnId);
/// The most items that the menu offers.
inline constexpr int kMaxRankItems = 59;

} // namespace kav
KAV_GRID_END_EXPORTS
