#include "column/quote/index_info.h"
#include "column/quote/stock_info.h"
#include "drawbase/settings/page_style.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"
#include "foundation/finance/finance_data.h"
#include "platform/ini.h"
#include "tests/column/column_fixture.h"

namespace kav {
namespace {

using BasicQuoteTest = ColumnTest;

TEST_F(BasicQuoteTest, AStocksTableStandsItsRowsWhereTheLayoutPutsThem)
{
    DeliverQuote(ShareQuote());
    const CDrawRTable& table = Upper();
    ASSERT_EQ(table.GetRowsInUse(), 44);
    EXPECT_EQ(table.GetItemDef(17).caption, " 总股本");
    EXPECT_EQ(table.GetCellText(18), "+500");  // the first of the ten volumes: ask 5
    EXPECT_EQ(table.GetCellText(27), "+1500"); // the last: bid 5
    EXPECT_EQ(table.GetItemDef(36).caption, "委比");
    EXPECT_EQ(table.GetCellText(37), "+50.00%");
    EXPECT_EQ(table.GetItemDef(42).caption, "内盘");
    EXPECT_EQ(table.GetCellText(43), "+5.35万");

    // The rules below rows, on a page style that is not compact.
    for (const int row : {4, 9, 17, 22, 27, 35, 36, 37, 38, 39, 40, 41, 42, 43}) {
        EXPECT_TRUE(table.GetItemDef(row).flags & ItemFlag::Line) << row;
    }
    for (const int row : {3, 10, 16, 18, 28, 34})
        EXPECT_FALSE(table.GetItemDef(row).flags & ItemFlag::Line) << row;
    // The colours of the outer and inner volumes stand on their captions; the figures follow their sign.
    EXPECT_EQ(table.GetItemDef(40).valueColor, ColorId::Up);
    EXPECT_EQ(table.GetItemDef(42).valueColor, ColorId::Down);
    EXPECT_FALSE(table.GetItemDef(43).valueColor);
}

TEST_F(BasicQuoteTest, TheQuoteTablesAreSetUpWithTheirStyleFrameColumnAndSpreadFigures)
{
    using Kind = CDrawRStockInfo::Kind;
    struct Case {
        Kind kind;
        int rows;
        std::uint32_t style; ///< beside the caption column, the fixed rows and the order book
        std::vector<int> spread;
        std::vector<int> notSpread;
    };
    // The figures below the book are spread, but a fund's cumulative value is not, nor its amount until written.
    const Case cases[] = {
        {Kind::Stock, 44, 0, {10, 11, 12, 13, 14, 15, 16, 17, 28, 33, 34, 35}, {9, 18, 27, 36, 37}},
        {Kind::Bond, 38, 0, {10, 14, 25, 29}, {9, 15, 24, 30}},
        {Kind::Fund, 40, TableStyle::BookShortFirstGroup, {10, 14, 26, 30}, {9, 15, 16, 31, 32}},
    };
    for (const Case& c : cases) {
        CDrawRStockInfo table(c.kind);
        ASSERT_TRUE(table.BuildRows(nullptr));
        SCOPED_TRACE(static_cast<int>(c.kind));
        ASSERT_EQ(table.GetRowsInUse(), c.rows);
        EXPECT_TRUE(table.TestStyle(TableStyle::CaptionColumn | TableStyle::FixedRows | TableStyle::OrderBook));
        EXPECT_EQ(table.TestStyle(TableStyle::BookShortFirstGroup), c.style != 0);
        EXPECT_EQ(table.GetColumnDef(0).caption, "12345") << "the width template";
        EXPECT_EQ(table.GetColumnDef(0).flags, unsigned(ItemFlag::Painted | ItemFlag::Fill));
        EXPECT_EQ(table.GetFrame().penStyle, 6);
        EXPECT_EQ(table.GetFrame().penWidth, 1);
        EXPECT_EQ(table.GetFrame().secondPenWidth, 1);
        EXPECT_EQ(table.GetFrame().firstColor, ColorId::HorizontalLine);
        EXPECT_EQ(table.GetFrame().secondColor, ColorId::VerticalLine);
        for (const int row : c.spread)
            EXPECT_TRUE(table.GetRowDef(row).flags & ItemFlag::Spread) << row;
        for (const int row : c.notSpread)
            EXPECT_FALSE(table.GetRowDef(row).flags & ItemFlag::Spread) << row;
        // The lined rows carry the frame as their pen; the others draw no line.
        EXPECT_EQ(table.GetRowDef(9).linePenStyle, 6);
        EXPECT_EQ(table.GetRowDef(8).linePenStyle, kNoLinePen);
        int spread = 0;
        for (int row = 0; row < c.rows; ++row)
            spread += table.GetRowDef(row).flags & ItemFlag::Spread ? 1 : 0;
        EXPECT_EQ(table.GetSpreadRowCount(), spread) << "counted at set-up";
        EXPECT_EQ(spread, c.kind == Kind::Stock ? 16 : 10);
    }
}

TEST_F(BasicQuoteTest, TheCompactStyleLeavesOutTheRulesThatItNames)
{
    for (const bool compact : {true, false}) {
        SCOPED_TRACE(compact);
        const QString style = compact ? "紧凑风格" : "普通风格";
        IniFile(GetStyleFilePath()).SetInt(style, "风格ID", compact ? PageStyleFlag::Compact : 0x80);
        ASSERT_TRUE(GetPublicData()->Style().SelectStyle(style));
        for (const auto kind :
             {CDrawRStockInfo::Kind::Stock, CDrawRStockInfo::Kind::Bond, CDrawRStockInfo::Kind::Fund}) {
            CDrawRStockInfo table(kind);
            table.BuildRows(nullptr);
            std::vector<int> lined;
            for (int row = 0; row < table.GetRowsInUse(); ++row) {
                if (table.GetItemDef(row).flags & ItemFlag::Line)
                    lined.push_back(row);
            }
            // Always: bid 5 and the tenth volume, the order imbalance and difference; beside them the rows that the
            // compact style leaves out.
            const std::map<CDrawRStockInfo::Kind, std::pair<std::vector<int>, std::vector<int>>> expected{
                {CDrawRStockInfo::Kind::Stock,
                 {{9, 27, 36, 37, 38, 39, 41, 43}, {4, 9, 17, 22, 27, 35, 36, 37, 38, 39, 40, 41, 42, 43}}},
                {CDrawRStockInfo::Kind::Bond,
                 {{9, 24, 30, 31, 32, 33, 35, 37}, {4, 9, 14, 19, 24, 30, 31, 32, 33, 35, 37}}},
                {CDrawRStockInfo::Kind::Fund,
                 {{9, 25, 32, 33, 34, 35, 37, 39}, {4, 9, 14, 20, 25, 30, 32, 33, 34, 35, 36, 37, 38, 39}}},
            };
            const auto& [compactRows, fullRows] = expected.at(kind);
            EXPECT_EQ(lined, compact ? compactRows : fullRows) << int(kind);
        }
    }
}

TEST_F(BasicQuoteTest, ABondHasNoneOfTheSharesRows)
{
    SwitchTo(M::kBond);
    for (const QString caption : {"现手", "市盈率", "总股本", "总额", "市盈(动)", "流通股"})
        EXPECT_EQ(Value(Upper(), caption), "no such row") << caption.toStdString();
    EXPECT_EQ(Upper().GetRowsInUse(), 38);
    EXPECT_EQ(Value(Upper(), "全价", 1), GetEmptyValueText());
    DeliverQuote({M::kBond, {}, QuoteRecord::Of(StockQuoteRecord{.latest = 0, .valueOrInterest = 125})});
    EXPECT_EQ(Value(Upper(), "全价", 1), GetEmptyValueText());
}

TEST_F(BasicQuoteTest, CountsAndShares)
{
    // Lots: up to a hundred million in 万, above it in 亿.
    EXPECT_EQ(LargeCountText(100'000'000), "+10000.00万");
    EXPECT_EQ(LargeCountText(100'000'001), "+1.00亿");
    EXPECT_EQ(LargeCountText(10'000), "+10000");

    FinanceRecord finance;
    finance.values[*FinanceRecord::IndexOfField(finance_field::kTradableAShares)] = 250;
    SetFinanceRecord(M::kPufa, finance);
    // No trade yet: the turnover is empty, without "%".
    DeliverQuote(ShareQuote(10'250, 0));
    EXPECT_EQ(Value(Upper(), "换手"), GetEmptyValueText());
    // A hundred shares of 2.5 million: 0.004 per cent.
    DeliverQuote(ShareQuote(10'250, 100));
    EXPECT_EQ(Value(Upper(), "换手"), "+0.00%");
    ClearFinanceMap();
    DeliverQuote(ShareQuote());
    EXPECT_EQ(Value(Upper(), "换手"), GetEmptyValueText());
    EXPECT_EQ(Value(Upper(), "总股本"), GetEmptyValueText() + "万");

    // Equal books weigh nothing.
    RealTimeEntry even = ShareQuote();
    auto quote = even.quote.As<StockQuoteRecord>();
    for (int level = 0; level < kBookDepth; ++level)
        quote.asks[level].volume = quote.bids[level].volume;
    even.quote = QuoteRecord::Of(quote);
    DeliverQuote(even);
    EXPECT_EQ(Value(Upper(), "委比", 1), GetEmptyValueText());
}

TEST_F(BasicQuoteTest, AnIndexTableCountsItsMembersAndFindsItsOwnEntry)
{
    SwitchTo(M::kShanghaiIndex);
    const auto entry = [](const StockCode& code, IndexQuoteRecord quote) {
        return RealTimeEntry{code, {}, QuoteRecord::Of(quote)};
    };
    // The count at 58 is 0, so that at 28 holds: 30 + 8 of 40 leaves 2 unchanged.
    const std::vector<RealTimeEntry> entries{
        entry(M::kShenzhenIndex, {.latest = 900'000}),
        entry(M::kShanghaiIndex, {.latest = 3'000'000, .risingCount = 30, .fallingCount = 8, .memberCount = 40})};
    Deliver(BuildRealTimeAnswer(Head(RequestType::RealTime, M::kShanghaiIndex), entries));
    const StockRecord& index = *GetStockRecord(M::kShanghaiIndex);
    EXPECT_EQ(Upper().GetCellText(0), PriceFormat(index.stockCode, index.prevClose).Price(3'000'000));
    EXPECT_EQ(Upper().GetCellText(19), " 30");
    EXPECT_EQ(Upper().GetCellText(20), " 2 ");
    EXPECT_EQ(Upper().GetCellText(21), " 8 ");

    // More rising and falling than members: none unchanged.
    DeliverQuote(
        entry(M::kShanghaiIndex, {.risingCount = 30, .fallingCount = 20, .memberCount = 40, .totalMemberCount = 45}));
    EXPECT_EQ(Upper().GetCellText(20), " -- ");

    // An index takes no intraday-trend answer.
    DeliverQuote(entry(M::kShanghaiIndex, {.risingCount = 1, .memberCount = 40}), RequestType::Trend);
    EXPECT_EQ(Upper().GetCellText(19), " 30");
}

} // namespace
} // namespace kav
