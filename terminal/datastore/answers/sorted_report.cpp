#include "datastore/answers/sorted_report.h"

#include "datastore/files/intraday_file.h"
#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/finance/finance_data.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kav {

namespace {

using Key = std::optional<double>;

struct Row {
    const RealTimeEntry& entry;
    StockQuoteRecord quote;
    StockRecord const& record;

    double BookDifference() const { return double(TotalVolume(quote.bids) - TotalVolume(quote.asks)); }
    /// No value before the stock has traded.
    Key Ratio(double value, double divisor) const
    {
        return quote.latest > 0 && divisor != 0 && !IsNoData(divisor) ? Key(value / divisor) : std::nullopt;
    }
    double Change() const { return double(quote.latest) - record.prevClose; }
    FinanceRecord Finance() const { return GetFinanceRecord(entry.code).value_or(FinanceRecord()); }
};

struct ComputedColumn {
    int id;
    Key (*key)(const Row&);
};

// Only the order matters, so factors that all stocks share are left out.
constexpr ComputedColumn kComputedColumns[] = {
    {10050 /* 涨跌 */, [](const Row& row) { return row.Ratio(row.Change(), row.record.prevClose != 0); }},
    {10052 /* 现手 */, [](const Row& row) { return Key(row.entry.common.currentVolume); }},
    {10175 /* 现量 */, [](const Row& row) { return Key(row.entry.common.currentVolume); }},
    {10057 /* 涨幅 */, [](const Row& row) { return row.Ratio(row.Change(), row.record.prevClose); }},
    {10059 /* 昨收 */, [](const Row& row) { return Key(row.record.prevClose); }},
    {10155 /* 昨收盘 */, [](const Row& row) { return Key(row.record.prevClose); }},
    {10060 /* 量比 */, [](const Row& row) { return row.Ratio(row.quote.volume, row.record.avgVolume5); }},
    {10065 /* 内盘 */, [](const Row& row) { return Key(row.entry.common.innerVolume); }},
    {10066 /* 外盘 */, [](const Row& row) { return Key(row.entry.common.outerVolume); }},
    {10069 /* 均价 */, [](const Row& row) { return row.Ratio(row.quote.amount, row.quote.volume); }},
    {10070 /* 振幅 */,
     [](const Row& row) { return row.Ratio(double(row.quote.high) - row.quote.low, row.record.prevClose); }},
    {10071 /* 委比 */,
     [](const Row& row) {
         return row.Ratio(row.BookDifference(), double(TotalVolume(row.quote.bids) + TotalVolume(row.quote.asks)));
     }},
    {10072 /* 委差 */, [](const Row& row) { return row.Ratio(row.BookDifference(), 1); }},
    {10122 /* 换手率 */,
     [](const Row& row) { return row.Ratio(row.quote.volume, row.Finance().GetCapital(row.entry.code)); }},
    {10123 /* 5日均量 */, [](const Row& row) { return Key(row.record.avgVolume5); }},
    {10124 /* 市盈率 */,
     [](const Row& row) { return row.Ratio(row.quote.latest, row.Finance().GetFieldById(kEarningsPerShareField)); }},
};

constexpr int kVolumeField = 4;

/// One for each row; none for an unknown column.
std::vector<Key> ComputeSortKeys(int columnId, std::span<const RealTimeEntry> rows)
{
    const auto field = GetRealTimeFieldIndex(columnId);
    const auto column = std::ranges::find(kComputedColumns, columnId, &ComputedColumn::id);
    if (!field && column == std::end(kComputedColumns))
        return {};
    const StockRecord unknown;
    std::vector<Key> keys;
    keys.reserve(rows.size());
    for (const RealTimeEntry& row : rows) {
        if (field) {
            keys.emplace_back(*field == kVolumeField ? double(row.quote.Volume()) : double(row.quote.fields[*field]));
            continue;
        }
        const StockRecord* record = GetStockRecord(row.code);
        const Key key = column->key({row, row.quote.As<StockQuoteRecord>(), record ? *record : unknown});
        keys.push_back(key && std::isnan(*key) ? Key() : key);
    }
    return keys;
}

} // namespace

std::vector<RealTimeEntry> SelectStoredQuotes(const StockSelection& selection)
{
    std::vector<RealTimeEntry> rows;
    if (selection.kind == StockSelection::kList || selection.kind == StockSelection::kBlock) {
        const bool listed = selection.kind == StockSelection::kList;
        for (const StockCode& code : listed ? selection.stocks : ReadBlockCodes(selection.blockName)) {
            if (const auto entry = ReadStoredQuote(code))
                rows.push_back(*entry);
        }
        return rows;
    }
    const bool both = GetMarketExchange(selection.kind) == StockSelection::kBothExchanges;
    for (MarketType market : both ? std::vector{kMarketShanghai, kMarketShenzhen} : std::vector{selection.kind}) {
        if (const CMarketIntradayFile* file = GetIntradayFile(market)) {
            std::ranges::copy_if(file->ReadAllEntries(), std::back_inserter(rows), [&](const RealTimeEntry& entry) {
                return selection.CoversMarket(entry.code.marketType);
            });
        }
    }
    return rows;
}

std::vector<RealTimeEntry> RankStoredQuotes(const SortedPageRequest& request)
{
    return RankQuotes(SelectStoredQuotes(request.selection), request);
}

std::vector<RealTimeEntry> RankQuotes(const std::vector<RealTimeEntry>& rows, const SortedPageRequest& request)
{
    const std::vector<Key> keys = ComputeSortKeys(request.columnId, rows);
    const int end = std::min(request.first + request.rowCount, int(keys.size()));
    if (request.first < 0 || end <= request.first)
        return {};
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    // Ties keep the list's order, so that pages never overlap.
    std::ranges::partial_sort(order, order.begin() + end, [&](int a, int b) {
        if (keys[a] == keys[b])
            return a < b;
        if (!keys[a] || !keys[b])
            return keys[a].has_value();
        return request.descending ? *keys[a] > *keys[b] : *keys[a] < *keys[b];
    });
    std::vector<RealTimeEntry> page;
    for (int i : std::span(order).subspan(request.first, end - request.first))
        page.push_back(keys[i] ? rows[i] : RealTimeEntry{.code = rows[i].code});
    return page;
}

} // namespace kav
