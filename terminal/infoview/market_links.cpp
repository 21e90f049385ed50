#include "infoview/market_links.h"

#include "formula/language/host_tables.h"
#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "infoview/html/html_dialogs.h"
#include "infoview/web/web_links.h"
#include "platform/gui/commands.h"
#include "views/config/page_config.h"
#include "views/page/cut_page.h"
#include "views/page/page_params.h"
#include "views/page/page_switcher.h"
#include "views/page_frame.h"
#include "views/pages/multi_view.h"

#include <QMessageBox>
#include <QPointer>

namespace kav {
namespace {

enum class Show { TradeDetail, PriceTable, Trend, TechAnalysis, Tick };

struct MarketLink {
    CommandId command;
    MarketType group;
    MarketType market;
    Show show;
};

constexpr MarketLink kMarketLinks[] = {
    {Command::FuturesTrades, kGroupFutures, kMarketIndexFutures, Show::TradeDetail},
    {Command::FuturesPriceTable, kGroupFutures, kMarketIndexFutures, Show::PriceTable},
    {Command::FuturesTrend, kGroupFutures, kMarketIndexFutures, Show::Trend},
    {Command::FuturesTechAnalysis, kGroupFutures, kMarketIndexFutures, Show::TechAnalysis},
    {Command::FuturesTick, kGroupFutures, kMarketIndexFutures, Show::Tick},
    {Command::ForexTrades, kGroupForex, kMarketForexBasic, Show::TradeDetail},
    {Command::ForexTrend, kGroupForex, kMarketForexBasic, Show::Trend},
    {Command::ForexTechAnalysis, kGroupForex, kMarketForexBasic, Show::TechAnalysis},
    {Command::HongKongTechAnalysis, kGroupHongKong, kMarketHongKongIndex, Show::TechAnalysis},
    {Command::HongKongTick, kGroupHongKong, kMarketHongKongIndex, Show::Tick},
};

/// The quick codes of the rankings: 42034-42043 are 60-69.
constexpr std::pair<CommandId, int> kRankings[] = {
    {Command::ThirdBoardRanking, 604}, {Command::GrowthBoardRanking, 603}, {Command::GrowthBoardComposite, 803}};
constexpr int kRankingOffset = 41974;

void ShowStock(CViewCutPage& page, const StockRecord& stock, Show show)
{
    PageSwitcher& switcher = page.Switcher();
    switch (show) {
    case Show::TradeDetail:
    case Show::PriceTable:
        if (const std::optional<PageParam> table =
                switcher.GetDetailPage(show == Show::TradeDetail ? Qt::Key_F1 : Qt::Key_F2, &stock))
            switcher.Open(*table);
        break;
    case Show::Trend: switcher.SwitchChartPage(&stock, Command::TrendPage); break;
    case Show::TechAnalysis: switcher.ShowTechPage(&stock); break;
    case Show::Tick: switcher.SwitchChartPage(&stock, Command::TickChart); break;
    }
}

bool IsPlanStock(MarketType market)
{
    constexpr int kSubtypes[] = {1, 2, 5, 6, 11};
    const MarketType exchange = GetMarketKey(market);
    return (exchange == kMarketShanghai || exchange == kMarketShenzhen) &&
           std::ranges::count(kSubtypes, GetMarketSubtypeIndex(market)) > 0;
}

const StockRecord* PageStock(const PageFrame& frame)
{
    const CViewCutPage* page = frame.GetCurrentCutPage();
    return page ? page->GetCurrentStock() : nullptr;
}

/// With a page, the tables and the technical analysis are offered for every market, whether it has a stock or not;
/// the intraday and tick charts for the page's own stock of the market alone.
bool IsLinkOffered(const PageFrame& frame, const MarketLink& link)
{
    if (link.show != Show::Trend && link.show != Show::Tick)
        return frame.GetCurrentCutPage() != nullptr;
    const StockRecord* stock = PageStock(frame);
    return stock && GetMarketGroup(stock->stockCode.marketType) == link.group;
}

} // namespace

void AddMarketLinkCommands(CommandMap& commands, PageFrame& frame)
{
    for (const MarketLink& link : kMarketLinks) {
        commands.Add(link.command,
                     {.run =
                          [&frame, link] {
                              CViewCutPage* page = frame.GetCurrentCutPage();
                              if (!page)
                                  return;
                              if (const StockRecord* stock = page->GetStockOfMarket(link.group, link.market))
                                  ShowStock(*page, *stock, link.show);
                          },
                      .enabled = [&frame, link] { return IsLinkOffered(frame, link); }});
    }
    commands.Add(Command::HangSengIndex, {.run = [&frame] {
                     CViewCutPage* page = frame.GetCurrentCutPage();
                     if (const StockRecord* index = FindStockRecord("HSI", kMarketHongKongIndex); page && index)
                         page->Switcher().SwitchChartPage(index, Command::TrendPage);
                 }});
    const auto openQuick = [&frame](int number) {
        CViewCutPage* page = frame.GetCurrentCutPage();
        if (const std::optional<PageParam> ranking = frame.GetQuickPage(number); page && ranking)
            page->OpenPage(*ranking);
    };
    commands.AddRange(Command::FirstChangeRanking, Command::LastChangeRanking,
                      {.run = [openQuick](CommandId id) { openQuick(int(id) - kRankingOffset); }});
    for (const auto& [command, number] : kRankings)
        commands.Add(command, {.run = [openQuick, number] { openQuick(number); }});
    // 四股K线 and its like: two, three or four charts a side, K-lines by day (42002-42004) or intraday charts.
    commands.AddRange(Command::FirstMultiChartGrid, Command::LastMultiChartGrid, {.run = [&frame](CommandId id) {
                          const int side = 2 + int(id - Command::FirstMultiChartGrid) % 3;
                          const std::optional<Period> period =
                              id <= Command::LastDailyMultiChartGrid ? std::optional(Period::Day) : std::nullopt;
                          if (CViewCutPage* page = frame.GetCurrentCutPage())
                              OpenMultiChartGrid(*page, side, period);
                      }});
    // The reports of a named block, such as 沪深300; a page of kind 1 keeps what it shows.
    constexpr MarketType kBlockReportMarket = 33280;
    constexpr std::pair<CommandId, const char*> kBlockReports[] = {{Command::Csi300Report, "沪深300"},
                                                                   {Command::WorldKeyIndexes, "国际关键指数"},
                                                                   {Command::VentureConcepts, "创投"}};
    for (const auto& [id, name] : kBlockReports) {
        commands.Add(
            id, {.run = [&frame, name, market = id == Command::WorldKeyIndexes ? MarketType(512) : kBlockReportMarket] {
                CViewCutPage* page = frame.GetCurrentCutPage();
                if (!page || page->GetPageParam().kind == PageKind(1))
                    return;
                PageParam report = MakeBlockPage(name);
                report.stock.marketType = market;
                page->OpenPage(report);
            }});
    }
    // The signal indicators of the stock menu, set on the page's K-line chart.
    for (const auto& [id, name] : {std::pair<CommandId, const char*>{Command::BullBearColours, "双色—多空提示"},
                                   {Command::BandSignal, "波段信号"},
                                   {Command::BandChannel, "波段通道"}}) {
        commands.Add(id, {.run =
                              [&frame, name] {
                                  if (CViewCutPage* page = frame.GetCurrentCutPage())
                                      PutTechIndicator(*page, name, FormulaKind::Tech);
                              },
                          .enabled =
                              [&frame, id] {
                                  // The bull-bear colours need a chart; the band indicators only a chart where a page
                                  // is.
                                  const CViewCutPage* page = frame.GetCurrentCutPage();
                                  const bool chart = page && (page->GetTechAnalysis() || page->GetStockTrend());
                                  return chart || (!page && id != Command::BullBearColours);
                              }});
    }
    // The user's own page of that name.
    // Without one nothing opens.
    commands.Add(Command::ShortTermChances, {.run = [&frame] { frame.OpenUserPage("短线机会"); }});
    commands.Add(Command::NewHomePage, {.run = [&frame] { OpenNewHomePage(frame); }});
    // 拖拉机单监控: the page in front has the command of its own, and takes it or leaves it.
    commands.Add(Command::TractorOrderMonitor, {.run = [&frame] {
                     if (CViewCutPage* page = frame.GetCurrentCutPage())
                         page->ExecuteCommand(Command::TractorOrderWatch);
                 }});

    commands.Add(Command::SpecialInfo, {.run = [&frame] {
                     static QPointer<CDlgSpecialInfo> dialog;
                     if (!dialog)
                         dialog =
                             new CDlgSpecialInfo(frame.GetFrameWindow() ? frame.GetFrameWindow()->window() : nullptr);
                     dialog->SetText({});
                     dialog->show();
                 }});
    commands.Add(Command::PublishTradingPlan, {.run = [&frame] {
                     QWidget* owner = frame.GetFrameWindow() ? frame.GetFrameWindow()->window() : nullptr;
                     const CViewCutPage* page = frame.GetCurrentCutPage();
                     const StockRecord* stock = page ? page->GetCurrentStock() : nullptr;
                     if (!stock || !IsPlanStock(stock->stockCode.marketType)) {
                         QMessageBox::warning(owner, "错误", "非沪深市场交易品种！");
                         return;
                     }
                     const QString host = GetWebHost(WebHost::Picking);
                     if (host.isEmpty()) {
                         QMessageBox::information(owner, "提示", "没有设置选股网站的地址。");
                         return;
                     }
                     static QPointer<CKAVHtmlDlg> dialog;
                     if (!dialog)
                         dialog = new CKAVHtmlDlg(owner);
                     dialog->setWindowTitle("发布交易计划");
                     dialog->Navigate(host + "/?page=newplan&stock=" + stock->stockCode.GetTrimmedCode());
                     dialog->show();
                 }});
}

} // namespace kav
