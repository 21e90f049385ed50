/*
 * Summarises a range of slots for the interval-statistics dialog and writes the filled minutes out
 * as a text table. Both functions only read the data object, and prices stay in the stock's price
 * unit until FormatMinuteTable divides them for display.
 */
#include "trend/data/trend_statistics.h"

#include "foundation/codes/market_info.h"

#include <algorithm>

namespace kav {

using enum TrendSeries;

std::optional<TrendIntervalStats> FillIntervalStats(const TrendData& data, int first, int last)
{
    // With nothing filled this makes `last` -1, so the check below turns the range away before a
    // slot is read.
    last = std::min(last, data.Filled() - 1);
    if (first < 0 || first > last)
        return std::nullopt;
    const TrendSlots& series = data.Slots();
    const auto point = [&](int slot) {
        return TrendIntervalStats::Point{series.Value(Price, slot), data.SlotToTime(slot)};
    };
    TrendIntervalStats stats{.stock = data.Stock().stockCode,
                             .count = last - first + 1,
                             .first = point(first),
                             .highest = point(first),
                             .lowest = point(first),
                             .last = point(last),
                             .previousPrice = first > 0 ? series.Value(Price, first - 1) : data.Reference()};
    // For these markets volume and amount stay 0, while prices and averages are still gathered.
    const bool hasTurnover = !IsForeign(data.Market()) && !IsForex(data.Market());
    for (int slot = first; slot <= last; ++slot) {
        const std::int32_t price = series.Value(Price, slot);
        // Strict comparisons keep the earliest slot of equal extremes.
        if (price > stats.highest.price)
            stats.highest = point(slot);
        if (price < stats.lowest.price)
            stats.lowest = point(slot);
        const double volume = hasTurnover ? series.Value(Volume, slot) : 0;
        stats.volume += volume;
        // A price of 1234 and a volume of 500 add 61.7.
        stats.amount += price * volume / 10000;
        stats.averageSum += series.Value(Average, slot);
    }
    return stats;
}

QString FormatMinuteTable(const StockTrendData& data, bool forSpreadsheet, const std::function<QString(int)>& timeText)
{
    const StockRecord& stock = data.Stock();
    const double unit = GetPriceUnit(stock.stockCode);
    const int decimals = GetPriceDecimals(stock.stockCode);
    // A price of 12340 at a unit of 1000 and two decimals gives 12.34.
    const auto priceText = [&](double price) { return QString::number(price / unit, 'f', decimals); };

    QString text = QString(forSpreadsheet ? "股票名称:\t%1\t股票代码:\t%2\r\n\r\n时间\t"
                                          : "股票名称:%1\t股票代码:%2\r\n\r\n时间\t\t")
                       .arg(stock.GetName(), stock.GetCode());
    text += "最新价\t涨跌幅\t均价\t量\r\n";
    for (int slot = 0; slot < data.Filled(); ++slot) {
        const double price = data.Slots().Value(Price, slot);
        // A slot without a price shows a change of 0 instead of a fall by the whole previous
        // close. Volume is cut to whole lots, so 250 at a lot of 100 gives 2.
        const QStringList row{timeText(slot), priceText(price), priceText(price != 0 ? price - data.Reference() : 0),
                              priceText(data.Slots().Value(Average, slot)),
                              QString::number(static_cast<qint64>(data.Slots().Value(Volume, slot) / data.LotSize()))};
        text += row.join('\t') + "\r\n";
    }
    return text;
}

} // namespace kav
