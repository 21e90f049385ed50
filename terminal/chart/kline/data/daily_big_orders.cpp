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

std::optional<BigTradeRecord> DailyBigOrders::TakeAnswer(const Answer& answer, const StockCode& stock)
{
    if (answer.head.type != RequestType::PushRegistration || !IsSameStockCode(answer.head.stock, stock))
        return std::nullopt;
    const std::optional<BigOrderAnswer> parsed = ParseBigOrderAnswer(answer.bytes);
    if (!parsed || parsed->trades.empty())
        return std::nullopt;
    if (parsed->stream == BigOrderStream::Push) {
        const BigTradeRecord& day = parsed->trades.front();
        // A record without a date is no day, also as the first one.
        if (day.key == 0 || (!Days().empty() && day.key < Days().back().key))
            return std::nullopt;
        m_days.AddBigTrade(day);
        return Days().back();
    }
    if (parsed->stream != BigOrderStream::TradeHistory)
        return std::nullopt;
    // A record without a date is no day.
    std::vector<BigTradeRecord> dated;
    std::ranges::copy_if(parsed->trades, std::back_inserter(dated), [](const BigTradeRecord& day) { return day.key; });
    m_days.AddBigTrades(dated);
    return Days().empty() ? std::nullopt : std::optional(Days().back());
}

const BigTradeRecord* DailyBigOrders::OfBar(int bar, int barCount) const
{
    const int day = Count() + bar - barCount;
    return bar >= 0 && bar < barCount && day >= 0 && day < Count() ? &Days()[day] : nullptr;
}

} // namespace kav
