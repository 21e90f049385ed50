#pragma once

#include "chart/export.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/settings/setting_items.h"

KAV_CHART_BEGIN_EXPORTS
namespace kav {

/// The chart flag word that every chart reads on each paint: the first option word of the settings, by the names
/// that the painter gives its bits.
namespace ChartDisplayFlags {
inline constexpr Option HighlightMode = Option::HighlightExtremes;   ///< 0x1: highlight backgrounds behind labels
inline constexpr Option RightPanelShown = Option::RightPanelShown;   ///< 0x80: the band button hides the panel
inline constexpr Option ExRightsAdjust = Option::ExRightsAdjust;     ///< 0x40000
inline constexpr Option ExRightsBackward = Option::ExRightsBackward; ///< 0x80000
inline constexpr Option RightPlacement = Option::ScaleOnRight; ///< 0x100000: the scale, and its frame, on the right

inline bool Test(Option bit)
{
    return HasOption(bit);
}
} // namespace ChartDisplayFlags

} // namespace kav
KAV_CHART_END_EXPORTS
