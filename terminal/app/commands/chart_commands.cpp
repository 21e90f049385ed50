/*
 * Fills a frame's command map with the handlers for indicators, periods, price adjustment, keys,
 * page turning and stock comparison, and builds the popup menus that offer them. AddChartCommands
 * is the entry point and calls the Add... helpers, whose handlers look up the frame's current page
 * or stock when they run, so one registration serves whatever the frame shows later. Menus and
 * handlers meet only through command numbers: a name's place in its table is its offset from the
 * first command of the range. Automatic page turning is shared state, kept in a static flag of
 * CViewCutPage and, for reports, in a named timer under each frame that KeepAutoPageTurning and
 * RestartReportPaging find again.
 */
#include "app/commands/frame_commands.h"
#include "app/ex_rights_setting.h"
#include "app/frames/child_frame.h"
#include "app/frames/doc_manager.h"
#include "app/frames/main_frame.h"
#include "bars/main_menu.h"
#include "chart/kline/cut_tech_analysis.h"
#include "dialogs/indicators/common_tech_page.h"
#include "dialogs/settings/system_settings.h"
#include "download/exrights/ex_rights_mode.h"
#include "drawbase/settings/public_data.h"
#include "formula/language/host_tables.h"
#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "foundation/markets/market_type.h"
#include "foundation/settings/data_paths.h"
#include "platform/numbers.h"
#include "reports/table_window.h"
#include "views/page/chart_tools.h"
#include "views/page/cut_page.h"
#include "views/view_id.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <span>

namespace kav {
namespace {

/// A Hong Kong sub-type of the ranking menu stands for its market code moved up by this much.
constexpr int kHkSubtypeCommandOffset = 471;

// The place in the list fixes the command: "AMOUNT", at index 1, is Command::FirstVolumeIndicator
// + 1. Inserting a name in the middle moves the commands of those after it.
constexpr const char* kVolumeIndicators[] = {"VOL", "AMOUNT", "换手率"};
// Numbered in the same way from Command::FirstMainIndicator, so the order here must agree with the
// command numbers.
constexpr const char* kMainIndicators[] = {
    "QSSJ",     "JSJ",      "KXZZ",     "GPTD",     "DXQR",     "DXQS",       "SXGY",       "GPDX",       "ZDQ涨跌度",
    "操作提示", "价格阶梯", "多方支撑", "趋势综合", "资金流向", "多空提示线", "量能饱和度", "单线趋势图", "大单跟踪线"};
/// They follow the command of "红绿灯", which is no technical indicator.
constexpr const char* kNamedIndicators[] = {"红白圈", "Pendry通道", "薛斯通道", "Pendry彩虹"};
// The table kind under which "红绿灯" is looked up; the names in the lists here are looked up as
// FormulaKind::Tech.
constexpr auto kTrafficLightKind = FormulaKind(8);

// In the order of the commands from Command::FirstArrowKey: Up is the first, PageDown the first
// plus 5.
constexpr VirtualKey kArrowKeys[] = {VirtualKey::Up,    VirtualKey::Down,   VirtualKey::Left,
                                     VirtualKey::Right, VirtualKey::PageUp, VirtualKey::PageDown};

// A name that the host tables do not know does nothing. The formula is looked up at each call, so
// no pointer into the tables is kept between calls.
void ShowFormula(CQXChildFrame& frame, FormulaKind kind, const QString& name)
{
    if (const CExpression* formula = GetHostTables().FindFormula(kind, name))
        frame.OnDragFormula(DragKind::Formula, *formula);
}

/// An indicator of the lists of "TechList.ini": a page that shows no K-line chart brings up the technical-analysis
/// page for its stock first, and the page in front shows the indicator.
void ShowListedIndicator(CQXChildFrame& frame, const QString& name)
{
    // Looked up before any page is switched, so that an unknown name leaves the user on the page
    // in front.
    const CExpression* formula = GetHostTables().FindFormula(FormulaKind::Tech, name);
    if (!formula)
        return;
    // A frame without a page counts as one without a chart.
    const CViewCutPage* page = frame.GetCurrentCutPage();
    if (!page || !page->GetTechAnalysis())
        frame.ActivateOtherFrameView();
    // Sent through the main frame and not through `frame`, because the call above may have brought
    // another page to the front.
    frame.MainFrame().OnDragFormula(DragKind::Formula, *formula);
}

// The handlers keep `name` as a bare pointer and `frame` by reference, so both must outlive the
// command map's entry. The callers here pass string literals, which always do.
void AddFormula(CommandMap& commands, CommandId id, CQXChildFrame& frame, FormulaKind kind, const char* name)
{
    // The item of an indication that the main chart shows has its check mark.
    commands.Add(id, {.run = [&frame, kind, name] { ShowFormula(frame, kind, name); },
                      .checked =
                          [&frame, kind, name] {
                              // Read anew each time the state is asked for; without a page or a
                              // chart the item is simply unchecked.
                              const CViewCutPage* page = frame.GetCurrentCutPage();
                              const CCutTechAnalysis* chart = page ? page->GetTechAnalysis() : nullptr;
                              return chart && chart->HasMainRegionFormula(name, kind);
                          },
                      .available = [kind, name] { return GetHostTables().FindFormula(kind, name) != nullptr; }});
}

// Gives the names consecutive commands from `first`, in list order; the caller must have left that
// many numbers free.
void AddIndicators(CommandMap& commands, CommandId first, CQXChildFrame& frame, std::span<const char* const> names)
{
    for (const char* name : names)
        AddFormula(commands, first++, frame, FormulaKind::Tech, name);
}

/// The main chart's own formulas, each ticked while the chart shows it. Both chart menus of the resource library hold
/// these.
MenuItems BuildChartFormulaMenu()
{
    // The numbers must match those that AddChartCommands registers: "红绿灯" has the first, "红白圈" the
    // first plus 1, "Pendry彩虹" the first plus 4.
    MenuItems items{{"红绿灯", Command::FirstNamedFormula}};
    CommandId id = Command::FirstNamedFormula + 1;
    for (const char* name : kNamedIndicators)
        items.push_back({name, id++});
    return items;
}

/// The indicators that a chart page sets in a region of its K-line chart: the volume ones in place of the selected
/// sub-chart, the others on the main chart.
void AddRegionIndicators(CommandMap& commands, CommandId first, CQXChildFrame& frame, DragKind region,
                         std::span<const char* const> names)
{
    // Two separate conditions follow: `enabled` asks whether the current page has a K-line chart,
    // `available` whether the host tables have the formula at all.
    for (const char* name : names) {
        commands.Add(first++,
                     {.run =
                          [&frame, region, name] {
                              if (CViewCutPage* page = frame.GetCurrentCutPage())
                                  page->SetTechIndicator(region, name);
                          },
                      .enabled =
                          [&frame] {
                              const CViewCutPage* page = frame.GetCurrentCutPage();
                              return page && page->GetTechAnalysis() != nullptr;
                          },
                      .available = [name] { return GetHostTables().FindFormula(FormulaKind::Tech, name) != nullptr; }});
    }
}

} // namespace

// The market group decides only whether the 180-minute item is there. The items carry commands but
// no handlers of their own, so whoever shows the menu must have the period commands registered.
MenuItems BuildPeriodPopupMenu(MarketType group)
{
    // One period at a time: a choice of one.
    const auto of = [](const QString& text, Period period) {
        // The distance from Minute1 in the Period enumeration is added to the first command:
        // Minute1 gives Command::FirstPeriod itself, and a period two values further on gives
        // FirstPeriod + 2. The enumeration and the command range must therefore keep the same
        // order and gaps.
        return MenuItem{.text = text,
                        .command = Command::FirstPeriod + static_cast<int>(period) - static_cast<int>(Period::Minute1),
                        .radio = true};
    };
    MenuItems items{of("1分钟图(&1)", Period::Minute1), of("5分钟图(&5)", Period::Minute5),
                    of("15分钟图(&Q)", Period::Minute15), of("30分钟图(&3)", Period::Minute30),
                    of("60分钟图(&6)", Period::Minute60)};
    // The 180-minute bars are the forex market's alone.
    if (group == kGroupForex)
        items.push_back(of("180分钟线", Period::Minute180));
    // The tick chart is no Period value, so it has a command of its own and is not part of the
    // radio choice.
    items.insert(items.end(), {Separator(),
                               of("日线图(&D)", Period::Day),
                               of("周线图(&W)", Period::Week),
                               of("月线图(&M)", Period::Month),
                               Separator(),
                               of("多周期图(&K)", Period::Multi),
                               {"TICK图(&0)", Command::TickChart}});
    return items;
}

namespace {

/// The period menu of the tool bar and of the chart at the cursor; the chosen period goes the way of the frame's
/// commands.
void ShowPeriodMenu(CQXChildFrame& frame)
{
    // Without a current stock the menu is that of the domestic group, so it has no 180-minute
    // item.
    const StockRecord* stock = frame.GetCurrentStock();
    ShowMenu(BuildPeriodPopupMenu(stock ? GetMarketGroup(stock->stockCode.marketType) : kGroupDomestic), &frame,
             QCursor::pos());
}

void AddExRightsCommands(CommandMap& commands, CQXChildFrame& frame)
{
    using enum ExRightsMode;
    // The setting is one for the program, so after storing it every frame's page is brought in
    // line, not just this one. The page call gets only 0 for no adjustment or 1 for either
    // direction.
    const auto set = [&frame](ExRightsMode mode) {
        SetExRightsSetting(mode);
        for (CQXChildFrame* page : frame.MainFrame().Pages().Frames()) {
            CViewCutPage* view = page->GetCurrentCutPage();
            ApplyExRightsModeToPage(view, view ? view->GetCurrentStock() : nullptr, mode == None ? 0 : 1);
        }
    };
    // Makes a check-mark test for one mode; it reads the setting at each call, so the marks of the
    // three items follow a change made by any of them.
    const auto is = [](ExRightsMode mode) { return [mode] { return GetExRightsSetting() == mode; }; };

    // Choosing the forward item again while it is checked switches adjustment off. The backward
    // item has no such toggle and just sets its mode again.
    commands.Add(Command::AdjustForward,
                 {.run = [set] { set(GetExRightsSetting() == Forward ? None : Forward); }, .checked = is(Forward)});
    commands.Add(Command::AdjustBackward, {.run = [set] { set(Backward); }, .checked = is(Backward)});
    commands.Add(Command::AdjustNone, {.run = [set] { set(None); }, .checked = is(None)});
    // Steps None, Forward, Backward and back to None, one step at each call.
    commands.Add(Command::CycleAdjustment, {.run = [set] {
                     const ExRightsMode mode = GetExRightsSetting();
                     set(mode == None ? Forward : mode == Forward ? Backward : None);
                 }});
}

// Unlike the frame-based helpers, this one holds on to one page: the handlers keep a reference to
// `view`, which must live as long as they can be run.
void AddKeyCommands(CommandMap& commands, CViewCutPage& view)
{
    // The commands act by sending the key to the page, so a menu item and the key itself take the
    // same path. Without an `enabled` argument the handler's test stays empty.
    const auto add = [&](CommandId id, VirtualKey key, std::function<bool()> enabled = {}) {
        commands.Add(id, {.run = [&view, key] { view.RouteKeyToFocusPage({key}); }, .enabled = std::move(enabled)});
    };
    CommandId id = Command::FirstArrowKey;
    for (VirtualKey key : kArrowKeys)
        add(id++, key);
    add(Command::EnterKey, VirtualKey::Enter);
    // Both deletions send the same Delete key; what goes is up to the page that receives it. They
    // are enabled on chart pages only, whereas the arrow and Enter commands carry no condition.
    for (CommandId deletion : {CommandId(Command::DeleteIndications), CommandId(Command::DeleteOverlays)})
        add(deletion, VirtualKey::Delete, [&view] { return view.IsChartPage(); });
}

/// The milliseconds of setting 26165, one second when it has none.
int AutoPageInterval()
{
    // The text is in seconds and may have a fraction: "2.5" gives 2500. A missing setting, zero, a
    // negative number or less than a millisecond, such as "0.0004", gives the default, since a
    // zero interval would make a QTimer fire without pause.
    constexpr int kDefaultMs = 1000;
    const SettingItem* setting = GetPublicData()->GetSettingItem(SettingKey::AutoPageSeconds);
    const int interval = setting ? TruncateToInt(LeadingDouble(setting->text) * 1000) : 0;
    return interval > 0 ? interval : kDefaultMs;
}

// The object name by which KeepAutoPageTurning and RestartReportPaging find the timer again; they
// look only among the frame's direct children.
constexpr char kReportPagingTimer[] = "ReportPaging";

/// A chart page turns its own pages; on a report the frame turns the grid's pages, while the page is in front. A page
/// with neither shows the item disabled.
void AddReportPaging(CommandMap& commands, CQXChildFrame& frame)
{
    // Owned by the frame and deleted with it, which also makes the bare pointer in the handlers
    // valid for as long as the frame lives.
    auto* timer = new QTimer(&frame);
    timer->setObjectName(kReportPagingTimer);
    QObject::connect(timer, &QTimer::timeout, &frame, [&frame, timer] {
        // Checked at every tick: once the frame is no longer in front, or its page has no active
        // grid, the timer stops itself. The static page-turning flag stays set, and that lets
        // KeepAutoPageTurning start the timer again later.
        CTableBaseWnd* report = frame.IsActiveFrame() ? frame.GetCurrentCutPage()->GetTableBaseWnd() : nullptr;
        CQXGridCtrl* grid = report ? report->GetActiveGrid() : nullptr;
        if (!grid) {
            timer->stop();
            return;
        }
        // As the key does: after the last page comes the first.
        QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        // sendEvent delivers before it returns, so the event may live on the stack.
        QCoreApplication::sendEvent(grid, &pageDown);
    });
    commands.Add(Command::AutoPageDown, {.run =
                                             [timer] {
                                                 // The interval is read at each start, so a changed
                                                 // setting counts from the next time it is switched
                                                 // on.
                                                 timer->isActive() ? timer->stop() : timer->start(AutoPageInterval());
                                                 // Must come after the toggle: the flag takes the
                                                 // timer's new state, and KeepAutoPageTurning relies
                                                 // on it.
                                                 CViewCutPage::SetAutoPageTurning(timer->isActive());
                                             },
                                         .enabled = [&frame] { return frame.GetCurrentCutPage()->HasReportHost(); },
                                         .checked = [timer] { return timer->isActive(); }});
}

void AddDisplayCommands(CommandMap& commands, CQXChildFrame& frame)
{
    commands.Add(Command::CursorFollowsMouse,
                 {.run =
                      [&frame] {
                          GetPublicData()->SetOption(Option::CursorFollowsMouse,
                                                     !HasOption(Option::CursorFollowsMouse));
                          frame.RefreshColors();
                      },
                  .enabled = [&frame] { return frame.GetCurrentCutPage()->GetTechAnalysis() != nullptr; },
                  .checked = [] { return HasOption(Option::CursorFollowsMouse); }});

    // A page without the right column turns the option over, which the next chart page starts from, and the text
    // follows the option.
    const auto columnShown = [&frame] {
        // With a right column its real state counts, without one the stored option; the menu text
        // is made from the same answer.
        return frame.GetRightView() ? frame.IsRightColumnShown() : HasOption(Option::RightPanelShown);
    };
    commands.Add(
        Command::ToggleRightColumn,
        {.run =
             [&frame] {
                 if (frame.GetRightView())
                     frame.ExecuteCommand(Command::ToggleRightPanel);
                 else
                     GetPublicData()->SetOption(Option::RightPanelShown, !HasOption(Option::RightPanelShown));
             },
         .update =
             [columnShown](CommandState& state) { state.text = columnShown() ? "隐藏右边信息栏" : "显示右边信息栏"; }});
}

/// Opens the comparison page on the current stock, stepping through the same stocks as this page.
void CompareStocks(CQXChildFrame& frame)
{
    const StockRecord* stock = frame.GetCurrentStock();
    CViewCutPage* view = frame.GetCurrentCutPage();
    if (!stock || !view)
        return;
    // Taken from this page before the switch below. The parameters start as a copy of this page's,
    // and then only stock, kind and chart are replaced.
    std::vector<StockCode> stocks = view->GetPageStockList();
    PageParam page = view->GetPageParam();
    page.stock = stock->stockCode;
    page.kind = page.stock.IsIndex() ? PageKind::IndexKLine : PageKind::StockKLine;
    // Day bars in the compare page's chart.
    constexpr int kCompareChart = 3;
    page.SetChart(Period::Day, kCompareChart);

    CQXDocManager& pages = frame.MainFrame().Pages();
    CQXChildFrame* compare = pages.FindViewById(ViewId::Compare, true);
    if (!compare)
        return;
    pages.SwitchTo(*compare);
    CViewCutPage* target = compare->GetCurrentCutPage();
    // The list is handed over before the page is shown, and with it the list's storage: `stocks`
    // is not to be used afterwards.
    target->SetPageStockList(page, std::move(stocks));
    target->ShowPage(page);
    // The page compares two stocks: while it has no second one, the user is asked for it once the page is shown.
    QTimer::singleShot(0, target, [target = QPointer(target)] {
        // Runs from the event loop, after this function has returned; the page may be gone by
        // then, in which case the QPointer is null. A page that already has an overlay asks
        // nothing.
        if (target && target->GetTechAnalysis() && !target->GetTechAnalysis()->HasOverlays())
            target->ExecuteCommand(Command::OverlayStock);
    });
}

} // namespace

// Adds the sub-types of the main board first, then those of the growth board. If either market
// table is missing, the menu is left untouched rather than half filled.
void AppendHkSubtypeItems(MenuItems& menu)
{
    const MarketTable* main = FindMarketTable(kMarketHongKongMain);
    const MarketTable* growth = FindMarketTable(kMarketHongKongGrowth);
    if (!main || !growth)
        return;
    for (const MarketTable* table : {main, growth}) {
        for (const MarketSubtype& subtype : table->Subtypes()) {
            const QString name = subtype.name.trimmed();
            // Sub-types without a name or without stocks get no item.
            if (name.isEmpty() || subtype.count <= 0)
                continue;
            // Only the low four bits of the type take part in the lookup, so 0x12 is looked up as
            // 2. A market code of 20 would give command 491.
            const int code = CPublicData::FindMarketCode(std::uint16_t(table->GetMarketType()), subtype.type & 0xF);
            menu.push_back({.text = name, .command = CommandId(kHkSubtypeCommandOffset + code)});
        }
    }
}

// Appends to `menu` and keeps what is already there. An id other than the ranking, trend and swing
// ones gets the "量仓指标" section.
void BuildIndicatorMenu(CQXChildFrame& frame, MenuItems& menu, CommandId id)
{
    if (id == Command::HongKongRanking) {
        AppendHkSubtypeItems(menu);
        return;
    }
    const char* section = id == Command::TrendIndicators   ? "趋势指标"
                          : id == Command::SwingIndicators ? "摆动指标"
                                                           : "量仓指标";
    // Counts only the entries shown, so one with an empty value leaves no gap. The number does not
    // identify the indicator: each item brings its own `run`, which holds a copy of the entry's
    // key because the entry is gone once the loop ends.
    CommandId next = 1;
    for (const IniDocument::Entry& entry : IniFile(GetSettingFile("TechList.ini")).Entries(section)) {
        if (!entry.value.isEmpty())
            menu.push_back({.text = entry.key + '\t' + entry.value,
                            .command = next++,
                            .run = [&frame, name = entry.key] { ShowListedIndicator(frame, name); }});
    }
}

// Carries page turning over to this frame's page while the shared flag is on; with the flag off
// nothing changes. It can be called repeatedly, since turning that already runs is left alone.
void KeepAutoPageTurning(CQXChildFrame& frame)
{
    if (!CViewCutPage::IsAutoPageTurning())
        return;
    // A command page with a current panel turns by its own timer; otherwise the frame's report
    // timer is used, provided that the page has a report.
    CViewCutPage& page = *frame.GetCurrentCutPage()->GetCommandPage();
    if (page.GetCurrentPanel()) {
        if (!page.IsAutoPageDown())
            page.EnableAutoPageTimer(true);
    } else if (auto* timer = frame.findChild<QTimer*>(kReportPagingTimer, Qt::FindDirectChildrenOnly);
               timer && !timer->isActive() && frame.GetCurrentCutPage()->HasReportHost()) {
        // Reached only with a stopped timer, because start() on a running one would begin its
        // interval again.
        timer->start(AutoPageInterval());
    }
}

// Begins a full interval again, with the setting as it is now, but only where paging already runs;
// a stopped timer stays stopped.
void RestartReportPaging(CQXChildFrame& frame)
{
    if (auto* timer = frame.findChild<QTimer*>(kReportPagingTimer, Qt::FindDirectChildrenOnly);
        timer && timer->isActive())
        timer->start(AutoPageInterval());
}

void AddChartCommands(CommandMap& commands, CQXChildFrame& frame)
{
    // The menu is built anew at every opening, so edits to "TechList.ini" show without a restart.
    commands.AddRange(Command::TrendIndicators, Command::VolumeIndicators, {.run = [&frame](CommandId id) {
                          MenuItems items;
                          BuildIndicatorMenu(frame, items, id);
                          ShowMenu(items, &frame, QCursor::pos());
                      }});
    commands.Add(Command::PeriodMenu, {.run = [&frame] { ShowPeriodMenu(frame); }});
    commands.Add(Command::ChartPeriodMenu, {.run = [&frame] { ShowPeriodMenu(frame); }});
    commands.AddRange(Command::ChartFormulaMenu, Command::LastChartFormulaMenu,
                      {.run = [&frame](CommandId) { ShowMenu(BuildChartFormulaMenu(), &frame, QCursor::pos()); }});
    commands.Add(Command::CommonIndicatorSettings,
                 {.run = [&frame] { ShowSystemSettings(&frame, CCommonTechSetDlg::TemplateId); }});

    // The region separates the two lists: FormulaReplace takes the place of the selected
    // sub-chart, Formula goes to the main chart.
    AddRegionIndicators(commands, Command::FirstVolumeIndicator, frame, DragKind::FormulaReplace, kVolumeIndicators);
    AddRegionIndicators(commands, Command::FirstMainIndicator, frame, DragKind::Formula, kMainIndicators);
    // These two calls must number the formulas as BuildChartFormulaMenu does, since its items
    // carry only the command.
    AddFormula(commands, Command::FirstNamedFormula, frame, kTrafficLightKind, "红绿灯");
    AddIndicators(commands, Command::FirstNamedFormula + 1, frame, kNamedIndicators);

    AddExRightsCommands(commands, frame);
    // The page is dereferenced here and bound for good, so the frame must already have its current
    // page when this function is called.
    AddKeyCommands(commands, *frame.GetCurrentCutPage());
    AddReportPaging(commands, frame);
    AddDisplayCommands(commands, frame);
    commands.Add(Command::CompareStocks, {.run = [&frame] { CompareStocks(frame); },
                                          .enabled = [&frame] { return frame.GetCurrentStock() != nullptr; }});
}

} // namespace kav
