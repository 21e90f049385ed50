#include "grid/control/stock_sort.h"

#include "foundation/finance/finance_data.h"
#include "foundation/records/no_data.h"
#include "foundation/records/stock_record.h"
#include "platform/gbk.h"

#include <algorithm>
#include <array>
#include <functional>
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

/// The list again: null entries for the header rows, the sorted stocks, null for the rest.
void Refill(std::span<const StockRecord*> stocks, int keptCount, const auto& sorted, auto stockOf)
{
    std::ranges::fill(stocks, nullptr);
    auto out = stocks.begin() + std::min<std::ptrdiff_t>(keptCount, std::ssize(stocks));
    for (const auto& entry : sorted) {
        if (const StockRecord* stock = std::invoke(stockOf, entry); stock && out != stocks.end())
            *out++ = stock;
    }
}

/// By codes whose bytes are all plain, as nearly all are: the same order, without encoding each code anew.
bool SortByPlainCodes(std::span<const StockRecord*> stocks, int keptCount, bool ascending)
{
    struct Entry {
        std::string_view key;
        const StockRecord* stock;
    };
    std::vector<Entry> entries;
    entries.reserve(stocks.size());
    for (const StockRecord* stock : stocks.subspan(std::min<size_t>(keptCount, stocks.size()))) {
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
    Refill(stocks, keptCount, entries, &Entry::stock);
    return true;
}

void SortByTexts(std::span<const StockRecord*> stocks, int keptCount, ColumnId id, bool ascending)
{
    struct Entry {
        QByteArray key;
        const StockRecord* stock;
    };
    std::vector<Entry> entries;
    for (const StockRecord* stock : stocks.subspan(std::min<size_t>(keptCount, stocks.size()))) {
        if (stock)
            entries.push_back({ToGbk(id == Column::Name ? stock->GetName() : stock->GetCode()), stock});
    }
    std::ranges::stable_sort(
        entries, [ascending](const Entry& a, const Entry& b) { return ascending ? a.key < b.key : b.key < a.key; });
    Refill(stocks, keptCount, entries, &Entry::stock);
}

constexpr double kMissingStock = -2147483648.0;

} // namespace

bool BuildSortValues(GridSortState& state, std::span<const StockRecord* const> stocks, int keptCount)
{
    state.values.clear();
    state.lastDirection = -1;
    state.keptCount = 0;
    if (stocks.empty() || state.columnId == Column::None)
        return false;
    state.keptCount = std::min(keptCount, int(stocks.size()));
    for (const StockRecord* stock : stocks.subspan(state.keptCount))
        state.values.push_back({stock, stock ? GetFinanceValue(*stock, state.columnId) : kMissingStock});
    return !state.values.empty();
}

double GetSortValue(const GridSortState& state, int index, const StockRecord* stock)
{
    if (index < 0 || index >= std::ssize(state.values) || (stock && state.values[index].stock != stock))
        return 0;
    return state.values[index].value;
}

const std::vector<GridSortState::Value>* SortStockRows(GridSortState& state, std::span<const StockRecord*> stocks,
                                                       ColumnId id, bool ascending, int keptCount)
{
    if (stocks.empty())
        return nullptr;
    const int direction = ascending ? 1 : 0;
    bool needed = direction != state.lastDirection;
    if (id != state.columnId || state.keptCount + std::ssize(state.values) != std::ssize(stocks)) {
        state.columnId = id;
        if (IsFinanceColumn(id)) {
            if (!BuildSortValues(state, stocks, keptCount))
                return nullptr;
        } else {
            state.values.clear();
            state.keptCount = std::min(keptCount, int(stocks.size()));
        }
        needed = true;
    }
    state.lastDirection = direction;
    if (!needed)
        return &state.values;
    if (!IsFinanceColumn(id)) {
        // Text keys are made anew for every request, so nothing of them is kept.
        if (id != Column::Code || !SortByPlainCodes(stocks, state.keptCount, ascending))
            SortByTexts(stocks, state.keptCount, id, ascending);
        return &state.values;
    }
    std::ranges::stable_sort(state.values, [ascending](const GridSortState::Value& a, const GridSortState::Value& b) {
        return ascending ? a.value < b.value : b.value < a.value;
    });
    Refill(stocks, state.keptCount, state.values, &GridSortState::Value::stock);
    return &state.values;
}

} // namespace kav
