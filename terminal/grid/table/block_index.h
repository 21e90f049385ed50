#pragma once

#include "grid/export.h"

#include "comm/answer.h"
#include "comm/records/quotes.h"
#include "grid/table/quote_cells.h"

// The indices of stock blocks have requests, answers and values of their own.

KAV_GRID_BEGIN_EXPORTS
namespace kav {

constexpr bool IsBlockIndex(MarketType type)
{
    return GetMarketKey(type) == kMarketBlockIndex;
}

enum class BlockIndexKind : quint16 { List = 0x0208, SortedPage = 0x0209, Push = 0xF200 };
/// The push mask of the block indices; the DDE and block-stock reports subscribe every shown row under their own.
inline constexpr quint32 kIndexPushMask = 0x2000;
inline constexpr quint32 kRowPushMask = 4;

struct BlockIndexEntry {
    static constexpr int kSize = 64;

    StockCode code{};
    qint32 high = 0;
    qint32 low = 0;
    qint32 latest = 0;
    qint32 open = 0;
    qint32 average = 0; ///< thousandths of the price unit
    qint32 amount = 0;  ///< tens
    quint32 volume = 0; ///< shares
    qint32 turnover = 0;
    qint32 volumeRatio = 0;
    float ddx = 0;

    static BlockIndexEntry Read(ByteReader& in);
};

struct BlockIndexAnswer {
    BlockIndexKind kind = BlockIndexKind::List;
    std::vector<BlockIndexEntry> entries{};
};

/// Asks for the values of the indices (`List`), or subscribes to them (`Push`, under the push mask). `head` supplies
/// id and owner.
QByteArray BuildBlockIndexRequest(RequestHead head, BlockIndexKind kind, std::span<const StockCode> indexes,
                                  quint32 pushMask = kIndexPushMask);
QByteArray BuildBlockIndexSortedRequest(RequestHead head, const SortedPageRequest& page);
/// Nothing for any other answer, and for one that is cut short.
std::optional<BlockIndexAnswer> ParseBlockIndexAnswer(const Answer& answer);

/// Nothing for a column that does not come from the entry.
std::optional<CellValue> FormatBlockIndexCell(const StockRecord& stock, const BlockIndexEntry& entry, ColumnId id);

} // namespace kav
KAV_GRID_END_EXPORTS
