/*
 * Loads a small, fixed set of market blocks into the shared code table, so that tests can look up
 * known stocks. The constructor clears the tables, creates the reserved markets, then encodes and
 * imports what `Blocks` returns; the destructor clears the tables again. `Blocks` builds its data
 * from `Stock` and `Block`, which are static, so a test can also make and import a block of its
 * own. The tables outlive the object and are not part of it, so two of these alive at once would
 * disturb each other.
 */
#pragma once

#include "foundation/codes/code_table.h"
#include "foundation/codes/market_files.h"

#include <algorithm>

namespace kav {

/// Fills the code table with a few stocks of each market for the life of the object. Make it after a `TempHome`.
/// Domestic and Hong Kong prices are in thousandths, futures in units and forex in ten-thousandths.
class SampleMarkets {
public:
    static constexpr int kDate = 20240105;
    // The first value is the market type. The Shanghai types run from 0x1100 to 0x1104, and
    // `Block` relies on such a run.
    static constexpr StockCode kShanghaiIndex{0x1100, "1A0001"};
    static constexpr StockCode kPufa{0x1101, "600000"};
    static constexpr StockCode kBeer{0x1101, "600132"};
    static constexpr StockCode kMoutai{0x1101, "600519"};
    static constexpr StockCode kShanghaiB{0x1102, "900901"};
    static constexpr StockCode kBond{0x1103, "010107"};
    static constexpr StockCode kFund{0x1104, "510050"};
    static constexpr StockCode kShenzhenIndex{0x1200, "2A01  "};
    static constexpr StockCode kPingan{0x1201, "000001"};
    static constexpr StockCode kVanke{0x1201, "000002"};
    static constexpr StockCode kHongKong{0x2100, "00001"};
    static constexpr StockCode kFuture{0x4100, "cu2403"};
    static constexpr StockCode kForeign{0x5100, "DJI"};
    static constexpr StockCode kForex{0x8100, "EURUSD"};

    SampleMarkets()
    {
        DestroyAllMarketTables();
        CreateReservedMarkets();
        for (const MarketBlock& block : Blocks())
            ImportMarketBlock(EncodeMarketBlock(block));
        AddCategorySubtypes();
    }
    ~SampleMarkets() { DestroyAllMarketTables(); }
    // A copy's destructor would clear the shared tables while the first object was still in use.
    Q_DISABLE_COPY_MOVE(SampleMarkets)

    static StockRecord Stock(StockCode code, const QString& name, int prevClose = 10'000)
    {
        return {.stockCode = code, .name = name, .prevClose = prevClose, .avgVolume5 = 24'000'000};
    }

    /// A market of these stocks, which all belong to it; its sub-types follow from their market types.
    static MarketBlock Block(const QString& name, std::vector<StockRecord> stocks, int priceUnit = 1000,
                             const std::vector<TradingSegment>& segments = {{570, 690}, {780, 900}})
    {
        const auto typeOf = [](const StockRecord& stock) { return stock.stockCode.marketType; };
        // The lowest market type must come first and the highest last, for the head and the loop
        // below. The list must not be empty, as `front` and `back` are read.
        std::ranges::sort(stocks, {}, &StockRecord::stockCode);
        MarketHead head{.name = name, .type = GetMarketKey(typeOf(stocks.front())), .date = kDate};
        const QStringList kinds = {"指数", "A股", "B股", "债券", "基金"};
        int minutes = 0;
        for (const TradingSegment& segment : segments)
            minutes += segment.Length();
        // Running place of a sub-type's first stock. The seven Shanghai samples have counts 1, 3,
        // 1, 1, 1 and so start at 0, 1, 4, 5, 6.
        int first = 0;
        for (MarketType type = head.type; type <= typeOf(stocks.back()); ++type) {
            const int count = static_cast<int>(std::ranges::count(stocks, type, typeOf));
            // A type without stocks still gets its row, with count 0. The current minute equals
            // the day's minutes, so trading is over; the default segments give 120 + 120 = 240.
            head.subtypes.push_back({.name = IsDomestic(type) ? name + kinds.value(type - head.type, "其他") : name,
                                     .type = type,
                                     .count = count,
                                     .first = first,
                                     .priceUnit = priceUnit,
                                     .dayMinutes = minutes,
                                     .currentMinute = minutes,
                                     .segments = segments});
            first += count;
        }
        return {head, stocks};
    }

    // The price unit says how to read a price: 10'950 at 10'000 is 1.095, and 68'000 at 1 is
    // 68'000.
    static std::vector<MarketBlock> Blocks()
    {
        return {
            Block("上证",
                  {Stock(kShanghaiIndex, "上证指数", 3'000'000), Stock(kPufa, "浦发银行"),
                   Stock(kBeer, "重庆啤酒", 60'000), Stock(kMoutai, "贵州茅台", 1'700'000),
                   Stock(kShanghaiB, "云赛Ｂ股", 500), Stock(kBond, "21国债", 100'000), Stock(kFund, "50ETF", 2'500)}),
            Block("深证", {Stock(kShenzhenIndex, "深证成指", 9'000'000), Stock(kPingan, "平安银行", 9'000),
                           Stock(kVanke, "万科Ａ")}),
            Block("香港主板", {Stock(kHongKong, "长和", 40'000)}, 1000, {{570, 720}, {780, 960}}),
            Block("期货", {Stock(kFuture, "沪铜2403", 68'000)}, 1, {{540, 615}, {630, 690}, {810, 900}}),
            Block("外盘", {Stock(kForeign, "道琼斯", 3'700'000)}, 100, {{1260, 1440}, {0, 150}}),
            Block("外汇", {Stock(kForex, "欧元美元", 10'950)}, 10'000, {{0, 1440}}),
        };
    }
};

} // namespace kav
