#pragma once

#include "chart/objects/line_tool.h"

namespace kav {

/// The nineteen kinds of line drawings, for `SetLineToolFactory`.
std::unique_ptr<CLineTool> CreateLineTool(LineToolKind kind, const Rect& rect, CQXMinuteFigure& figure);

} // namespace kav
