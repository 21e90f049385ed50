#pragma once

#include "trend/export.h"

#include "trend/data/stock_trend_data.h"

#include <functional>

KAV_TREND_BEGIN_EXPORTS
namespace kav {

/// What the interval-statistics dialog shows of a range of slots. Prices are in the stock's price unit.
struct TrendIntervalStats {
    struct Point {
        std::int32_t price = 0;
        QDateTime time = {};
    };

    StockCode stock = {};
    int count = 0;
    Point first = {};
    Point highest = {};
    Point lowest = {};
    Point last = {};
    std::int32_t previousPrice = 0;
    double amount = 0; ///< in ten-thousands of price units
    double volume = 0;
    double averageSum = 0;
};

/// The range that the interval-statistics dialog asks a panel about, and the panel's answer. With both dates -1 the
/// range is the one the user has marked on the chart; otherwise it runs from the start to the end clock (hhmm).
struct TrendIntervalRequest {
    int startDate = -1; ///< yyyymmdd
    int endDate = -1;
    int startTime = 0;
    int endTime = 0;
    std::optional<TrendIntervalStats> stats = {};
};

/// Over the slots from `first` to `last`, as far as they are filled; none for an empty range.
std::optional<TrendIntervalStats> FillIntervalStats(const TrendData& data, int first, int last);

/// The minutes as tab-separated text, each row led by the slot's time text; `forSpreadsheet` gives each heading a
/// cell of its own.
QString FormatMinuteTable(const StockTrendData& data, bool forSpreadsheet, const std::function<QString(int)>& timeText);

} // namespace kav
KAV_TREND_END_EXPORTS
