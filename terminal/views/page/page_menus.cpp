#include "views/page/page_menus.h"

#include "chart/indicator/common_indicators.h"
#include "formula/language/host_tables.h"
#include "foundation/blocks/block_files.h"
#include "foundation/commands/command_id.h"
#include "grid/control/cell_text.h"
#include "grid/table/grid_table.h"
#include "reports/detail/detail_window.h"
#include "reports/ranking_menu.h"
#include "reports/table_window.h"
#include "trend/trend_kind.h"
#include "views/page/chart_tools.h"
#include "views/page/cut_page.h"
#include "views/page/indicator_lists.h"
#include "views/page/market_commands.h"

#include <QPoint>

#include <algorithm>
#include <iterator>

namespace kav {
namespace {

constexpr int kMaxBlockItems = 20;
/// What a chart answers for a place without a menu.
constexpr int kNoMenuId = 26033;

/// Items with consecutive commands.
MenuItems NumberedItems(const QStringList& texts, CommandId first, CommandId last)
{
    MenuItems items;
    for (const QString& text : texts.mid(0, last - first + 1))
        items.push_back({.text = text, .command = first++});
    return items;
}

/// A menu of many items stands in columns of this many.
constexpr std::size_t kItemsPerColumn = 15;

MenuItems InColumns(MenuItems items)
{
    for (std::size_t index = kItemsPerColumn; index < items.size(); index += kItemsPerColumn)
        items[index].columnBreak = true;
    return items;
}

MenuItems AsChoices(MenuItems items)
{
    for (MenuItem& item : items)
        item.radio = true;
    return items;
}

MenuItems KLineMenu()
{
    const MenuItems periods =
        NumberedItems({"1分钟", "5分钟", "15分钟", "30分钟", "60分钟", "日线", "周线", "月线", "多日线图"},
                      Command::FirstPeriod, Command::MultiPeriod);
    const MenuItems chartKinds = NumberedItems({"Ｋ线图", "收盘价线", "美国线", "宝塔线", "压缩线"},
                                               Command::CandleChart, Command::ToggleIndicators);
    return {{"返回\tEsc", Command::Back},
            {"分时走势\tF5", Command::TrendPage},
            Separator(),
            // Filled by CViewCutPage::BuildIndicatorMenus.
            SubMenu("常用指标", {{"设置常用指标", Command::CommonIndicatorSettings}}),
            SubMenu("均线组切换", {{"无均线", Command::NoMaGroup}}),
            SubMenu("指标图选择", {}),
            {"选择其他指标...", Command::ChooseIndicator},
            Separator(),
            SubMenu("分析周期", AsChoices(periods)),
            SubMenu("主图类型", AsChoices(chartKinds)),
            SubMenu("主图坐标", {{"普通坐标", Command::PlainScale},
                                 {"百分比坐标", Command::PercentScale},
                                 {"对数坐标", Command::LogarithmicScale},
                                 {"翻转坐标", Command::FlipScale}}),
            SubMenu("复权处理", AsChoices({{"前复权", Command::AdjustForward},
                                           {"后复权", Command::AdjustBackward},
                                           {"除权", Command::AdjustNone}})),
            {"叠加股票", Command::OverlayStock},
            {"修改数据", Command::ModifyData},
            {"放大镜", Command::ToggleMagnifier},
            {"平移画面", Command::PanChart},
            {"放大\t↑", Command::ZoomIn},
            {"缩小\t↓", Command::ZoomOut}};
}

/// The intraday chart's menu: the stock's own items come with it.
MenuItems TrendMenu(const StockCode& code)
{
    const bool isCustom = IsStockInBlock(code, kSelfBlockName);
    MenuItems menu{isCustom ? MenuItem{"删除自选股", Command::DeleteCustomStock}
                            : MenuItem{"加入到自选股\tCtrl+Z", Command::AddCustomStock},
                   Separator(),
                   {"返回\tEsc", Command::Back},
                   {"技术分析\tF5", Command::TechPage},
                   {"10%分时图坐标", Command::FixedPercentScale},
                   Separator()};
    if (!code.IsIndex())
        menu.push_back({"个股资料\tF10", Command::StockInfo});
    menu.insert(menu.end(), {{"备忘录...", Command::Memo},
                             Separator(),
                             {"多股票组合\tCtrl+M", Command::MultiStockChart},
                             {"多周期组合", Command::MultiPeriodChart},
                             SubMenu("多日分时组合", BuildMultiDayTrendMenu()),
                             {"区间统计", Command::IntervalStatistics},
                             Separator(),
                             {"加入到板块...", Command::AddToBlock},
                             {"所属板块...\tCtrl+R", Command::BlocksOfStock},
                             Separator(),
                             {"叠加股票\t键盘精灵+Ctrl", Command::OverlayStock},
                             {"删除叠加\tDel", Command::DeleteOverlays},
                             Separator(),
                             SubMenu("查看", AsChoices({{"分时走势", Command::PlainTrend},
                                                        {"量比指标", Command::VolumeRatioTrend},
                                                        {"买卖力道", Command::BuySellForceTrend},
                                                        {"总持指标", Command::OpenInterestTrend}}))});
    return menu;
}

MenuItems IndexMenu()
{
    return {{"返回\tEsc", Command::Back},
            {"技术分析\tF5", Command::TechPage},
            Separator(),
            {.text = "上证指数走势", .command = Command::ShanghaiLeadView - 1, .radio = true},
            {.text = "上证领先指标\tF3", .command = Command::ShanghaiLeadView, .radio = true},
            {.text = "深证成指走势", .command = Command::ShenzhenLeadView - 1, .radio = true},
            {.text = "深证领先指标\tF4", .command = Command::ShenzhenLeadView, .radio = true}};
}

MenuItems AddToBlockMenu(const StockCode& stock)
{
    MenuItems items;
    for (const QString& block : BlockListOp(BlockListKind::User).mid(0, kMaxBlockItems)) {
        // The custom stocks go their own way, which keeps them in step with their service and their reports.
        if (block == kSelfBlockName) {
            if (IsStockInBlock(stock, block))
                items.push_back({.text = block, .run = [] {}, .enabled = false});
            else
                items.push_back({.text = block, .command = Command::AddCustomStock});
            continue;
        }
        const auto add = [block, stock] {
            BlockFileOp(block, BlockOp::AddStockArray, {{stock}});
            RefreshSelfBlockNameSet();
        };
        items.push_back({.text = block, .run = add, .enabled = !IsStockInBlock(stock, block)});
    }
    return items;
}

} // namespace

void AppendCommonIndicators(MenuItems& menu)
{
    QStringList texts;
    for (const QString& name : GetCommonIndicators()) {
        const CExpression* formula = GetHostTables().FindFormula(FormulaKind::Tech, name);
        texts << (formula ? name + ' ' + formula->description : name);
    }
    menu.push_back(Separator());
    std::ranges::move(InColumns(NumberedItems(texts, Command::FirstCommonIndicator, Command::LastCommonIndicator)),
                      std::back_inserter(menu));
}

void AppendMaGroups(MenuItems& menu)
{
    constexpr int kGroupCount = 10;
    if (!menu.empty())
        menu.erase(menu.begin());
    const auto before = menu.size();
    for (int index = 0; index < kGroupCount; ++index) {
        // One group at a time: the items are a choice of one.
        if (FindMaGroup(index))
            menu.push_back({.text = index == 0 ? "均线组" : QString("均线组%1").arg(index),
                            .command = Command::FirstMaGroup + index,
                            .radio = true});
    }
    if (menu.size() == before)
        menu.push_back({.text = "无均线", .command = Command::NoMaGroup, .run = [] {}, .enabled = false});
}

void AppendIndicatorLayouts(MenuItems& menu)
{
    QStringList names = GetIndicatorLayoutNames();
    names.removeAll(QString());
    std::ranges::move(InColumns(NumberedItems(names, Command::FirstIndicatorLayout, Command::LastIndicatorLayout)),
                      std::back_inserter(menu));
}

MenuItems BuildCommonIndicatorMenu()
{
    MenuItems items{{"设置常用指标", Command::CommonIndicatorSettings}};
    AppendCommonIndicators(items);
    return items;
}

MenuItems BuildMaGroupMenu()
{
    MenuItems items;
    AppendMaGroups(items);
    return items;
}

MenuItems BuildIndicatorLayoutMenu()
{
    MenuItems items;
    AppendIndicatorLayouts(items);
    return items;
}

int FindMenuItemByText(const MenuItems& menu, const QString& text, bool exact, bool recurse)
{
    for (std::size_t position = 0; position < menu.size(); ++position) {
        const QString item = menu[position].text.section('\t', 0, 0).trimmed();
        if (item == text || (!exact && item.indexOf(text) > 0))
            return static_cast<int>(position);
        if (recurse && !menu[position].children.empty()) {
            if (const int inner = FindMenuItemByText(menu[position].children, text, exact, true); inner >= 0)
                return inner;
        }
    }
    return -1;
}

MenuItems* FindSubMenuByText(MenuItems& menu, const QString& text)
{
    for (MenuItem& item : menu) {
        if (item.IsSeparator() || item.command)
            continue;
        if (item.text.section('\t', 0, 0).trimmed() == text)
            return &item.children;
        if (MenuItems* inner = FindSubMenuByText(item.children, text))
            return inner;
    }
    return nullptr;
}

void CViewCutPage::BuildIndicatorMenus(MenuItems& menu) const
{
    if (!GetCurrentPanel())
        return;
    if (MenuItems* common = FindSubMenuByText(menu, "常用指标"))
        AppendCommonIndicators(*common);
    if (MenuItems* groups = FindSubMenuByText(menu, "均线组切换"))
        AppendMaGroups(*groups);
    if (MenuItems* layouts = FindSubMenuByText(menu, "指标图选择"))
        AppendIndicatorLayouts(*layouts);
}

MenuItems BuildMultiDayTrendMenu()
{
    MenuItems items{{"当日分时\tAlt+1", Command::SingleDayTrend}};
    for (int days = 2; days <= kMostTrendDays; ++days)
        items.push_back({QString("最近%1日\tAlt+%2").arg(days).arg(days % 10), Command::FirstMultiDayTrend + days - 2});
    return items;
}

void PageMenus::AddStockItems(MenuItems& menu) const
{
    const StockRecord* stock = m_page.GetCurrentStock();
    if (!stock)
        return;
    const StockCode& code = stock->stockCode;
    menu.insert(menu.end(), {Separator(), {"成交明细\tF1", Command::TradeDetail}, {"分价表\tF2", Command::PriceTable}});
    if (!code.IsIndex())
        menu.push_back({"个股资料\tF10", Command::StockInfo});
    menu.insert(
        menu.end(),
        {{"多股同列\tCtrl+M", Command::MultiStockChart}, {"多周期同列", Command::MultiPeriodChart}, Separator()});
    if (IsStockInBlock(code, kSelfBlockName))
        menu.insert(menu.begin(), {{"删除自选股", Command::DeleteCustomStock}, Separator()});
    else
        menu.push_back({"加入到自选股\tCtrl+Z", Command::AddCustomStock});
    menu.push_back(SubMenu("加入到板块", AddToBlockMenu(code)));
    menu.push_back({"所属板块...\tCtrl+R", Command::BlocksOfStock});
}

MenuItems PageMenus::BuildChartMenu(QPoint pos) const
{
    CQXBase* panel = m_page.GetCurrentPanel();
    if (!panel || panel->TestStyle(PanelStyle::History))
        return {};
    if (panel->GetContextMenuId(pos) == kNoMenuId)
        return {};
    const StockRecord* stock = m_page.GetCurrentStock();
    MenuItems menu;
    if (m_page.GetTechAnalysis()) {
        menu = KLineMenu();
        m_page.BuildIndicatorMenus(menu);
        AddStockItems(menu);
    } else if (m_page.IsPanelKind(PanelKind::Trend)) {
        menu = TrendMenu(stock ? stock->stockCode : StockCode());
    } else {
        menu = IndexMenu();
        AddStockItems(menu);
    }
    menu.insert(menu.end(), {Separator(), {"右侧信息栏", Command::ToggleRightPanel}});
    static_cast<void>(m_page.PrepareChartMenu(menu));
    return menu;
}

MenuItems PageMenus::BuildReportMenu() const
{
    const PageParam& page = m_page.GetPageParam();
    const QString shownBlock = NamesBlock(page) ? page.keyText : QString();
    MenuItems menu{{"返回\tEsc", Command::Back}, {"分时走势", Command::TrendPage}, {"技术分析", Command::TechPage}};
    AddStockItems(menu);
    if (page.Family() == PageFamily::UserBlock && shownBlock != kSelfBlockName && m_page.GetCurrentStock())
        menu.insert(menu.begin(), {"从当前板块删除", Command::RemoveFromBlock});
    const bool rows = m_page.HasReportHost() && m_page.GetCurrentStock();
    if (!shownBlock.isEmpty())
        menu.insert(
            menu.end(),
            {Separator(), {"导出" + shownBlock, Command::ExportBlockList}, {"从文件导入...", Command::ImportBlock}});
    else if (!rows)
        menu.insert(menu.end(), {Separator(), {"从文件导入...", Command::ImportBlock}});
    // The rows of a detail table are trades, not stocks to put into a block.
    if (rows && !IsDetailPage(page))
        menu.push_back({"批量加入板块...", Command::BatchAddToBlock});
    menu.insert(menu.end(), {Separator(),
                             SubMenu("自定义板块", BuildUserBlockMenu(shownBlock)),
                             SubMenu("系统板块", BuildSystemBlockMenu(shownBlock, true)),
                             SubMenu("排名", BuildBuiltInRankingMenu()),
                             Separator(),
                             {"打印...", Command::Print}});
    if (CTableBaseWnd* host = m_page.GetTableBaseWnd(); host && host->GetActiveGrid()) {
        CQXGridTable& grid = *host->GetActiveGrid();
        // A grid without field settings offers none.
        if (grid.HasFieldSettings())
            menu.insert(menu.end() - 2, {Separator(), {"设置显示字段...", Command::ReportFieldSettings}});
        grid.AddKindMenuItems(menu);
    }
    return menu;
}

MenuItems PageMenus::BuildColumnMenu() const
{
    MenuItems menu{{"返回\tEsc", Command::Back}, {"分时走势", Command::TrendPage}, {"技术分析", Command::TechPage}};
    AddStockItems(menu);
    menu.insert(menu.end(), {Separator(), {"右侧信息栏", Command::ToggleRightPanel}});
    return menu;
}

} // namespace kav
