/*
 * Builds the context menus of the pages as plain item lists and hands them out by number. Small
 * helpers make the groups of items, Join puts separators between them, and BuildResources files
 * the finished menus in one map, partly under fixed numbers and partly under a base plus the
 * number of a market group. LoadMenuResource builds that map at its first call and afterwards
 * copies menus out of it. Some sub-menus are left empty or with a fixed first item, for the page
 * to fill.
 */
#include "views/page/menu_resources.h"

#include "chart/starfield/star_items.h"

#include "foundation/commands/command_id.h"
#include "views/page/page_menus.h"

#include <map>

namespace kav {
namespace {

/// The market groups of a menu that differs by market, as ResolveMarketCommand numbers them.
enum class MenuMarket { Domestic = 1, HongKong = 2, Futures = 3, Forex = 5, BlockIndex = 6 };
// The groups that get menus of their own. The enum value is added to the base number of a menu, so
// it must agree with ResolveMarketCommand; 4 is not used, and a lookup under base + 4 finds no
// menu from this list.
constexpr MenuMarket kMenuMarkets[] = {MenuMarket::Domestic, MenuMarket::HongKong, MenuMarket::Futures,
                                       MenuMarket::Forex, MenuMarket::BlockIndex};

/// Shares have their information pages; futures, forex and the block indices have none.
bool HasStockInfo(MenuMarket market)
{
    return market == MenuMarket::Domestic || market == MenuMarket::HongKong;
}

// Numbers the items by their place in the list, so the order of the texts is part of the command
// ids. A text put in the middle would shift the commands of those after it; a new one belongs at
// the end, and only if the next id is free.
MenuItems NumberedItems(const QStringList& texts, CommandId first)
{
    MenuItems items;
    for (const QString& text : texts)
        items.push_back({.text = text, .command = first++});
    return items;
}

// Works on its own copy of the list and sets just the radio form. Which item is checked is not
// decided here.
MenuItems AsChoices(MenuItems items)
{
    for (MenuItem& item : items)
        item.radio = true;
    return items;
}

/// The Hong Kong menus offer the custom stocks under Alt+Z, which the frame's stock menu turns into their removal.
MenuItem AddCustomStockItem(MenuMarket market)
{
    return market == MenuMarket::HongKong ? MenuItem{"加入到自选\tAlt+Z", Command::AddCustomStockAlt}
                                          : MenuItem{"加入到自选股\tCtrl+Z", Command::AddCustomStock};
}

/// What every menu of a stock offers to keep it: the custom stocks, the blocks (filled by the page) and where it is.
MenuItems KeepStockItems(MenuMarket market = MenuMarket::Domestic)
{
    return {AddCustomStockItem(market), SubMenu("加入到板块", {}), {"所属板块...\tCtrl+R", Command::BlocksOfStock}};
}

// Puts a separator before a group once the menu holds something, so the result does not start with
// one and an empty first group leaves no trace. Later groups must hold items: an empty one would
// leave two separators together, or one at the end. Three groups of 2, 3 and 1 items give 6 items
// and 2 separators.
MenuItems Join(std::initializer_list<MenuItems> groups)
{
    MenuItems menu;
    for (const MenuItems& group : groups) {
        if (!menu.empty())
            menu.push_back(Separator());
        menu.insert(menu.end(), group.begin(), group.end());
    }
    return menu;
}

/// The intraday chart's menu. Its items are the same for every market: the page takes "个股资料" off where a stock has
/// no information and the chart takes "总持指标" off where a stock has no open interest.
MenuItems TrendMenu(MenuMarket market)
{
    // The four views are alternatives of one chart, hence radio items; none of them is given a
    // check here.
    MenuItems views{{.text = "分时走势", .command = Command::PlainTrend, .radio = true},
                    {.text = "量比指标", .command = Command::VolumeRatioTrend, .radio = true},
                    {.text = "买卖力道", .command = Command::BuySellForceTrend, .radio = true},
                    {.text = "总持指标", .command = Command::OpenInterestTrend, .radio = true}};
    // The multi-day sub-menu is built together with the rest, once for the whole run, so it cannot
    // follow later changes. The custom-stock item stands in a group of its own at the top and is
    // the one place where this menu depends on the market.
    return Join({{AddCustomStockItem(market)},
                 {{"返回\tEsc", Command::Back},
                  {"技术分析\tF5", Command::TechPage},
                  {"10%分时图坐标", Command::FixedPercentScale}},
                 {{"个股资料\tF10", Command::StockInfo}, {"备忘录...", Command::Memo}},
                 {{"多股票组合\tCtrl+M", Command::MultiStockChart},
                  {"多周期组合", Command::MultiPeriodChart},
                  SubMenu("多日分时组合", BuildMultiDayTrendMenu()),
                  {"区间统计", Command::IntervalStatistics}},
                 {{"加入到板块...", Command::AddToBlock}, {"所属板块...\tCtrl+R", Command::BlocksOfStock}},
                 {{"叠加股票\t键盘精灵+Ctrl", Command::OverlayStock}, {"删除叠加\tDel", Command::DeleteOverlays}},
                 {SubMenu("查看", views)}});
}

// The items that lead from a stock to its other pages, shared by the K-line, report, index and
// column menus. The F10 item goes between the price table and the multi-chart items, and only for
// groups with information pages: Hong Kong gets five items, futures four.
MenuItems StockPageItems(MenuMarket market)
{
    MenuItems items{{"成交明细\tF1", Command::TradeDetail}, {"分价表\tF2", Command::PriceTable}};
    if (HasStockInfo(market))
        items.push_back({"个股资料\tF10", Command::StockInfo});
    items.insert(items.end(),
                 {{"多股同列\tCtrl+M", Command::MultiStockChart}, {"多周期同列", Command::MultiPeriodChart}});
    return items;
}

// The full menu of a K-line chart. The market changes two of its groups, through StockPageItems
// and KeepStockItems; the chart's own commands are the same for each group.
MenuItems KLineMenu(MenuMarket market)
{
    // Nine periods on consecutive ids: "1分钟" is FirstPeriod itself, "日线" FirstPeriod + 5 and
    // "多日线图" FirstPeriod + 8.
    const MenuItems periods = NumberedItems(
        {"1分钟", "5分钟", "15分钟", "30分钟", "60分钟", "日线", "周线", "月线", "多日线图"}, Command::FirstPeriod);
    // Five kinds counted from CandleChart, so "压缩线" is CandleChart + 4.
    const MenuItems chartKinds =
        NumberedItems({"Ｋ线图", "收盘价线", "美国线", "宝塔线", "压缩线"}, Command::CandleChart);
    return Join(
        {{{"返回\tEsc", Command::Back}, {"分时走势\tF5", Command::TrendPage}},
         // Filled by CViewCutPage::BuildIndicatorMenus.
         {SubMenu("常用指标", {{"设置常用指标", Command::CommonIndicatorSettings}}),
          SubMenu("均线组切换", {{"无均线", Command::NoMaGroup}}),
          SubMenu("指标图选择", {}),
          {"选择其他指标...", Command::ChooseIndicator},
          // The page names the last one "隐藏指标" or "显示指标", as the price chart shows its indicators or not.
          {"删除指示", Command::DeleteSystemIndication},
          {"显隐指标", Command::ToggleIndicators}},
         {SubMenu("分析周期", AsChoices(periods)),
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
          {"缩小\t↓", Command::ZoomOut},
          {"左移", Command::MoveLeft},
          {"右移", Command::MoveRight}},
         StockPageItems(market),
         KeepStockItems(market),
         {{"右侧信息栏", Command::ToggleRightPanel}}});
}

// The menu of a report's rows. It takes the stock items of the market and adds one more to their
// group before joining, so that the extra item stands in the same section without a separator.
MenuItems ReportMenu(MenuMarket market)
{
    // The charts of the custom stocks side by side; the page takes the item off where its report shows a block.
    MenuItems stockItems = StockPageItems(market);
    stockItems.push_back({"自选股多股同列", Command::CustomStockCharts});
    return Join({{{"返回\tEsc", Command::Back}, {"分时走势", Command::TrendPage}, {"技术分析", Command::TechPage}},
                 stockItems,
                 KeepStockItems(market),
                 {{"批量加入板块...", Command::BatchAddToBlock}},
                 // Filled by the page.
                 {SubMenu("自定义板块", {}), SubMenu("系统板块", {}), SubMenu("排名", {})},
                 {{"设置显示字段...", Command::ReportFieldSettings}},
                 {{"打印...", Command::Print}}});
}

/// The views of the reference indices, for page kinds 16 to 34.
MenuItems IndexViewItems()
{
    // The position in this list gives the command: "上证领先指标" is FirstIndexView + 2 and "深证领先指标"
    // FirstIndexView + 11. The nineteen texts match the nineteen page kinds, so a text added or
    // dropped here must go with a change of those kinds.
    const QStringList texts{"大盘走势",     "上证指数走势",     "上证领先指标\tF3", "上证A股走势", "上证B股走势",
                            "上证ADL指标",  "上证多空指标",     "上证买卖力道",     "上证多指数",  "深证综指走势",
                            "深证成指走势", "深证领先指标\tF4", "深证A股走势",      "深证B股走势", "深证ADL指标",
                            "深证多空指标", "深证买卖力道",     "深证多指数",       "沪深指数对比"};
    return AsChoices(NumberedItems(texts, Command::FirstIndexView));
}

// The index charts use the items of the domestic shares, including the F10 item. The nineteen
// views stand directly in this menu, while the menu of OtherPage holds the same list as a
// sub-menu.
MenuItems IndexMenu()
{
    return Join({{{"返回\tEsc", Command::Back}, {"技术分析\tF5", Command::TechPage}},
                 IndexViewItems(),
                 StockPageItems(MenuMarket::Domestic),
                 KeepStockItems(),
                 {{"右侧信息栏", Command::ToggleRightPanel}}});
}

MenuItems RightColumnMenu()
{
    // The offset of a panel is given by hand because the panels are not numbered in menu order:
    // after 1 to 4 come 45, 41, 43 and 8. NumberedItems would give wrong commands here. An item
    // can be moved in the menu without harm as long as it keeps its offset.
    const auto tab = [](const char* text, int offset) {
        return MenuItem{.text = text, .command = CommandId(Command::FirstRightTab + offset)};
    };
    return {tab("明细", 1),      tab("分价图", 2),    tab("走势图", 3),     tab("大盘指数", 4),
            tab("相关数值", 45), tab("财务数据", 41), tab("除权/配股", 43), tab("成本分布", 8)};
}

MenuItems ColumnUnitMenu()
{
    return Join({{{"返回\tEsc", Command::Back}, {"分时走势", Command::TrendPage}, {"技术分析", Command::TechPage}},
                 StockPageItems(MenuMarket::Domestic),
                 KeepStockItems(),
                 {{"右侧信息栏", Command::ToggleRightPanel}}});
}

// Fills the map by plain assignment, so two menus under one number would not be noticed: the later
// one would replace the earlier. A new menu needs a number that is neither a fixed one nor a
// market base plus 1, 2, 3, 5 or 6.
std::map<int, MenuItems> BuildResources()
{
    std::map<int, MenuItems> menus;
    for (const MenuMarket market : kMenuMarkets) {
        const int offset = static_cast<int>(market);
        // The page form and the unit form of a menu have the same items but stand under two bases,
        // since callers look them up by different numbers. Hong Kong's intraday menu, for example,
        // is found under MarketTrendMenu + 2 and under MarketUnitTrendMenu + 2.
        menus[Command::MarketTrendMenu + offset] = TrendMenu(market);
        menus[Command::MarketUnitTrendMenu + offset] = TrendMenu(market);
        menus[Command::MarketKLineMenu + offset] = KLineMenu(market);
        menus[Command::MarketUnitKLineMenu + offset] = KLineMenu(market);
        menus[Command::MarketReportMenu + offset] = ReportMenu(market);
        menus[Command::MarketUnitReportMenu + offset] = ReportMenu(market);
    }
    menus[MenuResource::RightColumn] = RightColumnMenu();
    menus[MenuResource::FinanceGraphic] =
        Join({{{"返回\tEsc", Command::Back}, {"技术分析", Command::TechPage}, {"个股资料\tF10", Command::StockInfo}},
              KeepStockItems(),
              {{"打印...", Command::Print}}});
    // This chart, like the K-line unit and the report's intraday pane below, has a single number
    // for all markets and therefore takes the domestic form of the menu.
    menus[MenuResource::FinanceKLine] = KLineMenu(MenuMarket::Domestic);
    menus[MenuResource::IndexViews] = IndexMenu();
    menus[MenuResource::KLineUnit] = KLineMenu(MenuMarket::Domestic);
    menus[MenuResource::ReportTrend] = TrendMenu(MenuMarket::Domestic);
    // The axis popups hold a placeholder that the page replaces by the lists of the profile.
    menus[MenuResource::StarField] = {
        {"返回\tEsc", Command::Back},
        {"分时走势", Command::PlainTrend},
        {"技术分析\tF5", Command::TechPage},
        {"个股资料\tF10", Command::StockInfo},
        {"备忘录...", Command::Memo},
        Separator(),
        SubMenu("选择星空", {{"价盘星空图", Command::StarFieldPrice}, {"涨盘星空图", Command::StarFieldChange}}),
        SubMenu("选择X轴", {{"X可选", CommandId(kStarAxisX.firstCommand)}}),
        SubMenu("选择Y轴", {{"Y可选", CommandId(kStarAxisY.firstCommand)}}),
        {"参数设置...", Command::StarFieldOptions},
        Separator(),
        {"所属板块...\tCtrl+R", Command::BlocksOfStock},
        {"加入到板块...\tCtrl+Z", Command::AddCustomStock},
        {"全屏显示\tALT+ENTER", Command::FullScreen}};
    // The menus of the two Gann figures, each offering the other.
    const auto gannMenu = [](MenuItem other) {
        // The list is written out with its separators instead of going through Join. Only the
        // third item differs between the two figures.
        return MenuItems{{"返回\tEsc", Command::Back},
                         {"技术分析\tF5", Command::TechPage},
                         std::move(other),
                         {"个股资料\tF10", Command::StockInfo},
                         {"备忘录...", Command::Memo},
                         Separator(),
                         {"参数设置...", Command::GannParameters},
                         Separator(),
                         {"所属板块...\tCtrl+R", Command::BlocksOfStock},
                         {"加入到板块...\tCtrl+Z", Command::AddCustomStock},
                         {"全屏显示\tALT+ENTER", Command::FullScreen}};
    };
    // The hexagon's menu leads to the square and the square's to the hexagon, so the command in
    // each is that of the other figure.
    menus[MenuResource::GannHexagon] = gannMenu({"江恩正方", Command::FirstGannChart});
    menus[MenuResource::GannSquare] = gannMenu({"江恩六角", Command::GannHexagonChart});
    menus[MenuResource::EmptyReport] = Join(
        {{{"返回\tEsc", Command::Back}}, {{"从文件导入...", Command::ImportBlock}}, {{"打印...", Command::Print}}});
    menus[MenuResource::RightPanelUnit] = ColumnUnitMenu();
    // A flat list of three alternatives without "返回" or separators, as it belongs to tabs and not
    // to a page.
    menus[MenuResource::BigOrderList] = {{"大单净量", Command::BigOrderNetIndicator},
                                         {"大单金额(亿)", Command::BigOrderAmountIndicator},
                                         {"散户数量", Command::RetailCountIndicator}};

    // From here on the menus go by page group and not by market.
    menus[MenuResource::ReportPage] =
        Join({{{"返回\tEsc", Command::Back}, {"分时走势", Command::TrendPage}, {"技术分析", Command::TechPage}},
              {{"设置显示字段...", Command::ReportFieldSettings}},
              {{"打印...", Command::Print}}});
    menus[MenuResource::TrendPage] = Join(
        {{{"返回\tEsc", Command::Back}, {"技术分析\tF5", Command::TechPage}, {"个股资料\tF10", Command::StockInfo}},
         KeepStockItems(),
         {{"右侧信息栏", Command::ToggleRightPanel}}});
    // A shorter form of KLineMenu: the indicator sub-menus start with the same fixed items, but
    // periods, chart kinds and scales are missing.
    menus[MenuResource::KLinePage] = Join({{{"返回\tEsc", Command::Back}, {"分时走势\tF5", Command::TrendPage}},
                                           {SubMenu("常用指标", {{"设置常用指标", Command::CommonIndicatorSettings}}),
                                            SubMenu("均线组切换", {{"无均线", Command::NoMaGroup}}),
                                            SubMenu("指标图选择", {}),
                                            {"选择其他指标...", Command::ChooseIndicator}},
                                           {{"个股资料\tF10", Command::StockInfo}},
                                           KeepStockItems(),
                                           {{"右侧信息栏", Command::ToggleRightPanel}}});
    menus[MenuResource::OtherPage] =
        Join({{{"返回\tEsc", Command::Back}, {"分时走势", Command::TrendPage}, {"技术分析", Command::TechPage}},
              {SubMenu("大盘分析", IndexViewItems())},
              KeepStockItems(),
              {{"右侧信息栏", Command::ToggleRightPanel}}});
    return menus;
}

} // namespace

// Returns a copy of the stored list, so what a page adds to or removes from its menu does not show
// up in the next one loaded under that number.
std::optional<MenuItems> LoadMenuResource(int id)
{
    // Built at the first call and kept until the program ends; the language makes this first build
    // happen once even with several threads.
    static const std::map<int, MenuItems> menus = BuildResources();
    // A plain lookup, which leaves the map as it is. KLineAxis is such a number without an entry:
    // the caller gets nothing and has no menu to show.
    const auto found = menus.find(id);
    if (found == menus.end())
        return std::nullopt;
    return found->second;
}

} // namespace kav
