/*
 * Checks the trade detail list from three sides: what real-time answers do to a list of related
 * indexes, which columns each mode defines, and how the arrow keys scroll a list of trades. The
 * index test runs on a fixture that first imports a block of six indexes and then opens a list low
 * enough to need scrolling. Its steps build on one another, since each answer meets the list that
 * the one before left behind. The column test needs neither page nor data.
 */
#include "column/quote/trade_detail.h"
#include "comm/records/quotes.h"
#include "tests/column/column_fixture.h"

namespace kav {
namespace {

/// The list of the indexes related to the Shanghai index.
class RelatedIndexesTest : public ColumnTest {
protected:
    RelatedIndexesTest()
    {
        // The block comes first, because SetStocks below dereferences the Shanghai index's record.
        // The last number of a stock is the base of its change in thousandths: 1'000'000 stands
        // for 1000.00. kB and kC have names that differ in letter case alone, for the test of
        // shared rows.
        ImportMarketBlock(EncodeMarketBlock(
            M::Block("上海", {M::Stock(M::kShanghaiIndex, "上证指数", 3'000'000), M::Stock(kA, "红利指数", 2'000'000),
                              M::Stock(kB, "abc指数", 1'000'000), M::Stock(kC, "ABC指数", 1'000'000),
                              M::Stock(kD, "国债指数", 200'000), M::Stock(kE, "基金指数", 5'000'000)})));
        list = &page.Open<CDrawRTradeDetail>(CDrawRTradeDetail::Mode::RelatedIndexes);
        list->SetStocks(*GetStockRecord(M::kShanghaiIndex));
        // High enough for about three rows with the captions among them, so that four indexes
        // cannot be in sight together.
        list->MoveRect({0, 0, 240, 3 * list->RowHeight() + 4}, &page);
    }

    // Sends one real-time answer for the Shanghai index, with an entry per pair in the order
    // given. Values are in thousandths, so 2'010'000 is 2010.00.
    void DeliverIndexes(const std::vector<std::pair<StockCode, std::int32_t>>& latest)
    {
        std::vector<RealTimeEntry> entries;
        for (const auto& [code, value] : latest)
            entries.push_back({code, {}, QuoteRecord::Of(IndexQuoteRecord{.latest = value})});
        Deliver(BuildRealTimeAnswer(Head(RequestType::RealTime, M::kShanghaiIndex), entries));
    }

    static constexpr StockCode kA{0x1100, "1A0002"};
    static constexpr StockCode kB{0x1100, "1A0003"};
    static constexpr StockCode kC{0x1100, "1A0004"};
    static constexpr StockCode kD{0x1100, "1A0005"};
    static constexpr StockCode kE{0x1100, "1A0006"};
    CDrawRTradeDetail* list = nullptr;
};

TEST_F(RelatedIndexesTest, AFullAnswerListsTheIndexesAfreshByNameAndFollowsItsEnd)
{
    const int perGroup = list->GetRowsPerGroup();
    // A precondition: if four rows fitted, the list would have nothing to scroll and the checks of
    // its origin would prove nothing.
    ASSERT_LT(perGroup, 4);
    DeliverIndexes({{kA, 2'010'000}, {kB, 1'010'000}, {kC, 1'020'000}, {kD, 201'000}, {kE, 5'050'000}});
    // Two indexes of one name, whatever its letter case, share a row: the later one's figures stand.
    ASSERT_EQ(list->GetRowsInUse(), 4);
    // The row stands where kB came in the answer, but with kC's name and figures: 1'020'000 is
    // 1020.00, and less the base of 1'000'000 it leaves +20.00.
    EXPECT_EQ(Row(*list, 1), "ABC指数|+1020.00|+20.00");
    EXPECT_EQ(list->GetFirstVisibleRow(), 4 - perGroup);

    // A value of 0 is no quote: an answer of nothing but such leaves the list as it was.
    DeliverIndexes({{kA, 0}});
    EXPECT_EQ(list->GetRowsInUse(), 4);
    // Another answer replaces the list, so that an index it lacks leaves it.
    DeliverIndexes({{kD, 202'000}, {kA, 2'020'000}});
    ASSERT_EQ(list->GetRowsInUse(), 2);
    // Rows follow the order of the answer, not that of the block: kD was sent before kA and so
    // comes first. Its change is 202'000 - 200'000 = 2'000, or +2.00.
    EXPECT_EQ(Row(*list, 0), "国债指数|+202.00|+2.00");
    EXPECT_EQ(Row(*list, 1), "红利指数|+2020.00|+20.00");

    // A layout shows the end of the list, as it does for trades.
    DeliverIndexes({{kA, 2'010'000}, {kB, 1'010'000}, {kD, 201'000}, {kE, 5'050'000}});
    // The origin is moved away from the end first, so that the layout with an unchanged rectangle
    // has something to put right.
    list->SetScrollOrigin(0);
    list->MoveRect(list->GetRect(), &page);
    EXPECT_EQ(list->GetFirstVisibleRow(), 4 - perGroup);
}

TEST(TradeDetailColumns, EachModeHasItsOwnColumns)
{
    using enum CDrawRTradeDetail::Mode;
    using namespace ItemFlag;
    constexpr unsigned kFirst = KeepSign;
    constexpr auto kDate = ColorId::DateTime;
    constexpr auto kLots = ColorId::CurrentVolume;
    constexpr auto kL = TextFlag::Left;
    constexpr auto kR = TextFlag::Right;
    struct Column {
        QString caption;
        unsigned flags;
        std::optional<ColorId> color;
        TextFlag align;
        bool operator==(const Column&) const = default;
    };
    // Captions are compared with their leading spaces, and an empty colour means that the
    // definition names none for its values.
    const std::pair<CDrawRTradeDetail::Mode, std::vector<Column>> cases[] = {
        {Trades,
         {{"  时间", kFirst | EqualShare, kDate, kL},
          {"最新价", Fill, {}, kR},
          {"    手数", EqualShare | Arrow, kLots, kR}}},
        {TradesWithCounts,
         {{"时间", kFirst | EqualShare, kDate, kL},
          {"最新", Fill, {}, kR},
          {"    手", EqualShare | Arrow, kLots, kR},
          {"   笔", EqualShare | KeepSign, {}, kR}}},
        {Futures,
         {{" 时间", kFirst, kDate, kL},
          {"   最新价", None, {}, kR},
          {"   手数", Arrow, {}, kR},
          {"增仓", KeepSign, {}, kR},
          {"开平仓", KeepSign | Fill, {}, kR}}},
        {PriceChanges,
         {{"  时间", kFirst | Fill, kDate, kL},
          {"    最新价", EqualShare, {}, kR},
          {"    涨跌", EqualShare | Arrow, kLots, kR}}},
        {Prices, {{"  时间", kFirst | EqualShare, kDate, kL}, {"最新价", EqualShare, kLots, kR}}},
        {RelatedIndexes,
         {{"  名称", kFirst | Fill, kDate, kL},
          {"最新价", EqualShare, {}, kR},
          {"  涨跌", EqualShare | Arrow, kLots, kR}}},
        {TimesAndPrices, {{" 时间", kFirst, kDate, kL}, {"最新价", Fill, {}, TextFlag::Center}}},
    };
    for (const auto& [mode, expected] : cases) {
        std::vector<Column> columns;
        for (const TableItemDef& def : CDrawRTradeDetail::ColumnsOf(mode)) {
            EXPECT_EQ(def.captionColor, ColorId::FixedText);
            // Every column of a trade list is drawn.
            EXPECT_TRUE(def.IsPainted()) << def.caption.toStdString();
            // The painted bit is checked above for each column and taken out here, so that the
            // expected flags list just what tells the columns apart.
            columns.push_back({def.caption, def.flags & ~unsigned(Painted), def.valueColor, def.align});
        }
        EXPECT_EQ(columns, expected) << static_cast<int>(mode);
    }
}

TEST_F(ColumnTest, TheTradeListScrollsByRowsAndHasNoGroupsToTurnTo)
{
    DeliverTicks(M::kPufa, Ticks(30));
    // The origin that puts the last of the 30 trades at the bottom. Down has no row left to bring
    // in there and returns false.
    const int atEnd = 30 - Trades().GetRowsPerGroup();
    ASSERT_EQ(Trades().GetFirstVisibleRow(), atEnd);
    EXPECT_FALSE(Trades().OnKeyNavigate(VirtualKey::Down));
    EXPECT_FALSE(Trades().OnKeyNavigate(VirtualKey::Left));
    EXPECT_FALSE(Trades().OnKeyNavigate(VirtualKey::Right));
    EXPECT_TRUE(Trades().OnKeyNavigate(VirtualKey::Up));
    EXPECT_EQ(Trades().GetFirstVisibleRow(), atEnd - 1);
    // Up left one row below the visible ones, so Down has a row to scroll to again.
    EXPECT_TRUE(Trades().OnKeyNavigate(VirtualKey::Down));
    Trades().SetScrollOrigin(0);
    EXPECT_FALSE(Trades().OnKeyNavigate(VirtualKey::Up));
}

} // namespace
} // namespace kav
