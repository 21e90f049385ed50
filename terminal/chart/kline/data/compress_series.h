#pragma once

#include "foundation/records/kline_record.h"

#include <span>
#include <vector>

namespace kav {

/// One bar for each run of bars whose closes move in the same direction.
std::vector<KLineRecord> CompressKLineSeries(std::span<const KLineRecord> bars);

} // namespace kav
