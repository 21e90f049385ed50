#pragma once

#include "formula/export.h"

#include "formula/records/named_value.h"

#include <QString>

#include <functional>
#include <vector>

KAV_FORMULA_BEGIN_EXPORTS
namespace kav {

struct PageParam;
struct StockRecord;

/// A range item for one stock: the name is its code.
inline constexpr int kRangeStock = -2;

/// Where the stocks of a range item come from, asked with the page description of the item: for a block its key text
/// names the block and its flags are those of a system block's list, for a market its stock carries the market type.
/// By default: single stocks from the code table, blocks from their files and markets from the code table; the
/// program may put the active page's stock-list service in their place.
struct RangeStockSource {
    std::function<std::vector<const StockRecord*>(const PageParam& block)> blockStocks;
    std::function<std::vector<const StockRecord*>(const PageParam& market)> marketStocks;
};
/// An empty member keeps the default.
void SetRangeStockSource(RangeStockSource source);

/// The stocks of the current calculation range, as the last `BuildRangeStockList` left them. The records belong to
/// the code table. Main thread only.
const std::vector<const StockRecord*>& RangeStockList();

/// Makes the stocks of the items the range list: each code text once (the first stock with it wins, whatever its
/// market), in the order of a 17-bucket map keyed by the code text (the bucket is h mod 17, h = h * 33 + c over the
/// code's bytes; the latest entry of a bucket first). Shenzhen A shares bring the SME and growth boards along unless
/// the items name them. The page description of each item starts as a copy of `pageTemplate`, or cleared without one.
/// Returns the list.
const std::vector<const StockRecord*>& BuildRangeStockList(const std::vector<NamedValue>& items,
                                                           const PageParam* pageTemplate = nullptr);

/// The bucket of a code text in that map.
int RangeBucketOf(QByteArrayView code);

} // namespace kav
KAV_FORMULA_END_EXPORTS
