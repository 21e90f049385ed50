/*
 * Tests the tables that the right column shows for Hong Kong shares and warrants, and also a forex
 * table, a futures contract with order-book levels and a block index. Some tests deliver records
 * or hand-written packets to the page and read the cell texts back; others build a table of their
 * own, give it a rectangle and check its scrolling, its answers to the mouse or the pixels it
 * paints. The layout of several tables depends on the page style, which is shared state: a test
 * writes a style's number, selects the style and then builds the table.
 */
#include "column/hongkong/data_tables.h"
#include "column/hongkong/paged_lists.h"
#include "column/hongkong/quote_board.h"
#include "column/hongkong/quote_delay.h"
#include "column/quote/contract_tables.h"
#include "column/quote/forex_info.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"
#include "foundation/commands/command_id.h"
#include "foundation/hongkong/hk_static.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/scoped_hook.h"
#include "tests/column/column_fixture.h"
#include "uikit/tips/data_tip.h"

namespace kav {
namespace {

// Starts a test with the default style and a Hong Kong stock on the page, and clears the shared
// style at the end so that a style selected by one test does not reach the next.
class HongKongTest : public ColumnTest {
protected:
    HongKongTest()
    {
        // The default files come first, then the style, and the switch last, so that the stock's
        // panels are set up under a loaded style.
        InstallDefaultFiles();
        GetPublicData()->Style().LoadCurrentStyle();
        SwitchTo(M::kHongKong);
    }
    ~HongKongTest() override { GetPublicData()->Style() = {}; }

    // Shows the tab and returns its panel; the cast throws std::bad_cast if the tab holds another
    // class. Tests go on using the reference after they have shown a different tab, so they rely
    // on the panel outliving the change of tabs.
    template <typename Panel>
    Panel& ShowTab(RightTab tab)
    {
        column->ShowBottomPanelType(tab);
        return dynamic_cast<Panel&>(*Bottom().GetTabPanel());
    }

    // Prices are in thousandths: 40'100 is 40.100, against a previous close of 40.000. The queues
    // hold 3'000 + 6'000 = 9'000 shares on the bid side and 1'000 + 2'000 = 3'000 on the ask side,
    // which gives an imbalance of 6'000 / 12'000 = 50% and a bid share of 9'000 / 12'000 = 0.75.
    // Only the first and fifth levels are filled.
    void DeliverShare()
    {
        const HKQuoteRecord quote{.latest = 40'100,
                                  .volume = 2'000'000,
                                  .amount = 8.04e7f,
                                  .bid = 40'000,
                                  .ask = 40'100,
                                  .bidVolumes = {3'000, 0, 0, 0, 6'000},
                                  .askVolumes = {1'000, 0, 0, 0, 2'000},
                                  .askOrderCounts = {1, 0, 0, 0, 12},
                                  .bidOrderCounts = {3, 0, 0, 0, 4},
                                  .lot = 500};
        DeliverQuote({M::kHongKong, {}, QuoteRecord::Of(quote)});
    }
};

TEST_F(HongKongTest, TheLevelsFollowFromTheBestPrices)
{
    DeliverShare();
    // The record carries no price for the fifth level. It follows from the best one in four steps
    // of 0.100: 40.100 + 0.400 = 40.500 for the asks and 40.000 - 0.400 = 39.600 for the bids. The
    // second cell joins the level's volume with its number of orders, padded to three places.
    EXPECT_EQ(Value(Upper(), "卖⑤").left(6) + Value(Upper(), "卖⑤", 17), "+40.50+2000( 12)");
    EXPECT_EQ(Value(Upper(), "买⑤").left(6) + Value(Upper(), "买⑤", 17), "-39.60+6000(  4)");
    EXPECT_EQ(Value(Upper(), "委比"), "+50.00%");
    const auto& warrant = ShowTab<CDrawRTable>(RightTab::WarrantQuote);
    EXPECT_EQ(Value(warrant, "交易单位"), " 500");
    EXPECT_EQ(warrant.GetItemDef(13).caption + '|' + warrant.GetItemDef(14).caption, " 溢价 %|认股价");
    // The premium is a price of the warrant, marked against its previous close.
    HKQuoteRecord premium{.latest = 400, .lot = 500};
    // 300 reads 0.300 and gets its minus because it lies under the previous close of 40.000.
    premium.yieldOrPremium = 300;
    DeliverQuote({M::kHongKong, {}, QuoteRecord::Of(premium)});
    EXPECT_EQ(Value(warrant, "溢价 %"), "-0.300");
}

TEST_F(HongKongTest, TheTextQuoteScalesCountsByThousandsAndMillionsAndKeepsPastDaysOut)
{
    const auto& text = ShowTab<CDrawRTable>(RightTab::HkQuote);
    struct Case {
        std::uint32_t volume;
        std::int32_t latest;
        const char* volumeText;
        const char* changes; ///< change and rate
    };
    // A limit itself stays in the smaller unit: 1'000 is still written out and 1'000'000 is
    // 1000.00K, while one share more turns it into 1.00M. The change is 40.100 - 40.000 = 0.100,
    // and 0.100 / 40.000 is 0.25%.
    const Case cases[] = {
        {1'000'000, 40'100, "+1000.00K", "+0.100|+0.25%"},
        {1'000'001, 40'100, "+1.00M", "+0.100|+0.25%"},
        {1'000, 40'100, "+1000", "+0.100|+0.25%"},
        // Without a nominal price the change and the rate are a flat 0.
        {1'000, 0, "+1000", " －| －"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        DeliverQuote({M::kHongKong, {}, QuoteRecord::Of(HKQuoteRecord{.latest = c.latest, .volume = c.volume})});
        EXPECT_EQ(Value(text, "成交股数"), c.volumeText);
        EXPECT_EQ(Value(text, "涨跌") + '|' + Value(text, "幅度"), c.changes);
    }

    // A warrant without a static record has no strike price.
    const auto& warrant = ShowTab<CDrawRTable>(RightTab::WarrantQuote);
    DeliverShare();
    EXPECT_EQ(Value(warrant, "认股价"), " －");

    // A page that shows a past day leaves the Hong Kong tables as they are.
    column->ShowBottomPanelType(RightTab::HkQuote);
    // The style bit goes onto the panel itself, and the reference is const, hence the cast. The
    // table has to keep +2.00M, the 2'000'000 shares of DeliverShare; had it taken the next quote,
    // it would show a volume of 5.
    const_cast<CDrawRTable&>(text).AddStyle(PanelStyle::History);
    DeliverQuote({M::kHongKong, {}, QuoteRecord::Of(HKQuoteRecord{.latest = 41'000, .volume = 5})});
    EXPECT_EQ(Value(text, "成交股数"), "+2.00M");
    const_cast<CDrawRTable&>(text).RemoveStyle(PanelStyle::History);
}

TEST_F(HongKongTest, TheTwoGroupSheetFollowsItsHeightAndScrollsByGroups)
{
    // The number must be in the style file before the style is selected, and the style selected
    // before the sheet is built: without this layout the same sheet has a single group.
    IniFile(GetStyleFilePath()).SetInt("港股风格", "风格ID", PageStyleFlag::HongKongLayout);
    ASSERT_TRUE(GetPublicData()->Style().SelectStyle("港股风格"));
    CDrawRHKDataSheet sheet{HKVariant::Share};
    constexpr int kLastRow = 20; // "52周最低"
    ASSERT_EQ(sheet.GetRowsInUse(), kLastRow + 1);
    // A row scrolled out of sight has an empty rectangle.
    const auto shown = [&](int row) { return !sheet.GetCellRect(row).IsEmpty(); };

    // Tall enough for eleven rows a group: all 21 are in sight, the last at the foot of the second group.
    sheet.MoveRect({0, 0, 400, 11 * sheet.RowHeight()}, nullptr);
    EXPECT_EQ(sheet.GetRowsPerGroup(), 11);
    EXPECT_TRUE(shown(0));
    EXPECT_TRUE(shown(kLastRow));
    // Rows 0 to 10 fill the first group, so row 11 opens the second and shares its left edge with
    // row 20.
    EXPECT_EQ(sheet.GetCellRect(11).left, sheet.GetCellRect(kLastRow).left);
    EXPECT_GT(sheet.GetCellRect(11).left, sheet.GetCellRect(0).left);

    // Six rows a group show rows 0-11; the keys bring the rest into sight.
    sheet.MoveRect({0, 0, 400, 6 * sheet.RowHeight()}, nullptr);
    ASSERT_EQ(sheet.GetRowsPerGroup(), 6);
    EXPECT_TRUE(shown(11));
    EXPECT_FALSE(shown(12));
    struct Step {
        VirtualKey key;
        int firstRow;
    };
    // The steps build on each other, so their order counts. Right and Left move by a whole group
    // of 6, Up and Down by one row. A step to the right that would pass row 20 goes back to the
    // same line of the first group: 18 + 6 = 24, and 24 % 6 = 0. Keys that cannot move the sheet
    // are still reported as taken.
    const Step steps[] = {
        {VirtualKey::Up, 0},   // nothing above the first row
        {VirtualKey::Left, 0}, // a group back would go above it
        {VirtualKey::Right, 6},  {VirtualKey::Right, 12},
        {VirtualKey::Right, 18}, {VirtualKey::Right, 0}, // 24 passes the last row: 24 modulo 6
        {VirtualKey::Down, 1},   {VirtualKey::Right, 7},
        {VirtualKey::Left, 1},   {VirtualKey::Up, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(int(step.key));
        EXPECT_TRUE(sheet.OnKeyScroll(step.key));
        EXPECT_EQ(sheet.GetFirstVisibleRow(), step.firstRow);
    }
    // The steps above ended at row 0, so two groups on the first row in sight is 12, and rows 12
    // to 20 all fit.
    sheet.OnKeyScroll(VirtualKey::Right);
    sheet.OnKeyScroll(VirtualKey::Right);
    EXPECT_TRUE(shown(kLastRow));
    EXPECT_FALSE(shown(11));
    // Down stops with the last row first in sight.
    for (int press = 0; press < 30; ++press)
        sheet.OnKeyScroll(VirtualKey::Down);
    // From row 12 eight presses reach row 20, and the other 22 leave it there.
    EXPECT_EQ(sheet.GetFirstVisibleRow(), kLastRow);
    EXPECT_FALSE(sheet.OnKeyScroll(VirtualKey::PageDown));
}

TEST_F(HongKongTest, TheWheelScrollsTheSheetByRowsOnlyOverIt)
{
    CDrawRHKDataSheet sheet{HKVariant::Share};
    sheet.MoveRect({0, 0, 400, 8 * sheet.RowHeight()}, nullptr);
    // The sheet is 400 wide, so x = 500 lies beside it and the wheel is left to others.
    EXPECT_FALSE(sheet.OnMouseWheel({.pos = {500, 10}, .delta = -WheelEvent::kNotch}));
    EXPECT_EQ(sheet.GetFirstVisibleRow(), 0);
    EXPECT_TRUE(sheet.OnMouseWheel({.pos = {10, 10}, .delta = -3 * WheelEvent::kNotch}));
    EXPECT_EQ(sheet.GetFirstVisibleRow(), 3);
    // A part of a notch does not add a row: one notch and 60 units more move from row 3 to row 2,
    // not further.
    EXPECT_TRUE(sheet.OnMouseWheel({.pos = {10, 10}, .delta = WheelEvent::kNotch + 60}));
    EXPECT_EQ(sheet.GetFirstVisibleRow(), 2);
}

TEST_F(HongKongTest, TheValuesTableIndentsItsCaptionsInTwoColumnsInTheCompactStyle)
{
    for (const bool compact : {false, true}) {
        SCOPED_TRACE(compact);
        const QString style = compact ? "港股风格" : "普通风格";
        // Written before the style is selected, and the table is built after both, because its
        // captions and groups follow the style in force.
        IniFile(GetStyleFilePath()).SetInt(style, "风格ID", compact ? PageStyleFlag::HongKongLayout : 0x80);
        ASSERT_TRUE(GetPublicData()->Style().SelectStyle(style));
        CDrawRPriceStats stats;
        ASSERT_EQ(stats.GetRowsInUse(), 7);
        stats.OnStockChanged(*GetStockRecord(M::kPufa));
        RequestCycle cycle = RequestCycle::Continue();
        stats.MakeDataRequest(cycle);
        // The table has one request to make for a stock, and the cycle takes both the packet and
        // the stock it is about.
        ASSERT_EQ(cycle.packets.size(), 1u);
        EXPECT_EQ(PacketTypeWord(cycle.packets[0]), 0x060A);
        EXPECT_EQ(cycle.packets[0].size(), 28);
        EXPECT_EQ(cycle.stocks.size(), 1u) << "the stock goes into the cycle's list";
        EXPECT_EQ(stats.GetItemDef(0).caption, compact ? "  10天均价" : "10天均价");
        EXPECT_EQ(stats.GetItemDef(6).caption, compact ? "  52周最低" : "52周最低");
        stats.MoveRect({0, 0, 400, 3 * stats.RowHeight()}, nullptr);
        EXPECT_EQ(stats.GetRowsPerGroup(), 3);
        // In the plain style the three rows in sight form one group, so sideways keys are refused
        // and Down moves by one row.
        if (!compact) {
            EXPECT_FALSE(stats.OnKey(VirtualKey::Right)) << "one group does not move across";
            EXPECT_TRUE(stats.OnKey(VirtualKey::Down));
            EXPECT_EQ(stats.GetFirstVisibleRow(), 1);
            continue;
        }
        EXPECT_GT(stats.GetCellRect(3).left, stats.GetCellRect(0).left) << "the fourth row opens the second column";
        // In two columns Right and Left move by a group of three: 0, 3, 6 and back to 3. Row 6 is
        // the last of the seven, so it can stand first in sight with nothing below it. Up then
        // moves by a single row to 2.
        EXPECT_TRUE(stats.OnKey(VirtualKey::Right));
        EXPECT_EQ(stats.GetFirstVisibleRow(), 3);
        EXPECT_TRUE(stats.OnKey(VirtualKey::Right));
        EXPECT_EQ(stats.GetFirstVisibleRow(), 6);
        EXPECT_TRUE(stats.OnKey(VirtualKey::Left));
        EXPECT_EQ(stats.GetFirstVisibleRow(), 3);
        EXPECT_TRUE(stats.OnKey(VirtualKey::Up));
        EXPECT_EQ(stats.GetFirstVisibleRow(), 2);
        EXPECT_FALSE(stats.OnKey(VirtualKey::Home));
    }
}

// Needs no page: the table works with a null view. It has no rows until InitTable has run, so the
// rectangle is given after that.
TEST(ForexTable, TwoColumnsHoldFiveGroupsOfTwoRows)
{
    CDrawRForexInfo table;
    EXPECT_EQ(table.GetRowsInUse(), 0) << "set up by the panel set";
    ASSERT_TRUE(table.InitTable(nullptr, true));
    table.MoveRect({0, 0, 500, 200}, nullptr);
    EXPECT_EQ(table.GetRowsPerGroup(), 2);
    EXPECT_EQ(table.GetCellRect(2).top, table.GetCellRect(0).top) << "the third row heads the second group";
}

TEST_F(HongKongTest, TheOneGroupSheetScrollsByRowsOnly)
{
    // Built under the default style, where the sheet has one group; compare the two-group sheet,
    // which takes the same keys differently.
    CDrawRHKDataSheet sheet{HKVariant::Share};
    sheet.MoveRect({0, 0, 400, 8 * sheet.RowHeight()}, nullptr);
    EXPECT_EQ(sheet.GetRowsPerGroup(), 8);
    EXPECT_FALSE(sheet.OnKeyScroll(VirtualKey::Right));
    EXPECT_FALSE(sheet.OnKeyScroll(VirtualKey::Left));
    EXPECT_TRUE(sheet.OnKeyScroll(VirtualKey::Down));
    EXPECT_EQ(sheet.GetFirstVisibleRow(), 1);
    // After one step down the eight rows in sight are 1 to 8.
    EXPECT_TRUE(!sheet.GetCellRect(8).IsEmpty() && sheet.GetCellRect(9).IsEmpty());
}

TEST_F(HongKongTest, TheRowsThatKeepTheFirstCharacterOfTheirValue)
{
    // Collects the numbers of the rows that carry the KeepSign flag, so that a whole table is
    // compared at once and a row flagged by mistake shows up as well as a missing one.
    const auto keeping = [](const CDrawRTable& table) {
        std::vector<int> rows;
        for (int row = 0; row < table.GetRowsInUse(); ++row) {
            if (table.GetItemDef(row).flags & ItemFlag::KeepSign)
                rows.push_back(row);
        }
        return rows;
    };
    using Rows = std::vector<int>;
    // The weighted average and the spreads are marked against the previous close and drop that mark.
    EXPECT_EQ(keeping(CDrawRHKQuoteText(HKVariant::Share)), (Rows{6, 7, 8, 9, 10, 13, 14}));
    EXPECT_EQ(keeping(CDrawRHKQuoteText(HKVariant::Warrant)), (Rows{6, 7, 8, 9, 10, 13, 14}));
    EXPECT_EQ(keeping(CDrawRHKStaticData()), (Rows{0, 1}));
    // The data sheet's values follow its column: none keeps its first character, and the turnover takes its
    // colour from its sign, not from the colour of turnovers that the text quote gives it.
    for (const HKVariant variant : {HKVariant::Share, HKVariant::Warrant}) {
        const CDrawRHKDataSheet sheet(variant);
        EXPECT_EQ(keeping(sheet), Rows{});
        // No colour of its own means that the value is coloured by its sign.
        EXPECT_EQ(sheet.GetItemDef(8).valueColor, std::nullopt);
        EXPECT_EQ(sheet.GetItemDef(8).align, TextFlag::Right);
    }
    EXPECT_EQ(CDrawRHKQuoteText(HKVariant::Share).GetItemDef(8).valueColor, ColorId::Amount);
}

TEST_F(HongKongTest, TheTablesCarryTheirStyleBitsInEachLayout)
{
    // Borders, fixed rows, caption column and the bit that marks drawing for the screen.
    constexpr std::uint32_t kBits = 0xF00 | TableStyle::FixedRows | TableStyle::CaptionColumn | ObjectStyle::PrintOff;
    // The text quote differs between the styles in one border bit, 0x400, which it has in the
    // plain style alone. The statistics keep the same bits in all three, and the sheet has neither
    // fixed rows nor a caption column.
    const struct {
        const char* style;
        std::uint32_t styleId, text, statistics, sheet;
    } cases[] = {
        {"普通风格", 0, 0x4009400, 0x4009000, 0x4000000},
        {"紧凑风格", PageStyleFlag::Compact, 0x4009000, 0x4009000, 0x4000000},
        {"用户风格", PageStyleFlag::UserPages, 0x4009000, 0x4009000, 0x4000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        IniFile(GetStyleFilePath()).SetInt(c.style, "风格ID", static_cast<int>(c.styleId));
        ASSERT_TRUE(GetPublicData()->Style().SelectStyle(c.style));
        // The tables are built here as temporaries, after the style was selected, so each one
        // picks up the bits of the style under test.
        for (const HKVariant variant : {HKVariant::Share, HKVariant::Warrant})
            EXPECT_EQ(CDrawRHKQuoteText(variant).GetStyle() & kBits, c.text);
        EXPECT_EQ(CDrawRHKStaticData().GetStyle() & kBits, c.statistics);
        EXPECT_EQ(CDrawRHKDataSheet(HKVariant::Share).GetStyle() & kBits, c.sheet);
    }
}

TEST_F(HongKongTest, TheQueuesStayEmptyWhileQuotesAreDelayed)
{
    const auto& queues = ShowTab<CDrawRHKBidAsk>(RightTab::HkOrderBook);
    {
        // Makes quotes count as delayed until the block ends; the braces put the former query back
        // before the second delivery.
        const ScopedHook delayed(SetHongKongDelayQuery, [] { return true; });
        DeliverShare();
    }
    // A half is the neutral share of empty queues. The same quote without the delay gives 9'000 /
    // (9'000 + 3'000) = 0.75.
    EXPECT_EQ(queues.GetBidShare(), 0.5);
    DeliverShare();
    EXPECT_EQ(queues.GetBidShare(), 0.75);
    EXPECT_EQ(queues.GetCellText(1) + queues.GetCellText(3) + queues.GetCellText(10) + queues.GetCellText(12),
              "买入价股数(盘数)卖出价股数(盘数)");
    EXPECT_FALSE(queues.GetCellText(2).isEmpty()) << "the best bid";
    page.Shot("column_hk_queues");
}

// A share of 0.75 stands for the delivered queues and 0.5 for empty ones, so one number tells
// whether the quote was kept.
TEST_F(HongKongTest, TheQueuesKeepTheirQuoteUntilTheStockChanges)
{
    auto& queues = ShowTab<CDrawRHKBidAsk>(RightTab::HkOrderBook);
    DeliverShare();
    // Without a list the stock stays, and so do its queues.
    queues.SetStocks(nullptr, 0, &page);
    EXPECT_EQ(queues.GetBidShare(), 0.75);
    EXPECT_FALSE(queues.GetCellText(2).isEmpty()) << "the best bid";
    // A copy of the panel's own record, so the list handed over does not point into the panel. It
    // describes the stock already shown: being given a list is what clears the queues, even when
    // the code is the same.
    const StockRecord other = *queues.GetStockInfo();
    queues.SetStocks(&other, 1, &page);
    EXPECT_EQ(queues.GetBidShare(), 0.5);
}

TEST_F(HongKongTest, TheQueuesCellsKeepTheirTextsUnderTheMouseAndThePanelPaintsItself)
{
    using namespace ItemFlag;
    auto& queues = ShowTab<CDrawRHKBidAsk>(RightTab::HkOrderBook);
    // Fixed rows, drawn for the screen, and no caption column beside the values.
    EXPECT_EQ(queues.GetStyle(), 0x4001000U);
    ASSERT_EQ(queues.GetRowsInUse(), 22);
    ASSERT_EQ(queues.GetRowsPerGroup(), 11);
    // Every cell takes its flags and format from the column: painted, keeping its first character, right-aligned.
    for (int row = 0; row < 22; ++row) {
        SCOPED_TRACE(row);
        const TableItemDef& def = queues.GetItemDef(row);
        // The mask leaves other flags of the cell open; these three have to be set together.
        EXPECT_EQ(def.flags & (Painted | EqualShare | KeepSign), Painted | EqualShare | KeepSign);
        EXPECT_EQ(def.align, TextFlag::Right);
        EXPECT_TRUE(def.caption.isEmpty());
    }

    DeliverShare();
    // The best bid's cell is taken under the mouse, though the table does not draw its values.
    const Rect bid = queues.GetCellTextRect(2);
    ASSERT_FALSE(bid.IsEmpty());
    EXPECT_EQ(queues.HitTestCell(bid.Center()), 2);
    EXPECT_TRUE(queues.OnMouseMove({.pos = bid.Center()}, &page));
    // The first bid level of DeliverShare: 3'000 shares from 3 orders, the count filled up to
    // three digits. The text is read after the mouse has moved, since a highlighted cell must keep
    // it.
    EXPECT_EQ(queues.GetCellText(4), " 3.00K (003)") << "the first bid level's cell";
    page.Shot("column_hk_queues_hover");
}

TEST_F(HongKongTest, TheBoardsVolumeRatioIsZeroWithoutAnAverageDailyVolume)
{
    // The stock is copied, so that changing its average volume does not touch the panel's record.
    StockRecord stock = *Upper().GetStockInfo();
    const ShownQuote shown{.quote = QuoteRecord::Of(HKQuoteRecord{.volume = 2'000'000}), .common = {.minute = 9}};
    // An average of 0 would be a division by zero; the text is the one for an empty value instead.
    stock.avgVolume5 = 0;
    EXPECT_EQ(VolumeRatioText(stock, shown), GetEmptyValueText());
    stock.avgVolume5 = 2'000'000;
    EXPECT_NE(VolumeRatioText(stock, shown), GetEmptyValueText());
}

TEST_F(HongKongTest, TheBoardShowsAPlainZeroRatioForEvenQueuesAndCountsVolumeInWanAndYi)
{
    struct Case {
        std::uint32_t bid;
        std::uint32_t ask;
        std::uint32_t volume;
        const char* texts; ///< 委比, 委差 and 总量
    };
    // Equal queues leave both 委比 and 委差 empty, whether they hold nothing or 4'000 each. With 3'000
    // against 1'000 they are 2'000 / 4'000 = 50% and +2000. For the volume a limit stays in the
    // smaller unit: 10'000 is written out and 10'001 becomes 1.00万; 100'000'000 is still
    // 10000.00万, and one more makes it 1.00亿.
    const Case cases[] = {
        {0, 0, 10'000, " －| －|+10000"},
        {4'000, 4'000, 10'001, " －| －|+1.00万"},
        {3'000, 1'000, 100'000'000, "+50.00%|+2000|+10000.00万"},
        {1'000, 3'000, 100'000'001, "-50.00%|-2000|+1.00亿"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts);
        HKQuoteRecord quote{.latest = 40'100, .volume = c.volume, .bid = 40'000, .ask = 40'100, .lot = 500};
        // Just the first level is filled, so the sums over the queues equal these two numbers.
        quote.bidVolumes[0] = c.bid;
        quote.askVolumes[0] = c.ask;
        DeliverQuote({M::kHongKong, {}, QuoteRecord::Of(quote)});
        EXPECT_EQ(Value(Upper(), "委比") + '|' + Value(Upper(), "委差") + '|' + Value(Upper(), "总量"), c.texts);
    }
}

// Volume and orders choose their units independently, as 500 shares from 1'500 orders show. Here a
// limit already belongs to the larger unit, unlike in the text quote: 1'000'000 is 1.00M.
TEST(HongKongQueues, LevelTextsScaleVolumeAndOrdersOnTheirOwn)
{
    // The unit is chosen before rounding, so 999'999 becomes 1000.00K and not 1.00M. Orders are
    // cut to whole thousands, 1'500 to 01K. A level without shares or without orders has no text
    // at all.
    const std::tuple<std::int64_t, std::int64_t, std::optional<QString>> levels[] = {
        {500, 12, " 500 (012)"},
        {1'500, 12, " 1.50K (012)"},
        {2'500'000, 12, " 2.50M (012)"},
        {500, 1'500, " 500 (01K)"},
        {1'000'000, 2'000'000, " 1.00M (02M)"},
        {999'999, 5, " 1000.00K (005)"},
        {0, 12, std::nullopt},
        {500, 0, std::nullopt},
    };
    for (const auto& [volume, orders, text] : levels) {
        SCOPED_TRACE(volume);
        EXPECT_EQ(FormatQueueVolume(volume, orders), text);
    }
    using Pair = std::pair<QString, QString>;
    // The first text has a space in front and the second one behind, and each picks its own unit.
    EXPECT_EQ(FormatVolumePair(999, 1'000), Pair(" 999", "1.00K "));
    EXPECT_EQ(FormatVolumePair(1'000'000, 5), Pair(" 1.00M", "5 "));
}

TEST_F(HongKongTest, TheDataSheetTakesStaticDataAndScrolls)
{
    const auto& sheet = ShowTab<CDrawRTable>(RightTab::HkValues);
    ByteWriter out = BeginPacket(Head(RequestType::HKStaticData, M::kHongKong));
    // PadTo fills the packet up to 68 before the last figures follow. The final word is left out
    // on purpose, so that the record is too short.
    out.I32(100).I32(50'000).F32(2e6f).I32(40'000).I32(25).I32(12'500).PadTo(68).I32(55'000).I32(31'000);
    // Taken from a copy of the writer, so that the original can be finished below.
    Deliver(ByteWriter(out).Take());
    EXPECT_EQ(Value(sheet, "预期市盈率"), " －");
    // The missing word completes the record, and now its values appear: 12'500 as 12.500, and the
    // low of 31'000 as 31.000 with a minus, being under the previous close of 40.000.
    Deliver(out.I32(0).Take());
    EXPECT_EQ(Value(sheet, "预期市盈率") + Value(sheet, "股数/宗数") + Value(sheet, "52周最低").left(6),
              "+12.500+2000-31.00");
    // The key goes through the page, not straight to the sheet, and scrolls row 0 out of sight.
    EXPECT_TRUE(page.Type(Qt::Key_Down));
    EXPECT_TRUE(sheet.GetCellRect(0).IsEmpty());
    page.Shot("column_hk_sheet");
}

TEST_F(HongKongTest, ARowsPanelReachesTheBottomUnlessItKeepsTheHeightOfItsRows)
{
    // The paged lists and the tables have no common call for this height, so the class decides
    // which one is asked. The cast to a reference throws if the panel is neither.
    const auto rowsHeight = [](const CQXDrawObj& panel) {
        if (const auto* list = dynamic_cast<const CDrawRHKPagedList*>(&panel))
            return list->GetNaturalHeight();
        return dynamic_cast<const CDrawRTable&>(panel).GetNaturalHeight();
    };
    const Rect whole = Bottom().GetRect();
    // The broker lists, the related securities and the futures position keep their rows' height; the others reach
    // the column's bottom, one pixel short, unless their rows need more.
    const std::pair<RightTab, bool> tabs[] = {{RightTab::HkOrderBook, false},    {RightTab::BuyBrokerNumbers, true},
                                              {RightTab::SellBrokerNames, true}, {RightTab::RelatedSecurities, true},
                                              {RightTab::HkStaticData, false},   {RightTab::HkValues, false}};
    for (const auto& [tab, keeps] : tabs) {
        column->ShowBottomPanelType(tab);
        // 20 pixels are meant to be too few for the rows and 2000 more than enough, so both ways
        // of finding the bottom come into play.
        for (const int room : {20, 2000}) {
            Rect area = whole;
            area.bottom = Upper().GetRect().bottom + room;
            Bottom().SetLayoutRect(area, &page);
            const CQXDrawObj& panel = *Bottom().GetTabPanel();
            const int rows = rowsHeight(panel);
            EXPECT_EQ(panel.GetRect().top, Upper().GetRect().bottom) << int(tab);
            // Rows that need more than the room win over the column's bottom; otherwise the panel
            // ends one pixel above it.
            const int bottom =
                keeps || panel.GetRect().top + rows > area.bottom - 1 ? panel.GetRect().top + rows : area.bottom - 1;
            // A table's rows share the height equally, and the rest of the division is left over.
            const auto* table = dynamic_cast<const CDrawRTable*>(&panel);
            // Sharing the height in whole pixels loses less than one pixel a row. A height of 105
            // for 11 rows gives 9 each, 99 together, and leaves 6; the remainder stays below the
            // number of rows in a group.
            const int leftOver = keeps || !table ? 0 : bottom - panel.GetRect().bottom;
            EXPECT_GE(leftOver, 0) << int(tab) << " with " << room;
            EXPECT_LT(leftOver, table ? std::max(table->GetRowsPerGroup(), 1) : 1) << int(tab) << " with " << room;
        }
    }
    // A broker list whose rows need more than the room runs past the column's bottom.
    column->ShowBottomPanelType(RightTab::BuyBrokerNumbers);
    Rect shortArea = whole;
    shortArea.bottom = Upper().GetRect().bottom + 20;
    Bottom().SetLayoutRect(shortArea, &page);
    EXPECT_GT(Bottom().GetTabPanel()->GetRect().bottom, shortArea.bottom);
    Bottom().SetLayoutRect(whole, &page);
}

TEST_F(HongKongTest, ALongCaptionGivesWayToItsFigure)
{
    const auto& sheet = ShowTab<CDrawRTable>(RightTab::HkStaticData);
    ByteWriter out = BeginPacket(Head(RequestType::HKStaticData, M::kHongKong));
    out.I32(100).I32(50'000).F32(2e6f).I32(28'212).I32(25).I32(12'500).PadTo(68).I32(55'000).I32(31'000);
    Deliver(out.I32(0).Take());
    DeliverShare();
    for (int row = 0; row < 10; ++row) {
        const Rect cell = sheet.GetCellRect(row);
        const Rect figure = sheet.GetCellTextRect(row);
        // Rows out of sight and rows without a value have nothing to compare.
        if (cell.IsEmpty() || figure.IsEmpty())
            continue;
        const int caption = sheet.GetCaptionWidth(row);
        // The caption's width is the one the table grants it beside the figure, so the figure may
        // start where the caption ends but not earlier.
        EXPECT_GE(figure.left, cell.left + caption) << sheet.GetItemDef(row).caption.toStdString();
        EXPECT_GT(caption, 0);
        EXPECT_LE(figure.right, cell.right);
    }
    page.Shot("column_hk_static");
}

// One long run on a single table: the deliveries replace each other, and the full queue is sent
// again after each detour so that the next checks start from the same 31 items.
TEST_F(HongKongTest, NoBrokerIsLostToTheLevelHeaders)
{
    auto& brokers = ShowTab<CDrawRHKBrokerQueue>(RightTab::BuyBrokerNumbers);
    ByteWriter out = BeginPacket(Head(RequestType::HKBrokerQueue, M::kHongKong));
    // The number of entries, 1, is written before the code, because the argument is evaluated
    // before Write runs. The two prices and the number of brokers follow.
    M::kHongKong.Write(out.I32(1));
    out.I32(40'000).I32(40'100).I32(29);
    // The first 28 brokers get side 1, the buyers, and the last one side 0, the seller. The level
    // is i / 10, so the buyers stand on levels 0, 1 and 2.
    for (int i = 0; i < 29; ++i)
        out.FullText(QString::number(1000 + i), 4).U16(i < 28).I16(i / 10);
    const QByteArray queue = out.Take();
    Deliver(queue);

    // 28 buyers and 3 headers. Item 0 heads level 0, items 1 to 10 are its ten brokers, and item
    // 11 is the next header.
    ASSERT_EQ(brokers.GetItems().size(), 31u);
    EXPECT_EQ(brokers.GetItems()[11].text, " -1s");
    {
        // An entry that claims more than 80 brokers is kept in nothing, and the list is rebuilt empty.
        ByteWriter tooMany = BeginPacket(Head(RequestType::HKBrokerQueue, M::kHongKong));
        M::kHongKong.Write(tooMany.I32(1));
        tooMany.I32(40'000).I32(40'100).I32(81);
        for (int i = 0; i < 81; ++i)
            tooMany.FullText(QString::number(2000 + i), 4).U16(1).I16(0);
        Deliver(tooMany.Take());
        // The refused entry also removes the queue that was shown before it.
        EXPECT_TRUE(brokers.GetItems().empty());
        Deliver(queue);
        ASSERT_EQ(brokers.GetItems().size(), 31u);
    }
    {
        // 20 brokers on three levels fill one page of 28, headers and all.
        ByteWriter twenty = BeginPacket(Head(RequestType::HKBrokerQueue, M::kHongKong));
        M::kHongKong.Write(twenty.I32(1));
        twenty.I32(40'000).I32(40'100).I32(20);
        // i / 7 + 1 puts 7, 7 and 6 brokers on levels 1, 2 and 3; with 3 headers that makes 23
        // items.
        for (int i = 0; i < 20; ++i)
            twenty.FullText(QString::number(3000 + i), 4).U16(1).I16(i / 7 + 1);
        Deliver(twenty.Take());
        EXPECT_EQ(brokers.GetItems().size(), 23u);
        EXPECT_EQ(brokers.GetPageCount(), 1);
        // The items run down the columns of 7 lines; the page stands row by row in the cells below the band, and
        // where the list ends the cells are empty.
        const int columns = brokers.GetColumnCount();
        ASSERT_EQ(columns, 4);
        ASSERT_EQ(brokers.GetListTexts().size(), 28);
        const auto& items = brokers.GetItems();
        EXPECT_EQ(items[0].text, " -1s");
        EXPECT_EQ(brokers.GetListTexts()[0], "~  -1s");
        // The second text is the top of the second column, seven items further on: item 7, the
        // last broker of level 1. Its mark comes from its group, taken modulo 3.
        EXPECT_EQ(brokers.GetListTexts()[1], GetRowMarkChar(items[7].group % 3) + QString(' ') + items[7].text);
        EXPECT_EQ(brokers.GetListTexts()[columns], "~ " + items[1].text);
        EXPECT_EQ(brokers.GetCellText(columns + 1), brokers.GetListTexts()[1]) << "cell row 1, column 1: item 7";
        // The cells start with the 4 of the band. The bottom right one is cell 4 + 6 * 4 + 3 = 31,
        // which stands for item 3 * 7 + 6 = 27, but the list ends at item 22.
        EXPECT_EQ(brokers.GetCellText(columns + 6 * columns + 3), GetEmptyValueText()) << "item 27 is past the end";
        EXPECT_EQ(brokers.GetRowsInUse(), 8) << "the band and the seven lines";
        Deliver(queue);
    }
    page.Shot("column_hk_brokers");
    // A page holds 28 items, so item 30 is on the second one and has no place until a click on the
    // right part of the title turns the page.
    EXPECT_TRUE(brokers.GetItemRect(30).IsEmpty());
    page.Click({230, brokers.GetRect().top + 5});
    EXPECT_FALSE(brokers.GetItemRect(30).IsEmpty());
    // The last item is buyer 27 of the packet, whose seat is 1000 + 27.
    EXPECT_EQ(brokers.GetItems()[30].text, "1027");
    page.Press(brokers.GetItemRect(30).Center());
    ASSERT_TRUE(GetDataTip());
    EXPECT_EQ(GetDataTip()->GetTitle(), "经纪信息");
    page.Release(brokers.GetItemRect(30).Center());

    // The command changes the tab as well as the texts, so the panel has to be looked up again for
    // the names.
    column->OnCommand(Command::ChineseNames);
    EXPECT_EQ(Bottom().GetCurrentTab(), RightTab::BuyBrokerNames);
    // The names table takes the queue over from the seat table, without asking again.
    const auto* names = dynamic_cast<const CDrawRHKBrokerQueue*>(Bottom().GetTabPanel());
    ASSERT_TRUE(names);
    EXPECT_EQ(names->GetItems().size(), 31u) << "28 brokers under 3 level headers";
    EXPECT_EQ(names->GetItems()[0].text, " -0s");
    EXPECT_EQ(names->GetItems()[1].text, "1000") << "a seat missing from the broker list shows as its number";
    column->OnCommand(Command::SeatNumbers);
    column->ShowBottomPanelType(RightTab::SellBrokerNumbers);
    const auto& sell = *dynamic_cast<const CDrawRHKBrokerQueue*>(Bottom().GetTabPanel());
    ASSERT_EQ(sell.GetItems().size(), 2u) << "the one seller, under its level";
    // The seller's level is 28 / 10 = 2. Headers have a plus on the sell side and a minus on the
    // buy side.
    EXPECT_EQ(sell.GetItems()[0].text, " +2s");
    SwitchTo(M::kPufa);
    EXPECT_TRUE(brokers.GetItems().empty());
    // The kept queue of the former stock is not shown for the new one when the table is laid out again.
    brokers.SetNameMode(CDrawRHKBrokerQueue::NameMode::Seats);
    EXPECT_TRUE(brokers.GetItems().empty());
    EXPECT_EQ(brokers.GetCellText(brokers.GetColumnCount()), GetEmptyValueText());
}

TEST(HongKongBrokers, HeaderTextsAreToldFromBrokers)
{
    // The texts begin with the row mark, so the decision rests on what follows it. A lone mark and
    // an empty value count as headers, because there is no broker in them; Sales stays a name
    // although it ends in s as the level headers do.
    const std::pair<QString, bool> texts[] = {
        {"~  -3s", true},  {"`  +0s", true},      {"^ 1", true},      {"~", true},
        {"~ 1234", false}, {"~ 汇丰证券", false}, {"~ Sales", false}, {GetEmptyValueText(), true},
    };
    for (const auto& [text, header] : texts)
        EXPECT_EQ(CDrawRHKBrokerQueue::IsListHeaderText(text), header) << qPrintable(text);
}

// Works without a page: the view is null, and the records are built by hand.
TEST(HongKongRelated, PagesCountTheThreeGroupHeaders)
{
    CDrawRHKRelated related;
    ASSERT_TRUE(related.BuildRows(nullptr, 3));
    HKStaticRecord record{.description = "恒生指数成份股"};
    record.relatedShares = {StockCode(SampleMarkets::kHongKong.marketType, "00005"),
                            StockCode(SampleMarkets::kHongKong.marketType, "00011")};
    related.BuildList(&record);
    std::vector<QString> texts;
    for (const auto& item : related.GetItems())
        texts.push_back(item.text);
    // Groups without entries get no header, so two shares give three items and not five.
    EXPECT_EQ(texts, (std::vector<QString>{"股票", "00005", "00011"}));
    EXPECT_EQ(related.GetPageCount(), 1);
    EXPECT_EQ(CDrawRHKRelated::GetDescription(&record), "恒生指数成份股");

    // Ten shares and their header fit one page of 12, but the pages count 10 + 3 items.
    record.relatedShares.assign(10, StockCode(SampleMarkets::kHongKong.marketType, "00005"));
    related.BuildList(&record);
    EXPECT_EQ(related.GetItems().size(), 11u);
    // The pages are counted from 10 + 3 = 13, one more than a page holds, although the list itself
    // has 11 items.
    EXPECT_EQ(related.GetPageCount(), 2);

    // A missing record empties the list, yet one page remains, so that the page number stays in
    // range.
    related.BuildList(nullptr);
    EXPECT_TRUE(related.GetItems().empty());
    EXPECT_EQ(related.GetPageCount(), 1);
    EXPECT_EQ(CDrawRHKRelated::GetDescription(nullptr), "");
}

TEST_F(HongKongTest, TheTitleBandShowsWhichWaysThePagesTurn)
{
    CQXView view;
    CDrawRHKRelated related;
    HKStaticRecord record;
    // Ten shares are just enough for a second page, so both arrows can be seen in both states.
    record.relatedShares.assign(10, StockCode(M::kHongKong.marketType, "00005"));
    related.MoveRect({0, 0, 200, 150}, &view);
    related.BuildRows(&view, 3);
    related.BuildList(&record);
    QImage image(200, 150, QImage::Format_RGB32);
    const int bandBottom = related.GetItemRect(0).top;
    // Looks for one pixel of the exact scheme colour between two x positions of the band. The
    // band's last row is left out because the dividing line is drawn there.
    const auto has = [&](int left, int right, ColorId id) {
        for (int x = left; x < right; ++x)
            for (int y = 0; y < bandBottom - 1; ++y)
                if (image.pixelColor(x, y) == SchemeColor(id).ToQColor())
                    return true;
        return false;
    };
    const auto draw = [&] {
        image.fill(Qt::magenta);
        CQXDC dc(&image);
        related.Draw(dc, &view);
    };
    draw();
    EXPECT_EQ(image.pixelColor(60, bandBottom - 1), SchemeColor(ColorId::HorizontalLine).ToQColor()) << "band line";
    EXPECT_TRUE(has(0, 50, ColorId::PageArrowDisabled));
    EXPECT_FALSE(has(0, 50, ColorId::PageArrowEnabled));
    EXPECT_TRUE(has(150, 200, ColorId::PageArrowEnabled));
    // Pages count from 0, so this is the second and last one: back is now possible and forward is
    // not.
    related.ShowPage(1);
    draw();
    EXPECT_TRUE(has(0, 50, ColorId::PageArrowEnabled));
    EXPECT_TRUE(has(150, 200, ColorId::PageArrowDisabled));
    EXPECT_FALSE(has(150, 200, ColorId::PageArrowEnabled));
}

TEST_F(HongKongTest, TheBandOverhangsTheTableAndTheColumnLinesEndAtTheFootOrAtTheDescription)
{
    CQXView view;
    QImage image(220, 320, QImage::Format_RGB32);
    const QColor line = SchemeColor(ColorId::HorizontalLine).ToQColor();
    const auto draw = [&](CDrawRHKPagedList& list) {
        image.fill(Qt::magenta);
        CQXDC dc(&image);
        list.Draw(dc, &view);
    };
    // One matching pixel in the column is enough, so a line that is partly covered still counts.
    const auto lineBetween = [&](int x, int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            if (image.pixelColor(x, y) == line)
                return true;
        return false;
    };

    // Set up as the panel set does: the rows first, then a place in the column as tall as they are.
    const QColor band(0xCE, 0xCE, 0xFF);
    // No queue is delivered: the band and the column lines do not depend on there being any
    // brokers.
    CDrawRHKBrokerQueue brokers(CDrawRHKBrokerQueue::Side::Buy, CDrawRHKBrokerQueue::NameMode::Seats);
    brokers.BuildRows(&view, CDrawRHKBrokerQueue::NameMode::Seats);
    brokers.MoveRect({0, 10, 201, 10 + brokers.GetNaturalHeight()}, &view);
    const Rect table = brokers.GetRect();
    // The image is 320 high, so some rows below the table are left in which the lines can be seen
    // to go on.
    ASSERT_LT(table.bottom, 300) << "the table ends with its lines";
    draw(brokers);
    EXPECT_EQ(image.pixelColor(60, 9), band) << "one pixel above the table";
    EXPECT_EQ(image.pixelColor(203, 12), band) << "four pixels past its right edge";
    EXPECT_NE(image.pixelColor(60, 8), band);
    const int listTop = brokers.GetItemRect(0).top;
    const int listBottom = brokers.GetItemRect(6).bottom;
    // Four columns of (201 - 0 - 1) / 4 = 50 pixels: the lines stand at 50, 100 and 150, past the table's foot
    // down to the bottom of what is painted.
    for (const int x : {50, 100, 150}) {
        EXPECT_TRUE(lineBetween(x, listTop, listBottom)) << x;
        EXPECT_TRUE(lineBetween(x, table.bottom, 320)) << x;
    }
    EXPECT_FALSE(lineBetween(51, listBottom, 320));
    {
        // A paint that ends above the band's foot leaves the band out.
        image.fill(Qt::magenta);
        CQXDC dc(&image);
        dc.IntersectClip({0, 0, 220, listTop - 1});
        brokers.Draw(dc, &view);
        // Both pixels had the band's colour in the full paint before, so the band is dropped as a
        // whole and not cut off at the clip.
        EXPECT_NE(image.pixelColor(60, 12), band);
        EXPECT_NE(image.pixelColor(203, 12), band);
    }

    CDrawRHKRelated related;
    related.BuildRows(&view, 3);
    related.MoveRect({0, 10, 201, 310}, &view);
    draw(related);
    // Three lines of four columns hold the items, so the bottom of item 2, the third in the first
    // column, is the end of the list and the start of the description.
    const int descriptionTop = related.GetItemRect(2).bottom;
    ASSERT_GT(related.GetRect().bottom, descriptionTop) << "the table keeps the rows of its description";
    EXPECT_EQ(image.pixelColor(120, descriptionTop), line) << "the line over the description";
    EXPECT_TRUE(lineBetween(50, related.GetItemRect(0).top, descriptionTop));
    EXPECT_FALSE(lineBetween(50, descriptionTop + 1, 320)) << "no column lines through the description";
}

// No queue has been built, so there is no page to turn and the result depends on the mode and the
// position alone.
TEST_F(HongKongTest, AReleaseOnTheForwardHalfOfTheTitleIsTakenOnlyWithNames)
{
    CQXView view;
    using Queue = CDrawRHKBrokerQueue;
    for (const auto& [mode, taken] : {std::pair{Queue::NameMode::Seats, false},
                                      {Queue::NameMode::Chinese, true},
                                      {Queue::NameMode::English, true}}) {
        Queue brokers(Queue::Side::Buy, mode);
        brokers.BuildRows(&view, mode);
        brokers.MoveRect({0, 0, 200, 150}, &view);
        // The table is 200 wide: 120 lies in the right half, which turns forward, and 80 in the
        // left half, where the release is not taken in any mode.
        EXPECT_EQ(brokers.OnLButtonUp({.pos = {120, 3}}, &view), taken) << int(mode);
        EXPECT_FALSE(brokers.OnLButtonUp({.pos = {80, 3}}, &view)) << int(mode);
    }
}

TEST_F(HongKongTest, APressOnARelatedCodeLeavesThePressToTheView)
{
    CQXView view;
    CDrawRHKRelated related;
    HKStaticRecord record;
    record.relatedShares.assign(10, StockCode(M::kHongKong.marketType, "00005"));
    related.BuildRows(&view, 3);
    related.MoveRect({0, 0, 200, 150}, &view);
    related.BuildList(&record);
    // The rectangle of item 1 exists because the list was built after the table had its place;
    // item 0 is the group's header.
    EXPECT_FALSE(related.OnLButtonDown({.pos = related.GetItemRect(1).Center()}, &view));
    EXPECT_FALSE(related.OnLButtonDown({.pos = {190, 3}}, &view)) << "even where it turns the page";
    // The press at x = 190 did turn the page from 0 to 1: false means that the press is passed on,
    // not that nothing happened.
    EXPECT_EQ(related.GetPage(), 1);
}

TEST_F(ColumnTest, ADepthContractAsksForItsLevelsAndShowsThem)
{
    const StockCode code(0x4680, "IF2403");
    // The contract has to be known to the market data before the page can be switched to it.
    ImportMarketBlock(EncodeMarketBlock(M::Block("股指期货", {M::Stock(code, "股指2403", 4'000)}, 1)));
    SwitchTo(code);
    RequestCycle cycle = RequestCycle::Continue();
    Upper().MakeDataRequest(cycle);
    std::vector<int> types;
    std::ranges::transform(cycle.packets, std::back_inserter(types), PacketTypeWord);
    // The vectors are compared in sequence, so the order of the three requests is fixed along with
    // their types.
    EXPECT_EQ(types, (std::vector{0x0209, 0x0A0A, 0x0201}));

    OrderBookLevels book{code};
    // Index 4 is the fifth level. The quote delivered next fills the first level with 4'001, and
    // the book's fifth level must still be there.
    book.asks[4] = {4'005, 7};
    Deliver(BuildRecordList(Head(RequestType::OrderBookList, code), std::vector{book}));
    DeliverQuote({code, QuoteCommonBlock{.outerVolume = 40, .innerVolume = 25},
                  QuoteRecord::Of(FuturesQuoteRecord{.volume = 56'789, .bid = {4'000, 300}, .ask = {4'001, 100}})});
    EXPECT_EQ(Value(Upper(), "卖⑤") + Value(Upper(), "卖⑤", 18) + Value(Upper(), "卖①"), "+4005+7+4001");
    // The figures are cut, not rounded: 5.6789 shows as 5.68. In this table 10'000 already counts
    // as 1.00万, while the Hong Kong board still writes it out.
    EXPECT_EQ(Value(Upper(), "总手"), "+5.68万");
    // The quote gives no values to the four rows at the bottom, nor to those the record does not carry.
    QStringList empty;
    // The quote does carry outer and inner volumes and unequal queues, so these four are empty
    // although there would be figures for them.
    for (const char* caption : {"委比", "委差", "外盘", "内盘"})
        empty << Value(Upper(), caption, 1);
    for (const char* caption : {"换手", "市盈率", "总股本", "量比", "市盈(动)", "流通股"})
        empty << Value(Upper(), caption);
    EXPECT_EQ(empty, QStringList(10, " －"));

    for (const auto& [volume, text] : std::vector<std::pair<std::uint32_t, QString>>{
             {123'456'789, "+1.23亿"}, {56'789, "+5.68万"}, {10'000, "+1.00万"}, {999, "+999"}}) {
        DeliverQuote({code, {}, QuoteRecord::Of(FuturesQuoteRecord{.volume = volume})});
        EXPECT_EQ(Value(Upper(), "总手"), text) << volume;
    }
    // A real-time answer of the book names its stock.
    book.asks[4] = {4'006, 8};
    Deliver(BuildRecordList(Head(RequestType::OrderBookLevels, M::kPufa), std::vector{book}));
    EXPECT_EQ(Value(Upper(), "卖⑤"), "+4005");
}

TEST_F(ColumnTest, ABlockIndexShowsItsTwelveFiguresInTwoGroups)
{
    const StockCode code(0x4660, "880001");
    MarketBlock block = M::Block("板块指数", {M::Stock(code, "板块一", 900)}, 100);
    // Two decimals turn 1'100 into 11.00. The 100 given to the block above is the number of shares
    // in a hand.
    block.head.subtypes.front().decimals = 2;
    ImportMarketBlock(EncodeMarketBlock(block));
    SwitchTo(code);
    QuoteRecord quote;
    quote.fields[3] = 1'100;                        // latest
    // More than a signed 32-bit word can hold, so a signed reading would come out negative.
    // Divided by 100 it is 25'000'000 hands, or 2500.00万.
    quote.fields[4] = std::int32_t(2'500'000'000u); // total volume, read unsigned
    quote.fields[5] = 1'000'000;                    // current volume: ten thousand hands
    quote.fields[10] = 1'000;                       // previous close
    quote.fields[22] = 1'050'000;                   // average price, in thousandths
    // Captures the record by reference, so a later call sends the fields as changed by then.
    const auto deliver = [&] { DeliverQuote({code, {}, quote}); };
    deliver();
    // The change is 1'100 - 1'000 = 100, or 1.00 and 10%. The current volume is 1'000'000 / 100 =
    // 10'000 hands, and the average 1'050'000 / 1000 = 1'050 reads 10.50.
    const QStringList expected{"+11.00", "+1.00", "+10.00%", "+2500.00万", "+1.00万", "+10.50", "－"};
    EXPECT_EQ((QStringList{Value(Upper(), "成交"), Value(Upper(), "涨跌"), Value(Upper(), "幅度"),
                           Value(Upper(), "总手").trimmed(), Value(Upper(), "现手").trimmed(), Value(Upper(), "均价"),
                           Value(Upper(), "总额").trimmed()}),
              expected)
        << "an amount of 0 leaves the last row empty";
    EXPECT_EQ(Upper().GetItemDef(0).align, TextFlag::Center);
    // Two groups of six rows under a caption column, fixed, in the table's frame; each row a painted equal share.
    EXPECT_EQ(Upper().GetRowsInUse(), 12);
    EXPECT_EQ(Upper().GetRowsPerGroup(), 6);
    EXPECT_TRUE(Upper().TestStyle(TableStyle::CaptionColumn | TableStyle::FixedRows));
    EXPECT_EQ(Upper().GetFrame().penStyle, 6);
    EXPECT_EQ(Upper().GetFrame().firstColor, ColorId::HorizontalLine);
    EXPECT_EQ(Upper().GetFrame().secondColor, ColorId::VerticalLine);
    EXPECT_EQ(Upper().GetColumnDef(0).flags, unsigned(ItemFlag::Painted | ItemFlag::Fill));
    EXPECT_EQ(Upper().GetRowDef(1).flags, unsigned(ItemFlag::Painted | ItemFlag::EqualShare | ItemFlag::ChangeMark));
    EXPECT_EQ(Upper().GetRowDef(3).valueColor, ColorId::CurrentVolume);

    // Without a previous close of its own the change stays empty, while the stock's close still measures it.
    quote.fields[10] = 0;
    deliver();
    EXPECT_EQ(Value(Upper(), "涨跌"), " －");
    EXPECT_EQ(Value(Upper(), "成交"), "+11.00");

    // No cell is written without a page host.
    quote.fields[3] = 1'200;
    // Taking the new price would show +12.00; the old +11.00 proves that the cells were left
    // alone.
    page.SetMainHost(nullptr);
    deliver();
    EXPECT_EQ(Value(Upper(), "成交"), "+11.00");
}

} // namespace
} // namespace kav
