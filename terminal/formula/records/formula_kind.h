#pragma once

#include "formula/export.h"

#include <QString>

KAV_FORMULA_BEGIN_EXPORTS
namespace kav {

/// What a formula is for. The first four are single bits, which charts also test as masks.
enum class FormulaKind : quint8 {
    None = 0,
    Tech = 1,     ///< technical indicator
    Explorer = 2, ///< screening condition
    System = 4,   ///< trading system
    KColor = 8,   ///< K-line colour rule
    Other = 16,
    ConditionGroup = 17,
    BasicData = 18, ///< a condition on a finance or quote figure; it has no formula
};

/// The key of a formula in a formula table: a character for the kind, then the name.
QString FormulaKey(FormulaKind kind, const QString& name);

/// "技术指标", "条件选股", "交易系统" or "五彩Ｋ线"; empty for the other kinds.
QString FormulaKindName(FormulaKind kind);

} // namespace kav
KAV_FORMULA_END_EXPORTS
