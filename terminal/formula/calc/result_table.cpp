/*
 * Computes report columns: formula-language functions whose results land in a table keyed by
 * column id. Registration gives an item its place in the table and announces the columns to the
 * window; the compute calls then run the item's function over a data source and store a number or
 * a text under its id. The overloads without a source take the running calculation's, so they
 * return -1 on a thread that has none.
 */
#include "formula/calc/result_table.h"

#include "formula/calc/formula_calc.h"

#include "foundation/codes/code_table.h"
#include "platform/numbers.h"

namespace kav {

int CalcResultTable::AddColumn(int id, const QString& name)
{
    columns.push_back({id, name});
    return id;
}

// Callers run this before each stock, because a computation without a valid value stores nothing
// and would leave the previous stock's value standing.
void CalcResultTable::ResetValues()
{
    for (auto& [id, number] : numbers)
        number = {};
    for (auto& [id, text] : texts)
        text.clear();
}

double CalcResultTable::Number(int id) const
{
    // Unlike operator[], find adds no entry for an id that has no number.
    const auto found = numbers.find(id);
    return found == numbers.end() ? kFormulaNoData : found->second.value;
}

bool CalcResultTable::RegisterColumns(std::vector<FormulaCalcItem>& items, int& counter,
                                      const std::function<void(const ColumnRegistration&)>& send)
{
    // With the counter at 7, three items get 7, 8 and 9, and 10 goes out as the last id.
    for (FormulaCalcItem& item : items)
        item.id = counter++;
    return RegisterColumnsKeepIds(items, counter, send);
}

bool CalcResultTable::RegisterColumnsKeepIds(const std::vector<FormulaCalcItem>& items,
                                             const std::function<void(const ColumnRegistration&)>& send)
{
    // back() needs a non-empty vector; the 0 for no items is not sent, since the called overload
    // returns first.
    return RegisterColumnsKeepIds(items, items.empty() ? 0 : items.back().id, send);
}

bool CalcResultTable::RegisterColumnsKeepIds(const std::vector<FormulaCalcItem>& items, int lastId,
                                             const std::function<void(const ColumnRegistration&)>& send)
{
    if (items.empty())
        return false;
    for (const FormulaCalcItem& item : items)
        AddColumn(item.id, item.name);
    if (send)
        send(ColumnRegistration{lastId, items.front().id, columns});
    return true;
}

const CQXDataSource* CalcHost::GetCurrentDataSource() const
{
    return GetCalcDataSource();
}

void FormulaCalcItem::Assign(const FormulaCalcItem& source)
{
    id = source.id;
    name = source.name;
    function = source.function;
    arguments = source.arguments;
}

int FormulaCalcItem::Compute(CalcResultTable& table, int endBar) const
{
    static const CalcHost host;
    const CQXDataSource* source = host.GetCurrentDataSource();
    return source ? Compute(table, *source, endBar) : -1;
}

int FormulaCalcItem::ComputeForBlock(CalcResultTable& table, std::span<const StockCode> members) const
{
    static const CalcHost host;
    const CQXDataSource* source = host.GetCurrentDataSource();
    return source ? ComputeForBlock(table, *source, members) : -1;
}

int FormulaCalcItem::Compute(CalcResultTable& table, const CQXDataSource& source, int endBar) const
{
    if (!function || !function->callable)
        return -1;
    const FunctionCall call{arguments, source};
    // The result code belongs to the call object, so it is read only after callable has returned.
    const double value = function->callable(call).At(endBar);
    if (!IsValidValue(value))
        return call.resultCode;
    if (call.resultCode == call_result::kCodeText)
        table.SetText(id, FixedText(value, 0));
    else
        table.SetNumber(id, value);
    return call.resultCode;
}

int FormulaCalcItem::ComputeForBlock(CalcResultTable& table, const CQXDataSource& source,
                                     std::span<const StockCode> members) const
{
    if (!function || !function->callable)
        return -1;
    const FunctionCall call{arguments, source, members};
    const double value = function->callable(call).Last();
    // With these two codes the value itself is the answer; the caller gets kPlain for both, even
    // when no valid value was there to store.
    if (call.resultCode == call_result::kBlockValue || call.resultCode == call_result::kBlockValue2) {
        if (IsValidValue(value))
            table.SetNumber(id, value);
        return call_result::kPlain;
    }
    // An invalid value becomes -1 and stores nothing; with five members, only 0 to 4 name one.
    const int index = IsValidValue(value) ? TruncateToInt(value) : -1;
    if (index >= 0 && index < std::ssize(members)) {
        const std::optional<StockRecord> record = CopyStockRecord(members[index]);
        table.SetText(id, record ? record->name : members[index].GetCode());
    }
    return call.resultCode;
}

} // namespace kav
