/*
 * Exercises the grid control on live widgets, together with the registry of column definitions
 * that its columns refer to. Tests send mouse and key events or call the grid directly, then read
 * back texts, states and rectangles or count coloured pixels in a screenshot. In the test grid row
 * 0 is the header and column 0 is fixed, so data starts at row 1, column 1. Definitions, profile
 * and public options are shared state: stored values are written before the grid or definition
 * that should take them is made, and the fixture frees the definitions after each test.
 */
#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"
#include "foundation/blocks/block_files.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "foundation/settings/ini_helpers.h"
#include "grid/control/cell_text.h"
#include "grid/control/grid_ctrl.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/tips/data_tip.h"

#include <QBitmap>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <limits>
#include <span>
#include <tuple>

namespace kav {
namespace {

// A grid that keeps one header cell per column in a vector. The base class reaches the headers
// only through the virtual calls below, so the insert and delete hooks must keep the vector in
// step with the columns, or an index would name the wrong header.
class TestGrid : public CQXGridCtrl {
public:
    // Gives the columns Name, Last, Change and Volume the indexes 0 to 3, and one row more than
    // asked for, as row 0 is the header: 3 data rows make rows 0 to 3. The header vector is
    // already constructed when the body runs, so the insert hook can fill it. Overrides in a class
    // derived from this one are not reached from here.
    TestGrid(QWidget* parent, int dataRows) : CQXGridCtrl(parent)
    {
        for (ColumnId id : {Column::Name, Column::Last, Column::Change, Column::Volume})
            InsertGridColumn(id);
        SetFixedRowCount(1);
        SetFixedColumnCount(1);
        SetRowCount(dataRows + 1);
        // Tall enough for the header and twenty rows of default height, which the paging tests
        // count on.
        resize(900, GetFixedRowHeight() + 20 * GetDefaultRowHeight());
        window()->show();
    }
    const CQXGridCell* GetColumnObject(int i) const override
    {
        // Null outside the columns. The pointer goes into the vector, so inserting or deleting a
        // column makes one obtained earlier invalid.
        return i >= 0 && i < std::ssize(m_headers) ? &m_headers[i] : nullptr;
    }
    void Click(int row, int column) { QTest::mouseClick(this, Qt::LeftButton, {}, GetCellRect(row, column).center()); }
    CQXGridCell& Header(int i) { return m_headers.at(size_t(i)); }

protected:
    void OnColumnInserted(ColumnId id, int index) override { m_headers.emplace(m_headers.begin() + index, id); }
    // The copy gets a fresh header made from the source's id, not a copy of the source's header
    // cell, so changes made to that cell itself do not carry over.
    void OnColumnCopied(int source, int index) override { OnColumnInserted(GetColumnId(source), index); }
    int OnColumnDeleted(int index) override
    {
        m_headers.erase(m_headers.begin() + index);
        return 1;
    }
    // One row more than the page holds, for the header: a page of 40 needs 41 rows.
    void SetRowRange(PageRange page) override { SetRowCount(page.Count() + 1); }

private:
    std::vector<CQXGridCell> m_headers;
};

/// Its last column is drawn in the big font, taller than the others.
struct TallColumnGrid : TestGrid {
    using TestGrid::TestGrid;
    // The header of column 3 keeps its usual font, so only data cells make their row taller.
    const Font& GetCellFont(int row, int column) const override
    {
        return column == 3 && row > 0 ? SchemeFont(FontId::ReportBig) : TestGrid::GetCellFont(row, column);
    }
};

// Stands in for the window around the grid and keeps the commands that the grid sends it, in
// order.
struct Frame : QWidget, GridFrame {
    void RunGridCommand(int command) override { commands.push_back(command); }
    std::vector<int> commands;
};

/// Answers the next message box with the button whose text holds `choice`, and keeps what it said.
struct NextMessage {
    explicit NextMessage(QString choice) : choice(std::move(choice))
    {
        // A modal box holds up the call that opened it, so the answer has to come from a timer
        // that fires while the box runs its own event loop. The object must therefore exist before
        // the step that opens the box. A tick that finds no modal window, or no matching button,
        // does nothing and the timer tries again.
        timer.callOnTimeout([this] {
            QWidget* box = QApplication::activeModalWidget();
            for (QPushButton* button : box ? box->findChildren<QPushButton*>() : QList<QPushButton*>()) {
                // The member is meant: the constructor's parameter of the same name has been moved
                // from.
                if (button->text().contains(this->choice)) {
                    // The text is taken before the click, since the box may be gone after it.
                    if (auto* message = qobject_cast<CMessageBox*>(box))
                        text = message->GetText();
                    // Stopped before the click, so that this object answers one box only and a
                    // later box is left to the next object.
                    timer.stop();
                    button->click();
                    return;
                }
            }
        });
        timer.start(10);
    }
    QString choice;
    QString text;
    QTimer timer;
};

struct GridControl : testing::Test {
    // The groups are freed while the temporary home still exists, as tearing them down writes
    // definitions to its settings file.
    ~GridControl() override { FreeColumnGroups(); }
    TempHome home;
    // Outlives the grids that tests create on the stack with it as parent. Each grid takes itself
    // out of its parent when it ends, so the frame does not delete it a second time.
    Frame frame;
};

// The first character of a stored text is a mark that picks the colour: plus for up, minus for
// down, blank for flat. A text without a mark, such as "5", is flat too.
TEST_F(GridControl, MarksChooseTheColourAndStayHidden)
{
    TestGrid grid(&frame, 3);
    int row = 1;
    for (auto [text, color] :
         {std::pair{"+3", ColorId::Up}, {"-12.5", ColorId::Down}, {" 3", ColorId::Flat}, {"5", ColorId::Flat}}) {
        // Three data rows make four rows, and the fourth text goes into row 4, so the count must
        // grow to 5 first.
        grid.SetRowCount(std::max(grid.GetRowCount(), row + 1));
        grid.SetItemText(row, 1, text);
        EXPECT_GT(
            CountPixels(Screenshot(grid, "grid_marks"), SchemeColor(color).ToQColor(), grid.GetCellRect(row++, 1)), 0)
            << text;
    }
    // The write puts a mark before the sign: "+5.00" is stored as "++5.00", and the shown text is
    // what remains when the mark is taken off. The empty value becomes "0.00".
    for (auto [text, shown] : {std::pair{"+5.00", "+5.00"}, {"-5.00", "-5.00"}, {" －", "0.00"}}) {
        grid.SetItemText(1, 1, text, CellWrite::Percent | CellWrite::ShowSign);
        EXPECT_EQ(GetShownText(grid.GetItemText(1, 1), GetColumnValueKind(Column::ChangePercent)), QString(shown));
    }
}

// Two blocks of 20 rows make a page of 40. The count of 96 includes the header, which leaves 95
// data rows: pages of 40, 40 and 15, after which Page Down is back at the first 40.
TEST_F(GridControl, PagesFillAllBlocksAndWrap)
{
    TestGrid grid(&frame, 0);
    grid.SetPaged(true);
    grid.SetPageLayout(2);
    grid.BuildPages(96, 1);
    // Row 21 opens the second block, so it lies level with row 1 and to the right of it.
    EXPECT_EQ(grid.HitTestCell(grid.GetCellRect(21, 1).center()), (GridCellId{21, 1}));
    EXPECT_EQ(grid.GetCellRect(21, 1).top(), grid.GetCellRect(1, 1).top());
    // A double line stands left of the second block.
    const QImage image = Screenshot(grid, "grid_two_blocks");
    const int second = grid.GetBlockClientRect().width();
    const int y = grid.GetCellRect(5, 1).center().y();
    EXPECT_EQ(image.pixelColor(second - 2, y), QColor(0x37, 0x37, 0x37));
    EXPECT_EQ(image.pixelColor(second - 3, y), QColor(Qt::black));
    for (int rows : {40, 40, 15, 40}) {
        EXPECT_EQ(grid.GetCurrentPage()->Count(), rows);
        QTest::keyClick(&grid, Qt::Key_PageDown);
    }
    grid.GoToPage(40);
    // Down moves the page by a single row, to rows 2 to 41, where Page Down would turn it whole.
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.GetCurrentPage(), (PageRange{2, 41}));
}

// The vertical bar of a paged grid counts the pages; a table window's bar is hidden while there is one page.
TEST_F(GridControl, ThePageBarCountsThePagesAndHidesForOnePage)
{
    // Lends the grid a vertical bar only. Null for the horizontal one leaves the grid with its own
    // bar, which takes room from the rows.
    struct Host : QWidget, GridScrollHost {
        CNotifyScrollBar* AttachScrollBar(Qt::Orientation bar) override
        {
            return bar == Qt::Vertical ? &vertical : nullptr;
        }
        void RecalcLayout() override { ++layouts; }
        CNotifyScrollBar vertical{Qt::Vertical, this};
        int layouts = 0;
    };
    Host host;
    host.resize(900, 600);
    host.show();
    TestGrid grid(&host, 0);
    grid.SetPaged(true);
    grid.SetPageLayout(2);
    grid.BuildPages(96, 1);
    // The 95 data rows fill three pages here, and the bar's range ends at 3. Reaching the third
    // page puts the position at 3, not at 2.
    EXPECT_EQ(host.vertical.GetScrollInfo(), (ScrollInfo{0, 3, 1, 0}));
    EXPECT_TRUE(host.vertical.isVisible());
    const int perPage = grid.GetCurrentPage()->Count(); // the grid's own horizontal bar takes a row's room
    QTest::keyClick(&grid, Qt::Key_PageUp);
    EXPECT_EQ(grid.GetCurrentPage(), (PageRange{1 + 2 * perPage, 95})) << "from the first page back to the last";
    EXPECT_EQ(host.vertical.GetScrollInfo().position, 3) << "the last page puts the bar at its end";
    QTest::keyClick(&grid, Qt::Key_PageDown);
    EXPECT_EQ(grid.GetCurrentPage(), (PageRange{1, perPage}));

    // Kept from before the change: hiding the bar frees room, so the host has to be asked for a
    // new layout.
    const int layouts = host.layouts;
    // A count of 21 is 20 data rows, which fit on one page.
    grid.BuildPages(21, 1);
    EXPECT_TRUE(host.vertical.isHidden());
    EXPECT_GT(host.layouts, layouts);
}

TEST_F(GridControl, APriceColumnWithoutItsSignDrawsValuesAsLinks)
{
    TestGrid grid(&frame, 2);
    grid.SetItemText(1, 1, "+10.5");
    grid.SetItemText(2, 1, GetEmptyValueText());
    // The definition is shared and drawn from directly, so each change shows in the next
    // screenshot. The flags are put back before the comparisons, which need only the pictures
    // already taken.
    GridColumnDef& def = *GetColumnDef(Column::Last);
    const int before = def.displayFlags;
    // Gives the picture of the cell with a value and that of the cell with the empty value, from
    // one screenshot.
    const auto cells = [&](const char* name) {
        const QImage image = Screenshot(grid, name);
        return std::pair{image.copy(grid.GetCellRect(1, 1)), image.copy(grid.GetCellRect(2, 1))};
    };
    // The plain picture to compare with: neither the price flag nor the sign flag is set. The next
    // two set the price flag, first without and then with the sign.
    def.displayFlags = (before | ColumnFlag::HideMark) & ~(ColumnFlag::Price | ColumnFlag::ShowSign);
    const auto plain = cells("grid_price_plain");
    def.displayFlags = (before | ColumnFlag::Price) & ~ColumnFlag::ShowSign;
    const auto link = cells("grid_price_link");
    def.displayFlags = before | ColumnFlag::Price | ColumnFlag::ShowSign;
    const auto signed_ = cells("grid_price_signed");
    def.displayFlags = before;
    EXPECT_NE(link.first, plain.first) << "the value is drawn in the link font";
    EXPECT_EQ(link.second, plain.second) << "the empty value is not";
    EXPECT_NE(signed_.first, link.first);
}

// Two images are equal only when size and pixels agree, so the exclamation mark must leave no
// trace and shift nothing.
TEST_F(GridControl, AnExclamationMarkInAFixedCellShowsAsABlank)
{
    TestGrid grid(&frame, 2);
    grid.SetItemText(1, 0, "!x");
    grid.SetItemText(2, 0, " x");
    const QImage image = Screenshot(grid, "grid_fixed_blank");
    EXPECT_EQ(image.copy(grid.GetCellRect(1, 0)), image.copy(grid.GetCellRect(2, 0)));
}

TEST_F(GridControl, TheLineModesDrawTheirLinesAndTheSortedHeaderTakesItsColours)
{
    const QColor rowLine = SchemeColor(ColorId::ReportRowLine).ToQColor();
    const QColor columnLine = SchemeColor(ColorId::ReportColumnLine).ToQColor();
    TestGrid grid(&frame, 4);
    // Rows 1 to 4 of columns 1 to 3: the header and the fixed column are left out, because their
    // own lines are not what the line modes are about.
    const QRect data(grid.GetCellRect(1, 1).topLeft(), grid.GetCellRect(4, 3).bottomRight());
    const QColor frameLight(0x37, 0x37, 0x37);
    const QPoint aboveHeader(grid.GetCellRect(0, 2).center().x(), 1);

    // The first argument sets flags and the second clears them. Clearing the whole mask takes away
    // the earlier line mode, which would otherwise stay beside the new one.
    grid.ChangeFlags(GridFlag::NoLines, GridFlag::LineMask);
    QImage image = Screenshot(grid, "grid_lines_none");
    EXPECT_EQ(CountPixels(image, rowLine, data), 0);
    EXPECT_EQ(CountPixels(image, columnLine, data), 0);
    EXPECT_NE(image.pixelColor(aboveHeader), frameLight) << "no frame line above the header";

    grid.ChangeFlags(GridFlag::BothLines, GridFlag::LineMask);
    image = Screenshot(grid, "grid_lines_both");
    EXPECT_GT(CountPixels(image, rowLine, data), 0);
    EXPECT_GT(CountPixels(image, columnLine, data), 0);
    EXPECT_EQ(image.pixelColor(aboveHeader), frameLight);

    // Set directly in the view state, without a header click, so the grid has to be told to
    // repaint. A direction of false is drawn in the descending colour.
    grid.ViewState().sortColumn = 2;
    grid.ViewState().sortDirection = false;
    grid.update();
    image = Screenshot(grid, "grid_sorted_descending");
    const Color fill = SchemeColor(ColorId::ReportDescending);
    const QRect header = grid.GetCellRect(0, 2);
    // More than half of the header's pixels in the fill colour means that the background was
    // filled, not just a mark drawn.
    EXPECT_GT(CountPixels(image, fill.ToQColor(), header), header.width() * header.height() / 2);
    EXPECT_GT(CountPixels(image, fill.Reversed().ToQColor(), header), 0) << "the title in the complement";
}

// Values compare as numbers behind their mark: 10.5, 9 and +30. The first click puts 9 on top,
// where a comparison of the raw texts would put "++30" there; the second click reverses the order.
TEST_F(GridControl, HeaderSortsReversesAndEscapeCancels)
{
    TestGrid grid(&frame, 3);
    int row = 1;
    for (const char* text : {"+10.5", "+9", "++30"})
        grid.SetItemText(row++, 1, text);
    grid.Click(0, 1);
    EXPECT_EQ(grid.GetItemText(1, 1), QString("+9"));
    grid.Click(0, 1);
    EXPECT_EQ(grid.GetItemText(1, 1), QString("++30"));

    QTest::mousePress(&grid, Qt::LeftButton, {}, grid.GetCellRect(0, 1).center());
    // Dropped 6 pixels inside the left edge of column 3, Last goes in front of it. The order
    // becomes Name, Change, Last, Volume, and the sort mark moves along to index 2.
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, grid.GetCellRect(0, 3).topLeft() + QPoint(6, 6));
    EXPECT_EQ(grid.GetColumnId(2), Column::Last);
    EXPECT_EQ(grid.ViewState().sortColumn, 2);

    // Another column moved across the sorted one leaves the mark on it; Esc ends a drag as the release would.
    QTest::mousePress(&grid, Qt::LeftButton, {}, grid.GetCellRect(0, 3).center());
    // Esc carries no position, so the move has to tell the grid where the drop would be. Volume
    // lands at index 1, which pushes the sorted column from 2 to 3.
    QTest::mouseMove(&grid, grid.GetCellRect(0, 1).topLeft() + QPoint(4, 6));
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_EQ(grid.GetColumnId(1), Column::Volume);
    EXPECT_EQ(grid.GetColumnId(grid.ViewState().sortColumn), Column::Last);
    EXPECT_EQ(grid.ViewState().sortColumn, 3);

    // With no drag left, the grid keeps the first Esc to itself. Only the next one reaches the
    // frame, as a command.
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_TRUE(frame.commands.empty());
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_EQ(frame.commands, std::vector{30009});
}

TEST_F(GridControl, HeaderStaysWhileScrollingAndRowsKeepAMinimumHeight)
{
    TestGrid grid(&frame, 100);
    // A row is resized by its lower border in the fixed column. Eight pixels in keep the point
    // clear of the corner.
    const QPoint divider = grid.GetCellRect(1, 0).bottomLeft() + QPoint(8, 0);
    // Makes row 2 differ from the others, to show that dragging the border of row 1 sets its
    // height as well.
    grid.SetRowHeight(2, 40);
    QTest::mousePress(&grid, Qt::LeftButton, {}, divider);
    // 25 pixels up is more than the 20 that the row has, so the result is the minimum height,
    // which also goes into the profile.
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, divider - QPoint(0, 25));
    EXPECT_EQ(grid.GetRowHeight(2), 20);
    EXPECT_EQ(GetProfileInt(kGridProfileSection, kGridRowHeightKey), 20);
    QTest::keyClick(&grid, Qt::Key_End);
    EXPECT_EQ(grid.GetVisibleCellRange().last.row, 100);
    EXPECT_EQ(grid.GetCellRect(0, 0).topLeft(), QPoint(0, 0));
    // The view is already at the end, so Page Down wraps around to the first data row.
    QTest::keyClick(&grid, Qt::Key_PageDown);
    EXPECT_EQ(grid.GetFocusCell().row, 1);

    // Leaves room for the fixed column, one more column and 10 pixels, so moving right has to
    // scroll.
    grid.resize(grid.GetColumnWidth(0) + grid.GetColumnWidth(1) + 10, grid.height());
    const QRect name = grid.GetCellRect(1, 0);
    QTest::keyClick(&grid, Qt::Key_Right);
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_GT(grid.GetFirstVisibleCell().column, 1);
    EXPECT_EQ(grid.GetCellRect(1, 0), name) << "the fixed column stays";
    // A rectangle's right edge is its last pixel, so the first scrolled column starts one further
    // on, with no gap.
    EXPECT_EQ(grid.GetCellRect(0, grid.GetFirstVisibleCell().column).left(), name.right() + 1);
}

// A range of rows takes one height: -1 stands for the first row or the end, an empty or overlong range is refused,
// and a height below 1 is taken as done without changing a row.
TEST_F(GridControl, ARangeOfRowsTakesOneHeight)
{
    struct Case {
        // The end is not part of the range: 1 to 3 sets rows 1 and 2. The grid has five rows, so
        // an end of 5 takes them all and 6 is refused.
        int height, first, end;
        bool result;
        std::vector<int> heights; ///< of the rows 0-4 afterwards
    };
    const Case cases[] = {
        {30, 1, 3, true, {10, 30, 30, 12, 12}},  {30, -1, 2, true, {30, 30, 12, 12, 12}},
        {30, 3, -1, true, {10, 12, 12, 30, 30}}, {30, -1, -1, true, {30, 30, 30, 30, 30}},
        {30, 2, 2, false, {10, 12, 12, 12, 12}}, {30, 3, 1, false, {10, 12, 12, 12, 12}},
        {30, 0, 6, false, {10, 12, 12, 12, 12}}, {0, 0, 5, true, {10, 12, 12, 12, 12}},
        {-4, 1, 3, true, {10, 12, 12, 12, 12}},
    };
    for (const Case& test : cases) {
        // A grid for each case, so that every case starts from the heights 10, 12, 12, 12, 12.
        TestGrid grid(&frame, 4);
        grid.SetDefaultRowHeight(12);
        ASSERT_TRUE(grid.SetRowHeight(0, 10));
        EXPECT_EQ(grid.SetRowHeights(test.height, test.first, test.end), test.result) << test.first << "-" << test.end;
        std::vector<int> heights;
        for (int row = 0; row < 5; ++row)
            heights.push_back(grid.GetRowHeight(row));
        EXPECT_EQ(heights, test.heights) << test.height << " " << test.first << "-" << test.end;
    }
}

// In context-help mode a click shows the help topic under the grid's name and ends the mode.
TEST_F(GridControl, AHelpPointerClickShowsTheGridsTopicByItsName)
{
    // The grid's name already carries the brackets of its section, so the lookup must not add a
    // second pair.
    home.WriteText("Setting/HelpID.cfg", "[个股-测试表格]\r\n每行一笔成交。\r\n\r\n[其他]\r\n别的。\r\n");
    TestGrid grid(&frame, 4);
    grid.SetName("[个股-测试表格]");
    // The option belongs to the whole program. The click has to clear it, or every later click
    // would ask for help as well.
    GetPublicData()->SetOption(Option::HelpMode, true);
    grid.Click(2, 1);
    EXPECT_FALSE(HasOption(Option::HelpMode));
    ASSERT_TRUE(GetDataTip()->isVisible());
    EXPECT_TRUE(GetDataTip()->GetText().startsWith("每行一笔成交。")) << qPrintable(GetDataTip()->GetText());
    EXPECT_FALSE(home.ReadText("Setting/HelpID.cfg").contains("[[")) << "no doubled key was added";
    // The tip is shared, so it is closed here and not left open for other tests.
    CloseDataTip();
}

TEST_F(GridControl, TheWheelMovesTheFocusByItsRowsOrTurnsAPage)
{
    TestGrid grid(&frame, 100);
    grid.Click(10, 1);
    // A notch is 120 units. A positive delta turns the wheel away from the user and moves the
    // focus up, a negative one moves it down.
    const auto turn = [&grid](int delta) {
        QWheelEvent wheel(grid.rect().center(), grid.mapToGlobal(grid.rect().center()), {}, {0, delta}, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&grid, &wheel);
    };
    EXPECT_EQ(grid.GetWheelRowsPerNotch(), 1);
    turn(120);
    EXPECT_EQ(grid.GetFocusCell().row, 9);
    grid.SetWheelRowsPerNotch(3);
    // Three rows a notch take the focus from row 9 to row 12.
    turn(-120);
    EXPECT_EQ(grid.GetFocusCell().row, 12);
    // A fine wheel's small steps add up to whole rows.
    turn(-20);
    EXPECT_EQ(grid.GetFocusCell().row, 12);
    turn(-20);
    EXPECT_EQ(grid.GetFocusCell().row, 13);

    // This setting makes a notch turn a page instead of moving the focus by rows, so the first
    // visible row is what the checks look at.
    grid.SetWheelRowsPerNotch(CQXGridCtrl::kWheelPage);
    const int top = grid.GetFirstVisibleCell().row;
    turn(-120);
    EXPECT_GT(grid.GetFirstVisibleCell().row, top + 10);
    turn(120);
    EXPECT_EQ(grid.GetFirstVisibleCell().row, top);
}

TEST_F(GridControl, SizesFromADamagedProfileStayWithinAScreen)
{
    // Two rows of 1 << 30 already add up to more than an int holds, so a stored size has to be
    // limited before any heights are summed. A negative one must become positive.
    for (const int stored : {std::numeric_limits<int>::max(), 1 << 30, -7}) {
        for (const char* key : {kGridHeaderHeightKey, kGridRowHeightKey, "表格列宽度"})
            WriteProfileInt(kGridProfileSection, key, stored);
        // Made after the values are written, and anew for each of them, because the grid takes its
        // sizes from the profile.
        TestGrid grid(&frame, 10);
        for (const int size : {grid.GetRowHeight(0), grid.GetRowHeight(1), grid.GetColumnWidth(0)}) {
            EXPECT_GT(size, 0) << stored;
            EXPECT_LE(size, 4100) << stored;
        }
    }
}

TEST_F(GridControl, TheProfileGivesTheSizesAndAnEmptyGridDrawsOnlyItsBackground)
{
    {
        TestGrid grid(&frame, 1);
        EXPECT_EQ(grid.GetDefaultRowHeight(), 20);
        EXPECT_EQ(grid.GetRowHeight(0), 27);
        // The base class by itself, to show the widths it gives without the headers that the test
        // grid supplies: the character width for an inserted column and 49 for one that merely
        // raises the count.
        CQXGridCtrl plain(&frame);
        plain.InsertGridColumn(Column::None);
        EXPECT_EQ(plain.GetColumnWidth(0), plain.GetColumnCharWidth(Column::None));
        plain.SetColumnCount(2);
        EXPECT_EQ(plain.GetColumnWidth(1), 49);
    }
    WriteProfileInt(kGridProfileSection, kGridHeaderHeightKey, 23);
    WriteProfileInt(kGridProfileSection, kGridRowHeightKey, 18);
    {
        TestGrid grid(&frame, 1);
        // The stored 23 does not make the header lower than 27, while the data rows do take the
        // stored 18.
        EXPECT_EQ(grid.GetRowHeight(0), 27);
        EXPECT_EQ(grid.GetRowHeight(1), 18);
    }
    // No rows and no columns: painting must cope with that and fill the middle as well as the
    // corner with the background.
    CQXGridCtrl empty(&frame);
    empty.resize(120, 80);
    empty.show();
    ASSERT_EQ(empty.GetRowCount(), 0);
    ASSERT_EQ(empty.GetColumnCount(), 0);
    const QImage image = empty.grab().toImage();
    EXPECT_EQ(image.pixelColor(60, 30), empty.GetBackColor().ToQColor());
    EXPECT_EQ(image.pixelColor(5, 5), empty.GetBackColor().ToQColor());
}

TEST_F(GridControl, ACustomHeaderIsNeitherClickedNorDragged)
{
    // Declares that it draws its own header and claims to have done so without painting anything,
    // which takes the header's clicks and drags away from the grid.
    struct CustomHeaderGrid : TestGrid {
        using TestGrid::TestGrid;
        bool HasCustomHeader() const override { return true; }
        bool DrawCustomHeader(QPainter&, const QRect&) override { return true; }
    };
    CustomHeaderGrid grid(&frame, 3);
    // The header gets its height while it is drawn, so the grid must be painted once before the
    // height is read.
    grid.grab();
    EXPECT_EQ(grid.GetRowHeight(0), grid.GetFontByKind(0).Height() + 5) << "a drawn custom header sets its height";
    int row = 1;
    for (const char* text : {"+10.5", "+9", "++30"})
        grid.SetItemText(row++, 1, text);
    grid.Click(0, 1);
    EXPECT_EQ(grid.ViewState().sortColumn, -1);
    EXPECT_EQ(grid.GetItemText(1, 1), QString("+10.5"));
    QTest::mousePress(&grid, Qt::LeftButton, {}, grid.GetCellRect(0, 1).center());
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, grid.GetCellRect(0, 3).topLeft() + QPoint(6, 6));
    EXPECT_EQ(grid.GetColumnId(1), Column::Last);
    // The same holds for the fixed column: dragging row 1 onto row 3 there does not move the row.
    QTest::mousePress(&grid, Qt::LeftButton, {}, grid.GetCellRect(1, 0).center());
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, grid.GetCellRect(3, 0).center());
    EXPECT_EQ(grid.GetItemText(1, 1), QString("+10.5"));
}

// Clearing also drops the cell's state, here its selection, but the value attached to it stays, so
// a caller can fill in new texts without attaching the values again.
TEST_F(GridControl, ClearingTheTextsKeepsTheCellsValuesAndTheFixedCells)
{
    TestGrid grid(&frame, 2);
    grid.SetItemText(1, 0, "name");
    grid.SetItemText(1, 2, "+1.5");
    grid.SetItemData(1, 2, 77);
    grid.SetItemState(1, 2, CellState::Selected);
    grid.ClearCellTexts();
    EXPECT_EQ(grid.GetItemText(1, 0), QString("name"));
    EXPECT_EQ(grid.GetItemText(1, 2), QString());
    EXPECT_EQ(grid.GetItemText2(1, 2), QString());
    EXPECT_EQ(grid.GetItemState(1, 2), 0);
    EXPECT_EQ(grid.GetItemData(1, 2), 77);
}

// With the percent and sign flags a mark goes in front of the text: "+5" becomes "++5", while "12"
// and "-5", which have no plus, get a minus. The empty value turns into "0.00" only under the
// percent flag.
TEST_F(GridControl, PercentTextsAreStoredWithTheirMark)
{
    TestGrid grid(&frame, 1);
    const std::tuple<const char*, int, const char*> cases[] = {
        {" －", CellWrite::Percent, "0.00"},
        {" －", CellWrite::Percent | CellWrite::ShowSign, "0.00"},
        {"12", CellWrite::Percent | CellWrite::ShowSign, "-12"},
        {"+5", CellWrite::Percent | CellWrite::ShowSign, "++5"},
        {"-5", CellWrite::Percent | CellWrite::ShowSign, "--5"},
        {"12", CellWrite::Percent, "12"},
        {" －", 0, " －"},
    };
    for (const auto& [text, flags, stored] : cases) {
        ASSERT_TRUE(grid.SetItemText(1, 1, text, flags));
        EXPECT_EQ(grid.GetItemText(1, 1), QString(stored)) << text << " " << flags;
        EXPECT_EQ(grid.GetItemText2(1, 1), QString(stored)) << text << " " << flags;
    }
}

// A shrink hides the cut rows at once and releases them later. From 100 rows to 10 leaves 90
// waiting. Growing again must not bring their texts back, so row 50 is empty with the default
// height.
TEST_F(GridControl, ShrunkRowsAreFreedLaterAndGrownRowsAreFresh)
{
    TestGrid grid(&frame, 99);
    grid.SetItemText(50, 1, "+1");
    grid.SetRowCount(10);
    EXPECT_EQ(grid.GetReleasePendingCount(), 90);
    grid.SetRowCount(100);
    EXPECT_EQ(grid.GetItemText(50, 1), QString());
    EXPECT_EQ(grid.GetRowHeight(50), grid.GetDefaultRowHeight());
    grid.SetRowCount(20);
    // From 100 rows to 20 leaves 80. The 90 of the first shrink are no longer counted, or the
    // number would be 170.
    EXPECT_EQ(grid.GetReleasePendingCount(), 80) << "the rows of the first shrink go at the second";
    EXPECT_TRUE(WaitFor([&] { return grid.GetReleasePendingCount() == 0; }, std::chrono::seconds(4)));
}

TEST_F(GridControl, ItemsCarryTheMaskedPartsAndHeaderTitlesAreOnlyDrawn)
{
    struct TitledGrid : TestGrid {
        using TestGrid::TestGrid;
        // Sets a title that is used for drawing only. The header cell keeps its own text, and data
        // rows are not affected.
        void SetTitle(ColumnId id, const QString& title) { m_columnTitles[id] = title; }
    };
    TitledGrid grid(&frame, 2);
    GridCell item{.text = "+7", .state = CellState::ReadOnly, .data = 9, .color = QColor(Qt::green), .image = 3};
    // Three rows exist, so row 5 is refused.
    EXPECT_FALSE(grid.SetItem(5, 1, item));
    // The mask decides what is taken over: the text and the attached value here, but not the
    // read-only state, which the item carries all the same.
    ASSERT_TRUE(grid.SetItem(1, 2, item, GridItemMask::Text | GridItemMask::Parameter));
    EXPECT_EQ(grid.GetItemText(1, 2), QString("+7"));
    EXPECT_EQ(grid.GetItemData(1, 2), 9);
    EXPECT_EQ(grid.GetItemState(1, 2), 0);
    ASSERT_TRUE(grid.SetItem(1, 2, item, GridItemMask::State | GridItemMask::TextColor));
    EXPECT_EQ(grid.GetItemState(1, 2), CellState::ReadOnly);

    GridCell out;
    int format = -1;
    EXPECT_FALSE(grid.GetItem(1, 9, out));
    ASSERT_TRUE(grid.GetItem(1, 2, out, GridItemMask::Default | GridItemMask::State, &format));
    EXPECT_EQ(out.text, QString("+7"));
    EXPECT_EQ(out.data, 9);
    EXPECT_EQ(out.state, CellState::ReadOnly);
    EXPECT_EQ(out.color, std::nullopt) << "a data cell's item has no colour of its own";
    EXPECT_EQ(format, grid.GetColumnObject(2)->GetDataFormat());
    // Asked for the format alone, a header cell gives the header format where a data cell gives
    // the data format.
    ASSERT_TRUE(grid.GetItem(0, 2, out, GridItemMask::Format, &format));
    EXPECT_EQ(format, grid.GetColumnObject(2)->GetHeaderFormat());

    grid.SetTitle(Column::Change, "涨跌幅度");
    EXPECT_EQ(grid.GetItemText(0, 2), grid.GetColumnObject(2)->text);
    EXPECT_EQ(grid.GetItemForDraw(0, 2, {}, false).text, QString("涨跌幅度"));
    EXPECT_EQ(grid.GetItemForDraw(1, 2, {}, false).text, QString("+7"));

    // A copied column takes the texts, values, states and image indexes, and no colours.
    grid.GetCell(1, 2)->image = 3;
    // An index of -1 appends, so the copy of column 2 becomes column 4. A source that does not
    // exist gives -1 and inserts nothing, as the last check shows.
    ASSERT_EQ(grid.InsertGridColumnCopy(2, -1), 4);
    EXPECT_EQ(grid.GetItemText(1, 4), QString("+7"));
    EXPECT_EQ(grid.GetItemData(1, 4), 9);
    EXPECT_EQ(grid.GetItemState(1, 4), CellState::ReadOnly);
    EXPECT_EQ(grid.GetCell(1, 4)->color, std::nullopt);
    EXPECT_EQ(grid.GetItemImage(1, 4), 3);
    EXPECT_EQ(grid.GetColumnWidth(4), grid.GetColumnWidth(2));
    EXPECT_EQ(grid.InsertGridColumnCopy(9, 1), -1);
}

TEST_F(GridControl, PastesAndSaves)
{
    TestGrid grid(&frame, 1);
    grid.ChangeFlags(GridFlag::Editable);
    // Commas and tabs both separate cells. Column 1 gets 1, column 2 gets a quote and 2 without
    // the blank before them, and column 3 gets 3. The 4 has no column left and the 5 no row, so
    // both are dropped.
    ASSERT_TRUE(grid.PasteText({1, 1}, "1, \"2\t3,4\n5\n"));
    ASSERT_TRUE(grid.SaveGridList(home.Path("list.txt")) && grid.SaveGridCsv(home.Path("list.csv")));
    EXPECT_TRUE(home.Read("list.txt").endsWith("\t\r\n\t1\t\"2\t3\t\r\n"));
    // The quote inside the text is doubled and the cell wrapped in quotes, so \"2 is written with
    // three quotes before the 2 and one after it. The empty name leaves nothing before the first
    // comma.
    EXPECT_TRUE(home.Read("list.csv").endsWith("\n,1,\"\"\"2\",3\n"));

    // The picture of the grid is a bitmap of the screen's 32 bits a pixel.
    grid.resize(120, 80);
    ASSERT_TRUE(grid.SaveAsBitmap(home.Path("grid.bmp")));
    const QByteArray bitmap = home.Read("grid.bmp");
    ASSERT_GE(bitmap.size(), 30);
    // In a bitmap file the bits per pixel stand at byte 28, which is why the size is checked
    // first.
    EXPECT_EQ(quint8(bitmap[28]), 32);
    EXPECT_EQ(QImage(home.Path("grid.bmp")).size(), QSize(120, 80));
}

TEST_F(GridControl, AResizedColumnIsStoredOnlyWhenTheUserAgrees)
{
    TestGrid grid(&frame, 3);
    const int before = grid.GetColumnWidth(1);
    // Works out the border's position on each call, because the first drag changes the column's
    // width.
    const auto drag = [&] {
        const QPoint divider = grid.GetCellRect(0, 1).topRight() + QPoint(0, 6);
        QTest::mouseMove(&grid, divider);
        QTest::mousePress(&grid, Qt::LeftButton, {}, divider);
        QTest::mouseMove(&grid, divider + QPoint(40, 0));
        QTest::mouseRelease(&grid, Qt::LeftButton, {}, divider + QPoint(40, 0));
    };
    // Made before the drag, as the question opens within the release and blocks until it is
    // answered.
    NextMessage no("否");
    drag();
    EXPECT_EQ(no.text, "此列宽度已修改，要保存吗");
    // Declined, the column takes the width its definition stores, not the one it had before the drag.
    const int stored = GetColumnDef(Column::Last)->width * grid.GetFontByKind(2).TextWidth("0") + 1;
    EXPECT_NE(stored, before);
    EXPECT_EQ(grid.GetColumnWidth(1), stored);
    // Declining must leave nothing in the settings file either, not just reset the width on the
    // screen.
    EXPECT_TRUE(ReadColumnProperty(Column::Last).isEmpty());

    // The first answerer has stopped its timer, so the second question is left to this one.
    NextMessage yes("是");
    drag();
    EXPECT_GT(grid.GetColumnWidth(1), stored);
    EXPECT_FALSE(ReadColumnProperty(Column::Last).isEmpty());
}

// A divider dragged back to the column's left edge leaves it as narrow as that; a double click on a row's divider
// fits the row to its tallest cell, whichever column holds it.
TEST_F(GridControl, DividersSizeToTheReleaseAndDoubleClicksFitTheCells)
{
    TallColumnGrid grid(&frame, 3);
    const QRect cell = grid.GetCellRect(0, 2);
    NextMessage yes("是");
    QTest::mouseMove(&grid, cell.topRight() + QPoint(0, 6));
    QTest::mousePress(&grid, Qt::LeftButton, {}, cell.topRight() + QPoint(0, 6));
    QTest::mouseMove(&grid, cell.topLeft() + QPoint(2, 6));
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, cell.topLeft() + QPoint(2, 6));
    // The release is 2 pixels right of the column's left edge, and that distance is the new width.
    EXPECT_EQ(grid.GetColumnWidth(2), 2);

    // The taller text is in column 3, while the double click comes in column 0. Fitting only the
    // clicked column would leave the row too low.
    grid.SetItemText(2, 3, "+1.00");
    grid.SetItemText(2, 0, "名");
    const QPoint divider = grid.GetCellRect(2, 0).bottomLeft() + QPoint(8, 0);
    // The pointer is moved onto the border first, so that the grid knows it is there when the
    // double click comes.
    QTest::mouseMove(&grid, divider);
    QTest::mouseDClick(&grid, Qt::LeftButton, {}, divider);
    EXPECT_EQ(grid.GetRowHeight(2), grid.MeasureCell(2, 3).height());
    EXPECT_GT(grid.GetRowHeight(2), grid.MeasureCell(2, 0).height());
}

// A header dropped within half a column's width of a left edge goes before that column; dropped on its own place,
// just right of it or over the far half of the last column it stays.
TEST_F(GridControl, AHeaderDropsBeforeTheColumnWhoseEdgeIsNear)
{
    struct Case {
        int from;
        int edgeOf; ///< the column whose left edge the drop is near; -1: the far half of the last column
        std::vector<ColumnId> after;
    };
    // The drop is 4 pixels left of the named column's edge. Moving column 1 near the edge of 3
    // puts it between 2 and 3; moving 3 near the edge of 1 puts it first after the fixed column.
    // Near the edge of 2, column 1 would go before the column it already precedes, so nothing
    // changes.
    const Case cases[] = {
        {1, 3, {Column::Name, Column::Change, Column::Last, Column::Volume}},
        {3, 1, {Column::Name, Column::Volume, Column::Last, Column::Change}},
        {1, 1, {Column::Name, Column::Last, Column::Change, Column::Volume}},
        {1, 2, {Column::Name, Column::Last, Column::Change, Column::Volume}},
        {1, -1, {Column::Name, Column::Last, Column::Change, Column::Volume}},
    };
    for (const Case& test : cases) {
        TestGrid grid(&frame, 3);
        const QRect last = grid.GetCellRect(0, 3);
        // Subtracting a negative height moves down, so both kinds of drop lie 6 pixels below the
        // header's top. A quarter of the width in from the right is in the last column's far half.
        const QPoint drop = test.edgeOf < 0 ? last.topRight() - QPoint(last.width() / 4, -6)
                                            : grid.GetCellRect(0, test.edgeOf).topLeft() + QPoint(-4, 6);
        QTest::mousePress(&grid, Qt::LeftButton, {}, grid.GetCellRect(0, test.from).center());
        QTest::mouseMove(&grid, drop);
        // Taken while the button is still down, so the grid paints itself in the middle of a drag.
        Screenshot(grid, QString("grid_column_drop_%1_%2").arg(test.from).arg(test.edgeOf));
        QTest::mouseRelease(&grid, Qt::LeftButton, {}, drop);
        std::vector<ColumnId> ids;
        for (int column = 0; column < grid.GetColumnCount(); ++column)
            ids.push_back(grid.GetColumnId(column));
        EXPECT_EQ(ids, test.after) << test.from << " near " << test.edgeOf;
    }
}

// Positions out of range are answered, not errors; a grid without header rows still reports a header's height.
TEST_F(GridControl, OutOfRangeAnswersAndAnEmptySelection)
{
    TestGrid grid(&frame, 3);
    EXPECT_EQ(grid.GetColumnWidth(4), -1);
    EXPECT_EQ(grid.GetRowHeight(4), 0);
    // The four columns are 0 to 3. Index 4 is refused even though it would follow the last one:
    // appending is asked for with -1, which then gives 4.
    EXPECT_EQ(grid.InsertGridColumn(Column::Open, 4), -1);
    EXPECT_EQ(grid.InsertGridColumn(Column::Open, -1), 4);
    EXPECT_EQ(grid.InsertGridColumn(Column::High, 5), -1);
    // An empty selection comes back as bounds that no cell satisfies: the first is the row and
    // column count, 4 and 5, and the last is -1 and -1. Callers can tell it by the first lying
    // behind the last.
    const GridCellRange none = grid.GetSelectionBounds();
    EXPECT_EQ(none.first, (GridCellId{4, 5}));
    EXPECT_EQ(none.last, (GridCellId{-1, -1}));
    grid.SelectAll();
    EXPECT_EQ(grid.GetSelectionBounds().last, (GridCellId{3, 4}));
    grid.DeleteGridColumn(4);
    EXPECT_EQ(grid.GetSelectionBounds().last, (GridCellId{-1, -1})) << "deleting a column ends the selection";

    // Sized from the definitions, the header row is as high as its tallest title needs.
    const int header = grid.GetFixedRowHeight();
    grid.SizeColumnsFromDefs();
    EXPECT_EQ(grid.GetRowHeight(0), grid.GetFontByKind(0).Height() + 4);
    EXPECT_EQ(grid.MeasureHeaderTextHeight(0), grid.GetRowHeight(0));

    // Without fixed rows their sum is 0, yet the header height is still reported, so the two calls
    // are not interchangeable.
    grid.SetFixedRowCount(0);
    EXPECT_EQ(grid.SumFixedRowHeights(), 0);
    EXPECT_EQ(grid.GetFixedRowHeight(), header);
}

// Outside list mode a header click selects its column and puts the focus on the first data row of it; with Shift the
// columns from the focus cell's on; with Ctrl the columns selected before stay selected.
TEST_F(GridControl, AHeaderClickSelectsColumnsFromTheStartCell)
{
    TestGrid grid(&frame, 3);
    // In list mode a header click sorts, as other tests here rely on. Clearing the flag makes it
    // select instead.
    grid.ChangeFlags(0, GridFlag::ListMode);
    grid.Click(2, 1);
    grid.Click(0, 2);
    EXPECT_EQ(grid.GetFocusCell(), (GridCellId{1, 2}));
    EXPECT_EQ(grid.GetSelectionBounds().first, (GridCellId{1, 2}));
    EXPECT_EQ(grid.GetSelectionBounds().last, (GridCellId{3, 2}));
    // The focus is in column 2, so Shift extends from there: columns 2 and 3 with all data rows.
    QTest::mouseClick(&grid, Qt::LeftButton, Qt::ShiftModifier, grid.GetCellRect(0, 3).center());
    EXPECT_EQ(grid.GetSelectionBounds().first, (GridCellId{1, 2}));
    EXPECT_EQ(grid.GetSelectionBounds().last, (GridCellId{3, 3}));

    grid.Click(0, 1);
    QTest::mouseClick(&grid, Qt::LeftButton, Qt::ControlModifier, grid.GetCellRect(0, 3).center());
    // Column 2 lies between the two clicked ones and must stay out, which tells adding a column
    // from extending a range.
    for (const auto [column, selected] : {std::pair{1, true}, {2, false}, {3, true}})
        EXPECT_EQ(bool(grid.GetItemState(2, column) & CellState::Selected), selected) << column;
    grid.Click(0, 2);
    EXPECT_FALSE(grid.GetItemState(2, 1) & CellState::Selected) << "without Ctrl the earlier columns are let go";
}

// With the notify flag the grid tells its owner of a finished edit; without it, nothing.
TEST_F(GridControl, TheOwnerHearsOfEditsOnlyWithTheNotifyFlag)
{
    TestGrid grid(&frame, 3);
    std::vector<std::tuple<int, int, int>> heard;
    QObject::connect(&grid, &CQXGridCtrl::Notified,
                     [&heard](int code, int row, int column) { heard.emplace_back(code, row, column); });
    // Without the flag the call answers 0 and the list of notifications stays empty.
    EXPECT_EQ(grid.SendNotify(1, 1, GridNotify::EndLabelEdit), 0);
    grid.ChangeFlags(GridFlag::Notify);
    // The same edit is finished twice, once with a parent and once without. Only the first is
    // heard, so both the flag and an owner are needed.
    for (const bool withOwner : {true, false}) {
        grid.setParent(withOwner ? &frame : nullptr);
        auto* editor = qobject_cast<QLineEdit*>(grid.CreateCellEditor({2, 1}, 0));
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    EXPECT_EQ(heard, (std::vector<std::tuple<int, int, int>>{{GridNotify::EndLabelEdit, 2, 1}}));
}

// A dragged header shows its picture above every window from the first move right of the press; the release takes
// it away, and a header that was pressed and let go without a move is clicked.
TEST_F(GridControl, ADraggedHeaderShowsItsPictureUntilTheRelease)
{
    TestGrid grid(&frame, 3);
    // Counts the visible top-level windows with the object name of the drag picture, since the
    // test has no pointer to it.
    const auto pictures = [] {
        int shown = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            shown += window->objectName() == "WEKDragWnd" && window->isVisible();
        return shown;
    };
    const QPoint press = grid.GetCellRect(0, 1).center();
    QTest::mousePress(&grid, Qt::LeftButton, {}, press);
    QTest::mouseMove(&grid, press - QPoint(10, 0));
    EXPECT_EQ(pictures(), 0) << "a move to the left does not show it yet";
    QTest::mouseMove(&grid, press + QPoint(10, 0));
    ASSERT_EQ(pictures(), 1);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == "WEKDragWnd") {
            // The picture is as large as the dragged header cell.
            EXPECT_EQ(window->size(), grid.GetCellRect(0, 1).size());
            EXPECT_GT(CountPixels(Screenshot(*window, "grid_drag_picture"), Qt::red, window->rect()), 0);
        }
    }
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, press + QPoint(10, 0));
    EXPECT_EQ(pictures(), 0);
    // The release lies within the pressed column, so only the move in between keeps it from being
    // taken as a click and sorting.
    EXPECT_EQ(grid.ViewState().sortColumn, -1) << "a drag is no click";
    grid.Click(0, 1);
    EXPECT_EQ(grid.ViewState().sortColumn, 1);
}

/// Keeps the cells that an edit was asked for.
struct EditingGrid : TestGrid {
    using TestGrid::TestGrid;
    // Records the request instead of opening an editor, which would take the focus and change what
    // the next click means.
    void BeginCellEdit(GridCellId cell, int, const QString&) override { edits.push_back(cell); }
    std::vector<GridCellId> edits;
};

// A click on the focus cell asks for an edit; a double click does on a scrollable cell (the focus cell's edit) and on a
// fixed-column cell only in list mode.
TEST_F(GridControl, ClicksOnTheFocusAndDoubleClicksAskForAnEdit)
{
    struct Case {
        bool listMode;
        GridCellId clicked;
        std::vector<GridCellId> edits;
    };
    const Case cases[] = {
        {true, {2, 2}, {{2, 2}}},
        {true, {2, 0}, {{2, 0}}},
        {false, {2, 0}, {}},
    };
    for (const Case& test : cases) {
        EditingGrid grid(&frame, 3);
        grid.ChangeFlags(0, test.listMode ? 0 : GridFlag::ListMode);
        const QPoint at = grid.GetCellRect(test.clicked.row, test.clicked.column).center();
        grid.Click(test.clicked.row, test.clicked.column);
        // The click that sets the focus may ask for an edit of its own, and only what the double
        // click asks for is to be compared.
        grid.edits.clear();
        // Sent as a single event: the test library's double click would add presses and releases,
        // which count as clicks on the focus cell.
        QMouseEvent twice(QEvent::MouseButtonDblClick, at, grid.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(&grid, &twice);
        EXPECT_EQ(grid.edits, test.edits) << test.listMode << " " << test.clicked.column;
    }
    EditingGrid grid(&frame, 3);
    // The first click on a cell only moves the focus there, be it from nowhere or from row 3. The
    // second click on the same cell is the one that asks.
    grid.Click(3, 1);
    EXPECT_TRUE(grid.edits.empty());
    grid.Click(2, 1);
    EXPECT_TRUE(grid.edits.empty());
    grid.Click(2, 1);
    EXPECT_EQ(grid.edits, (std::vector<GridCellId>{{2, 1}}));
}

TEST_F(GridControl, ACsvAsksBeforeOverwritingAndPrintingSharesTheRowsOutOverSheets)
{
    TestGrid grid(&frame, 150);
    // The file has to exist, or the grid would have nothing to ask about. Declining returns false
    // and leaves the content as it was.
    const QString path = home.WriteText("list.csv", "old");
    NextMessage no("否");
    EXPECT_FALSE(grid.SaveGridCsv(path));
    EXPECT_EQ(no.text, QString("文件\"%1\"已经存在，确定覆盖吗(Y/N)？").arg(path));
    EXPECT_EQ(home.Read("list.csv"), "old");

    // 150 rows of 20 pixels in pages of 1000 go on 3 sheets of 50 rows each.
    grid.SetRowHeights(20);
    const std::vector<PageRange> pages = grid.SplitRowsIntoPages(1000);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[1].first, 51);
    EXPECT_EQ(pages[2].last, 150);
    // The sheets must cover rows 1 to 150 without a gap or an overlap, so each one starts right
    // after the last row of the one before.
    const std::vector<PageRange> sheets = grid.BeginPrintJob({800, 1100});
    ASSERT_GT(sheets.size(), 1u);
    EXPECT_EQ(sheets.front().first, 1);
    EXPECT_EQ(sheets.back().last, 150);
    for (size_t sheet = 1; sheet < sheets.size(); ++sheet)
        EXPECT_EQ(sheets[sheet].first, sheets[sheet - 1].last + 1);
}

TEST_F(GridControl, APrintedSheetSaysWhichPageOfHowManyItIs)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    TestGrid grid(&frame, 150);
    const QString pdf = home.Path("grid.pdf");
    int sheets = 0;
    {
        // Lives in a block of its own: the writer completes the file when it is destroyed, and
        // that must happen before the text is extracted.
        QPdfWriter writer(pdf);
        // Set before the width and height are read, because both are counted in dots of this
        // resolution.
        writer.setResolution(100);
        // The job is laid out for the same area that is printed on next, so this count must be the
        // total that the sheets name.
        sheets = int(grid.BeginPrintJob({writer.width(), writer.height()}).size());
        ASSERT_GT(sheets, 1);
        ASSERT_TRUE(grid.PrintTo(writer));
    }
    QProcess text;
    text.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(20'000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QString("第 1 页,共 %1 页").arg(sheets))) << printed.left(400).toStdString();
    EXPECT_TRUE(printed.contains(QString("第 %1 页,共 %1 页").arg(sheets)));
}

TEST_F(GridControl, ColumnPropertiesSurviveARestart)
{
    // Three parts instead of seven, so the line is ignored and the column keeps its default name.
    WriteIniString("股票行情字段", "10048", "短;1;2", GetSettingFile("ColProperty.cfg"));
    EXPECT_EQ(GetColumnName(Column::Open), QString("开盘"));
    GetColumnDef(Column::Last)->title = "a;b";
    GetColumnDef(Column::Last)->width = 300;
    // Freeing writes the changed definitions out, and the next request reads them in again, which
    // plays the part of a restart. The width of 300 comes back as 127.
    FreeColumnGroups();
    EXPECT_EQ(GetColumnDef(Column::Last)->width, 127);
    EXPECT_EQ(ReadColumnProperty(Column::Last).split(';').size(), 7);
    // A semicolon separates the parts of a stored line, so the one in the title is replaced by its
    // full-width form. Otherwise the line would split into eight parts instead of seven.
    EXPECT_EQ(GetColumnName(Column::Last), QString("a；b"));
    DeleteColumnDef(Column::Last);
    EXPECT_TRUE(ReadColumnProperty(Column::Last).isEmpty());
    // An id in the internal range gets a definition when it is first asked for. One in the range
    // of an ordinary group without a column of its own gets none.
    EXPECT_EQ(GetColumnDef(11525)->width, 12);
    EXPECT_EQ(GetColumnDef(10099), nullptr);
}

// Ctrl keeps a row selected while it loses the highlight; the widths come from the definitions alone.
TEST_F(GridControl, CtrlUnmarksOnlyTheHighlightAndDefinitionsGiveTheWidths)
{
    TestGrid grid(&frame, 3);
    // Marks rows 1 and 2, then takes the marks off again: row 1 with Ctrl, which keeps it selected
    // without the highlight, and row 2 without, which clears both.
    grid.DrawRowRange(1, 2, true);
    grid.DrawRowRange(1, 1, false, Qt::ControlModifier);
    grid.DrawRowRange(2, 2, false);
    EXPECT_EQ(grid.GetItemState(1, 2) & (CellState::Selected | CellState::RowHighlight), CellState::Selected);
    EXPECT_EQ(grid.GetItemState(2, 2) & (CellState::Selected | CellState::RowHighlight), 0);
    grid.DrawRowRange(0, 0, true);
    EXPECT_EQ(grid.GetItemState(0, 1), 0) << "header rows are never marked";

    // Rows go from 0 to 3, so there is no state to refer to in row 4 and null is returned. A
    // caller has to check before writing through the pointer.
    EXPECT_EQ(grid.GetItemStateRef(4, 0), nullptr);
    *grid.GetItemStateRef(3, 3) = CellState::ReadOnly;
    EXPECT_EQ(grid.GetItemState(3, 3), CellState::ReadOnly);

    grid.MoveFocusCell({1, 1});
    QTest::mouseClick(&grid, Qt::LeftButton, Qt::ControlModifier, grid.GetCellRect(3, 2).center());
    EXPECT_EQ(grid.GetFocusCell().row, 3);
    EXPECT_TRUE(grid.GetItemState(1, 2) & CellState::Selected) << "a Ctrl click adds to the selection";
    EXPECT_FALSE(grid.GetItemState(1, 2) & CellState::RowHighlight);

    grid.SizeColumnsFromDefs();
    const int fixedDigit = grid.GetFontByKind(1).TextWidth("0");
    const int cellDigit = grid.GetFontByKind(2).TextWidth("0");
    // The fixed column counts its characters in digits of one font and the data columns in digits
    // of another, so the same number of characters can give different widths.
    EXPECT_EQ(grid.GetColumnWidth(0), grid.GetColumnObject(0)->GetWidthChars() * fixedDigit);
    for (int column = 1; column < 4; ++column)
        EXPECT_EQ(grid.GetColumnWidth(column), grid.GetColumnObject(column)->GetWidthChars() * cellDigit) << column;
}

// A report that shows titles over its fixed columns keeps their room before its first row, when its columns are sized
// from the definitions alone.
TEST_F(GridControl, ATitleOverAFixedColumnIsWholeWhenSizedFromTheDefinitions)
{
    struct TitledGrid : TestGrid {
        using TestGrid::TestGrid;
        bool ShowsFixedColumnTitles() const override { return true; }
    };
    TitledGrid grid(&frame, 0);
    grid.Header(0).text = "序号";
    // One character is too narrow for the two of the title, so only the rule for titles can make
    // the column wide enough.
    grid.Header(0).SetWidthOverride(1);
    grid.SizeColumnsFromDefs();
    EXPECT_GE(grid.GetColumnWidth(0), grid.GetFontByKind(0).TextWidth("序号"));
    EXPECT_EQ(grid.GetColumnWidth(1), grid.GetColumnObject(1)->GetWidthChars() * grid.GetFontByKind(2).TextWidth("0"));
}

// Only a price column's own text is hit. The change column in row 1, the empty value, a cell
// without text and the header all miss, though the point lies inside the cell. The cell under the
// point is filled in on a miss too.
TEST_F(GridControl, APriceTextIsHitWhereItIsDrawn)
{
    TestGrid grid(&frame, 3);
    grid.InsertGridColumn(Column::BidPrice);
    // Wider than the texts, so that each cell has an empty part left of its right-aligned text
    // where a point can miss.
    grid.SetColumnWidth(1, 120);
    grid.SetColumnWidth(4, 120);
    grid.SetItemText(1, 1, "+12.34");
    grid.SetItemText(1, 2, "+0.12");
    grid.SetItemText(2, 1, GetEmptyValueText());
    grid.SetItemText(1, 4, "-9.50");
    const QRect last = grid.GetCellRect(1, 1);
    const int text = grid.GetCellFont(1, 1).TextWidth("+12.34");
    GridCellId cell;
    struct Case {
        QPoint point;
        bool hit;
        GridCellId cell;
    };
    for (const auto& [point, hit, under] : {
             Case{last.center() + QPoint(last.width() / 2 - 2, 0), true, {1, 1}},
             Case{{last.right() - text - 3, last.center().y()}, true, {1, 1}},
             Case{{last.left() + 2, last.center().y()}, false, {1, 1}},
             Case{grid.GetCellRect(1, 2).center() + QPoint(grid.GetCellRect(1, 2).width() / 2 - 2, 0), false, {1, 2}},
             Case{grid.GetCellRect(2, 1).center() + QPoint(58, 0), false, {2, 1}},
             Case{grid.GetCellRect(3, 1).center(), false, {3, 1}},
             Case{grid.GetCellRect(0, 1).center(), false, {0, 1}},
             Case{grid.GetCellRect(1, 4).center() + QPoint(58, 0), true, {1, 4}},
         }) {
        EXPECT_EQ(grid.HitTestCellText(point, cell), hit) << under.row << "," << under.column;
        EXPECT_EQ(cell, under);
    }
}

TEST(SignedValue, TheSignComparesWithTheReferenceAndAZeroDivisorCountsAsOne)
{
    struct Case {
        double value;
        double reference;
        int divisor;
        int decimals;
        unsigned flags;
        const char* text;
    };
    // The sign tells how the value compares with the reference, not whether it is negative: 5
    // against 9 gives a minus. Equal values get a blank, as does a larger one when the plus is
    // turned off. The divisor scales the number, so 1250 by 100 reads 12.5, and a divisor of 0
    // leaves 7 as it is.
    const Case cases[] = {
        {10, 0, 1, 2, 0, "+10.00"},
        {-3.5, 0, 1, 2, 0, "-3.50"},
        {0, 0, 1, 2, 0, " 0.00"},
        {1250, 0, 100, 1, 0, "+12.5"},
        {7, 0, 0, 0, 0, "+7"},
        {5, 9, 1, 2, NumberFlag::Percent, "-5.00%"},
        {5, 0, 1, 2, NumberFlag::NoPlus, " 5.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatSignedValue(c.value, c.reference, c.divisor, c.decimals, c.flags), c.text) << c.text;
}

TEST_F(GridControl, TheFocusCellsImageScrollPositionsAndSignedTexts)
{
    TestGrid grid(&frame, 60);
    QSize size;
    // No cell has the focus yet, so there is nothing to draw.
    EXPECT_TRUE(grid.MakeFocusCellImage(&size).isNull());
    grid.SetItemText(2, 1, "+12.34");
    grid.MoveFocusCell({2, 1});
    const QPixmap image = grid.MakeFocusCellImage(&size);
    EXPECT_EQ(size, grid.GetCellRect(2, 1).size());
    EXPECT_EQ(image.size(), size);
    EXPECT_GT(CountPixels(image.toImage(), SchemeColor(ColorId::Up).ToQColor()), 0) << "drawn as the grid draws it";

    grid.SetScrollPosSynced(Qt::Vertical, 5);
    // Scroll positions start at 0 and row 0 is the fixed header, so position 5 shows row 6 first.
    // The same offset of one must hold when the position is cut back from 1000.
    EXPECT_EQ(grid.GetGridScrollPos(Qt::Vertical), 5);
    EXPECT_EQ(grid.GetFirstVisibleCell().row, 6);
    grid.SetScrollPosSynced(Qt::Vertical, 1000);
    EXPECT_LT(grid.GetGridScrollPos(Qt::Vertical), 60) << "held within the rows";
    EXPECT_EQ(grid.GetFirstVisibleCell().row, grid.GetGridScrollPos(Qt::Vertical) + 1);
    EXPECT_TRUE(grid.MakeFocusCellImage().isNull()) << "a cell scrolled out has no image";
    // Switching to pages puts the scroll position back to the start, because rows are then reached
    // by page.
    grid.SetPaged(true);
    EXPECT_EQ(grid.GetGridScrollPos(Qt::Vertical), 0);

    QImage picture(200, 30, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    const Font& font = grid.GetFontByKind(2);
    // Column id 1 has no definition, so nothing is drawn and the result is 0. For a registered
    // column the result here is the width of the rectangle.
    EXPECT_EQ(CQXGridCtrl::DrawSignedText(painter, "+1.00", 1, {0, 0, 200, 30}, CellFormat::Right, font), 0);
    EXPECT_EQ(CQXGridCtrl::DrawSignedText(painter, "+1.00", Column::Last, {0, 0, 200, 30}, CellFormat::Right, font),
              200);
    // Painting has to be finished before the picture's pixels are read.
    painter.end();
    EXPECT_GT(CountPixels(picture, SchemeColor(ColorId::Up).ToQColor()), 0);

    // A column text draws by its mark's colour also where the column is not registered, without the mark.
    for (const auto& [text, colour] : {std::pair{QString("+1.00"), SchemeColor(ColorId::Up).ToQColor()},
                                       {"-1.00", SchemeColor(ColorId::Down).ToQColor()}}) {
        QImage cell(200, 30, QImage::Format_RGB32);
        cell.fill(Qt::black);
        QPainter onCell(&cell);
        EXPECT_GT(DrawColumnText(onCell, text, {0, 0, 200, 30}, CellFormat::Right, 1, font), 0) << text.toStdString();
        onCell.end();
        EXPECT_GT(CountPixels(cell, colour), 0) << text.toStdString();
    }
}

// A copy carries the focus stock only; the clipboard's lines go into the rows from the focus cell on.
TEST_F(GridControl, EditKeysCopyTheStockPasteFromTheFocusAndCutTheSelection)
{
    TestGrid grid(&frame, 7);
    QGuiApplication::clipboard()->setText("before");
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before") << "no focus stock, nothing copied";
    EXPECT_EQ(grid.CreateDataSource(), nullptr);

    // Two lines go in from row 5, column 2: 1 and 2 there, 3 and 4 in row 6. The line break at the
    // end must not touch row 7.
    QGuiApplication::clipboard()->setText("1,2\n3\t4\n");
    grid.MoveFocusCell({5, 2});
    QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid.GetItemText(5, 2), "") << "a grid that is not editable takes no paste";
    grid.ChangeFlags(GridFlag::Editable);
    QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
    for (auto [row, column, text] : {std::tuple{5, 2, "1"}, {5, 3, "2"}, {6, 2, "3"}, {6, 3, "4"}, {7, 2, ""}})
        EXPECT_EQ(grid.GetItemText(row, column), text) << row << "," << column;
    EXPECT_TRUE(grid.GetFlags() & GridFlag::Modified);

    grid.MarkSelectedRange({{5, 2}, {5, 3}});
    // The read-only bit is added to the state, since overwriting it would drop the selection that
    // cutting goes by.
    grid.SetItemState(5, 3, grid.GetItemState(5, 3) | CellState::ReadOnly);
    QTest::keyClick(&grid, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(grid.GetItemText(5, 2), "");
    EXPECT_EQ(grid.GetItemText(5, 3), "2") << "a read-only cell keeps its text";
    NextMessage ok("确定");
    // Two failures with different results: a list whose file cannot be made gives 0, a picture
    // that cannot be saved gives -1. Each shows a box, so an answerer must be ready before each
    // call.
    EXPECT_EQ(grid.SaveGridList(home.Path("no-such-folder/list.txt"), 0), 0);
    EXPECT_FALSE(ok.text.isEmpty()) << "the reason the file could not be made is shown";
    NextMessage failed("确定");
    EXPECT_EQ(grid.SaveGridList(home.WriteText("a-file", "x") + "/grid.bmp", CQXGridCtrl::kSavePicture), -1);
    EXPECT_EQ(failed.text, "保存失败");

    // With a focus stock the copy is its 8-byte key as plain text: the market word, low byte first, and the code.
    struct StockGrid : TestGrid {
        using TestGrid::TestGrid;
        const StockRecord* GetFocusStock() const override { return &stock; }
        StockRecord stock{.stockCode = StockCode(0x1101, "600000")};
    } stockGrid(&frame, 2);
    QTest::keyClick(&stockGrid, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    // The market word 0x1101 comes as the bytes 01 and 11, followed by the six digits. The literal
    // is split in two because a hexadecimal escape would otherwise swallow the digits after it.
    EXPECT_EQ(copied->data("text/plain"), QByteArray("\x01\x11"
                                                     "600000",
                                                     8));
}

/// Opens the cell editor where the grid control only asks for an edit.
struct EditorGrid : TestGrid {
    using TestGrid::TestGrid;
    void BeginCellEdit(GridCellId cell, int key, const QString& typed) override
    {
        editor = qobject_cast<QLineEdit*>(CreateCellEditor(cell, key, typed));
    }
    // Turns null when the editor is deleted, so a test can ask whether an edit is still going on.
    QPointer<QLineEdit> editor;
};

TEST_F(GridControl, TheCellEditorEndsOnItsKeysAndGoesOnInTheNextRow)
{
    EditorGrid grid(&frame, 3);
    grid.ChangeFlags(GridFlag::Editable);
    grid.SetItemText(1, 1, "12.5");
    grid.SetItemText(2, 1, "8");
    grid.MoveFocusCell({1, 1});

    // Typed on the cell, 7 replaces its text; the Down arrow stores it and edits the cell below.
    QTest::keyClick(&grid, Qt::Key_7);
    ASSERT_TRUE(grid.editor);
    EXPECT_EQ(grid.editor->text(), "7");
    QTest::keyClick(grid.editor, Qt::Key_Down);
    EXPECT_EQ(grid.GetItemText(1, 1), "7");
    EXPECT_TRUE(grid.GetFlags() & GridFlag::Modified);
    EXPECT_EQ(grid.GetFocusCell(), (GridCellId{2, 1}));
    ASSERT_TRUE(grid.editor);
    EXPECT_EQ(grid.editor->selectedText(), "8") << "an arrow that starts an edit selects the whole text";

    // Esc after typing leaves the old text and the grid unmodified.
    QTest::keyClick(grid.editor, Qt::Key_Escape);
    grid.ChangeFlags(0, GridFlag::Modified);
    QTest::keyClick(&grid, Qt::Key_5);
    QTest::keyClick(grid.editor, Qt::Key_Escape);
    EXPECT_EQ(grid.GetItemText(2, 1), "8");
    EXPECT_FALSE(grid.GetFlags() & GridFlag::Modified);

    for (int key : {Qt::Key_Home, Qt::Key_End, Qt::Key_Space, Qt::Key_PageUp}) {
        // These keys start an edit without replacing the text: all of it is selected, as after an
        // arrow.
        grid.BeginCellEdit({2, 1}, key, {});
        EXPECT_EQ(grid.editor->selectedText(), "8") << key;
        QTest::keyClick(grid.editor, Qt::Key_Escape);
    }

    // Started by the mouse, the arrows move the caret and end the edit only with Ctrl.
    grid.BeginCellEdit({2, 1}, 0, {});
    // A pointer of its own, because the grid's member may be set to a new editor once this one
    // ends.
    QPointer<QLineEdit> editor = grid.editor;
    QTest::keyClick(editor, Qt::Key_Left);
    EXPECT_TRUE(editor && editor->isVisible());
    EXPECT_EQ(editor->cursorPosition(), 0);
    QTest::keyClick(editor, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_TRUE(!editor || !editor->isVisible());

    // A long text widens the editor up to the grid's right edge and no further.
    grid.BeginCellEdit({2, 1}, 0, {});
    const int before = grid.editor->width();
    QTest::keyClicks(grid.editor, "1234567890");
    EXPECT_GT(grid.editor->width(), before);
    // Far more digits than fit, so the editor's right edge must stop at the grid's last pixel.
    QTest::keyClicks(grid.editor, QString(200, '9'));
    EXPECT_EQ(grid.editor->geometry().right(), grid.width() - 1);
}

TEST_F(GridControl, ACustomStocksCodeInAFixedColumnTakesTheHeaderColour)
{
    TestGrid grid(&frame, 2);
    grid.SetItemText(1, 0, "600000");
    grid.SetItemText(2, 0, "000001");
    // The block is stored first and the set of codes refreshed after it, as the colouring goes by
    // that set.
    ASSERT_TRUE(BlockFileOp(kSelfBlockName, BlockOp::Replace, {{StockCode(0x1101, "600000")}}));
    RefreshSelfBlockNameSet();
    EXPECT_TRUE(IsSelfBlockStockCode("600000"));
    EXPECT_FALSE(IsSelfBlockStockCode("000001"));
    ColorProperty& headerItem = *GetPublicData()->GetColorItem(ColorId::ReportHeaderText);
    // A colour that differs from the fixed text's makes the two countable apart. The old one is
    // put back right after the screenshot, before a check can end the test.
    const Color before = std::exchange(headerItem.color, Color(0x00FFFF));
    const QImage shot = Screenshot(grid, "grid_custom_code");
    headerItem.color = before;
    const QColor header = Color(0x00FFFF).ToQColor();
    const QColor fixed = SchemeColor(ColorId::ReportFixedText).ToQColor();
    ASSERT_NE(header, fixed);
    // Both rows are compared with each other, not with a fixed number, so a few stray pixels of
    // either colour do not decide the result.
    EXPECT_GT(CountPixels(shot, header, grid.GetCellRect(1, 0)), CountPixels(shot, header, grid.GetCellRect(2, 0)));
    EXPECT_LT(CountPixels(shot, fixed, grid.GetCellRect(1, 0)), CountPixels(shot, fixed, grid.GetCellRect(2, 0)));
    // Empties the block and the set again, which other tests would otherwise find filled.
    BlockFileOp(kSelfBlockName, BlockOp::Replace, {});
    RefreshSelfBlockNameSet();
}

/// Lets a test set the sorted column's flags.
struct CompareGrid : TestGrid {
    using TestGrid::TestGrid;
    int Compare(int flags, const QString& a, const QString& b)
    {
        // The comparison goes by the flags in the view state, so they must be in place before it
        // is called.
        ViewState().sortColumnFlags = flags;
        return CompareItems(a, b);
    }
};

TEST_F(GridControl, SortComparisonsPageDownFromTheLastRowAndAnUnsortableColumn)
{
    CompareGrid grid(&frame, 60);
    constexpr int kNumber = ColumnFlag::Number;
    struct Case {
        int flags;
        const char* first;
        const char* second;
        int order;
    };
    // For numbers 1 means that the first is the smaller: 9 against 10.5 gives 1, and -3 against 2
    // does too, until absolute sorting makes it 3 against 2 and gives -1. For texts the smaller
    // gives -1, so "+9" gets its 1 there because the character 9 follows 1. Marks do not count:
    // "++5" equals "+5".
    for (const auto& [flags, first, second, order] : {
             Case{kNumber, "++5", "+5", 0},
             Case{kNumber, "+9", "+10.5", 1},
             Case{kNumber, "+10.5", "+9", -1},
             Case{ColumnFlag::Integer, "-3", "2", 1},
             Case{kNumber | ColumnFlag::SortAbsolute, "-3", "2", -1},
             Case{0, "++a", "+a", 0},
             Case{0, "+9", "+10.5", 1},
             Case{0, "abc", "abd", -1},
         })
        EXPECT_EQ(grid.Compare(flags, first, second), order) << flags << " " << first << " " << second;

    // The focus on the last row while the view is at the top: Page Down wraps to the first data row.
    grid.MoveFocusCell({60, 1});
    // Moving the focus by call did not scroll, so the focus is far below the view. This is the
    // state that the key press needs.
    ASSERT_EQ(grid.GetFirstVisibleCell().row, 1);
    QTest::keyClick(&grid, Qt::Key_PageDown);
    EXPECT_EQ(grid.GetFocusCell().row, 1);
    EXPECT_EQ(grid.GetFirstVisibleCell().row, 1);

    grid.SetItemText(1, 1, "+2");
    grid.SetItemText(2, 1, "+1");
    CQXGridCell* header = const_cast<CQXGridCell*>(grid.GetColumnObject(1));
    header->ChangeFlags(ColumnFlag::NotSortable);
    EXPECT_FALSE(grid.SortByColumn(1, true, true));
    EXPECT_EQ(grid.GetItemText(1, 1), "+2");
    // Clears the flag again, as the second argument names the flags to take away.
    header->ChangeFlags(0, ColumnFlag::NotSortable);
}

// A text column's first header click puts the largest text first and takes the selection away; without a focus
// cell the keys start from the header row above the first data row, where Page Up does nothing.
TEST_F(GridControl, ANameSortsLargestFirstAndKeysWithoutAFocusStartAboveTheFirstRow)
{
    TestGrid grid(&frame, 3);
    int row = 1;
    for (const char* text : {"b", "c", "a"})
        grid.SetItemText(row++, 0, text);
    grid.MarkSelectedRange({{2, 1}, {3, 2}});
    grid.Click(0, 0);
    EXPECT_EQ(grid.GetItemText(1, 0) + grid.GetItemText(2, 0) + grid.GetItemText(3, 0), "cba");
    EXPECT_FALSE(grid.GetItemState(3, 2) & CellState::Selected) << "the sort clears the selection";

    // Without a focus the keys start at row 0, column 1. Page Up cannot go higher and stays in the
    // header row, and Down reaches the first data row from there.
    grid.ClearSelectionAndFocus();
    QTest::keyClick(&grid, Qt::Key_PageUp);
    EXPECT_EQ(grid.GetFocusCell(), (GridCellId{0, 1}));
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.GetFocusCell(), (GridCellId{1, 1}));
}

TEST_F(GridControl, ASevenPartValueRenamesAndWidensButAnInternalColumnKeepsItsTitle)
{
    // Starts from the defaults. The next request for a definition builds the groups again from the
    // settings file.
    FreeColumnGroups();
    const QString path = GetSettingFile("ColProperty.cfg");
    GridColumnDef defaults = *GetColumnDef(Column::Last);
    WriteColumnProperty(Column::Last, defaults);
    // Seven parts, with the title first and the width last. The numbers are decimal: 117 is the
    // mask 0x75 and 38 the format 0x26, as the table of exceptions has them.
    EXPECT_EQ(ReadColumnProperty(Column::Last), "现价;117;38;-1;-1;-1;8") << "a definition as registered";
    FreeColumnGroups();
    EXPECT_EQ(ReadIniString("股本数据", "11159", path), "A2转配股;117;38;-1;-1;-1;8")
        << "a group torn down writes every definition back";

    // Written while the groups are torn down, because the lines are read when the definitions are
    // built. Written later, they would go unnoticed.
    WriteIniString("股票行情字段", "10049", "新价;117;38;-1;-1;-1;10", path);
    WriteIniString("内部使用", "11530", "别名;117;38;-1;-1;-1;5", path);
    WriteIniString("股票行情字段", "10048", "短;1;2", path);
    EXPECT_EQ(GetColumnName(Column::Last), "新价");
    EXPECT_EQ(GetColumnDef(Column::Last)->width, 10);
    EXPECT_EQ(GetColumnName(Column::Open), "开盘") << "fewer than seven parts leave the defaults";
    // The stored line gives this internal column its width of 5, but the title stays the id, not
    // the stored name.
    GridColumnDef* internal = GetColumnDef(11530);
    ASSERT_NE(internal, nullptr);
    EXPECT_EQ(internal->width, 5);
    EXPECT_EQ(internal->title, "11530");
    // A second request must return the same object, since callers keep pointers to definitions.
    EXPECT_EQ(GetColumnDef(11530), internal) << "made once";
    EXPECT_EQ(GetColumnDef(11531)->width, 12);
    EXPECT_EQ(GetColumnDef(11300), nullptr);
    EXPECT_FALSE(IsColumnRegistered(11300)) << "nothing is made outside the internal range";
    EXPECT_EQ(GetColumnName(9999), "无");
    EXPECT_EQ(CQXGridCell(9999).GetWidthChars(), 7);
    EXPECT_EQ(GetColumnFlagsWord(9999), nullptr);
    *GetColumnExtraWord(Column::Last) = CellFormat::Center;
    EXPECT_EQ(CQXGridCell(Column::Last).GetHeaderFormat(), CellFormat::Center);
    // Fields that are not given take the defaults for mask, format and colour, while the width of
    // 9 is kept.
    const GridColumnDef made = MakeColumnDefFrom({.title = "t", .width = 9});
    EXPECT_EQ(std::tuple(made.cellMask, made.format, made.colorId, made.width), std::tuple(0x75, 0x26, -1, 9));
}

// The registry as it is built: groups in their order with their ranges and counts, and one row for each column
// whose definition differs from the defaults.
TEST_F(GridControl, TheRegistryHoldsItsGroupsAndTheExceptionsToTheDefaults)
{
    struct Group {
        const char* name;
        ColumnId first;
        ColumnId last;
        ColumnGroupKind kind;
        // Counts the columns defined, not the ids reserved: the first group has room for 100 and
        // holds 50. The internal group starts with none, as its columns are made on request.
        size_t count;
    };
    const Group groups[] = {
        {"股票行情字段", 10000, 10099, ColumnGroupKind::Ordinary, 50},
        {"Pyrel", 11757, 11807, ColumnGroupKind::UserDefined, 19},
        {"明细表", 11000, 11150, ColumnGroupKind::Ordinary, 47},
        {"股票扩展行情", 10101, 10150, ColumnGroupKind::Ordinary, 26},
        {"股本数据", 11151, 11170, ColumnGroupKind::Ordinary, 9},
        {"财务数据", 11172, 11221, ColumnGroupKind::Ordinary, 28},
        {"期货行情", 10152, 10201, ColumnGroupKind::Ordinary, 32},
        {"资讯/EMAIL字段", 11726, 11755, ColumnGroupKind::Information, 23},
        {"联动分析", 11223, 11322, ColumnGroupKind::Ordinary, 51},
        {"自定义", 11324, 11523, ColumnGroupKind::UserDefined, 200},
        {"内部使用", 11525, 11724, ColumnGroupKind::Internal, 0},
    };
    const std::span<GridColumnGroup> built = GetColumnGroups();
    ASSERT_EQ(built.size(), std::size(groups));
    for (size_t i = 0; i < built.size(); ++i) {
        EXPECT_EQ(built[i].name, groups[i].name);
        EXPECT_EQ(std::pair(built[i].firstId, built[i].lastId), std::pair(groups[i].first, groups[i].last));
        EXPECT_EQ(built[i].kind, groups[i].kind) << groups[i].name;
        EXPECT_EQ(built[i].columns.size(), groups[i].count) << groups[i].name;
    }
    // The ids between two neighbouring groups, and one on either side of them all, belong to no
    // group. A range that ran one id too far would show here.
    for (ColumnId none : {10100, 10151, 11171, 11222, 11323, 11524, 11725, 11756, 9999, 11808})
        EXPECT_TRUE(GetColumnGroupName(none).isEmpty()) << none;

    struct Def {
        ColumnId id;
        int mask;
        int format;
        int headerFormat; ///< -1: as the first header cell sets it
        int colorId;
        int width;
    };
    const Def defs[] = {
        {10049, 0x75, 0x26, -1, -1, 8}, {10047, 0x75, 0x27, -1, -1, 8},   {10058, 0x75, 0x27, -1, -1, 8},
        {11272, 0x75, 0x27, -1, -1, 8}, {11273, 0x75, 0x27, -1, -1, 8},   {10075, 0x75, 0x26, -1, 2, 8},
        {10077, 0x75, 0x26, -1, 2, 8},  {11082, 0x75, 0x26, -1, -1, 9},   {11087, 0x75, 0x26, -1, -1, 9},
        {11066, 0x75, 0x26, 2, -1, 9},  {11067, 0x75, 0x26, 2, -1, 9},    {11069, 0x75, 0x26, 2, -1, 11},
        {11068, 0x75, 0x27, 0, -1, 25}, {11070, 0x75, 0x27, 2, -1, 25},   {11080, 0x75, 0x24, -1, -1, 8},
        {11081, 0x26, 0x26, -1, -1, 8}, {11324, 0x75, 0x26, 0x26, -1, 8}, {11523, 0x75, 0x26, 0x26, -1, 8},
    };
    for (const auto& [id, mask, format, headerFormat, colorId, width] : defs) {
        const GridColumnDef* def = GetColumnDef(id);
        ASSERT_NE(def, nullptr) << id;
        EXPECT_EQ(std::tuple(def->cellMask, def->format, def->colorId, def->width),
                  std::tuple(mask, format, colorId, width))
            << id;
        // The header format is compared only where the table names one.
        if (headerFormat != -1)
            EXPECT_EQ(def->headerFormat, headerFormat) << id;
    }
    EXPECT_EQ(GetColumnDef(11324)->displayFlags, 0x175);
    EXPECT_EQ(GetColumnName(11090), "日期");
    EXPECT_EQ(GetColumnName(11091), "送股");
    // Two columns without a name of their own: their title is the id.
    EXPECT_EQ(GetColumnName(11080), "11080");
    EXPECT_EQ(GetColumnName(11081), "11081");
}

// A column without a definition keeps 7 characters and the default data format whatever it is told; a group name
// is taken once; deleting a definition removes it from its group, the file and the profile.
TEST_F(GridControl, AColumnWithoutADefinitionKeepsItsDefaultsAndADeletedOneLeavesTheFile)
{
    FreeColumnGroups();
    ASSERT_TRUE(WriteColumnProperty(Column::Last, *GetColumnDef(Column::Last)));
    EXPECT_EQ(ReadColumnProperty(Column::Last), "现价;117;38;-1;-1;-1;8");

    // An id outside every group, so this header cell has no definition to read from or write to.
    // Setting a width or a format is accepted but changes nothing.
    CQXGridCell loose(9999);
    ASSERT_EQ(loose.GetColumnDef(), nullptr);
    EXPECT_EQ(loose.SetWidthChars(20), nullptr);
    EXPECT_EQ(loose.GetWidthChars(), 7);
    loose.SetFormat(CellFormat::Left, true);
    EXPECT_EQ(loose.GetDataFormat(), int(CellFormat::Default));
    EXPECT_EQ(*loose.MaskRef(), kDefaultItemMask);
    CQXGridCell price(Column::Last);
    // The reference leads into the shared definition, so a change made through it would be seen by
    // every cell of the column.
    EXPECT_EQ(price.MaskRef(), &GetColumnDef(Column::Last)->cellMask);
    const GridCell cell;
    // An item without a header and one whose header has no definition must both fall back to the
    // same defaults.
    for (const CQXGridCell* header : std::initializer_list<const CQXGridCell*>{nullptr, &loose}) {
        const GridItem item{.row = 1, .column = 0, .rect = {}, .cell = cell, .header = header, .printing = false};
        EXPECT_EQ(item.GetMask(), 0x75);
        EXPECT_EQ(item.GetFormat(), 0x26);
    }
    // Changed in the definition after the header cell was made: the item reads it at the time it
    // is asked.
    GetColumnDef(Column::Last)->cellMask = 0x31;
    const GridItem priced{.row = 1, .column = 0, .rect = {}, .cell = cell, .header = &price, .printing = false};
    EXPECT_EQ(priced.GetMask(), 0x31);
    EXPECT_EQ(priced.GetFormat(), GetColumnDef(Column::Last)->format);

    // A name that is taken and an empty name are both refused, so each group can be found by its
    // name.
    EXPECT_FALSE(AddColumnGroup("股票行情字段", NewColumnGroup()));
    EXPECT_FALSE(AddColumnGroup("", NewColumnGroup()));

    // Puts an entry for the same column into the profile as well, so that the deletion can be seen
    // to clear both places.
    ASSERT_TRUE(WriteProfileString("股票行情字段", "10049", "x"));
    ASSERT_TRUE(WriteColumnProperty(Column::Last, *GetColumnDef(Column::Last)));
    DeleteColumnDef(Column::Last);
    EXPECT_FALSE(IsColumnRegistered(Column::Last));
    EXPECT_TRUE(ReadColumnProperty(Column::Last).isEmpty());
    EXPECT_TRUE(GetProfileString("股票行情字段", "10049").isEmpty());
}

// Right goes to the last visible column first and then on, one column a press; Left to the column before the first
// visible one.
TEST_F(GridControl, RightAndLeftMoveTheFocusColumnBeforeTheyScroll)
{
    TestGrid grid(&frame, 3);
    for (ColumnId id : {Column::Open, Column::High, Column::Low, Column::Amount})
        grid.InsertGridColumn(id);
    for (int column = 0; column < grid.GetColumnCount(); ++column)
        grid.SetColumnWidth(column, 60);
    // 240 pixels show the fixed column and columns 1 to 3, so the last visible column is 3.
    grid.resize(60 * 4, grid.height()); // the fixed column and three whole columns show
    grid.MoveFocusCell({2, 1});
    const int last = grid.GetVisibleCellRange().last.column;
    ASSERT_EQ(grid.GetFirstVisibleCell().column, 1);
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.GetFocusCell(), (GridCellId{2, last}));
    EXPECT_EQ(grid.GetFirstVisibleCell().column, 1) << "no scrolling yet";
    // The focus is now on the last visible column, so this press goes to column 4 and scrolls by
    // one. Left then picks column 1, just before the first visible column 2, and scrolls back.
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.GetFocusCell().column, last + 1);
    EXPECT_EQ(grid.GetFirstVisibleCell().column, 2);
    QTest::keyClick(&grid, Qt::Key_Left);
    EXPECT_EQ(grid.GetFocusCell().column, 1);
    EXPECT_EQ(grid.GetFirstVisibleCell().column, 1);
    QTest::keyClick(&grid, Qt::Key_Left);
    EXPECT_EQ(grid.GetFocusCell().column, 1) << "the fixed column is not a target";

    // Column 4 now shows 20 of its 60 pixels and counts as the last visible one. The focus goes
    // straight to it from column 1, and the scroll brings it into view whole.
    grid.resize(60 * 4 + 20, grid.height()); // a fourth column shows in part at the right edge
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.GetFocusCell().column, 4);
    EXPECT_EQ(grid.GetFirstVisibleCell().column, 2) << "a target at the right edge scrolls one column";
}

} // namespace
} // namespace kav
