#pragma once

#include "formula/language/compiled_formula.h"
#include "formula/values/eval_series.h"

namespace kav {

/// One pass over the bars. A missing operand gives no-data, except that tests on plain numbers give 0.
EvalSeries ApplyOperator(NodeKind kind, const EvalSeries& left, const EvalSeries& right = {});

} // namespace kav
