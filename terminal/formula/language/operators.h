#pragma once

#include "formula/export.h"

#include "formula/language/compiled_formula.h"
#include "formula/values/eval_series.h"

#include <span>

KAV_FORMULA_BEGIN_EXPORTS
namespace kav {

/// One pass over the bars. A missing operand gives no-data, except that tests on plain numbers give 0.
EvalSeries ApplyOperator(NodeKind kind, const EvalSeries& left, const EvalSeries& right = {});

/// Whether the processor has the wider registers that passes over the bars are compiled for beside the plain ones.
/// Asked of the processor once, at the first call (a loader-resolved choice runs before the library is set up,
/// which sanitizer and coverage builds do not bear).
bool UseWideRegisters();

/// Whether the operator gives each bar's value from its operands' values at that bar alone, so that several of them
/// can go through the bars in one pass.
bool IsBarwiseOperator(NodeKind kind);

/// An operand of a step: one of the values at hand, or what an earlier step gives. A value at hand that is a series
/// can be read as it was `back` bars before, as `REF` gives it: the first `back` bars have no value.
struct BarwiseOperand {
    bool step = false;
    int index = 0;
    int back = 0;
};

/// A bar-by-bar operator over two operands; a unary one takes the left alone.
struct BarwiseStep {
    NodeKind kind = NodeKind::Add;
    BarwiseOperand left{};
    BarwiseOperand right{};
};

/// The series as it was `back` bars before, of its own length: what `REF` gives of a series of all bars.
FormulaSeries EarlierValues(const FormulaSeries& series, int back);

/// What the last step gives, each step applied as `ApplyOperator` would apply it to what the steps before it gave.
/// When at least one step takes a series, the steps go through the bars together, a block at a time, so that what
/// one step gives the next is never written out over all bars.
EvalSeries ApplyOperators(std::span<const BarwiseStep> steps, std::span<const EvalSeries> values);

} // namespace kav
KAV_FORMULA_END_EXPORTS
