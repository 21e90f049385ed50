/*
 * Keeps the daily big-order records of a stock in date order and finds the one that belongs to a
 * bar. TakeAnswer has ReadAnswer check and parse the bytes, then sends a push to AppendBigOrderDay
 * and a list to MergeBigOrderDayRecords. OfBar matches by position from the end, not by date, so a
 * missing or extra record shifts the bars before it.
 */
#include "chart/kline/data/daily_big_orders.h"

#include "comm/answer.h"

#include <algorithm>

namespace kav {

bool DailyBigOrders::IsPush(const Answer& answer)
{
    ByteReader in = answer.Body();
    return answer.head.type == RequestType::PushRegistration && in.U32() == BigOrderMask::Trades &&
           in.U16() == std::uint16_t(BigOrderStream::Push);
}

std::optional<DailyBigOrders::Received> DailyBigOrders::ReadAnswer(const Answer& answer, const StockCode& stock)
{
    if (answer.head.type != RequestType::PushRegistration || !IsSameStockCode(answer.head.stock, stock))
        return std::nullopt;
    std::optional<BigOrderAnswer> parsed = ParseBigOrderAnswer(answer.bytes);
    // No Received is ever made without a day, and TakeAnswer relies on that when it takes the
    // first one of a push.
    if (!parsed || parsed->trades.empty())
        return std::nullopt;
    if (parsed->stream == BigOrderStream::Push)
        return Received{.push = true, .days = {parsed->trades.front()}};
    if (parsed->stream != BigOrderStream::TradeHistory)
        return std::nullopt;
    return Received{.push = false, .days = std::move(parsed->trades)};
}

std::optional<BigTradeRecord> DailyBigOrders::TakeAnswer(const Answer& answer, const StockCode& stock)
{
    const std::optional<Received> received = ReadAnswer(answer, stock);
    if (!received)
        return std::nullopt;
    return received->push ? AppendBigOrderDay(received->days.front()) : MergeBigOrderDayRecords(received->days);
}

std::optional<BigTradeRecord> DailyBigOrders::AppendBigOrderDay(const BigTradeRecord& day)
{
    // A record without a date is no day, also as the first one: the records are matched to the bars from the end,
    // and it would put every bar a day out.
    if (day.key == 0 || (!Days().empty() && day.key < Days().back().key))
        return std::nullopt;
    m_days.AddBigTrade(day);
    return Days().back();
}

std::optional<BigTradeRecord> DailyBigOrders::MergeBigOrderDayRecords(std::span<const BigTradeRecord> days)
{
    if (days.empty())
        return std::nullopt;
    // A record without a date is no day.
    std::vector<BigTradeRecord> dated;
    std::ranges::copy_if(days, std::back_inserter(dated), [](const BigTradeRecord& day) { return day.key; });
    m_days.AddBigTrades(dated);
    // Read from the store, not from the list: a list of nothing but undated records still answers
    // the last day already held.
    return Days().empty() ? std::nullopt : std::optional(Days().back());
}

const BigTradeRecord* DailyBigOrders::OfBar(int bar, int barCount) const
{
    // With 30 records and 100 bars, bar 99 gets record 29, bar 70 gets record 0, and bar 69 gives
    // -1 and so none. The pointer holds only until the records next change.
    const int day = Count() + bar - barCount;
    return bar >= 0 && bar < barCount && day >= 0 && day < Count() ? &Days()[day] : nullptr;
}

} // namespace kav
