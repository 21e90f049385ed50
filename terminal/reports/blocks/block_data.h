#pragma once

#include "reports/export.h"

#include "formula/calc/calc_request.h"

#include <QStringList>

#include <functional>
#include <stop_token>

// What the hot-block report works on: every system block with its members, the groups of the block definitions, and
// the latest quotes of the members. The update reads the blocks on a worker and hands them over on the main thread;
// the calculation gets copies.

KAV_REPORTS_BEGIN_EXPORTS
namespace kav {

inline constexpr char kAllSystemBlocks[] = "全部系统板块";

struct BlockData {
    std::vector<NamedIdList> blocks{};
    /// The groups of "UsrDefblock.def", else of "block.def", in file order.
    QStringList categories{};
    /// By market and code, so that two markets' 000001 stay apart.
    std::map<StockCode, BlockNowRecord> nowData{};
};

/// The program's; main thread only.
BlockData& GetBlockData();

/// Reads every system block with its members and the groups of the definitions. Runs on any thread; `progress` gets
/// the part done, from 0 to 1. Nothing when it was asked to stop. A name that cannot be a file's is skipped.
std::optional<BlockData> ReadBlockData(std::stop_token stop, const std::function<void(double)>& progress = {});

/// The positions in `blocks` of the blocks of a group: all for `kAllSystemBlocks`, else those that the group's
/// section names, in its order; names without a block are left out.
std::vector<int> LoadCategoryBlocks(const std::vector<NamedIdList>& blocks, const QString& category);
/// The position of the block of that name, compared without case; -1 when there is none.
int FindBlockIndex(const std::vector<NamedIdList>& blocks, const QString& name);

/// Every member of every block once, in the order met; `progress` gets the part of the blocks gone through.
std::vector<StockCode> GetExclusiveStock(const std::vector<NamedIdList>& blocks,
                                         const std::function<void(double)>& progress = {});

/// The fields of the quotes of many stocks that the report asks for: open, latest, volume and amount.
inline constexpr std::uint32_t kNowDataFields = 57;

/// The members' quotes from an answer of fields (0x0202): records of 24 bytes, as many as its record area holds
/// and the answer really carries. The previous close comes from the code table. Nothing for another answer.
std::optional<std::map<StockCode, BlockNowRecord>> CopyNowData(QByteArrayView answer);
/// One line a record of the answer, in its order, as "TextHq.dat" keeps them.
QString FormatNowDataLog(QByteArrayView answer);

} // namespace kav
KAV_REPORTS_END_EXPORTS
