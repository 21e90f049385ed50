#pragma once

#include "trend/export.h"

#include "comm/records/trend.h"
#include "foundation/records/stock_record.h"
#include "trend/data/trend_slots.h"

#include <QDateTime>
#include <optional>

KAV_TREND_BEGIN_EXPORTS
namespace kav {

/// A news item that belongs to a minute of the chart.
struct TrendInfoItem {
    int date = 0; ///< yyyymmdd
    int time = 0; ///< hhmmss
    QString title = {};
    QString source = {}; ///< whatever the information browser needs to find it again
};

/// One slot of the chart as it is kept by the minute.
struct TrendMinuteRecord {
    std::int32_t price = 0;
    std::uint16_t flags = 0; ///< kHasInfo where the minute has news items
    /// The slot's news items are found by its time; a tick chart keeps the trade's minute here.
    std::int32_t infoOrTime = 0;

    static constexpr std::uint16_t kHasInfo = 1;
};

/// The record of an earlier day that the chart holds, as its answer gave it.
struct TrendDataSet {
    int date = 0; ///< yyyymmdd
    std::int32_t prevClose = 0;
    QuoteRecord quote{};
    int pointCount = 241; ///< a whole day, until an answer says otherwise

    void Reset() { *this = {}; }
};

/// What the intraday data of stocks and indices share. The slots hold any earlier days, oldest first
/// and each without its closing minute, then any minutes of the call auction, then the shown day.
class TrendData {
public:
    static constexpr int kDefaultDayPoints = 241;
    static constexpr int kPreOpenSlots = 10;

    virtual ~TrendData() = default;

    const StockRecord& Stock() const { return m_stock; }
    MarketType Market() const { return m_stock.stockCode.marketType; }
    const TrendSlots& Slots() const { return m_slots; }
    int Filled() const { return m_slots.Filled(); }
    /// The minutes of one trading day, and its opening.
    int DayPoints() const { return m_dayPoints; }
    int PreOpenSlots() const { return m_preOpenSlots; }
    /// The slot of the shown day's first minute.
    int DayOffset() const { return EarlierDayCount() * (m_dayPoints - 1) + m_preOpenSlots; }
    /// The previous close of the shown day.
    std::int32_t Reference() const { return m_stock.prevClose; }
    /// The divisor of shown volumes.
    virtual int LotSize() const { return 1; }
    /// As last received.
    const QuoteRecord& Quote() const { return m_quote; }
    /// The shown day, yyyymmdd.
    int Date() const;

    int EarlierDayCount() const { return static_cast<int>(m_daySets.size()); }
    /// The earlier days, oldest first.
    const std::vector<TrendDataSet>& DaySets() const { return m_daySets; }
    /// Drops the oldest days beyond that number.
    void KeepEarlierDays(int count);

    /// Empties every series to `count` slots, none of them filled.
    void ReallocSlotBuffers(int count);
    /// The same, unless the series already have `count` slots.
    void ResizeSlotBuffers(int count);
    /// Makes room for `needed` more slots by adding `add`: at the end for an `at` of -1, else before slot `at`.
    /// False when there was room enough, or nothing to add.
    bool GrowSlotBuffers(int add, int needed, int at);
    /// The price, mark and news item or trade time of one slot.
    TrendMinuteRecord MinuteRecord(int slot) const;

    /// Invalid for a slot that has no time.
    virtual QDateTime SlotToTime(int slot) const;
    /// The slot of a minute of a day that is held; the shown day for any other date.
    int TimeToSlot(int date, int hhmm) const;

    /// Replaces the items; their marks follow with MarkInfoItems.
    void SetInfoItems(std::vector<TrendInfoItem> items);
    /// Marks the slots below `count` that have items; an item outside the day's minutes marks `outsideSlot`
    /// where one is given, else none.
    void MarkInfoItems(int count, std::optional<int> outsideSlot = std::nullopt);
    std::vector<TrendInfoItem> InfoItemsAt(int slot) const;
    const std::vector<TrendInfoItem>& InfoItems() const { return m_infoItems; }
    /// The first marked slot from three before this one to `after` slots after it, or -1.
    int FindInfoMarkNear(int slot, int after = 3) const;

protected:
    void ResetDay(const StockRecord& stock, int preOpenSlots);
    void DropPreOpenSlots();
    /// The first slot of an earlier day, which is opened if it is new. None for a new day beyond `maxDays`.
    std::optional<int> OpenEarlierDay(const DayTrend& day, int maxDays);

    /// Begins a day's sums anew.
    void ResetTotals() { m_totalVolume = m_totalAmount = 0; }
    /// What a cumulative volume adds to the day; one that has fallen back adds nothing.
    double TakeCumulativeVolume(std::uint32_t total);
    /// A minute without a price repeats the one before it; the day's first takes `firstPrice`.
    void SetMinute(int slot, std::int32_t price, double volume, std::optional<std::int32_t> firstPrice);
    void AddToMinute(int slot, std::int32_t price, double volume);
    /// For series in which 0 means "as before".
    void SetOrRepeat(TrendSeries series, int slot, std::int32_t value);
    void SetVolumeRatio(int slot, int minute);
    /// The open, or the previous close before the first trade.
    std::int32_t FirstPrice() const { return m_quote.Open() > 0 ? m_quote.Open() : Reference(); }
    /// The price that lies `lead` ten-thousandths from `reference`.
    static double LeadPrice(double lead, std::int32_t reference) { return reference + lead * reference / 10000; }

    StockRecord m_stock;
    TrendSlots m_slots;
    QuoteRecord m_quote;
    int m_date = 0; ///< 0 for the market's date
    double m_totalVolume = 0;
    double m_totalAmount = 0;

private:
    int m_dayPoints = kDefaultDayPoints;
    int m_preOpenSlots = 0;
    std::vector<TrendDataSet> m_daySets;
    std::vector<TrendInfoItem> m_infoItems;
};

} // namespace kav
KAV_TREND_END_EXPORTS
