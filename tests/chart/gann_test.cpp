/*
 * Drives the Gann panel through a test page, from opening it for a stock to keys, clicks, drags,
 * dialog changes and tips. The fixture registers the panel. Open() shows the requested figure in
 * the page's current panel, and Shown() casts that figure to its type and paints it once. Painting
 * matters because it lays out the cells that number lookups and hit tests rely on, so tests paint
 * again after changing parameters or size. Dialogs are replaced by hooks that edit the parameters
 * in place, and failures are checked through the run log in a temporary home.
 */
#include "chart/gann/gann_analysis.h"
#include "chart/gann/gann_hexagon.h"
#include "chart/gann/gann_square.h"
#include "drawbase/view/request_cycle.h"
#include "foundation/commands/command_id.h"

#include "drawbase/view/qx_dc.h"
#include "platform/scoped_hook.h"
#include "tests/chart/support/request_listener.h"
#include "tests/drawbase/support/chart_page.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace kav {
namespace {

using Markets = SampleMarkets;

/// Draws a figure off screen, which lays it out as a paint would.
void Paint(CQXDrawObj& figure)
{
    // The picture itself is thrown away; only the layout left in the figure counts.
    QImage image(800, 600, QImage::Format_ARGB32);
    QPainter painter(&image);
    CQXDC dc(painter);
    figure.Draw(dc, nullptr);
}

class Gann : public testing::Test {
protected:
    Gann() { RegisterGannPanel(); }
    // Releases the panels while the page, the markets and the home still exist, since members are
    // destroyed only after this body has run.
    ~Gann() override { page.ReleasePanels(); }

    CCutGannAnalysis& Open(std::uint32_t figure)
    {
        // The flags of the page parameter choose the figure within the panel.
        EXPECT_TRUE(page.OpenStock({.kind = PageKind::Gann, .flags = figure, .stock = Markets::kPufa}));
        page.RelayoutAll();
        // A cast to a reference throws if the current panel is of another type, so a wrong panel
        // ends the test at once.
        return dynamic_cast<CCutGannAnalysis&>(*page.GetCurrentPanel());
    }
    template <typename Figure>
    Figure& Shown(CCutGannAnalysis& unit)
    {
        auto* figure = dynamic_cast<Figure*>(unit.GetCurrentFigure());
        EXPECT_TRUE(figure);
        Paint(*figure);
        return *figure;
    }

    // Members are destroyed in reverse order, so the home directory outlives the markets and the
    // page.
    TempHome home;
    Markets markets;
    TestChartPage page;
};

TEST_F(Gann, TheSquareOpensAsANineByNineSpiralFromThePreviousClose)
{
    CCutGannAnalysis& unit = Open(CCutGannAnalysis::kSquare);
    auto& square = Shown<CDrawGannSquare>(unit);
    EXPECT_EQ(square.GetName(), "[江恩正方]");
    EXPECT_EQ(square.GetGridCount(), 9);
    EXPECT_DOUBLE_EQ(square.GetStartPrice(), 10.0) << "10,000 in units of 1,000";
    ASSERT_EQ(square.GetCells().size(), 81u);
    // Arguments are column and row, with rows counted downwards. From the centre the spiral goes
    // right to 2, up to 3, left to 4 and then down past 6, which is counter-clockwise, and 81 ends
    // in the bottom right corner.
    EXPECT_EQ(square.GetNumberAt(4, 4), 1);
    EXPECT_EQ(square.GetNumberAt(5, 4), 2);
    EXPECT_EQ(square.GetNumberAt(5, 3), 3);
    EXPECT_EQ(square.GetNumberAt(4, 3), 4);
    EXPECT_EQ(square.GetNumberAt(3, 4), 6);
    EXPECT_EQ(square.GetNumberAt(8, 8), 81);
    // Number 11: 10 + 10 x 0.1 on the resistance side, 3.6 degrees, 10 percent.
    const GannSquareCell& cell = square.GetCells()[10];
    EXPECT_EQ(cell.valueText, "11.000");
    EXPECT_NEAR(cell.degrees, 3.6, 1e-5);
    EXPECT_NEAR(cell.percent, 10.0, 1e-4);
    EXPECT_TRUE(
        square.GetTitle().startsWith("江恩正方   起始价格:10.00   变换系数:0.100   格数:9   阻力位   逆时针螺旋排列"))
        << qPrintable(square.GetTitle());
    // The square and the hexagon have different context menus; the hexagon's id is 26090.
    EXPECT_EQ(unit.GetContextMenuId({10, 10}), 26091);
}

TEST_F(Gann, TheDialogChangesTheGridAndRefusesACountBeyondTwentyFive)
{
    CCutGannAnalysis& unit = Open(CCutGannAnalysis::kSquare);
    auto& square = Shown<CDrawGannSquare>(unit);
    // Holds the parameters as the dialog received them, copied before the hook changes them.
    GannSquareParams asked;
    int gridCount = 9;
    // The hook captures gridCount by reference, so each later assignment decides what the next
    // opening of the dialog enters.
    const ScopedHook editors(SetGannParameterEditors, {.square = [&](QWidget*, GannSquareParams& params) {
                                 asked = params;
                                 params.gridCount = gridCount;
                                 params.arrangement = 1;
                                 return true;
                             }});
    // A click on the title bar opens the dialog.
    page.Click({100, 10});
    EXPECT_EQ(asked.gridCount, 9);
    EXPECT_DOUBLE_EQ(asked.startPrice, 10.0);
    Paint(square);
    // Numbers climb each column from the bottom row and restart at the bottom of the next: column
    // c and row r hold 9 * c + 9 - r, which gives 10 at (1, 8).
    EXPECT_EQ(square.GetNumberAt(0, 8), 1) << "the normal arrangement starts at the bottom left";
    EXPECT_EQ(square.GetNumberAt(0, 0), 9);
    EXPECT_EQ(square.GetNumberAt(1, 8), 10);
    EXPECT_EQ(square.GetNumberAt(8, 0), 81);

    gridCount = 26;
    // The command counts as handled even though the 26 is refused and the old grid stays.
    EXPECT_TRUE(unit.OnCommand(Command::GannParameters));
    EXPECT_EQ(square.GetGridCount(), 9);
    gridCount = 13;
    unit.OnCommand(Command::GannParameters);
    Paint(square);
    // 13 * 13 cells, read after a paint because the new grid is laid out there.
    EXPECT_EQ(square.GetCells().size(), 169u);
}

TEST_F(Gann, AnEvenSpiralEndsItsCellsAtTheFirstNumberMissingAndLogsIt)
{
    CCutGannAnalysis& unit = Open(CCutGannAnalysis::kSquare);
    auto& square = Shown<CDrawGannSquare>(unit);
    const ScopedHook editors(SetGannParameterEditors, {.square = [](QWidget*, GannSquareParams& params) {
                                 // Eight cells a side leave no single middle cell for the spiral,
                                 // and a full grid would hold 64.
                                 params.gridCount = 8;
                                 params.arrangement = 0;
                                 return true;
                             }});
    EXPECT_TRUE(unit.OnCommand(Command::GannParameters));
    Paint(square);
    EXPECT_LT(square.GetCells().size(), 64u);
    // The expected text includes the file and line named in the log entry, so it has to match to
    // the character.
    EXPECT_TRUE(home.ReadText("Setting/runlog.dat")
                    .contains("文件：.\\DrawGannSquare 行：615 \r\n\t\t\t描述：GetDescStr() get rect error"));
}

TEST_F(Gann, AUnitGoesByItsFigureAndWithoutOneLogsItsLine)
{
    CCutGannAnalysis& unit = Open(CCutGannAnalysis::kSquare);
    EXPECT_EQ(unit.GetName(), "[江恩正方]");
    PageParam hexagon{.kind = PageKind::Gann, .flags = CCutGannAnalysis::kHexagon, .stock = Markets::kPufa};
    // Setting the parameter is followed by ShowFigure(), which puts the matching figure in place.
    unit.SetPageParam(hexagon);
    unit.ShowFigure(unit.GetStockInfo(), &page);
    EXPECT_EQ(unit.GetName(), "[江恩六角]");

    // Another figure byte leaves the unit without a figure, and the run log says where.
    hexagon.flags = 114;
    unit.SetPageParam(hexagon);
    unit.ShowFigure(unit.GetStockInfo(), &page);
    EXPECT_FALSE(unit.GetCurrentFigure());
    const QString log = home.ReadText("Setting/runlog.dat");
    // The entry speaks of memory allocation, but what brings it about here is a figure value the
    // unit does not know.
    EXPECT_TRUE(log.contains("模块：Kelbrin  文件：.\\CutGannAnalysis 行：104 \r\n\t\t\t描述：分配内存错误"))
        << log.toStdString();

    // Without a stock the unit still runs its cycle, so that the linked parts of the page ask for theirs.
    LinkedRequestListener listener(page);
    CCutGannAnalysis bare(Rect{0, 0, 400, 300}, &page);
    ASSERT_FALSE(bare.GetStockInfo());
    bare.RequestData();
    EXPECT_EQ(listener.asked, 1);
}

TEST_F(Gann, ZoomStaysWithinItsBoundsAndTheKeysMoveTheOrigin)
{
    CCutGannAnalysis& unit = Open(CCutGannAnalysis::kSquare);
    auto& square = Shown<CDrawGannSquare>(unit);
    for (int i = 0; i < 20; ++i)
        page.Type(Qt::Key_PageDown);
    // Zoom starts at 10 and rises by one per key press. Twenty presses would lead to 30, so 20 is
    // the upper bound; the same number of presses back would reach 0 but stops at 5.
    EXPECT_EQ(square.GetZoom(), 20);
    for (int i = 0; i < 20; ++i)
        page.Type(Qt::Key_PageUp);
    EXPECT_EQ(square.GetZoom(), 5);
    page.Type(Qt::Key_End);
    EXPECT_EQ(square.GetZoom(), 10);
    page.Type(Qt::Key_Left);
    page.Type(Qt::Key_Down);
    // One press moves the origin by 2 pixels, and y grows downwards.
    EXPECT_EQ(square.GetOriginOffset(), QPoint(-2, 2));
    page.Type(Qt::Key_Home);
    EXPECT_EQ(square.GetOriginOffset(), QPoint());
}

TEST_F(Gann, DraggingMovesTheGridAndTheHitTestFollowsIt)
{
    CCutGannAnalysis& unit = Open(CCutGannAnalysis::kSquare);
    auto& square = Shown<CDrawGannSquare>(unit);
    // Copied by value, so the starting rectangle stays available for comparison after the drag.
    const Rect one = *square.NumberRect(1);
    const QPoint inside = one.Center();
    ASSERT_EQ(square.CellAtPoint(inside)->number, 1);
    page.Drag(inside, inside + QPoint(-200, 0));
    EXPECT_EQ(square.GetOriginOffset(), QPoint(-200, 0));
    EXPECT_NE(square.CellAtPoint(inside)->number, 1);
    // The hit test takes the origin offset into account, so number 1 is now found 200 pixels
    // further left.
    EXPECT_EQ(square.CellAtPoint(inside - QPoint(200, 0))->number, 1);
    Paint(square);
    EXPECT_EQ(square.GetNumberAt(4, 4), 1) << "a drag renumbers nothing";
    page.Click(inside - QPoint(200, 0));
    EXPECT_EQ(square.GetSelected(), 1);

    // A new size lays the cells out anew, and the hit test with them.
    page.resize(600, 500);
    page.RelayoutAll();
    Paint(square);
    // NumberRect() gives the place without the drag offset, which therefore has to be added before
    // asking for the cell on screen.
    EXPECT_EQ(square.CellAtPoint(square.NumberRect(2)->Translated(square.GetOriginOffset()).Center())->number, 2);
}

TEST_F(Gann, TheTipOfACellGivesNumberPriceDegreesAndPercent)
{
    CCutGannAnalysis& unit = Open(CCutGannAnalysis::kSquare);
    auto& square = Shown<CDrawGannSquare>(unit);
    page.MoveTo(square.NumberRect(3)->Center());
    ASSERT_FALSE(page.tips.empty());
    EXPECT_EQ(page.tips.back().title, "江恩工具");
    // Number 3 lies two steps from the start: 10 + 2 * 0.1 = 10.200, which is 2.00% more, at 0.36
    // degrees a step.
    EXPECT_EQ(page.tips.back().text, "编号：3\r\n数据：10.200\r\n度数：0.72\r\n百分比：2.00%");
}

TEST_F(Gann, TheHexagonNumbersItsRingsAndHighlightsTheStartPrice)
{
    CCutGannAnalysis& unit = Open(CCutGannAnalysis::kHexagon);
    auto& hexagon = Shown<CDrawGannHexagon>(unit);
    EXPECT_EQ(hexagon.GetName(), "[江恩六角]");
    EXPECT_EQ(unit.GetContextMenuId({}), 26090);
    // The innermost ring has six sides of one cell each, numbered 1 to 6.
    for (int side = 0; side < 6; ++side)
        EXPECT_EQ(hexagon.GetSide(0, side).cells.front().number, side + 1);
    // Ring k, counted from 0, holds 6 * (k + 1) numbers, so fifteen rings end at 6 * (15 * 16 / 2)
    // = 720.
    EXPECT_EQ(hexagon.GetSide(14, 5).cells.back().number, 720);
    EXPECT_EQ(hexagon.GetSide(15, 0).cells.front().number, 721);
    // The cell exists and can be found, but its empty rectangle keeps it from being drawn.
    EXPECT_TRUE(hexagon.FindCell(721)->rect.IsEmpty()) << "numbers above 720 are not drawn";
    // 10 x 0.1 rounds to 1.
    EXPECT_NE(hexagon.FindCell(1)->flags & GannHexagonCell::kHighlighted, 0);
    EXPECT_EQ(hexagon.FindCell(2)->flags & GannHexagonCell::kHighlighted, 0);

    const ScopedHook editors(SetGannParameterEditors, {.hexagon = [](QWidget*, GannHexagonParams& params) {
                                 params.startPrice = 10.25;
                                 params.factor = 10;
                                 params.startDate = 20080621;
                                 return true;
                             }});
    EXPECT_TRUE(unit.OnCommand(Command::GannParameters));
    Paint(hexagon);
    // 10.25 * 10 = 102.5 rounds up to 103, and the highlight moves there from 1 instead of being
    // added.
    EXPECT_NE(hexagon.FindCell(103)->flags & GannHexagonCell::kHighlighted, 0);
    EXPECT_EQ(hexagon.FindCell(1)->flags & GannHexagonCell::kHighlighted, 0);
    // The start date of 21 June corresponds to 90 degrees.
    EXPECT_EQ(hexagon.GetDateAngle(), 90);
    EXPECT_EQ(hexagon.GetStartTime(), -1);
    EXPECT_EQ(hexagon.GetTitle(), "江恩六角  起始时间:20080621   起始价格:10.25   变换系数:10.000");
}

TEST_F(Gann, ThreeClicksOnANumberCycleItsMark)
{
    CCutGannAnalysis& unit = Open(CCutGannAnalysis::kHexagon);
    auto& hexagon = Shown<CDrawGannHexagon>(unit);
    const GannHexagonCell& cell = *hexagon.FindCell(100);
    // Taken once before the clicks, so all three hit the same point.
    const QPoint at = cell.rect.Center();
    ASSERT_FALSE(cell.rect.IsEmpty());
    int flags[3];
    for (int& seen : flags) {
        page.Click(at);
        // The mask leaves out other bits, such as the highlight, and the cell is looked up afresh
        // after each click.
        seen = hexagon.FindCell(100)->flags & (GannHexagonCell::kMarkOne | GannHexagonCell::kMarkTwo);
    }
    EXPECT_EQ(flags[0], GannHexagonCell::kMarkOne);
    EXPECT_EQ(flags[1], GannHexagonCell::kMarkTwo);
    // The third click clears both marks, so a fourth would start the cycle again.
    EXPECT_EQ(flags[2], 0);
}

TEST_F(Gann, SwitchingKindsKeepsEachFigureWithItsParameters)
{
    CCutGannAnalysis& unit = Open(CCutGannAnalysis::kSquare);
    CDrawGannBase* square = unit.GetCurrentFigure();
    // One step up from the initial 10 marks this figure, so that it can be told from a newly
    // created one.
    square->Zoom(true);
    Open(CCutGannAnalysis::kHexagon);
    // Opening the hexagon reuses the panel and only exchanges the figure in it.
    EXPECT_EQ(&unit, page.GetCurrentPanel());
    EXPECT_NE(unit.GetCurrentFigure(), square);
    // The pointer stays usable because the unit hides the square and keeps it.
    EXPECT_FALSE(square->IsVisible());
    Open(CCutGannAnalysis::kSquare);
    EXPECT_EQ(unit.GetCurrentFigure(), square);
    EXPECT_EQ(square->GetZoom(), 11);
    // Returning to the square creates no third figure.
    EXPECT_EQ(unit.FigureCount(), 2);

    // An unknown figure byte leaves the unit without a figure, and its forwarders do nothing.
    Open(114);
    EXPECT_FALSE(unit.GetCurrentFigure());
    // The key press stands first in the condition, so it is sent while the unit has no figure to
    // pass it on to.
    EXPECT_FALSE(page.Type(Qt::Key_PageDown) && unit.GetCurrentFigure());
}

} // namespace
} // namespace kav
