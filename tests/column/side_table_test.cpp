#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"
#include "drawbase/view/qx_dc.h"
#include "foundation/markets/index_market.h"
#include "tests/column/column_fixture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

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
    const int cells = Trades().GetRowsPerGroup() * columns; // room for the rows that fit
    EXPECT_EQ(Trades().CellIndexToPos(2 * columns + 1), std::pair(1, 2));
    EXPECT_EQ(Trades().CellIndexToPos(cells - 1), std::pair(columns - 1, cells / columns - 1));
    EXPECT_EQ(Trades().CellIndexToPos(cells), std::pair(-1, -1));
    EXPECT_EQ(Trades().CellIndexToPos(-1), std::pair(-1, -1));

    const QString third = Row(Trades(), 2);
    Trades().GrowRows(2);
    EXPECT_EQ(Trades().CellIndexToPos(cells + columns), std::pair(0, cells / columns + 1));
    EXPECT_EQ(Trades().GetRowsInUse(), 4) << "only written rows are in use";
    EXPECT_EQ(Row(Trades(), 2), third); // texts stay as the rows grow
    EXPECT_EQ(Trades().GetCellText(5 * columns), GetEmptyValueText());
}

TEST_F(SideTableTest, AListGainsTheRowsThatFitWhenItsRectangleGrowsAndKeepsItsTexts)
{
    CDrawRTable list;
    list.MoveRect({0, 0, 200, 60}, nullptr);
    list.SetupTable({.columns = {{"时间", ItemFlag::EqualShare}, {"价", ItemFlag::Fill}}});
    const int row = list.RowHeight();
    const int title = list.GetTitleBandHeight();
    EXPECT_EQ(title, row) << "a list's captions stand in a band as high as its rows";
    // The cell area is what the title band, and the margin below it, leave; a row of which 10 pixels fit counts.
    const int area = 60 - title - 1;
    EXPECT_EQ(list.GetRowsPerGroup(), (area + 10) / row);
    list.SetCellText(1, 1, "+9.99");
    EXPECT_EQ(list.GetRowsInUse(), 2);

    list.MoveRect({0, 0, 200, 60 + 5 * row}, nullptr);
    EXPECT_EQ(list.GetRowsPerGroup(), (area + 5 * row + 10) / row);
    EXPECT_EQ(list.CellIndexToPos(list.GetRowsPerGroup() * 2 - 1), std::pair(1, list.GetRowsPerGroup() - 1));
    EXPECT_EQ(list.GetCellText(3), "+9.99");
    EXPECT_EQ(list.GetRowsInUse(), 2);
    // The rectangle keeps its left and top and takes the height of the rows that it holds.
    EXPECT_EQ(list.GetRect().Height(), std::max(area + 5 * row, list.GetRowsPerGroup() * row) + title + 1);

    // Columns: an equal share of the width, and the fill column takes the rest.
    Rect first, second;
    ASSERT_TRUE(list.GetCellRect(0, 0, first));
    ASSERT_TRUE(list.GetCellRect(1, 0, second));
    const int width = 200 - 1; // less the margin at the right
    EXPECT_EQ(first, (Rect{0, title + 1, width / 2, title + 1 + row}));
    EXPECT_EQ(second, (Rect{width / 2, title + 1, width, title + 1 + row}));
    Rect outside;
    EXPECT_FALSE(list.GetCellRect(2, 0, outside));
    EXPECT_TRUE(outside.IsEmpty());
    EXPECT_FALSE(list.GetCellRect(0, list.GetRowsPerGroup(), outside));
}

TEST_F(SideTableTest, TheCellAreaLeavesOutBordersTitleBandAndCaptionColumnAndIsUndoneInReverse)
{
    struct Case {
        std::uint32_t style;
        int groups;
        Rect area;
        Rect back;
    };
    // A 200 x 100 sheet with margins of 1 and a title band of 20; its values stand right of its caption column.
    const Case cases[] = {
        {0, 1, {0, 0, 199, 100}, {0, 0, 200, 100}},
        {TableStyle::LeftBorder | TableStyle::TopBorder, 1, {1, 1, 199, 100}, {0, 0, 200, 100}},
        {TableStyle::RightBorder | TableStyle::BottomBorder, 1, {0, 0, 198, 99}, {0, 0, 200, 100}},
        {TableStyle::TitleBand, 1, {0, 21, 199, 100}, {0, 0, 200, 100}},
        // Of two groups only the first: its right edge loses a margin that the way back adds once.
        {0, 2, {0, 0, 99, 100}, {0, 0, 199, 100}},
    };
    for (const Case& c : cases) {
        CDrawRTable table;
        table.MoveRect({0, 0, 200, 100}, nullptr);
        TableItemDef title = InitTableItemDef(20, "", ItemFlag::Painted, TextFlag::Right, ColorId::FixedText, {});
        title.caption = QString(30, u'i'); // measured below
        table.AddStyle(c.style | TableStyle::FixedRows);
        table.SetupTable({.rows = {title}, .groups = c.groups});
        // The caption column is the widest caption's width and a margin.
        EXPECT_TRUE(table.TestStyle(TableStyle::CaptionColumn));
        EXPECT_EQ(table.GetCaptionColumnWidth(), SchemeFont(FontId::FixedText).TextWidth(title.caption + u' '));
        Rect area = c.area;
        const Rect back = c.back;
        area.left += table.GetCaptionColumnWidth() + 1;
        EXPECT_EQ(table.GetCellArea({0, 0, 200, 100}), area) << std::hex << c.style << " " << c.groups;
        EXPECT_EQ(table.CellAreaToRect(area), back) << std::hex << c.style << " " << c.groups;
    }
}

TEST_F(SideTableTest, TwoGroupsPutTheirSecondAtTheLeftOfTheSecondHalf)
{
    CDrawRTable sheet;
    sheet.MoveRect({10, 0, 210, 200}, nullptr);
    sheet.SetupTable({.rows = {{"a"}, {"b"}, {"c"}, {"d"}}, .rowsPerGroup = 2, .groups = 2});
    Rect first, second;
    ASSERT_TRUE(sheet.GetCellRect(0, 0, first));
    ASSERT_TRUE(sheet.GetCellRect(0, 2, second)); // cell columns x rowsPerGroup
    EXPECT_EQ(sheet.GetRect().Width(), 199) << "fitted to two groups of 99 and a margin";
    EXPECT_EQ(second.left, first.left + 199 / 2);
    EXPECT_EQ(second.top, first.top);
    // The rows share the height equally.
    EXPECT_EQ(first.Height(), 200 / 2);
}

TEST_F(SideTableTest, ColumnsTakeTheirShareAndTheFillColumnTheRest)
{
    CDrawRTable list;
    list.MoveRect({0, 0, 301, 100}, nullptr);
    TableItemDef share = InitTableItemDef(0, "", ItemFlag::Percentage | 30, TextFlag::Right, ColorId::FixedText, {});
    TableItemDef fixed = InitTableItemDef(50, "", ItemFlag::None, TextFlag::Right, ColorId::FixedText, {});
    TableItemDef fill = InitTableItemDef(0, "", ItemFlag::Fill, TextFlag::Right, ColorId::FixedText, {});
    list.SetupTable({.columns = {share, fixed, fill}});
    Rect cells[3];
    for (int column = 0; column < 3; ++column)
        ASSERT_TRUE(list.GetCellRect(column, 0, cells[column]));
    EXPECT_EQ(cells[0].Width(), 30 * 300 / 100);
    EXPECT_EQ(cells[1].Width(), 50);
    EXPECT_EQ(cells[2].Width(), 300 - 90 - 50);
    EXPECT_EQ(list.GetRect().Width(), 301);

    // Without a fill column the table narrows to its columns.
    CDrawRTable narrow;
    narrow.MoveRect({0, 0, 301, 100}, nullptr);
    narrow.SetupTable({.columns = {fixed, fixed}});
    EXPECT_EQ(narrow.GetRect().Width(), 100 + 1);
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
    EXPECT_EQ(filled.pixelColor(cell.right - 1, cell.Center().y()), QColor(0xA0, 0x50, 0xFF));
    // Only the cell's frame is filled: from 2 pixels below its top to 4 above its bottom.
    EXPECT_EQ(filled.pixelColor(cell.right - 1, cell.top + 2), QColor(0xA0, 0x50, 0xFF));
    EXPECT_NE(filled.pixelColor(cell.right - 1, cell.top + 1), QColor(0xA0, 0x50, 0xFF));
    EXPECT_NE(filled.pixelColor(cell.right - 1, cell.bottom - 4), QColor(0xA0, 0x50, 0xFF));
}

TEST_F(SideTableTest, OnlyTheCellsOfPaintedDefinitionsAreDrawnAndHit)
{
    CDrawRTable table;
    table.SetupTable({.columns = {InitTableItemDef("a", ItemFlag::Painted | ItemFlag::EqualShare),
                                  InitTableItemDef("b", ItemFlag::EqualShare)}});
    table.MoveRect({0, 0, 240, 200}, nullptr);
    table.Show(true);
    for (int column = 0; column < 2; ++column)
        ASSERT_TRUE(table.SetCellText(column, 0, "+8888"));
    const QImage image = Drawn(table, page);
    const auto lit = [&](const Rect& cell) {
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x)
                if (image.pixel(x, y) != qRgb(0, 0, 0))
                    return true;
        return false;
    };
    EXPECT_TRUE(lit(table.GetCellRect(0)));
    EXPECT_FALSE(lit(table.GetCellRect(1))) << "a cell without the painted bit stays blank";
    EXPECT_EQ(table.HitTestCell(table.GetCellTextRect(0).Center()), 0);
    EXPECT_EQ(table.HitTestCell(table.GetCellTextRect(1).Center()), CDrawRTable::kNoCell);
}

TEST_F(SideTableTest, InSeveralGroupsSpreadValuesShareTheWidthAndCentredOnesStandInBoxesOfTheLastGroup)
{
    using namespace ItemFlag;
    CDrawRTable table;
    table.MoveRect({0, 0, 300, 400}, nullptr);
    // Five spread rows: two to a span, the fifth's span would lie right of the table.
    table.SetupTable({.rows = {{"a", Painted | Spread},
                               {"b", Painted | Spread},
                               {"c", Painted | Spread},
                               {"x", Painted},
                               {"d", Painted | Spread},
                               {"e", Painted | Spread},
                               {"f", Painted},
                               {"y", Painted},
                               {"g", CentreCaption},
                               {"", Painted | CentreCaption | KeepSign, {}, TextFlag::Center},
                               {"", Painted | CentreCaption | KeepSign, {}, TextFlag::Center},
                               {"z", Painted}},
                      .rowsPerGroup = 4,
                      .groups = 3});
    ASSERT_EQ(table.GetSpreadRowCount(), 5);
    const Rect rect = table.GetRect();
    const int half = rect.left + rect.Width() / 2;
    const struct {
        int row, left, right;
    } spans[] = {{0, rect.left, half},
                 {1, rect.left, half},
                 {2, half, rect.right},
                 {3, rect.left, rect.left + rect.Width() / 3 - 1}, // a group ends its margin short of the next
                 {4, half, rect.right},
                 {5, rect.left, rect.right},
                 {6, rect.left + rect.Width() / 3, rect.left + 2 * rect.Width() / 3 - 1}};
    for (const auto& span : spans) {
        SCOPED_TRACE(span.row);
        EXPECT_EQ(table.GetCellRect(span.row).left, span.left);
        EXPECT_EQ(table.GetCellRect(span.row).right, span.right);
    }

    const int centre = (rect.left + 2 * rect.Width() / 3 + rect.right) / 2;
    const int row = table.RowHeight();
    const Rect first = table.GetCellRect(9);
    EXPECT_EQ(first, Rect(centre - 30, rect.top + row, centre + 30, rect.top + 2 * row + 3));
    EXPECT_EQ(table.GetCellRect(10), first.Translated(0, row + 6)) << "each box 6 pixels below the one before";
    EXPECT_EQ(table.GetCellRect(11).left, rect.left + 2 * rect.Width() / 3);
}

TEST_F(SideTableTest, AnOrderBookSpacesItsValuesBelowTheFifthAndTheTenthOfAGroup)
{
    DeliverQuote(ShareQuote());
    const CDrawRTable& book = Upper();
    const int row = book.RowHeight();
    // Rows 0-9 are the prices of the book, 18-27 its volumes; row 10 is the first figure below it.
    const struct {
        int cell, spacing;
    } cases[] = {{1, 0}, {4, 0}, {5, 6}, {9, 0}, {10, 6}, {19, 0}, {23, 6}, {28, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(book.GetCellRect(c.cell).top - book.GetCellRect(c.cell - 1).top, row + c.spacing);
    }
    // The rows share the height as if there were no spacing; the table reaches over it.
    const int borders = book.GetRect().Height() - book.GetCellRect(17).bottom + book.GetCellRect(0).top;
    EXPECT_GE(book.GetRect().Height() - borders, 18 * row + 12);
    EXPECT_LT(book.GetRect().Height() - borders - 12, 19 * row);

    // The third group, which starts right of three fifths of the width, is set off by a two-tone line.
    const QImage image = Drawn(Upper(), page);
    const int x = book.GetRect().left + 2 * book.GetRect().Width() / 3;
    const int y = book.GetCellRect(20).Center().y();
    EXPECT_EQ(image.pixelColor(x, y), QColor(0x11, 0x12, 0x13));
    EXPECT_EQ(image.pixelColor(x + 1, y), QColor(0x1D, 0x1E, 0x1F));
}

TEST_F(SideTableTest, ARowsRuleRunsOnToTheTablesRightEdgeFromTheGroupsBeforeTheLast)
{
    using namespace ItemFlag;
    const QColor shadow(0x11, 0x12, 0x13);
    const QColor light(0x1D, 0x1E, 0x1F);
    const struct Case {
        int groups;
        int ruled; // the row that carries a rule; two rows to a group
        bool drawn;
        int lower; // below the row's bottom - 3
    } cases[] = {
        {1, 0, true, 0},  {2, 0, true, 0}, {2, 2, false, 0}, // the last of two groups draws none of its own
        {2, 1, false, 0},                                    // nor does the last row of a group
        {3, 2, true, 0},  {3, 4, true, 3},                   // the last of three does, 3 pixels lower
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.groups << " groups, row " << c.ruled);
        std::vector<TableItemDef> rows(2 * c.groups, TableItemDef{.flags = Painted});
        rows[c.ruled].flags |= Line;
        CDrawRTable table;
        table.MoveRect({0, 0, 240, 200}, nullptr);
        table.SetupTable({.rows = rows, .rowsPerGroup = 2, .groups = c.groups});
        table.Show(true);
        const QImage image = Drawn(table, page);
        const Rect row = table.GetCellRect(c.ruled);
        const int y = row.bottom - 3 + c.lower;
        const int lefts[] = {row.left, table.GetRect().right - 1};
        for (const int x : lefts) {
            EXPECT_EQ(image.pixelColor(x, y) == shadow, c.drawn) << x;
            EXPECT_EQ(image.pixelColor(x, y - 1) == light, c.drawn) << x;
        }
    }
}

TEST_F(SideTableTest, AnOrderBooksPricesKeepTheirFontAndASpaceFromTheirCaptionsInANarrowColumn)
{
    DeliverQuote(ShareQuote(23'410));
    CDrawRTable& book = Upper();
    const Font& captions = SchemeFont(FontId::FixedText);
    const Font& values = SchemeFont(FontId::SideValue);
    const auto check = [&](const char* trace) {
        SCOPED_TRACE(trace);
        for (int row = 0; row < 2 * kBookDepth; ++row) {
            SCOPED_TRACE(row);
            const Rect price = book.GetCellTextRect(row);
            EXPECT_EQ(price.Width(), values.TextWidth(book.GetCellText(row).mid(1))) << "in the full value font";
            EXPECT_GE(price.left,
                      book.GetCellRect(row).left + 2 + captions.TextWidth(book.GetRowDef(row).caption + u' '));
        }
    };
    // A third of 240 pixels cannot hold " 卖⑤", a space and 23.41: the first group widens, the volumes stay.
    const Rect rect = book.GetRect();
    const int third = rect.left + rect.Width() / 3;
    ASSERT_GT(2 + captions.TextWidth(book.GetRowDef(0).caption + u' ') + values.TextWidth("23.41") + 5,
              rect.Width() / 3);
    check("narrow");
    EXPECT_GT(book.GetCellRect(0).right, third);
    // The volumes keep their place: 5 pixels left of their cell, which ends the frame's margin short of the third
    // group.
    EXPECT_EQ(book.GetCellRect(18).right, rect.left + 2 * rect.Width() / 3 - 1);
    EXPECT_EQ(book.GetCellTextRect(18).right, rect.left + 2 * rect.Width() / 3 - 6);

    // Where a third holds them, the groups are thirds.
    book.MoveRect(Rect::At(rect.TopLeft(), {480, rect.Height()}), nullptr);
    const Rect wide = book.GetRect();
    check("wide");
    EXPECT_EQ(book.GetCellRect(0).right, wide.left + wide.Width() / 3 - 1);
}

TEST_F(SideTableTest, AValueStandsAgainstTheRightOfItsCellButForItsArrow)
{
    CDrawRTable table;
    table.SetupTable({.columns = {InitTableItemDef("a"), InitTableItemDef("b", ItemFlag::Arrow),
                                  InitTableItemDef("c", ItemFlag::None, TextFlag::Left)}});
    table.MoveRect({0, 0, 300, 200}, nullptr);
    for (int column = 0; column < 3; ++column)
        ASSERT_TRUE(table.SetCellText(column, 0, "+1.23"));
    const struct {
        int column, rightInset;
    } cases[] = {{0, 0}, {1, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        const Rect cell = table.GetCellRect(c.column);
        EXPECT_EQ(table.GetCellTextRect(c.column).right, cell.right - c.rightInset);
    }
    const Rect left = table.GetCellTextRect(2);
    EXPECT_EQ(left.left, table.GetCellRect(2).left);
    EXPECT_EQ(left.top, table.GetCellRect(2).top + 1) << "a pixel below the middle of the cell";
}

TEST_F(SideTableTest, EnterHandsTheViewsWindowAReturnKey)
{
    struct ReturnCounter : QObject {
        int presses = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return)
                ++presses;
            return false;
        }
    } counter;
    ASSERT_NE(page.GetWindow(), nullptr);
    page.GetWindow()->installEventFilter(&counter);
    EXPECT_FALSE(Upper().OnEnter(false, &page));
    EXPECT_FALSE(Upper().OnEnter(true, nullptr));
    EXPECT_TRUE(Upper().OnEnter(true, &page));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(counter.presses, 1);
    page.GetWindow()->removeEventFilter(&counter);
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
