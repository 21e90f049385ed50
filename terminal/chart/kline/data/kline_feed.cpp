/*
 * Holds the bars of a chart's main stock and its overlays, and turns raw records into the ones
 * shown. Restart sets the stock and period, StartCycle or ContinueHistory sets the bar count, and
 * BuildRequests makes a request for each set; TakeAnswer finds the set by stock and lets TakeBars
 * merge, save and prepare. Live quotes come in through UpdateLastBar and touch only the main
 * stock. The request block is shared, but its start and local count follow the main stock alone.
 * Overlays are aligned to the main stock's shown dates, so it has to be prepared first.
 */
#include "chart/kline/data/kline_feed.h"

#include "chart/kline/data/compress_series.h"
#include "chart/kline/data/live_bar.h"
#include "comm/answer.h"
#include "datastore/kline_files.h"
#include "datastore/period_merge.h"
#include "datastore/store_helpers.h"
#include "drawbase/settings/shared_objects.h"
#include "formula/calc/condition_groups.h"
#include "foundation/codes/market_info.h"
#include "foundation/records/quote_fields.h"

#include <algorithm>

namespace kav {
namespace {

/// The request block's start once the server has nothing older.
constexpr int kHistoryComplete = -1;
/// Fewer bars than this means that the chart has no size yet.
constexpr int kFewestShownBars = 30;
constexpr int kDefaultShownBars = 80;
constexpr int kMinBarCount = 400;
constexpr int kMaxBarCount = 32000;
constexpr int kBarCountLimit = 0x7FFF;
constexpr int kHistoryStepBars = 100;
constexpr int kTradingDaysPerWeek = 5;
/// Its volumes come in hundredths.
constexpr MarketType kMarketWithScaledVolume = kMarketBlockIndex;
constexpr int kScaledVolumeUnit = 100;

int LimitBarCount(std::int64_t count)
{
    // A count above 32767 drops to 32000, while one between the two, such as 32500, passes
    // unchanged.
    return count > kBarCountLimit ? kMaxBarCount : static_cast<int>(count);
}

} // namespace

KLineFeed::KLineFeed(KLineHost* host) : m_host(host)
{
    // The first set is the main stock's and stays for good; overlays follow from index 1. It has
    // to exist before Restart, which writes to it.
    m_sets.push_back(std::make_unique<KLineDataSet>(host));
    Restart({}, Period::Day);
}

void KLineFeed::Restart(const StockCode& mainStock, Period period)
{
    // Must come first: saving needs the old request block and the old raw bars, which are both
    // replaced below.
    SaveLiveBars();
    // A period without a name asks for nothing, and the bars keep the layout of the period before.
    m_period = period;
    if (const std::optional<PeriodInfo> info = GetPeriodName(period))
        m_info = *info;
    m_block = {.multiplier = m_info.multiplier, .baseKind = m_info.dataKind, .code = mainStock};
    m_awaitingHistory = false;
    for (const auto& set : m_sets)
        set->Reset();
    Main().code = mainStock;
    m_markDates.Load(mainStock, m_period);
    m_infoTitles.clear();
    m_infoLoaded = false;
}

// Replaces all titles, but does not touch the bars: they get the marks when the set is next
// prepared. Items without a date are dropped, and several of one date keep their order.
void KLineFeed::SetInfoItems(const std::vector<std::pair<std::int32_t, QString>>& items, bool fromService)
{
    m_infoTitles.clear();
    for (const auto& [date, title] : items) {
        if (date > 0)
            m_infoTitles[std::uint32_t(date)].append(title);
    }
    // Once set, this stays until Restart, also when later items come from elsewhere.
    m_infoLoaded |= fromService;
}

bool KLineFeed::IsPeriodCurrent() const
{
    const std::optional<PeriodInfo> info = GetPeriodName(m_period);
    // Compares with the name that Restart took, so it turns false when the period has since been
    // given another name.
    return info && info->name == m_info.name;
}

int KLineFeed::GetVolumeUnit() const
{
    return GetScale(Main()).volume;
}

int KLineFeed::GetPriceUnit() const
{
    return GetScale(Main()).price;
}

DataScale KLineFeed::GetScale(const KLineDataSet& set) const
{
    const bool scaled = GetMarketKey(set.code.marketType) == kMarketWithScaledVolume;
    // The qualifier is needed because the member function of the same name hides the free one.
    return {.volume = scaled ? kScaledVolumeUnit : 1, .amount = 1, .price = kav::GetPriceUnit(set.code)};
}

std::vector<KLineDataSet*> KLineFeed::Sets() const
{
    std::vector<KLineDataSet*> sets;
    for (const auto& set : m_sets)
        sets.push_back(set.get());
    return sets;
}

KLineDataSet* KLineFeed::FindDataSetByCode(const StockCode& code) const
{
    const auto found = std::ranges::find_if(m_sets, [&](const auto& set) { return IsSameStockCode(set->code, code); });
    return found == m_sets.end() ? nullptr : found->get();
}

KLineDataSet* KLineFeed::FindDataSetById(int id) const
{
    const auto found = std::ranges::find(m_sets, id, &KLineDataSet::id);
    return found == m_sets.end() ? nullptr : found->get();
}

KLineDataSet& KLineFeed::AddOverlay(const StockCode& code)
{
    int id = 1;
    // The lowest free id is used: with overlays 1 and 3 the new one becomes 2.
    while (FindDataSetById(id))
        ++id;
    KLineDataSet& set = *m_sets.emplace_back(std::make_unique<KLineDataSet>(m_host, id, code));
    KLineRequestBlock block = BlockOf(set);
    // The copied block carries the local count of the main stock, which says nothing about this
    // one.
    block.localCount = 0;
    // Prepare does the merging later, so the files are asked for single bars.
    if (!RawBarsAreMerged())
        block.multiplier = 1;
    (void)set.LoadLocalKLineData(block, &Main()); // a stock without local bars waits for the server's
    Prepare(set);
    return set;
}

std::unique_ptr<KLineDataSet> KLineFeed::TakeOverlay(int id)
{
    // The search starts after the main stock, which therefore cannot be taken out. The caller
    // becomes the owner.
    const auto found = std::ranges::find(m_sets.begin() + 1, m_sets.end(), id, &KLineDataSet::id);
    if (found == m_sets.end())
        return nullptr;
    std::unique_ptr<KLineDataSet> set = std::move(*found);
    m_sets.erase(found);
    return set;
}

KLineRequestBlock KLineFeed::BlockOf(const KLineDataSet& set) const
{
    KLineRequestBlock block = m_block;
    block.code = set.code;
    return block;
}

// Whether the raw bars already have the chart's period when they arrive. Loading, preparing, live
// updates and saving all have to agree on this, or bars would be merged twice or not at all.
// Seconds always count as merged; others only if the server merges and the period is not a
// calendar one.
bool KLineFeed::RawBarsAreMerged() const
{
    return m_block.baseKind == BarKind::Second || (ServerMergesPeriods() && !IsCalendarPeriod(m_block));
}

// Starts afresh from the raw bars, so it can be repeated without adjusting or inverting prices
// twice. The order matters: extras go on single bars before merging, merging comes before
// compressing, and alignment needs the final dates of the main stock. The source is loaded last,
// from the bars as shown.
void KLineFeed::Prepare(KLineDataSet& set)
{
    const DataScale scale = GetScale(set);
    set.CopyRawToDisplay();
    RebuildBarExtras(set);
    if (m_block.multiplier > 1 && !RawBarsAreMerged())
        set.records = MergeToPeriod(set.records, BlockOf(set));
    if (m_options.compressed && &set == &Main())
        set.records = CompressKLineSeries(set.records);
    if (&set != &Main())
        set.AlignToDates(Main());
    if (m_options.inverseRate)
        set.InvertPrices(scale.price);
    set.LoadSource(m_period, scale);
}

void KLineFeed::RebuildBarExtras(KLineDataSet& set) const
{
    if (ExRightsList events; CopyExRights2(set.code, events) > 0 && GetKeyForm() != KeyForm::Second) {
        for (KLineRecord& bar : set.records)
            ApplyExRights(bar, events, m_options.exRights, GetScale(set).price, &set.marks);
    }
    // Overlays get only the ex-rights adjustment and its marks.
    if (&set != &Main())
        return;
    const std::shared_ptr<const std::vector<ConditionHit>> hits = set.source.LookupPreloaded(set.code.GetCode());
    // Most stocks have none of the marks but the memo's, which clears a flag of each bar: the others are skipped
    // where they have nothing to hang, as each of them would do bar by bar.
    const bool infoItems = !m_infoTitles.empty();
    const bool tradeLink = m_markDates.HasTradeLink();
    if (!infoItems && !hits && !tradeLink && !m_markDates.HasMemos()) {
        // No marks at all: what is left of the memo's look at each bar is the flag it clears.
        for (KLineRecord& bar : set.records)
            bar.flags &= ~kBarMemo;
        return;
    }
    for (KLineRecord& bar : set.records) {
        if (infoItems)
            AttachInfoItem(bar, set.marks);
        m_markDates.MarkInfoIndex(bar);
        if (hits)
            AttachSeriesEntry(bar, set.marks, hits.get());
        if (tradeLink)
            m_markDates.AttachTradeLink(bar, set.marks);
    }
}

// Returns 1 whether the bar was marked or cleared, and 0 when there are no titles and the bar was
// left alone.
int KLineFeed::AttachInfoItem(KLineRecord& bar, BarMarkStore& store) const
{
    if (m_infoTitles.empty())
        return 0;
    if (const auto items = m_infoTitles.find(bar.date); items != m_infoTitles.end()) {
        bar.flags |= kBarInfoItem | kBarHasMarks;
        store.MarksOf(bar).info = BarInfoItems{items->second};
    } else {
        // Only this mark's own flag goes; kBarHasMarks stays, as other marks may still hang on the
        // bar.
        bar.flags &= ~kBarInfoItem;
        if (bar.marks)
            bar.marks->info.reset();
    }
    return 1;
}

int KLineFeed::AttachSeriesEntry(KLineRecord& bar, BarMarkStore& store, const std::vector<ConditionHit>* hits)
{
    if (!hits)
        return 0;
    // The first hit of a date counts.
    const auto hit = std::ranges::find(*hits, int(bar.date), &ConditionHit::date);
    if (hit != hits->end()) {
        bar.flags |= kBarScreeningHint | kBarHasMarks;
        store.MarksOf(bar).seriesEntry = *hit;
    } else {
        bar.flags &= ~kBarScreeningHint;
        if (bar.marks)
            bar.marks->seriesEntry.reset();
    }
    return 1;
}

void KLineFeed::PrepareOverlays()
{
    for (std::size_t i = 1; i < m_sets.size(); ++i)
        Prepare(*m_sets[i]);
}

void KLineFeed::PrepareDisplayData()
{
    ReloadDataSet(Main());
}

void KLineFeed::ReloadDataSet(KLineDataSet& set)
{
    Prepare(set);
    // A change of the main stock's dates moves every overlay; a change of one overlay concerns no
    // other set.
    if (&set == &Main())
        PrepareOverlays();
}

void KLineFeed::SetBarCount(int bars)
{
    const std::int64_t shown = bars < kFewestShownBars ? kDefaultShownBars : bars;
    // With a multiplier of 5, 120 shown bars ask for 600; 20 are taken as 80 and ask for 400. The
    // product is made in 64 bits, before the limit is applied.
    m_block.barCount = std::max(LimitBarCount(shown * m_block.multiplier), kMinBarCount);
}

void KLineFeed::StartCycle(int barsWanted)
{
    m_block.start = 0;
    m_block.localCount = 0;
    // A new cycle drops the wait for an older answer, which would otherwise block further history.
    m_awaitingHistory = false;
    SetBarCount(barsWanted);
}

// Not a plain getter: a count above 0 also sets the waiting state, and further calls give 0 until
// an answer for the main stock or a new cycle ends it.
int KLineFeed::GetMoreHistoryCount()
{
    if (m_awaitingHistory || m_block.start == kHistoryComplete)
        return 0;
    int ratio = 1;
    switch (m_period) {
    case Period::Minute15: ratio = 3; break;
    case Period::Minute30: ratio = 6; break;
    case Period::Minute60: ratio = 12; break;
    case Period::Week: ratio = kTradingDaysPerWeek; break;
    case Period::Month: ratio = 30; break;
    case Period::Minute180: ratio = 36; break;
    // The day count of the user's own period, whatever its unit now is.
    case Period::Multi: ratio = GetMultiPeriodCount(MultiPeriodUnit::Days); break;
    default: break;
    }
    m_awaitingHistory = true;
    // The step grows with what is there: for 30 minute bars a start of 800 gives max(600, 400) =
    // 600, and a start of 2000 gives 1000.
    return LimitBarCount(std::max<std::int64_t>(std::int64_t(ratio) * kHistoryStepBars, m_block.start / 2));
}

bool KLineFeed::ContinueHistory()
{
    const int count = GetMoreHistoryCount();
    if (count <= 0)
        return false;
    SetBarCount(count);
    return true;
}

std::vector<QByteArray> KLineFeed::BuildRequests(std::uint8_t requestId, std::uint32_t owner)
{
    std::vector<QByteArray> requests;
    if (!GetPeriodName(m_period))
        return requests;
    for (const auto& set : m_sets) {
        KLineRequestBlock block = BlockOf(*set);
        block.start = std::max(block.start, 0);
        // Weeks and months are asked for in single units here, whatever the block's multiplier.
        if (m_period == Period::Week || m_period == Period::Month)
            block.multiplier = 1;
        // The flag is set when the request is built, not when its answer comes. The main stock
        // never gets as far as the exchange.
        if (set.get() != &Main() && !std::exchange(set->firstRequestDone, true)) {
            // An overlay's first request covers all that the main stock has.
            const int delivered = m_block.start == kHistoryComplete ? int(Main().rawRecords.size()) : block.start;
            const std::int64_t wanted = std::int64_t(block.barCount) + delivered;
            block.barCount = wanted < kFewestShownBars ? kDefaultShownBars : LimitBarCount(wanted);
            block.start = 0;
            block.localCount = 0;
        }
        const RequestHead head{
            .type = RequestType::KLineHistory, .requestId = requestId, .owner = owner, .stock = set->code};
        requests.push_back(BuildKLineRequest(head, block));
    }
    return requests;
}

// True only when bars were taken in. An answer that merely moves the start or ends the history
// changes the state and still gives false.
bool KLineFeed::TakeAnswer(const Answer& answer)
{
    KLineDataSet* set = FindDataSetByCode(answer.head.stock);
    if (!set)
        return false;
    switch (answer.head.type) {
    case RequestType::KLine:
    case RequestType::KLineHistory:
    case RequestType::KLineWithStart: return TakeBars(*set, answer);
    case RequestType::KLineStart: {
        ByteReader in = answer.Body();
        if (const std::int32_t start = in.I32(); in.Ok() && set == &Main())
            m_block.start = std::max(start, kHistoryComplete);
        return false;
    }
    case RequestType::NoData:
        // Missing local data does not end the history, since the server may have some, and an
        // overlay's lack says nothing about the main stock.
        if (set == &Main() && !answer.isLocal) {
            m_block.start = kHistoryComplete;
            m_awaitingHistory = false;
        }
        return false;
    default: return false;
    }
}

bool KLineFeed::TakeBars(KLineDataSet& set, const Answer& answer)
{
    std::optional<KLineAnswer> parsed = ParseKLineAnswer(answer.bytes);
    if (!parsed)
        return false;
    // The files give the 15, 30 and 60 minute bars only while they are kept ready-made.
    const bool ownFilePeriod =
        m_period == Period::Minute15 || m_period == Period::Minute30 || m_period == Period::Minute60;
    if (answer.isLocal && ownFilePeriod && !IsDataKindEnabled(m_block.multiplier))
        return false;
    const int count = static_cast<int>(parsed->bars.size());
    if (&set == &Main() && answer.isLocal) {
        m_block.localCount = LimitBarCount(m_block.localCount + count);
    } else if (&set == &Main()) {
        m_awaitingHistory = false;
        // Only "no data" ends the history; an empty answer leaves the start where it was, or where 0x0409 puts it.
        m_block.start = parsed->newStart.value_or(std::max(m_block.start, 0) + count);
    }
    // Stands after the bookkeeping, so that an empty answer from the server still ends the wait.
    if (count == 0)
        return false;

    set.MergeRaw(std::move(parsed->bars), answer.isLocal);
    // Bars that came from the files need no writing back.
    if (!answer.isLocal)
        Save(set);
    Prepare(set);
    if (&set == &Main())
        PrepareOverlays();
    return true;
}

bool KLineFeed::UpdateLastBar(const RealTimeEntry& entry)
{
    KLineDataSet& set = Main();
    if (entry.quote.High() <= 0 || entry.quote.Low() <= 0 || m_period == Period::Minute180 || m_options.inverseRate)
        return false;
    // The totals are swapped before the test: the first quote only leaves its own as the basis for
    // the next. Forex goes on at once, with empty totals.
    const std::optional<QuoteTotals> before = std::exchange(set.totals, GetQuoteTotals(entry));
    if (!before && !IsForex(set.code.marketType))
        return false;

    const bool merged = RawBarsAreMerged() && m_block.multiplier > 1;
    const KLineRecord last = set.rawRecords.empty() ? KLineRecord() : set.rawRecords.back();
    const std::optional<KLineRecord> bar =
        BuildLiveBar(last, entry, before.value_or(QuoteTotals()), {m_block.baseKind, merged ? m_block.multiplier : 1},
                     GetPriceUnit());
    if (!bar || !IsValidBar(*bar) || *bar == last)
        return false;
    AppendChartKLineRecord(set.rawRecords, *bar);
    // Quotes are not written one by one; SaveLiveBars does it later, at the latest in Restart.
    m_hasUnsavedBars = true;

    const int oldCount = set.Count();
    // A shown bar that spans several raw ones cannot be patched from the newest alone, so
    // everything is rebuilt.
    if ((m_block.multiplier > 1 && !merged) || m_options.compressed) {
        Prepare(set);
    } else {
        KLineRecord shown = *bar;
        if (!set.records.empty() && set.records.back().date == shown.date) {
            // The new bar comes without marks; unless they are carried over, a memo or hint would
            // vanish from the last bar at the next quote.
            shown.flags = set.records.back().flags;
            shown.marks = set.records.back().marks;
        }
        // Only the shown copy is adjusted. The raw bar keeps the quoted prices, which Prepare and
        // the files start from.
        if (ExRightsList events; GetKeyForm() != KeyForm::Second && CopyExRights2(set.code, events) > 0)
            ApplyExRights(shown, events, m_options.exRights, GetPriceUnit(), &set.marks);
        AppendChartKLineRecord(set.records, shown);
        // The quote changed the newest record or added one.
        set.LoadSourceFrom(m_period, GetScale(set), set.Count() - 1);
    }
    // The date is checked as well as the count, because a compressed run can take on a new day
    // without a new bar being added.
    if (set.Count() != oldCount || bar->date != last.date)
        PrepareOverlays();
    return true;
}

void KLineFeed::Save(const KLineDataSet& set) const
{
    KLineRequestBlock block = BlockOf(set);
    // Calendar periods and seconds are not written to the files.
    if (IsCalendarPeriod(block) || block.baseKind == BarKind::Second)
        return;
    if (!RawBarsAreMerged())
        block.multiplier = 1;
    if (set.rawRecords.empty())
        return;
    // The bars that the files gave are the whole file, so the set replaces it: a day that the server's answer no
    // longer holds leaves the file too. Where the files gave nothing (they are not read), the file may hold more
    // history than the set, which must not be lost: the set goes into it.
    const bool hasFileBars = std::ranges::any_of(
        set.rawRecords, [](const KLineRecord& bar) { return (bar.flags & kBarFromLocalStore) != 0; });
    if (hasFileBars)
        (void)SaveKLineFile(block, set.rawRecords);
    else
        (void)MergeIntoKLineFile(block, set.rawRecords);
}

void KLineFeed::SaveLiveBars()
{
    // The exchange clears the flag, so a second call writes nothing. Only the main stock receives
    // live bars.
    if (std::exchange(m_hasUnsavedBars, false))
        Save(Main());
}

} // namespace kav
