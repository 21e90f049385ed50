#pragma once

#include "chart/export.h"

#include "platform/gui/pen.h"
#include "platform/gui/rect.h"

#include <functional>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

class Canvas;
struct FormulaLine;

/// Where the bars of a figure stand, for the drawings that a formula attaches to them.
struct ItemGeometry {
    Rect plot;
    int barWidth = 0;
    /// The window: the index of its first bar, and the one after its last.
    int first = 0;
    int end = 0;
    /// Also for bars outside the window.
    std::function<float(int index)> barX;
    std::function<int(double value)> valueY;
    /// Draws a candle from its x, the y of its high and low, and its body.
    std::function<void(bool up, int x, int highY, int lowY, const Rect& body)> drawCandle;
    /// Sticks are drawn as shaded columns.
    bool shaded = false;
};

/// Draws the images, texts, sticks, segments and signals of a line with the style FormulaLine::DrawItems.
void DrawFormulaItems(Canvas& dc, const ItemGeometry& geometry, const FormulaLine& line, const Pen& pen);

/// Draws the item of the bar `index` alone. Returns -1, or for an image -3 without the chart image list, or too
/// near an edge of the plot -30 (top), -31 (bottom), -32 (left) or -33 (right), having drawn nothing.
int DrawFormulaItem(Canvas& dc, const ItemGeometry& geometry, const FormulaLine& line, const Pen& pen, int index);

/// The width in pixels of a stick whose formula gave it the width factor.
int GetStickWidth(double factor, int barWidth);

} // namespace kav
KAV_CHART_END_EXPORTS
