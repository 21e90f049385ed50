#pragma once

#include "chart/export.h"

#include "platform/gui/menu_model.h"

/// The commands of a K-line figure's menus that are not the panel's (KLineCommand).
KAV_CHART_BEGIN_EXPORTS
namespace kav::FigureMenuCommand {
enum : CommandId {
    ZoomToRange = 28714,
    CopyData = 28719,
    ShowUsage = 28720,
    EditParameters = 28721,
    EditFormula = 28723,
    NewFormula = 28735,
    CopyRange = 28739,
    BandButton = 28741, ///< a button of the band was pressed; the value is its bit
    Memo = 29804,
    FirstPeriod = 29844, ///< one minute; the periods up to Period::Multi follow
    Trend = 30013,
    ExRightsTable = 30019,
    TickChart = 30038,
    DeleteAllTools = 30102,
    ToolProperties = 30103,
    DeleteTool = 30105,
};
} // namespace kav::FigureMenuCommand
KAV_CHART_END_EXPORTS
