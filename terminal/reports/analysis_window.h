#pragma once

#include "reports/export.h"

#include "formula/calc/calc_request.h"
#include "reports/table_window.h"

#include <functional>

KAV_REPORTS_BEGIN_EXPORTS
namespace kav {

/// Whether the page is an analysis: indicator ranking, strength report, interval analysis, screening results or hot
/// blocks.
bool IsAnalysisPage(const PageParam& page);
/// The text of an analysis page's tab; empty for any other page.
QString GetAnalysisTabTitle(const PageParam& page);

/// Makes the grid of an analysis page, null for a page that it has none for. The analysis grids register one; until
/// then no window is made for an analysis page, so none is offered.
using AnalysisGridFactory = std::function<CQXGridTable*(const PageParam& page)>;
AnalysisGridFactory SetAnalysisGridFactory(AnalysisGridFactory factory);
/// Whether analysis pages can be shown: a factory is set.
bool HasAnalysisGrids();

/// Shows the analysis reports, one at a time under one tab that names it. The calculation threads report to this
/// window, which hands their reports to the grid.
class CTableBaseWndReportAnalysis : public CTableBaseWnd, public CalcReport {
    Q_OBJECT

public:
    /// Null when no analysis grid serves the page.
    static CTableBaseWndReportAnalysis* Create(const PageParam& page, QWidget* parent);

    bool Suits(const PageParam& page) const override { return IsAnalysisPage(page); }
    /// A page of another kind gets a grid of its own; one of a kind that no grid serves is not shown.
    void ShowPage(const PageParam& page) override;
    /// The fixed tabs follow the page: none on an analysis, the markets and blocks on any other page.
    void OnPageKindChanged(const PageParam& page, int reason) override;

    void OnCalcProgress(const CalcProgress& progress) override;
    void OnCalcFinished(quint16 flags) override;
    void OnCalcFailed(quint16 flags, const QString& reason) override;
    void OnConditionStats(const ConditionStats& stats) override;
    void OnCalcColumns(const ColumnRegistration& columns) override;

private:
    CTableBaseWndReportAnalysis(QWidget* parent, CQXGridTable* grid);
    /// The grid, when it takes the calculations' reports.
    CalcReport* GridReport() const;

    PageKind m_gridKind; ///< the kind of page that the grid was made for
};

} // namespace kav
KAV_REPORTS_END_EXPORTS
