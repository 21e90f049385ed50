/*
 * Turns the conditions of a stock screen into Chinese text, copies them, and stores them in a
 * binary archive. A group holds sets and a set holds items, and copying and archiving walk that
 * nesting from the outside in. An item's description is put together from its period name, its
 * formula's current parameters and its condition text.
 */
#include "formula/conditions/calc_items.h"

#include "formula/language/host_tables.h"
#include "formula/records/text_helpers.h"
#include "platform/archive.h"
#include "platform/numbers.h"

namespace kav {

QString ConditionText(const Condition& condition)
{
    const QString first = TrimNumberText(condition.first);
    const QString second = TrimNumberText(condition.second);
    // Only the two "after" kinds use this: their first parameter counts periods and the second is
    // what gets crossed, so "3" and "10" under CrossUpAfter give "3周期后上穿10".
    const QString periods = QString::number(LeadingInt(condition.first));
    switch (condition.kind) {
    case ConditionKind::Greater: return "大于" + first;
    case ConditionKind::Less: return "小于" + first;
    case ConditionKind::Equal: return "等于" + first;
    case ConditionKind::Between: return "介于" + first + "与" + second + "之间";
    case ConditionKind::CrossUp: return "上穿" + first;
    case ConditionKind::CrossDown: return "下破" + first;
    case ConditionKind::CrossUpAfter: return periods + "周期后上穿" + second;
    case ConditionKind::CrossDownAfter: return periods + "周期后下破" + second;
    default: return {};
    }
}

QString PeriodName(int period, int* index)
{
    static const QStringList kNames = {"1分钟线", "5分钟线", "15分钟线", "30分钟线", "60分钟线",
                                       "日线",    "周线",    "月线",     "多日线"};
    // Periods count from 1 and the list from 0: 6 gives index 5, "日线", while an item's default of
    // 64 gives -1 and a null string.
    const bool known = period >= 1 && period <= kNames.size();
    if (index)
        *index = known ? period - 1 : -1;
    return known ? kNames[period - 1] : QString();
}

QString CalcColumnItem::GetDescription(const QString& prefix) const
{
    // By the whole type: a type whose low byte alone names a kind describes nothing.
    switch (type) {
    // Returns before the prefix is looked at, so basic data is described even with a null one.
    case int(FormulaKind::BasicData): return name + ":[" + line + "]" + ConditionText(condition);
    case int(FormulaKind::Tech):
    case int(FormulaKind::Explorer):
    case int(FormulaKind::System):
    case int(FormulaKind::KColor): break;
    default: return {};
    }
    if (prefix.isNull())
        return {};
    QString text = "[" + PeriodName(period) + "]" + prefix + ":" + name;
    // The parameters come from the formula table, not the item; a formula not found there just
    // loses its parentheses.
    if (const CExpression* formula = GetHostTables().FindFormula(Kind(), name); formula && formula->GetParamCount() > 0)
        text += "(" + formula->GetParamValuesText() + ")";
    return type == int(FormulaKind::Tech) ? text + "指标线" + line + ConditionText(condition) : text;
}

void CalcItemSet::CopyFrom(const CalcItemSet& other)
{
    // Clearing the items first would empty the source too if it were this same set.
    if (&other == this)
        return;
    DestroyItems();
    name = other.name;
    minLag = other.minLag;
    maxLag = other.maxLag;
    all = other.all;
    for (const CalcColumnItem& item : other.items)
        items.emplace_back().CopyFrom(item);
}

void CalcItemGroup::CopyFrom(const CalcItemGroup* other)
{
    if (!other || other == this)
        return;
    DestroyItems();
    name = other->name;
    for (const CalcItemSet& set : other->sets)
        sets.emplace_back().CopyFrom(set);
}

std::optional<CalcItemGroup> CalcItemGroup::Read(ArchiveReader& in)
{
    // The fixed-width fields of a set take 15 bytes and those of an item 7, which leaves one byte
    // for each string.
    constexpr int kMinSetBytes = 16;
    constexpr int kMinItemBytes = 11;
    CalcItemGroup group{in.String()};
    group.sets.resize(in.Bounded(in.I32(), kMinSetBytes));
    for (CalcItemSet& set : group.sets) {
        // Braces evaluate their reads from left to right, so this order must match both the member
        // order and Write.
        set = {in.String(), in.I16(), in.I16(), in.I16(), in.I32(), in.U8() != 0};
        set.items.resize(in.Bounded(in.I32(), kMinItemBytes));
        for (CalcColumnItem& item : set.items)
            item = {in.String(), in.I32(), in.I16(), in.String(), {ConditionKind(in.U8()), in.String(), in.String()}};
    }
    return in.Ok() ? std::optional(std::move(group)) : std::nullopt;
}

void CalcItemGroup::Write(ArchiveWriter& out) const
{
    out.String(name).I32(int(sets.size()));
    for (const CalcItemSet& set : sets) {
        out.String(set.name).I16(set.minLag).I16(set.maxLag).I16(set.extraWord).I32(set.extraValue).U8(set.all);
        out.I32(int(set.items.size()));
        for (const CalcColumnItem& item : set.items) {
            out.String(item.name).I32(item.type).I16(item.period);
            out.String(item.line).U8(quint8(item.condition.kind));
            out.String(item.condition.first).String(item.condition.second);
        }
    }
}

} // namespace kav
