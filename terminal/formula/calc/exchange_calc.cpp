#include "formula/calc/calc_run.h"

#include "foundation/system/run_log.h"

namespace kav {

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
        const std::vector<KLineRecord> all = provider.ReadBars(request.stock, request.period);
        if (all.empty())
            return ExchangeRequest::NoData;
        const int end = LowerBoundByDate(request.endDate, all);
        int start = FindRecordByDate(request.startDate, all, 1);
        if (start < 0 || start > end)
            start = 0;
        if (end <= 0)
            return ExchangeRequest::NoData;
        const auto bars = std::span(all).first(std::min(end + 1, int(all.size())));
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
        source.LoadDayRecords(bars, {.price = provider.PriceUnit(request.stock)}, false, request.loadKind);
        ConditionState state(item);
        const ConditionContext context{.formulas = formulas, .source = source};
        const int last = state.EvaluateCondition(context, int(bars.size()));
        if (last < 1 || !state.Line(1))
            return ExchangeRequest::NotEvaluated;
        for (int which = 1; which <= 3; ++which) {
            if (const EvalSeries* line = state.Line(which)) {
                std::vector<double> values;
                for (int bar = start; bar < int(bars.size()); ++bar)
                    values.push_back(line->At(bar));
                CopySeriesValues(&request, values.data(), int(values.size()), which - 1);
            }
        }
        return ExchangeRequest::Done;
    } catch (const std::exception& error) {
        LogError(log_module::kFormula, ".\\FormulaCalc", QString("QevExchCalc other Exception: %1").arg(error.what()));
        return ExchangeRequest::CopyFailed;
    }
}

} // namespace kav
