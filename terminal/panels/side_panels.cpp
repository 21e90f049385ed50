#include "panels/side_panels.h"

#include "panels/column/right_manager.h"

namespace kav {

void RegisterSidePanels()
{
    RegisterPanelFactory(PanelSlot::RightManager, [](const PanelSetup& setup) {
        return std::make_unique<CCutRMainManager>(setup.kind, setup.stock, &setup.view);
    });
}

} // namespace kav
