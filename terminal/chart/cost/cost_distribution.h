#pragma once

#include "chart/export.h"

#include "chart/cost/cost_settings.h"
#include "drawbase/settings/color_items.h"
#include "foundation/records/kline_record.h"
#include "platform/gui/color.h"
#include "platform/gui/rect.h"

#include <vector>

// The cost distribution estimates at which prices the shares of a stock were bought: each day's volume is spread
// between its high and its low, back to the day at which all shares had changed hands once.
KAV_CHART_BEGIN_EXPORTS
namespace kav {

class Canvas;

enum class CostMode {
    Plain,    ///< five age bands of equal length
    Flame,    ///< chips older than each of the flame list's day counts
    Activity, ///< chips younger than each of the activity list's day counts
};

/// The mode that the options choose; plain when they name none.
CostMode GetCostMode();
void SetCostMode(CostMode mode);

struct CostDistributionInput {
    std::span<const KLineRecord> days;
    int day = 0; ///< the index of the last day that counts
    /// The total share capital, in the unit of the volumes. Without it the last 500 days count.
    std::optional<double> capital = {};
    /// The price scale, in price units, and the pixel rows that it spans.
    double minimum = 0;
    double maximum = 0;
    int rows = 0;
    CostMode mode = CostMode::Plain;
};

struct CostDistResult {
    static constexpr int kLayerCount = CostAgeList::kCapacity + 1;

    CostMode mode = CostMode::Plain;
    /// The chips on each pixel row, the highest price first. Each layer includes those that are drawn over it.
    std::array<std::vector<double>, kLayerCount> layers;
    double largest = 1; ///< the longest row
    std::uint32_t date = 0;
    int closeRow = 0;
    double profitRatio = 0; ///< the share of the chips bought below the close; 0 in the plain mode

    struct Band {
        int days = 0;
        int layer = 0;
        double percent = 0;
    };
    /// The age bands up to the first flame band without chips or the first activity band with all of them.
    std::vector<Band> bands;
};

/// None without days, rows or age bands.
std::optional<CostDistResult> ComputeCostDistribution(const CostDistributionInput& input,
                                                      const MoveCostSettings& settings);

/// The colour of a layer in a mode, from the mode's colour item.
Color GetCostLayerColor(CostMode mode, int layer);

/// The colour of one layer, worked out from the colour item of the mode that the options choose.
struct CostLayerColor {
    std::uint8_t layer = 0;
    Color color = kBlack;

    /// Leaves the colour as it is when the options choose no mode.
    void Compute(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
};

/// The pens of the bars: the mode's colour item and a colour for each layer.
struct CostLayerColorSet {
    ColorProperty property;
    std::vector<CostLayerColor> colors;
};

/// The program's layer colours, as the last InitPainterColors left them.
const CostLayerColorSet& GetCostLayerColors();
/// Takes the colour item of the current mode and works out the layer colours from it; called when a page starts
/// and before the bars are drawn after the colours or the mode changed.
void InitPainterColors();

/// The bars grow from the plot's left edge or, with `fromRight`, over a third of it from the right one.
void DrawCostBars(Canvas& dc, const CostDistResult& result, const Rect& plot, bool fromRight);
/// The statistics at the bottom right of `area`; the plain mode has none. The shares are given in lots.
void DrawCostLegend(Canvas& dc, const CostDistResult& result, const Rect& area, double circulatingShares);

} // namespace kav
KAV_CHART_END_EXPORTS
