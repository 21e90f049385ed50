#pragma once

#include "chart/export.h"

#include "chart/kline/kline_host.h"
#include "formula/data/data_source.h"
#include "foundation/finance/ex_rights.h"
#include "foundation/markets/stock_code.h"
#include "foundation/records/kline_record.h"

#include <optional>
#include <span>
#include <vector>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

/// The date key of a record that only keeps the place of a bar which an overlaid stock lacks.
inline constexpr std::uint32_t kNoBarDate = 0x7FFFFFFF;

/// It has a date and four prices above 0.
bool IsValidBar(const KLineRecord& bar);

/// The day's running totals in the last quote that was seen; a live minute bar grows by their differences.
struct QuoteTotals {
    std::uint32_t volume = 0;
    double amount = 0;
};

struct KLineRequestBlock;

/// The bars of one stock on a technical-analysis panel: its main stock or an overlaid one.
struct KLineDataSet {
    explicit KLineDataSet(KLineHost* host = nullptr, int id = 0, const StockCode& code = {});
    /// The records point into `marks`, and evaluators to `source`.
    KLineDataSet(const KLineDataSet&) = delete;
    KLineDataSet& operator=(const KLineDataSet&) = delete;

    KLineHost* host;
    int id; ///< 0 for the main stock; the figures that show the set have it as their figure index
    StockCode code;
    /// What the figures draw: adjusted for ex-rights, in the panel's period.
    std::vector<KLineRecord> records;
    /// The base bars as they were received. Only these are ever stored.
    std::vector<KLineRecord> rawRecords;
    BarMarkStore marks;
    /// The display records as formulas see them; see LoadSource.
    CQXDataSource source;
    std::optional<QuoteTotals> totals;
    bool firstRequestDone = false;

    int Count() const { return static_cast<int>(records.size()); }
    /// Null outside the display records.
    const KLineRecord* At(int index) const;
    /// The stock's name in the code table; empty when the code is not there.
    QString GetStockName() const;
    /// A flat bar is compared with the close before it.
    bool IsUpBar(int index) const;

    void Reset();
    /// Empties the display and the raw records.
    void FreeChartKLineBuffers();
    /// The display records become the raw records; nothing without display records.
    void SaveDisplayAsRaw();
    /// The raw records become the display records; nothing without raw records.
    void CopyRawToDisplay();
    /// Adds received bars to the raw records. A server's answer is the whole truth for the dates that it spans;
    /// a bar from the local store never replaces one that is there.
    void MergeRaw(std::span<const KLineRecord> bars, bool fromLocalStore);
    /// The same, with the bars' own list taken for the merge.
    void MergeRaw(std::vector<KLineRecord>&& bars, bool fromLocalStore);
    /// The local store's bars of the block become the raw and the display records, for a set shown beside the
    /// reference set. False, and the set left as it was, without a reference set, without the store or when it has
    /// no bars.
    bool LoadLocalKLineData(const KLineRequestBlock& block, const KLineDataSet* reference);
    /// Lines the display records up with the other set's, index for index; missing bars get kNoBarDate.
    void AlignToDates(const KLineDataSet& reference);
    /// Every price becomes its inverse, again in price units (truncated); 0 stays 0. High and low keep their places.
    void InvertPrices(int unit);
    /// To be called whenever the display records have changed.
    void LoadSource(Period period, DataScale scale);
    /// The same where only the records from `first` on have changed since the last call.
    void LoadSourceFrom(Period period, DataScale scale, int first);
};

/// Replaces the newest record when it has the same date.
void AppendChartKLineRecord(std::vector<KLineRecord>& records, const KLineRecord& record);
/// The target's bars become the valid ones of those that the source shows, through its panel's merge, and the panel
/// shows them. False, and nothing done, without a source or when the target belongs to no panel.
bool ReplaceChartKLineData(KLineDataSet& target, const KLineDataSet* source);
/// Frees the set's bars, raw and shown.
void ReleaseChartKLineData(KLineDataSet& set);

} // namespace kav
KAV_CHART_END_EXPORTS
