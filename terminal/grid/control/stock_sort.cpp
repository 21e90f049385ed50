/*
 * Sorts a list of stocks in place by a finance value or by name and code. SortStockRows packs an
 * index and a key for each stock into byte records, has the record sort order them and rebuilds
 * the list from the indexes. Finance values stay in the caller's GridSortState, so a change of
 * direction reuses them, while text keys are built again for each sort. The state's column,
 * direction and counts decide whether a call has to sort at all.
 */
#include "grid/control/stock_sort.h"

#include "datastore/store_helpers.h"
#include "foundation/finance/finance_data.h"
#include "foundation/records/no_data.h"
#include "foundation/records/record_sort.h"
#include "foundation/records/stock_record.h"
#include "platform/gbk.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

namespace kav {

double GetFinanceValue(const StockRecord& stock, ColumnId id)
{
    const std::optional<FinanceRecord> record = FindStockByCodeText2(stock.stockCode);
    const double value = record ? record->GetFieldById(id) : 0;
    // A value whose whole part is the no-data mark counts as none.
    return IsNoData(std::trunc(value)) ? 0 : value;
}

namespace {

/// The list again: null entries for the header rows, the sorted stocks, null for the rest.
void Refill(std::span<const StockRecord*> stocks, int keptCount, const auto& sorted, auto stockOf)
{
    // Cleared first, so places that no stock fills stay null at the end. With one kept entry, a
    // list of header, a, null, b and the sorted order b, a becomes null, b, a, null. The sorted
    // entries must therefore hold their own pointers and not refer into this list.
    std::ranges::fill(stocks, nullptr);
    auto out = stocks.begin() + std::min<std::ptrdiff_t>(keptCount, std::ssize(stocks));
    for (const auto& entry : sorted) {
        if (const StockRecord* stock = std::invoke(stockOf, entry); stock && out != stocks.end())
            *out++ = stock;
    }
}

/// Packed sort entries: a 4-byte index into the list being sorted, then the key.
template <int KeySize>
struct PackedEntries {
    // 68 bytes for a text key of 64 and 12 for a double.
    static constexpr int kSize = 4 + KeySize;

    // A longer key is cut to KeySize and a shorter one is filled with zero bytes, so every record
    // has the same length.
    void Add(qint32 index, const void* key, int keySize)
    {
        const auto at = bytes.size();
        bytes.resize(at + kSize, '\0');
        std::memcpy(bytes.data() + at, &index, 4);
        std::memcpy(bytes.data() + at + 4, key, std::min(keySize, KeySize));
    }
    int Count() const { return int(bytes.size() / kSize); }
    // Copied out byte by byte because a record in the char buffer need not be aligned for an
    // integer.
    qint32 IndexAt(int entry) const
    {
        qint32 index = 0;
        std::memcpy(&index, bytes.data() + entry * kSize, 4);
        return index;
    }
    void Sort(KeyType type, bool ascending)
    {
        // The last index is inclusive, hence Count() - 1.
        const SortDescriptor records{
            .base = bytes, .recordSize = kSize, .keyOffset = 4, .keyType = type, .first = 0, .last = Count() - 1};
        if (ascending)
            QuickSortRecords(records);
        else
            QuickSortRecordsDesc(records);
    }

    std::vector<char> bytes;
};

/// By name or code: text keys of up to 64 bytes, made anew for every request. False when there is nothing to sort.
bool SortByTexts(std::span<const StockRecord*> stocks, int keptCount, ColumnId id, bool ascending)
{
    // The packed indexes refer to this list, which leaves out null entries, and not to positions
    // in the caller's list.
    std::vector<const StockRecord*> listed;
    listed.reserve(stocks.size());
    PackedEntries<64> entries;
    entries.bytes.reserve(stocks.size() * PackedEntries<64>::kSize);
    for (const StockRecord* stock : stocks.subspan(std::min<size_t>(keptCount, stocks.size()))) {
        if (!stock)
            continue;
        // The name as its text, the code as the 6 characters that the stock's key stores.
        if (id == Column::Name) {
            const QByteArray name = ToGbk(stock->GetName());
            entries.Add(qint32(listed.size()), name.constData(), int(name.size()));
        } else {
            entries.Add(qint32(listed.size()), stock->stockCode.code.data(), StockCode::kCodeLength);
        }
        listed.push_back(stock);
    }
    if (listed.empty())
        return false;
    entries.Sort(TextKey(64), ascending);
    std::vector<const StockRecord*> sorted;
    sorted.reserve(listed.size());
    for (int entry = 0; entry < entries.Count(); ++entry)
        sorted.push_back(listed[entries.IndexAt(entry)]);
    Refill(stocks, keptCount, sorted, std::identity{});
    return true;
}

// The key of an entry without a stock. Wherever it lands among the sorted values, the list is not
// affected, because Refill passes over null stocks.
constexpr double kMissingStock = -2147483648.0;

} // namespace

// Drops the old values and direction before any check, so a failed build leaves nothing to reuse.
// It also returns false if the kept entries fill the whole list.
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
    // Worked out before BuildSortValues can reset lastDirection.
    bool needed = direction != state.lastDirection;
    // The lengths match when kept entries and values make up the list, such as 1 + 4 for 5
    // entries. A text sort leaves no values, so a list with stocks after the kept entries fails
    // this test and is sorted each time.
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
    // Must follow BuildSortValues, which sets it to -1.
    state.lastDirection = direction;
    if (!needed)
        return &state.values;
    if (!IsFinanceColumn(id)) {
        // Text keys are made anew for every request, so nothing of them is kept.
        return SortByTexts(stocks, state.keptCount, id, ascending) ? &state.values : nullptr;
    }
    PackedEntries<sizeof(double)> entries;
    for (int index = 0; index < std::ssize(state.values); ++index)
        entries.Add(index, &state.values[index].value, sizeof(double));
    entries.Sort(KeyType::Double, ascending);
    // Collected in a second vector, because the indexes refer to the old order of state.values.
    std::vector<GridSortState::Value> sorted;
    sorted.reserve(state.values.size());
    for (int entry = 0; entry < entries.Count(); ++entry)
        sorted.push_back(state.values[entries.IndexAt(entry)]);
    // Values and stocks now share one order, which lets GetSortValue look up a value by its index
    // and check the stock.
    state.values = std::move(sorted);
    Refill(stocks, state.keptCount, state.values, &GridSortState::Value::stock);
    return &state.values;
}

} // namespace kav
