#include "chart/kline/kline_data_set.h"

#include "datastore/kline_files.h"
#include "drawbase/settings/shared_objects.h"
#include "formula/data/local_provider.h"
#include "foundation/codes/code_table.h"
#include "uikit/dialogs/message_box.h"

#include <algorithm>
#include <new>
#include <ranges>

namespace kav {

bool IsValidBar(const KLineRecord& bar)
{
    return bar.date != 0 && bar.open > 0 && bar.high > 0 && bar.low > 0 && bar.close > 0;
}

KLineDataSet::KLineDataSet(KLineHost* owner, int setId, const StockCode& stock)
    : host(owner), id(setId), code(stock), source(&GetLocalFormulaData())
{}

QString KLineDataSet::GetStockName() const
{
    const StockRecord* stock = GetStockRecord(code);
    return stock ? stock->GetName() : QString();
}

const KLineRecord* KLineDataSet::At(int index) const
{
    return index >= 0 && index < Count() ? &records[index] : nullptr;
}

bool KLineDataSet::IsUpBar(int index) const
{
    const KLineRecord* bar = At(index);
    if (!bar)
        return false;
    if (bar->close != bar->open || index == 0)
        return bar->close >= bar->open;
    return bar->close >= records[index - 1].close;
}

void KLineDataSet::Reset()
{
    FreeChartKLineBuffers();
    marks.Clear();
    source.Clear();
    totals.reset();
    firstRequestDone = false;
}

void KLineDataSet::FreeChartKLineBuffers()
{
    records.clear();
    rawRecords.clear();
}

void KLineDataSet::SaveDisplayAsRaw()
{
    if (!records.empty())
        rawRecords = records;
}

void KLineDataSet::CopyRawToDisplay()
{
    if (rawRecords.empty())
        return;
    marks.Clear();
    try {
        records = rawRecords;
    } catch (const std::bad_alloc&) {
        // No room for the copy: the set shows nothing rather than the bars of before.
        records.clear();
    }
}

bool KLineDataSet::LoadLocalKLineData(const KLineRequestBlock& block, const KLineDataSet* reference)
{
    const LocalDataReader* reader = GetDataFileReader();
    if (!reference || !reader)
        return false;
    std::vector<KLineRecord> bars = reader->ReadLocalData(block);
    if (bars.empty())
        return false;
    rawRecords.clear();
    MergeRaw(std::move(bars), true);
    CopyRawToDisplay();
    return true;
}

void KLineDataSet::MergeRaw(std::span<const KLineRecord> bars, bool fromLocalStore)
{
    MergeRaw(std::vector<KLineRecord>(bars.begin(), bars.end()), fromLocalStore);
}

void KLineDataSet::MergeRaw(std::vector<KLineRecord>&& bars, bool fromLocalStore)
{
    // The new bars, then the kept ones that they leave standing (all, from the local store), ordered by date; of the
    // bars of one date the last one counts. The new bars' own list becomes the merged one, so that an answer's bars
    // are copied no more than once on their way to the raw records.
    std::vector<KLineRecord> merged = std::move(bars);
    std::size_t valid = 0;
    for (std::size_t i = 0; i < merged.size(); ++i) {
        KLineRecord& bar = merged[i];
        if (!IsValidBar(bar))
            continue;
        bar.flags = fromLocalStore ? kBarFromLocalStore : 0;
        bar.marks = nullptr;
        if (valid != i)
            merged[valid] = bar;
        ++valid;
    }
    merged.resize(valid);
    if (merged.empty())
        return;

    // The range that the answer covers runs from its first bar to its last, as they came.
    const std::uint32_t first = merged.front().date;
    const std::uint32_t last = merged.back().date;
    if (fromLocalStore) {
        merged.insert(merged.end(), rawRecords.begin(), rawRecords.end());
    } else {
        // An answer mostly covers all the kept bars, and leaves none of them standing.
        for (const KLineRecord& bar : rawRecords) {
            if (bar.date < first || bar.date > last)
                merged.push_back(bar);
        }
    }
    // Bars that come in rising dates, as nearly all do, are the raw bars as they stand: one look tells.
    if (std::ranges::adjacent_find(
            merged, [](const KLineRecord& a, const KLineRecord& b) { return b.date <= a.date; }) != merged.end()) {
        const auto byDate = [](const KLineRecord& a, const KLineRecord& b) { return a.date < b.date; };
        if (!std::ranges::is_sorted(merged, byDate))
            std::ranges::stable_sort(merged, byDate);
        // In place: the list is the new raw bars, with no copy of them.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < merged.size(); ++i) {
            if (i + 1 == merged.size() || merged[i + 1].date != merged[i].date) {
                if (kept != i)
                    merged[kept] = merged[i];
                ++kept;
            }
        }
        merged.resize(kept);
    }
    rawRecords = std::move(merged);
}

void KLineDataSet::AlignToDates(const KLineDataSet& reference)
{
    if (records.empty() || reference.records.empty())
        return;
    std::vector<KLineRecord> aligned;
    try {
        aligned.reserve(reference.records.size());
    } catch (const std::bad_alloc&) {
        // The set stays as it was.
        ShowMessageBox(nullptr, "Error!...");
        return;
    }
    for (const KLineRecord& wanted : reference.records) {
        const auto found = std::ranges::lower_bound(records, wanted.date, {}, &KLineRecord::date);
        const bool present = found != records.end() && found->date == wanted.date;
        aligned.push_back(present ? *found : KLineRecord{.date = kNoBarDate});
    }
    records = std::move(aligned);
}

void KLineDataSet::InvertPrices(int unit)
{
    for (KLineRecord& bar : records) {
        for (std::int32_t* price : {&bar.open, &bar.high, &bar.low, &bar.close}) {
            if (*price != 0)
                *price = std::int32_t(unit * (1.0 / (double(*price) / unit)));
        }
    }
}

void KLineDataSet::LoadSource(Period period, DataScale scale)
{
    source.SetStockInfo(code, period);
    // Each field is converted the first time a formula reads it: the indicators of a page read one or two of them.
    source.LoadDayRecords(std::vector<KLineRecord>(records), scale);
}

void KLineDataSet::LoadSourceFrom(Period period, DataScale scale, int first)
{
    // The source looks at the records before `first` itself, and is loaded whole where they are not what it has.
    source.SetStockInfo(code, period);
    if (!source.ReloadDayRecordsFrom(records, first, scale))
        source.LoadDayRecords(std::vector<KLineRecord>(records), scale);
}

void AppendChartKLineRecord(std::vector<KLineRecord>& records, const KLineRecord& record)
{
    // Without room for one more, push_back throws and leaves the records as they were.
    if (!records.empty() && records.back().date == record.date)
        records.back() = record;
    else
        records.push_back(record);
}

bool ReplaceChartKLineData(KLineDataSet& target, const KLineDataSet* source)
{
    if (!source || !target.host)
        return false;
    // The source may be the target itself.
    std::vector<KLineRecord> bars = source->records;
    ReleaseChartKLineData(target);
    target.host->MergeKLineRecords(target, std::move(bars), false);
    return true;
}

void ReleaseChartKLineData(KLineDataSet& set)
{
    set.FreeChartKLineBuffers();
}

} // namespace kav
