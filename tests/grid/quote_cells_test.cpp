/*
 * Checks the texts that quote columns show for a row, by feeding hand-made quotes to a grid table
 * and reading the cells back. The builders make a RealTimeEntry for a market, MakeRow pairs it
 * with a stock record of the same code, and CellsTable::Show turns the pair into answer bytes,
 * hands them to the table and returns one cell's text. Entry and record have to agree in market
 * and code, since that is how a quote finds its row. The first character of a price is a mark
 * against the reference: + above, - below, a blank for equal. A second + or - is the number's own
 * sign.
 */
#include "comm/records/quotes.h"
#include "drawbase/text/number_text.h"
#include "foundation/codes/market_info.h"
#include "foundation/hongkong/hk_static.h"
#include "grid/control/grid_types.h"
#include "grid/table/grid_table.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <optional>

namespace kav {
namespace {

/// A report of one row that shows the columns it is given.
class CellsTable : public CQXGridTable {
public:
    // The columns are set up from this body and not while the base class is built: a virtual call
    // made there cannot reach SetupColumns below, and m_ids does not exist yet.
    explicit CellsTable(std::vector<ColumnId> ids) : m_ids(std::move(ids))
    {
        resize(600, 400);
        InitGrid();
    }
    void RefreshAfterUpdate(const PageParam& page) override
    {
        SetPageParam(page);
        InitGrid();
    }
    /// Writes the quote into the stock's row; nothing when the column is not shown.
    std::optional<QString> Show(const StockRecord& stock, const RealTimeEntry& entry, ColumnId id)
    {
        // A list of one stock puts it in row 1, below the header in row 0. The answer has the type
        // CodeList and an otherwise default head, and its span of one entry points at the caller's
        // object.
        SetRowItems({&stock});
        OnCommData(Answer(BuildRealTimeAnswer({RequestType::CodeList}, {&entry, 1})));
        const int column = GetColumnIndexById(id);
        // An id that is not shown has the index -1 and gives nullopt, so it cannot be taken for a
        // cell that was never written, whose text is an empty string.
        return column < 0 ? std::nullopt : std::optional(GetItemText(1, column));
    }

    using CQXGridTable::SetCellFloat;
    using CQXGridTable::SetCellNumber;

protected:
    // Ignores the name of the column set: the table shows the ids it was made with, in their
    // order.
    void SetupColumns(const QString&) override
    {
        for (ColumnId id : m_ids)
            AddColumnById(id);
    }

private:
    std::vector<ColumnId> m_ids;
};

// The home is declared first, so it is set up before the sample markets and still stands while
// they are taken down.
struct QuoteCellsTest : testing::Test {
    TempHome home;
    SampleMarkets markets;
};

constexpr MarketType kShanghaiA = kMarketShanghai | kSubtypeAShare;
constexpr MarketType kShanghaiIndex = kMarketShanghai | kSubtypeIndex;
constexpr MarketType kHongKongShare = kMarketHongKongMain;
constexpr MarketType kFuture = kMarketDalian;
constexpr MarketType kForex = kMarketForexBasic;

// Prices are in thousandths and volumes in shares. The five bids fall from 10.490 and hold 1000 to
// 5000 shares, 15000 together; the asks rise from 10.510 with half as much, 7500. That makes the
// order ratio (15000 - 7500) / 22500 = 33.33% and, with a lot of 100, the order difference 75.
RealTimeEntry StockEntry(MarketType market, std::int32_t latest)
{
    StockQuoteRecord quote{.open = 10'100, .high = 10'800, .low = 9'900, .latest = latest, .volume = 123'450};
    quote.amount = 1.3e6f;
    for (int k = 0; k < kBookDepth; ++k) {
        quote.bids[k] = {10'490 - 10 * k, std::uint32_t(1000 * (k + 1))};
        quote.asks[k] = {10'510 + 10 * k, std::uint32_t(500 * (k + 1))};
    }
    quote.lot = 100;
    // Minutes count from 0, so minute 29 means that 30 minutes of trading have passed, the number
    // that the volume ratio divides by.
    return {.code = {market, "600000"},
            .common = {.minute = 29, .currentVolume = 300, .outerVolume = 200, .innerVolume = 100},
            .quote = QuoteRecord::Of(quote)};
}

// The volumes are expected as they stand, so the lot of 0 must not become a divisor. The amount is
// in hundreds of yuan and shows in ten-thousands: 8e7 x 100 / 10,000 = 800,000.00.
RealTimeEntry IndexEntry()
{
    IndexQuoteRecord quote{.open = 3'010'000, .high = 3'050'000, .low = 2'990'000, .latest = 3'030'000};
    quote.volume = 5'000'000;
    quote.amount = 8e7f;
    quote.bidVolume = 4000;
    quote.askVolume = 3000;
    quote.lot = 0;
    return {.code = {kShanghaiIndex, "000001"}, .common = {.currentVolume = 700}, .quote = QuoteRecord::Of(quote)};
}

// The record has one bid and one ask price but five volumes on either side; the prices of the
// further levels are worked out from the best ones. The volumes add up to 15 against 40, which
// makes the order ratio -25 / 55 = -45.45%. Two fields feed columns that their names do not
// suggest: yieldOrPremium 1'250 shows as the turnover 1.250, closedToday 1234 as the P/E 12.34.
RealTimeEntry HKEntry()
{
    HKQuoteRecord quote{.open = 9'900, .high = 10'100, .low = 9'800, .latest = 10'000, .volume = 5000};
    quote.amount = 5e4f;
    quote.bid = 10'000;
    quote.ask = 10'050;
    quote.yieldOrPremium = 1'250;
    quote.bidVolumes = {1, 2, 3, 4, 5};
    quote.askVolumes = {6, 7, 8, 9, 10};
    quote.lot = 2000;
    return {.code = {kHongKongShare, "00005"},
            .common = {.currentVolume = 40, .outerVolume = 30, .innerVolume = 20, .closedToday = 1234},
            .quote = QuoteRecord::Of(quote)};
}

// prevSettlement is the reference of a futures row, and 0 means that there is none. For
// kMarketForeignGold the field of the upper limit carries a time of day, written as digits and
// multiplied by the price unit: 93'015 shows as 09:30:15.
RealTimeEntry FuturesEntry(MarketType market, std::int32_t prevSettlement)
{
    FuturesQuoteRecord quote{.open = 3'400, .high = 3'460, .low = 3'380, .latest = 3'450, .volume = 9000};
    quote.openInterest = 12'000;
    quote.bid = {3'449, 30};
    quote.ask = {3'451, 40};
    quote.prevSettlement = prevSettlement;
    quote.settlement = 3'440;
    quote.historicHigh = 4'000;
    quote.historicLow = 3'000;
    quote.upperLimit = market == kMarketForeignGold ? 93'015 * GetPriceUnit({market, "IF01"}) : 3'700;
    quote.lowerLimit = 3'100;
    quote.lot = 10;
    quote.averagePrice = 3'430;
    return {.code = {market, "IF01"}, .common = {.currentVolume = 20}, .quote = QuoteRecord::Of(quote)};
}

// Prices are in ten-thousandths, so 7'120 is 0.7120. Its reciprocal is 1.40449, of which the cell
// is expected to show 1.4044, cut and not rounded. The common part stays zero, as a forex row
// shows no volumes.
RealTimeEntry ForexEntry()
{
    const ForexQuoteRecord quote{
        .open = 7'100, .high = 7'150, .low = 7'050, .latest = 7'120, .bid = 7'119, .ask = 7'121};
    return {.code = {kForex, "USDCNY"}, .quote = QuoteRecord::Of(quote)};
}

// The result is -1 for a table without columns, 0 for a column out of range and 1 for a cell that
// was dealt with, even when its text stays the same. The fourth argument is the reference for the
// mark, the fifth the divisor and the sixth the number of decimals: 500 with 0, 100 and 2 gives
// +5.00.
TEST_F(QuoteCellsTest, ANumberCellSaysWhetherItWasSet)
{
    CellsTable none({});
    EXPECT_EQ(none.SetCellNumber(0, 0, 1, 0, 1, 0, 0), -1) << "no columns";
    CellsTable table({Column::Code, Column::Last});
    table.SetRowItems({});
    table.SetRowCount(2);
    EXPECT_EQ(table.SetCellNumber(1, 2, 1, 0, 1, 0, 0), 0) << "no such column";
    EXPECT_EQ(table.SetCellNumber(1, 1, 0, 0, 100, 2, CellWrite::Percent), 1);
    EXPECT_EQ(table.GetItemText(1, 1), "0.00");
    // Two minus signs for two reasons: the first marks -1234 as below the reference 0, the second
    // is the number's own sign, which ShowSign asks for.
    EXPECT_EQ(table.SetCellNumber(1, 1, -1234, 0, 100, 2, CellWrite::Percent | CellWrite::ShowSign), 1);
    EXPECT_EQ(table.GetItemText(1, 1), "--12.34");
    // 1234.5 / 100 is 12.345 and rounds up; a cut would show +12.34.
    EXPECT_EQ(table.SetCellFloat(1, 1, 1234.5, 0, 100, 2, 0), 1);
    EXPECT_EQ(table.GetItemText(1, 1), "+12.35");
    // The column may be given by its id; with ByIndex it stays an index.
    EXPECT_EQ(table.SetCellNumber(1, Column::Last, 500, 0, 100, 2, CellWrite::ById), 1);
    EXPECT_EQ(table.GetItemText(1, 1), "+5.00");
    // With both flags Column::Last stays an index, far beyond the two columns of this table, so
    // the result is 0 and the cell keeps its text.
    EXPECT_EQ(table.SetCellNumber(1, Column::Last, 500, 0, 100, 2, CellWrite::ById | CellWrite::ByIndex), 0);

    // The same value written again leaves the cell alone, so it shows no change.
    EXPECT_EQ(table.SetCellNumber(1, 1, 700, 0, 100, 2, CellWrite::Flash), 1);
    EXPECT_TRUE(table.GetItemState(1, 1) & CellState::Changed);
    // The mark of the first write has to be off before the second write, or the last check could
    // not tell which of the two left it.
    table.InvalidateGrid();
    EXPECT_EQ(table.SetCellNumber(1, 1, 700, 0, 100, 2, CellWrite::Flash), 1);
    EXPECT_FALSE(table.GetItemState(1, 1) & CellState::Changed);
}

// 30 + 26 + 38 = 94 columns in the order of their ids. The whole set matters even though a case
// reads a single cell: an index row fills the futures columns when the columns they stand in for
// are missing, and here none of those is.
std::vector<ColumnId> AllQuoteColumns()
{
    std::vector<ColumnId> ids;
    for (const auto& [first, last] : {std::pair{10048, 10077}, {10102, 10127}, {10154, 10191}}) {
        for (ColumnId id = first; id <= last; ++id)
            ids.push_back(id);
    }
    return ids;
}

enum class Row { Stock, Index, HongKong, Futures, Forex, TimedFutures };

// The entry repeats the code of its record. The two futures rows differ in their market and in the
// settlement before, 3'410 against 0, which decides whether there is a change to show.
std::pair<StockRecord, RealTimeEntry> MakeRow(Row row)
{
    switch (row) {
    case Row::Stock:
        return {{.stockCode = {kShanghaiA, "600000"}, .prevClose = 10'000}, StockEntry(kShanghaiA, 10'500)};
    case Row::Index: return {{.stockCode = {kShanghaiIndex, "000001"}, .prevClose = 3'000'000}, IndexEntry()};
    case Row::HongKong: return {{.stockCode = {kHongKongShare, "00005"}, .prevClose = 9'950}, HKEntry()};
    case Row::Futures: return {{.stockCode = {kFuture, "IF01"}, .prevClose = 3'420}, FuturesEntry(kFuture, 3'410)};
    case Row::Forex: return {{.stockCode = {kForex, "USDCNY"}, .prevClose = 7'100}, ForexEntry()};
    case Row::TimedFutures:
        return {{.stockCode = {kMarketForeignGold, "IF01"}, .prevClose = 3'420}, FuturesEntry(kMarketForeignGold, 0)};
    }
    return {};
}

// Each market's writer: what it writes where the stock writer writes otherwise, what it clears and what it leaves
// alone ("" is a cell never written, " －" one cleared).
TEST_F(QuoteCellsTest, EachMarketWritesItsOwnColumns)
{
    const QString none = GetEmptyValueText();
    struct Case {
        Row row;
        ColumnId id;
        QString text;
    };
    // Some sums behind the texts. Stock: 123'450 / 100 = 1234.5, shown as 1235; average 1.3e6 /
    // 123'450 = 10.53; amplitude (10'800 - 9'900) / 10'000 = 9.00%. Futures: change 3'450 - 3'410
    // = 40, or 1.17% of 3'410; amplitude 80 / 3'410 = 2.35%; 9000 contracts over the lot of 10 =
    // 900.
    const Case cases[] = {
        // Stocks: the whole set.
        {Row::Stock, Column::Marker, "+"},
        {Row::Stock, Column::Reciprocal, "-0.10"},
        {Row::Stock, Column::Change, "+0.50"},
        {Row::Stock, Column::Volume, "+1235"},
        {Row::Stock, Column::ChangePercent, "++5.00"},
        {Row::Stock, Column::VolumeRatio, ""}, // no five-day volume
        {Row::Stock, Column::BidVolume, "+10"},
        {Row::Stock, Column::InnerVolume, "+1"},
        {Row::Stock, Column::Amount, "+130.00"},
        {Row::Stock, Column::RiseSpeed, "0.00"},
        {Row::Stock, Column::Average, "+10.53"},
        {Row::Stock, Column::Amplitude, "+9.00"},
        {Row::Stock, Column::OrderRatio, "+33.33"},
        {Row::Stock, Column::OrderDifference, "+75"},
        {Row::Stock, Column::FirstBidLevel + 2, "+10.48"},
        {Row::Stock, Column::FirstAskLevel + 9, "+25"},
        {Row::Stock, Column::NetValue, none},
        {Row::Stock, Column::FuturesLast, ""},
        // Indices: their own volumes and amount; no book, no ratio.
        {Row::Index, Column::Volume, "+5000000"},
        {Row::Index, Column::BidVolume, "+4000"},
        {Row::Index, Column::AskVolume, "+3000"},
        {Row::Index, Column::Amount, "+800000.00"},
        {Row::Index, Column::Bid, none},
        {Row::Index, Column::VolumeRatio, none},
        {Row::Index, Column::InnerVolume, none},
        {Row::Index, Column::OrderRatio, none},
        {Row::Index, Column::OrderDifference, none},
        {Row::Index, Column::FirstBidLevel, none},
        {Row::Index, Column::Turnover, none},
        {Row::Index, Column::PriceEarnings, none},
        {Row::Index, Column::AccruedInterest, none},
        {Row::Index, Column::RiseSpeed, ""},
        {Row::Index, Column::Average, ""},
        {Row::Index, Column::FuturesOpen, ""}, // 开盘 is shown
        {Row::Index, Column::Amplitude, "+2.00"},
        // Hong Kong: volumes as they come, the book from the best prices, its own turnover and P/E.
        {Row::HongKong, Column::Volume, "+5000"},
        {Row::HongKong, Column::InnerVolume, "+20"},
        {Row::HongKong, Column::OuterVolume, "+30"},
        {Row::HongKong, Column::BidPrice, "+10.000"},
        {Row::HongKong, Column::FirstBidLevel + 2, " 9.950"},
        {Row::HongKong, Column::FirstAskLevel + 8, "+10.250"},
        {Row::HongKong, Column::FirstAskLevel + 9, "+10"},
        {Row::HongKong, Column::Amount, "+5.00"},
        {Row::HongKong, Column::OrderRatio, "-45.45"},
        {Row::HongKong, Column::OrderDifference, "-25"},
        {Row::HongKong, Column::Turnover, "+1.250"},
        {Row::HongKong, Column::PriceEarnings, "+12.34"},
        {Row::HongKong, Column::NetValue, none},
        {Row::HongKong, Column::RiseSpeed, ""},
        // Futures: the settlement before is the reference; 现结算 shows it and 昨结算 the second figure.
        {Row::Futures, Column::PrevClose, " 3410"},
        {Row::Futures, Column::FuturesPrevClose, "+3420"},
        {Row::Futures, Column::Settlement, " 3410"},
        {Row::Futures, Column::PrevSettlement, "+3440"},
        {Row::Futures, Column::Change, "+40"},
        {Row::Futures, Column::FuturesChange, "+40"},
        {Row::Futures, Column::ChangePercent, "++1.17"},
        {Row::Futures, Column::FuturesChangePercent, "+1.17"},
        {Row::Futures, Column::Volume, "+9000"},
        {Row::Futures, Column::FuturesVolume, "+900"},
        {Row::Futures, Column::FuturesLastVolume, "+2"},
        {Row::Futures, Column::FuturesBidVolume, "+3"},
        {Row::Futures, Column::OpenInterest, "+12000"},
        {Row::Futures, Column::Amplitude, "+2.35"},
        {Row::Futures, Column::SettlementChange, "+30"},
        {Row::Futures, Column::SettlementChangePercent, "+0.88"},
        {Row::Futures, Column::UpperLimit, "+3700"},
        {Row::Futures, Column::Average, "+3430"},
        {Row::Futures, Column::VolumeRatio, none},
        {Row::Futures, Column::Amount, none},
        {Row::Futures, Column::NetValue, none},
        {Row::Futures, Column::InnerVolume, none},
        {Row::Futures, Column::Reciprocal, ""},
        {Row::Futures, Column::RiseSpeed, ""},
        {Row::Futures, Column::OrderRatio, ""},
        {Row::Futures, Column::FirstBidLevel, ""},
        {Row::Futures, Column::FirstAskLevel + 1, ""},
        {Row::Futures, Column::Turnover, ""},
        {Row::Futures, Column::Position, ""},
        // Without a settlement before: no change, the previous close as the reference, a time for 0x5F10.
        {Row::TimedFutures, Column::Change, "0.00"},
        {Row::TimedFutures, Column::FuturesChange, "0.00"},
        {Row::TimedFutures, Column::PrevClose, " 3420.00"},
        {Row::TimedFutures, Column::UpperLimit, "09:30:15"},
        {Row::TimedFutures, Column::SettlementChange, "+3440.00"},
        // Forex: prices only.
        {Row::Forex, Column::Reciprocal, "+1.4044"},
        {Row::Forex, Column::Change, "+0.0020"},
        {Row::Forex, Column::ChangePercent, "++0.28"},
        {Row::Forex, Column::BidPrice, "+0.7119"},
        {Row::Forex, Column::AskPrice, "+0.7121"},
        {Row::Forex, Column::Amplitude, "+1.41"},
        {Row::Forex, Column::RiseSpeed, "0.00"},
        {Row::Forex, Column::Volume, none},
        {Row::Forex, Column::BidVolume, none},
        {Row::Forex, Column::Amount, none},
        {Row::Forex, Column::Average, none},
        {Row::Forex, Column::FirstBidLevel, none},
        {Row::Forex, Column::FiveDayVolume, none},
    };
    for (const Case& test : cases) {
        // A new table for each case, so that a cell written by an earlier row cannot stand in for
        // one that this row leaves alone.
        CellsTable table(AllQuoteColumns());
        const auto [stock, entry] = MakeRow(test.row);
        EXPECT_EQ(table.Show(stock, entry, test.id), test.text) << int(test.row) << " " << test.id;
    }
}

// A busy index trades more than 2,147 hundred million yuan a day, and a big Hong Kong share more than 2,147 million
// dollars: their amounts show in full, not stopped at the largest 32-bit number.
TEST_F(QuoteCellsTest, LargeAmountsOfIndexesAndHongKongSharesShowInFull)
{
    // Both amounts fit a float exactly, as 13671875 x 2^8 and 390625 x 2^16, so the texts can be
    // compared to the last digit.
    CellsTable table(AllQuoteColumns());
    auto [index, indexEntry] = MakeRow(Row::Index);
    auto indexQuote = indexEntry.quote.As<IndexQuoteRecord>();
    indexQuote.amount = 3.5e9f; // in hundreds of yuan: 3,500 hundred million
    indexEntry.quote = QuoteRecord::Of(indexQuote);
    EXPECT_EQ(table.Show(index, indexEntry, Column::Amount), "+35000000.00");
    auto [share, shareEntry] = MakeRow(Row::HongKong);
    auto shareQuote = shareEntry.quote.As<HKQuoteRecord>();
    shareQuote.amount = 2.56e10f;
    shareEntry.quote = QuoteRecord::Of(shareQuote);
    EXPECT_EQ(table.Show(share, shareEntry, Column::Amount), "+2560000.00");
}

// 量比: the day's minutes times the volume over the elapsed minutes times the five-day figure, rounded, in hundredths;
// a day traded at the pace of the last five shows 1.00.
TEST_F(QuoteCellsTest, TheVolumeRatioComparesThePaceWithTheLastFiveDays)
{
    CellsTable table(AllQuoteColumns());
    ASSERT_EQ(GetDayMinuteCount(kShanghaiA), 241);
    // 241 x 123'450 / (30 x 991'715) is exactly 1. 661'143 is two thirds of 991'715, so the same
    // day trades at one and a half times that pace.
    for (const auto [fiveDays, shown] : {std::pair{991'715u, "+1.00"}, {661'143u, "+1.50"}}) {
        const StockRecord stock{.stockCode = {kShanghaiA, "600005"}, .prevClose = 10'000, .avgVolume5 = fiveDays};
        RealTimeEntry entry = StockEntry(kShanghaiA, 10'500); // 123450 shares in 30 of 241 minutes
        entry.code = stock.stockCode;
        EXPECT_EQ(table.Show(stock, entry, Column::VolumeRatio), shown) << fiveDays;
    }
}

TEST_F(QuoteCellsTest, WithoutATradeOrAReferenceTheChangesShowZero)
{
    CellsTable table(AllQuoteColumns());
    const StockRecord stock{.stockCode = {kShanghaiA, "600001"}, .prevClose = 10'000};
    // A last price of 0 stands for no trade yet. The change must then not come out as 0 - 10.00 =
    // -10.00.
    RealTimeEntry untraded = StockEntry(kShanghaiA, 0);
    untraded.code = stock.stockCode;
    EXPECT_EQ(table.Show(stock, untraded, Column::Last), GetEmptyValueText());
    EXPECT_EQ(table.Show(stock, untraded, Column::Change), "0.00");
    EXPECT_EQ(table.Show(stock, untraded, Column::ChangePercent), "0.00");
    // Without a reference the change is the last price itself; the percentage has nothing to divide by.
    const StockRecord unreferenced{.stockCode = {kShanghaiA, "600002"}};
    RealTimeEntry traded = StockEntry(kShanghaiA, 10'500);
    traded.code = unreferenced.stockCode;
    EXPECT_EQ(table.Show(unreferenced, traded, Column::Change), "+10.50");
    EXPECT_EQ(table.Show(unreferenced, traded, Column::ChangePercent), "0.00");
}

// This table lacks the index's own open, last, change and volume columns, so the futures columns
// of the same meaning take the figures: 3'030'000 - 3'000'000 shows as +30.00. High is present and
// goes on taking its own value beside them.
TEST_F(QuoteCellsTest, AnIndexFillsTheFuturesColumnsOnlyInPlaceOfItsOwn)
{
    const auto [stock, entry] = MakeRow(Row::Index);
    CellsTable without({Column::Code, Column::FuturesOpen, Column::FuturesLast, Column::FuturesChange,
                        Column::FuturesVolume, Column::High});
    EXPECT_EQ(without.Show(stock, entry, Column::FuturesOpen), "+3010.00");
    EXPECT_EQ(without.Show(stock, entry, Column::FuturesLast), "+3030.00");
    EXPECT_EQ(without.Show(stock, entry, Column::FuturesChange), "+30.00");
    EXPECT_EQ(without.Show(stock, entry, Column::FuturesVolume), "+5000000");
    EXPECT_EQ(without.Show(stock, entry, Column::High), "+3050.00");
    // Below a reference of 1 the stand-in for 涨跌 shows no change.
    const StockRecord unreferenced{.stockCode = stock.stockCode};
    EXPECT_EQ(without.Show(unreferenced, entry, Column::FuturesChange), "0.00");
}

// The step between two levels depends on the price: 0.010 around 1.50 here, 0.050 around 10.00 in
// the cases above. The first ask of 1.510 and one step make the 1.520 of the second level.
TEST_F(QuoteCellsTest, AHongKongRowStepsItsBookFromTheBestPricesAndKeepsTheStocksAttribute)
{
    CellsTable table(AllQuoteColumns());
    auto [stock, entry] = MakeRow(Row::HongKong);
    HKQuoteRecord quote = entry.quote.As<HKQuoteRecord>();
    quote.bid = 1'500;
    quote.ask = 1'510;
    entry.quote = QuoteRecord::Of(quote);
    stock.prevClose = 1'500;
    QStringList bids;
    for (int level = 0; level < kBookDepth; ++level)
        bids << table.Show(stock, entry, Column::FirstBidLevel + 2 * level).value_or("?");
    EXPECT_EQ(bids, (QStringList{" 1.500", "-1.490", "-1.480", "-1.470", "-1.460"}));
    EXPECT_EQ(table.Show(stock, entry, Column::FirstAskLevel + 2), "+1.520");
    // Showing the row also stores the quote's lot, 2000, as the static attribute of the stock,
    // where it can be read without the table.
    EXPECT_EQ(GetHKStaticAttribute(stock.stockCode), 2000);
}

// The speed is the change against the first price of an earlier minute, divided by the minutes
// between: (10.10 - 10.00) / 10.00 / 2 = 0.50%, then (10.00 - 10.10) / 10.10 / 1 = -0.99%. The
// calls build on what the ones before left behind, so their order matters.
TEST_F(QuoteCellsTest, TheRiseSpeedComparesWithThePriceOfAnEarlierMinute)
{
    CellsTable table(AllQuoteColumns());
    const StockRecord stock{.stockCode = {kShanghaiA, "600003"}, .prevClose = 10'000};
    const auto at = [&](int minute, std::int32_t price) {
        RealTimeEntry entry = StockEntry(kShanghaiA, price);
        entry.code = stock.stockCode;
        entry.common.minute = quint16(minute);
        return table.Show(stock, entry, Column::RiseSpeed);
    };
    EXPECT_EQ(at(10, 10'000), "0.00") << "seen for the first time";
    EXPECT_EQ(at(12, 10'100), "++0.50") << "+1% over two minutes";
    EXPECT_EQ(at(12, 10'300), "++0.50") << "the same minute keeps the speed";
    EXPECT_EQ(at(13, 10'000), "--0.99") << "from 10.10, the price first seen in minute 12";
    EXPECT_EQ(at(5, 11'000), "--0.99") << "an earlier minute changes nothing";
}

} // namespace
} // namespace kav
