/*
 * Drives the option board through its real window. Quotes are packed as raw records, handed over
 * with SetQuotes and laid out by BuildBoard, after which the tree's header and cells are read
 * back. Other tests scroll the board, switch its mode, offer it underlyings and open it twice by
 * the command. The fixture supplies a settings home and sample markets, and message boxes are
 * answered by a ModalAnswerer put in place before the call that raises them.
 */
#include "dialogs/tools/option_board_dialog.h"
#include "foundation/pages/drag_data.h"
#include "platform/bytes.h"
#include "tests/drawbase/support/settings_home.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/screenshot.h"
#include "tests/uikit/support/modal_answerer.h"
#include "uikit/lists/cell_list.h"
#include "uikit/support/control_id.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace kav {
namespace {

using M = SampleMarkets;

class OptionBoard : public test::SettingsHome {
protected:
    SampleMarkets markets;
};

// Packs one quote record. The zero filling carries the writer to fixed offsets, so the later
// fields land at the same place whatever was written before them, and the whole record is 83 bytes
// long.
QByteArray Quote(const char* key, char kind, float strike, float bid, float ask, float bidQuantity)
{
    ByteWriter out;
    out.FullText(QString(key), 14).U8(quint8(kind)).F32(strike);
    while (out.Size() < 43)
        out.U8(0);
    // Starting at offset 43, the four-byte floats put the bid at 43, the ask at 47, the bid
    // quantity at 51 and a constant 7 at 55.
    out.F32(bid).F32(ask).F32(bidQuantity).F32(7);
    while (out.Size() < 83)
        out.U8(0);
    return out.Take();
}

TEST_F(OptionBoard, TheBoardShowsItsTitlesAndTheLinesOfAMonth)
{
    CRukQZReportDlg board;
    board.ShowWindow();
    // The board is the cell-colour list under its locked flat header.
    const auto* list = qobject_cast<const CCellListCtrl*>(FindControl<QWidget>(&board, 1001));
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->Header()->IsLocked());
    EXPECT_EQ(board.Board().columnCount(), 15);
    EXPECT_EQ(board.Board().headerItem()->text(7), "行使价");
    EXPECT_EQ(board.Board().topLevelItemCount(), 0); // no months: titles only
    board.BuildBoard(3);
    EXPECT_EQ(board.Board().headerItem()->text(0), "前未平仓合约");
    EXPECT_EQ(board.Board().columnWidth(14), 100);

    // The first two quotes share key and strike and differ in kind, so they fold into one row; K2
    // has a call and no put. Three quotes thus give two rows. The month's range counts both ends:
    // 0 to 2 covers all three.
    board.SetQuotes({{Quote("K1", 'C', 20, 1.5, 1.6, 10)},
                     {Quote("K1", 'P', 20, 0.5, 0.6, 3)},
                     {Quote("K2", 'C', 22, 0.8, 0.9, 4)}},
                    {{.value = 202401, .first = 0, .last = 2}});
    board.BuildBoard(0);
    ASSERT_EQ(board.Board().topLevelItemCount(), 2);
    const QTreeWidgetItem* first = board.Board().topLevelItem(0);
    // The strike stands in column 7, with the call's figures to its left and the put's to its
    // right.
    EXPECT_EQ(first->text(7), "20.00");
    EXPECT_EQ(first->text(3), "1.50");
    EXPECT_EQ(first->text(4), "10");
    EXPECT_EQ(first->text(11), "0.50");
    EXPECT_EQ(first->text(14), "0.50");
    Screenshot(board, "option-board");
}

TEST_F(OptionBoard, TheSideCaptionsStandOverTheirHalvesAsTheBoardScrolls)
{
    CRukQZReportDlg board;
    board.ShowWindow();
    EXPECT_EQ(board.Caption().text(), "指数期货报价") << "the text it is made with, until the mode changes";
    board.BuildBoard(3); // wider than the board
    // At its smallest size the window cannot show all columns, which gives the scroll bar a range.
    // The assertion below makes sure that a scroll to 20 is not clamped to less.
    board.resize(board.minimumSizeHint());
    QApplication::processEvents();
    ASSERT_GT(board.Board().horizontalScrollBar()->maximum(), 20);
    // Section positions are relative to the viewport and move with scrolling, so the midpoint is
    // mapped into the dialog, where the label centres are measured too.
    const auto middleOf = [&board](int first, int last) {
        const QHeaderView& header = *board.Board().header();
        const int from = header.sectionViewportPosition(first);
        const int to = header.sectionViewportPosition(last) + header.sectionSize(last);
        return board.Board().viewport()->mapTo(&board, QPoint((from + to) / 2, 0)).x();
    };
    const auto centreOf = [&board](const QLabel& label) { return label.mapTo(&board, label.rect().center()).x(); };
    for (const int scrolled : {0, 20}) {
        board.Board().horizontalScrollBar()->setValue(scrolled);
        QApplication::processEvents();
        // The strike column 7 counts with the right half. One pixel is allowed for the halving of
        // whole numbers.
        EXPECT_NEAR(centreOf(board.SideCaption(true)), middleOf(0, 6), 1) << scrolled;
        EXPECT_NEAR(centreOf(board.SideCaption(false)), middleOf(7, 14), 1) << scrolled;
    }
    board.SwitchMode();
    EXPECT_EQ(board.Caption().text(), "股票期权报价");
}

TEST_F(OptionBoard, UnderlyingsComeFromHongKongOnlyAndStockOptionsKeepTwenty)
{
    CRukQZReportDlg board;
    board.ShowWindow();
    const QComboBox& underlyings = *FindControl<QComboBox>(&board, 1006);
    // The count is taken before the drop, because the list may already hold entries when the board
    // opens.
    const int shown = underlyings.count();
    {
        test::ModalAnswerer user(DialogResult::Ok);
        board.OnCompileDragData(DragKind::Stock, DragDataInfo::ForStock(M::kPufa));
        EXPECT_EQ(user.Texts(), QStringList{"请选择港股市场"});
    }
    EXPECT_EQ(underlyings.count(), shown) << "a Shanghai stock changes nothing";
    EXPECT_TRUE(board.StockOptions().size() <= std::size_t(CRukQZReportDlg::kMaxStockOptions));
    FindControl<QPushButton>(&board, 10351)->click();
    EXPECT_EQ(board.GetMode(), 1);
    // One code more than the limit is added, numbered from 00000 and padded to five digits. The
    // oldest, 00000, drops out, so 00001 is at the front.
    for (int i = 0; i < CRukQZReportDlg::kMaxStockOptions + 1; ++i)
        board.AddUnderlying(M::Stock(StockCode(0x2200, QString("%1").arg(i, 5, 10, QChar('0'))), "期权"));
    ASSERT_EQ(board.StockOptions().size(), std::size_t(CRukQZReportDlg::kMaxStockOptions));
    EXPECT_EQ(board.StockOptions().front().stockCode, StockCode(0x2200, "00001"));
    FindControl<QPushButton>(&board, 10351)->click();
    EXPECT_EQ(board.GetMode(), 0);
}

TEST_F(OptionBoard, ASecondCommandOnlyBringsTheOpenBoardForward)
{
    QWidget origin;
    CRukQZReportDlg* board = ShowOptionBoard(&origin);
    ASSERT_TRUE(board);
    // Leaving the starting mode marks this board, so the checks below can tell a kept board from a
    // new one.
    FindControl<QPushButton>(board, 10351)->click();
    EXPECT_EQ(ShowOptionBoard(&origin), board);
    EXPECT_EQ(board->GetMode(), 1) << "the open board keeps its state";
    board->close();
    // Events run after the close so that the board is gone before the command is given again; the
    // old pointer is not used from here on.
    QApplication::processEvents();
    CRukQZReportDlg* again = ShowOptionBoard(&origin);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetMode(), 0) << "closing cleared the program's board";
    again->close();
}

} // namespace
} // namespace kav
