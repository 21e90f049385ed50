#pragma once

#include "chart/export.h"

#include "chart/painter/series_window.h"

#include <optional>

// What lies under the mouse, and the marks of what was picked. The tests answer the index of a record.
KAV_CHART_BEGIN_EXPORTS
namespace kav {

class CQXDC;
struct FormulaLine;
struct KLineDataSet;

std::optional<int> HitTestCandles(const SeriesWindow& window, const KLineDataSet& set, QPoint pos);
/// Tests the line in the shape that it is drawn in.
std::optional<int> HitTestValueLine(const SeriesWindow& window, const FormulaLine& line, QPoint pos);
/// The bars at which the line of a condition holds, with the icons above and below them.
std::optional<int> HitTestSignals(const SeriesWindow& window, const FormulaLine& line, const KLineDataSet& set,
                                  QPoint pos);

/// Small squares along a picked series, a tenth of the plot apart.
void DrawSelectionMarks(CQXDC& dc, const SeriesWindow& window, const std::function<double(int index)>& valueAt);

} // namespace kav
KAV_CHART_END_EXPORTS
