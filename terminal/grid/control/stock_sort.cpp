#include "grid/control/stock_sort.h"

#include "foundation/finance/finance_data.h"
#include "foundation/records/no_data.h"
#include "foundation/records/stock_record.h"
#include "platform/gbk.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

namespace kav {

double GetFinanceValue(const StockRecord& stock, ColumnId id)
{
    const std::optional<FinanceRecord> record = GetFinanceRecord(stock.stockCode);
    const double value = record ? record->GetFieldById(id) : 0;
    return IsNoData(value) ? 0 : value;
}

namespace {

/// The stored bytes of the code up to its padding, when they are all of the single-byte half, which decodes and
/// encodes as itself: then they are what `ToGbk(GetCode())` gives.
std::optional<std::string_view> PlainCodeBytes(const StockRecord& stock)
{
    const std::array<char, StockCode::kCodeLength>& code = stock.stockCode.code;
    const auto end = std::ranges::find(code, '\0');
    if (!std::all_of(code.begin(), end, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::nullopt;
    return std::string_view(code.data(), size_t(end - code.begin()));
}

/// By codes whose bytes are all plain, as nearly all are: the same order, without encoding each code anew.
bool SortByPlainCodes(std::span<const StockRecord*> stocks, bool ascending)
{
    struct Entry {
        std::string_view key;
        const StockRecord* stock;
    };
    std::vector<Entry> entries;
    entries.reserve(stocks.size());
    for (const StockRecord* stock : stocks) {
        if (!stock)
            continue;
        const std::optional<std::string_view> key = PlainCodeBytes(*stock);
        if (!key)
            return false;
        entries.push_back({*key, stock});
    }
    // Bytes compare unsigned, as those of a QByteArray do.
    std::ranges::stable_sort(
        entries, [ascending](const Entry& a, const Entry& b) { return ascending ? a.key < b.key : b.key < a.key; });
    std::ranges::fill(stocks, nullptr);
    std::ranges::transform(entries, stocks.begin(), &Entry::stock);
    return true;
}

} // namespace

void SortStockRows(GridSortState& state, std::span<const StockRecord*> stocks, ColumnId id, bool ascending)
{
    if (id == Column::Code && SortByPlainCodes(stocks, ascending)) {
        state.columnId = id;
        return;
    }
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
