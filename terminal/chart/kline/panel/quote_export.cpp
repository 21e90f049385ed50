/*
 * Turns a run of bars into export text by passing each data set through one formatting routine.
 * Nothing is kept between calls; prices are scaled by the unit of each stock's own code.
 */
#include "chart/kline/panel/quote_export.h"

#include "chart/indicator/tech_analysis_obj.h"
#include "chart/kline/kline_data_set.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"

namespace kav {
namespace {

constexpr char kLineEnd[] = "\r\n";
// An amount of 1234567 is written as 123.457.
constexpr double kAmountScale = 0.0001;

QString FormatSection(const QString& name, const KLineDataSet& set, std::span<const CTechAnalysisObj* const> indicators,
                      int first, int end, const QString& separator)
{
    QString text = "股票名:" + name + "\t股票代码:" + set.code.GetCode() + kLineEnd;
    for (const char* title : {"日期", "开盘价", "最高价", "最低价", "收盘价", "成交量", "成交额"})
        text += title + separator;
    for (const CTechAnalysisObj* indicator : indicators)
        text += indicator->GetLineNames(separator);
    text += kLineEnd;

    // Prices are stored as whole numbers of this unit's fraction: 1234 with a unit of 100 becomes
    // 12.340.
    const double unit = GetPriceUnit(set.code);
    // The bounds are clamped for each set: -5 to 300 over 120 bars writes bars 0 to 119. They are
    // indices, not dates, so one pair may cover different days in two sets.
    for (int index = std::max(first, 0); index < std::min(end, set.Count()); ++index) {
        const KLineRecord& bar = set.records[index];
        text += QString::number(bar.date) + '\t';
        for (const int price : {bar.open, bar.high, bar.low, bar.close})
            text += QString::number(price / unit, 'f', 3) + separator;
        text += QString::number(bar.volume) + separator;
        text += QString::number(bar.amount * kAmountScale, 'f', 3) + separator;
        for (const CTechAnalysisObj* indicator : indicators)
            text += indicator->GetValuesText(index, separator);
        text += kLineEnd;
    }
    return text;
}

} // namespace

QString FormatQuoteExport(const QString& mainName, std::span<KLineDataSet* const> sets,
                          std::span<const CTechAnalysisObj* const> indicators, int first, int end,
                          const QString& separator)
{
    // `sets` must hold at least the main stock's set, for front() and subspan(1) alike.
    QString text = FormatSection(mainName, *sets.front(), indicators, first, end, separator);
    if (sets.size() > 1)
        text += "\r\n以下为叠加股票行情数据";
    // Overlays get no indicator columns, and one without a stock record is skipped.
    for (const KLineDataSet* set : sets.subspan(1)) {
        if (const StockRecord* stock = GetStockRecord(set->code))
            text += kLineEnd + FormatSection(stock->GetName(), *set, {}, first, end, separator);
    }
    return text;
}

} // namespace kav
