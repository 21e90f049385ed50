#pragma once

#include "platform/gui/menu_model.h"

namespace kav {

class CommandMap;
class CViewCutPage;

namespace ChartToolCommand {
enum : CommandId {
    ToggleMagnifier = 27193,
    FirstPan = 28782, ///< in the order of CCutTechAnalysis::ScrollCode
    LastPan = 28789,
    OverlayStock = 29879,
    ExportChart = 30040,
};
} // namespace ChartToolCommand

/// The commands that pan and stretch the page's chart, lay a stock over it and export it.
void AddChartToolCommands(CommandMap& commands, CViewCutPage& page);

} // namespace kav
