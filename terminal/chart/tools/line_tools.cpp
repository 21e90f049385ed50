/*
 * Turns a kind of line drawing into the object that draws it. One switch picks the class, and a
 * small helper packs the arguments that each class takes: the kind, the rectangle, the figure, a
 * section name and the style bits for lines that run on. Classes with a ratio table also get its
 * default values here. The caller owns the result.
 */
#include "chart/tools/line_tools.h"

#include "chart/tools/ratio_tools.h"
#include "chart/tools/regression_tools.h"
#include "chart/tools/shape_tools.h"

namespace kav {

// A kind without a case falls out of the switch and yields a null pointer.
std::unique_ptr<CLineTool> CreateLineTool(LineToolKind kind, const Rect& rect, CQXMinuteFigure& figure)
{
    using enum LineToolKind;
    using Ratios = std::array<double, 12>;
    using LineToolStyle::BothOpen;
    using LineToolStyle::RightOpen;
    using std::make_unique;
    const auto setup = [&](const char* section, std::uint32_t open = 0) {
        return LineToolSetup{kind, rect, figure, section, open};
    };
    switch (kind) {
    case SpeedResistance: return make_unique<CSpeedLineTool>(setup("QelSpeedLine", RightOpen), Ratios{0.5, 0.75});
    // The table has twelve slots, and those not listed are zero. CRatioTool takes only positive
    // slots for lines, so these defaults stand for four.
    case Gann: return make_unique<CGannBoxTool>(setup("spline", RightOpen), Ratios{0.125, 0.25, 0.333, 0.5});
    case Segment: return make_unique<CSegmentTool>(setup("trendline"));
    case StraightLine: return make_unique<CStraightLineTool>(setup("LongLine", BothOpen));
    // With no positive ratio the tool shows its main line and the single parallel at the pixel
    // offset.
    case Parallel: return make_unique<CParallelLineTool>(setup("prline", BothOpen), Ratios{});
    case GoldenSection:
        return make_unique<CGoldenLineTool>(setup("GoldenLine", BothOpen),
                                            Ratios{0.236, 0.382, 0.5, 0.618, 1.618, 2.618});
    case Wave: return make_unique<CBandLineTool>(setup("bdline", BothOpen), Ratios{0.25, 0.33, 0.5});
    case Percentage:
        return make_unique<CPercentLineTool>(setup("PercentLine", BothOpen),
                                             Ratios{0.125, 0.25, 0.33, 0.375, 0.5, 0.625, 0.667, 0.75, 0.875});
    case Regression: return make_unique<CRegressionLineTool>(setup("HGLine"));
    case RegressionBand: return make_unique<CRegressionBandTool>(setup("HGDLine"));
    case RegressionChannel: return make_unique<CRegressionChannelTool>(setup("HGChannel", RightOpen));
    case Cycle:
        return make_unique<CPeriodLineTool>(setup("dengbi", BothOpen), Ratios{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    case Fibonacci:
        return make_unique<CFibonacciTool>(setup("FeiBoNaQi", BothOpen),
                                           Ratios{1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233});
    case Rectangle: return make_unique<CRectTool>(setup("dwrect"));
    case Arc: return make_unique<CArcTool>(setup("ArcLine1"));
    case HalfArc: return make_unique<CArcFanTool>(setup("ArcLine2"));
    case Text: return make_unique<CTextTool>(setup("Text"));
    case UpArrow: return make_unique<CArrowTool>(setup("UpArrow"));
    // Both arrows share one class, which picks its outline by the kind in the setup.
    case DownArrow: return make_unique<CArrowTool>(setup("DownArrow"));
    }
    return nullptr;
}

} // namespace kav
