#pragma once

#include "chart/export.h"

#include "chart/objects/line_tool.h"

KAV_CHART_BEGIN_EXPORTS
namespace kav {

/// The nineteen kinds of line drawings, for `SetLineToolFactory`.
std::unique_ptr<CLineTool> CreateLineTool(LineToolKind kind, const Rect& rect, CQXMinuteFigure& figure);

} // namespace kav
KAV_CHART_END_EXPORTS
