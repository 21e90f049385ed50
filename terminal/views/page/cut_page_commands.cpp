// The commands of a page view.
#include "trend/stock/stock_trend.h"
#include "views/page/cut_page.h"
#include "views/pages/history_window.h"

#include "chart/indicator/tech_analysis_obj.h"
#include "chart/kline/cut_tech_analysis.h"
#include "chart/painter/figure_painter.h"
#include "chart/tools/line_properties.h"
#include "drawbase/channels/block_channel.h"
#include "drawbase/settings/public_data.h"
#include "formula/language/expression.h"
#include "foundation/blocks/block_files.h"
#include "foundation/commands/command_id.h"
#include "foundation/markets/index_market.h"
#include "grid/control/cell_text.h"
#include "grid/control/multi_period_guard.h"
#include "reports/detail/detail_window.h"
#include "reports/table_window.h"
#include "uikit/dialogs/message_box.h"
#include "views/config/page_config.h"
#include "views/page/chart_tools.h"
#include "views/page/indicator_lists.h"
#include "views/page/market_commands.h"
#include "views/page/page_keys.h"
#include "views/page/page_params.h"
#include "views/page/page_switcher.h"
#include "views/page/report_hosts.h"
#include "views/page_frame.h"
#include "views/pages/finance_view.h"
#include "views/pages/multi_view.h"
#include "views/pages/right_view.h"
#include "views/view_classes.h"
#include "views/view_id.h"

#include <algorithm>
#include <map>
#include <ranges>

namespace kav {
namespace {

// Holds the question asked before a switch to the multi-period chart. The static is built empty on
// the first call, so it can be set at any moment of start-up, and it is shared by all pages:
// SetMultiPeriodPrompt replaces it for every one of them.
CViewCutPage::MultiPeriodPrompt& MultiPeriodPromptHook()
{
    static CViewCutPage::MultiPeriodPrompt prompt;
    return prompt;
}

// Empty until SetIntervalStatsOpener fills it; OnPartNotify tests it before calling, because
// calling an empty std::function throws.
CViewCutPage::IntervalStatsOpener& IntervalStatsOpenerHook()
{
    static CViewCutPage::IntervalStatsOpener opener;
    return opener;
}

// Empty until set, like the hooks above; the Block band button goes through it.
CViewCutPage::FloatingListOpener& FloatingListOpenerHook()
{
    static CViewCutPage::FloatingListOpener opener;
    return opener;
}

// Whether this is set decides how RemoveStockFromBlock treats the self-chosen list: with a remover
// the list is changed by it, without one the list is handled like any other block.
CViewCutPage::CustomStockRemover& CustomStockRemoverHook()
{
    static CViewCutPage::CustomStockRemover remover;
    return remover;
}

// Period values count from 1 in the order of the commands: FirstPeriod gives 1 and FirstPeriod + 3
// gives 4. The run and checked handlers of the period range both use this, so the mark and the
// action agree as long as the two orders stay parallel.
Period PeriodOfCommand(CommandId id)
{
    return static_cast<Period>(id - Command::FirstPeriod + 1);
}

// FirstIndexView becomes PageKind::IndexTrend, the next command the next kind, and so on. A new
// index view has to be put at the same place in the commands and in PageKind.
PageKind IndexViewOfCommand(CommandId id)
{
    return static_cast<PageKind>(static_cast<int>(PageKind::IndexTrend) + id - Command::FirstIndexView);
}

// Gives the page that a market command opens from this view, or nothing if there is none. Both the
// availability test and OnMarketCommand ask here, so an entry is offered by the same rule that
// opens it.
std::optional<PageParam> MarketPageOf(const CViewCutPage& view, CommandId command)
{
    // A view without a frame is allowed; the command is then resolved with an empty tab name.
    const PageFrame* frame = view.GetChildFrame();
    return ResolveMarketPage(command, view.GetPageParam(), frame ? frame->GetPageEntry().fixedTabName : QString());
}

} // namespace

// Stands outside the unnamed namespace, unlike the hooks above, so it has external linkage and
// another source file that declares it can reach it.
CViewCutPage::DataMaintainOpener& DataMaintainOpenerHook()
{
    static CViewCutPage::DataMaintainOpener opener;
    return opener;
}

CViewCutPage::ExRightsOpener& ExRightsOpenerHook()
{
    static CViewCutPage::ExRightsOpener opener;
    return opener;
}

// Returns the opener that was set before, so a caller can put it back afterwards. The other
// setters below work the same way.
CViewCutPage::ExRightsOpener CViewCutPage::SetExRightsOpener(ExRightsOpener opener)
{
    return std::exchange(ExRightsOpenerHook(), std::move(opener));
}

// Does nothing when no opener is set. The stock is passed on as it comes, and it may be null:
// OnPartNotify hands over the page's current stock without testing it.
void CViewCutPage::ShowAdvancedExRights(bool modal, const StockRecord* stock)
{
    if (ExRightsOpenerHook())
        ExRightsOpenerHook()(*this, modal, stock);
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
    // The grid has the first say, and the base view is asked only if there is no report or the
    // grid did not take the command. A command that both know therefore runs once, in the grid.
    return (HasReportHost() && GetTableBaseWnd()->GetActiveGrid()->ExecuteCommand(id)) ||
           CQXBaseView::ExecuteCommand(id);
}

// Has three answers: true or false when the kind of chart decides, and no value when this table
// has no rule for the command. The first matching test decides, so a command covered by two of
// them follows the earlier one.
std::optional<bool> ChartKindCommandEnabled(CommandId id, int chartKind, quint32 chartStyle)
{
    // Compares the numeric values of PanelKind, so the tests below depend on the order of its
    // enumerators. A kind inserted between two bounds joins that range at once.
    const auto kindIn = [chartKind](int first, int last) { return chartKind >= first && chartKind <= last; };
    const bool chartPage = kindIn(int(PanelKind::KLine), int(PanelKind::IndexKLine));
    const bool trend = chartKind == int(PanelKind::Trend);
    const auto idIn = [id](CommandId first, CommandId last) { return id >= first && id <= last; };
    // These commands work on a K-line chart and are refused on every kind outside the range KLine
    // to IndexKLine.
    if (id == Command::CursorFollowsMouse || id == Command::ChooseIndicator || id == Command::DeleteIndications ||
        id == Command::SystemIndication || idIn(Command::FirstVolumeIndicator, 29913) || id == 29934 ||
        id == Command::PanChart || id == Command::FutureForecast || idIn(Command::FirstLineTool, 30110))
        return chartPage;
    if (idIn(Command::FirstMultiDayTrend, Command::LastMultiDayTrend))
        return trend || chartKind == int(PanelKind::KLine) || chartKind == int(PanelKind::StarField);
    // Leads to the K-line chart, so it is offered just where one is not already showing.
    if (id == Command::TechPage)
        return !chartPage;
    if (id == Command::PhaseStatistics)
        return kindIn(int(PanelKind::Trend), int(PanelKind::IndexAdlBbi));
    // On an intraday chart this command means going back to the plain form, so it needs a style to
    // leave: with neither TickChart nor MultiDay set the mask gives 0 and it is refused, with
    // MultiDay set it is offered. On other kinds the index views from IndexTrend to IndexLead
    // refuse it.
    if (id == Command::TrendPage) {
        if (trend)
            return (chartStyle & (PanelStyle::TickChart | PanelStyle::MultiDay)) != 0;
        return !kindIn(int(PanelKind::IndexTrend), int(PanelKind::IndexLead));
    }
    // On an intraday chart it is offered until the tick style is on; elsewhere the K-line chart is
    // the one kind that offers it.
    if (id == Command::TickChart)
        return trend ? (chartStyle & PanelStyle::TickChart) == 0 : chartKind == int(PanelKind::KLine);
    if (id == Command::HistoryReplay)
        return kindIn(int(PanelKind::Trend), int(PanelKind::IndexLead));
    // No rule of the chart's kind applies, and UpdateCommand leaves the state as the handlers set
    // it.
    return std::nullopt;
}

// Returns false when neither the grid nor the base view knows the command; the rule of the chart's
// kind is then not applied.
bool CViewCutPage::UpdateCommand(CommandState& state)
{
    if (!(HasReportHost() && GetTableBaseWnd()->GetActiveGrid()->UpdateCommand(state)) &&
        !CQXBaseView::UpdateCommand(state))
        return false;
    // What the handlers can do is theirs; which kinds of chart offer the command is the page's rule.
    const CQXBase* panel = GetCurrentPanel();
    // The rule can take the enabled state away but not grant it: a handler that disabled the
    // command keeps it disabled even when the chart's kind offers it. Without a panel the style
    // counts as 0, that is, with no style bit set.
    if (const std::optional<bool> offered =
            ChartKindCommandEnabled(state.id, int(GetPanelKind()), panel ? panel->GetStyle() : 0))
        state.enabled = state.enabled && *offered;
    return true;
}

// Sorts a panel's request in a fixed order: first what the page does itself, then the figure
// commands it turns down, then the host or the page's command map. The result tells the panel
// whether something was done for it.
bool CViewCutPage::OnPanelCommand(CommandId command, const ReqParamBlock& data)
{
    if (OnPartNotify(command, data))
        return true;
    // What a panel asks of its page must not come back to the panel as a command.
    const bool isPanelsOwn = command >= Command::FirstFigureCommand && command <= Command::ToggleIndicators;
    // AddPanelCommands registers this same range to call OnCommand of the current panel. Running
    // such a command here would send it straight back to the panel that asked.
    if (isPanelsOwn)
        return false;
    CWekMainHost* host = GetMainHost();
    // With no host the result of the command goes to the panel unchanged, unlike the last lines of
    // this method, which report false.
    if (!host)
        return RunCommand(command);
    // The host takes the numbers of the frame's range and the clicked values; the page's other commands go their
    // own way, and the panel hears, as from the host, that nothing was done for it.
    if (CWekMainHost::IsFrameRangeCommand(command) || command == Command::ValueClicked)
        return host->OnHostCommand(command, data);
    RunCommand(command);
    return false;
}

// Handles the requests that mean something special when they come from a part of the page. False
// lets OnPanelCommand go on with the command; true ends it there.
bool CViewCutPage::OnPartNotify(CommandId command, const ReqParamBlock& data)
{
    if (command == Command::SwitchToTrend)
        return RunCommand(Command::TrendPage);
    // The value carries the date of the day. Without a stock the answer is false, so the request
    // goes on through the later steps of OnPanelCommand.
    if (command == Command::HistoryTrend)
        return data.stock && ShowHistoryDay(*data.stock, data.value);
    if (command == Command::PhaseStatistics) {
        // A missing opener still counts as handled, which keeps the command from running a second
        // time through the command map.
        if (IntervalStatsOpenerHook())
            IntervalStatsOpenerHook()(*this);
        return true;
    }
    if (command == Command::BandButton && data.value == BandButton::Block) {
        if (FloatingListOpenerHook())
            FloatingListOpenerHook()(*this);
        return true;
    }
    if (command == Command::BandButton && data.value == BandButton::IndicatorMenu)
        return ShowBandIndicatorMenu(*this);
    if (command == Command::BandButton && data.value == BandButton::RightPanel) {
        // The option says whether the column is wanted; it shows only where the column is allowed as well.
        const bool wanted = !GetPublicData()->HasOption(Option::RightPanelShown);
        // The wish is stored even where the column is not allowed. With both options off, a click
        // saves RightPanelShown as true while the column stays hidden.
        GetPublicData()->SetOption(Option::RightPanelShown, wanted);
        if (GetChildFrame())
            GetChildFrame()->ShowRightColumn(wanted && GetPublicData()->HasOption(Option::RightPanelAllowed));
        return true;
    }
    if (command == Command::ListDrawings)
        return ShowLineToolList(data.source, this);
    // From a chart, 30019 asks for the advanced ex-rights of the page's stock rather than the finance data.
    if (command == Command::FinanceData) {
        ShowAdvancedExRights(false, GetCurrentStock());
        return true;
    }
    if (command == Command::PlaceFloatingStock) {
        PlaceSharedPopup(data.rect);
        return true;
    }
    // Taken here only when an opener is set and a K-line chart is showing; otherwise the request
    // falls through to the caller's later steps.
    if (command == Command::ModifyData && DataMaintainOpenerHook() && GetTechAnalysis()) {
        DataMaintainOpenerHook()(*this);
        return true;
    }
    return false;
}

bool CViewCutPage::ShowHistoryDay(const StockRecord& stock, int date)
{
    return OpenHistoryDay(*this, stock, date);
}

void CViewCutPage::HideHistoryWindow()
{
    HideHisMainWnd();
}

// Registers the commands that change what the page shows. The handlers keep the page's pointer and
// read m_switcher when they run, so the entries are valid only as long as the page lives.
void CViewCutPage::AddSwitchCommands()
{
    CommandMap& commands = Commands();
    // The small lambdas defined here are locals, so the entries have to capture them by value; a
    // reference would dangle once this method returns.
    const auto hasStock = [this] { return GetCurrentStock() != nullptr; };
    const auto showTrend = [this](CommandId id) { m_switcher->SwitchChartPageByCommand(id); };

    // The hot-block page's stock is a block: it has no chart of its own, nor a multi-chart page.
    const auto hasChartStock = [this, hasStock] { return hasStock() && GetPageParam().kind != PageKind::HotBlocks; };
    commands.Add(Command::TechPage, {.run = [this] { m_switcher->OnShowTechPage(); }, .enabled = hasChartStock});
    commands.Add(Command::TrendPage, {.run = [this] { m_switcher->OnShowTrendPage(); }, .enabled = hasStock});
    // The entries of the days of the intraday chart take their marks from the chart, which fills its own menu of them.
    const auto markDays = [this](CommandState& state) {
        // Builds a trial menu of the one-day entry and each multi-day entry, lets the chart set
        // its marks in it, and copies the mark of the entry in question. The list has to hold the
        // whole group, since the chart marks entries within it.
        MenuItems days{{.command = Command::SingleDayTrend}};
        for (CommandId id = Command::FirstMultiDayTrend; id <= Command::LastMultiDayTrend; ++id)
            days.push_back({.command = id});
        const MenuItem* item = PrepareChartMenu(days) ? FindMenuItem(days, state.id) : nullptr;
        // Only a marked entry writes to the state; for the others the state stays as it came.
        if (item && item->checked) {
            state.checked = item->checked;
            state.radio = item->radio;
        }
    };
    commands.Add(Command::TickChart, {.run = [=] { showTrend(Command::TickChart); }, .enabled = hasStock});
    commands.Add(Command::SingleDayTrend,
                 {.run = [=] { showTrend(Command::SingleDayTrend); }, .enabled = hasStock, .update = markDays});
    // The range handler receives the id, so showTrend serves as it is. Which kinds of chart offer
    // these commands is decided in ChartKindCommandEnabled.
    commands.AddRange(Command::FirstMultiDayTrend, Command::LastMultiDayTrend, {.run = showTrend, .update = markDays});
    // Shown once the program has the star field and the Gann charts to draw them.
    // The menus offer the star field for the shares of Shanghai and Shenzhen; asked for on an index or another
    // market's stock, the page shows that of "000001".
    commands.Add(Command::StarField, {.run = [this] { m_switcher->SwitchChartPageByCommand(Command::StarField); },
                                      .enabled = hasStock,
                                      .update =
                                          [this](CommandState& state) {
                                              const StockRecord* stock = GetCurrentStock();
                                              // Without a stock the market is 0, which fails the
                                              // group test below and disables the entry. A market
                                              // of 0x1100 masked with 0xF000 gives 0x1000 and
                                              // passes; 0x2400 gives 0x2000 and does not.
                                              const MarketType market = stock ? stock->stockCode.marketType : 0;
                                              state.enabled = state.enabled && (market & 0xF000) == 0x1000 &&
                                                              !IsIndexMarket(market);
                                          },
                                      .available = [] { return HasPanelFactory(PanelSlot::StarField); }});
    // Stops one short of StarFieldOptions, and AddPanelCommands registers the part from one after
    // it, so neither range covers that id itself.
    AddStarFieldRange(Command::StarFieldPrice, Command::StarFieldOptions - 1);
    // The first two Gann charts are not for the stocks of the groups 0x1400, 0x1800, 0x2400 and 0x2800.
    const auto gannEnabled = [this, hasStock](CommandId id) {
        constexpr MarketType kWithoutGann[] = {0x1400, 0x1800, 0x2400, 0x2800};
        const StockRecord* stock = GetCurrentStock();
        // hasStock is tested first, which ends the expression before a null stock is read. Ids
        // from FirstGannChart + 2 on skip the market test; for the first two the low byte is
        // masked off, so 0x1402 becomes 0x1400, is found in the list and disables the chart.
        return hasStock() && (id > Command::FirstGannChart + 1 ||
                              std::ranges::count(kWithoutGann, MarketType(stock->stockCode.marketType & 0xFF00)) == 0);
    };
    commands.AddRange(Command::FirstGannChart, Command::LastGannChart,
                      {.run = [this](CommandId id) { m_switcher->SwitchChartPageByCommand(id); },
                       .enabled = gannEnabled,
                       .available = [](CommandId) { return HasPanelFactory(PanelSlot::Gann); }});
    // Offered for domestic stocks that are not indexes, and available only where a view class is
    // registered for the finance figures.
    commands.Add(Command::FinanceFigures,
                 {.run = [this] { ShowFinanceFigurePage(); },
                  .enabled =
                      [this] {
                          const StockRecord* stock = GetCurrentStock();
                          return stock && IsDomestic(stock->stockCode.marketType) && !stock->stockCode.IsIndex();
                      },
                  .available = [] { return !GetViewClassName(ViewId::FinanceFigures).isEmpty(); }});
    // The run handler uses the panel without testing it and relies on the condition in available.
    // The two have to be changed together.
    commands.Add(Command::GannParameters,
                 {.run = [this] { GetCurrentPanel()->OnCommand(Command::GannParameters); },
                  .available = [this] { return GetCurrentPanel() != nullptr && IsPanelKind(PanelKind::Gann); }});
    commands.AddRange(Command::FirstPeriod, Command::LastPeriod,
                      {.run =
                           [this](CommandId id) {
                               // The question is put only for the multi-period chart, when it is
                               // allowed and a prompt is set. An answer of false cancels the
                               // switch; with no prompt set the page switches at once.
                               if (id == Command::MultiPeriod && IsMultiPeriodPromptAllowed() &&
                                   MultiPeriodPromptHook() && !MultiPeriodPromptHook()(this))
                                   return;
                               m_switcher->ShowTechPage(nullptr, PeriodOfCommand(id));
                           },
                       .checked =
                           [this](CommandId id) {
                               // Marks the period of the K-line chart on display; with another
                               // kind of chart no period is marked.
                               return GetTechAnalysis() && GetTechAnalysis()->GetPeriod() == PeriodOfCommand(id);
                           }});
    commands.AddRange(Command::FirstIndexView, Command::LastIndexView,
                      {.run = [this](CommandId id) { m_switcher->ShowIndexView(IndexViewOfCommand(id)); },
                       .checked = [this](CommandId id) { return GetPageParam().kind == IndexViewOfCommand(id); }});
    // Not on the hot-block page, whose stock is a block.
    commands.Add(Command::TradeDetail, {.run = [this] { m_switcher->OpenTradeDetail(); },
                                        .enabled =
                                            [this] {
                                                // Both conditions count: the page must not be the
                                                // hot-block page, and the switcher must know a
                                                // detail page under F1 for what is showing.
                                                // PriceTable below does the same with F2.
                                                return OnUpdateDetailCommands(Command::TradeDetail) &&
                                                       m_switcher->GetDetailPage(Qt::Key_F1).has_value();
                                            }});
    commands.Add(Command::PriceTable, {.run = [this] { m_switcher->OpenPriceTable(); },
                                       .enabled =
                                           [this] {
                                               return OnUpdateDetailCommands(Command::PriceTable) &&
                                                      m_switcher->GetDetailPage(Qt::Key_F2).has_value();
                                           }});
    // Works out the page afresh at each call, for the enabled state and again when the command
    // runs. If the stock has changed or gone in between, the run handler finds no page and opens
    // nothing.
    const auto orderBookPage = [this]() -> std::optional<PageParam> {
        const StockRecord* stock = GetCurrentStock();
        PageParam page{PageKind::OrderHistory, 0, stock ? stock->stockCode : StockCode()};
        if (!stock || GetPageParam().kind == PageKind::HotBlocks || !CTableBaseWndDetail::ResolveDetailKind(page))
            return std::nullopt;
        return page;
    };
    commands.Add(Command::OrderBookDetail, {.run =
                                                [this, orderBookPage] {
                                                    if (const std::optional<PageParam> page = orderBookPage())
                                                        m_switcher->Open(*page);
                                                },
                                            .enabled = [orderBookPage] { return orderBookPage().has_value(); }});
    commands.Add(Command::MultiStockChart,
                 {.run = [this] { kav::OpenMultiChart(*this, MultiMode::Stocks); }, .enabled = hasChartStock});
    commands.Add(Command::MultiPeriodChart,
                 {.run = [this] { kav::OpenMultiChart(*this, MultiMode::Periods); }, .enabled = hasChartStock});
    // The report view is where this command is not available; every other view offers it.
    commands.Add(Command::Back,
                 {.run = [this] { GoBack(); }, .available = [this] { return GetViewId() != ViewId::Report; }});
}

// Sends a range of commands to the current panel, and only while that panel is a star field. It is
// used for both parts of the star-field commands.
void CViewCutPage::AddStarFieldRange(CommandId first, CommandId last)
{
    Commands().AddRange(
        first, last,
        {.run = [this](CommandId id) { GetCurrentPanel()->OnCommand(id); },
         .available = [this](CommandId) { return GetCurrentPanel() != nullptr && IsPanelKind(PanelKind::StarField); }});
}

// The general form of the range above: any current panel will do, and the panel itself decides
// what the id means.
void CViewCutPage::AddPanelRange(CommandId first, CommandId last)
{
    Commands().AddRange(first, last,
                        {.run = [this](CommandId id) { GetCurrentPanel()->OnCommand(id); },
                         .available = [this](CommandId) { return GetCurrentPanel() != nullptr; }});
}

void CViewCutPage::AddPanelCommands()
{
    CommandMap& commands = Commands();
    const auto hasColumn = [this] { return GetPartnerView() != nullptr; };
    // Both commands switch the same column and share the mark; they differ in when they are
    // enabled. OnUpdateDetailCommands answers true for ToggleTrendLink on every page, so that one
    // stays enabled on the hot-block page too.
    for (const CommandId id : {Command::ToggleRightPanel, Command::ToggleTrendLink}) {
        commands.Add(id, {.run = [this] { ToggleRightColumn(); },
                          .enabled =
                              [this, id] {
                                  return id == Command::ToggleTrendLink ? OnUpdateDetailCommands(id)
                                                                        : OnUpdateChartCommands(id);
                              },
                          .checked = [this] { return !GetPartnerView()->isHidden(); },
                          .available = hasColumn});
    }
    // The tabs belong to the partner view, so the command is run there and the state is fetched
    // from there as well.
    commands.AddRange(Command::FirstRightTab, Command::LastRightTab,
                      {.run = [this](CommandId id) { GetPartnerView()->ExecuteCommand(id); },
                       .update = [this](CommandState& state) { OnUpdateRightTabs(state); },
                       .available = [=](CommandId) { return hasColumn(); }});
    commands.Add(Command::AutoPageDown, {.run =
                                             [this] {
                                                 EnableAutoPageTimer(!m_autoPageTimer.isActive());
                                                 // The timer is asked again after the switch, so the
                                                 // page's flag follows what the timer really does and
                                                 // not what was requested.
                                                 SetAutoPageTurning(m_autoPageTimer.isActive());
                                             },
                                         .checked = [this] { return m_autoPageTimer.isActive(); },
                                         .available = [this] { return GetCurrentPanel() != nullptr; }});

    // Everything in this range needs the K-line chart: the handlers use GetTechAnalysis without
    // testing it and rely on available.
    commands.AddRange(
        Command::CandleChart, Command::LastChartKind,
        {.run = [this](CommandId id) { GetTechAnalysis()->OnCommand(id); },
         // The circles and crosses are drawn over a compressed series only, from a key as from a menu.
         .enabled =
             [this](CommandId id) { return id != Command::LastChartKind || GetTechAnalysis()->IsCompressedSeries(); },
         // Deleting the bars and editing them are plain commands within the range: only the kinds
         // of the chart carry a mark.
         .update =
             [this](CommandState& state) {
                 // The kinds of the main chart have the same numbers as their commands, so the
                 // comparison needs no table. Changing either set of numbers alone would lose the
                 // marks.
                 if (state.id != Command::ModifyData && state.id != Command::ToggleBars)
                     state.checked = int(GetTechAnalysis()->GetMainChartKind()) == state.id;
                 // Runs last, so that the special rules for single figure commands have the final
                 // word on the state.
                 UpdateFigureCommand(state);
             },
         .available = [this](CommandId) { return GetTechAnalysis() != nullptr; }});
    // Has no availability condition, unlike the chart kinds: an indicator may be chosen while
    // another chart is showing. The switcher is asked for a K-line chart first, and if it gives
    // none the command is dropped.
    commands.AddRange(Command::FirstCommonIndicator, Command::LastCommonIndicator, {.run = [this](CommandId id) {
                          if (CCutTechAnalysis* chart = m_switcher->EnsureTechAnalysis())
                              chart->OnCommand(id);
                      }});
    // The distance from the first command is the index into the list of layout names. An index
    // past the end of the list yields an empty name rather than an access out of range.
    commands.AddRange(Command::FirstIndicatorLayout, Command::LastIndicatorLayout, {.run = [this](CommandId id) {
                          OnDragTechUnion(
                              ReadIndicatorLayout(GetIndicatorLayoutNames().value(id - Command::FirstIndicatorLayout)));
                      }});
    commands.AddRange(
        Command::FirstMaGroup, Command::LastMaGroup,
        {.run = [this](CommandId id) { OnDragFormula(DragKind::Formula, *FindMaGroup(id - Command::FirstMaGroup)); },
         .checked =
             [this](CommandId id) {
                 return GetTechAnalysis() &&
                        GetTechAnalysis()->HasMainRegionFormula(FindMaGroup(id - Command::FirstMaGroup)->name);
             },
         .available = [](CommandId id) { return FindMaGroup(id - Command::FirstMaGroup) != nullptr; }});
    // Says that there is no group to switch to, and does nothing.
    commands.Add(Command::NoMaGroup, {.run = [] {},
                                      .enabled = [] { return false; },
                                      .available =
                                          [] {
                                              const int groups = Command::LastMaGroup - Command::FirstMaGroup + 1;
                                              // iota leaves out its upper bound, hence the + 1
                                              // above: with LastMaGroup nine after FirstMaGroup
                                              // there are ten groups, and the indexes 0 to 9 are
                                              // tried. The entry appears only if all of them give
                                              // null, which is when no group entry is available.
                                              return std::ranges::none_of(std::views::iota(0, groups), FindMaGroup);
                                          }});
    AddStarFieldRange(Command::StarFieldOptions + 1, Command::LastStarFieldCommand);

    // On a tick chart the user is told to switch in the intraday chart instead, and the panel does
    // not get the command.
    const auto setTrendDisplay = [this](CommandId id) {
        if (TestPanelStyle(PanelStyle::TickChart))
            ShowMessage("分笔成交图不能切换,请在分时走势下切换。");
        else
            GetCurrentPanel()->OnCommand(id);
    };
    // Open to any panel that is not a K-line chart, while the next range asks for the stock's
    // intraday chart in particular.
    commands.AddRange(
        Command::PlainTrend, Command::OpenInterestTrend,
        {.run = setTrendDisplay, .available = [this](CommandId) { return GetCurrentPanel() && !GetTechAnalysis(); }});
    commands.AddRange(Command::BigOrderVolumeTrend, Command::RetailCountTrend,
                      {.run = setTrendDisplay, .available = [this](CommandId) { return GetStockTrend() != nullptr; }});
    commands.Add(Command::BigOrderBbdTrend,
                 {.run = [this] { GetCurrentPanel()->OnCommand(Command::BigOrderBbdTrend); },
                  .available = [this] { return IsCurrentPanel(GetPanel(PanelSlot::Level2Trend)); }});
    commands.Add(Command::FixedPercentScale,
                 {.run = [this] { GetStockTrend()->OnCommand(Command::FixedPercentScale); },
                  .checked = [this] { return GetStockTrend()->GetScale().GetMode() == TrendScale::Mode::FixedPercent; },
                  .available = [this] { return GetStockTrend() != nullptr; }});
    commands.Add(Command::DeleteOverlays, {.run = [this] { GetStockTrend()->RemoveOverlays(true); },
                                           .enabled = [this] { return GetStockTrend()->HasOverlays(); },
                                           .available = [this] { return GetStockTrend() != nullptr; }});
    // Goes through OnKLinePan with the toggle flag, the same path a notice takes, so both end in
    // TogglePan.
    commands.Add(Command::PanChart, {.run = [this] { OnKLinePan(PanNotice::kToggle); },
                                     .checked = [this] { return TestPanelStyle(PanelStyle::Pan); },
                                     .available = [this] { return GetTechAnalysis() != nullptr; }});
    AddPanelRange(Command::FirstPanelCommand, Command::LastPanelCommand);
    commands.AddRange(Command::FirstFigureCommand, Command::ToggleIndicators,
                      {.run = [this](CommandId id) { GetCurrentPanel()->OnCommand(id); },
                       .update = [this](CommandState& state) { UpdateFigureCommand(state); },
                       .available = [this](CommandId) { return GetCurrentPanel() != nullptr; }});
    AddPanelRange(Command::ZoomIn, Command::ZoomOut);
    AddChartToolCommands(commands, *this);
}

// The hot-block page refuses the detail commands because its stock is a block; ToggleTrendLink is
// the one id exempt from this.
bool CViewCutPage::OnUpdateDetailCommands(CommandId id) const
{
    return id == Command::ToggleTrendLink || GetPageParam().kind != PageKind::HotBlocks;
}

void CViewCutPage::OnUpdateRightTabs(CommandState& state) const
{
    // In a view of the Unit style the tabs are switched off outright, and the partner view is not
    // asked.
    if (TestViewStyle(ViewStyle::Unit)) {
        state.enabled = false;
        return;
    }
    GetPartnerView()->UpdateCommand(state);
}

// Sets the state of single figure commands. It is called both for the chart kinds and for the
// figure range, and it leaves the state alone for ids it does not name.
void CViewCutPage::UpdateFigureCommand(CommandState& state) const
{
    // Has to come before the test for a K-line chart, since this command also applies to the
    // intraday charts, where GetTechAnalysis gives null.
    if (state.id == Command::PhaseStatistics) {
        // The intraday charts, the K-lines and the index views.
        state.enabled = GetPanelKind() >= PanelKind::Trend && GetPanelKind() <= PanelKind::IndexLead;
        return;
    }
    const CCutTechAnalysis* chart = GetTechAnalysis();
    if (!chart)
        return;
    switch (state.id) {
    // The circles and crosses are drawn over a compressed series only.
    case Command::LastChartKind: state.enabled = chart->IsCompressedSeries(); break;
    case Command::PlainSeries:
    case Command::CompressedSeries:
        state.radio = true;
        // Marks exactly one of the pair. With a compressed series, CompressedSeries compares true
        // with true and is marked, while PlainSeries compares true with false and is not.
        state.checked = chart->IsCompressedSeries() == (state.id == Command::CompressedSeries);
        break;
    case Command::DeleteSystemIndication: state.enabled = chart->HasFigureOfKind(IndicatorKind::Indication); break;
    case Command::ToggleIndicators:
        // The hidden net value of a stock that has none is not one to show.
        state.enabled = chart->CanToggleIndicators();
        // The text names what the command will do next: it offers to hide while an ordinary
        // indicator is showing, and to show otherwise.
        state.text = chart->AnyFigureOfKind(IndicatorKind::Ordinary) ? "隐藏指标" : "显示指标";
        break;
    default: break;
    }
}

void CViewCutPage::TogglePan()
{
    // Read once before the style changes, because the chart is told further down which way the
    // switch went, and by then the style would give the opposite answer.
    const bool enter = !TestPanelStyle(PanelStyle::Pan);
    if (enter) {
        // Shown on entering only, as the user has to know that Esc leads back. The answer is not
        // used, so the box informs but cannot stop the switch.
        ShowMessageBoxEx(this, "将切换到K线平移状态。\n可用Esc键返回到非平移状态!", "提示",
                         {.icon = MessageIcon::Warning, .again = MessageAgain::Show, .section = "K线平移状态"});
        AddPanelStyle(PanelStyle::Pan, true);
    } else {
        RemovePanelStyle(PanelStyle::Pan, true);
    }
    // The chart hears of the change after the panel style has been set or removed, so it already
    // finds the new style in place.
    if (CCutTechAnalysis* chart = GetTechAnalysis())
        chart->OnZoomCommand({enter ? ZoomKind::EnterPan : ZoomKind::LeavePan});
    InvalidateArea();
}

// The mode has no effect; every call opens the same information page.
bool CViewCutPage::ShowStockInfoPage(int /*mode*/)
{
    return RunCommand(Command::StockInfo);
}

bool CViewCutPage::OnKLinePan(quint32 flags, int value, const StockRecord* stock)
{
    // Tested before the chart is fetched, so overlaying a chosen stock does not depend on a K-line
    // chart. The flags are taken in order: kStockChosen wins over kForPart, and kForPart over
    // kToggle.
    if (flags & PanNotice::kStockChosen)
        return stock && m_keys->OverlayStock(*stock);
    CCutTechAnalysis* chart = GetTechAnalysis();
    if (!chart)
        return false;
    if (flags & PanNotice::kForPart)
        chart->ScrollOrStretch(CCutTechAnalysis::ScrollCode(value));
    else if (flags & PanNotice::kToggle)
        TogglePan();
    // Also reached when none of the known flags is set: with a K-line chart present, the notice
    // counts as taken.
    return true;
}

void CViewCutPage::ToggleRightColumn()
{
    // The page's own choice; the option that new pages start from stays as the settings have it.
    m_rightBarShown = !m_rightBarShown.value_or(!GetPartnerView()->isHidden());
    GetChildFrame()->ShowRightColumn(*m_rightBarShown);
    // The partner is brought in line with the page when it is shown; hiding it needs no such step.
    if (*m_rightBarShown)
        SyncPartner();
    InvalidateArea();
}

// Registers the commands that open or change reports. Most of them end in OnMarketCommand or in
// RemoveStockFromBlock.
void CViewCutPage::AddReportCommands()
{
    CommandMap& commands = Commands();
    commands.AddRange(Command::FirstMarket, Command::LastMarket,
                      {.run = [this](CommandId id) { OnMarketCommand(id); },
                       .available =
                           [this](CommandId id) {
                               // The block managers are not pages that can be resolved beforehand,
                               // so they need just the block channel. Any other command needs a
                               // page for it and a host that can show that page.
                               if (IsBlockManagerCommand(id))
                                   return GetBlockChannel() != nullptr;
                               const std::optional<PageParam> page = MarketPageOf(*this, id);
                               return page && ReportHosts::CanShow(*page);
                           }});
    commands.Add(Command::ReportHostCommand, {.run = [this] { ReportHostCommand(0); }});
    commands.Add(Command::WorldIndexes, {.run = [this] { ShowWorldIndexes(); }});
    commands.Add(Command::AllHongKongStocks, {.run = [this] { ShowAllHongKongStocks(); }});
    commands.Add(Command::DeleteCustomStock, {.run = [this] { OnDeleteCustomStock(); }});
    commands.Add(Command::ReportFieldSettings,
                 {.run = [this] { GetTableBaseWnd()->GetActiveGrid()->ExecuteCommand(Command::FieldGroups); },
                  .available = [this] { return HasReportHost() && GetTableBaseWnd()->GetActiveGrid(); }});
    commands.Add(Command::StockNewsAddress, {.run = [this] {
                     // The page takes its stock again, with the news address of that stock as its text.
                     const StockRecord* stock = GetCurrentStock();
                     BuildNewsAddress("CodeNew", "CodeNew");
                     if (stock)
                         SetPageStock(*stock);
                 }});
    // The page's key text is the name of the block, which holds only for a page of the user-block
    // family; available sees to that.
    commands.Add(Command::RemoveFromBlock,
                 {.run = [this] { RemoveStockFromBlock(GetPageParam().keyText); },
                  .available = [this] { return GetPageParam().Family() == PageFamily::UserBlock; }});
}

// Returns 1 if the active grid took the command and 0 otherwise. A missing host, a missing grid
// and a grid that is not a quote report all give 0.
int CViewCutPage::ReportHostCommand(CommandId command)
{
    CTableBaseWnd* host = GetTableBaseWnd();
    CQXGridTable* grid = host ? host->GetActiveGrid() : nullptr;
    return grid && grid->IsQuoteReport() && grid->ExecuteCommand(command) ? 1 : 0;
}

// Tells three cases apart: -1 for a code without a report, 0 when the report's page could not be
// opened, and 1 when it was. Code 1 leads to ShanghaiAReport, while 4 is not in the table and
// gives -1.
int CViewCutPage::OnMarketReportCode(int code)
{
    static const std::map<int, CommandId> kReportOfCode{
        {1, Command::ShanghaiAReport}, {2, 26204}, {3, 26206}, {5, 26201},
        {6, Command::FirstMarket},     {7, 26205}, {10, 26221}};
    const auto found = kReportOfCode.find(code);
    return found == kReportOfCode.end() ? -1 : int(OnMarketCommand(found->second));
}

// Takes the block managers first, then the rankings, then the ordinary market pages, and returns
// whether a page was opened.
bool CViewCutPage::OnMarketCommand(CommandId command)
{
    if (IsBlockManagerCommand(command)) {
        BlockChannel* blocks = GetBlockChannel();
        if (!blocks)
            return false;
        // The alias is resolved first, so a second command that stands for the user-block manager
        // gets the same mode as the main one.
        const BlockManagerMode mode = ResolveMarketAlias(command) == Command::UserBlockManager
                                          ? BlockManagerMode::UserBlocks
                                          : BlockManagerMode::ViewSystem;
        // The manager has to run before the page is chosen, because the way it ended is part of
        // that choice.
        const BlockManagerEnd end = blocks->RunPageBlockManager(this, mode);
        return OpenPage(BlockManagerPage(command, GetPageParam(), end, HasReportHost()));
    }
    // The rankings 27321-27331.
    constexpr CommandId kFirstRanking = Command::CompositeRanking - 10;
    // The eleven rankings become flags from 64 up: the first, ten below CompositeRanking, gives
    // 64, and CompositeRanking itself gives 64 + 10 = 74.
    if (command >= kFirstRanking && command <= Command::CompositeRanking)
        return OpenKind272(quint32(64 + command - kFirstRanking));
    const std::optional<PageParam> page = MarketPageOf(*this, command);
    return page && OpenPage(*page);
}

bool CViewCutPage::OpenKind272(quint32 flags)
{
    // With a report in the page the ranking starts from the parameters of the report, otherwise
    // from those of the page itself.
    return OpenPage(RankingPage(HasReportHost() ? GetTableBaseWnd()->GetPageParam() : GetPageParam(), flags));
}

bool CViewCutPage::ShowWorldIndexes()
{
    return OnMarketCommand(Command::WorldIndexes);
}

bool CViewCutPage::ShowAllHongKongStocks()
{
    return OnMarketCommand(Command::AllHongKongStocks);
}

void CViewCutPage::OnDeleteCustomStock()
{
    RemoveStockFromBlock(kSelfBlockName);
}

// Has three ways to remove the current stock: through the remover for the self-chosen list,
// through the grid when it shows the block, and directly in the block's file otherwise.
void CViewCutPage::RemoveStockFromBlock(const QString& block)
{
    const StockRecord* stock = GetCurrentStock();
    if (!stock)
        return;
    // Copied before anything is removed, so the later steps do not depend on the record still
    // being the same.
    const StockCode code = stock->stockCode;
    // True only if the report on this page shows this very block. The name is compared with case
    // here, while the test for the self-chosen list below ignores case.
    const bool shown = HasReportHost() && GetTableBaseWnd()->GetActiveGrid() && NamesBlock(GetPageParam()) &&
                       GetPageParam().keyText == block;
    if (block.compare(kSelfBlockName, Qt::CaseInsensitive) == 0 && CustomStockRemoverHook()) {
        // The list rewrites the file and tells the service; the report of the list loses its focus row here.
        if (shown)
            GetTableBaseWnd()->GetActiveGrid()->RemoveStockFromBlock(false, stock);
        // Called after the grid has dealt with its row, because the grid still needs the record of
        // the stock.
        CustomStockRemoverHook()(code);
    } else if (shown) {
        GetTableBaseWnd()->GetActiveGrid()->RemoveStockFromBlock(true, stock);
    } else {
        std::vector<StockCode> members = ReadBlockCodes(block);
        // Removes every entry with this code, duplicates included, and writes the file only if at
        // least one was found. A block without the stock keeps its file untouched.
        if (std::erase_if(members, [&](const StockCode& member) { return IsSameStockCode(member, code); }) > 0)
            BlockFileOp(block, BlockOp::Replace, {std::move(members)});
    }
    // Done after all three ways, so that the set of names and the drawing match the new contents
    // of the lists.
    RefreshSelfBlockNameSet();
    update();
}

void CViewCutPage::ShowFinanceFigurePage()
{
    const StockRecord* current = GetCurrentStock();
    if (!current)
        return;
    // A copy of the record, as the calls below bring up another page and must not depend on what
    // the current pointer refers to by then.
    const StockRecord stock = *current;
    // A page that already shows the finance figures takes the stock itself, and no other frame is
    // looked for.
    if (auto* self = dynamic_cast<CQXGraphicFinanceView*>(this)) {
        self->SetStock(stock, true);
        return;
    }
    PageFrame* frame = GetChildFrame();
    PageFrame* finance = frame ? frame->GetViewById(ViewId::FinanceFigures, true) : nullptr;
    if (!finance)
        return;
    // The stock is set before the frame is activated, so the view comes up with it. If the frame's
    // current page is of another class, the frame is still activated but no stock is set.
    if (auto* page = dynamic_cast<CQXGraphicFinanceView*>(finance->GetCurrentCutPage()))
        page->SetStock(stock, true);
    finance->ActivateFrame();
}

} // namespace kav
