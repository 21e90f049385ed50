#pragma once

#include "trend/export.h"

KAV_TREND_BEGIN_EXPORTS
namespace kav {

/// Lets the chart views make the intraday panels of stocks and indices.
void RegisterTrendPanels();

} // namespace kav
KAV_TREND_END_EXPORTS
