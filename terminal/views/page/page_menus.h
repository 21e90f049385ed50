#pragma once

#include "views/export.h"

#include "foundation/markets/market_type.h"
#include "platform/gui/menu_model.h"

#include <optional>
#include <vector>

KAV_VIEWS_BEGIN_EXPORTS
namespace kav {

class CViewCutPage;

/// One entry of a menu laid out flat (FlattenMenuItems): a command, a sub-menu (id -1, its entries follow one level
/// deeper) or a separator (text "-", id 0).
struct PageMenuEntry {
    static constexpr int kMostTextLength = 64;
    QString text;
    int id = 0;
    int level = 0;
    bool enabled = true;
    std::optional<bool> checked;

    bool operator==(const PageMenuEntry&) const = default;
};

/// Appends one entry for each entry of the menu, sub-menus after their own entry, and answers how many it appended;
/// 0 without a menu. With `skipDisabled` the disabled commands of the menu itself are left out, never those of its
/// sub-menus.
int FlattenMenuItems(std::vector<PageMenuEntry>& list, const MenuItems* menu, int level, bool skipDisabled);
/// The menu that the entries were made from.
MenuItems MenuFromEntries(const std::vector<PageMenuEntry>& entries);

/// The context menus of a page, made from the numbered menus (LoadMenuResource) by the page group and the stock's
/// market. Items that nobody on the command route handles drop out when one is shown.
class PageMenus {
public:
    /// The chart menu's number for a click at that point; -1 for none. kOtherPageMenu: the page leaves its menu to
    /// the frame's current page.
    static constexpr int kOtherPageMenu = -2;
    explicit PageMenus(CViewCutPage& page) : m_page(page) {}

    int ChartMenuId(QPoint pos) const;
    /// For a click at that point of the chart; empty where the chart has no menu. With `tradeItems` the column's menu
    /// starts with "买入" and "卖出" while the trading bar is shown.
    MenuItems BuildChartMenu(QPoint pos, bool tradeItems = false) const;
    /// The report menu's number: `menuId` MenuResource::EmptyReport for a grid without rows, else 0.
    int ReportMenuId(int menuId) const;
    MenuItems BuildReportMenu(int menuId = 0) const;
    /// The page menu by page group; nothing where its menu is missing.
    std::optional<MenuItems> BuildPageMenu() const;
    /// For the right-hand column.
    MenuItems BuildColumnMenu() const;

private:
    /// The market that picks a menu: of the page's stock, else of what the page shows.
    MarketType PageMarket() const;
    /// ResolveMarketCommand of the page's market; for a block index, `id` being the `base`, the indices' own menu.
    int ResolveForPage(int base, int id) const;
    /// "个股资料" goes without a stock, on the index K-line and for an index of Shanghai and Shenzhen.
    void RemoveStockInfo(MenuItems& menu) const;
    /// A stock of the custom block is taken off it where the menu offers to add it.
    void AddCustomStockItem(MenuItems& menu) const;
    /// The blocks under "加入到板块".
    static void FillBlocksToAdd(MenuItems& menu);

    CViewCutPage& m_page;
};

// The sub-menus "常用指标", "均线组切换" and "指标图选择", each filled in place.

/// A separator, then "name description" for each common indicator, from 28827 on.
void AppendCommonIndicators(MenuItems& menu);
/// In place of the menu's first entry: a group for "ma" and each of "ma1" to "ma9" that names a formula, else "无均线".
void AppendMaGroups(MenuItems& menu);
/// The indicator layouts from 28858 on, with the default one stored first where it is missing.
void AppendIndicatorLayouts(MenuItems& menu);
/// The sub-menus as a menu holds them: "设置常用指标" and the common indicators.
MenuItems BuildCommonIndicatorMenu();
MenuItems BuildMaGroupMenu();
MenuItems BuildIndicatorLayoutMenu();

/// The position of the item whose trimmed text (without its key) is the text, or, unless `exact`, holds it after its
/// first character; with `recurse` the sub-menus are searched too, and the position is within the one that holds it.
/// -1 when there is none.
int FindMenuItemByText(const MenuItems& menu, const QString& text, bool exact, bool recurse);
/// The sub-menu of that text at any depth, or null.
MenuItems* FindSubMenuByText(MenuItems& menu, const QString& text);
/// Fills the star field's axis popups with the columns of the profile sections "星空图X" and "星空图Y".
void FillStarAxisMenus(MenuItems& menu);
/// "当日分时" and "最近2日" up to "最近10日", with their Alt keys.
MenuItems BuildMultiDayTrendMenu();
inline constexpr int kMostTrendDays = 10;

} // namespace kav
KAV_VIEWS_END_EXPORTS
