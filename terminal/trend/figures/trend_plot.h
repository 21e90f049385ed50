#pragma once

#include "trend/export.h"

#include "chart/painter/axis_layout.h"
#include "drawbase/settings/color_id.h"
#include "platform/gui/canvas.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <span>

KAV_TREND_BEGIN_EXPORTS
namespace kav {

/// Which of the bands around an intraday plot are there, and what they show.
struct TrendBands {
    bool legend = true;
    bool leftScale = true;
    bool rightScale = true;
    bool valuesOnRight = false; ///< also where a price figure would show percentages
    bool timeAxis = false;
};

/// The vertical scale of an intraday plot, in raw units.
struct TrendAxis {
    double minimum = 0;
    double maximum = 0;
    /// For a price: the previous close, which lies on the middle line.
    std::optional<double> reference = {};
    double unit = 1; ///< the divisor of its labels
    int decimals = 0;
    ColorId textColor = ColorId::VolumeAxisText;
};

/// The geometry of an intraday figure, whose slots are spread over its whole width, and the drawing of
/// its grid, labels, lines and sticks.
class TrendPlot {
public:
    TrendAxis axis;
    int slotCount = 0;
    int preOpenSlots = 0;
    int slotsPerColumn = 30;
    /// Where the slots are several days: how many each has.
    int slotsPerDay = 0;
    /// The window of slots that the width shows; all of them while `shownSlots` is 0.
    int firstSlot = 0;
    int shownSlots = 0;
    /// A fixed number of horizontal divisions; 0 lets the height decide.
    int fixedRows = 0;
    /// Room above the plot beyond the legend row's.
    int extraTop = 0;
    /// Which of the scale bands carry labels: another figure's may stand in one of them.
    bool leftLabels = true;
    bool rightLabels = true;

    /// How many slots the width shows.
    int Shown() const { return shownSlots > 0 ? std::min(shownSlots, slotCount) : slotCount; }
    bool IsShown(int slot) const { return slot >= firstSlot && slot < firstSlot + Shown(); }
    /// The slots between two labels of the time axis: `slotsPerColumn`, or fewer in a zoomed window.
    int ColumnStep() const;

    /// To be called again when the fonts have changed.
    void Layout(const Rect& outer, const TrendBands& bands);
    const TrendBands& Bands() const { return m_bands; }
    /// The plot itself, within the bands.
    const Rect& Box() const { return m_box; }
    Rect LegendBand() const;
    /// The horizontal divisions: an even number for a price.
    int Rows() const;
    int SlotX(int slot) const;
    /// The nearest slot; -1 beside the plot.
    int SlotAt(int x) const;
    int ValueY(double value) const;
    double ValueAt(int y) const;
    QString ValueText(double value) const;
    /// The plot's geometry, scale and columns as the grid and the labels read them: the call-auction area is laid
    /// out apart while the window starts with it.
    AxisFrame GetAxisFrame() const;

    /// The grid over the plot; the figure's painter frames the plot before.
    void DrawGrid(Canvas& dc) const;
    void DrawScales(Canvas& dc) const;
    /// The labels' texts come from `label`, the last one's as a closing time.
    void DrawTimeAxis(Canvas& dc, const TimeText& label) const;
    /// With `skipEmpty`, a value of 0 or less breaks the line, as a missing value always does.
    void DrawLine(Canvas& dc, std::span<const std::int32_t> values, const Pen& pen, bool skipEmpty = false) const;
    /// Sticks that stand on the middle line, or hang from it; `range` is the value of the plot's height.
    void DrawSignedSticks(Canvas& dc, std::span<const std::int32_t> values, double range) const;

private:
    void DrawAxisParts(Canvas& dc, const AxisDrawing& drawing) const;

    Rect m_outer;
    Rect m_box;
    TrendBands m_bands;
};

} // namespace kav
KAV_TREND_END_EXPORTS
