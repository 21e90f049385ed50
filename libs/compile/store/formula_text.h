#pragma once

#include "libs/compile/export.h"

#include "formula/language/expression.h"
#include "platform/result.h"

// The readable form of formula files, for the stock formulas and the user's alike:
//
//     [技术指标] MACD
//     说明: 平滑异同平均线
//     参数: SHORT=12, LONG=26, M=9
//     选项: 常用
//     分组: MODULE          (only for a formula that belongs to a group)
//     公式:
//     DIF: EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);
KAV_COMPILE_BEGIN_EXPORTS
namespace kav {

inline constexpr FormulaKind kEditableKinds[] = {FormulaKind::Tech, FormulaKind::Explorer, FormulaKind::System,
                                                 FormulaKind::KColor};

/// Every formula of the text; for a text that is not of this form, the line at fault.
Result<std::vector<CExpression>> ParseFormulaText(const QString& text);
QString FormatFormulaText(const CExpression& formula);

/// "SHORT=12, LONG=26"; nothing for a text of another form.
std::optional<std::vector<CNumericValue>> ParseParameters(const QString& text);
QString FormatParameters(const std::vector<CNumericValue>& parameters);

} // namespace kav
KAV_COMPILE_END_EXPORTS
