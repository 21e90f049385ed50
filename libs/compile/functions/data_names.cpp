/*
 * Makes the fields of the bars, and data items chosen by number, callable from formulas by name.
 * Field names come from a table and take no argument; the other functions are entered one by one.
 * Every evaluator passes its request on to the call's data source and keeps nothing itself.
 */
#include "libs/compile/functions/functions.h"

namespace kav {
namespace {

// Unpacked by position in the registration loop, so the order of the members matters there.
struct DataName {
    const char* name;
    const char* meaning;
    DayField field;
};

// A short form needs a row of its own: O and OPEN are separate functions that read the same field.
constexpr DataName kDataNames[] = {
    {"OPEN", "开盘价", DayField::Open},      {"O", "开盘价", DayField::Open},
    {"HIGH", "最高价", DayField::High},      {"H", "最高价", DayField::High},
    {"LOW", "最低价", DayField::Low},        {"L", "最低价", DayField::Low},
    {"CLOSE", "收盘价", DayField::Close},    {"C", "收盘价", DayField::Close},
    {"VOL", "成交量(手)", DayField::Volume}, {"V", "成交量(手)", DayField::Volume},
    {"AMOUNT", "成交额", DayField::Amount},  {"DATE", "日期", DayField::Date},
    {"OPENINT", "持仓量", DayField::Extra},
};

} // namespace

void RegisterDataNames(HostTables& tables)
{
    for (const auto& [name, meaning, field] : kDataNames) {
        // `field` is captured by value, since the loop variable is gone by the time a formula
        // calls the function.
        tables.AddFunction({name, QString("%1: %2").arg(name, meaning), 0,
                            [field](const FunctionCall& call) { return EvalSeries(call.source.GetSeries(field)); }});
    }
    // A single number, not one value for each bar.
    tables.AddFunction({"CAPITAL", "CAPITAL: 流通股本(手)", 0,
                        [](const FunctionCall& call) { return EvalSeries(call.source.GetCirculatingShares()); }});
    tables.AddFunction({"FINANCE", "FINANCE(N): 编号为N的财务数据, 如11151是总股本", 1,
                        [](const FunctionCall& call) { return EvalSeries(call.source.GetFinanceValue(call.Int(0))); }});
    tables.AddFunction({"QUOTE", "QUOTE(N): 编号为N的即时行情数据", 1,
                        [](const FunctionCall& call) { return EvalSeries(call.source.GetQuoteValue(call.Int(0))); }});
    tables.AddFunction({"EXTDATA", "EXTDATA(N): 编号为N的大单统计数据", 1, [](const FunctionCall& call) {
                            return EvalSeries(call.source.GetExtendedSeries(call.Int(0)));
                        }});
}

} // namespace kav
