#pragma once

#include "chart/export.h"

#include "platform/gui/rect.h"

#include <span>
#include <vector>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

/// Shares the area among the regions, top to bottom. Regions that all have a height keep their proportions;
/// otherwise the main chart gets five eighths with up to three regions, and half with more.
std::vector<Rect> LayOutRegions(const Rect& area, std::span<const double> shares);

} // namespace kav
KAV_CHART_END_EXPORTS
