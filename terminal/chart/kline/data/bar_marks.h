#pragma once

#include "foundation/periods.h"
#include "foundation/stock_code.h"

#include <cstdint>
#include <set>

namespace kav {

struct KLineRecord;

/// The days of a stock that have a memo or an end of the trading link. They are read once for each stock.
class BarMarkDates {
public:
    /// A trading link that is for another stock, or for a chart of other bars than days, is cleared.
    void Load(const StockCode& code, Period period);
    void Mark(KLineRecord& bar) const;

private:
    std::set<std::uint32_t> m_memos;
    std::set<std::uint32_t> m_trades;
};

} // namespace kav
