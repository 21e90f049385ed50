#include "comm/containers.h"
#include "comm/sender.h"
#include "drawbase/view/request_cycle.h"
#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "foundation/pages/drag_data.h"
#include "platform/bytes.h"
#include "platform/scoped_hook.h"
#include "reports/table_window.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/recording_route.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/views/support/test_desk.h"
#include "uikit/tabs/cool_tab.h"
#include "views/page/indicator_lists.h"
#include "views/page/page_params.h"
#include "views/pages/block_pages.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace kav {
namespace {

constexpr StockCode kPufa{0x1101, "600000"};
constexpr StockCode kBeer{0x1101, "600132"};
constexpr StockCode kMoutai{0x1101, "600519"};

/// The DDE page with its table and chart.
CChildFrameSplitDDE* OpenDdePage(TestDesk& desk)
{
    auto* page = qobject_cast<CChildFrameSplitDDE*>(&desk.Show(ViewId::Dde));
    if (page)
        page->OpenDefaultPage();
    return page;
}

/// A quote connection that is up and keeps the requests sent over it, batches unpacked.
struct Route : RecordingRoute {
    Route() : RecordingRoute(true) {}
};

/// A pane that counts how often it was asked for its requests.
class CountingPane : public CViewCutPage {
public:
    void MakeDataRequest(RequestCycle& cycle) override
    {
        ++asked;
        CViewCutPage::MakeDataRequest(cycle);
    }
    int asked = 0;
};

/// A page of a counting pane above a trader.
class TraderBelowPane : public CViewPanedPage {
public:
    TraderBelowPane() { BuildPanes(); }
    CountingPane* above = nullptr;
    CViewTrader* trader = nullptr;

protected:
    void BuildPanes() override
    {
        m_root = MakeSplitter(Qt::Vertical, this);
        above = static_cast<CountingPane*>(AddPane(m_root, new CountingPane));
        trader = static_cast<CViewTrader*>(AddPane(m_root, new CViewTrader));
    }
};

TEST(BlockPages, TheDdeChartRowOpensAtTheButtonAndClosesAtEveryResize)
{
    const TempHome home;
    TestDesk desk;
    CChildFrameSplitDDE* page = OpenDdePage(desk);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->Table()->GetTableBaseWnd(), nullptr);
    EXPECT_EQ(page->Table()->GetTableBaseWnd()->GetPageParam().kind, PageKind::DdeToday);
    EXPECT_FALSE(page->IsChartShown());
    page->ShowChart(true);
    EXPECT_TRUE(page->IsChartShown());
    page->resize(page->width() - 40, page->height() - 40);
    ProcessEvents();
    EXPECT_FALSE(page->IsChartShown());
}

TEST(BlockPages, TheTraderShowsOnlyTheLastStockOfABurst)
{
    const TempHome home;
    TestDesk desk;
    CChildFrameSplitDDE* page = OpenDdePage(desk);
    ASSERT_NE(page, nullptr);
    CViewTrader* trader = page->Trader();
    ASSERT_NE(trader, nullptr);
    EXPECT_EQ(trader->GetLinkedGrid(), page->Table());
    EXPECT_FALSE(trader->LinkOnce(2)); // linked once already
    for (const StockCode& code : {kBeer, kMoutai, kPufa})
        EXPECT_TRUE(trader->ChangeStockDelayed(*GetStockRecord(code)));
    EXPECT_TRUE(trader->IsChangePending());
    ASSERT_TRUE(WaitFor([&] { return !trader->IsChangePending(); }));
    ASSERT_NE(trader->GetCurrentStock(), nullptr);
    EXPECT_EQ(trader->GetCurrentStock()->stockCode, kPufa);
    EXPECT_FALSE(trader->ChangeStockDelayed(*GetStockRecord(kPufa)));

    // The strip under the chart offers the stock's intraday chart and K-lines, and marks the one shown.
    CWekCoolTab* tabs = trader->GetTabStrip();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->GetItemCount(), 2);
    EXPECT_EQ(tabs->GetItemText(0), "个股分时");
    EXPECT_EQ(tabs->GetItemText(1), "个股K线");
    EXPECT_TRUE(tabs->isVisibleTo(trader));
    const int shown = IsKLinePage(trader->GetPageParam().kind) ? 1 : 0;
    EXPECT_EQ(tabs->GetCurSel(), shown);

    // The tab commands switch between the intraday chart and the K-lines, and leave a kind that is shown.
    trader->ExecuteCommand(Command::StockKLineTab);
    EXPECT_EQ(trader->GetPageParam().kind, PageKind::StockKLine);
    EXPECT_EQ(tabs->GetCurSel(), 1);
    emit tabs->TabChanged(0, TabNotice::Click);
    EXPECT_NE(trader->GetPageParam().kind, PageKind::StockKLine);
    trader->ExecuteCommand(Command::StockKLineTab);
    trader->ExecuteCommand(Command::KLineTab);
    EXPECT_EQ(trader->GetPageParam().kind, PageKind::StockKLine);
    trader->ExecuteCommand(Command::TrendTab);
    EXPECT_NE(trader->GetPageParam().kind, PageKind::StockKLine);
}

TEST(BlockPages, TheTraderHasATabStripForTheChartAndOneForItsFigures)
{
    const TempHome home;
    TestDesk desk;
    CChildFrameSplitDDE* page = OpenDdePage(desk);
    ASSERT_NE(page, nullptr);
    CViewTrader* trader = page->Trader();
    ASSERT_NE(trader, nullptr);
    page->ShowChart(true);
    trader->ChangeStockDelayed(*GetStockRecord(kMoutai), true);
    CWekCoolTab* figures = trader->GetFigureTabs();
    ASSERT_NE(figures, nullptr);

    // Under the intraday chart of a share: its sub-charts, the plain one selected; the volume ratio tab shows that.
    ASSERT_EQ(trader->GetPageParam().kind, PageKind::StockTrend);
    ASSERT_GT(figures->GetItemCount(), 2);
    EXPECT_EQ(figures->GetItemText(0), "分时走势");
    EXPECT_EQ(figures->GetCurSel(), 0);
    EXPECT_TRUE(figures->isVisibleTo(trader));
    const int plain = trader->GetPeriod();
    emit figures->TabChanged(1, TabNotice::Click);
    EXPECT_NE(trader->GetPeriod(), plain);

    // Under the K-lines: the indicators of the profile's list, that of the lowest region selected; the chart strip
    // keeps its two tabs and lies left of the indicators.
    trader->ExecuteCommand(Command::StockKLineTab);
    QStringList shown;
    for (int index = 0; index < figures->GetItemCount(); ++index)
        shown << figures->GetItemText(index);
    ASSERT_GT(shown.size(), 2);
    EXPECT_EQ(shown.front(), GetBottomIndicatorNames().front());
    ASSERT_NE(trader->GetTechAnalysis(), nullptr);
    EXPECT_EQ(figures->GetItemText(figures->GetCurSel()), trader->GetTechAnalysis()->GetFigureLayoutList().back().name);
    EXPECT_EQ(trader->GetTabStrip()->GetItemCount(), 2);
    trader->RelayoutAll();
    EXPECT_LE(trader->GetTabStrip()->geometry().right(), figures->geometry().left());
    EXPECT_EQ(trader->GetTabStrip()->geometry().top(), figures->geometry().top());

    // A block and an index have tabs of their own; another kind of page has none.
    const StockRecord* index = GetIndexStockRecord(index_kind::kShanghaiComposite);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(CViewTrader::TabLayoutOf(*index), CViewTrader::TabLayout::Plain);
    EXPECT_EQ(CViewTrader::TabLayoutOf(*GetStockRecord(kMoutai)), CViewTrader::TabLayout::Share);
    EXPECT_EQ(CViewTrader::TabLayoutOf(StockRecord{.stockCode = {0x1400, "000001"}}), CViewTrader::TabLayout::Block);
    trader->ChangeStockDelayed(*index, true);
    EXPECT_EQ(trader->GetTabStrip()->GetItemText(0), "分时走势");
    EXPECT_EQ(trader->GetTabStrip()->GetItemText(1), "技术分析");
    trader->ExecuteCommand(Command::TrendTab);
    EXPECT_EQ(trader->GetTabStrip()->GetCurSel(), 0);
}

TEST(BlockPages, TheTraderAsksForItsChartTogetherWithThePanesBesideIt)
{
    const TempHome home;
    TestDesk desk;
    TraderBelowPane page;
    // A batch of the chart alone would end the pushes of the table's rows.
    page.trader->RequestData();
    EXPECT_EQ(page.above->asked, 1);
    CViewTrader alone;
    alone.RequestData();
    EXPECT_EQ(page.above->asked, 1);
    // Without a chart a stock change does nothing.
    EXPECT_TRUE(alone.ChangeStockDelayed(*GetStockRecord(kMoutai)));
    EXPECT_FALSE(alone.IsChangePending());
    EXPECT_TRUE(alone.ChangeStockDelayed(*GetStockRecord(kMoutai), true));
    EXPECT_EQ(alone.GetPageParam().kind, PageKind::None);
}

TEST(BlockPages, TheSectorPageRanksTheSectorsOfItsMarketAndListsTheMembersOfOne)
{
    const TempHome home;
    TestDesk desk;
    Route route;
    const ScopedHook<ServerRoute*> routeHook{SetServerRoute, &route};
    auto* page = qobject_cast<CSectorHomeView*>(&desk.Show(ViewId::SectorHotSpots));
    ASSERT_NE(page, nullptr);
    page->OpenDefaultPage();
    ASSERT_EQ(page->Panes().size(), 4u);
    const CTableBaseWnd* ranking = page->Panes()[0]->GetTableBaseWnd();
    const CTableBaseWnd* members = page->Panes()[1]->GetTableBaseWnd();
    ASSERT_TRUE(ranking && members);
    EXPECT_EQ(ranking->GetPageParam().kind, PageKind::Ranking);
    EXPECT_EQ(ranking->GetPageParam().flags, 320u);
    EXPECT_EQ(ranking->GetPageParam().stock.marketType, 0x120E);
    EXPECT_EQ(members->GetPageParam().kind, PageKind::Ranking);
    EXPECT_EQ(members->GetPageParam().flags, 512u);
}

TEST(BlockPages, ASectorPaneKeepsItsStockAsksAgainForTheFramesDataAndSendsTypedStocksToTheChartPage)
{
    const TempHome home;
    TestDesk desk;
    Route route;
    const ScopedHook<ServerRoute*> routeHook{SetServerRoute, &route};
    auto* page = qobject_cast<CSectorHomeView*>(&desk.Show(ViewId::SectorHotSpots));
    ASSERT_NE(page, nullptr);
    page->OpenDefaultPage();
    auto* chart = qobject_cast<CViewBlockPage*>(page->Panes()[2]);
    ASSERT_TRUE(chart);
    const StockCode shown = StockCode::FromRecord(chart->GetCurrentStock());
    const int pages = int(chart->GetFramePageViews().size());
    ASSERT_GE(pages, 5);

    // Codes 13 and 34 ask for every page of the frame, 41 for the pane alone; the stock stays.
    for (const auto& [code, batches] : {std::pair{13, 1}, std::pair{34, 1}, std::pair{41, 1}, std::pair{7, 0}}) {
        route.sent.clear();
        EXPECT_EQ(chart->RefreshFrameRequests(code), pages) << code;
        EXPECT_EQ(route.sent.empty(), batches == 0) << code;
    }
    EXPECT_TRUE(chart->SetPageStock(*GetStockRecord(kMoutai), 41));
    EXPECT_EQ(StockCode::FromRecord(chart->GetCurrentStock()), shown);

    // A stock typed on a pane is shown by the technical-analysis page.
    chart->OnCompileDragData(DragKind::Stock, DragDataInfo::ForStock(kMoutai));
    CViewCutPage& tech = desk.Show(ViewId::TechAnalysis);
    EXPECT_EQ(StockCode::FromRecord(tech.GetCurrentStock()), kMoutai);
    EXPECT_EQ(StockCode::FromRecord(chart->GetCurrentStock()), shown);
}

TEST(BlockPages, TheBlockPageHasTwoRowsOfPanes)
{
    const TempHome home;
    TestDesk desk;
    Route route;
    const ScopedHook<ServerRoute*> routeHook{SetServerRoute, &route};
    auto* page = qobject_cast<CChildFrameBlock*>(&desk.Show(ViewId::HotBlocks));
    ASSERT_NE(page, nullptr);
    page->OpenDefaultPage();
    EXPECT_EQ(page->GetSplitView(0, 0), page->BlockList());
    EXPECT_EQ(page->GetSplitView(0, 1), page->StockList());
    EXPECT_EQ(page->GetSplitView(1, 1), page->KLineChart());
    EXPECT_EQ(page->GetSplitView(0, 3), nullptr);
    EXPECT_EQ(page->GetSplitView(2, 0), nullptr);
    ASSERT_NE(page->StockList()->GetTableBaseWnd(), nullptr);
    EXPECT_EQ(page->StockList()->GetTableBaseWnd()->GetPageParam().kind, PageKind::BlockStockReport);
    // Without a tab set of its own the block list has one tab, named for the kind of its block indexes.
    ASSERT_NE(page->BlockList()->GetTableBaseWnd(), nullptr);
    const auto* blockTabs = page->BlockList()->GetTableBaseWnd()->findChild<CWekCoolTab*>();
    ASSERT_NE(blockTabs, nullptr);
    ASSERT_EQ(blockTabs->GetItemCount(), 1);
    EXPECT_EQ(blockTabs->GetItemText(0), "行业板块");

    // The block list is the active view: the page's focus goes to it before any click, later to the last pane used.
    page->window()->show();
    page->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page->window()));
    page->setFocus();
    EXPECT_TRUE(page->BlockList()->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == page->BlockList());
    page->StockList()->setFocus();
    page->setFocus();
    EXPECT_TRUE(page->StockList()->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == page->StockList());

    // A stock of the middle list puts both charts on it; the index chart beside them keeps its pushes.
    const StockCode index = page->GetSplitView(1, 0)->GetCurrentStock()->stockCode;
    route.sent.clear();
    page->FollowStock(*GetStockRecord(kMoutai), false);
    EXPECT_EQ(page->TrendChart()->GetCurrentStock()->stockCode, kMoutai);
    EXPECT_EQ(page->KLineChart()->GetCurrentStock()->stockCode, kMoutai);
    ASSERT_TRUE(WaitFor([&] { return route.Pushed().contains(kMoutai); }));
    EXPECT_TRUE(route.Pushed().contains(index));
}

TEST(BlockPages, TheSameBlockKeepsItsStockListTheChartsFollowAllTheSameAndEverySizeSetsTheProportions)
{
    const TempHome home;
    TestDesk desk;
    Route route;
    const ScopedHook<ServerRoute*> routeHook{SetServerRoute, &route};
    ImportMarketBlock(EncodeMarketBlock(SampleMarkets::Block(
        "板块", {SampleMarkets::Stock({0x4661, "BK0001"}, "银行"), SampleMarkets::Stock({0x4661, "BK0002"}, "科技")})));
    ASSERT_TRUE(BlockFileOp("银行", BlockOp::AddStockArray, {.stocks = {kPufa, kBeer}}));
    ASSERT_TRUE(BlockFileOp("科技", BlockOp::AddStockArray, {.stocks = {kBeer, kMoutai}}));
    auto* page = qobject_cast<CChildFrameBlock*>(&desk.Show(ViewId::HotBlocks));
    ASSERT_NE(page, nullptr);
    page->OpenDefaultPage();
    CTableBaseWnd* stocks = page->StockList()->GetTableBaseWnd();
    CTableBaseWnd* blocks = page->BlockList()->GetTableBaseWnd();
    ASSERT_TRUE(stocks && blocks && blocks->GetActiveGrid());
    const CQXGridTable& list = *blocks->GetActiveGrid();
    ASSERT_GE(list.GetRowCount(), list.GetFixedRowCount() + 2);
    const StockRecord shown = *list.GetRowStock(list.GetFixedRowCount());
    const StockRecord other = *list.GetRowStock(list.GetFixedRowCount() + 1);
    ASSERT_EQ(stocks->GetPageParam().keyText, shown.GetName());

    // The block shown already does not load the list again, which would put its focus back on the first row; the
    // charts move to the block all the same.
    CQXGridTable* members = stocks->GetActiveGrid();
    ASSERT_NE(members, nullptr);
    ASSERT_GE(members->GetRowCount(), members->GetFixedRowCount() + 2);
    for (const StockRecord& block : {shown, other}) {
        page->FollowStock(*GetStockRecord(kMoutai), false);
        members->MoveFocusCell({members->GetFixedRowCount() + 1, members->GetFixedColumnCount()});
        const PageParam before = stocks->GetPageParam();
        EXPECT_TRUE(page->FollowBlock(block, false));
        EXPECT_EQ(page->TrendChart()->GetCurrentStock()->stockCode, block.stockCode);
        EXPECT_EQ(page->KLineChart()->GetCurrentStock()->stockCode, block.stockCode);
        EXPECT_EQ(stocks->GetPageParam().keyText, block.GetName());
        const bool kept = stocks->GetPageParam() == before &&
                          stocks->GetActiveGrid()->GetFocusCell().row == members->GetFixedRowCount() + 1;
        EXPECT_EQ(kept, block.stockCode == shown.stockCode) << qPrintable(block.GetName());
    }

    // Each change of size sets the proportions again, whatever the user dragged: 3 : 2, thirds and halves.
    auto* top = qobject_cast<QSplitter*>(page->GetSplitView(0, 0)->parentWidget());
    auto* bottom = qobject_cast<QSplitter*>(page->GetSplitView(1, 0)->parentWidget());
    ASSERT_TRUE(top && bottom);
    for (const QSize size : {QSize(900, 600), QSize(1200, 700)}) {
        top->setSizes({100, 700, 100});
        page->resize(size);
        ProcessEvents();
        const QList<int> across = top->sizes();
        EXPECT_NEAR(across.value(0), size.width() / 3, 4) << size.width();
        EXPECT_NEAR(across.value(1), size.width() / 3, 4) << size.width();
        EXPECT_NEAR(bottom->sizes().value(0), size.width() / 2, 4) << size.width();
        EXPECT_NEAR(top->height(), size.height() * 3 / 5, 4) << size.height();
    }
    // No pane goes below 50 pixels.
    top->setSizes({10, 1000, 10});
    EXPECT_GE(top->sizes().value(0), 50);
}

} // namespace
} // namespace kav
