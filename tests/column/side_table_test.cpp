#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"
#include "drawbase/view/qx_dc.h"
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
    page.Shot("column_selected_trade");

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

/// What the table draws on a page-sized picture.
QImage Drawn(CDrawRTable& table, CQXView& view)
{
    QImage image(240, 680, QImage::Format_RGB32);
    image.fill(Qt::black);
    CQXDC dc(&image);
    table.Draw(dc, &view);
    return image;
}

TEST_F(SideTableTest, TheSelectedCellIsFramedInRedAndASelectedRowIsFilled)
{
    DeliverQuote(ShareQuote());
    CDrawRTable& upper = Upper();
    upper.AddStyle(TableStyle::CellSelection);
    ASSERT_EQ(upper.SelectCellByIndex(10, &page), 10);
    const Rect text = upper.GetCellTextRect(10);
    const QImage framed = Drawn(upper, page);
    EXPECT_EQ(framed.pixelColor(text.left - 1, text.Center().y()), QColor(0xFF, 0, 0));
    EXPECT_EQ(framed.pixelColor(text.right, text.Center().y()), QColor(0xFF, 0, 0));

    DeliverTicks(M::kPufa, Ticks(4));
    CDrawRTable& trades = Trades();
    trades.HitTestHandle(trades.GetCellTextRect(trades.GetColumnCount() + 1).Center(), &page, HitMode::Press);
    ASSERT_EQ(trades.GetSelectedRow(), 1);
    const Rect cell = trades.GetCellRect(trades.GetColumnCount());
    const QImage filled = Drawn(trades, page);
    EXPECT_EQ(filled.pixelColor(cell.left + 1, cell.Center().y()), QColor(0xA0, 0x50, 0xFF));
}

TEST_F(SideTableTest, TheDrawRectHasALineOfTheCaptionFontPerRow)
{
    const Rect rect = Upper().GetRect();
    const int rows = Upper().GetRowsPerGroup();
    EXPECT_EQ(Upper().GetDrawRect(),
              (Rect{rect.left, rect.top, rect.right, rect.top + rows * SchemeFont(FontId::FixedText).Height()}));
    CDrawRTable bare;
    bare.SetupTable({.rows = {{"a"}, {"b"}}, .rowsPerGroup = 2});
    EXPECT_EQ(bare.GetDrawRect().Height(), 40);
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
