#pragma once

#include "drawbase/export.h"

#include <cstdint>

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

/// The font items. The numbers up to ReportRowCompact are stored in font schemes.
enum class FontId : std::int16_t {
    None = -1,
    MenuPageText = 2000,
    IndexBar = 2001, ///< 指数条
    MenuPageTitle = 2002,
    FixedText = 2003,           ///< 固定文本
    NameTitle = 2004,           ///< 名称标题文本
    ReportHeader = 2005,        ///< 报表字段文本
    ReportFixed = 2006,         ///< 报表固定文本
    ReportCell = 2007,          ///< 报表动态文本
    Tab = 2008,                 ///< Tab标签文本
    InfoText = 2009,            ///< 资讯浏览
    XAxis = 2010,               ///< 横向坐标
    YAxis = 2011,               ///< 纵向坐标
    ScaleFactor = 2012,         ///< 放大倍数
    FigureTitle = 2013,         ///< 图元顶部标题
    FigureText = 2014,          ///< 图元内文本
    FloatingWindow = 2015,      ///< 浮动小窗口文本
    PrintTitle = 2016,          ///< 打印标题文本
    PrintFooter = 2017,         ///< 打印页脚文本
    ReportPrompt = 2018,        ///< 报表动态提示文本
    QuoteCode = 2019,           ///< 报价代码字体
    TitleCode = 2020,           ///< 标题代码字体
    TipTitle = 2021,            ///< TIP提示标题字体
    TipText = 2022,             ///< TIP提示文本字体
    SideTable = 2023,           ///< 右边小图表格字体
    ReportBig = 2024,           ///< 表格大字报价字体
    CostDistribution = 2025,    ///< 成本分布云文本
    HkRanking = 2026,           ///< 港股龙虎榜字体
    HkOrderBook = 2027,         ///< 港股买卖盘字体
    ReportHeaderCompact = 2028, ///< PYR报表头文本
    ReportRowCompact = 2029,    ///< PYR报表行文本

    // Never listed or stored.
    InfoTab,   ///< F10资讯Tab标签文本
    PageTab,   ///< 页面Tab标签文本
    SideValue, ///< the values of the right-side tables
    PrintText, ///< the text of figures on paper
};

inline constexpr int kFirstFontId = static_cast<int>(FontId::MenuPageText);
inline constexpr int kFontCount = static_cast<int>(FontId::PrintText) - kFirstFontId + 1;

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
