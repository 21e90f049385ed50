#pragma once

#include "chart/export.h"

#include "chart/painter/series_window.h"

#include <cstdint>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

class CQXDC;
struct FormulaLine;
struct KLineDataSet;

/// The bits of a formula line's style that say how it is drawn. Without any it is a curve.
namespace LineShape {
enum : std::uint32_t {
    Stick = 0x1,
    ColorStick = 0x2,  ///< coloured by its sign
    VolumeStick = 0x4, ///< a bar in the colours of its candle
    LineStick = 0x8,
    CrossDot = 0x10,
    CircleDot = 0x20,
    PointDot = 0x40,
    SolidBar = 0x200,
    ZeroLine = 0x1000,
    Band = 0x8000, ///< a shaded box from each value to the next
    Hidden = 0x10000,
    NameHidden = 0x20000,
};
} // namespace LineShape

/// The values of one output over the window.
void DrawValueLine(CQXDC& dc, const SeriesWindow& window, const FormulaLine& line, const KLineDataSet& set);

} // namespace kav
KAV_CHART_END_EXPORTS
