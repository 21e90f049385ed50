#pragma once

#include "chart/export.h"

#include "foundation/records/kline_record.h"

#include <span>
#include <vector>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

/// One bar for each run of bars whose closes move in the same direction.
std::vector<KLineRecord> CompressKLineSeries(std::span<const KLineRecord> bars);

} // namespace kav
KAV_CHART_END_EXPORTS
