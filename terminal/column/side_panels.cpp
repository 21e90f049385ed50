#include "column/side_panels.h"

#include "column/info/right_info.h"
#include "column/manager/right_manager.h"
#include "column/quote/data_window.h"
#include "column/table/basic_info.h"
#include "drawbase/view/qx_view.h"

namespace kav {

void RegisterSidePanels()
{
    RegisterPanelFactory(PanelSlot::RightManager, [](const PanelSetup& setup) {
        // A column that stands beside a chart page of its own is made for the kind of chart that the page shows,
        // so that a K-line page opened from a file starts with the tab of a K-line page.
        const CQXView* chart = setup.view.GetMainChartView();
        const PanelKind kind = chart && chart != &setup.view ? chart->GetPanelKind() : setup.kind;
        return std::make_unique<CCutRMainManager>(kind, setup.stock, &setup.view);
    });
    RegisterPanelFactory(PanelSlot::RightInfo, [](const PanelSetup& setup) {
        return std::make_unique<CCutRightInfo>(setup.stock, &setup.view);
    });
    RegisterPanelFactory(PanelSlot::RightBasicInfo, [](const PanelSetup& setup) {
        auto table = std::make_unique<CDrawRBasicInfo>();
        table->SetStocks(setup.stock);
        return table;
    });
    SetAttachedTableFactory([] { return std::make_unique<CDrawRDataWindow>(); });
}

} // namespace kav
