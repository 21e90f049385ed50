#pragma once

#include "views/export.h"

#include "platform/gui/menu_model.h"

KAV_VIEWS_BEGIN_EXPORTS
namespace kav {

class CViewCutPage;

/// The context menus of a page. Items that nobody on the command route handles drop out when one is shown.
class PageMenus {
public:
    explicit PageMenus(CViewCutPage& page) : m_page(page) {}

    /// For a click at that point of the chart; empty where the chart has no menu.
    MenuItems BuildChartMenu(QPoint pos) const;
    MenuItems BuildReportMenu() const;
    /// For the right-hand column.
    MenuItems BuildColumnMenu() const;

private:
    /// Appends what all menus offer for the current stock, and puts its removal from the custom block first.
    void AddStockItems(MenuItems& menu) const;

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
/// "当日分时" and "最近2日" up to "最近10日", with their Alt keys.
MenuItems BuildMultiDayTrendMenu();
inline constexpr int kMostTrendDays = 10;

} // namespace kav
KAV_VIEWS_END_EXPORTS
