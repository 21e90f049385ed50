/*
 * Collects the stocks of a calculation range into one list shared by the whole process. Each range
 * item is resolved to records, by a code lookup or through the functions held in Source(), and a
 * map drops repeated code texts and fixes the order. The result then replaces the shared list,
 * which holds plain pointers and owns no record. A source has to be set before the build that
 * should use it.
 */
#include "formula/records/range_stock_list.h"

#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/pages/page_param.h"

#include <algorithm>
#include <array>

namespace kav {
namespace {

constexpr int kBuckets = 17;

RangeStockSource& Source()
{
    static RangeStockSource source;
    return source;
}

std::vector<const StockRecord*>& TheList()
{
    static std::vector<const StockRecord*> list;
    return list;
}

// The view ends at the first zero byte, or at the end of the array when the code fills it. It
// points into `code`, which must outlive it.
QByteArrayView CodeBytes(const StockCode& code)
{
    const auto end = std::ranges::find(code.code, '\0');
    return {code.code.data(), end - code.code.begin()};
}

/// The map of the range, keyed by the code text alone: of 0x1201 "000001" and 0x1101 "000001" only the one added
/// first is kept.
class CodeMap {
public:
    bool Add(const StockRecord* record)
    {
        auto& bucket = m_buckets[RangeBucketOf(CodeBytes(record->stockCode))];
        if (std::ranges::any_of(bucket, [&](const StockRecord* held) {
                return CodeBytes(held->stockCode) == CodeBytes(record->stockCode);
            }))
            return false;
        bucket.insert(bucket.begin(), record);
        return true;
    }
    // "000011" and "000022" both fall in bucket 0: added in that order they come out reversed, and
    // ahead of "000001" in bucket 1 even if that was added first.
    std::vector<const StockRecord*> InOrder() const
    {
        std::vector<const StockRecord*> stocks;
        for (const auto& bucket : m_buckets)
            stocks.insert(stocks.end(), bucket.begin(), bucket.end());
        return stocks;
    }

private:
    std::array<std::vector<const StockRecord*>, kBuckets> m_buckets;
};

std::vector<const StockRecord*> StocksOf(const NamedValue& item, const PageParam* pageTemplate)
{
    // The two negative markers must be ruled out before the value is taken as a market type below.
    if (item.value == kRangeStock) {
        // An unknown code adds nothing rather than the default stock.
        const StockRecord* record = FindStockRecord(item.name.trimmed(), kAnyMarket, SearchBy::Code, Fallback::None);
        return record ? std::vector{record} : std::vector<const StockRecord*>{};
    }
    // Works on a copy, so what one item sets does not reach the next item or the caller's
    // template.
    PageParam page = pageTemplate ? *pageTemplate : PageParam();
    if (item.value == NamedValue::kBlock) {
        if (item.name.trimmed().isEmpty())
            return {};
        page.SetKeyText(item.name);
        page.flags = quint32(PageFamily::SystemBlock);
        return Source().blockStocks ? Source().blockStocks(page) : LoadBlockStocks(page.GetKeyText());
    }
    page.stock.marketType = MarketType(item.value);
    return Source().marketStocks ? Source().marketStocks(page) : CollectSubtypeRecords(page.stock.marketType);
}

int AddRangeItemStocks(const NamedValue& item, CodeMap& map, const PageParam* pageTemplate)
{
    const std::vector<const StockRecord*> stocks = StocksOf(item, pageTemplate);
    for (const StockRecord* record : stocks) {
        if (record)
            map.Add(record);
    }
    // Counts what the source listed, including nulls and repeats that the map did not take.
    return int(stocks.size());
}

} // namespace

// An empty member leaves the present function in place, so it does not bring the default back
// after a replacement.
void SetRangeStockSource(RangeStockSource source)
{
    if (source.blockStocks)
        Source().blockStocks = std::move(source.blockStocks);
    if (source.marketStocks)
        Source().marketStocks = std::move(source.marketStocks);
}

const std::vector<const StockRecord*>& RangeStockList()
{
    return TheList();
}

// Bytes from 0x80 up count as negative numbers whether or not plain char is signed, and the sum
// wraps at 32 bits. "000001" gives 1937201953, which is bucket 1.
int RangeBucketOf(QByteArrayView code)
{
    std::uint32_t h = 0;
    for (const char c : code)
        h = h * 33 + std::uint32_t(std::int32_t(static_cast<signed char>(c)));
    return int(h % kBuckets);
}

const std::vector<const StockRecord*>& BuildRangeStockList(const std::vector<NamedValue>& items,
                                                           const PageParam* pageTemplate)
{
    CodeMap map;
    // Source functions that read the range list during the build find it empty.
    TheList().clear();
    const auto named = [&](int type) {
        return std::ranges::any_of(items, [&](const NamedValue& i) { return i.value == type; });
    };
    for (const NamedValue& item : items)
        AddRangeItemStocks(item, map, pageTemplate);
    // The boards are added after all items, so where code texts are equal the record from the
    // items stays.
    if (named(kMarketShenzhen | kSubtypeAShare)) {
        if (!named(kMarketShenzhenSmeBoard))
            AddRangeItemStocks({"中小盘股", kMarketShenzhenSmeBoard}, map, pageTemplate);
        if (!named(kMarketShenzhenGrowthBoard))
            AddRangeItemStocks({"创业板", kMarketShenzhenGrowthBoard}, map, pageTemplate);
    }
    TheList() = map.InOrder();
    return TheList();
}

} // namespace kav
