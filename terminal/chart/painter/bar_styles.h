#pragma once

#include "chart/export.h"

#include "chart/indicator/tech_analysis_obj.h"
#include "chart/painter/series_window.h"

#include <functional>
#include <optional>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

class CQXDC;
struct KLineDataSet;

struct BarColors {
    Color line;
    Color fill;

    static BarColors Up();
    static BarColors Down();
};

/// Gives a bar other colours than those of its direction.
using BarRecolor = std::function<std::optional<BarColors>(int index, bool up)>;

/// A wick from `high` to `low` at x, and the body over it.
void DrawCandle(CQXDC& dc, int x, int high, int low, const Rect& body, const BarColors& colors);
/// A body without a wick, such as a volume bar.
void DrawBox(CQXDC& dc, const Rect& body, const BarColors& colors);

/// The running state of one K-line's bars through a paint.
struct KLineStyle {
    int option = 0;
    ChartKind style = ChartKind::Candles;
    /// The volume of the bars shown, which equivolume bodies share out.
    double totalVolume = 0;
    /// Where a close line began; both -1 before its first bar.
    int closeX = -1;
    int closeY = -1;
    /// -1 before the first tower, 1 rising, 0 falling.
    int towerDirection = -1;
    int towerTop = 0;
    int towerBottom = 0;
};

/// One bar of the window in the style of `style`, which carries the state from one bar to the next.
void DrawKLineBar(CQXDC& dc, KLineStyle& style, const SeriesWindow& window, int index, const KLineDataSet& set,
                  const BarRecolor& recolor = {});

/// The bars of the window, in the manner of `kind`.
void DrawKLineSeries(CQXDC& dc, const SeriesWindow& window, const KLineDataSet& set, ChartKind kind,
                     const BarRecolor& recolor = {});

} // namespace kav
KAV_CHART_END_EXPORTS
