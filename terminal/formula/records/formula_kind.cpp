/*
 * Turns a formula's kind into the leading character of its table key and into its display name.
 */
#include "formula/records/formula_kind.h"

namespace kav {

QString FormulaKey(FormulaKind kind, const QString& name)
{
    // The digits are not the enum's values: Explorer is 2 but gives '3', so its "MA" has the key
    // "3MA", while System is 4 and gives '2'.
    switch (kind) {
    case FormulaKind::None: return name;
    case FormulaKind::Tech: return u'1' + name;
    case FormulaKind::System: return u'2' + name;
    case FormulaKind::Explorer: return u'3' + name;
    case FormulaKind::KColor: return u'4' + name;
    case FormulaKind::ConditionGroup: return u'5' + name;
    case FormulaKind::Other: return u'6' + name;
    // BasicData (18) ends here and gets the character with code 18.
    default: return QChar(int(kind)) + name;
    }
}

QString FormulaKindName(FormulaKind kind)
{
    switch (kind) {
    case FormulaKind::Tech: return "技术指标";
    case FormulaKind::Explorer: return "条件选股";
    case FormulaKind::System: return "交易系统";
    case FormulaKind::KColor: return "五彩Ｋ线";
    default: return {};
    }
}

} // namespace kav
