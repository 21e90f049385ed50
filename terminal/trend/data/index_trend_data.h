#pragma once

#include "trend/export.h"

#include "comm/records/big_orders.h"
#include "trend/data/trend_data.h"

KAV_TREND_BEGIN_EXPORTS
namespace kav {

/// The intraday data of one index, and the rules by which answers and pushes are merged into it.
class IndexTrendData : public TrendData {
public:
    void Reset(const StockRecord& stock);

    /// The prices and volumes of an index answer, and whatever else its type carries.
    void TakeMinutes(RequestType type, const MinuteSeries& day);
    /// Only the buying and selling force.
    void TakeBuySellForce(std::span<const MinuteItem> items);
    /// Puts a whole earlier day of the last months before today; false when it was not taken.
    bool MergeHistoryDay(const DayTrend& day, int maxDays);
    void TakeBigOrders(const BigOrderAnswer& answer);
    /// The first slot that has changed; none before the day's answer or for a minute outside the day.
    std::optional<int> TakeQuote(const RealTimeEntry& entry);

private:
    void SetLead(int slot, int lead, int buyCount, int sellCount);

    RequestType m_type = RequestType::None; ///< of the day's answer
    bool m_hasLead = false;
};

} // namespace kav
KAV_TREND_END_EXPORTS
