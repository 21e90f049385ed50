/*
 * Drives a split page through its root unit, mostly with the command ids its menus use, and checks
 * the tree of units that results. A unit either holds content on one or more tabs or is cut into
 * two panes that are units again, so the tests go down with Pane and read what the leaves show.
 * Tests of the page record serialize the root, close the view and read the bytes into a newly
 * shown page. The later tests turn to the menus, a report's tab list, the new-page dialog and the
 * tab manager without a split page around it.
 */
#include "comm/sender.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/app_profile.h"
#include "grid/dialogs/field_group_dialog.h"
#include "platform/archive.h"
#include "platform/scoped_hook.h"
#include "reports/table_window.h"
#include "tests/support/recording_route.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/uikit/support/modal_answerer.h"
#include "tests/views/support/test_desk.h"
#include "uikit/dialogs/caption_strip.h"
#include "uikit/splitters/splitter_wnd.h"
#include "uikit/tips/data_tip.h"
#include "views/config/new_page_dialog.h"
#include "views/page/page_cut.h"
#include "views/page/page_params.h"
#include "views/pages/split_unit.h"
#include "views/pages/tab_manager.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTest>
#include <QWheelEvent>

#include <set>

#include <gtest/gtest.h>

namespace kav {
namespace {

using M = SampleMarkets;

// Gives the tests a desk with a split page and short ways into its tree. Pointers from Root and
// Pane belong to the open view: after m_desk.Close, or once a unit has been deleted, they must be
// fetched again.
class SplitPageTest : public testing::Test {
protected:
    // While the page is open, repeated calls must give the same view, since tests read a record
    // into Root() and then look at Root() again. After a Close the next call gives an empty page.
    // The cast is unchecked, so the view under this id has to be a split view.
    CQXSplitViewBase& Root() { return static_cast<CQXSplitViewBase&>(m_desk.Show(ViewId::SplitPage)); }
    // Pane 0 is the left or upper half, pane 1 the right or lower one. The result is null when the
    // unit is not cut, and also when the pane is no split view, so callers assert it before they
    // go deeper.
    static CQXSplitViewBase* Pane(CQXSplitViewBase& unit, int index)
    {
        return unit.GetCut() ? qobject_cast<CQXSplitViewBase*>(unit.GetCut()->Pane(index)) : nullptr;
    }
    // A null page gives a default code, so a comparison with a real stock fails as a normal
    // expectation instead of crashing the test.
    static StockCode Stock(const CViewCutPage* page)
    {
        return page ? StockCode::FromRecord(page->GetCurrentStock()) : StockCode{};
    }

    // The home comes first because members are destroyed in reverse: the desk and its views are
    // gone before the home is.
    TempHome m_home;
    TestDesk m_desk;
};

TEST(SplitContentMenu, EveryFifteenthEntryStartsANewColumn)
{
    // 31 is the smallest number of entries that reaches a second break: columns of 15 start at
    // index 0, 15 and 30. The ids run from 1, so no entry carries id 0.
    std::vector<SplitMenuEntry> menu;
    for (int index = 0; index < 31; ++index)
        SplitContentTable::Append(menu, {.text = QString::number(index), .id = CommandId(index + 1)});
    // Index 0 opens the first column and has no break of its own; index 15 is the sixteenth entry,
    // which opens the second.
    for (int index = 0; index < 31; ++index)
        EXPECT_EQ(menu[std::size_t(index)].columnBreak, index == 15 || index == 30) << index;
    // The menu that a unit shows keeps the columns.
    EXPECT_FALSE(SplitContentTable::Get().ContentMenu().front().columnBreak);
}

TEST_F(SplitPageTest, ContentTableGivesEveryEntryItsOwnItem)
{
    const SplitContentTable& table = SplitContentTable::Get();
    const SplitContentItem* day = table.Find(40536);
    ASSERT_TRUE(day);
    EXPECT_EQ(day->title, "日线图");
    EXPECT_EQ(day->viewClass, "CDiroDodir");
    EXPECT_EQ(int(day->page.kind), 105);
    EXPECT_EQ(day->page.flags, 6U);
    EXPECT_EQ(table.Find(40597)->title, "数据中心");
    EXPECT_EQ(table.Find(40598)->title, "股市要闻");

    // Generated ids start at 40591 and pass over the fixed ones; a panel of a later group reuses the first id.
    std::set<CommandId> generated;
    // A std::function, because the lambda calls itself by name. It goes into submenus first and
    // collects leaves alone, leaving out the two fixed ids that lie above the first generated one.
    std::function<void(const std::vector<SplitMenuEntry>&)> walk = [&](const std::vector<SplitMenuEntry>& entries) {
        for (const SplitMenuEntry& entry : entries) {
            walk(entry.entries);
            if (entry.entries.empty() && entry.id >= Command::FirstGeneratedId && entry.id != 40597 &&
                entry.id != 40598)
                generated.insert(entry.id);
        }
    };
    walk(table.ContentMenu());
    // The set is ordered, so its first element is the lowest generated id.
    EXPECT_EQ(*generated.begin(), Command::FirstGeneratedId);
    for (CommandId id : generated) {
        EXPECT_NE(id, 40597U);
        EXPECT_NE(id, 40598U);
        EXPECT_TRUE(table.Find(id)) << id;
    }
    const auto& menu = table.ContentMenu();
    // Also guards the index further down: size() is unsigned, and size() - 2 on a shorter menu
    // would wrap round to a huge number.
    ASSERT_GE(menu.size(), 3U);
    EXPECT_EQ(menu.front().text, "行情报价表");
    EXPECT_EQ(menu.front().entries.size(), 5U);
    EXPECT_EQ(menu[menu.size() - 2].text, "数据中心");
    EXPECT_EQ(menu.back().text, "股市要闻");

    // A menu names the column's panels by their long titles, so that the broker tables of each side differ; a unit's
    // tab takes the short one of the column's strip.
    const auto hongKong = std::ranges::find(menu, QString("港股信息"), &SplitMenuEntry::text);
    ASSERT_NE(hongKong, menu.end());
    QStringList panels;
    for (const SplitMenuEntry& entry : hongKong->entries)
        panels << entry.text;
    // Takes the entries 4 to 7, the part of the group where the long titles have to tell the two
    // sides apart.
    EXPECT_EQ(panels.mid(4, 4), (QStringList{"买卖盘", "买-号", "卖-号", "买-名"}));
    CQXSplitViewBase& unit = Root();
    // Entry 4 is 买卖盘 in the menu, and as tab 0 it reads 盘. Content inserted with true goes on a
    // further tab beside it.
    ASSERT_TRUE(unit.InsertContent(hongKong->entries[4].id, false));
    ASSERT_TRUE(unit.InsertContent(40536, true));
    EXPECT_EQ(unit.GetTabText(0), "盘");
}

TEST_F(SplitPageTest, NewUnitShowsItsHintUntilContentIsPicked)
{
    CQXSplitViewBase& unit = Root();
    EXPECT_FALSE(unit.GetInnerView());
    EXPECT_EQ(unit.GetUnitTitle(), "");
    EXPECT_FALSE(unit.ExecuteCommand(40597 + 1000)); // no item, nothing happens

    ASSERT_TRUE(unit.ExecuteCommand(40536));
    ASSERT_TRUE(unit.GetInnerView());
    // 105 is the kind that the content table holds for item 40536, so the page got its parameters
    // from the table's item.
    EXPECT_EQ(int(unit.GetInnerView()->GetPageParam().kind), 105);
    // No stock has been chosen on this desk yet, so the content opens on the default one.
    EXPECT_EQ(Stock(unit.GetInnerView()).GetCode(), GetDefaultStockRecord()->stockCode.GetCode());

    // 大盘分析 keeps its own code.
    ASSERT_TRUE(unit.ExecuteCommand(40537));
    // A second content command replaces the content instead of adding a tab, hence still one.
    EXPECT_EQ(unit.GetContentCount(), 1);
    EXPECT_EQ(unit.GetInnerView()->GetPageParam().stock.GetCode(), "1A0001");
    // A panel of the Hong Kong group opens on the current stock as well.
    const auto hongKong = std::ranges::find_if(SplitContentTable::Get().Items(), [](const auto& entry) {
        // The item itself carries the code 0001, yet the page has to open on the default stock;
        // this tells it from 大盘分析 above, whose stored code wins.
        return entry.second.viewClass == "CViewRight" && entry.second.page.stock.GetCode() == "0001";
    });
    ASSERT_NE(hongKong, SplitContentTable::Get().Items().end());
    ASSERT_TRUE(unit.ExecuteCommand(hongKong->first));
    EXPECT_EQ(unit.GetInnerView()->GetPageParam().stock.GetCode(), GetDefaultStockRecord()->stockCode.GetCode());

    // Closing the only tab empties the unit but leaves the unit itself in place.
    ASSERT_TRUE(unit.ExecuteCommand(Command::CloseTab));
    EXPECT_FALSE(unit.GetInnerView());
}

// The trades and the price table are tables of the unit's stock, shown in the unit itself.
TEST_F(SplitPageTest, TheTradesAndThePriceTableShowTheStocksTablesInTheUnit)
{
    // The first pair fixes the element type of the list, and the braces of the second are
    // converted to it.
    for (const auto& [id, kind] : {std::pair(40584, PageKind::TradeDetail), {40585, PageKind::PriceVolume}}) {
        CQXSplitViewBase& unit = Root();
        ASSERT_TRUE(unit.ExecuteCommand(id)) << id;
        const CViewCutPage* content = unit.GetInnerView();
        ASSERT_TRUE(content) << id;
        EXPECT_EQ(content->GetPageParam().kind, kind) << id;
        EXPECT_EQ(Stock(content).GetCode(), GetDefaultStockRecord()->stockCode.GetCode()) << id;
        EXPECT_TRUE(content->HasReportHost()) << id << " shows no table";
        // Empties the unit again, so the next round does not find the table of this one.
        ASSERT_TRUE(unit.ExecuteCommand(Command::CloseTab));
    }
}

// A report beside a chart asks in the one batch of the page: a batch of its own would end the chart's pushes, and
// the page's would take its place before it went.
TEST_F(SplitPageTest, AReportBesideAChartAsksInTheBatchOfThePageAndBothArePushed)
{
    // Declared before the hook that installs its address, so the route outlives the hook. Both
    // stand before Root(), so the requests made while the page is built already go to this route.
    RecordingRoute route(true);
    const ScopedHook<ServerRoute*> routeHook{SetServerRoute, &route};
    CQXSplitViewBase& root = Root();
    ASSERT_TRUE(root.ExecuteCommand(40533));
    ASSERT_TRUE(root.ExecuteCommand(Command::InsertRight));
    CQXSplitViewBase* left = Pane(root, 0);
    CQXSplitViewBase* right = Pane(root, 1);
    ASSERT_TRUE(left && right && right->ExecuteCommand(40531));
    ASSERT_TRUE(right->GetInnerView() && right->GetInnerView()->HasReportHost());
    // Only the rows in view are collected, and these are the stocks the report is expected to have
    // pushed.
    const std::vector<StockCode> rows =
        right->GetInnerView()->GetTableBaseWnd()->GetActiveGrid()->CollectVisibleStocks();
    // With a single row, a report that asked for just its first stock would pass as well.
    ASSERT_GT(rows.size(), 1U);
    const StockCode chart = Stock(left->GetInnerView());

    // Forgets what was sent while the page was built, so that the request on the next line has to
    // account for the chart and the rows.
    route.sent.clear();
    right->RequestData();
    // Waits for the chart's stock alone. The rows are then checked without a wait, because they
    // must be in the same batch as the chart; a second batch sent later would make those checks
    // fail.
    ASSERT_TRUE(WaitFor([&] { return route.Pushed().contains(chart); }));
    for (const StockCode& row : rows)
        EXPECT_TRUE(route.Pushed().contains(row)) << qPrintable(row.GetCode());
}

TEST_F(SplitPageTest, ContentPickedWithCtrlGoesOnANumberedTabThatTheKeypadStepsTo)
{
    CQXSplitViewBase& unit = Root();
    unit.resize(800, 500);
    ASSERT_TRUE(unit.InsertContent(40536, false));
    // The strip exists from the first content on and is merely hidden, so its state can be asked
    // without a second tab.
    ASSERT_TRUE(unit.Strip());
    EXPECT_TRUE(unit.Strip()->isHidden()) << "one tab needs no strip";
    ASSERT_TRUE(unit.InsertContent(40536, true));
    EXPECT_FALSE(unit.Strip()->isHidden());
    ASSERT_TRUE(unit.InsertContent(40536, true));
    ASSERT_EQ(unit.GetContentCount(), 3);
    // Three tabs share one title and are told apart by numbers from 1, while the tab indexes run
    // from 0.
    EXPECT_EQ(unit.GetTabText(0), "日线图:1");
    EXPECT_EQ(unit.GetTabText(1), "日线图:2");
    EXPECT_EQ(unit.GetTabText(2), "日线图:3");
    EXPECT_EQ(unit.GetActiveIndex(), 2);
    // The tab views share the area above the strip; only the selected one is shown.
    EXPECT_LE(unit.GetInnerView()->geometry().bottom(), unit.Strip()->geometry().top());
    EXPECT_TRUE(unit.GetTabView(0)->isHidden());

    // Keypad + and - wrap round, also from a key typed into the content.
    QTest::keyClick(unit.GetInnerView(), Qt::Key_Plus, Qt::KeypadModifier);
    // With three tabs, plus goes from index 2 to 0, and minus goes from 0 back to 2. The plus
    // arrives as a key event on the content, the minus through RouteKeyToFocusPage, so both ways
    // in are covered.
    EXPECT_EQ(unit.GetActiveIndex(), 0);
    EXPECT_EQ(unit.Strip()->GetCurSel(), 0);
    EXPECT_TRUE(unit.RouteKeyToFocusPage({VirtualKey::NumpadSubtract}));
    EXPECT_EQ(unit.GetActiveIndex(), 2);

    // The strip goes to the top and back.
    const bool onTop = unit.IsStripOnTop();
    // Toggled twice, so the steps after this find the strip on the side where it was.
    EXPECT_TRUE(unit.UpdateTabStrip(CQXTabManagerView::ToggleSide));
    EXPECT_NE(unit.IsStripOnTop(), onTop);
    EXPECT_GE(unit.GetInnerView()->geometry().top(), unit.Strip()->geometry().bottom());
    EXPECT_TRUE(unit.UpdateTabStrip(CQXTabManagerView::ToggleSide));
    EXPECT_EQ(unit.IsStripOnTop(), onTop);

    // Both tabs move to the half that keeps the content when the unit is cut, and come back from the page record.
    ASSERT_TRUE(unit.ExecuteCommand(Command::InsertBelow));
    // After the cut the root is a holder without tabs of its own; its three tabs and the selection
    // now belong to pane 0.
    CQXSplitViewBase* kept = Pane(unit, 0);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->GetContentCount(), 3);
    EXPECT_EQ(kept->GetActiveIndex(), 2);
    EXPECT_EQ(unit.GetTabCount(), 0);
    ArchiveWriter out;
    unit.Serialize(out);
    // Ends the view that `kept` points into; the pointer is set again from the reopened page
    // before it is used.
    m_desk.Close(ViewId::SplitPage);
    ArchiveReader in(out.Data());
    ASSERT_TRUE(Root().Deserialize(in));
    kept = Pane(Root(), 0);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->GetContentCount(), 3);
    EXPECT_EQ(kept->GetTabText(2), "日线图:3");

    // Closing leaves the tab before; the last one leaves the hint and says so.
    int emptied = 0;
    // Three closings follow and the count must end at 1: the signal belongs to the closing that
    // empties the unit, not to the two before it.
    QObject::connect(kept, &CQXTabManagerView::LastTabClosed, [&] { ++emptied; });
    ASSERT_TRUE(kept->ExecuteCommand(Command::CloseTab));
    EXPECT_EQ(kept->GetActiveIndex(), 1);
    ASSERT_TRUE(kept->ExecuteCommand(Command::CloseTab));
    // With one tab left the strip hides again, as it was before the second tab came.
    EXPECT_TRUE(kept->Strip()->isHidden());
    ASSERT_TRUE(kept->ExecuteCommand(Command::CloseTab));
    EXPECT_FALSE(kept->GetInnerView());
    EXPECT_EQ(emptied, 1);
}

TEST_F(SplitPageTest, ATabBehindTheOneInFrontKeepsTheStockOfAPageKindThatKeepsItsOwn)
{
    CQXSplitViewBase& unit = Root();
    unit.resize(800, 500);
    ASSERT_TRUE(unit.InsertContent(40536, false));
    ASSERT_TRUE(unit.InsertContent(40536, true));
    ASSERT_TRUE(unit.InsertContent(40536, true));
    ASSERT_EQ(unit.GetActiveIndex(), 2);
    // Tab 0 holds a page of its own kind, tab 1 a K-line chart.
    for (const PageKind kind : {PageKind(160), PageKind(-2)}) {
        CViewCutPage& own = *unit.GetTabView(0);
        // Works on a copy of the page's own parameters, so apart from kind and stock they stay as
        // they were.
        PageParam kept = own.GetPageParam();
        kept.kind = kind;
        kept.stock = M::kPufa;
        own.SetPageParam(kept);
        ASSERT_TRUE(unit.SetPageStock(*GetStockRecord(M::kMoutai)));
        EXPECT_EQ(own.GetPageParam().stock, M::kPufa) << int(kind);
        // The control: a chart that is equally behind takes the new stock in its parameters, so
        // what spares tab 0 is its kind and not its place.
        EXPECT_EQ(unit.GetTabView(1)->GetPageParam().stock, M::kMoutai);
        EXPECT_EQ(Stock(unit.GetInnerView()), M::kMoutai);
    }
}

TEST_F(SplitPageTest, TabsBehindTakeNoIndexAndAnyKeyTellsTheTabInFront)
{
    CQXSplitViewBase& unit = Root();
    unit.resize(800, 500);
    ASSERT_TRUE(unit.InsertContent(40536, false));
    ASSERT_TRUE(unit.InsertContent(40536, true));
    ASSERT_TRUE(unit.SetPageStock(*GetStockRecord(M::kMoutai)));
    ASSERT_TRUE(unit.SetPageStock(*GetStockRecord(M::kShanghaiIndex)));
    // The first stock reached both tabs, the index only the one in front, so the tab behind still
    // holds the first.
    EXPECT_EQ(Stock(unit.GetTabView(0)), M::kMoutai);
    EXPECT_EQ(Stock(unit.GetInnerView()), M::kShanghaiIndex);

    std::vector<int> told;
    QObject::connect(&unit, &CQXTabManagerView::TabSelected, [&](int index) { told.push_back(index); });
    unit.RouteKeyToFocusPage({VirtualKey::Down});
    unit.RouteKeyToFocusPage({VirtualKey::NumpadAdd});
    // Down does not step but still reports the tab in front, 1. Keypad plus then steps from the
    // last of two tabs round to 0 and reports that.
    EXPECT_EQ(told, (std::vector{1, 0}));

    // A tab that goes in before the others leaves the last one selected and shown.
    CViewCutPage* first = unit.AddTabView("CDiroDodir");
    ASSERT_TRUE(first);
    unit.AddPageTab("首", first, 0, true);
    EXPECT_EQ(unit.GetTabText(0), "首");
    EXPECT_EQ(unit.Strip()->GetCurSel(), 2);
    EXPECT_EQ(unit.GetInnerView(), unit.GetTabView(1));
}

TEST_F(SplitPageTest, LocksToggleAndAUnitAloneCannotBeDeleted)
{
    CQXSplitViewBase& unit = Root();
    for (CommandId id : {Command::LockWidth, Command::LockHeight, Command::LockUnit}) {
        // Pairs each command with the style bit it toggles. The last branch takes whatever is
        // left, so a command added to the list needs a branch of its own.
        const std::uint32_t bit = id == Command::LockWidth    ? UnitStyle::WidthLocked
                                  : id == Command::LockHeight ? UnitStyle::HeightLocked
                                                              : UnitStyle::Locked;
        ASSERT_TRUE(unit.ExecuteCommand(id));
        EXPECT_TRUE(unit.TestUnitStyle(bit));
        ASSERT_TRUE(unit.ExecuteCommand(id));
        EXPECT_FALSE(unit.TestUnitStyle(bit));
    }
    // The page's only unit has no other half that could take its place.
    EXPECT_FALSE(unit.DeleteUnit());
}

TEST_F(SplitPageTest, ALockedUnitKeepsItsWidthOrHeightWhileThePageIsResized)
{
    CQXSplitViewBase& root = Root();
    // The window has to be shown for the splitters to lay out their panes; the sizes compared
    // below depend on it.
    root.window()->show();
    ASSERT_TRUE(root.ExecuteCommand(Command::InsertRight));
    CQXSplitViewBase* left = Pane(root, 0);
    CQXSplitViewBase* right = Pane(root, 1);
    ASSERT_TRUE(right->ExecuteCommand(Command::InsertBelow));
    CQXSplitViewBase* lower = Pane(*right, 1);
    CQXSplitViewBase* upper = Pane(*right, 0);
    // Layout changes can be posted as events, so sizes are to be read only after the event loop
    // has run.
    const auto resize = [&root](int width, int height) {
        root.resize(width, height);
        root.RelayoutAll();
        QApplication::processEvents();
    };
    resize(1000, 600);

    // The lower right unit keeps its height; its width is the right column's, which the left unit's lock keeps.
    ASSERT_TRUE(lower->ExecuteCommand(Command::LockHeight));
    ASSERT_TRUE(left->ExecuteCommand(Command::LockWidth));
    // UpdateCommand is how a menu asks for a command's state; the lock must appear there as a
    // check mark.
    CommandState state{.id = Command::LockWidth};
    ASSERT_TRUE(left->UpdateCommand(state));
    EXPECT_TRUE(state.checked);
    const QSize leftBefore = left->size();
    const QSize lowerBefore = lower->size();
    const QSize upperBefore = upper->size();
    // The page grows by 200 in width and 160 in height. The left unit is locked, so the right
    // column takes the whole 200; the lower unit is locked, so the upper one takes the whole 160.
    resize(1200, 760);
    EXPECT_EQ(left->width(), leftBefore.width());
    EXPECT_EQ(lower->height(), lowerBefore.height());
    EXPECT_EQ(upper->height(), upperBefore.height() + 160);
    EXPECT_EQ(lower->width(), lowerBefore.width() + 200);

    // A lock that goes the other way is forgotten: locking twice, or closing the content, unlocks.
    ASSERT_TRUE(left->ExecuteCommand(Command::LockWidth));
    ASSERT_TRUE(lower->ExecuteCommand(Command::CloseTab));
    // The two locks were released in different ways, the left by a second command and the lower by
    // closing its content.
    EXPECT_FALSE(left->IsWidthLocked());
    EXPECT_FALSE(lower->IsHeightLocked());
    // Measured again at 1200 by 760, because the shrink back to 1000 by 600 has to be compared
    // with the sizes just before it.
    const QSize leftLocked = left->size();
    const QSize lowerLocked = lower->size();
    resize(1000, 600);
    EXPECT_LT(left->width(), leftLocked.width());
    EXPECT_LT(lower->height(), lowerLocked.height());
}

TEST_F(SplitPageTest, AUnitIsNumberedOnePastTheHighestOfItsFrameWhenItsWindowIsMade)
{
    // Every unit made takes the next number of the program's count, the page's first unit too.
    const quint16 before = CQXSplitViewBase().GetUnitNumber();
    CQXSplitViewBase& root = Root();
    EXPECT_EQ(root.GetUnitNumber(), before + 2);
    ASSERT_TRUE(root.ExecuteCommand(Command::InsertRight));
    // The highest number is put on the unit that is not cut. The new half gets 7 + 1 = 8, so the
    // whole frame is searched and not just the unit being cut, which has 3.
    Pane(root, 0)->SetUnitNumber(3);
    Pane(root, 1)->SetUnitNumber(7);
    ASSERT_TRUE(Pane(root, 0)->ExecuteCommand(Command::InsertBelow));
    EXPECT_EQ(Pane(*Pane(root, 0), 1)->GetUnitNumber(), 8);
}

TEST_F(SplitPageTest, InsertedUnitsComeBackFromThePageRecordAndFollowOnlyLinkedStocks)
{
    // Builds a daily chart on the left and a right column of two units, 40533 above and a locked
    // 40536 below. This layout has a cut inside a cut, so the record has to keep both directions.
    CQXSplitViewBase& root = Root();
    ASSERT_TRUE(root.ExecuteCommand(40536));
    ASSERT_TRUE(root.ExecuteCommand(Command::InsertRight));
    CQXSplitViewBase* left = Pane(root, 0);
    CQXSplitViewBase* right = Pane(root, 1);
    ASSERT_TRUE(left && right);
    EXPECT_TRUE(left->GetInnerView()) << "the old content stays where it was";
    EXPECT_FALSE(right->GetInnerView());
    EXPECT_NE(left->GetUnitNumber(), right->GetUnitNumber());
    ASSERT_TRUE(right->ExecuteCommand(40533));
    ASSERT_TRUE(right->ExecuteCommand(Command::InsertBelow));
    CQXSplitViewBase* lower = Pane(*right, 1);
    ASSERT_TRUE(lower && lower->ExecuteCommand(40536));
    lower->ExecuteCommand(Command::LockUnit);

    // A stock typed in one unit reaches the others, but not the locked one.
    CQXSplitViewBase* upper = Pane(*right, 0);
    ASSERT_TRUE(upper);
    const StockCode lockedStock = Stock(lower->GetInnerView());
    // The stock is set on the content view and not on the unit; from there it must find its way to
    // the other units.
    ASSERT_TRUE(left->GetInnerView()->SetPageStock(*GetStockRecord(M::kMoutai)));
    EXPECT_EQ(Stock(upper->GetInnerView()), M::kMoutai);
    EXPECT_EQ(Stock(lower->GetInnerView()), lockedStock);

    ArchiveWriter out;
    root.Serialize(out);
    // Keeps the bytes in a variable of its own, because two readers use them: the whole record
    // first and a shortened one at the end.
    const QByteArray record = out.Take();
    m_desk.Close(ViewId::SplitPage);

    CQXSplitViewBase& reopened = Root();
    EXPECT_FALSE(reopened.GetInnerView());
    ArchiveReader in(record);
    ASSERT_TRUE(reopened.Deserialize(in));
    // Reading must use up exactly what was written; bytes left over would mean that the two
    // directions disagree about the format.
    EXPECT_TRUE(in.AtEnd());
    ASSERT_TRUE(reopened.GetCut());
    EXPECT_EQ(reopened.GetCut()->Mode(), CutMode::Columns);
    CQXSplitViewBase* again = Pane(reopened, 1);
    ASSERT_TRUE(again && again->GetCut());
    EXPECT_EQ(again->GetCut()->Mode(), CutMode::Rows);
    ASSERT_TRUE(Pane(reopened, 0)->GetInnerView());
    EXPECT_EQ(int(Pane(reopened, 0)->GetInnerView()->GetPageParam().kind), 105);
    // The left unit comes back on the stock it was given before saving, not on the default one.
    EXPECT_EQ(Stock(Pane(reopened, 0)->GetInnerView()), M::kMoutai);
    EXPECT_TRUE(Pane(*again, 1)->TestUnitStyle(UnitStyle::Locked));
    EXPECT_EQ(Pane(*again, 1)->GetContentId(), 40536U);

    // A damaged record is refused.
    ArchiveReader shortRecord(QByteArrayView(record).chopped(3));
    EXPECT_FALSE(Root().Deserialize(shortRecord));
}

TEST_F(SplitPageTest, TheBrokerNameCommandsReachTheContentOfEveryLinkedUnit)
{
    CQXSplitViewBase& root = Root();
    ASSERT_TRUE(root.ExecuteCommand(40536));
    ASSERT_TRUE(root.ExecuteCommand(Command::InsertRight));
    CQXSplitViewBase* right = Pane(root, 1);
    ASSERT_TRUE(right && right->ExecuteCommand(40533));
    ASSERT_TRUE(right->ExecuteCommand(Command::InsertBelow));
    CQXSplitViewBase* lower = Pane(*right, 1);
    ASSERT_TRUE(lower && lower->ExecuteCommand(40536));
    CViewCutPage* left = Pane(root, 0)->GetInnerView();
    ASSERT_TRUE(left);
    // Three units have content. The one that sends is not counted, which leaves the upper and the
    // lower right unit.
    EXPECT_EQ(left->ForwardToLinkedUnits(0, Command::ChineseNames, 0), 2);
    lower->ExecuteCommand(Command::LockUnit);
    EXPECT_EQ(left->ForwardToLinkedUnits(0, Command::ChineseNames, 0), 1) << "a locked unit is not linked";
    // Outside a split page there are no units to reach.
    EXPECT_EQ(m_desk.Show(ViewId::TechAnalysis).ForwardToLinkedUnits(0, Command::ChineseNames, 0), 0);
}

TEST_F(SplitPageTest, ALinkedStockChangeFollowsGivesOrRefreshesByItsCode)
{
    RecordingRoute route(true);
    const ScopedHook<ServerRoute*> routeHook{SetServerRoute, &route};
    CQXSplitViewBase& root = Root();
    ASSERT_TRUE(root.ExecuteCommand(40536));
    ASSERT_TRUE(root.ExecuteCommand(Command::InsertRight));
    CQXSplitViewBase* right = Pane(root, 1);
    ASSERT_TRUE(right && right->ExecuteCommand(40536));
    ASSERT_TRUE(right->ExecuteCommand(Command::InsertBelow));
    CQXSplitViewBase* lower = Pane(*right, 1);
    ASSERT_TRUE(lower && lower->ExecuteCommand(40536));
    lower->ExecuteCommand(Command::LockUnit);
    CViewCutPage* left = Pane(root, 0)->GetInnerView();
    CViewCutPage* upper = Pane(*right, 0)->GetInnerView();
    ASSERT_TRUE(left && upper && lower->GetInnerView());
    const StockCode lockedStock = Stock(lower->GetInnerView());

    // 13: the page follows the stock, and so do its linked units; the locked one keeps its own.
    EXPECT_EQ(left->ChangeLinkedStock(CViewCutPage::LinkChange::Follow, GetStockRecord(M::kMoutai), false), 1);
    EXPECT_EQ(Stock(left), M::kMoutai);
    EXPECT_EQ(Stock(upper), M::kMoutai);
    EXPECT_EQ(Stock(lower->GetInnerView()), lockedStock);

    // 41: nobody changes the stock; the linked units and the page ask for their data again.
    route.sent.clear();
    // Passes 浦发 while the pages show 茅台: a refresh must not take over the stock it is handed, and
    // the wait below looks for a push of the stock that is shown.
    EXPECT_EQ(left->ChangeLinkedStock(CViewCutPage::LinkChange::Refresh, GetStockRecord(M::kPufa), true), 1);
    EXPECT_EQ(Stock(upper), M::kMoutai);
    ASSERT_TRUE(WaitFor([&] { return route.Pushed().contains(M::kMoutai); }));

    // Outside a split page the page is its own unit; outside a frame nothing changes.
    CViewCutPage& chart = m_desk.Show(ViewId::TechAnalysis);
    EXPECT_EQ(chart.ChangeLinkedStock(CViewCutPage::LinkChange::Stock, GetStockRecord(M::kPufa), true), 1);
    EXPECT_EQ(Stock(&chart), M::kPufa);
}

TEST_F(SplitPageTest, UnitsCutAsDeepAsAPageFileKeepsComeBackAndNoDeeper)
{
    CQXSplitViewBase& root = Root();
    CQXSplitViewBase* leaf = &root;
    // Goes on cutting the right half of the last cut, so the tree is one long branch and the final
    // leaf lies kMaxDepth cuts below the root.
    for (int cut = 0; cut < PageCut::kMaxDepth; ++cut) {
        ASSERT_TRUE(leaf->ExecuteCommand(Command::InsertRight)) << cut;
        leaf = Pane(*leaf, 1);
    }
    ASSERT_TRUE(leaf->ExecuteCommand(40536));
    CommandState state{.id = Command::InsertBelow};
    // UpdateCommand answers true because the unit knows the command; whether it may be used is
    // told by `enabled` alone.
    ASSERT_TRUE(leaf->UpdateCommand(state));
    EXPECT_FALSE(state.enabled);
    // The limit also holds when the command is sent directly, past a greyed menu entry, and the
    // refused command must leave the unit uncut.
    EXPECT_FALSE(leaf->ExecuteCommand(Command::InsertBelow));
    EXPECT_FALSE(leaf->IsCut());

    ArchiveWriter out;
    root.Serialize(out);
    const QByteArray record = out.Take();
    m_desk.Close(ViewId::SplitPage);
    CQXSplitViewBase& reopened = Root();
    ArchiveReader in(record);
    ASSERT_TRUE(reopened.Deserialize(in));
    CQXSplitViewBase* deepest = &reopened;
    // Follows the same right-hand branch as the cutting loop and asserts on the way that no level
    // was lost.
    for (int cut = 0; cut < PageCut::kMaxDepth; ++cut) {
        ASSERT_TRUE(deepest && deepest->GetCut()) << cut;
        deepest = Pane(*deepest, 1);
    }
    ASSERT_TRUE(deepest && deepest->GetInnerView());
    EXPECT_EQ(int(deepest->GetInnerView()->GetPageParam().kind), 105);
}

TEST_F(SplitPageTest, AZoomedUnitHidesTheOthersUntilItIsZoomedBack)
{
    CQXSplitViewBase& root = Root();
    EXPECT_FALSE(root.ExecuteCommand(Command::ZoomUnit)) << "the only unit has nothing to hide";
    ASSERT_TRUE(root.ExecuteCommand(Command::InsertRight));
    CQXSplitViewBase* right = Pane(root, 1);
    ASSERT_TRUE(right->ExecuteCommand(Command::InsertBelow));
    CQXSplitViewBase* lower = Pane(*right, 1);
    // The lower unit lies two cuts deep, so zooming it has to hide its neighbour in the inner cut
    // and also the left half of the outer one.
    ASSERT_TRUE(lower->ExecuteCommand(Command::ZoomUnit));
    EXPECT_TRUE(Pane(root, 0)->isHidden());
    EXPECT_TRUE(Pane(*right, 0)->isHidden());
    EXPECT_FALSE(lower->isHidden());
    ASSERT_TRUE(lower->ExecuteCommand(Command::ZoomUnit));
    EXPECT_FALSE(Pane(root, 0)->isHidden());
    EXPECT_FALSE(Pane(*right, 0)->isHidden());
}

TEST_F(SplitPageTest, UnitsArePanesOfNestedSplittersAndTheNewUnitBecomesTheCurrentPane)
{
    CQXSplitViewBase& root = Root();
    root.window()->show();
    EXPECT_EQ(root.GetParentSplitter(), nullptr);
    EXPECT_FALSE(root.ActivatePane()) << "the only unit sits in no splitter";
    ASSERT_TRUE(root.ExecuteCommand(Command::InsertBelow));
    CNestedSplitterWnd* rows = root.GetCut()->Nested();
    ASSERT_TRUE(rows);
    // A cut into rows makes a splitter of two rows and one column, with the pane index counting
    // downwards.
    EXPECT_EQ(rows->GetRowCount(), 2);
    EXPECT_EQ(rows->GetColumnCount(), 1);
    CQXSplitViewBase* upper = Pane(root, 0);
    CQXSplitViewBase* lower = Pane(root, 1);
    EXPECT_EQ(rows->GetPaneAt(0, 0), upper);
    EXPECT_EQ(rows->GetPaneAt(1, 0), lower);
    EXPECT_EQ(lower->GetParentSplitter(), rows);
    // The new unit below was activated: it is the splitter's current pane and the frame's current view.
    EXPECT_TRUE(rows->IsCurrentPane(lower));
    EXPECT_EQ(root.GetChildFrame()->GetCurrentView(), static_cast<CQXView*>(lower));
    // The pane is current already, so there is nothing to change and the answer is false; the
    // upper one below answers true.
    EXPECT_FALSE(lower->ActivatePane());
    // Requests are held only while the panes change hands.
    ASSERT_TRUE(IsRequestSendEnabled());
    EXPECT_TRUE(upper->ActivatePane());
    EXPECT_TRUE(rows->IsCurrentPane(upper));
    EXPECT_EQ(root.GetChildFrame()->GetCurrentView(), static_cast<CQXView*>(upper));
    EXPECT_TRUE(IsRequestSendEnabled());

    // A cut across puts the halves side by side in a splitter of their own, inside the first. The unit's content
    // view cuts the unit that holds it.
    ASSERT_TRUE(upper->InsertContent(40533, false));
    ASSERT_TRUE(upper->GetInnerView());
    // Cut with false, the new unit goes first, which is why pane 0 is the current pane of the new
    // splitter.
    ASSERT_TRUE(upper->GetInnerView()->CutUnit(CutMode::Columns, false));
    CNestedSplitterWnd* columns = upper->GetCut()->Nested();
    EXPECT_EQ(columns->GetRowCount(), 1);
    EXPECT_EQ(columns->GetColumnCount(), 2);
    EXPECT_TRUE(columns->IsCurrentPane(Pane(*upper, 0)));
    // The search goes up through both cuts and does not stop at the upper unit, which is itself a
    // holder.
    EXPECT_EQ(PageCut::FindRootPage(*Pane(*upper, 0)), &root);

    // "锁定宽度" tells the splitter; twice leaves the width free again.
    CQXSplitViewBase* left = Pane(*upper, 0);
    ASSERT_TRUE(left->ExecuteCommand(Command::LockWidth));
    // Stretch 0 beside a pane with stretch 1 means that extra width goes to the other pane; this
    // is how the lock acts on the splitter.
    EXPECT_EQ(left->sizePolicy().horizontalStretch(), 0);
    ASSERT_TRUE(left->ExecuteCommand(Command::LockWidth));
    EXPECT_EQ(left->sizePolicy().horizontalStretch(), 1);

    // Zooming toggles every splitter above the unit.
    ASSERT_TRUE(left->ExecuteCommand(Command::ZoomUnit));
    EXPECT_TRUE(columns->IsZoomed());
    EXPECT_TRUE(rows->IsZoomed());
    // Zooming may hide the unit itself or a widget above it, so either counts. isVisibleTo asks
    // about visibility relative to the root and not about the window on screen.
    EXPECT_TRUE(lower->isHidden() || !lower->isVisibleTo(&root));
    ASSERT_TRUE(left->ExecuteCommand(Command::ZoomUnit));
    EXPECT_FALSE(columns->IsZoomed());
    EXPECT_FALSE(rows->IsZoomed());
    EXPECT_TRUE(lower->isVisibleTo(&root));
}

TEST_F(SplitPageTest, TheLinkDialogOffersTheNamedUnitsAndLeavesNoMarks)
{
    CQXSplitViewBase& root = Root();
    ASSERT_TRUE(root.ExecuteCommand(Command::InsertRight));
    CQXSplitViewBase* left = Pane(root, 0);
    CQXSplitViewBase* right = Pane(root, 1);
    ASSERT_TRUE(right->ExecuteCommand(Command::InsertBelow));
    CQXSplitViewBase* upper = Pane(*right, 0);
    CQXSplitViewBase* lower = Pane(*right, 1);
    // Only these two get content and with it a name; the upper right unit is left empty on
    // purpose.
    for (CQXSplitViewBase* unit : {left, lower})
        ASSERT_TRUE(unit->ExecuteCommand(40536));

    // The empty unit has no name and is not offered; the numbers count the offered ones. With nothing stored every
    // unit follows, so the lower one shows as chosen.
    test::ModalAnswerer user;
    // Set up before the command, because the dialog is modal: the command comes back only after
    // this callback has closed the dialog.
    user.Do<CFieldGroupDlg>([&](CFieldGroupDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QString("请给\"分析单元：%1\"设定关联页面").arg(left->GetUnitNumber()));
        // The unit whose links are being set is highlighted as long as the dialog is open; the end
        // of the test checks that the mark has gone.
        EXPECT_TRUE(left->TestUnitStyle(UnitStyle::Highlighted));
        const QList<QListWidget*> lists = dialog.findChildren<QListWidget*>();
        ASSERT_EQ(lists.size(), 2);
        // The lower unit is entry 1 although the empty unit comes before it in the page, since
        // units that are left out use up no number.
        const QString entry = QString("1、分析单元：%1").arg(lower->GetUnitNumber());
        ASSERT_EQ(lists[0]->count(), 1);
        EXPECT_EQ(lists[0]->item(0)->text(), entry) << "offered unmarked; only a move marks an entry";
        ASSERT_EQ(lists[1]->count(), 1);
        EXPECT_EQ(lists[1]->item(0)->text(), entry);
        dialog.reject();
    });
    ASSERT_TRUE(left->ExecuteCommand(Command::LinkSettings));
    for (CQXSplitViewBase* unit : {left, upper, lower})
        EXPECT_FALSE(unit->TestUnitStyle(UnitStyle::Highlighted | UnitStyle::Marked | UnitStyle::UnitTitle));
}

TEST_F(SplitPageTest, DeletingAUnitLeavesTheOtherHalfInItsPlace)
{
    CQXSplitViewBase& root = Root();
    ASSERT_TRUE(root.ExecuteCommand(40536));
    ASSERT_TRUE(root.ExecuteCommand(Command::InsertLeft));
    CQXSplitViewBase* added = Pane(root, 0);
    ASSERT_TRUE(added && !added->GetInnerView());
    ASSERT_TRUE(added->ExecuteCommand(Command::DeleteUnit));
    // Lets work queued by the deletion run before the tree is read again.
    QApplication::processEvents();
    EXPECT_FALSE(root.GetCut());
    ASSERT_TRUE(root.GetInnerView());
    // The old content had moved to pane 1 when the unit was inserted on the left. It must now be
    // shown by the root itself, which is no longer cut.
    EXPECT_EQ(int(root.GetInnerView()->GetPageParam().kind), 105);
}

TEST_F(SplitPageTest, AContentViewCutsAndClosesTheUnitThatHoldsIt)
{
    CQXSplitViewBase& root = Root();
    EXPECT_FALSE(root.CloseUnit()) << "the page's last unit";
    ASSERT_TRUE(root.ExecuteCommand(40536));
    CViewCutPage* content = root.GetInnerView();
    ASSERT_TRUE(content);
    // A cut without a direction is refused, and the unit stays whole for the cut below.
    EXPECT_FALSE(content->CutUnit(CutMode::None, true));

    // CutUnit answers the new unit, which is still empty; with true it goes second, here below.
    CQXSplitViewBase* below = content->CutUnit(CutMode::Rows, true);
    ASSERT_TRUE(below);
    ASSERT_TRUE(root.GetCut());
    EXPECT_EQ(root.GetCut()->Mode(), CutMode::Rows);
    EXPECT_EQ(Pane(root, 1), below);
    EXPECT_FALSE(below->GetInnerView());
    ASSERT_TRUE(Pane(root, 0)->GetInnerView());
    EXPECT_EQ(int(Pane(root, 0)->GetInnerView()->GetPageParam().kind), 105);

    // The new unit goes first without `second`.
    CQXSplitViewBase* left = below->CutUnit(CutMode::Columns, false);
    ASSERT_TRUE(left);
    EXPECT_EQ(Pane(*below, 0), left);
    EXPECT_EQ(below->GetCut()->Mode(), CutMode::Columns);
    // The other cut answers the unit that keeps the content: the first when the new one goes second.
    CViewCutPage* kept = Pane(root, 0)->GetInnerView();
    CQXSplitViewBase* keeper = kept->CutUnitOther(CutMode::Columns, true);
    ASSERT_TRUE(keeper);
    // The content is the same view object as before the cut: it moves into the new half and is not
    // made anew.
    EXPECT_EQ(keeper->GetInnerView(), kept);
    EXPECT_FALSE(kept->CutUnitOther(CutMode::None, true));
    // Cutting turned the unit into a holder, so the split view found above the keeper is the old
    // unit, now with two panes.
    CQXSplitViewBase* holder = CViewCutPage::FindSplitViewAncestor(keeper);
    ASSERT_TRUE(holder && Pane(*holder, 0) == keeper);
    CQXSplitViewBase* added = Pane(*holder, 1);
    ASSERT_TRUE(added && !added->GetInnerView());
    // CloseUnit answers the holder that takes the remaining half back, so a caller can go on with
    // a unit that still exists.
    EXPECT_EQ(added->CloseUnit(), holder);
    QApplication::processEvents();
    ASSERT_TRUE(Pane(root, 0)->GetInnerView());
    EXPECT_EQ(int(Pane(root, 0)->GetInnerView()->GetPageParam().kind), 105);

    EXPECT_EQ(left->CloseUnit(), below);
    QApplication::processEvents();
    EXPECT_FALSE(below->GetCut());
    // Closed from its content, the upper unit goes and the empty lower one takes the whole page.
    CViewCutPage* upper = Pane(root, 0)->GetInnerView();
    ASSERT_TRUE(upper);
    // The remaining half is the empty lower one, so the root ends uncut and without content. The
    // pointers into both halves must not be used after this.
    EXPECT_EQ(upper->CloseUnit(), &root);
    QApplication::processEvents();
    EXPECT_FALSE(root.GetCut());
    EXPECT_FALSE(root.GetInnerView());
}

TEST_F(SplitPageTest, TheWheelDoesNotTurnTheStockOfAUnitsChart)
{
    CQXSplitViewBase& root = Root();
    ASSERT_TRUE(root.ExecuteCommand(40536));
    CViewCutPage* content = root.GetInnerView();
    ASSERT_TRUE(content && content->GetCurrentPanel());
    const StockCode shown = Stock(content);
    // Wheel angles come in steps of 120 for a notch, so these are one and two notches one way and
    // three the other.
    for (const int delta : {-120, -240, 360}) {
        QWheelEvent event({50, 50}, {}, {}, {0, delta}, {}, {}, Qt::NoScrollPhase, false);
        // sendEvent delivers at once, so the stock can be compared on the next line without
        // running the event loop.
        QCoreApplication::sendEvent(content, &event);
        EXPECT_EQ(Stock(content), shown) << delta;
    }
}

TEST_F(SplitPageTest, AContentViewsMenuOffersItsUnitsOperationsAndContent)
{
    CQXSplitViewBase& unit = Root();
    // Asked of the unit while it is still empty, where content can be inserted without a content
    // view to offer the menu.
    MenuItems own = BuildSplitPageMenu(unit);
    ASSERT_TRUE(FindMenuItem(own, "插入内容"));
    ASSERT_TRUE(unit.ExecuteCommand(40536));

    MenuItems menu;
    EXPECT_EQ(AppendSplitPageMenus(*unit.GetInnerView(), menu), 1);
    ASSERT_TRUE(FindMenuItem(menu, "窗口操作"));
    MenuItem* trend = FindMenuItem(menu, "走势图");
    ASSERT_TRUE(trend && trend->run);
    trend->run();
    // Running the entry replaces the content, as the count of 1 below shows, so the view is
    // fetched from the unit again.
    EXPECT_EQ(int(unit.GetInnerView()->GetPageParam().kind), 96);
    EXPECT_EQ(unit.GetContentCount(), 1);

    // This menu was built for the content that has just been replaced; its lock entry still works
    // because it acts on the unit.
    MenuItem* lock = FindMenuItem(menu, "锁定单元");
    ASSERT_TRUE(lock);
    lock->run();
    EXPECT_TRUE(unit.TestUnitStyle(UnitStyle::Locked));
    // Nor does a unit's content once the settings forbid splitting.
    WriteProfileInt("拆分许可", "不许可", 1);
    MenuItems forbidden;
    EXPECT_EQ(AppendSplitPageMenus(*unit.GetInnerView(), forbidden), 0);
    EXPECT_TRUE(forbidden.empty());
    // A page outside a split page gains nothing, though splitting is allowed.
    WriteProfileInt("拆分许可", "不许可", 0);
    MenuItems plain;
    // The answer tells whether splitting is allowed and not whether entries were added: here it is
    // 1 with an empty menu, while the forbidden case above gives 0.
    EXPECT_EQ(AppendSplitPageMenus(m_desk.Show(ViewId::TechAnalysis), plain), 1);
    EXPECT_TRUE(plain.empty());
}

TEST_F(SplitPageTest, AUnitsReportEditsItsOwnTabListNotTheSet)
{
    // Both variables stand before the hooks, because the hooked lambdas write to them by reference
    // and must not outlive them.
    int setRuns = 0;
    std::optional<QStringList> handed;
    const ScopedHook sets(CTableBaseWnd::SetTabSetEditor, [&](QWidget*, const QString&) { return ++setRuns > 0; });
    // Notes the lines it is handed and gives back no list, so the report gets no new tabs from the
    // editor.
    const ScopedHook lists(CTableBaseWnd::SetTabListEditor, [&](QWidget*, const QStringList& lines) {
        handed = lines;
        return std::optional<QStringList>();
    });
    CQXSplitViewBase& unit = Root();
    ASSERT_TRUE(unit.ExecuteCommand(SplitContentTable::Get().ContentMenu().front().entries.front().id));
    ASSERT_TRUE(unit.GetInnerView() && unit.GetInnerView()->HasReportHost());
    CTableBaseWnd* report = unit.GetInnerView()->GetTableBaseWnd();
    ASSERT_TRUE(report);
    report->EditTabSet();
    EXPECT_EQ(setRuns, 0);
    ASSERT_TRUE(handed.has_value());
    // The editor may be handed fewer lines than the saved state has, so they are compared with the
    // beginning of it. A longer list than the saved one would fail.
    EXPECT_EQ(*handed, report->SaveTabState().lines.mid(0, handed->size()));
}

TEST_F(SplitPageTest, ANewPagesNameIsTypedInCapitalsAndGivesItsHotKey)
{
    CWekDlgNewPage dialog(CWekDlgNewPage::NewPage, {});
    // Typed as single keys into the line edit, so the change to capitals is tested along the way a
    // user takes.
    QTest::keyClicks(dialog.NameBox().lineEdit(), "my2");
    EXPECT_EQ(dialog.NameBox().currentText(), "MY2");
    // The key is the initials of the name's Chinese characters; Latin letters and digits have none.
    EXPECT_TRUE(dialog.HotKeyEdit().text().isEmpty());
    dialog.NameBox().lineEdit()->setText("我的页面");
    EXPECT_EQ(dialog.HotKeyEdit().text(), "WDYM");
    dialog.NameBox().lineEdit()->setText("A股我的");
    // 股, 我 and 的 give G, W and D, while the Latin A in front adds nothing.
    EXPECT_EQ(dialog.HotKeyEdit().text(), "GWD");
    dialog.NameBox().lineEdit()->clear();
    EXPECT_TRUE(dialog.HotKeyEdit().text().isEmpty());

    // Each mode shows its own picture.
    std::set<QString> pictures;
    // The paths go into a set, where two modes with the same picture would count once and leave
    // fewer than three.
    for (const auto mode : {CWekDlgNewPage::NewPage, CWekDlgNewPage::SaveAs, CWekDlgNewPage::OpenPage}) {
        const CWekDlgNewPage shown(mode, {});
        EXPECT_FALSE(shown.ModeIcon().pixmap().isNull()) << int(mode);
        pictures.insert(CWekDlgNewPage::ModeIconPath(mode));
    }
    EXPECT_EQ(pictures.size(), 3u);
}

TEST_F(SplitPageTest, TheOpenModeOffersDeleteOnlyWithAPageToChoose)
{
    ASSERT_TRUE(GetPageConfig().WritePageEntry({.name = "我的", .hotKey = "WD"}));
    {
        const CWekDlgNewPage dialog(CWekDlgNewPage::OpenPage, {});
        ASSERT_GT(dialog.NameBox().count(), 0);
        EXPECT_TRUE(dialog.OkButton().isEnabled());
        // Asks isHidden() because the dialog is never shown; isVisible() would be false here for a
        // button that is on offer too.
        EXPECT_FALSE(dialog.DeleteButton().isHidden());
    }
    // The page in front is not offered: with it the only one, the list is empty.
    for (const QString& name : GetPageConfig().GetPageNames()) {
        if (name != "我的")
            ASSERT_TRUE(GetPageConfig().DeletePageByName(name)) << name.toStdString();
    }
    const CWekDlgNewPage dialog(CWekDlgNewPage::OpenPage, {.activePage = "我的"});
    EXPECT_EQ(dialog.NameBox().count(), 0);
    EXPECT_FALSE(dialog.OkButton().isEnabled());
    // A list that is empty from the start hides the button. When the last page is deleted in the
    // open dialog, the button stays and is only disabled, as the next test checks.
    EXPECT_TRUE(dialog.DeleteButton().isHidden());
}

TEST_F(SplitPageTest, DeletingRefusesTheOnlyOpenPageAndPagesKeptFromSavingAndEndsWithBothButtonsOff)
{
    // Written before the dialog is made, which fills its list from these entries. One page carries
    // the mark against overwriting, one belongs to a group, and 乙 has neither and is refused only
    // for being open.
    m_home.WriteText("SelfDir/页面设置.cfg", "[甲]\r\n页面ID=26201\r\n不可覆盖=1\r\n[乙]\r\n页面ID=26201\r\n"
                                             "[丙]\r\n页面ID=26201\r\n所属组别=5\r\n");
    // The callbacks stand in for the main window: 乙 counts as open, and it can neither be released
    // nor closed.
    CWekDlgNewPage dialog(CWekDlgNewPage::OpenPage, {.isOpen = [](const QString& name) { return name == "乙"; },
                                                     .canClose = [](const QString&) { return false; },
                                                     .closeOpen = [](const QString&) { return false; }});
    ASSERT_EQ(dialog.NameBox().count(), 3);
    const auto select = [&](const QString& name) { dialog.NameBox().setCurrentIndex(dialog.NameBox().findText(name)); };
    {
        test::ModalAnswerer user;
        user.Press(DialogResult::Ok);
        select("乙");
        EXPECT_FALSE(dialog.DeleteSelected());
        // One text only: the open page is refused before the user is asked whether to delete it.
        EXPECT_EQ(user.Texts(), QStringList({"当前页面不能删除!"}));
    }
    {
        test::ModalAnswerer user;
        user.Press(DialogResult::Yes).Press(DialogResult::Ok);
        select("甲");
        EXPECT_FALSE(dialog.DeleteSelected());
        // Here the question comes first and the refusal after the Yes, so the two answers have to
        // be lined up in this order.
        EXPECT_EQ(user.Texts(), QStringList({"您确定删除页面\" 甲 \"吗？", "系统页面，不能删除!"}));
    }
    {
        // A page of a built-in group stays without a word.
        test::ModalAnswerer user(DialogResult::Yes);
        select("丙");
        EXPECT_FALSE(dialog.DeleteSelected());
        // Still three names, so none of the refused deletions took an entry out of the list.
        EXPECT_EQ(dialog.NameBox().count(), 3);
    }
    m_home.WriteText("SelfDir/页面设置.cfg", "[乙]\r\n页面ID=26201\r\n");
    // Made without callbacks, so 乙 no longer counts as open and the same page that was refused
    // above can go.
    CWekDlgNewPage last(CWekDlgNewPage::OpenPage, {});
    ASSERT_EQ(last.NameBox().count(), 1);
    const test::ModalAnswerer user(DialogResult::Yes);
    ASSERT_TRUE(last.DeleteSelected());
    EXPECT_EQ(last.NameBox().count(), 0);
    EXPECT_FALSE(last.OkButton().isEnabled());
    EXPECT_FALSE(last.DeleteButton().isEnabled());
}

TEST_F(SplitPageTest, PageNamesAreCheckedBeforeAPageIsMade)
{
    // The rows give the input, whether a page of that name is open, and the start of the refusal;
    // an empty start means the entry is accepted. The last two rows differ only in `open`, which
    // alone decides between them.
    const struct {
        QString name;
        QString hotKey;
        bool open;
        QString startsWith;
    } cases[] = {
        {"", "AB", false, "页面名称不能为空"},
        {"a/b", "", false, "页面名称不能包含"},
        {"x[1]", "X", false, "页面名称不能包含"},
        {"我的", "", false, "键盘精灵不能为空"},
        {"多图组合", "DT", false, "\r\n1、抱歉！\" 多图组合 \"是系统页面名称"},
        {"我的", "WD", true, "该页面已经打开,无法产生"},
        {"我的", "WD", false, ""},
    };
    for (const auto& test : cases) {
        const QString refusal = CWekDlgNewPage::CheckEntry({.name = test.name, .hotKey = test.hotKey}, test.open);
        // An empty prefix would match every text, so an accepted entry has to be checked with
        // isEmpty() instead.
        EXPECT_TRUE(test.startsWith.isEmpty() ? refusal.isEmpty() : refusal.startsWith(test.startsWith))
            << test.name.toStdString() << ": " << refusal.toStdString();
    }
    // The refusal of a system name goes on with a numbered list of such names. The numbers are
    // padded to two places, so 1 reads ( 1) and lines up with (21).
    const QString system = CWekDlgNewPage::CheckEntry({.name = "多图组合", .hotKey = "DT"}, false);
    EXPECT_TRUE(system.contains("   ( 1)、动态显示牌\r\n"));
    EXPECT_TRUE(system.contains("(21)、"));
}

/// A page that shows a web page, as far as its tab is concerned.
class WebAddressPage : public CViewCutPage {
public:
    QString GetShownWebAddress() const override { return "https://example.test/news/2026/12/30/a-long-page.html"; }
};

TEST_F(SplitPageTest, ATabCutShortOverAWebPageShowsItsAddressAndTheCaptionTakesThePictureOfThePageKind)
{
    CQXSplitViewBase& unit = Root();
    unit.resize(800, 500);
    ASSERT_TRUE(unit.InsertContent(40536, false));
    // Both pages report the same address and differ in their titles: this one ends in dots like a
    // text cut short, the next is whole. So tab 1 gets a tip and tab 2 does not.
    ASSERT_TRUE(unit.AdoptTabView(new WebAddressPage, "股市要闻..."));
    ASSERT_TRUE(unit.AdoptTabView(new WebAddressPage, "公告"));
    // Takes away a tip that may still be up, so the one read below comes from OnTabTip(1).
    CloseDataTip();
    EXPECT_FALSE(unit.OnTabTip(0)) << "no web page";
    EXPECT_FALSE(unit.OnTabTip(2)) << "the whole text is shown";
    ASSERT_TRUE(unit.OnTabTip(1));
    EXPECT_EQ(GetDataTip()->GetTitle(), "提示");
    EXPECT_EQ(GetDataTip()->GetText(), "https://example.test/news/2026/12/30/a-long-page.html");
    CloseDataTip();

    // The caption of the tab in front shows the picture of its kind: a chart's, then none.
    auto* caption = new CSuperTitle;
    struct CaptionedPage : CViewCutPage {
        CSuperTitle* title = nullptr;
        CSuperTitle* GetTitleBar() const override { return title; }
    };
    auto* captioned = new CaptionedPage;
    // The caption becomes a child of the page and is deleted along with it, so the plain pointer
    // in `title` needs no clean-up.
    caption->setParent(captioned);
    captioned->title = caption;
    ASSERT_TRUE(unit.AdoptTabView(captioned, "走势"));
    const int index = unit.GetTabCount() - 1;
    // Two kinds share picture 30862. The kind without a picture comes last, so -1 has to replace a
    // picture that was set before and cannot be a value left from the start.
    for (const auto& [kind, picture] :
         {std::pair{96, 30864}, std::pair{36, 30863}, std::pair{130, 30862}, std::pair{272, 30862}, std::pair{1, -1}}) {
        PageParam page = captioned->GetPageParam();
        page.kind = PageKind(kind);
        captioned->SetPageParam(page);
        ASSERT_TRUE(unit.OnTabSelected(index, false));
        EXPECT_EQ(caption->GetPicture(), picture) << kind;
    }
}

TEST_F(SplitPageTest, ATabbedPageKeepsTheTabsBehindTheOneInFrontInItsRecordAsInnerViews)
{
    // Tab managers made by hand have no frame around them, so they borrow the main host of the
    // desk's page before views are added.
    CWekMainHost* host = Root().GetMainHost();
    CQXTabManagerView tabs;
    tabs.SetMainHost(host);
    tabs.resize(800, 500);
    CViewCutPage* behind = tabs.AddTabView("CDiroDodir");
    CViewCutPage* front = tabs.AddTabView("CDiroDodir");
    ASSERT_TRUE(behind && front);
    behind->ShowPage(MakeKLinePage({}, M::kPufa));
    front->ShowPage(MakeKLinePage({}, M::kMoutai));
    // A number unlike a default, set on the view behind, so that its return shows that the record
    // keeps more than page and stock.
    behind->SetUnitNumber(7);
    // Index -1 appends. 浦发 is therefore tab 0 and 茅台 tab 1, and the latter is selected.
    tabs.AddPageTab("浦发", behind, -1, false);
    tabs.AddPageTab("茅台", front, -1, true);
    ArchiveWriter out;
    tabs.Serialize(out);

    CQXTabManagerView read;
    read.SetMainHost(host);
    read.resize(800, 500);
    ArchiveReader in(out.Data());
    ASSERT_TRUE(read.Deserialize(in));
    // The tab in front is the page's own content; those behind it come from the strip's record.
    ASSERT_EQ(read.GetTabCount(), 2);
    EXPECT_EQ(read.GetActiveView(), read.GetTabView(0));
    // Reading changes the order: 茅台 was tab 1 and comes back as tab 0, because the content in
    // front is read first. 浦发 follows as tab 1.
    EXPECT_EQ(Stock(read.GetTabView(0)), M::kMoutai);
    EXPECT_EQ(read.GetTabText(1), "浦发");
    CViewCutPage* restored = read.GetTabView(1);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->GetClassName(), "CDiroDodir");
    EXPECT_EQ(Stock(restored), M::kPufa);
    EXPECT_EQ(restored->GetPageParam().kind, PageKind::StockKLine);
    EXPECT_EQ(restored->GetUnitNumber(), 7);

    // A record that names no class of page gives no view.
    ArchiveWriter unknown;
    // Writes an inner view's record by hand, the page parameters followed by the class name. The
    // parameters are valid, so the class name is the reason that no view is made.
    MakeKLinePage({}, M::kPufa).Write(unknown);
    unknown.String(u"CNoSuchView");
    ArchiveReader none(unknown.Data());
    EXPECT_FALSE(read.SerializeInnerView(none));
}

} // namespace
} // namespace kav
