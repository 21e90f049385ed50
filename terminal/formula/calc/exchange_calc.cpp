/*
 * Answers a single request on the calling thread: it reads the stock's bars, cuts them at the end
 * date, evaluates one formula over them and copies up to three lines into the request's outputs.
 * The status tells at which stage it stopped, and an exception is logged and answered as a failed
 * copy.
 */
#include "formula/calc/calc_run.h"

#include "foundation/system/run_log.h"

namespace kav {
namespace {

/// A line without data is missing, or a series that came out empty.
bool HasData(const EvalSeries* line)
{
    return line && (line->IsSeries() || IsValidValue(line->Scalar()));
}

} // namespace

// Replaces the chosen output as a whole; any index other than 1 or 2 goes to output 0.
int CopySeriesValues(ExchangeRequest* record, const double* values, int count, int which)
{
    if (!record || !values || count < 0)
        return 0;
    std::vector<double>& output = record->outputs[which == 1 || which == 2 ? which : 0];
    output.assign(values, values + count);
    return 1;
}

ExchangeRequest::Status ExchangeCalc(ExchangeRequest& request, FormulaDataProvider* base)
{
    try {
        if (!GetPeriodName(request.period))
            return ExchangeRequest::BadRequest;
        CalcDataProvider provider(base);
        const std::vector<KLineRecord> all = provider.ReadBars(request.stock, request.period, request.readOption);
        if (all.empty())
            return ExchangeRequest::NoData;
        const int end = LowerBoundByDate(request.endDate, all);
        // A start date after the last bar or past the end falls back to the first bar.
        int start = FindRecordByDate(request.startDate, all, 1);
        if (start < 0 || start > end)
            start = 0;
        if (end <= 0)
            return ExchangeRequest::NoData;
        // The bar found for the end date is included: with bars dated 10, 20 and 30 and an end
        // date of 20, end is 1 and two bars remain.
        const auto bars = std::span(all).first(std::min(end + 1, int(all.size())));
        // Tells the caller where the outputs begin: element i of an output belongs to bar start +
        // i.
        request.firstRecord = start;

        const CalcColumnItem item{request.formulaName,
                                  int(request.formulaKind),
                                  qint16(request.period),
                                  request.line,
                                  {ConditionKind::None, request.first, request.second}};
        CalcFormulas formulas;
        formulas.Add(item);
        CQXDataSource source(&provider);
        source.SetStockInfo(request.stock, request.period);
        source.LoadFinanceBlock(request.stock);
        source.LoadDayRecords(bars, {.price = provider.PriceUnit(request.stock)}, false, request.loadKind);
        ConditionState state(item);
        const ConditionContext context{.formulas = formulas, .source = source};
        // The formula runs over the bars before the start too, so its look-back has their history;
        // only the copying begins at the start.
        const int last = state.EvaluateCondition(context, int(bars.size()));
        const EvalSeries* first = state.Line(1);
        // An index below 1 means that fewer than two bars were there or the formula could not be
        // prepared.
        if (last < 1 || !HasData(first))
            return ExchangeRequest::NotEvaluated;
        for (int which = 1; which <= 3; ++which) {
            const EvalSeries* line = state.Line(which);
            // The first line is always copied; the others only when the formula has them with data.
            if (which > 1 && !HasData(line))
                continue;
            std::vector<double> values;
            for (int bar = start; bar < int(bars.size()); ++bar)
                values.push_back(line->At(bar));
            if (!CopySeriesValues(&request, values.data(), int(values.size()), which - 1))
                return ExchangeRequest::CopyFailed;
        }
        return ExchangeRequest::Done;
    } catch (...) {
        LogCalcException("QevExchCalc other Exception: %s");
        return ExchangeRequest::CopyFailed;
    }
}

} // namespace kav
