// The commands of a page view.
#include "trend/stock/stock_trend.h"
#include "views/page/cut_page.h"
#include "views/pages/history_window.h"

#include "chart/figure/commands.h"
#include "chart/kline/commands.h"
#include "chart/kline/cut_tech_analysis.h"
#include "chart/painter/figure_painter.h"
#include "chart/tools/line_properties.h"
#include "drawbase/settings/public_data.h"
#include "formula/language/expression.h"
#include "foundation/blocks/block_files.h"
#include "grid/control/cell_text.h"
#include "reports/detail/detail_window.h"
#include "reports/table_window.h"
#include "uikit/dialogs/message_box.h"
#include "views/commands.h"
#include "views/config/page_config.h"
#include "views/page/chart_tools.h"
#include "views/page/indicator_lists.h"
#include "views/page/market_commands.h"
#include "views/page/page_params.h"
#include "views/page/page_switcher.h"
#include "views/page/report_hosts.h"
#include "views/page_frame.h"
#include "views/pages/finance_view.h"
#include "views/pages/multi_view.h"
#include "views/pages/right_view.h"
#include "views/view_classes.h"
#include "views/view_id.h"

namespace kav {
namespace {

constexpr CommandId kLastChartKind = 28731;

CViewCutPage::MultiPeriodPrompt& MultiPeriodPromptHook()
{
    static CViewCutPage::MultiPeriodPrompt prompt;
    return prompt;
}

CViewCutPage::IntervalStatsOpener& IntervalStatsOpenerHook()
{
    static CViewCutPage::IntervalStatsOpener opener;
    return opener;
}

CViewCutPage::FloatingListOpener& FloatingListOpenerHook()
{
    static CViewCutPage::FloatingListOpener opener;
    return opener;
}

CViewCutPage::CustomStockRemover& CustomStockRemoverHook()
{
    static CViewCutPage::CustomStockRemover remover;
    return remover;
}

Period PeriodOfCommand(CommandId id)
{
    return static_cast<Period>(id - PageCommand::FirstPeriod + 1);
}

PageKind IndexViewOfCommand(CommandId id)
{
    return static_cast<PageKind>(static_cast<int>(PageKind::IndexTrend) + id - PageCommand::FirstIndexView);
}

std::optional<PageParam> MarketPageOf(const CViewCutPage& view, CommandId command)
{
    const PageFrame* frame = view.GetChildFrame();
    return ResolveMarketPage(command, view.GetPageParam(), frame ? frame->GetPageEntry().fixedTabName : QString());
}

} // namespace

CViewCutPage::DataMaintainOpener& DataMaintainOpenerHook()
{
    static CViewCutPage::DataMaintainOpener opener;
    return opener;
}

CViewCutPage::DataMaintainOpener CViewCutPage::SetDataMaintainOpener(DataMaintainOpener opener)
{
    return std::exchange(DataMaintainOpenerHook(), std::move(opener));
}

CViewCutPage::MultiPeriodPrompt CViewCutPage::SetMultiPeriodPrompt(MultiPeriodPrompt prompt)
{
    return std::exchange(MultiPeriodPromptHook(), std::move(prompt));
}

CViewCutPage::IntervalStatsOpener CViewCutPage::SetIntervalStatsOpener(IntervalStatsOpener opener)
{
    return std::exchange(IntervalStatsOpenerHook(), std::move(opener));
}

CViewCutPage::FloatingListOpener CViewCutPage::SetFloatingListOpener(FloatingListOpener opener)
{
    return std::exchange(FloatingListOpenerHook(), std::move(opener));
}

CViewCutPage::CustomStockRemover CViewCutPage::SetCustomStockRemover(CustomStockRemover remover)
{
    return std::exchange(CustomStockRemoverHook(), std::move(remover));
}

// A command from the menu bar has not passed the report's grid.

bool CViewCutPage::ExecuteCommand(CommandId id)
{
    return (HasReportHost() && GetTableBaseWnd()->GetActiveGrid()->ExecuteCommand(id)) ||
           CQXBaseView::ExecuteCommand(id);
}

bool CViewCutPage::UpdateCommand(CommandState& state)
{
    return (HasReportHost() && GetTableBaseWnd()->GetActiveGrid()->UpdateCommand(state)) ||
           CQXBaseView::UpdateCommand(state);
}

bool CViewCutPage::OnPanelCommand(CommandId command, const ReqParamBlock& data)
{
    if (command == KLineCommand::SwitchToTrend)
        return RunCommand(PageCommand::TrendPage);
    if (command == KLineCommand::HistoryTrend)
        return data.stock && ShowHistoryDay(*data.stock, data.value);
    if (command == KLineCommand::IntervalStatistics) {
        if (IntervalStatsOpenerHook())
            IntervalStatsOpenerHook()(*this);
        return true;
    }
    if (command == FigureMenuCommand::BandButton && data.value == BandButton::Block) {
        if (FloatingListOpenerHook())
            FloatingListOpenerHook()(*this);
        return true;
    }
    // What a panel asks of its page must not come back to the panel as a command.
    const bool isPanelsOwn = command >= PageCommand::FirstFigureCommand && command <= PageCommand::LastFigureCommand;
    if (command == PageCommand::ListDrawings)
        return ShowLineToolList(data.source, this);
    if (command == KLineCommand::ModifyData && DataMaintainOpenerHook() && GetTechAnalysis()) {
        DataMaintainOpenerHook()(*this);
        return true;
    }
    if (isPanelsOwn)
        return false;
    return GetMainHost() ? GetMainHost()->OnHostCommand(command, data) : RunCommand(command);
}

bool CViewCutPage::ShowHistoryDay(const StockRecord& stock, int date)
{
    return OpenHistoryDay(*this, stock, date);
}

void CViewCutPage::HideHistoryWindow()
{
    HideHisMainWnd();
}

void CViewCutPage::AddSwitchCommands()
{
    using namespace PageCommand;
    CommandMap& commands = Commands();
    const auto hasStock = [this] { return GetCurrentStock() != nullptr; };
    const auto showTrend = [this](CommandId id) { m_switcher->SwitchChartPage(nullptr, id); };

    commands.Add(TechPage, {.run = [this] { m_switcher->ShowTechPage(); }, .enabled = hasStock});
    for (const CommandId id : {TrendPage, TickChart, SingleDayTrend})
        commands.Add(id, {.run = [=] { showTrend(id); }, .enabled = hasStock});
    commands.AddRange(FirstMultiDayTrend, LastMultiDayTrend, {.run = showTrend});
    // Shown once the program has the star field and the Gann charts to draw them.
    commands.Add(StarField, {.run = [this] { m_switcher->ShowSpecialChart(StarField); },
                             .enabled = hasStock,
                             .available = [] { return HasPanelFactory(PanelSlot::StarField); }});
    commands.AddRange(
        FirstStarFieldCommand, LastStarFieldCommand,
        {.run = [this](CommandId id) { GetCurrentPanel()->OnCommand(id); },
         .available = [this](CommandId) { return GetCurrentPanel() != nullptr && IsPanelKind(PanelKind::StarField); }});
    commands.AddRange(FirstGannChart, LastGannChart,
                      {.run = [this](CommandId id) { m_switcher->ShowSpecialChart(id); },
                       .enabled = [hasStock](CommandId) { return hasStock(); },
                       .available = [](CommandId) { return HasPanelFactory(PanelSlot::Gann); }});
    commands.Add(FinanceFigures, {.run = [this] { ShowFinanceFigurePage(); },
                                  .enabled =
                                      [this] {
                                          const StockRecord* stock = GetCurrentStock();
                                          return stock && IsDomestic(stock->stockCode.marketType) &&
                                                 !stock->stockCode.IsIndex();
                                      },
                                  .available = [] { return !GetViewClassName(ViewId::FinanceFigures).isEmpty(); }});
    commands.Add(GannParameters,
                 {.run = [this] { GetCurrentPanel()->OnCommand(GannParameters); },
                  .available = [this] { return GetCurrentPanel() != nullptr && IsPanelKind(PanelKind::Gann); }});
    commands.AddRange(FirstPeriod, LastPeriod,
                      {.run =
                           [this](CommandId id) {
                               if (id == MultiPeriod && MultiPeriodPromptHook() && !MultiPeriodPromptHook()(this))
                                   return;
                               m_switcher->ShowTechPage(nullptr, PeriodOfCommand(id));
                           },
                       .checked =
                           [this](CommandId id) {
                               return GetTechAnalysis() && GetTechAnalysis()->GetPeriod() == PeriodOfCommand(id);
                           }});
    commands.AddRange(FirstIndexView, LastIndexView,
                      {.run = [this](CommandId id) { m_switcher->ShowIndexView(IndexViewOfCommand(id)); },
                       .checked = [this](CommandId id) { return GetPageParam().kind == IndexViewOfCommand(id); }});
    for (const auto& [id, key] : {std::pair(TradeDetail, Qt::Key_F1), {PriceTable, Qt::Key_F2}}) {
        commands.Add(id, {.run = [this, key] { m_switcher->OpenDetailPage(key); },
                          .enabled = [this, key] { return m_switcher->GetDetailPage(key).has_value(); }});
    }
    const auto orderBookPage = [this]() -> std::optional<PageParam> {
        const StockRecord* stock = GetCurrentStock();
        PageParam page{PageKind::OrderHistory, 0, stock ? stock->stockCode : StockCode()};
        if (!stock || GetPageParam().kind == PageKind::HotBlocks || !CTableBaseWndDetail::ResolveDetailKind(page))
            return std::nullopt;
        return page;
    };
    commands.Add(OrderBookDetail, {.run =
                                       [this, orderBookPage] {
                                           if (const std::optional<PageParam> page = orderBookPage())
                                               m_switcher->Open(*page);
                                       },
                                   .enabled = [orderBookPage] { return orderBookPage().has_value(); }});
    commands.Add(MultiStockChart, {.run = [this] { OpenMultiChart(*this, MultiMode::Stocks); }, .enabled = hasStock});
    commands.Add(MultiPeriodChart, {.run = [this] { OpenMultiChart(*this, MultiMode::Periods); }, .enabled = hasStock});
    commands.Add(Back, {.run = [this] { GoBack(); }, .available = [this] { return GetViewId() != ViewId::Report; }});
}

void CViewCutPage::AddPanelRange(CommandId first, CommandId last)
{
    Commands().AddRange(first, last,
                        {.run = [this](CommandId id) { GetCurrentPanel()->OnCommand(id); },
                         .available = [this](CommandId) { return GetCurrentPanel() != nullptr; }});
}

void CViewCutPage::AddPanelCommands()
{
    using namespace PageCommand;
    CommandMap& commands = Commands();
    const auto hasColumn = [this] { return GetPartnerView() != nullptr; };
    for (const CommandId id : {ToggleRightPanel, ToggleTrendLink}) {
        commands.Add(id, {.run = [this] { ToggleRightColumn(); },
                          .checked = [this] { return !GetPartnerView()->isHidden(); },
                          .available = hasColumn});
    }
    commands.AddRange(FirstRightTab, LastRightTab,
                      {.run = [this](CommandId id) { GetPartnerView()->ExecuteCommand(id); },
                       .update = [this](CommandState& state) { GetPartnerView()->UpdateCommand(state); },
                       .available = [=](CommandId) { return hasColumn(); }});
    commands.Add(AutoPageDown, {.run = [this] { EnableAutoPageTimer(!m_autoPageTimer.isActive()); },
                                .checked = [this] { return m_autoPageTimer.isActive(); },
                                .available = [this] { return GetCurrentPanel() != nullptr; }});

    commands.AddRange(CandleChart, kLastChartKind,
                      {.run = [this](CommandId id) { GetTechAnalysis()->OnCommand(id); },
                       // Deleting the bars and editing them are plain commands within the range: only the kinds
                       // of the chart carry a mark.
                       .update =
                           [this](CommandState& state) {
                               if (state.id != KLineCommand::ModifyData && state.id != KLineCommand::ToggleBars)
                                   state.checked = int(GetTechAnalysis()->GetMainChartKind()) == state.id;
                           },
                       .available = [this](CommandId) { return GetTechAnalysis() != nullptr; }});
    commands.AddRange(FirstCommonIndicator, LastCommonIndicator, {.run = [this](CommandId id) {
                          if (CCutTechAnalysis* chart = m_switcher->EnsureTechAnalysis())
                              chart->OnCommand(id);
                      }});
    commands.AddRange(FirstIndicatorLayout, LastIndicatorLayout, {.run = [this](CommandId id) {
                          OnDragTechUnion(
                              ReadIndicatorLayout(GetIndicatorLayoutNames().value(id - FirstIndicatorLayout)));
                      }});
    commands.AddRange(
        FirstMaGroup, LastMaGroup,
        {.run = [this](CommandId id) { OnDragFormula(DragKind::Formula, *FindMaGroup(id - FirstMaGroup)); },
         .checked =
             [this](CommandId id) {
                 return GetTechAnalysis() &&
                        GetTechAnalysis()->HasMainRegionFormula(FindMaGroup(id - FirstMaGroup)->name);
             },
         .available = [](CommandId id) { return FindMaGroup(id - FirstMaGroup) != nullptr; }});

    const auto setTrendDisplay = [this](CommandId id) {
        if (TestPanelStyle(PanelStyle::TickChart))
            ShowMessage("分笔成交图不能切换,请在分时走势下切换。");
        else
            GetCurrentPanel()->OnCommand(id);
    };
    commands.AddRange(PlainTrend, OpenInterestTrend, {.run = setTrendDisplay, .available = [this](CommandId) {
                                                          return GetCurrentPanel() && !GetTechAnalysis();
                                                      }});
    commands.AddRange(BigOrderVolumeTrend, RetailCountTrend,
                      {.run = setTrendDisplay, .available = [this](CommandId) { return GetStockTrend() != nullptr; }});
    commands.Add(BigOrderBbdTrend, {.run = [this] { GetCurrentPanel()->OnCommand(BigOrderBbdTrend); },
                                    .available = [this] { return IsCurrentPanel(GetPanel(PanelSlot::Level2Trend)); }});
    commands.Add(TrendCommand::FixedPercentScale,
                 {.run = [this] { GetStockTrend()->OnCommand(TrendCommand::FixedPercentScale); },
                  .checked = [this] { return GetStockTrend()->GetScale().GetMode() == TrendScale::Mode::FixedPercent; },
                  .available = [this] { return GetStockTrend() != nullptr; }});
    commands.Add(TrendCommand::RemoveOverlays, {.run = [this] { GetStockTrend()->RemoveOverlays(true); },
                                                .enabled = [this] { return GetStockTrend()->HasOverlays(); },
                                                .available = [this] { return GetStockTrend() != nullptr; }});
    commands.Add(PanChart, {.run = [this] { TogglePan(); },
                            .checked = [this] { return TestPanelStyle(PanelStyle::Pan); },
                            .available = [this] { return GetTechAnalysis() != nullptr; }});
    AddPanelRange(FirstPanelCommand, LastPanelCommand);
    AddPanelRange(FirstFigureCommand, LastFigureCommand);
    AddPanelRange(ZoomIn, ZoomOut);
    AddChartToolCommands(commands, *this);
}

void CViewCutPage::TogglePan()
{
    const bool enter = !TestPanelStyle(PanelStyle::Pan);
    if (enter) {
        ShowMessageBoxEx(this, "将切换到K线平移状态。\n可用Esc键返回到非平移状态!", "提示",
                         {.icon = MessageIcon::Warning, .again = MessageAgain::Show, .section = "K线平移状态"});
        AddPanelStyle(PanelStyle::Pan, true);
    } else {
        RemovePanelStyle(PanelStyle::Pan, true);
    }
    if (CCutTechAnalysis* chart = GetTechAnalysis())
        chart->OnZoomCommand({enter ? ZoomKind::EnterPan : ZoomKind::LeavePan});
    InvalidateArea();
}

void CViewCutPage::ToggleRightColumn()
{
    const bool show = GetPartnerView()->isHidden();
    GetPublicData()->SetOption(Option::RightPanelShown, show);
    GetChildFrame()->ShowRightColumn(show);
}

void CViewCutPage::AddReportCommands()
{
    using namespace PageCommand;
    CommandMap& commands = Commands();
    commands.AddRange(FirstMarket, LastMarket,
                      {.run = [this](CommandId id) { OnMarketCommand(id); },
                       .available =
                           [this](CommandId id) {
                               const std::optional<PageParam> page = MarketPageOf(*this, id);
                               return page && ReportHosts::CanShow(*page);
                           }});
    commands.Add(WorldIndexReport, {.run = [this] { ShowWorldIndexes(); }});
    commands.Add(AllHongKongReport, {.run = [this] { ShowAllHongKongStocks(); }});
    commands.Add(DeleteCustomStock, {.run = [this] { RemoveStockFromBlock(kSelfBlockName); }});
    commands.Add(RemoveFromBlock, {.run = [this] { RemoveStockFromBlock(GetPageParam().keyText); },
                                   .available = [this] { return GetPageParam().Family() == PageFamily::UserBlock; }});
}

bool CViewCutPage::OnMarketCommand(CommandId command)
{
    const std::optional<PageParam> page = MarketPageOf(*this, command);
    return page && OpenPage(*page);
}

bool CViewCutPage::ShowWorldIndexes()
{
    return OnMarketCommand(PageCommand::WorldIndexReport);
}

bool CViewCutPage::ShowAllHongKongStocks()
{
    return OnMarketCommand(PageCommand::AllHongKongReport);
}

void CViewCutPage::RemoveStockFromBlock(const QString& block)
{
    const StockRecord* stock = GetCurrentStock();
    if (!stock)
        return;
    const StockCode code = stock->stockCode;
    if (block.compare(kSelfBlockName, Qt::CaseInsensitive) == 0 && CustomStockRemoverHook()) {
        // The list rewrites the file and reloads the reports of the block, whose focus row goes with it.
        CustomStockRemoverHook()(code);
    } else if (HasReportHost() && NamesBlock(GetPageParam()) && GetPageParam().keyText == block) {
        GetTableBaseWnd()->GetActiveGrid()->RemoveStocksFromBlock({code});
    } else {
        std::vector<StockCode> members = ReadBlockCodes(block);
        if (std::erase_if(members, [&](const StockCode& member) { return IsSameStockCode(member, code); }) > 0)
            BlockFileOp(block, BlockOp::Replace, {std::move(members)});
    }
    RefreshSelfBlockNameSet();
    update();
}

void CViewCutPage::ShowFinanceFigurePage()
{
    const StockRecord* current = GetCurrentStock();
    if (!current)
        return;
    const StockRecord stock = *current;
    if (auto* self = dynamic_cast<CQXGraphicFinanceView*>(this)) {
        self->SetStock(stock, true);
        return;
    }
    PageFrame* frame = GetChildFrame();
    PageFrame* finance = frame ? frame->GetViewById(ViewId::FinanceFigures, true) : nullptr;
    if (!finance)
        return;
    if (auto* page = dynamic_cast<CQXGraphicFinanceView*>(finance->GetCurrentCutPage()))
        page->SetStock(stock, true);
    finance->ActivateFrame();
}

} // namespace kav
