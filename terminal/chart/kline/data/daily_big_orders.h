#pragma once

#include "chart/export.h"

#include "comm/records/big_orders.h"

#include <optional>
#include <span>
#include <vector>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

struct Answer;
struct StockCode;

/// The big-order records of the main stock's days, which the right-hand column shows: one a date, ascending. The
/// chart keeps them aligned to the end of its bars.
class DailyBigOrders {
public:
    /// A push of one day's record, which arrives under any request id.
    static bool IsPush(const Answer& answer);

    /// The records of a list (0x0307) or a push for the stock; none for another answer.
    struct Received {
        bool push = false;
        std::vector<BigTradeRecord> days;
    };
    static std::optional<Received> ReadAnswer(const Answer& answer, const StockCode& stock);

    void Clear() { m_days = {}; }
    /// Takes a list (0x0307) or a push for the stock. The answer is the record that the column is to show: the last
    /// one after a list, the pushed one unless it was older than the last.
    std::optional<BigTradeRecord> TakeAnswer(const Answer& answer, const StockCode& stock);
    /// A pushed day: dropped when it is older than the last day or has no date, else it replaces a record of its
    /// date or is added after the last. The answer is the stored record.
    std::optional<BigTradeRecord> AppendBigOrderDay(const BigTradeRecord& day);
    /// The days of a list: into an empty list the first record of each day counts; else a record of a day that is
    /// there replaces it. Records without a date are left out. The answer is the last record.
    std::optional<BigTradeRecord> MergeBigOrderDayRecords(std::span<const BigTradeRecord> days);
    int Count() const { return int(m_days.Trades().size()); }
    const std::vector<BigTradeRecord>& Days() const { return m_days.Trades(); }
    /// The record of a bar of `barCount`; none before the first.
    const BigTradeRecord* OfBar(int bar, int barCount) const;

private:
    BigTradeList m_days;
};

} // namespace kav
KAV_CHART_END_EXPORTS
