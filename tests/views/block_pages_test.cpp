#include "foundation/codes/code_table.h"
#include "reports/table_window.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/views/support/test_desk.h"
#include "views/page/page_params.h"
#include "views/pages/block_pages.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

constexpr StockCode kPufa{0x1101, "600000"};
constexpr StockCode kBeer{0x1101, "600132"};
constexpr StockCode kMoutai{0x1101, "600519"};

TEST(BlockPages, TheDdeChartRowOpensAtTheButtonAndClosesAtEveryResize)
{
    const TempHome home;
    TestDesk desk;
    auto* page = qobject_cast<CChildFrameSplitDDE*>(&desk.Show(ViewId::Dde));
    ASSERT_NE(page, nullptr);
    page->OpenDefaultPage();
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
    auto* page = qobject_cast<CChildFrameSplitDDE*>(&desk.Show(ViewId::Dde));
    ASSERT_NE(page, nullptr);
    page->OpenDefaultPage();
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
    trader->ExecuteCommand(CViewTrader::StockKLine);
    EXPECT_EQ(trader->GetPageParam().kind, PageKind::StockKLine);
    EXPECT_EQ(tabs->GetCurSel(), 1);
    emit tabs->TabChanged(0, TabNotice::Click);
    EXPECT_NE(trader->GetPageParam().kind, PageKind::StockKLine);
    trader->ExecuteCommand(CViewTrader::StockKLine);
    trader->ExecuteCommand(CViewTrader::KLine);
    EXPECT_EQ(trader->GetPageParam().kind, PageKind::StockKLine);
    trader->ExecuteCommand(CViewTrader::Trend);
    EXPECT_NE(trader->GetPageParam().kind, PageKind::StockKLine);
}

TEST(BlockPages, TheBlockPageHasTwoRowsOfPanes)
{
    const TempHome home;
    TestDesk desk;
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

    // A stock of the middle list puts both charts on it.
    page->FollowStock(*GetStockRecord(kMoutai), false);
    EXPECT_EQ(page->TrendChart()->GetCurrentStock()->stockCode, kMoutai);
    EXPECT_EQ(page->KLineChart()->GetCurrentStock()->stockCode, kMoutai);
}

} // namespace
} // namespace kav
