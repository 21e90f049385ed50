/*
 * Builds the context menus of chart and report pages, and the menu that a page hands out as a flat
 * list. PageMenus picks a resource number from the panel, the market and the kind of page, loads
 * that menu and edits it: sub-menus found by their captions are filled, and items that do not suit
 * the stock or the block are removed or swapped. A negative number stands for no menu and gives an
 * empty one. The order of the edits counts, because later steps look up items by command or text
 * that earlier steps may have added or taken out. GetPageMenuItems brings the item states up to
 * date and flattens the tree into entries with levels, and MenuFromEntries turns such a list back
 * into a tree.
 */
#include "views/page/page_menus.h"

#include "chart/indicator/common_indicators.h"
#include "chart/starfield/star_items.h"
#include "drawbase/settings/public_data.h"
#include "formula/language/host_tables.h"
#include "foundation/blocks/block_files.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/app_profile.h"
#include "grid/columns/column_registry.h"
#include "grid/control/cell_text.h"
#include "grid/table/grid_table.h"
#include "reports/composite_ranking.h"
#include "reports/detail/detail_window.h"
#include "reports/ranking_menu.h"
#include "reports/table_window.h"
#include "trend/trend_kind.h"
#include "uikit/dialogs/caption_strip.h"
#include "views/page/chart_tools.h"
#include "views/page/cut_page.h"
#include "views/page/indicator_lists.h"
#include "views/page/market_commands.h"
#include "views/page/menu_resources.h"
#include "views/page_frame.h"
#include "views/pages/finance_view.h"
#include "views/pages/report_views.h"
#include "views/pages/right_view.h"

#include <QPoint>

#include <algorithm>
#include <iterator>

namespace kav {
namespace {

/// Items with consecutive commands.
MenuItems NumberedItems(const QStringList& texts, CommandId first, CommandId last)
{
    // The cut to last - first + 1 texts keeps the numbering inside the command range: with room
    // for 20 commands, a 21st text gets no item instead of running into the next command.
    MenuItems items;
    for (const QString& text : texts.mid(0, last - first + 1))
        items.push_back({.text = text, .command = first++});
    return items;
}

/// A menu of many items stands in columns of this many.
constexpr std::size_t kItemsPerColumn = 15;

MenuItems InColumns(MenuItems items)
{
    // The break sits on the first item of each further column: 32 items break at positions 15 and
    // 30, while 15 items or fewer stay in one column.
    for (std::size_t index = kItemsPerColumn; index < items.size(); index += kItemsPerColumn)
        items[index].columnBreak = true;
    return items;
}

} // namespace

// Adds to what the menu already holds, after a separator. An item's command follows from the
// name's place in GetCommonIndicators, so the list must not be filtered or sorted here alone.
void AppendCommonIndicators(MenuItems& menu)
{
    QStringList texts;
    for (const QString& name : GetCommonIndicators()) {
        // A name without a Tech formula still gets its item, only without the description;
        // skipping it would shift the commands of the names after it.
        const CExpression* formula = GetHostTables().FindFormula(FormulaKind::Tech, name);
        texts << (formula ? name + ' ' + formula->description : name);
    }
    menu.push_back(Separator());
    std::ranges::move(InColumns(NumberedItems(texts, Command::FirstCommonIndicator, Command::LastCommonIndicator)),
                      std::back_inserter(menu));
}

// Replaces the menu's first item, if there is one, with the moving-average groups that exist.
// Items after the first are kept.
void AppendMaGroups(MenuItems& menu)
{
    constexpr int kGroupCount = 10;
    if (!menu.empty())
        menu.erase(menu.begin());
    // Taken after the erase, so that the comparison at the end sees only the groups added here and
    // not items that the menu already had.
    const auto before = menu.size();
    // The command comes from the group's index and not from its place in the menu: if only groups
    // 0 and 3 exist, the second item still carries FirstMaGroup + 3.
    for (int index = 0; index < kGroupCount; ++index) {
        // One group at a time: the items are a choice of one.
        if (FindMaGroup(index))
            menu.push_back({.text = index == 0 ? "均线组" : QString("均线组%1").arg(index),
                            .command = Command::FirstMaGroup + index,
                            .radio = true});
    }
    // With no group at all, a disabled line tells the user so and keeps the sub-menu from being
    // empty.
    if (menu.size() == before)
        menu.push_back({.text = "无均线", .command = Command::NoMaGroup, .run = [] {}, .enabled = false});
}

void AppendIndicatorLayouts(MenuItems& menu)
{
    QStringList names = GetIndicatorLayoutNames();
    // Empty names go before the numbering, so the commands count the remaining names only: of "A",
    // "" and "B", the last gets FirstIndicatorLayout + 1.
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

// Compares the caption before the tab, without the shortcut text behind it. The position returned
// counts within the list where the match stands, which with `recurse` can be a sub-menu's own
// list; -1 means no match.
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

// Fills the two axis sub-menus from the profile, where each command number of an axis is a key
// whose value is a column number. A value of 0 leaves the place out, and the other items keep the
// commands of their places.
void FillStarAxisMenus(MenuItems& menu)
{
    for (const auto& [axis, popup] : {std::pair(kStarAxisX, "选择X轴"), std::pair(kStarAxisY, "选择Y轴")}) {
        MenuItems* items = FindSubMenuByText(menu, popup);
        if (!items)
            continue;
        // Twenty places; those from the eleventh on stand in a second column of the menu.
        constexpr int kFirstOfSecondColumn = 10;
        MenuItems filled;
        bool broken = false;
        for (int command = axis.firstCommand; command <= axis.lastCommand; ++command) {
            const int column = GetProfileInt(axis.section, QString::number(command));
            if (column == 0 || !GetColumnDef(ColumnId(column))) // a column that the registry does not know is left out
                continue;
            MenuItem item{.text = GetColumnName(ColumnId(column)), .command = CommandId(command)};
            // Empty places make the item at the tenth offset unreliable as the start of the
            // column, so the first item present from there on takes the break. If offset 10 is
            // empty and 11 is filled, the break goes to 11; `broken` then keeps later items from
            // taking another.
            if (command - axis.firstCommand >= kFirstOfSecondColumn && !std::exchange(broken, true))
                item.columnBreak = true;
            filled.push_back(std::move(item));
        }
        // Without entries the placeholder stays.
        if (!filled.empty())
            *items = std::move(filled);
    }
}

// Searches depth first and returns the children of the first sub-menu with this caption, null when
// there is none. Items with a command are passed over even if their text matches. The pointer
// leads into the menu itself, so use it before adding or removing items in an enclosing list.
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
    // Without a current panel the sub-menus stay as they were loaded. A sub-menu that the loaded
    // menu does not have is passed over below.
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
    // Two days map to FirstMultiDayTrend itself, hence the - 2. The shortcut digit is the last
    // digit of the day count, so ten days would show Alt+0.
    for (int days = 2; days <= kMostTrendDays; ++days)
        items.push_back({QString("最近%1日\tAlt+%2").arg(days).arg(days % 10), Command::FirstMultiDayTrend + days - 2});
    return items;
}

// Writes the tree in reading order, a sub-menu's line directly before its children, which are one
// level deeper. An id of 0 marks a separator and -1 a sub-menu. The result is the number of
// entries added: a separator followed by a sub-menu with two items gives levels 0, 0, 1, 1 and the
// result 4.
int FlattenMenuItems(std::vector<PageMenuEntry>& list, const MenuItems* menu, int level, bool skipDisabled)
{
    if (!menu)
        return 0;
    int count = 0;
    for (const MenuItem& item : *menu) {
        if (item.IsSeparator()) {
            list.push_back({.text = "-", .id = 0, .level = level});
        } else if (!item.command && !item.run) {
            list.push_back({.text = item.text.left(PageMenuEntry::kMostTextLength), .id = -1, .level = level});
            // `skipDisabled` holds for the outer level only: disabled items inside a sub-menu are
            // kept, shown as disabled.
            count += FlattenMenuItems(list, &item.children, level + 1, false);
        } else {
            if (skipDisabled && !item.enabled)
                continue;
            list.push_back({.text = item.text.left(PageMenuEntry::kMostTextLength),
                            .id = static_cast<int>(item.command),
                            .level = level,
                            .enabled = item.enabled,
                            .checked = item.checked});
        }
        ++count;
    }
    return count;
}

// The reverse of FlattenMenuItems, relying on the same order of entries and the same ids 0 and -1.
// Shortened texts stay shortened.
MenuItems MenuFromEntries(const std::vector<PageMenuEntry>& entries)
{
    MenuItems menu;
    // The open sub-menus, outermost first.
    std::vector<MenuItems*> open{&menu};
    for (const PageMenuEntry& entry : entries) {
        // The number of lists that must be open for this entry: level 0 needs just the menu
        // itself, and a negative level counts as 0.
        const auto depth = static_cast<std::size_t>(std::max(entry.level, 0)) + 1;
        // An entry deeper than the open sub-menus has no parent and is dropped, for example one of
        // level 2 directly after a command of level 0.
        if (depth > open.size())
            continue;
        // Closes the deeper sub-menus before anything is added. The push below may move the items
        // of this list, which would leave pointers to their children dangling; after the resize
        // none of those is still held.
        open.resize(depth);
        MenuItems& into = *open.back();
        if (entry.id == 0) {
            into.push_back(Separator());
        } else if (entry.id == -1) {
            into.push_back(SubMenu(entry.text, {}));
            open.push_back(&into.back().children);
        } else {
            into.push_back({.text = entry.text,
                            .command = CommandId(entry.id),
                            .enabled = entry.enabled,
                            .checked = entry.checked});
        }
    }
    return menu;
}

// The current stock decides; without one, the market in the page's parameters does.
MarketType PageMenus::PageMarket() const
{
    const StockRecord* stock = m_page.GetCurrentStock();
    return stock ? stock->stockCode.marketType : m_page.GetPageParam().stock.marketType;
}

// Turns a menu number into the one for the page's market group, -1 if there is none. The
// block-index menu replaces only the base menu: a more specific `id` differs from `base` and keeps
// its market version. The market's low four bits are masked out for that test.
int PageMenus::ResolveForPage(int base, int id) const
{
    const int resolved = ResolveMarketCommand(id, GetMarketGroup(PageMarket()));
    // The block indices have menus of their own, after those of the market groups.
    if (id == base && resolved != -1 && (PageMarket() & 0xFFF0) == kMarketBlockIndex)
        return base + MenuResource::kBlockIndexOffset;
    return resolved;
}

// Chooses the menu for a right click at `pos`; a past-day panel has none. A number that the panel
// itself gives for the position mostly goes before the general menu of the panel kind, but the
// index views ignore it.
int PageMenus::ChartMenuId(QPoint pos) const
{
    CQXBase* panel = m_page.GetCurrentPanel();
    if (!panel || panel->TestStyle(PanelStyle::History))
        return -1;
    const int mainId = panel->GetContextMenuId(pos).value_or(-1);
    const bool rightPanel = qobject_cast<const CViewRight*>(&m_page) != nullptr;
    // Stands before the switch, so the right panel of a split page gets this menu whatever its
    // panel kind is.
    if (rightPanel && m_page.TestViewStyle(ViewStyle::Unit))
        return MenuResource::RightPanelUnit;
    switch (const int group = static_cast<int>(m_page.GetPanelKind())) {
    case static_cast<int>(PanelKind::Trend): {
        const int id = mainId != -1 ? mainId
                       : rightPanel ? int(MenuResource::RightColumn)
                                    : int(Command::MarketTrendMenu);
        return ResolveForPage(Command::MarketTrendMenu, id);
    }
    case static_cast<int>(PanelKind::KLine):
    case static_cast<int>(PanelKind::IndexKLine): {
        if (mainId == MenuResource::KLineAxis)
            return -1;
        // An index K-line in the right panel does not get the column menu; it falls through to the
        // general K-line menu.
        const bool column = rightPanel && group == static_cast<int>(PanelKind::KLine);
        const int id = mainId != -1 ? mainId : column ? int(MenuResource::RightColumn) : int(Command::MarketKLineMenu);
        return ResolveForPage(Command::MarketKLineMenu, id);
    }
    case static_cast<int>(PanelKind::IndexTrend):
    case static_cast<int>(PanelKind::IndexAdlBbi):
    case static_cast<int>(PanelKind::MultiIndex):
    case static_cast<int>(PanelKind::IndexLead): return ResolveForPage(0, MenuResource::IndexViews);
    case static_cast<int>(PanelKind::StarField):
        // The right panel gets the column menu even where the star chart names no menu for the
        // position.
        return rightPanel ? MenuResource::RightColumn : mainId == -1 ? -1 : ResolveForPage(0, mainId);
    case static_cast<int>(PanelKind::Gann): return mainId == -1 ? -1 : ResolveForPage(0, mainId);
    default: return kOtherPageMenu;
    }
}

// Removes the information item when there is no stock, on an index K-line panel and for an index
// of the domestic market group. An index of another group keeps it on other panels.
void PageMenus::RemoveStockInfo(MenuItems& menu) const
{
    const StockRecord* stock = m_page.GetCurrentStock();
    if (!stock || m_page.IsPanelKind(PanelKind::IndexKLine) ||
        (stock->stockCode.IsIndex() && GetMarketGroup(stock->stockCode.marketType) == kGroupDomestic))
        RemoveMenuItem(menu, Command::StockInfo);
}

// Swaps "add" for "remove" when the stock is already in the custom-stock block. Menus without the
// add item at their top level are left alone. The removal item goes to the very top, so this step
// runs after the others that insert there.
void PageMenus::AddCustomStockItem(MenuItems& menu) const
{
    const StockRecord* stock = m_page.GetCurrentStock();
    if (!stock || FindMenuItemByText(menu, "加入到自选股", true, false) < 0 ||
        !IsStockInBlock(stock->stockCode, kSelfBlockName))
        return;
    RemoveMenuItem(menu, Command::AddCustomStock);
    // The block in use may be another than the default one; then the item removes from that block
    // instead of from the custom stocks.
    QString blockName = GetPublicData() ? GetPublicData()->GetSelfBlockName() : QString();
    if (blockName.isEmpty())
        blockName = kSelfBlockName;
    MenuItem removal = blockName == kSelfBlockName ? MenuItem{"删除自选股", Command::DeleteCustomStock}
                                                   : MenuItem{"从当前板块删除", Command::RemoveFromBlock};
    // A block's report may offer the same already.
    if (!FindMenuItem(menu, removal.command))
        menu.insert(menu.begin(), std::move(removal));
}

void PageMenus::FillBlocksToAdd(MenuItems& menu)
{
    if (MenuItems* blocks = FindSubMenuByText(menu, "加入到板块"))
        *blocks = BuildBlockMenu(Command::FirstBlockToAdd);
}

MenuItems PageMenus::BuildChartMenu(QPoint pos, bool tradeItems) const
{
    const int id = ChartMenuId(pos);
    std::optional<MenuItems> loaded = id >= 0 ? LoadMenuResource(id) : std::nullopt;
    if (!loaded)
        return {};
    MenuItems menu = std::move(*loaded);
    if (m_page.IsPanelKind(PanelKind::KLine) || m_page.IsPanelKind(PanelKind::IndexKLine))
        m_page.BuildIndicatorMenus(menu);
    if (m_page.GetPanelKind() >= PanelKind::IndexTrend && m_page.GetPanelKind() <= PanelKind::IndexLead) {
        // Maps the low 16 bits of the page kind to the index-view commands by their distance from
        // IndexTrend: a kind two above it puts the check mark on FirstIndexView + 2.
        const int checked = (static_cast<int>(m_page.GetPageParam().kind) & 0xFFFF) + Command::FirstIndexView -
                            static_cast<int>(PageKind::IndexTrend);
        if (MenuItem* item = FindMenuItem(menu, CommandId(checked)))
            item->checked = true;
    }
    if (id == MenuResource::StarField)
        FillStarAxisMenus(menu);
    static_cast<void>(m_page.PrepareChartMenu(menu));
    RemoveStockInfo(menu);
    const PageFrame* frame = m_page.GetChildFrame();
    if (id == MenuResource::RightColumn && tradeItems && frame && frame->IsTradingBarShown())
        menu.insert(menu.begin(), {{"买入", Command::TradeBuy}, {"卖出", Command::TradeSell}, Separator()});
    AddCustomStockItem(menu);
    FillBlocksToAdd(menu);
    return menu;
}

// `menuId` matters only when it is EmptyReport: the main page of a frame then still gets the full
// market menu, any other page the short one.
int PageMenus::ReportMenuId(int menuId) const
{
    // The rankings of the composite page offer the stock menu of a figure page, with its stock into a block.
    if (qobject_cast<const CompositeRankingWindow*>(m_page.GetTableBaseWnd()))
        return MenuResource::FinanceGraphic;
    int id = Command::MarketReportMenu;
    if (menuId == MenuResource::EmptyReport)
        id = m_page.IsMainPageOfFrame() ? int(Command::MarketReportMenu) : int(MenuResource::EmptyReport);
    else if (qobject_cast<const CQXGraphicFinanceView*>(&m_page))
        id = MenuResource::FinanceGraphic;
    // A report without stocks and market (an empty block) is one of the program's own lists: it keeps a menu, which
    // offers to fill it from a file.
    if (PageMarket() == kAnyMarket)
        return ResolveMarketCommand(id, kGroupDomestic);
    return ResolveForPage(Command::MarketReportMenu, id);
}

MenuItems PageMenus::BuildReportMenu(int menuId) const
{
    const int id = ReportMenuId(menuId);
    std::optional<MenuItems> loaded = id >= 0 ? LoadMenuResource(id) : std::nullopt;
    if (!loaded)
        return {};
    MenuItems menu = std::move(*loaded);
    FillBlocksToAdd(menu);
    const PageParam& page = m_page.GetPageParam();
    // Empty on a page that names no block, and also on a block page without a key text, which is
    // treated as the custom-stock block below.
    const QString shownBlock = NamesBlock(page) ? page.keyText : QString();
    CTableBaseWnd* host = m_page.GetTableBaseWnd();
    CQXGridTable* grid = host ? host->GetActiveGrid() : nullptr;
    if (host) {
        // Looks at the top level only and searches afresh on each call, because the inserts and
        // removals below shift the positions.
        const auto position = [&menu](CommandId command) {
            const auto found = std::ranges::find(menu, command, &MenuItem::command);
            return found == menu.end() ? -1 : static_cast<int>(found - menu.begin());
        };
        // Nothing to add from an empty grid, but a file to take stocks from.
        if (const int batch = position(Command::BatchAddToBlock);
            batch >= 0 && (!grid || grid->GetRowCount() <= grid->GetFixedRowCount()))
            menu[batch] = {"从文件导入...", Command::ImportBlock};
        // A page that shows a block gets its removal item at the top and the export and import of
        // the block's list further down.
        if (NamesBlock(page)) {
            RemoveMenuItem(menu, Command::CustomStockCharts);
            const bool custom = page.keyText.isEmpty() || page.keyText == kSelfBlockName;
            menu.insert(menu.begin(), custom ? MenuItem{"删除自选股", Command::DeleteCustomStock}
                                             : MenuItem{"从当前板块删除", Command::RemoveFromBlock});
            const QString title = shownBlock.isEmpty() ? QString(kSelfBlockName) : shownBlock;
            MenuItems blockItems{{"导出" + title, Command::ExportBlockList}};
            if (position(Command::ImportBlock) < 0)
                blockItems.push_back({"从文件导入...", Command::ImportBlock});
            // The block items go directly above the batch item, else above the import item, else
            // to the end. In an empty grid the batch item has already become the import item, so
            // only the export is added, right above it.
            int at = position(Command::BatchAddToBlock);
            if (at < 0)
                at = position(Command::ImportBlock);
            menu.insert(at < 0 ? menu.end() : menu.begin() + at, blockItems.begin(), blockItems.end());
        }
    }
    // The rows of a detail table are trades, not stocks to put into a block.
    if (qobject_cast<const CViewDetail*>(&m_page))
        RemoveMenuItem(menu, Command::BatchAddToBlock);
    if (MenuItems* blocks = FindSubMenuByText(menu, "自定义板块"))
        *blocks = BuildUserBlockMenu(shownBlock);
    if (MenuItems* blocks = FindSubMenuByText(menu, "系统板块"))
        *blocks = BuildSystemBlockMenu(shownBlock, true);
    if (MenuItems* rankings = FindSubMenuByText(menu, "排名"))
        *rankings = BuildBuiltInRankingMenu();
    if (grid) {
        const bool empty = id == MenuResource::EmptyReport;
        // A grid without field settings offers none.
        if (!empty && !grid->HasFieldSettings()) {
            // Erases the field item together with the one above it: at position 5, items 4 and 5
            // go. At position 0 the std::max keeps the range inside the menu and only that item
            // goes.
            if (const int fields = FindMenuItemByText(menu, "设置显示字段...", true, false); fields >= 0)
                menu.erase(menu.begin() + std::max(fields - 1, 0), menu.begin() + fields + 1);
            RemoveMenuItem(menu, Command::ReportFieldSettings);
        }
        grid->AddKindMenuItems(menu, empty);
    }
    // Must come after the block items above: it checks for a removal item already in the menu, and
    // would otherwise leave two of them.
    AddCustomStockItem(menu);
    return menu;
}

// The report menu is tested first, so a page with a report host gets it whatever its panel kind
// is. Report and trend menus return as loaded; the other two also get their block list, and the
// K-line menu its indicator lists.
std::optional<MenuItems> PageMenus::BuildPageMenu() const
{
    int id = MenuResource::OtherPage;
    if (m_page.HasReportHost() || m_page.IsPanelKind(PanelKind::Report) || m_page.IsPanelKind(PanelKind::Table))
        id = MenuResource::ReportPage;
    else if (m_page.IsPanelKind(PanelKind::Trend))
        id = MenuResource::TrendPage;
    else if (m_page.IsPanelKind(PanelKind::KLine) || m_page.IsPanelKind(PanelKind::IndexKLine))
        id = MenuResource::KLinePage;
    std::optional<MenuItems> menu = LoadMenuResource(id);
    if (!menu || id == MenuResource::ReportPage || id == MenuResource::TrendPage)
        return menu;
    if (id == MenuResource::KLinePage)
        m_page.BuildIndicatorMenus(*menu);
    FillBlocksToAdd(*menu);
    return menu;
}

// The same resource that ChartMenuId gives for the right panel of a split page, built without a
// click position or a panel to ask.
MenuItems PageMenus::BuildColumnMenu() const
{
    MenuItems menu = *LoadMenuResource(MenuResource::RightPanelUnit);
    RemoveStockInfo(menu);
    AddCustomStockItem(menu);
    FillBlocksToAdd(menu);
    return menu;
}

std::optional<MenuItems> CViewCutPage::BuildPageMenu() const
{
    return m_menus->BuildPageMenu();
}

// Returns null with a count of 0 when there is no list to show, either because the chart has
// handled the click itself or because the page has no menu. The list belongs to the page and is
// overwritten by the next call.
const std::vector<PageMenuEntry>* CViewCutPage::GetPageMenuItems(const QPoint* point, int& count)
{
    count = 0;
    // Without a point the caller wants the page's own menu, so the chart under the pointer is not
    // considered.
    if (CQXBase* panel = GetCurrentPanel(); point && panel && IsChartPage() && panel->GetRect().Contains(*point)) {
        OnChartContextMenu(*point);
        return nullptr;
    }
    m_pageMenuItems.clear();
    std::optional<MenuItems> menu = BuildPageMenu();
    if (!menu)
        return nullptr;
    // The states as the active page's frame has them; the lists that placeholders stand for are filled in.
    UpdateMenuCmdUI(*menu, this, true);
    const MenuItems resolved = ResolveMenu(*menu, this);
    // Comes last because the entries copy the enabled and checked states, and later changes to the
    // menu would not reach them. Disabled items are kept in the list.
    count = FlattenMenuItems(m_pageMenuItems, &resolved, 0, false);
    return &m_pageMenuItems;
}

} // namespace kav
