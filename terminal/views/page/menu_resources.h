#pragma once

#include "views/export.h"

#include "platform/gui/menu_model.h"

#include <optional>

KAV_VIEWS_BEGIN_EXPORTS
namespace kav {

/// The numbered menus of the pages. The menus that differ by market (Command::MarketTrendMenu, MarketKLineMenu,
/// MarketReportMenu and their unit forms) stand under their market's own number (ResolveMarketCommand), and under the
/// base + 6 for the indices of the share blocks (market 0x466x).
namespace MenuResource {
enum : int {
    RightColumn = 26007,    ///< the right-hand column's panels
    FinanceGraphic = 26030, ///< the finance figure page
    KLineAxis = 26033,      ///< what a K-line chart answers for its time axis: no menu
    FinanceKLine = 26034,
    IndexViews = 26036, ///< the index charts, with the "大盘分析" views
    StarField = 26039,
    TrendPage = 26070, ///< the page menus, by page group
    KLinePage = 26071,
    OtherPage = 26072,
    ReportPage = 26073,
    GannHexagon = 26090,
    GannSquare = 26091,
    KLineUnit = 31900,   ///< a K-line chart in a unit with a title strip
    ReportTrend = 31901, ///< the intraday chart of a report pane
    EmptyReport = 31906, ///< a report without rows
    RightPanelUnit = 31911,
    BigOrderList = 31917, ///< the tabs under a K-line chart's big-order figure
};
/// Added to a base menu for the block indices.
inline constexpr int kBlockIndexOffset = 6;
} // namespace MenuResource

/// The first popup of the numbered menu, as the program keeps it; nothing for a number that names no menu. The
/// sub-menus that a page fills ("加入到板块", "常用指标", "均线组切换", "指标图选择", "自定义板块", "系统板块", "排名")
/// come empty or with their fixed first items.
std::optional<MenuItems> LoadMenuResource(int id);

} // namespace kav
KAV_VIEWS_END_EXPORTS
