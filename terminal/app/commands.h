#pragma once

#include "app/export.h"

#include "bars/commands.h"

KAV_APP_BEGIN_EXPORTS
namespace kav {

/// The commands of the application and its frames that neither the bars (BarCommand) nor the page views (PageCommand)
/// name. A range is named by its two ends.
namespace AppCommand {
enum : CommandId {
    ShowMainWindow = 1033,

    CheckUpdate = 26106,
    ShanghaiAReport = 26203,

    LastUserLink = 28825, ///< the links follow the home page
    FirstColorScheme = 28880,
    LastColorScheme = 28888,
    FirstFontScheme = 28890,
    LastFontScheme = 28899,
    FirstUserPage = 29116,
    LastUserPage = 29156,
    FirstWindow = 29158,
    LastWindow = 29178,
    FirstNamedFormula = 29253,

    CursorFollowsMouse = 29801,
    DeleteOverlay = 29882,
    FirstVolumeIndicator = 29902,
    FirstMainIndicator = 29905,
    CycleAdjustment = 29939,
    ToggleRightColumn = 29974,
    FirstArrowKey = 29975, ///< up, down, left, right, page up, page down
    EnterKey = 30015,
    CheckUpdateSilently = 30016,
    NextPage = 30017,
    RestoreDefaults = 30063,
    WriteVersionList = 30068, ///< Ctrl+Shift+Alt+F11

    FirstPageStyle = 40613,
    LastPageStyle = 40633,
    FirstHongKongIndex = 40831,
    LastHongKongIndex = 40931,
    LastChangeRanking = 42043,

    FileNew = 57600,
    NewChartPage = 57613,
    FirstRecentFile = BarCommand::RecentPageFiles,
    LastRecentFile = 57631,
    About = 57664,
    CloseMainWindow = 57665,
};
} // namespace AppCommand

} // namespace kav
KAV_APP_END_EXPORTS
