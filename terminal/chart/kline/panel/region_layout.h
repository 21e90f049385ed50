#pragma once

#include "platform/gui/rect.h"

#include <span>
#include <vector>

namespace kav {

/// Shares the area among the regions, top to bottom. Regions that all have a height keep their proportions;
/// otherwise the main chart gets five eighths with up to three regions, and half with more.
std::vector<Rect> LayOutRegions(const Rect& area, std::span<const double> shares);

} // namespace kav
