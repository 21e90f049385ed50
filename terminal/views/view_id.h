#pragma once

#include "views/export.h"

KAV_VIEWS_BEGIN_EXPORTS
namespace kav {

/// The ids under which the page templates are registered. The page configuration stores them.
namespace ViewId {
enum : int {
    TechAnalysis = -1, ///< the chart page: K-line and intraday
    Detail = 26023,
    ReportAnalysis = 26024,
    FinanceAnalysis = 26025,
    SpecialInfo = 26040,
    Search = 26041,
    SplitPage = 26043,
    Report = 26201,
    CustomStocks = 26236, ///< the report of the custom stocks that F6 shows; a quick code names it, no page has it
    Information = 28491,
    InfoTree = 28496,
    NewSplit = 28497,
    Browser = 28691,
    SectorHotSpots = 28791,
    MultiChart = 29856,
    Compare = 29899,
    MainMenu = 30121,
    FinanceFigures = 30649,
    Dde = 42553,
    ReportAH = 42554,
    Viewpoints = 42557,
    HotBlocks = 42562,
};
} // namespace ViewId

} // namespace kav
KAV_VIEWS_END_EXPORTS
