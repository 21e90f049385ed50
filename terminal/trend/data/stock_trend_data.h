#pragma once

#include "trend/export.h"

#include "comm/records/big_orders.h"
#include "comm/records/ticks.h"
#include "trend/data/trend_data.h"

KAV_TREND_BEGIN_EXPORTS
namespace kav {

/// The intraday data of one stock, and the rules by which answers and pushes are merged into it.
class StockTrendData : public TrendData {
public:
    enum class Form {
        Minutes,
        WithPreOpen, ///< the call auction comes first
        Ticks,       ///< a slot is a trade
    };

    /// Empties the day. A `date` other than 0 is a past day that is about to be shown.
    void Reset(const StockRecord& stock, Form form = Form::Minutes, int date = 0);
    Form GetForm() const { return m_form; }
    using TrendData::DropPreOpenSlots;

    /// Whether the shown day's answer has come; pushes are taken only then.
    bool HasDay() const { return m_hasDay; }
    /// The day's minutes kept while its chart was out of sight missed the pushes of that time: until its answer
    /// comes again no push is taken, as one would put all that was traded meanwhile into a single minute.
    void MarkDayOutdated() { m_hasDay = false; }
    const QuoteCommonBlock& Common() const { return m_common; }
    int LotSize() const override { return IsIndexType(Market()) ? 1 : m_lotSize; }
    /// For the two lead indices, whose average line is their unweighted index.
    bool HasRateAverage() const;
    const BigTradeList& BigTrades() const { return m_bigTrades; }
    QDateTime SlotToTime(int slot) const override;

    void TakeMinutes(const MinuteSeries& day);
    void TakeBookVolumes(std::span<const MinuteItem> items);
    void TakeOpenInterest(std::span<const MinuteItem> items);
    void TakePreOpenPoints(std::span<const PreOpenPoint> points);
    void TakeTicks(const TickTrend& day);
    /// Makes it the shown day.
    void TakeDay(const DayTrend& day);
    /// Puts it before the shown day, of which there may be `maxDays`; today's fills the shown day.
    void AddHistoryDay(const DayTrend& day, int maxDays);
    void TakeBigOrders(const BigOrderAnswer& answer);

    // Pushes. Each answers the first slot that has changed, or none when the push was not taken.
    std::optional<int> TakeMinutePush(const TickRecord& tick);
    std::optional<int> TakeQuote(const RealTimeEntry& entry);

private:
    double TakeItemVolume(std::uint32_t volume);
    void SetAverage(int slot, std::int32_t withoutVolume);
    std::int32_t PushedAverageWithoutVolume() const;
    void FillDay(int first, const DayTrend& day, int count);
    void SetLot(const QuoteRecord& quote);
    int SlotForPush(int slot);
    void AppendTick(const RealTimeEntry& entry);
    void SetBookAndInterest(int slot, const QuoteRecord& quote);
    void SetBigOrders(int slot, const BigOrderMinute& minute);

    Form m_form = Form::Minutes;
    QuoteCommonBlock m_common;
    int m_lotSize = 100;
    bool m_hasDay = false;
    BigTradeList m_bigTrades;
};

/// The futures-group markets that list funds and the like: they have no open interest.
constexpr bool IsFundLikeFutures(MarketType type)
{
    return GetMarketKey(type) == 0x4660 || GetMarketKey(type) == 0x4680;
}

} // namespace kav
KAV_TREND_END_EXPORTS
