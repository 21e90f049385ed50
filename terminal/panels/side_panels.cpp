#include "panels/side_panels.h"

#include "panels/column/right_manager.h"
#include "panels/quote/data_window.h"

namespace kav {

void RegisterSidePanels()
{
    RegisterPanelFactory(PanelSlot::RightManager, [](const PanelSetup& setup) {
        return std::make_unique<CCutRMainManager>(setup.kind, setup.stock, &setup.view);
    });
    SetAttachedTableFactory([] { return std::make_unique<CDrawRDataWindow>(); });
}

} // namespace kav
