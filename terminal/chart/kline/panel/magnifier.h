#pragma once

#include "chart/export.h"

#include "platform/gui/rect.h"

#include <span>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

class CDrawTechKLine;
class CQXDC;

/// The magnifier appears with the crosshair while bars are at most this many pixels apart.
inline constexpr float kMagnifiedBarStep = 3;

/// The user's switch for it; on at first.
bool& MagnifierEnabled();

/// The bars around `centre` at a readable width, near the top left of `page`: the figures of the main region, whose
/// first is the main chart, and below them the volume if there is such a figure.
void DrawMagnifier(CQXDC& dc, const Rect& page, std::span<CDrawTechKLine* const> prices, CDrawTechKLine* volume,
                   int centre);

} // namespace kav
KAV_CHART_END_EXPORTS
