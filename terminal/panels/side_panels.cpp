/*
 * Registers the factories by which views make the right-hand manager, the basic-info table and the
 * data window; a factory makes a new object on each call, and the basic-info table has its stock
 * before it is handed over.
 */
#include "panels/side_panels.h"

#include "panels/column/right_manager.h"
#include "panels/quote/data_window.h"
#include "panels/table/basic_info.h"

namespace kav {

void RegisterSidePanels()
{
    RegisterPanelFactory(PanelSlot::RightManager, [](const PanelSetup& setup) {
        return std::make_unique<CCutRMainManager>(setup.kind, setup.stock, &setup.view);
    });
    RegisterPanelFactory(PanelSlot::RightBasicInfo, [](const PanelSetup& setup) {
        auto table = std::make_unique<CDrawRBasicInfo>();
        table->SetStocks(setup.stock);
        return table;
    });
    SetAttachedTableFactory([] { return std::make_unique<CDrawRDataWindow>(); });
}

} // namespace kav
