/*
 * Makes test data that is the same on every run: day bars, a share's quote and a small set of
 * formulas. Prices are whole thousandths, so 10'000 stands for 10.000. SampleFormulas puts its own
 * functions and formulas into the global host tables, where a chart finds them by name. It must
 * therefore exist before a chart computes its indicators.
 */
#pragma once

#include "chart/kline/data/date_keys.h"
#include "comm/records/quotes.h"
#include "formula/language/host_tables.h"
#include "foundation/time/dates.h"

#include <cmath>
#include <vector>

namespace kav {

// All four prices are equal, so the bar has neither body nor shadows, and the amount stays 10
// whatever the volume.
inline KLineRecord FlatBar(std::uint32_t date, int price, std::uint32_t volume = 100)
{
    return {date, price, price, price, price, 10, volume};
}

/// Wavy day bars around 10.000, one for each weekday up to `lastDay`.
inline std::vector<KLineRecord> SampleDayBars(int count, int lastDay = 20240105)
{
    std::vector<KLineRecord> bars(count);
    // The bars are filled from the back: age 0 is `lastDay` itself, at the last index, and each
    // step goes one weekday back. Dates thus rise with the index.
    for (int age = 0, day = lastDay; age < count; ++age, day = GetPreviousWeekday(day)) {
        // A price depends on the age alone, so series of different lengths that end on the same
        // day share their newest bars. A bar opens at the close of the bar before it.
        const auto priceAt = [](int at) { return 10'000 + int(1500 * std::sin(at / 11.0) + 250 * std::sin(at * 1.3)); };
        const int open = priceAt(age + 1);
        const int close = priceAt(age);
        bars[count - 1 - age] = {std::uint32_t(day),
                                 open,
                                 std::max(open, close) + 80,
                                 std::min(open, close) - 80,
                                 close,
                                 50'000,
                                 std::uint32_t(20'000 + age * 7919 % 30'000)};
    }
    return bars;
}

/// A share's quote, with the volume in shares and the amount in yuan.
inline RealTimeEntry SampleQuote(const StockCode& code, int latest, std::uint32_t volume, int minute = 240)
{
    // The high is never under 10'200 and the low is fixed at 9'900, so `latest` should not be less
    // than that.
    const StockQuoteRecord quote{10'000, std::max(latest, 10'200), 9'900, latest, volume, float(volume) * 10};
    return {code, {.minute = std::uint16_t(minute)}, QuoteRecord::Of(quote)};
}

/// Small stand-ins for the formula library's MA, VOL, MACD and KDJ, for the life of the object.
class SampleFormulas {
public:
    // Takes the tables out whole and leaves empty ones, so nothing registered earlier shows in a
    // test; the destructor puts them back.
    SampleFormulas() : m_before(std::exchange(GetHostTables(), {}))
    {
        AddField("CLOSE", DayField::Close);
        AddField("VOL", DayField::Volume);
        GetHostTables().AddFunction({"MA", "", 2, Average});
        Add("MA", "MA1:MA(CLOSE,5);MA2:MA(CLOSE,10);", CExpression::MainChart);
        Add("VOL", "V:VOL,4;MA1:MA(VOL,5);");
        Add("MACD", "DIF:MA(CLOSE,S)-MA(CLOSE,L);DEA:MA(DIF,9);", CExpression::SubChart, {{"S", 12}, {"L", 26}});
        Add("KDJ", "K:CLOSE-MA(CLOSE,3);");
    }
    ~SampleFormulas() { GetHostTables() = std::move(m_before); }
    Q_DISABLE_COPY_MOVE(SampleFormulas)

    static void Add(const QString& name, const QString& text, quint32 flags = CExpression::SubChart,
                    std::vector<CNumericValue> parameters = {})
    {
        GetHostTables().AddFormula({.name = name,
                                    .kind = FormulaKind::Tech,
                                    .text = text,
                                    .parameters = std::move(parameters),
                                    .flags = flags | CExpression::Common});
    }
    /// A sub-chart indicator of a formula group.
    static void AddToGroup(const QString& group, const QString& name, const QString& text)
    {
        GetHostTables().AddFormula({.name = name,
                                    .kind = FormulaKind::Tech,
                                    .text = text,
                                    .flags = CExpression::SubChart | CExpression::Common,
                                    .group = group});
    }

private:
    static void AddField(const QString& name, DayField field)
    {
        GetHostTables().AddFunction(
            {name, "", 0, [field](const FunctionCall& call) { return EvalSeries(call.source.GetSeries(field)); }});
    }

    static EvalSeries Average(const FunctionCall& call)
    {
        const int length = call.Int(1);
        FormulaSeries result(call.source.BarCount());
        double sum = 0;
        // Leading bars without a value are passed over and `run` counts from the first valid one.
        // With MA(CLOSE,26) valid from bar 25, MA(DIF,9) begins at bar 33. The values must have no
        // gap after that, since the one taken out is found by its distance in bars.
        for (int bar = 0, run = 0; bar < result.Count(); ++bar) {
            if (!IsValidValue(call.arguments[0].At(bar)))
                continue;
            sum += call.arguments[0].At(bar) - (++run > length ? call.arguments[0].At(bar - length) : 0);
            if (run >= length)
                result[bar] = sum / length;
        }
        return result;
    }

    HostTables m_before;
};

} // namespace kav
