/*
 * Builds splitters of line edits and drags their bars to see how panes share the room.
 * CreateStatic must come first and fixes the grid; CreateView then fills one pane at a time. The
 * tests read widths back from the panes after drags, ratio changes, zooming, locking and resizing.
 * Where the layout may settle late, they poll or process events before looking.
 */
#include "tests/support/wait.h"
#include "uikit/splitters/splitter_wnd.h"

#include <QLineEdit>
#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

namespace kav {
namespace {

// A shown splitter with a line edit in each pane, whose text "row,column" tells which one it is.
// The checks are EXPECT because googletest's ASSERT macros cannot be used in a constructor.
struct Grid {
    explicit Grid(int rows, int columns)
    {
        splitter.resize(402, 302);
        EXPECT_TRUE(splitter.CreateStatic(rows, columns));
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                EXPECT_TRUE(splitter.CreateView(row, column, new QLineEdit(QString("%1,%2").arg(row).arg(column))));
        splitter.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&splitter));
    }
    QWidget* Pane(int row, int column) const { return splitter.GetPaneAt(row, column); }
    // Skips the first splitter found, which stacks the rows, and takes the one for the given row.
    // Handle 1 is the bar between its first two panes; Qt keeps handle 0 hidden.
    QSplitterHandle* Bar(int row) const { return splitter.findChildren<QSplitter*>().at(row + 1)->handle(1); }

    CNestedSplitterWnd splitter;
};

void Drag(QSplitterHandle* bar, int dx)
{
    const QPoint middle = bar->rect().center();
    QTest::mousePress(bar, Qt::LeftButton, {}, middle);
    QTest::mouseMove(bar, middle + QPoint(dx, 0));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, middle + QPoint(dx, 0));
}

TEST(Splitter, PanesKeepTheirPlacesAndColumnsLineUpAcrossRows)
{
    Grid grid(2, 2);
    EXPECT_EQ(grid.splitter.GetRowCount(), 2);
    EXPECT_FALSE(grid.splitter.CreateStatic(1, 1)) << "made once";
    EXPECT_FALSE(grid.splitter.CreateView(0, 1, new QLineEdit)) << "the pane is taken";
    // Rows count from 0, so row 2 is outside a grid of two and gives null.
    EXPECT_EQ(grid.splitter.GetPaneAt(2, 0), nullptr);
    EXPECT_EQ(static_cast<QLineEdit*>(grid.Pane(1, 0))->text(), "1,0");
    EXPECT_EQ(grid.splitter.FindPane(grid.Pane(1, 1)), (std::pair{1, 1}));

    // The first split follows the ratio: half of the height.
    EXPECT_NEAR(grid.Pane(0, 0)->height(), grid.Pane(1, 0)->height(), 2);
    const int before = grid.Pane(1, 0)->width();
    Drag(grid.Bar(0), 60);
    // Asks for 40 of the 60 pixels dragged, leaving some slack for the drag.
    EXPECT_GT(grid.Pane(0, 0)->width(), before + 40);
    EXPECT_EQ(grid.Pane(1, 0)->width(), grid.Pane(0, 0)->width()) << "the other row follows";
}

TEST(Splitter, TheRatioIsKeptAndTheCurrentPaneZoomsAndComesBack)
{
    Grid grid(1, 2);
    EXPECT_FLOAT_EQ(grid.splitter.GetSplitRatio(), 0.5F);
    grid.splitter.SetSplitRatio(0.25F);
    // A quarter of the 402 pixels, less the bar.
    EXPECT_NEAR(grid.Pane(0, 0)->width(), 100, 3);
    // A ratio that is not a number falls back to one half.
    grid.splitter.SetSplitRatio(std::nanf(""));
    EXPECT_FLOAT_EQ(grid.splitter.GetSplitRatio(), 0.5F);
    // From the middle, near 200, to about 100 of 402 pixels, so the ratio ends near 0.25.
    Drag(grid.Bar(0), -100);
    EXPECT_LT(grid.splitter.GetSplitRatio(), 0.35F) << "a drag moves the ratio that the page stores";

    grid.Pane(0, 1)->setFocus();
    grid.splitter.activateWindow();
    // The focus decides which pane is current, so it is set again once the window has been
    // activated.
    grid.Pane(0, 1)->setFocus();
    ASSERT_TRUE(grid.splitter.IsCurrentPane(grid.Pane(0, 1)));
    const int left = grid.Pane(0, 0)->width();
    grid.splitter.ToggleCurrentPane();
    EXPECT_FALSE(grid.Pane(0, 0)->isVisible());
    EXPECT_TRUE(WaitFor([&] { return grid.Pane(0, 1)->width() > 390; }));
    // Moving the bar while zoomed must not alter the width that comes back afterwards.
    Drag(grid.Bar(0), 30);
    grid.splitter.ToggleCurrentPane();
    EXPECT_TRUE(grid.Pane(0, 0)->isVisible());
    EXPECT_TRUE(WaitFor([&] { return grid.Pane(0, 0)->width() == left; }));
}

TEST(Splitter, LocksHoldTheBarsAndAPaneKeepsItsWidth)
{
    Grid grid(1, 2);
    bool locked = true;
    // The splitter asks this at the time of a drag, so changing the variable is enough to unlock
    // it.
    grid.splitter.SetLayoutLockQuery([&] { return locked; });
    const int before = grid.Pane(0, 0)->width();
    Drag(grid.Bar(0), 50);
    EXPECT_EQ(grid.Pane(0, 0)->width(), before) << "no drag while the layout is locked";
    locked = false;
    Drag(grid.Bar(0), 50);
    EXPECT_GT(grid.Pane(0, 0)->width(), before);

    grid.splitter.LockPane(grid.Pane(0, 0), true, true);
    const int kept = grid.Pane(0, 0)->width();
    // The window grows by 198 pixels; the locked pane keeps its width and the other one takes them
    // all.
    grid.splitter.resize(600, 302);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.Pane(0, 0)->width(), kept);
    EXPECT_GT(grid.Pane(0, 1)->width(), 300);
}

TEST(Splitter, LeastSizesGivenBeforeTheViewsHoldForThem)
{
    CQXSplitterWnd splitter;
    splitter.resize(402, 302);
    ASSERT_TRUE(splitter.CreateStatic(1, 2));
    // Given while the pane is still empty, so the splitter has to remember the 150 and apply it
    // when the view arrives.
    splitter.SetColumnInfo(0, 0, 150);
    auto* view = new QLineEdit;
    ASSERT_TRUE(splitter.CreateView(0, 0, view));
    splitter.CreateView(0, 1, new QLineEdit);
    splitter.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splitter));
    EXPECT_GE(view->minimumWidth(), 150);
    // Far enough to the left to push the pane, about 200 wide, down to nothing if no least width
    // held.
    Drag(splitter.findChildren<QSplitter*>().at(1)->handle(1), -200);
    EXPECT_GE(view->width(), 150) << "the bar stops at the least width";
}

} // namespace
} // namespace kav
