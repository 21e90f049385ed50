/*
 * Exercises the dialog that edits the index tickers of the status bar, and the ways to open it. A
 * case builds the index set, opens the dialog on it, works its four lists through focus and
 * buttons, then closes it with accept() or reject() and reads the set, the caller's variables or
 * the stored file. TempHome and SampleMarkets come first in each case, because the set and the
 * lookups made afterwards depend on both. The last case leaves the dialog and follows the news
 * ticker's shown state across two windows.
 */
#include "bars/status/index_dialog.h"

#include "bars/frame_bars.h"
#include "bars/status/index_tickers.h"
#include "bars/status/status_bar.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "platform/scoped_hook.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/uikit/support/modal_answerer.h"
#include "uikit/lists/drag_list_box.h"
#include "uikit/support/control_id.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kav {
namespace {

// An empty list gives an empty string, so a failed expectation reports a mismatch instead of
// reading row 0 of a list without rows.
QString FirstText(const CDragListBoxEx& list)
{
    return list.count() > 0 ? list.GetText(0) : QString();
}

TEST(IndexDialog, EditsTheTickersOfTheGroupAndKeepsThemOverARestart)
{
    TempHome home;
    SampleMarkets markets;
    {
        // The scope destroys the set and the dialog before the reload below, so what the second
        // set holds can only have come from the file.
        CUserDefIndexSet set;
        set.GetCurrentIndex().FillDefaults();
        QString interval = "0";
        // Only the interval is passed. The pointers for the two check boxes keep their defaults,
        // which is why the boxes are expected to be disabled.
        CDlgIndexUserDef dialog(set, &interval);
        EXPECT_EQ(dialog.windowTitle(), "指数条设置");
        EXPECT_TRUE(FirstText(dialog.List(1)).contains("深证成指"));
        EXPECT_EQ(dialog.List(2).count(), 0) << "an index that the code table lacks stays empty";
        // The dialog's controls stand whether or not the caller keeps their values; those that nobody keeps are
        // disabled.
        ASSERT_NE(FindControl<QLineEdit>(&dialog, CDlgIndexUserDef::kInterval), nullptr);
        EXPECT_TRUE(FindControl<QLineEdit>(&dialog, CDlgIndexUserDef::kInterval)->isEnabled());
        for (const int box : {CDlgIndexUserDef::kShowThird, CDlgIndexUserDef::kShowFourth}) {
            ASSERT_NE(FindControl<QCheckBox>(&dialog, box), nullptr);
            EXPECT_FALSE(FindControl<QCheckBox>(&dialog, box)->isEnabled()) << box;
        }
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

        EXPECT_FALSE(dialog.AddStock("600519")) << "no list has had the focus";
        // Keyboard focus takes effect only in the active window, and the dialog learns its current
        // list from the focus.
        dialog.activateWindow();
        dialog.List(2).setFocus();
        ASSERT_EQ(dialog.GetCurrentList(), &dialog.List(2));
        // A refused code must leave no row behind. If it did, the list would hold three rows, and
        // moving row 1 to the top below would bring up 600519 instead of 平安银行.
        EXPECT_FALSE(dialog.AddStock("999999"));
        EXPECT_TRUE(dialog.AddStock("600519"));
        // AddStock takes a name as well as a code.
        EXPECT_TRUE(dialog.AddStock("平安银行"));
        // The second one dragged before the first is what the ticker shows.
        dialog.List(2).Dropped(1, 0);
        EXPECT_TRUE(FirstText(dialog.List(2)).contains("平安银行"));

        dialog.List(1).setFocus();
        // Deleting needs both a current list, which the focus gives, and a current row in it.
        dialog.List(1).setCurrentRow(0);
        dialog.DeleteSelected();
        EXPECT_EQ(dialog.List(1).count(), 0);
        FindControl<QLineEdit>(&dialog, CDlgIndexUserDef::kInterval)->setFocus();
        EXPECT_EQ(dialog.GetCurrentList(), nullptr) << "the interval edit leaves no list current";
        // Accepting hands the first row of each list to the set, so entry 2 becomes 平安银行 and
        // 600519, now in row 1, is not kept as its ticker.
        dialog.accept();
    }
    CUserDefIndexSet restarted;
    ASSERT_TRUE(restarted.Load());
    const UserDefIndexRecord& record = restarted.GetCurrentIndex();
    EXPECT_EQ(record.entries[2].stockCode, SampleMarkets::kPingan);
    // A market type of 0 marks an entry without a stock. Entry 0, whose list was not touched, is
    // the counterpart on the next line.
    EXPECT_EQ(record.entries[1].stockCode.marketType, 0) << "an emptied list empties its ticker";
    EXPECT_NE(record.entries[0].stockCode.marketType, 0);

    // Saved again as it is, at the next start, the file is not written: it keeps its time.
    const QString path = GetDataPath(DataPathKind::UserDefineIndex);
    // An hour in the past, so that a rewrite would show: it would stamp the file with the present
    // time.
    const QDateTime written = QDateTime::currentDateTime().addSecs(-3600);
    {
        // ReadWrite keeps the content, where WriteOnly alone would truncate it. The braces close
        // the file before the set looks at it again.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    // Choosing the group already in use goes through the saving path and still reports success,
    // although nothing needs writing.
    EXPECT_TRUE(restarted.SetCurrentMarket(restarted.GetCurrentMarket()));
    EXPECT_EQ(QFileInfo(path).lastModified(), written);
}

TEST(IndexDialog, AnEmptyFirstTickerBringsBackTheDefaultsOverTheOthers)
{
    TempHome home;
    SampleMarkets markets;
    UserDefIndexRecord record;
    record.entries[1].CopyFrom(GetStockRecord(SampleMarkets::kMoutai));
    record.entries[2].CopyFrom(GetStockRecord(SampleMarkets::kPingan));
    // Entry 0 is empty, which makes FillDefaults treat the whole record as unset: empty, Moutai,
    // Pingan becomes Shanghai index, Shenzhen index, Pingan. Entry 2 survives only because its
    // default cannot be looked up.
    record.FillDefaults();
    EXPECT_EQ(record.entries[0].stockCode, SampleMarkets::kShanghaiIndex);
    EXPECT_EQ(record.entries[1].stockCode, SampleMarkets::kShenzhenIndex);
    EXPECT_EQ(record.entries[2].stockCode, SampleMarkets::kPingan) << "no default in the code table";
}

TEST(IndexDialog, KeepsWhatTheCallerGivesAndCancelChangesNothing)
{
    TempHome home;
    SampleMarkets markets;
    CUserDefIndexSet set;
    set.GetCurrentIndex().FillDefaults();
    // A copy, not a reference, so that it still holds the old entries if the dialog changes the
    // set.
    const UserDefIndexRecord before = set.GetCurrentIndex();
    QString interval = "5";
    int third = 0;
    int fourth = 1;
    {
        CDlgIndexUserDef dialog(set, &interval, &third, &fourth);
        // Both edits would show after accept(): an emptied list 0 and an interval of 0. reject()
        // has to drop them.
        dialog.List(0).clear();
        dialog.findChild<QLineEdit*>()->setText("0");
        dialog.reject();
    }
    EXPECT_EQ(interval, "5");
    EXPECT_EQ(set.GetCurrentIndex().entries[0].stockCode, before.entries[0].stockCode);
    // Opens on the same variables, so it starts from interval 5, the first box clear (0) and the
    // second one ticked (1).
    CDlgIndexUserDef dialog(set, &interval, &third, &fourth);
    // The blanks around the number are trimmed on accept, so the caller gets "3" and not " 3 ".
    dialog.findChild<QLineEdit*>()->setText(" 3 ");
    const QList<QCheckBox*> boxes = dialog.findChildren<QCheckBox*>();
    // Checked with ASSERT because the lines below index both boxes.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[0]->isEnabled() && boxes[1]->isEnabled());
    EXPECT_FALSE(boxes[0]->isChecked());
    EXPECT_TRUE(boxes[1]->isChecked());
    boxes[0]->setChecked(true);
    dialog.accept();
    EXPECT_EQ(interval, "3");
    EXPECT_EQ(third, 1);
}

TEST(IndexDialog, OpensFromTheCommandOfTheBars)
{
    TempHome home;
    SampleMarkets markets;
    QMainWindow window;
    FrameBars bars(window, [] { return nullptr; });
    window.show();
    test::ModalAnswerer user;
    // The bars keep neither the interval nor the two boxes, so the dialog offers none of them.
    bool offered = true;
    user.Do<CDlgIndexUserDef>([&](CDlgIndexUserDef& dialog) {
        offered = false;
        // A control that is missing counts as offered too, so the case passes only if all three
        // exist and are disabled.
        for (QWidget* control : {static_cast<QWidget*>(FindControl<QLineEdit>(&dialog, CDlgIndexUserDef::kInterval)),
                                 static_cast<QWidget*>(FindControl<QCheckBox>(&dialog, CDlgIndexUserDef::kShowThird)),
                                 static_cast<QWidget*>(FindControl<QCheckBox>(&dialog, CDlgIndexUserDef::kShowFourth))})
            offered = offered || !control || control->isEnabled();
        dialog.reject();
    });
    // The command returns after the dialog has closed, so the title and the flag can be read at
    // once, without waiting.
    EXPECT_TRUE(bars.ExecuteCommand(Command::IndexBarSettings));
    EXPECT_EQ(user.Texts(), QStringList{"指数条设置"});
    EXPECT_FALSE(offered);
}

} // namespace
} // namespace kav

namespace kav {
namespace {

/// A main window with the frame's bars, whose commands they take.
struct BarsWindow : QMainWindow, CommandTarget {
    bool ExecuteCommand(CommandId id) override { return bars.ExecuteCommand(id); }
    bool UpdateCommand(CommandState& state) override { return bars.UpdateCommand(state); }
    // Members are built after the base classes, so *this is already a complete QMainWindow when
    // the bars are attached to it, and the bars are gone before that base is destroyed.
    FrameBars bars{*this, [] { return nullptr; }};
};

TEST(IndexDialog, OpensFromTheTickersMenu)
{
    TempHome home;
    SampleMarkets markets;
    BarsWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    test::ModalAnswerer user;
    // Two answers in order: pick the item from the context menu, then cancel the dialog it opens.
    // Texts() therefore has the dialog's title at index 1.
    user.Choose("指数条设置").Press(DialogResult::Cancel);
    IndexTickers& tickers = window.bars.StatusBar().Tickers();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, tickers.GetEntryRect(1).center(),
                           tickers.mapToGlobal(tickers.GetEntryRect(1).center()));
    QApplication::sendEvent(&tickers, &menu);
    // The dialog may open only after sendEvent has returned, hence the wait.
    EXPECT_TRUE(WaitFor([&] { return user.Texts().size() == 2; }));
    EXPECT_EQ(user.Texts().at(1), "指数条设置");
}

TEST(IndexDialog, TheTickersMenuAndAddTakeTheStockThatThePickerGives)
{
    TempHome home;
    SampleMarkets markets;
    std::optional<StockCode> picked = SampleMarkets::kMoutai;
    QList<QWidget*> asked;
    // The hook refers to picked and asked, which are declared before it and so outlive it. It also
    // stands before the window, so it is still in place while the window is destroyed.
    const ScopedHook picker(SetIndexStockPicker, [&](QWidget* parent) {
        asked << parent;
        return picked;
    });
    BarsWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    IndexTickers& tickers = window.bars.StatusBar().Tickers();
    // Returns once the menu has been answered, which can be before the picker is called. Callers
    // therefore wait for asked to grow as well.
    const auto changeTicker = [&](int entry) {
        test::ModalAnswerer user;
        user.Choose("更换指数...");
        QContextMenuEvent menu(QContextMenuEvent::Mouse, tickers.GetEntryRect(entry).center(),
                               tickers.mapToGlobal(tickers.GetEntryRect(entry).center()));
        QApplication::sendEvent(&tickers, &menu);
        return WaitFor([&] { return !user.Texts().isEmpty(); });
    };
    ASSERT_TRUE(changeTicker(1));
    ASSERT_TRUE(WaitFor([&] { return asked.size() == 1; }));
    EXPECT_EQ(asked[0], &window);
    EXPECT_EQ(tickers.GetText(1).name, "贵州茅台");
    // Entry 1 reads as 5, because IndexOfStock counts in steps of five per entry.
    EXPECT_EQ(tickers.IndexSet().IndexOfStock(SampleMarkets::kMoutai), 5);
    picked.reset(); // cancelled
    ASSERT_TRUE(changeTicker(1));
    ASSERT_TRUE(WaitFor([&] { return asked.size() == 2; }));
    EXPECT_EQ(tickers.GetText(1).name, "贵州茅台");

    picked = SampleMarkets::kPingan;
    // Works on the tickers' own set, without an interval to edit.
    CDlgIndexUserDef dialog(tickers.IndexSet());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    dialog.List(3).setFocus();
    ASSERT_EQ(dialog.GetCurrentList(), &dialog.List(3));
    FindControl<QPushButton>(&dialog, CDlgIndexUserDef::kAdd)->click();
    EXPECT_EQ(asked.size(), 3);
    // From the button the picker is given the dialog as its parent, where the tickers' menu gave
    // it the main window.
    EXPECT_EQ(asked.back(), &dialog);
    ASSERT_EQ(dialog.List(3).count(), 1);
    EXPECT_TRUE(FirstText(dialog.List(3)).contains("平安银行"));
}

} // namespace
} // namespace kav

namespace kav {
namespace {

TEST(StatusBar, HostsTheTickerThatItsCommandShowsAndHidesOverARestart)
{
    TempHome home;
    SampleMarkets markets;
    // Makes a new label for each window: the status bar becomes an ancestor of the one it hosts,
    // so that label is deleted along with the first window.
    const auto ticker = [] { return new QLabel("滚动新闻"); };
    {
        QMainWindow window;
        FrameBars bars(window, [] { return nullptr; });
        window.show();
        CommandState state{.id = Command::NewsTicker};
        // Passes if the command is either not handled or handled as invisible.
        EXPECT_FALSE(bars.UpdateCommand(state) && state.visible) << "no ticker, no command";
        bars.StatusBar().SetTickerWindow(ticker());
        ASSERT_TRUE(bars.UpdateCommand(state));
        EXPECT_TRUE(state.visible && state.checked.value_or(false));
        QWidget* hosted = bars.StatusBar().GetTickerWindow();
        EXPECT_TRUE(hosted->isVisible());
        EXPECT_TRUE(bars.StatusBar().isAncestorOf(hosted));
        EXPECT_TRUE(bars.ExecuteCommand(Command::NewsTicker));
        EXPECT_FALSE(hosted->isVisible());
        // The default of -1 tells a stored 0 from a value that was never written. Hidden is stored
        // as 0, shown as 5.
        EXPECT_EQ(GetProfileInt("system", "滚动条是否显示", -1), 0);
    }
    QMainWindow window;
    FrameBars bars(window, [] { return nullptr; });
    window.show();
    bars.StatusBar().SetTickerWindow(ticker());
    EXPECT_FALSE(bars.StatusBar().IsTickerShown()) << "hidden as the user left it";
    EXPECT_TRUE(bars.ExecuteCommand(Command::NewsTicker));
    EXPECT_TRUE(bars.StatusBar().GetTickerWindow()->isVisible());
    EXPECT_EQ(GetProfileInt("system", "滚动条是否显示", -1), 5);
}

} // namespace
} // namespace kav
