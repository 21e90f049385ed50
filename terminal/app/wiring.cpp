#include "app/wiring.h"

#include "app/calc/compile_data.h"
#include "app/frames/main_frame.h"
#include "chart/kline/cut_tech_analysis.h"
#include "chart/tools/line_tools.h"
#include "column/side_panels.h"
#include "comm/dispatch/answer_dispatcher.h"
#include "comm/dispatch/init_requests.h"
#include "comm/dispatch/version_list.h"
#include "datastore/info/info_config.h"
#include "datastore/info/info_files.h"
#include "drawbase/channels/alarm_channel.h"
#include "drawbase/channels/block_channel.h"
#include "drawbase/channels/calc_channel.h"
#include "drawbase/channels/result_grid_channel.h"
#include "drawbase/channels/wizard_channel.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/request_cycle.h"
#include "foundation/codes/code_table.h"
#include "trend/trend_panels.h"
#include "uikit/dialogs/module_version.h"
#include "views/page/market_tab_menu.h"

namespace kav {

QByteArray BuildInitInfoPathRequest(quint8 requestId)
{
    // The path key is named after a market; without one it is empty, and nothing would be asked.
    return GetInfoFilePath({.type = RequestType::InfoPath,
                            .requestId = requestId,
                            .stock = StockCode(kMarketShanghai, ""),
                            .provider = {.keyFormat = GetInfoKeyFormat(InfoKind::Report)}});
}

void WireFolders()
{
    SetCurrentStockHook(CopyCurrentStock);
    SetMarketMenuHandler(PopupMarketMenu);
    RegisterKLinePanels();
    RegisterLineTools();
    RegisterTrendPanels();
    RegisterSidePanels();
    SetInfoRequestBuilder([](const StockCode& code, const QString& pathKey, std::uint8_t id) {
        return GetInfoFilePath(
            {.type = RequestType::InfoIndex, .requestId = id, .stock = code, .provider = {.keyFormat = pathKey}});
    });
    SetProgramVersionScan([](const QString& wildcardPath, std::vector<ProgramFileVersion>& files) {
        std::vector<ModuleVersionEntry> entries;
        const bool found = CollectModuleVersions(wildcardPath, entries);
        for (ModuleVersionEntry& entry : entries)
            files.push_back({std::move(entry.fileName), std::move(entry.version)});
        return found;
    });
    SetInfoProviderReset([] { SetCurrentInfoProvider({}, false); });
    SetInitRequestSource({
        .infoPath = BuildInitInfoPathRequest,
        .fileUpdate = [](const QString& name, quint8 id,
                         bool skipState) { return LoadDownloadConfig(name, id, skipState); },
    });
}

void WireMainFrame(CMainFrame& frame)
{
    CompileDataChannel& channel = frame.CompileData();
    SetBlockChannel(&channel.Blocks());
    SetAlarmChannel(&channel.Alarms());
    SetCalcChannel(&channel.Calculations());
    SetResultGridChannel(&channel.ResultGrid());
    SetWizardChannel(&channel);
}

void UnwireMainFrame()
{
    SetBlockChannel(nullptr);
    SetAlarmChannel(nullptr);
    SetCalcChannel(nullptr);
    SetResultGridChannel(nullptr);
    SetWizardChannel(nullptr);
}

} // namespace kav
