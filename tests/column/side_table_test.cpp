#include "drawbase/text/number_text.h"
#include "foundation/markets/index_market.h"
#include "tests/column/column_fixture.h"

namespace kav {
namespace {

using SideTableTest = ColumnTest;

TEST(IndexMarket, TellsIndexesFromStocks)
{
    for (const auto& [type, index] : std::vector<std::pair<std::uint16_t, bool>>{
             {0x1100, true}, {0x110E, true}, {0x1200, true}, {0x1101, false}, {0x1000, false}, {0x2100, false}})
        EXPECT_EQ(IsIndexMarket(type), index) << std::hex << type;
}

TEST_F(SideTableTest, CellsAreNumberedRowByRowAndOnlyInsideTheTable)
{
    DeliverTicks(M::kPufa, Ticks(4));
    const int columns = Trades().GetColumnCount();
    EXPECT_EQ(Trades().CellIndexToPos(2 * columns + 1), std::pair(1, 2));
    EXPECT_EQ(Trades().CellIndexToPos(4 * columns), std::pair(-1, -1));
    EXPECT_EQ(Trades().CellIndexToPos(-1), std::pair(-1, -1));

    const QString third = Row(Trades(), 2);
    Trades().GrowRows(2);
    EXPECT_EQ(Trades().GetRowsInUse(), 6);
    EXPECT_EQ(Row(Trades(), 2), third); // texts stay as the rows grow
    EXPECT_EQ(Trades().GetCellText(5 * columns), GetEmptyValueText());
}

TEST_F(SideTableTest, APressSelectsATradeAndTheArrowsMoveTheSelection)
{
    DeliverTicks(M::kPufa, Ticks(60));
    CDrawRTable& trades = Trades(); // the base's arrows, which the trade list's own scrolling does not hide
    const int columns = trades.GetColumnCount();
    const int perGroup = trades.GetRowsPerGroup();
    const int atEnd = 60 - perGroup;
    ASSERT_EQ(trades.GetFirstVisibleRow(), atEnd);

    // Without a selection the arrows do not move one.
    EXPECT_FALSE(trades.OnKeyNavigate(VirtualKey::Up, &page));

    // The lower table selects whole rows: a press on any column takes its row.
    const int target = atEnd + 3;
    const QPoint onPrice = trades.GetCellTextRect(target * columns + 1).Center();
    trades.HitTestHandle(onPrice, &page, HitMode::Press);
    EXPECT_EQ(trades.GetSelectedRow(), target);

    EXPECT_TRUE(trades.OnKeyNavigate(VirtualKey::Up, &page));
    EXPECT_EQ(trades.GetSelectedRow(), target - 1);
    EXPECT_EQ(trades.GetFirstVisibleRow(), atEnd); // the origin stops where the last row is at the bottom
    // One group: Left and Right do nothing.
    EXPECT_FALSE(trades.OnKeyNavigate(VirtualKey::Left, &page));
    EXPECT_FALSE(trades.OnKeyNavigate(VirtualKey::Right, &page));
    EXPECT_FALSE(trades.OnKeyNavigate(VirtualKey::Home, &page));
    EXPECT_TRUE(trades.OnKeyNavigate(VirtualKey::Down, &page));
    EXPECT_EQ(trades.GetSelectedRow(), target);

    // Up from the first row changes nothing; the origin follows the selection up.
    EXPECT_EQ(trades.SelectCellByIndex(0, &page), 0);
    EXPECT_FALSE(trades.OnKeyNavigate(VirtualKey::Up, &page));
    EXPECT_EQ(trades.GetSelectedRow(), 0);
    EXPECT_TRUE(trades.OnKeyNavigate(VirtualKey::Down, &page)); // most rows are out of sight
    EXPECT_EQ(trades.GetSelectedRow(), 1);
    EXPECT_EQ(trades.GetFirstVisibleRow(), 1);

    // A list with room below its last row keeps Down for the rows that it lacks.
    DeliverTicks(M::kPufa, Ticks(3));
    ASSERT_EQ(trades.GetRowsInUse(), 3);
    EXPECT_EQ(trades.SelectCellByIndex(0, &page), 0);
    EXPECT_FALSE(trades.OnKeyNavigate(VirtualKey::Down, &page));

    EXPECT_EQ(trades.SelectCellByIndex(60 * columns, &page), -1);
    EXPECT_EQ(trades.GetSelectedRow(), -1);
}

TEST_F(SideTableTest, ATableWithoutSelectableCellsTakesNoSelection)
{
    DeliverQuote(ShareQuote());
    const QPoint onFirst = Upper().GetCellTextRect(0).Center();
    Upper().HitTestHandle(onFirst, &page, HitMode::Press);
    EXPECT_EQ(Upper().GetSelectedRow(), -1);
    EXPECT_EQ(Upper().SelectCellByIndex(0, &page), -1);
    EXPECT_FALSE(Upper().OnKeyNavigate(VirtualKey::Down, &page));
}

TEST(TableItemDef, TheBuilderFillsADefinitionAndItsCaptionCanChange)
{
    TableItemDef def = InitTableItemDef("成交", ItemFlag::ChangeMark, TextFlag::Center, ColorId::NameText, ColorId::Up);
    EXPECT_EQ(def.caption, "成交");
    EXPECT_EQ(def.flags, unsigned(ItemFlag::ChangeMark));
    EXPECT_EQ(def.align, TextFlag::Center);
    EXPECT_EQ(def.captionColor, ColorId::NameText);
    EXPECT_EQ(def.valueColor, ColorId::Up);
    def.SetCaption("600000");
    EXPECT_EQ(def.caption, "600000");
    EXPECT_FALSE(InitTableItemDef("委比").valueColor);
}

} // namespace
} // namespace kav
