#include "app/wiring.h"

#include "chart/kline/cut_tech_analysis.h"
#include "chart/tools/line_tools.h"
#include "drawbase/view/main_host.h"
#include "foundation/codes/code_table.h"
#include "panels/side_panels.h"
#include "trend/trend_panels.h"
#include "views/page/market_tab_menu.h"

namespace kav {

void WireFolders()
{
    SetCurrentStockHook(CopyCurrentStock);
    SetMarketMenuHandler(PopupMarketMenu);
    RegisterKLinePanels();
    RegisterLineTools();
    RegisterTrendPanels();
    RegisterSidePanels();
}

} // namespace kav
