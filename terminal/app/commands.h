#pragma once

#include "platform/gui/menu_model.h"

namespace kav {

/// The commands of the application and its frames. A range is named by its two ends.
namespace AppCommand {
enum : CommandId {
    Exit = 1032,
    ShowMainWindow = 1033,

    ShanghaiAReport = 26203,
    FirstCommonBlock = 26258,
    LastCommonBlock = 26262,

    FirstGroupReport = 28768, ///< domestic, Hong Kong, futures, foreign, forex
    LastGroupReport = 28772,
    SmallerFont = 28773,
    LargerFont = 28774,
    FirstIndicatorList = 28775,
    LastIndicatorList = 28777,
    PeriodMenu = 28778,
    IndexFuturesReport = 28790,
    HomePage = 28794,
    FirstUserLink = 28795,
    LastUserLink = 28825,
    FontSchemeList = 28878,
    ColorSchemeList = 28879,
    FirstColorScheme = 28880,
    LastColorScheme = 28888,
    FirstFontScheme = 28890,
    LastFontScheme = 28899,
    UserPageList = 29115,
    FirstUserPage = 29116,
    LastUserPage = 29156,
    WindowList = 29157,
    FirstWindow = 29158,
    LastWindow = 29178,
    FirstNamedFormula = 29253,
    LastNamedFormula = 29257,

    CursorFollowsMouse = 29801,
    DeleteIndications = 29863,
    DeleteOverlay = 29882,
    FindFormula = 29886,
    CustomStockReport = 29887,
    Reinitialize = 29894,
    FirstVolumeIndicator = 29902,
    LastVolumeIndicator = 29904,
    FirstMainIndicator = 29905,
    LastMainIndicator = 29922,
    CycleAdjustment = 29939,
    ToggleRightColumn = 29974,
    FirstArrowKey = 29975, ///< up, down, left, right, page up, page down
    LastArrowKey = 29980,
    FullScreen = 29996,
    Connect = 30004,
    Disconnect = 30005,
    EnterKey = 30015,
    NextPage = 30017,
    TipOfTheDay = 30020,
    CommSettings = 30022,
    AddCustomStockAlt = 30056,
    RestoreDefaults = 30063,
    HelpTopics = 30448,

    PageStyleList = 40612,
    FirstPageStyle = 40613,
    LastPageStyle = 40632,
    HongKongIndexList = 40822,
    FirstHongKongIndex = 40831,
    LastHongKongIndex = 40931,
    TrayHelp = 42428,

    FileNew = 57600,
    FileOpen = 57601,
    FileClose = 57602,
    FileSave = 57603,
    FileSaveAs = 57604,
    NewChartPage = 57613,
    About = 57664,
    CloseMainWindow = 57665,
    ContextHelp = 57669,
};
} // namespace AppCommand

} // namespace kav
