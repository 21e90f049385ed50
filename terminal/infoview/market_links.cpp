#include "infoview/market_links.h"

#include "formula/language/host_tables.h"
#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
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

constexpr CommandId kTrendChart = 30013;
constexpr CommandId kTickChart = 30038;

enum class Show { TradeDetail, PriceTable, Trend, TechAnalysis, Tick };

struct MarketLink {
    CommandId command;
    MarketType group;
    MarketType market;
    Show show;
};

constexpr MarketLink kMarketLinks[] = {
    {42105, kGroupFutures, kMarketIndexFutures, Show::TradeDetail},
    {42106, kGroupFutures, kMarketIndexFutures, Show::PriceTable},
    {42113, kGroupFutures, kMarketIndexFutures, Show::Trend},
    {42114, kGroupFutures, kMarketIndexFutures, Show::TechAnalysis},
    {42115, kGroupFutures, kMarketIndexFutures, Show::Tick},
    {42152, kGroupForex, kMarketForexBasic, Show::TradeDetail},
    {42153, kGroupForex, kMarketForexBasic, Show::Trend},
    {42154, kGroupForex, kMarketForexBasic, Show::TechAnalysis},
    {42171, kGroupHongKong, kMarketHongKongIndex, Show::TechAnalysis},
    {42172, kGroupHongKong, kMarketHongKongIndex, Show::Tick},
};

/// The quick codes of the rankings: 42034-42043 are 60-69.
constexpr std::pair<CommandId, int> kRankings[] = {{42045, 604}, {42203, 603}, {42204, 803}};
constexpr CommandId kFirstRanking = 42034;
constexpr CommandId kLastRanking = 42043;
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
    case Show::Trend: switcher.SwitchChartPage(&stock, kTrendChart); break;
    case Show::TechAnalysis: switcher.ShowTechPage(&stock); break;
    case Show::Tick: switcher.SwitchChartPage(&stock, kTickChart); break;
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

/// The intraday and tick charts are offered for the page's own stock of the market alone; the tables and the
/// technical analysis also for the market's first stock.
bool IsLinkOffered(const PageFrame& frame, const MarketLink& link)
{
    if (link.show != Show::Trend && link.show != Show::Tick)
        return GetStockOfMarket(frame, link.group, link.market) != nullptr;
    const StockRecord* stock = PageStock(frame);
    return stock && GetMarketGroup(stock->stockCode.marketType) == link.group;
}

} // namespace

const StockRecord* GetStockOfMarket(const PageFrame& frame, MarketType group, MarketType market)
{
    const CViewCutPage* page = frame.GetCurrentCutPage();
    const StockRecord* stock = page ? page->GetCurrentStock() : nullptr;
    if (stock && GetMarketGroup(stock->stockCode.marketType) == group)
        return stock;
    // The table of that very market: the other tables of its group (open-end funds among the futures) do not count.
    const MarketTable* table = FindMarketTableExact(market);
    return table ? table->GetStockAt(0) : nullptr;
}

void AddMarketLinkCommands(CommandMap& commands, PageFrame& frame)
{
    for (const MarketLink& link : kMarketLinks) {
        commands.Add(link.command, {.run =
                                        [&frame, link] {
                                            CViewCutPage* page = frame.GetCurrentCutPage();
                                            const StockRecord* stock = GetStockOfMarket(frame, link.group, link.market);
                                            if (page && stock)
                                                ShowStock(*page, *stock, link.show);
                                        },
                                    .enabled = [&frame, link] { return IsLinkOffered(frame, link); }});
    }
    commands.Add(42155, {.run = [&frame] {
                     CViewCutPage* page = frame.GetCurrentCutPage();
                     if (const StockRecord* index = FindStockRecord("HSI", kMarketHongKongIndex); page && index)
                         page->Switcher().SwitchChartPage(index, kTrendChart);
                 }});
    const auto openQuick = [&frame](int number) {
        CViewCutPage* page = frame.GetCurrentCutPage();
        if (const std::optional<PageParam> ranking = frame.GetQuickPage(number); page && ranking)
            page->OpenPage(*ranking);
    };
    commands.AddRange(kFirstRanking, kLastRanking,
                      {.run = [openQuick](CommandId id) { openQuick(int(id) - kRankingOffset); }});
    for (const auto& [command, number] : kRankings)
        commands.Add(command, {.run = [openQuick, number] { openQuick(number); }});
    // 四股K线 and its like: two, three or four charts a side, K-lines by day (42002-42004) or intraday charts.
    commands.AddRange(42002, 42007, {.run = [&frame](CommandId id) {
                          const int side = 2 + int(id - 42002) % 3;
                          const std::optional<Period> period = id <= 42004 ? std::optional(Period::Day) : std::nullopt;
                          if (CViewCutPage* page = frame.GetCurrentCutPage())
                              OpenMultiChartGrid(*page, side, period);
                      }});
    // The reports of a named block, such as 沪深300; a page of kind 1 keeps what it shows.
    constexpr MarketType kBlockReportMarket = 33280;
    constexpr std::pair<CommandId, const char*> kBlockReports[] = {
        {42033, "沪深300"}, {42070, "国际关键指数"}, {42205, "创投"}};
    for (const auto& [id, name] : kBlockReports) {
        commands.Add(id, {.run =
                              [&frame, name, market = id == 42070 ? MarketType(512) : kBlockReportMarket] {
                                  CViewCutPage* page = frame.GetCurrentCutPage();
                                  if (!page || page->GetPageParam().kind == PageKind(1))
                                      return;
                                  PageParam report = MakeBlockPage(name);
                                  report.stock.marketType = market;
                                  page->OpenPage(report);
                              },
                          .available = [name] { return BlockFileExists(name); }});
    }
    // The signal indicators of the stock menu, set on the page's K-line chart.
    for (const auto& [id, name] :
         {std::pair<CommandId, const char*>{42067, "双色—多空提示"}, {42068, "波段信号"}, {42069, "波段通道"}}) {
        commands.Add(id,
                     {.run =
                          [&frame, name] {
                              if (CViewCutPage* page = frame.GetCurrentCutPage())
                                  SetTechIndicator(*page, name, FormulaKind::Tech);
                          },
                      .enabled =
                          [&frame, id] {
                              // The bull-bear colours need a chart; the band indicators only a chart where a page is.
                              const CViewCutPage* page = frame.GetCurrentCutPage();
                              const bool chart = page && (page->GetTechAnalysis() || page->GetStockTrend());
                              return chart || (!page && id != 42067);
                          },
                      .available = [name] { return GetHostTables().FindFormula(FormulaKind::Tech, name) != nullptr; }});
    }
    // The user's own page of that name: offered while there is one.
    commands.Add(42072, {.run = [&frame] { frame.OpenUserPage("短线机会"); },
                         .available =
                             [] {
                                 CPageEntry entry;
                                 return GetPageConfig().ReadPageEntry("短线机会", entry) == PageSource::User;
                             }});
    commands.Add(42504, {.run = [&frame] { frame.OpenUserPage("新版首页"); }});

    commands.Add(42442, {.run = [&frame] {
                     static QPointer<CDlgSpecialInfo> dialog;
                     if (!dialog)
                         dialog =
                             new CDlgSpecialInfo(frame.GetFrameWindow() ? frame.GetFrameWindow()->window() : nullptr);
                     dialog->SetText({});
                     dialog->show();
                 }});
    commands.Add(42443, {.run = [&frame] {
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
