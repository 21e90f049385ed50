#pragma once

#include "chart/export.h"

#include "chart/kline/data/bar_marks.h"
#include "chart/kline/data/date_keys.h"
#include "chart/kline/kline_data_set.h"
#include "comm/records/kline.h"

#include <QStringList>

#include <map>
#include <memory>
#include <vector>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

struct Answer;
struct ConditionHit;
struct RealTimeEntry;

/// How the display records are made from the raw ones.
struct DisplayOptions {
    ExRightsMode exRights = ExRightsMode::None;
    bool compressed = false;
    bool inverseRate = false;

    friend bool operator==(const DisplayOptions&, const DisplayOptions&) = default;
};

/// The bars of a technical-analysis panel, without any window: it builds the requests, merges answers and quotes into
/// the data sets, stores them, and keeps their display records up to date.
class KLineFeed {
public:
    explicit KLineFeed(KLineHost* host = nullptr);

    /// Forgets all bars, those of the overlaid stocks too, which have to be asked for again.
    void Restart(const StockCode& mainStock, Period period);
    Period GetPeriod() const { return m_period; }
    /// False when the user's own period has been given another length since Restart.
    bool IsPeriodCurrent() const;
    const PeriodInfo& GetPeriodInfo() const { return m_info; }
    KeyForm GetKeyForm() const { return kav::GetKeyForm(m_info.dataKind); }
    /// The divisors of the main stock's volumes and prices.
    int GetVolumeUnit() const;
    int GetPriceUnit() const;
    DataScale GetScale(const KLineDataSet& set) const;

    // The data sets: the main stock's, then those of the overlaid stocks

    KLineDataSet& Main() const { return *m_sets.front(); }
    std::vector<KLineDataSet*> Sets() const;
    int OverlayCount() const { return static_cast<int>(m_sets.size()) - 1; }
    KLineDataSet* FindDataSetByCode(const StockCode& code) const;
    KLineDataSet* FindDataSetById(int id) const;
    /// With the smallest free id and the bars that the local store has.
    KLineDataSet& AddOverlay(const StockCode& code);
    /// The figures that show the set must be gone before the result is.
    std::unique_ptr<KLineDataSet> TakeOverlay(int id);

    // Display records

    const DisplayOptions& GetOptions() const { return m_options; }
    void SetOptions(const DisplayOptions& options) { m_options = options; }
    /// Rebuilds those of every set, and loads the sets' formula data.
    void PrepareDisplayData();
    /// Rebuilds those of one set, and those of the overlaid stocks with the main stock's, which they follow.
    void ReloadDataSet(KLineDataSet& set);
    /// On display records just copied from the raw ones: the ex-rights adjustment, and on the main stock's the
    /// marks of the information items, memos, screening hits and trading link.
    void RebuildBarExtras(KLineDataSet& set) const;

    // Requests and answers

    /// The next requests are for the newest bars, at least as many as given.
    void StartCycle(int barsWanted);
    /// The next requests are for the bars before those delivered. False while the last such request is unanswered,
    /// and once the history is complete.
    bool ContinueHistory();
    /// The bars to ask for before those delivered, once until the server has answered; 0 when none.
    int GetMoreHistoryCount();
    /// One request for each set.
    std::vector<QByteArray> BuildRequests(std::uint8_t requestId, std::uint32_t owner);
    const KLineRequestBlock& GetRequestBlock() const { return m_block; }
    /// Takes an answer to one of these requests; true when bars have changed.
    bool TakeAnswer(const Answer& answer);
    /// Merges a quote into the main stock's last bar, or begins a new one; true when it did. The first quote of a
    /// stock only sets the totals that the later ones are compared with.
    bool UpdateLastBar(const RealTimeEntry& entry);
    /// Writes the bars that quotes have changed to the local files.
    void SaveLiveBars();

    /// The days of the main stock that have memos or a trading link.
    const BarMarkDates& GetMarkDates() const { return m_markDates; }

    /// The after-close information items of the main stock, as (date, title): they replace the earlier ones, and
    /// mark their days' bars from the next Prepare on. A change of stock or period forgets them. Only a list of the
    /// information service counts as loaded: the outside module's lists do not stop the next request.
    void SetInfoItems(const std::vector<std::pair<std::int32_t, QString>>& items, bool fromService = true);
    bool HasInfoItems() const { return m_infoLoaded; }
    /// Hangs the information items of the bar's day on it, and takes them off a bar of another day. 0 before any
    /// items, else 1.
    int AttachInfoItem(KLineRecord& bar, BarMarkStore& store) const;
    /// Hangs the first screening hit of the bar's day on it, and takes a hit off a bar of another day. 0 without
    /// the stock's hits, else 1.
    static int AttachSeriesEntry(KLineRecord& bar, BarMarkStore& store, const std::vector<ConditionHit>* hits);

private:
    KLineRequestBlock BlockOf(const KLineDataSet& set) const;
    bool RawBarsAreMerged() const;
    void SetBarCount(int bars);
    bool TakeBars(KLineDataSet& set, const Answer& answer);
    void Prepare(KLineDataSet& set);
    void PrepareOverlays();
    void Save(const KLineDataSet& set) const;

    KLineHost* m_host;
    std::vector<std::unique_ptr<KLineDataSet>> m_sets;
    Period m_period = Period::Day;
    PeriodInfo m_info;
    DisplayOptions m_options;
    BarMarkDates m_markDates;
    std::map<std::uint32_t, QStringList> m_infoTitles;
    bool m_infoLoaded = false;
    KLineRequestBlock m_block;
    bool m_awaitingHistory = false;
    bool m_hasUnsavedBars = false;
};

} // namespace kav
KAV_CHART_END_EXPORTS
