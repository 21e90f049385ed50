/*
 * Tests the two units that the right column shows for an index: one stacks an index table, a
 * position panel and a trend, the other holds a detail list. The tests bring a unit up through the
 * column's panel switch, give it a layout, quotes, clicks or keys, and read back rectangles and
 * cell texts. Where a click should reach the main host, a spy takes the host's place and collects
 * the commands.
 */
#include "column/manager/index_units.h"
#include "column/position/market_position.h"
#include "column/quote/index_info.h"
#include "column/quote/trade_detail.h"
#include "drawbase/text/number_text.h"
#include "drawbase/view/main_host.h"
#include "foundation/commands/command_id.h"
#include "tests/column/column_fixture.h"

namespace kav {
namespace {

// Keeps the commands in the order they arrive, so that a test can compare the whole list and
// notice an extra one.
struct HostSpy : CWekMainHost {
    bool OnHostCommand(CommandId command, const ReqParamBlock&) override
    {
        seen.push_back(command);
        return true;
    }
    std::vector<CommandId> seen;
};

class IndexUnitsTest : public ColumnTest {
protected:
    IndexUnitsTest() { SwitchTo(M::kShanghaiIndex); }
    // Gives the page its own host back while the spy still exists: this body runs before the
    // member is destroyed, and the base class, which holds the page, is torn down after that.
    ~IndexUnitsTest() override { page.SetMainHost(&page.host); }

    // The panel kinds and the classes cross over: IndexKLine brings up CCutRIndexTrend, and
    // IndexTrend brings up CCutRIndexDetail. The cast to a reference throws std::bad_cast if
    // another panel is active.
    CCutRIndexTrend& TrendUnit() const
    {
        column->SwitchRightPanel(PanelKind::IndexKLine);
        return dynamic_cast<CCutRIndexTrend&>(*column->GetActivePanel());
    }
    CCutRIndexDetail& DetailUnit() const
    {
        column->SwitchRightPanel(PanelKind::IndexTrend);
        return dynamic_cast<CCutRIndexDetail&>(*column->GetActivePanel());
    }

    HostSpy spy;
};

TEST_F(IndexUnitsTest, BelowTheTitleTheTableTakesHalfThePositionItsOwnAndTheTrendTheRest)
{
    CCutRIndexTrend& unit = TrendUnit();
    unit.SetLayoutRect({0, 100, 240, 500}, &page);
    const int title = unit.GetTitle().GetRect().Height();
    const Rect table = unit.GetIndexTable()->GetRect();
    const Rect position = unit.GetPositionPanel()->GetRect();
    EXPECT_EQ(table.top, 100 + title);
    // The table is given the upper half, 190 pixels below a 20-pixel title, and fits it to its rows.
    const int middle = 100 + title + (400 - title) / 2;
    // With a 20-pixel title the middle is 100 + 20 + 380 / 2 = 310, so the position panel covers
    // 310 to 380 and the trend runs from there to 497.
    EXPECT_EQ(position, (Rect{0, middle, 240, middle + 70}));
    const Rect trend = unit.GetFigureAt(3)->GetRect();
    EXPECT_EQ(trend, (Rect{0, position.bottom, 240, 497})); // 3 pixels stay free at the bottom
}

TEST_F(IndexUnitsTest, TheSameIndexAgainLeavesTheChildrenAsTheyAre)
{
    CCutRIndexTrend& unit = TrendUnit();
    DeliverQuote({M::kShanghaiIndex, {}, QuoteRecord::Of(IndexQuoteRecord{.latest = 3'030'000})});
    const QString latest = unit.GetIndexTable()->GetCellText(0);
    // If the cell were empty already, finding it unchanged after the repeated index would prove
    // nothing.
    ASSERT_NE(latest, GetEmptyValueText());
    EXPECT_FALSE(unit.OnStockChanged(*GetStockRecord(M::kShanghaiIndex)));
    EXPECT_EQ(unit.GetIndexTable()->GetCellText(0), latest);
    EXPECT_TRUE(unit.OnStockChanged(*GetStockRecord(M::kShenzhenIndex)));
    EXPECT_EQ(unit.GetIndexTable()->GetCellText(0), GetEmptyValueText());
}

TEST_F(IndexUnitsTest, ATitleClickOpensTheMultiChartPageAlsoJustLeftOfTheTitle)
{
    page.SetMainHost(&spy);
    CCutRIndexTrend& unit = TrendUnit();
    const Rect title = unit.GetTitle().GetRect();
    EXPECT_TRUE(unit.OnLButtonDown({.pos = {title.left - 5, title.top + 2}, .button = Qt::LeftButton}, &page));
    // Five pixels left of the title still count, eleven do not. The spy's list holds a single
    // command afterwards, so the missed press sent none.
    EXPECT_FALSE(unit.OnLButtonDown({.pos = {title.left - 11, title.top + 2}, .button = Qt::LeftButton}, &page));
    EXPECT_EQ(spy.seen, std::vector<CommandId>{Command::MultiStockChart});
    // The plain detail unit's title opens nothing.
    CCutRIndexDetail& detail = DetailUnit();
    EXPECT_FALSE(detail.OnLButtonDown({.pos = detail.GetTitle().GetRect().Center()}, &page));
}

TEST_F(IndexUnitsTest, AClickOnARelatedIndexAlsoReachesTheList)
{
    page.SetMainHost(&spy);
    CCutRIndexDetail& unit = DetailUnit();
    DeliverQuote({M::kShanghaiIndex, {}, QuoteRecord::Of(IndexQuoteRecord{.latest = 3'030'000})});
    CDrawRTradeDetail& list = *unit.GetDetailList();
    ASSERT_GT(list.GetRowsInUse(), 0);
    const QPoint onPrice = list.GetCellTextRect(1).Center();
    EXPECT_TRUE(unit.OnLButtonUp({.pos = onPrice, .button = Qt::LeftButton}, &page));
    EXPECT_EQ(spy.seen, std::vector<CommandId>{Command::ValueClicked});
    // Keys go to the list only while it is shown.
    list.Show(false);
    EXPECT_FALSE(unit.OnKeyDown({.key = VirtualKey::Up}));
}

} // namespace
} // namespace kav
