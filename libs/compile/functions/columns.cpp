/*
 * Computes, for every bar, a figure over a window of bars that ends there. Length reads N,
 * ForEachInterval turns a bar into the first and last index of its window, and each figure
 * supplies the arithmetic. Figures that prepare something for all bars at once, such as running
 * totals, are functions over the whole series; those that need just one window can be registered
 * through Interval. At, Sums, Extreme and Percent all answer no-data when their input is missing,
 * and the figures pass that on.
 */
#include "libs/compile/functions/functions.h"

// The column functions of the analysis reports: each answers, at every bar, a figure over the N bars that end there
// (the interval). The reports read the value at their end bar; in interval mode they pass the interval's bar count.

namespace kav {
namespace {

/// Shares in one lot of the volume figures.
constexpr double kSharesPerLot = 100;

/// The bars of one day field.
std::span<const double> Field(const FunctionCall& call, DayField field)
{
    const SharedSeries series = call.source.GetSeries(field);
    // A field that the source lacks becomes an empty span, for which At, Sums and Extreme answer
    // no-data.
    return series ? series->Values() : std::span<const double>();
}

// Indexes outside the span are expected: Change asks for bar -1 when the interval starts at bar 0,
// and a field may be shorter than the bar count.
double At(std::span<const double> values, int bar)
{
    return bar >= 0 && bar < int(values.size()) ? values[bar] : kFormulaNoData;
}

/// The interval's length: at least one bar.
int Length(const FunctionCall& call)
{
    // An N of 0 or less counts as 1, so `last - first + 1` is at least 1 and can be divided by.
    return call.arguments.empty() ? 1 : std::max(1, call.Int(0));
}

/// `valueOf(first, last)` for the interval of each bar whose first bar exists; the others get no value.
FormulaSeries ForEachInterval(const FunctionCall& call, auto valueOf)
{
    const int length = Length(call);
    return ForEachBar(call,
                      [&](int bar) { return bar + 1 < length ? kFormulaNoData : valueOf(bar + 1 - length, bar); });
}

/// Sums of a field over intervals, from running totals: a gap in the data ends the sums that span it.
class Sums {
public:
    // Entry i covers the bars before bar i, so there is one entry more than there are values, and
    // entry 0 stays 0.
    explicit Sums(std::span<const double> values) : m_totals(values.size() + 1), m_gaps(values.size() + 1)
    {
        for (size_t bar = 0; bar < values.size(); ++bar) {
            const bool valid = IsValidValue(values[bar]);
            // A gap adds 0 to the total, which keeps the totals usable for intervals that start
            // after it.
            m_totals[bar + 1] = m_totals[bar] + (valid ? values[bar] : 0);
            m_gaps[bar + 1] = m_gaps[bar] + (valid ? 0 : 1);
        }
    }

    // Both ends are inclusive, and the cost does not depend on the length. Values 3, 5, no-data, 2
    // give totals 0, 3, 8, 8, 10 and gap counts 0, 0, 0, 1, 1. Bars 0 to 1 sum to 8 - 0 = 8; for
    // bars 1 to 3 the gap count goes from 0 to 1, so there is no value.
    double operator()(int first, int last) const
    {
        // The range checks must come first, as they guard the indexing of `m_gaps`.
        // VolumeRatioChange relies on them for intervals that would start before bar 0.
        if (first < 0 || first > last || last + 1 >= int(m_totals.size()) || m_gaps[last + 1] != m_gaps[first])
            return kFormulaNoData;
        return double(m_totals[last + 1] - m_totals[first]);
    }

private:
    // Where long double is wider than double, less precision is lost when one large total is taken
    // from another.
    std::vector<long double> m_totals;
    std::vector<int> m_gaps;
};

// Scans the interval bar by bar and passes over gaps, unlike Sums: a missing bar narrows the
// search instead of voiding the result. No-data comes back only if no bar has a value.
double Extreme(std::span<const double> values, int first, int last, bool highest)
{
    double found = kFormulaNoData;
    for (int bar = first; bar <= last; ++bar) {
        const double value = At(values, bar);
        if (IsValidValue(value) && (!IsValidValue(found) || (highest ? value > found : value < found)))
            found = value;
    }
    return found;
}

double Percent(double part, double whole)
{
    // A whole of 0 gives no-data instead of an infinity.
    return IsValidValue(part) && IsValidValue(whole) && whole != 0 ? part / whole * 100 : kFormulaNoData;
}

/// The close before the interval: the change is measured from it.
double Change(const FunctionCall& call, int first, int last)
{
    const std::span<const double> close = Field(call, DayField::Close);
    // Even N = 1 needs the bar before, so bar 0 has no change. A close of 10 before the interval
    // and 11 at its end give 10.
    const double before = At(close, first - 1);
    // Checking the last close through At also makes the direct `close[last]` valid.
    return IsValidValue(before) && IsValidValue(At(close, last)) ? Percent(close[last] - before, before)
                                                                 : kFormulaNoData;
}

FormulaSeries Strength(const FunctionCall& call)
{
    const std::span<const double> close = Field(call, DayField::Close);
    const Sums sums(close);
    return ForEachInterval(call, [&](int first, int last) {
        const double sum = sums(first, last);
        const double average = IsValidValue(sum) ? sum / (last - first + 1) : kFormulaNoData;
        // A valid average implies that every close in the interval exists, `close[last]` included.
        // Closes of 9, 10 and 11 average 10, so the strength is 10.
        return IsValidValue(average) ? Percent(close[last] - average, average) : kFormulaNoData;
    });
}

FormulaSeries Turnover(const FunctionCall& call)
{
    const double shares = call.source.GetCirculatingShares();
    const Sums volume(Field(call, DayField::Volume));
    // Volume and circulating shares are both counted in lots, so no conversion is needed here.
    return ForEachInterval(call, [&](int first, int last) { return Percent(volume(first, last), shares); });
}

FormulaSeries IntervalSum(const FunctionCall& call, DayField field)
{
    // The totals are built once per call; each bar then costs one subtraction.
    const Sums sums(Field(call, field));
    return ForEachInterval(call, [&](int first, int last) { return sums(first, last); });
}

FormulaSeries Oscillation(const FunctionCall& call)
{
    return ForEachInterval(call, [&](int first, int last) {
        const double high = Extreme(Field(call, DayField::High), first, last, true);
        const double low = Extreme(Field(call, DayField::Low), first, last, false);
        // Measured against the low: a high of 12 and a low of 10 give 20.
        return IsValidValue(high) && IsValidValue(low) ? Percent(high - low, low) : kFormulaNoData;
    });
}

FormulaSeries MarketShare(const FunctionCall& call)
{
    const double shares = call.source.GetCirculatingShares();
    const Sums amount(Field(call, DayField::Amount));
    return ForEachInterval(call, [&](int first, int last) {
        const double close = At(Field(call, DayField::Close), last);
        // The whole capital is valued at the interval's last close, however long the interval is.
        // 1000 lots at 10 are worth 1000 * 100 * 10 = 1000000, so an amount of 50000 gives 5.
        const double value =
            IsValidValue(shares) && IsValidValue(close) ? shares * kSharesPerLot * close : kFormulaNoData;
        return Percent(amount(first, last), value);
    });
}

FormulaSeries VolumeRatioChange(const FunctionCall& call)
{
    const int length = Length(call);
    const Sums volume(Field(call, DayField::Volume));
    return ForEachInterval(call, [&](int first, int last) {
        const double now = volume(first, last);
        // The equally long interval just before this one: for N = 5, bar 9 compares bars 5 to 9
        // with bars 0 to 4. Bars 4 to 8 get no value, as their earlier interval would begin below
        // 0.
        const double before = volume(first - length, first - 1);
        // A plain ratio, not a percentage: twice the volume gives 2.
        return IsValidValue(now) && IsValidValue(before) && before != 0 ? now / before : kFormulaNoData;
    });
}

/// The date of the bar, shown as text.
FormulaSeries IntervalDate(const FunctionCall& call, bool begin)
{
    call.resultCode = call_result::kCodeText;
    // For N = 1 the first and last bar coincide, so both date functions give the same date.
    return ForEachInterval(call,
                           [&](int first, int last) { return At(Field(call, DayField::Date), begin ? first : last); });
}

FormulaFunction Interval(const char* name, const char* usage, auto valueOf)
{
    // `valueOf` is captured by value because the returned entry is called after this function has
    // ended.
    return {name, usage, 1, [valueOf](const FunctionCall& call) {
                return EvalSeries(
                    ForEachInterval(call, [&](int first, int last) { return valueOf(call, first, last); }));
            }};
}

} // namespace

void RegisterColumns(HostTables& tables)
{
    // Functions that already produce a whole series are wrapped directly; passing them through
    // Interval would run the loop over the bars twice.
    tables.AddFunction({"QIANGDU", "QIANGDU(N): 收盘价相对N日平均收盘价的强度(%)", 1,
                        [](const FunctionCall& call) { return EvalSeries(Strength(call)); }});
    tables.AddFunction(Interval("ZHANGDIEFUDU", "ZHANGDIEFUDU(N): N日涨跌幅度(%)", Change));
    tables.AddFunction({"HUANSHOULV", "HUANSHOULV(N): N日换手率(%)", 1,
                        [](const FunctionCall& call) { return EvalSeries(Turnover(call)); }});
    // Reads the first bar alone: if its open is missing the result is no-data, even when later
    // bars have one.
    tables.AddFunction(
        Interval("BetweenOpen", "BetweenOpen(N): N日区间的开盘价",
                 [](const FunctionCall& call, int first, int) { return At(Field(call, DayField::Open), first); }));
    tables.AddFunction(
        Interval("BetweenClose", "BetweenClose(N): N日区间的收盘价",
                 [](const FunctionCall& call, int, int last) { return At(Field(call, DayField::Close), last); }));
    tables.AddFunction(
        Interval("BetweenLow", "BetweenLow(N): N日区间的最低价", [](const FunctionCall& call, int first, int last) {
            return Extreme(Field(call, DayField::Low), first, last, false);
        }));
    tables.AddFunction(
        Interval("BetweenHigh", "BetweenHigh(N): N日区间的最高价", [](const FunctionCall& call, int first, int last) {
            return Extreme(Field(call, DayField::High), first, last, true);
        }));
    tables.AddFunction({"BetweenVol", "BetweenVol(N): N日区间的成交量", 1,
                        [](const FunctionCall& call) { return EvalSeries(IntervalSum(call, DayField::Volume)); }});
    tables.AddFunction({"BetweenAmount", "BetweenAmount(N): N日区间的成交额", 1,
                        [](const FunctionCall& call) { return EvalSeries(IntervalSum(call, DayField::Amount)); }});
    tables.AddFunction({"ZHENGDANGFUDU", "ZHENGDANGFUDU(N): N日区间的震荡幅度(%)", 1,
                        [](const FunctionCall& call) { return EvalSeries(Oscillation(call)); }});
    tables.AddFunction({"BetweenShiChangBiLi", "BetweenShiChangBiLi(N): N日区间成交额占流通市值的比例(%)", 1,
                        [](const FunctionCall& call) { return EvalSeries(MarketShare(call)); }});
    tables.AddFunction({"LIANGBIFUDU", "LIANGBIFUDU(N): N日成交量与之前N日成交量之比", 1,
                        [](const FunctionCall& call) { return EvalSeries(VolumeRatioChange(call)); }});
    tables.AddFunction({"BETWEENBEGINDATE", "BETWEENBEGINDATE(N): N日区间的开始日期", 1,
                        [](const FunctionCall& call) { return EvalSeries(IntervalDate(call, true)); }});
    tables.AddFunction({"BETWEENENDDATE", "BETWEENENDDATE(N): N日区间的结束日期", 1,
                        [](const FunctionCall& call) { return EvalSeries(IntervalDate(call, false)); }});
}

} // namespace kav
