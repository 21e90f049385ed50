#pragma once

#include "chart/export.h"

#include "platform/gui/pen.h"

#include <QString>

#include <optional>

// The marks of legends, signals and formula drawings, and texts placed by an anchor point.
KAV_CHART_BEGIN_EXPORTS
namespace kav {

class Canvas;

/// What DrawMarkShape draws. The filled shapes take the selected pen and brush, the outlines the pen.
namespace MarkShape {
enum : int {
    Plus = 1,
    Cross = 2,
    Star = 4,
    Circle = 8,
    Triangle = 16,
    Diamond = 32,
    Square = 64,
    Dot = 128,
    UpArrow = 256,
    FilledDiamond = 512,
    FilledSquare = 1024,
    InvertedSquare = 2048, ///< a size x size square inverted on screen
    DownArrow = 4096,
    Icon = 8192, ///< the news image, at the top of the plot
    Text = 0x4000,
};
} // namespace MarkShape

/// A mark of `size` centred on (x, y); other shapes draw nothing. `plotTop` places the Icon and `text` is
/// the Text shape's. Sizes are logical units, which on paper are already scaled to the page.
void DrawMarkShape(Canvas& dc, double x, double y, int shape, double size, const QString& text = {}, int plotTop = 0);

/// The image of the chart image list for a point marker of kind 0, 1 or 2 (91-93, or 94-96 with bit 0x100 of its
/// flags); 91 for any other kind.
int MarkerImageIndex(int kind, std::uint32_t flags);

/// Which point of a text its anchor point is.
namespace TextAnchor {
enum Horizontal : int { Left = 0, Center = 1, Right = 2 };
enum Vertical : int { Top = 0, Middle = 4, Bottom = 8 };
} // namespace TextAnchor

struct AnchoredText {
    int alignH = TextAnchor::Left;
    int alignV = TextAnchor::Middle;
    double angle = 0; ///< degrees, counter-clockwise
    /// A frame with this pen is drawn round the text first.
    std::optional<Pen> box = {};
};

/// Where a text of that size starts that is anchored and turned so.
QPoint AnchoredTextStart(QPoint anchor, QSize text, const AnchoredText& how);

/// Draws the text in the current font, turned by the angle, from AnchoredTextStart.
void DrawAnchoredText(Canvas& dc, QPoint anchor, const QString& text, const AnchoredText& how = {});

/// Every `step`-th pixel in `color`, both ends included: along row y1 from x1 to x2 when the rows are the same,
/// else down column x1 from y1 to y2 (nothing when y2 lies above y1).
void DrawDottedLine(Canvas& dc, int x1, int y1, int x2, int y2, int step, Color color);

} // namespace kav
KAV_CHART_END_EXPORTS
