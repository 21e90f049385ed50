/*
 * Hosts one analysis grid at a time and passes the calculations' reports on to it. A replaceable
 * factory makes the grids, so without one Create gives no window. ShowPage swaps the grid when the
 * page's kind changes, then shows one tab titled after the page; reports go to whichever grid is
 * active when they arrive.
 */
#include "reports/analysis_window.h"

#include "foundation/commands/command_id.h"
#include "uikit/tabs/tab_item.h"
#include <utility>

namespace kav {
namespace {

using enum PageKind;

/// 沪深, 板块 and 自定, which the analyses themselves do without.
constexpr std::uint32_t kAnalysisMarketTabs = FixedTab::Domestic | FixedTab::SystemBlocks | FixedTab::UserBlocks;

AnalysisGridFactory& Factory()
{
    static AnalysisGridFactory factory;
    return factory;
}

CQXGridTable* MakeGrid(const PageParam& page)
{
    return Factory() && IsAnalysisPage(page) ? Factory()(page) : nullptr;
}

std::uint32_t MarketTabsFor(const PageParam& page)
{
    return IsAnalysisPage(page) ? 0 : kAnalysisMarketTabs;
}

} // namespace

bool IsAnalysisPage(const PageParam& page)
{
    // Depends on the enumerators' order: a kind placed between IndicatorSort and SelectionResult
    // counts as an analysis, and has an empty title until GetAnalysisTabTitle gets a case for it.
    return (page.kind >= IndicatorSort && page.kind <= SelectionResult) || page.kind == HotBlocks;
}

QString GetAnalysisTabTitle(const PageParam& page)
{
    switch (page.kind) {
    case IndicatorSort: return "指标排列分析";
    case StrengthReport: return "强弱报表分析";
    case IntervalReport: {
        static const char* const kIntervals[] = {"区间分析-涨跌幅度", "区间分析-换手率排名", "区间分析-量比幅度",
                                                 "区间分析-震荡幅度"};
        const int interval = int(page.stock.marketType) - Command::IntervalRise;
        // An interval page can carry its measure's command in marketType, with an empty code.
        // IntervalRise + 1 gives offset 1, the turnover title; an offset of 4 or more, or a page
        // with a code, gets the general title.
        const bool commandOnly = page.stock.code[0] == '\0' && page.stock.code[1] == '\0';
        return commandOnly && interval >= 0 && interval < int(std::size(kIntervals)) ? kIntervals[interval]
                                                                                     : "阶段排序";
    }
    case SelectionResult: return "条件选股结果";
    case HotBlocks: return "热门板块分析";
    default: return {};
    }
}

AnalysisGridFactory SetAnalysisGridFactory(AnalysisGridFactory factory)
{
    // Hands back the factory replaced, so that a caller can restore it. An empty one stops new
    // grids, while those already made stay.
    return std::exchange(Factory(), std::move(factory));
}

bool HasAnalysisGrids()
{
    return bool(Factory());
}

CTableBaseWndReportAnalysis* CTableBaseWndReportAnalysis::Create(const PageParam& page, QWidget* parent)
{
    CQXGridTable* grid = MakeGrid(page);
    auto* window = grid ? new CTableBaseWndReportAnalysis(parent, grid) : nullptr;
    // The constructor leaves the kind at None; without this the first ShowPage would make a second
    // grid.
    if (window)
        window->m_gridKind = page.kind;
    return window;
}

CTableBaseWndReportAnalysis::CTableBaseWndReportAnalysis(QWidget* parent, CQXGridTable* grid)
    : CTableBaseWnd(parent, grid), m_gridKind(PageKind::None)
{}

void CTableBaseWndReportAnalysis::ShowPage(const PageParam& page)
{
    if (page.kind != m_gridKind) {
        CQXGridTable* grid = MakeGrid(page);
        // The grid of another kind would show the page as its own: the report shown stays.
        if (!grid)
            return;
        m_gridKind = page.kind;
        CQXGridTable* previous = GetActiveGrid();
        // Read before the swap, since hiding the old grid takes the focus from it.
        const bool hadFocus = previous->hasFocus();
        grid->setParent(this);
        WatchGrid(grid);
        SetActiveGrid(grid);
        grid->show();
        if (hadFocus)
            grid->setFocus();
        // A key that the old grid is still handling may have led here.
        previous->hide();
        previous->deleteLater();
    }
    // The fixed tabs come with the page shown.
    ShowOneTab(GetAnalysisTabTitle(page), page, 0);
}

void CTableBaseWndReportAnalysis::OnPageKindChanged(const PageParam& page, int /*reason*/)
{
    RebuildMarketTabs(MarketTabsFor(page));
}

CalcReport* CTableBaseWndReportAnalysis::GridReport() const
{
    // Null for a grid that does not take reports; the callers below then drop the report.
    return dynamic_cast<CalcReport*>(GetActiveGrid());
}

void CTableBaseWndReportAnalysis::OnCalcProgress(const CalcProgress& progress)
{
    if (CalcReport* grid = GridReport())
        grid->OnCalcProgress(progress);
}

void CTableBaseWndReportAnalysis::OnCalcFinished(quint16 flags)
{
    if (CalcReport* grid = GridReport())
        grid->OnCalcFinished(flags);
}

void CTableBaseWndReportAnalysis::OnCalcFailed(quint16 flags, const QString& reason)
{
    if (CalcReport* grid = GridReport())
        grid->OnCalcFailed(flags, reason);
}

void CTableBaseWndReportAnalysis::OnConditionStats(const ConditionStats& stats)
{
    if (CalcReport* grid = GridReport())
        grid->OnConditionStats(stats);
}

void CTableBaseWndReportAnalysis::OnCalcColumns(const ColumnRegistration& columns)
{
    if (CalcReport* grid = GridReport())
        grid->OnCalcColumns(columns);
}

} // namespace kav
