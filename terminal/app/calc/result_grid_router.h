#pragma once

#include "app/export.h"

#include "drawbase/channels/result_grid_channel.h"
#include "grid/control/grid_ctrl.h"

#include <QPointer>

// "Compile Data", the result grid, as the program makes it until the picking windows bring their own: a plain report
// grid over the formula manager.
KAV_APP_BEGIN_EXPORTS
namespace kav {

class ResultGridRouter final : public ResultGridChannel {
public:
    void SetFormulaManagerWindow(QWidget* window) override { m_formulaManager = window; }
    QWidget* FormulaManagerWindow() const override { return m_formulaManager.data(); }
    CQXGridCtrl* CreateResultGrid(QWidget* parent) override;
    void ClearResultGrid() override;
    CQXGridCtrl* ResultGrid() const override { return m_resultGrid.data(); }

private:
    QPointer<QWidget> m_formulaManager;
    QPointer<CQXGridCtrl> m_resultGrid;
};

} // namespace kav
KAV_APP_END_EXPORTS
