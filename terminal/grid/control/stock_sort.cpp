#include "grid/control/stock_sort.h"

#include "foundation/finance/finance_data.h"
#include "foundation/records/no_data.h"
#include "foundation/records/stock_record.h"
#include "platform/gbk.h"

#include <algorithm>
#include <tuple>

namespace kav {

double GetFinanceValue(const StockRecord& stock, ColumnId id)
{
    const std::optional<FinanceRecord> record = GetFinanceRecord(stock.stockCode);
    const double value = record ? record->GetFieldById(id) : 0;
    return IsNoData(value) ? 0 : value;
}

void SortStockRows(GridSortState& state, std::span<const StockRecord*> stocks, ColumnId id, bool ascending)
{
    struct Entry {
        std::tuple<double, QByteArray> key;
        const StockRecord* stock;
    };
    std::vector<Entry> entries;
    for (const StockRecord* stock : stocks) {
        if (stock && IsFinanceColumn(id))
            entries.push_back({{GetFinanceValue(*stock, id), {}}, stock});
        else if (stock)
            entries.push_back({{0, ToGbk(id == Column::Name ? stock->GetName() : stock->GetCode())}, stock});
    }
    std::ranges::stable_sort(
        entries, [ascending](const Entry& a, const Entry& b) { return ascending ? a.key < b.key : b.key < a.key; });
    std::ranges::fill(stocks, nullptr);
    std::ranges::transform(entries, stocks.begin(), &Entry::stock);
    state.columnId = id;
}

} // namespace kav
