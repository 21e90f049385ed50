#pragma once

#include "drawbase/export.h"

#include "platform/gui/canvas.h"

// Shaded fills. `direction` is the axis along which the colour changes. None of these changes the
// canvas's pen, brush or text colour.

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

/// Bands of colour from `first` towards `second`, one band for each step of the channel that changes most; nothing
/// when the colours are equal. Top to bottom the bands span the columns `left` to `right`, both included; with
/// `horizontal` they run from the origin to `right` and span the rows 0 to `bottom`, both included: `left` and `top`
/// are then not used.
void DrawGradientRect(Canvas& dc, int left, int top, int right, int bottom, bool horizontal, Color first, Color second);

/// A gradient from a colour towards the grey of that level.
void DrawGradientLines(Canvas& dc, const Rect& rect, Qt::Orientation direction, float greyLevel, Color from);

/// A gradient in bands of one pixel. Horizontal bands start one pixel left of the rectangle. Nothing is
/// drawn when the starting edge is negative.
void DrawGradientBands(Canvas& dc, const Rect& rect, Color from, Color to, Qt::Orientation direction);

/// A line of one pixel, drawn pixel by pixel from `first` towards `second`: with `vertical` (mode 1) from (x1, y1)
/// down to, but not including, y2; in mode 0 across from (x1, y1) to, but not including, x2.
void DrawGradientLine(Canvas& dc, int x1, int y1, int x2, int y2, Color first, Color second, int vertical = 1);

struct RoundGradientColors {
    Color top;
    Color bottom;
    Color outline;
    Color background; ///< of the corners outside the outline
};

/// A rounded rectangle with a vertical gradient inside, as for menu highlights.
void DrawRoundGradient(Canvas& dc, const Rect& rect, QSize corner, const RoundGradientColors& colors);

enum class BarStyle {
    Gradient = 0, ///< fades from the colour at the top to mid grey
    Column = 1,   ///< a shaded column with a top and a side face
};

void DrawSolidBar(Canvas& dc, const Rect& rect, BarStyle style, Color color);

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
