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

// The sub-menus "常用指标", "均线组切换" and "指标图选择".
MenuItems BuildCommonIndicatorMenu();
MenuItems BuildMaGroupMenu();
MenuItems BuildIndicatorLayoutMenu();
/// "当日分时" and "最近2日" up to "最近10日", with their Alt keys.
MenuItems BuildMultiDayTrendMenu();
inline constexpr int kMostTrendDays = 10;

} // namespace kav
KAV_VIEWS_END_EXPORTS
