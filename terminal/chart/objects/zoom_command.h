#pragma once

#include "chart/export.h"

#include <cstdint>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

/// What a zoom, a scroll or a drag asks of the figures of a panel.
enum class ZoomKind : std::uint8_t {
    None = 0,
    FitBars = 1,      ///< a: number of bars, b: last index
    SetStep = 2,      ///< a: pixels for each bar, b: cursor index
    ZoomByDelta = 3,  ///< a: pixels dragged, b: last index
    ZoomBothEnds = 4, ///< as ZoomByDelta
    EnterPan = 5,
    LeavePan = 6,
    ResetScroll = 7,
    ShiftVertical = 8,
    Stretch = 9,       ///< a step of a right drag in pan mode
    BeginStretch = 10, ///< its first step
    StretchVertical = 11,
    Range = 12,       ///< a right drag ended without a marked area
    Area = 13,        ///< a right drag marked an area
    AxisScroll = 17,  ///< a left drag on the time axis
    AxisStretch = 18, ///< a right drag on the time axis
};

struct ZoomCommand {
    ZoomKind kind = ZoomKind::None;
    float a = 0;
    float b = 0;
};

} // namespace kav
KAV_CHART_END_EXPORTS
