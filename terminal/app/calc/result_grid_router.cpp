/*
 * Makes and clears one result grid, held with the formula manager window through `QPointer`, so
 * that either reads as null once Qt has destroyed it.
 */
#include "app/calc/result_grid_router.h"

#include "reports/analysis/reports.h"

namespace kav {
namespace {

constexpr int kResultGridId = 1001;

} // namespace

CQXGridCtrl* ResultGridRouter::CreateResultGrid(QWidget* parent)
{
    if (!m_formulaManager || !parent)
        return nullptr;
    // The former grid goes first, so one exists at most; deleting null does nothing.
    delete m_resultGrid.data();
    auto* grid = new CGridStockPickResult(parent);
    grid->setObjectName(QString::number(kResultGridId));
    grid->setGeometry(m_formulaManager->rect());
    grid->setFocusPolicy(Qt::TabFocus);
    grid->InitGrid();
    grid->show();
    m_resultGrid = grid;
    return grid;
}

void ResultGridRouter::ClearResultGrid()
{
    if (m_resultGrid)
        m_resultGrid->DeleteNonFixedRows();
}

} // namespace kav
