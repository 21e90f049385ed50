// Formula texts and stored formulas come from users and from servers. Whatever they hold, compiling, evaluating and
// reading them must end with a result or an error.
//
// The first byte chooses what the rest is: a formula text in GBK, a stored formula, or a stored condition group.

#include "formula/conditions/calc_items.h"
#include "formula/language/evaluator.h"
#include "formula/language/host_tables.h"
#include "platform/archive.h"
#include "platform/gbk.h"

#include <cstddef>
#include <cstdint>

namespace kav {
namespace {

// Supplies what compiling and evaluating draw on besides the input: bars to calculate over, and
// host functions and formulas that an input can call by name.
struct Fixture {
    Fixture()
    {
        std::vector<KLineRecord> bars;
        // Dates run from 20240101 to 20240108 while the open rises from 1000 and the close falls
        // from 1010, so the two meet at 1005 on the sixth bar and have swapped places after it.
        for (int i = 0; i < 8; ++i)
            bars.push_back({.date = quint32(20240101 + i), .open = 1000 + i, .close = 1010 - i, .volume = 500});
        source.LoadDayRecords(bars, {.price = 100});
        HostTables& tables = GetHostTables();
        tables.AddFunction({"C", "C: close", 0, [](const FunctionCall& call) {
                                return EvalSeries(call.source.GetSeries(DayField::Close));
                            }});
        tables.AddFunction({"REF", "REF(X,N)", 2, [](const FunctionCall& call) { return call.Series(0); }});
        // The series handed back is the last argument, so three arguments read index 2. At least
        // one must be there, as none would give index -1.
        tables.AddFunction({"MAX", "MAX(X,...)", 1,
                            [](const FunctionCall& call) { return call.Series(int(call.arguments.size()) - 1); },
                            true});
        tables.AddFormula({"X", FormulaKind::Tech, "L:C*N;M:L+1;", {{"N", 2}}});
        // A formula that names its own output, then a pair that name each other: an input that
        // refers to them must still come to an end.
        tables.AddFormula({"SELF", FormulaKind::Tech, "L:\"SELF.L\";"});
        tables.AddFormula({"PING", FormulaKind::Tech, "L:\"PONG.L\";"});
        tables.AddFormula({"PONG", FormulaKind::Tech, "L:\"PING.L\"+1;"});
    }

    CQXDataSource source;
};

void CompileAndRun(const CExpression& expression, const CQXDataSource& source)
{
    const CompileResult result = expression.Compile();
    if (!result.formula)
        return;
    // One evaluator serves all outputs of the formula, so what one output leaves behind in it is
    // there for the next.
    FormulaEvaluator evaluator(result.formula, source);
    for (int output = 0; output < int(result.formula->outputs.size()); ++output) {
        FormulaLine line;
        evaluator.CalcToLine(output, line);
        evaluator.Attributes(output);
    }
}

} // namespace
} // namespace kav

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kav;
    // Built on the first input and kept for the run, so the host tables are filled once.
    static Fixture fixture;
    // The chooser byte is read below, and the size less one would wrap around for an empty input.
    if (size == 0)
        return 0;
    const QByteArrayView rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    // A byte of 4, for example, leaves 1 and picks a stored formula.
    switch (data[0] % 3) {
    case 0: CompileAndRun(CExpression{.text = FromGbk(rest)}, fixture.source); break;
    case 1: {
        ArchiveReader in(rest);
        if (const std::optional<CExpression> expression = CExpression::Read(in))
            CompileAndRun(*expression, fixture.source);
        break;
    }
    default: {
        ArchiveReader in(rest);
        // A group that could be read is written again, not evaluated.
        if (const std::optional<CalcItemGroup> group = CalcItemGroup::Read(in)) {
            ArchiveWriter out;
            group->Write(out);
        }
    }
    }
    return 0;
}
