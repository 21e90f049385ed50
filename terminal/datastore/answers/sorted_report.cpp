/*
 * Ranks quotes by one column and cuts a page out of the result. Rows come from the stored files or
 * from the caller; each gets a 32-bit key, taken straight from a quote word or computed from the
 * quote, the stock record and the finance figures. The sort moves keys and row positions together
 * and leaves the rows themselves in place, and only the rows of the page are copied. Rows without
 * a value carry an extreme key that depends on the direction, so keys and sort must be given the
 * same direction.
 */
#include "datastore/answers/sorted_report.h"

#include "datastore/files/intraday_file.h"
#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/finance/finance_data.h"

#include "platform/numbers.h"

#include <algorithm>
#include <bit>
#include <numeric>

namespace kav {

namespace {

constexpr int kPriceWord = 3;
constexpr int kVolumeWord = 4;

// Clamps instead of wrapping, so that a huge figure stays at its own end of the order and does not
// change sign.
qint32 ToKey(double value)
{
    return Saturate<qint32>(value);
}

/// The value of the stock that some columns weigh its quote against.
qint32 ReferenceValue(int columnId, const RealTimeEntry& row, const StockRecord* record)
{
    // A stock without a record gives 0. `ComputedKey` takes that as "no value" wherever it divides
    // by the reference, but for 10059 and 10123 the 0 itself becomes the key.
    switch (columnId) {
    case 10049:
    case 10050:
    case 10057:
    case 10059:
    case 10070: return record ? record->prevClose : 0;
    case 10060:
    case 10123: return record ? qint32(record->avgVolume5) : 0;
    case 10052: return qint32(row.common.currentVolume);
    default: return 0;
    }
}

/// The volumes of the five levels of bids, or of asks.
qint64 BookVolume(const QuoteRecord& quote, int firstWord)
{
    // Every second word counts: from 7 these are 7, 9, 11, 13 and 15. The 64-bit sum leaves room
    // for five large volumes.
    qint64 sum = 0;
    for (int word = firstWord; word < firstWord + 10; word += 2)
        sum += quote.fields[word];
    return sum;
}

// Field 0 asks for the capital, which depends on the code. A missing record and a "no data" figure
// both become 0, so callers need only one test before they divide.
double FinanceFigure(const StockCode& code, int fieldId)
{
    const auto finance = GetFinanceRecord(code);
    const double value = !finance ? 0 : fieldId == 0 ? finance->GetCapital(code) : finance->GetFieldById(fieldId);
    return IsNoData(value) ? 0 : value;
}

/// None when the row has no value for the column.
std::optional<qint32> ComputedKey(int columnId, const RealTimeEntry& row, qint32 reference)
{
    const auto& word = row.quote.fields;
    const bool traded = word[kPriceWord] > 0;
    // Multiplying by 10000 before this division keeps the fraction in a whole-number key.
    const auto ratio = [](double value, double divisor) -> std::optional<qint32> { return ToKey(value / divisor); };
    switch (columnId) {
    case 10050:
        if (word[kPriceWord] == 0 || reference == 0)
            return std::nullopt;
        return ToKey((double(word[kPriceWord]) - reference) * 10000);
    case 10052:
    case 10059:
    case 10123: return reference;
    case 10175:
    case 10155:
    case 10065:
    case 10066: return 0;
    // With a price of 1100 and a reference of 1000 the key is 100 * 10000 / 1000 = 1000.
    case 10057:
        if (word[kPriceWord] == 0 || reference == 0)
            return std::nullopt;
        return ratio((double(word[kPriceWord]) - reference) * 10000, reference);
    // The average volume is scaled by the minutes, where 0 minutes count as 1 to keep the divisor
    // from vanishing. For example, an average of 2400 and 120 minutes give a divisor of 12, and a
    // volume of 600 then gives the key 50.
    case 10060: {
        const int minutes = GetSubtypeWord31(kMarketShanghai);
        const double divisor = double(reference) * (minutes == 0 ? 1 : minutes) / 24000;
        if (divisor == 0 || !traded)
            return std::nullopt;
        return ratio(quint32(word[kVolumeWord]), divisor);
    }
    // Word 5 holds the bits of a float and must not be converted as an integer. The volume is read
    // as unsigned, so that a large one does not turn negative.
    case 10069:
        if (word[kVolumeWord] == 0)
            return std::nullopt;
        return ratio(double(std::bit_cast<float>(word[5])) * 10000, quint32(word[kVolumeWord]));
    case 10070:
        if (reference <= 0 || !traded)
            return std::nullopt;
        return ratio((double(word[1]) - word[2]) * 10000, reference);
    // Bids of 300 against asks of 100 give 200 for 10072 and 200 * 10000 / 400 = 5000 for 10071.
    // Only 10071 divides, so only it needs a book that is not empty.
    case 10071:
    case 10072: {
        const qint64 bids = BookVolume(row.quote, 7);
        const qint64 asks = BookVolume(row.quote, 17);
        if (!traded || (columnId == 10071 && bids + asks <= 0))
            return std::nullopt;
        return columnId == 10072 ? ToKey(double(bids - asks)) : ratio(double(bids - asks) * 10000, bids + asks);
    }
    // A capital above 10000 is divided by 10000 first: 50000000 becomes 5000, and a volume of
    // 10000 gives the key 2.
    case 10122: {
        const double capital = FinanceFigure(row.code, 0);
        if (capital == 0 || !traded)
            return std::nullopt;
        return ratio(quint32(word[kVolumeWord]), capital > 10000 ? capital / 10000 : capital);
    }
    case 10124: {
        const double earnings = FinanceFigure(row.code, kEarningsPerShareField);
        if (earnings == 0 || !traded)
            return std::nullopt;
        return ratio(word[kPriceWord], earnings);
    }
    default: return std::nullopt;
    }
}

// Must agree with the cases of `ComputedKey`: a column missing here is refused by
// `ComputeSortKeys`, and one without a case there would leave all its rows without a value.
constexpr int kComputedColumns[] = {10050, 10052, 10175, 10057, 10059, 10155, 10060, 10065,
                                    10066, 10069, 10070, 10071, 10072, 10122, 10123, 10124};

/// For the sort: whether `a` goes after `b`, ascending or descending.
bool After(qint32 a, qint32 b, bool descending)
{
    // Strict, so equal keys never go after each other and both searches of the sort pass over keys
    // equal to the pivot.
    return descending ? a < b : a > b;
}

} // namespace

bool ComputeSortKeys(int columnId, int first, int count, std::span<const RealTimeEntry> rows, std::span<qint32> keys,
                     qint32 noValueKey)
{
    // A column that is a plain quote word takes precedence over the computed ones. Its word
    // becomes the key unchanged, and `noValueKey` plays no part.
    const auto field = GetRealTimeFieldIndex(columnId);
    if (!field && std::ranges::find(kComputedColumns, columnId) == std::end(kComputedColumns))
        return false;
    // Rows and keys share the index `i`, so both spans must reach `first + count`.
    for (int i = first; i < first + count; ++i) {
        const RealTimeEntry& row = rows[i];
        if (field) {
            keys[i] = row.quote.fields[*field];
            continue;
        }
        const qint32 reference = ReferenceValue(columnId, row, GetStockRecord(row.code));
        keys[i] = ComputedKey(columnId, row, reference).value_or(noValueKey);
    }
    return true;
}

// Quicksort with the last key as pivot; equal keys may change their order. Ascending 5 1 4 3 has
// pivot 3: swapping 5 and 1 gives 1 5 4 3, the searches meet at the 5, and exchanging it with the
// pivot gives 1 3 4 5.
void QuickSortKeyIndex(int first, int last, std::span<int> positions, std::span<qint32> keys, bool descending)
{
    const auto swap = [&](int a, int b) {
        std::swap(positions[a], positions[b]);
        std::swap(keys[a], keys[b]);
    };
    while (first < last) {
        if (last - first == 1) {
            if (After(keys[first], keys[last], descending))
                swap(first, last);
            return;
        }
        const qint32 pivot = keys[last];
        int split = last;
        // After a swap no key up to `high` goes after the pivot and none from `low` on goes before it, so each search
        // goes on from where it stopped: starting again from the ends finds the same keys, in quadratic time.
        int high = first;
        int low = last;
        for (bool again = true; again;) {
            again = false;
            while (high < last && !After(keys[high], pivot, descending))
                ++high;
            // No key goes after the pivot, so it is in its place already and the swap below
            // changes nothing.
            if (high == last) {
                split = last;
                break;
            }
            while (low > high && !After(pivot, keys[low], descending))
                --low;
            if (low > high) {
                swap(high, low);
                again = true;
            } else {
                split = high;
            }
        }
        // The key at `split` goes after the pivot or is the pivot, so this puts the pivot between
        // the two sides, and neither side includes it again.
        swap(split, last);
        // The shorter side by recursion, the longer one in this loop.
        if (split - first < last - split) {
            QuickSortKeyIndex(first, split - 1, positions, keys, descending);
            first = split + 1;
        } else {
            QuickSortKeyIndex(split + 1, last, positions, keys, descending);
            last = split - 1;
        }
    }
}

std::vector<RealTimeEntry> SelectStoredQuotes(const StockSelection& selection)
{
    std::vector<RealTimeEntry> rows;
    if (selection.kind == StockSelection::kList || selection.kind == StockSelection::kBlock) {
        const bool listed = selection.kind == StockSelection::kList;
        // Rows keep the order of the list or block, and codes without a stored quote drop out.
        for (const StockCode& code : listed ? selection.stocks : ReadBlockCodes(selection.blockName)) {
            if (const auto entry = ReadStoredQuote(code))
                rows.push_back(*entry);
        }
        return rows;
    }
    // Any other kind serves as a market type. Both exchanges are read as Shanghai, then Shenzhen,
    // and `CoversMarket` picks the entries that belong to the selection.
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

SortedReportPage RankStoredQuotes(const SortedPageRequest& request)
{
    return RankQuotes(SelectStoredQuotes(request.selection), request);
}

SortedReportPage RankQuotes(const std::vector<RealTimeEntry>& rows, const SortedPageRequest& request)
{
    SortedReportPage page;
    if (rows.empty() || request.first < 0 || request.rowCount <= 0)
        return page;
    // Set before the page is checked, so that even a page past the end reports it.
    page.firstCollected = rows.front().code;
    const int count = int(rows.size());
    // With 25 rows, a page of 10 from 20 ends at 25 and has five rows.
    const int end = std::min(request.first + request.rowCount, count);
    if (end - request.first <= 0)
        return page;
    const qint32 noValue = NoValueKey(request.descending);
    std::vector<qint32> keys(rows.size());
    if (!ComputeSortKeys(request.columnId, 0, count, rows, keys, noValue))
        return page;
    std::vector<int> positions(rows.size());
    std::iota(positions.begin(), positions.end(), 0);
    // All rows are sorted even for a short page. From here on `keys[i]` belongs to
    // `rows[positions[i]]`, no longer to `rows[i]`.
    QuickSortKeyIndex(0, count - 1, positions, keys, request.descending);
    for (int i = request.first; i < end; ++i) {
        const RealTimeEntry& row = rows[positions[i]];
        page.rows.push_back(keys[i] == noValue ? RealTimeEntry{.code = row.code} : row);
    }
    return page;
}

} // namespace kav
