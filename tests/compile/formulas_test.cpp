/*
 * Compiles short formula texts, runs them over small hand-made bars and compares the values, drawn
 * items, attributes and error messages with figures worked out by hand or by a second method. Most
 * tests go the same way: bars are loaded into the fixture's data source, a CExpression is
 * compiled, and a FormulaEvaluator reads one output line by its zero-based index. Others save,
 * delete and reload formulas, where the state shared between steps is the table behind
 * GetHostTables and the files under the temporary home. Two small providers stand in for market
 * data when a formula looks beyond its own bars.
 */
#include "formula/calc/calc_request.h"
#include "formula/calc/result_table.h"
#include "formula/data/data_source.h"
#include "formula/language/evaluator.h"
#include "formula/language/host_tables.h"
#include "formula/language/scanner.h"
#include "foundation/records/kline_record.h"
#include "foundation/settings/data_paths.h"
#include "libs/compile/store/formula_store.h"
#include "libs/compile/store/formula_text.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/numbers.h"
#include "tests/support/market_data.h"
#include "tests/support/temp_home.h"
#include "uikit/library/compile_library.h"

#include <gmock/gmock.h>

#include <bit>
#include <cmath>

namespace kav {
namespace {

// An ordinary number marks a bar without a value. The tests compare it with ==, so it has to equal
// itself, which a NaN would not.
constexpr double kNone = kFormulaNoData;
constexpr quint32 kNone32 = 2147483647; ///< a missing volume in a record

// gtest builds a new fixture object for each test, so bars loaded by one test are not seen by the
// next. If the library fails to load, the fatal assertion in SetUp keeps the test body from
// running.
class Formulas : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadFormulaLibrary()); }

    // Gives the first output line as one number per bar. A text that does not compile is recorded
    // as a failure but does not stop the caller, because ASSERT macros cannot be used in a
    // function that returns a value; an empty EvalSeries is then read instead.
    std::vector<double> Evaluate(const QString& text)
    {
        const CompileResult compiled = CExpression{.name = "T", .kind = FormulaKind::Tech, .text = text}.Compile();
        EXPECT_TRUE(compiled.formula) << qPrintable(text);
        std::vector<double> values;
        const EvalSeries result = compiled.formula ? FormulaEvaluator(compiled.formula, source).Value(0) : EvalSeries();
        for (int bar = 0; bar < source.BarCount(); ++bar)
            values.push_back(result.At(bar));
        return values;
    }

    /// The value of the formula's first line, with what is attached to its bars.
    EvalSeries EvaluateSeries(const QString& text, const CQXDataSource& over)
    {
        const CompileResult compiled = CExpression{.name = "T", .kind = FormulaKind::Tech, .text = text}.Compile();
        EXPECT_TRUE(compiled.formula) << qPrintable(text);
        return compiled.formula ? FormulaEvaluator(compiled.formula, over).Value(0) : EvalSeries();
    }

    // Loads one bar per close and leaves the other fields at their defaults, so formulas over V, H
    // or L need bars of their own. The size is read before the push, so the first date is
    // 20240101.
    void LoadCloses(std::initializer_list<int> closes)
    {
        std::vector<KLineRecord> bars;
        for (int close : closes)
            bars.push_back({.date = quint32(20240101 + bars.size()), .close = close});
        source.LoadDayRecords(bars);
    }

    // Declared before the data source and built with the fixture, so it exists before SetUp loads
    // the library and is destroyed after the source.
    TempHome home;
    CQXDataSource source;
};

/// Answers for two stocks, one of Shanghai and one of Shenzhen, whose closes are 10 and 4 on every day.
struct TwoStocks : FormulaDataProvider {
    std::optional<StockCode> FindStock(const QString& code) override
    {
        // The exchange number goes with the code: 0x1201 for 000001 and 0x1101 for 600000. Other
        // codes give no stock.
        if (code == "000001")
            return StockCode{0x1201, code};
        // The explicit std::optional gives both branches a common type; a bare StockCode and
        // std::nullopt have none.
        return code == "600000" ? std::optional(StockCode{0x1101, code}) : std::nullopt;
    }
    // Period and count are ignored: the caller gets the same three bars whatever it asks for.
    std::vector<KLineRecord> ReadBars(const StockCode& stock, Period, int) override
    {
        std::vector<KLineRecord> bars;
        for (quint32 day = 0; day < 3; ++day)
            bars.push_back({.date = 20240101 + day, .close = stock.GetCode() == "600000" ? 10 : 4});
        return bars;
    }
    int PriceUnit(const StockCode&) override { return 1; }
    double FinanceValue(const StockCode&, int) override { return kFormulaNoData; }
    std::optional<FinanceRecord> FinanceBlock(const StockCode&) override { return std::nullopt; }
    double QuoteValue(const StockCode&, int) override { return kFormulaNoData; }
};

TEST_F(Formulas, FunctionsFollowTheirDefinitions)
{
    // The closes fall, rise over two bars and fall again, so each window of two holds a change and
    // the level 5 is crossed upwards once, from 2 to 6 at bar 2.
    LoadCloses({4, 2, 6, 8, 1});

    // EMA(C,3) weighs the new close by 2/(3+1): 4, (4+2)/2=3, (3+6)/2=4.5, (4.5+8)/2=6.25,
    // (6.25+1)/2=3.625. STDP and AVEDEV agree over two bars, as both are half the difference: 8
    // and 1 give 3.5. MA has no value until its window is full, while HHV and COUNT use the bars
    // there are. In C-REF(C,C>5) the condition itself is the offset, 0 or 1: 6-2=4 at bar 2, but
    // 1-1=0 at bar 4.
    const std::pair<const char*, std::vector<double>> cases[] = {
        {"MA(C,2)", {kNone, 3, 4, 7, 4.5}},
        {"MA(REF(C,1),2)", {kNone, kNone, 3, 4, 7}},
        {"MA(C,0)", {kNone, kNone, kNone, kNone, kNone}},
        {"EMA(C,3)", {4, 3, 4.5, 6.25, 3.625}},
        {"SUM(C,0)", {4, 6, 12, 20, 21}},
        {"HHV(C,2)", {4, 4, 6, 8, 8}},
        {"LLV(C,0)", {4, 2, 2, 2, 1}},
        {"COUNT(C>3,2)", {1, 1, 1, 2, 1}},
        {"STDP(C,2)", {kNone, 1, 2, 1, 3.5}},
        {"AVEDEV(C,2)", {kNone, 1, 2, 1, 3.5}},
        {"CROSS(C,5)", {0, 0, 1, 0, 0}},
        {"REF(C,BARSLAST(C=2))", {kNone, 2, 2, 2, 2}},
        {"IF(C>5,MAX(C,7),ABS(0-C))", {4, 2, 7, 8, 1}},
        {"-C+1", {-5, -3, -7, -9, -2}},
        // Earlier values, greater and lesser values and magnitudes among operators, which work them out together.
        {"MAX(C-REF(C,1),0)", {kNone, 0, 4, 2, 0}},
        {"ABS(REF(C,2)-C)+1", {kNone, kNone, 3, 7, 6}},
        {"MIN(REF(C,1),C)*2", {kNone, 4, 4, 12, 2}},
        {"C-REF(C,9)", {kNone, kNone, kNone, kNone, kNone}},
        {"C-REF(C,-1)", {kNone, kNone, kNone, kNone, kNone}},
        {"MAX(C,5)-MIN(3,C)", {2, 3, 3, 5, 4}},
        {"ABS(2-5)+C", {7, 5, 9, 11, 4}},
        {"C-REF(C,C>5)", {0, 0, 4, 2, 0}},
    };
    // Pointwise also requires equal lengths, and the tolerance applies to the no-data marker too,
    // so a 0 where a value should be missing fails.
    for (const auto& [text, expected] : cases)
        EXPECT_THAT(Evaluate(text), testing::Pointwise(testing::DoubleNear(1e-9), expected)) << text;
}

TEST_F(Formulas, TheReportColumnsMeasureTheIntervalThatEndsAtEachBar)
{
    // Each price field has its own distance from the close and the volumes grow by 10, so a column
    // that reads the wrong field or the wrong bar gives a different number.
    std::vector<KLineRecord> bars;
    const int closes[] = {10, 12, 9, 11, 15};
    // The casts to quint32 are required: brace initialisation refuses to narrow a non-constant
    // int.
    for (int i = 0; i < 5; ++i)
        bars.push_back({.date = quint32(20240101 + i),
                        .open = closes[i] - 1,
                        .high = closes[i] + 2,
                        .low = closes[i] - 2,
                        .close = closes[i],
                        .amount = 100 * (i + 1),
                        .volume = quint32(10 * (i + 1))});
    source.LoadDayRecords(bars);

    // For an interval of 2, ZHANGDIEFUDU compares with the close two bars back: 9 against 10 is
    // -10 at bar 2. QIANGDU compares with the mean of the interval's closes: 12 against
    // (10+12)/2=11 at bar 1. LIANGBIFUDU divides the interval's volume by that of the interval
    // before, so it needs four bars: (30+40)/(10+20) at bar 3. BetweenOpen(3) is the open of the
    // interval's first bar: 10-1=9 at bar 2.
    const std::pair<const char*, std::vector<double>> cases[] = {
        {"ZHANGDIEFUDU(2)", {kNone, kNone, -10, (11 - 12) / 12.0 * 100, (15 - 9) / 9.0 * 100}},
        {"QIANGDU(2)",
         {kNone, (12 - 11) / 11.0 * 100, (9 - 10.5) / 10.5 * 100, (11 - 10) / 10.0 * 100, (15 - 13) / 13.0 * 100}},
        {"BetweenOpen(3)", {kNone, kNone, 9, 11, 8}},
        {"BetweenClose(3)", {kNone, kNone, 9, 11, 15}},
        {"BetweenHigh(3)", {kNone, kNone, 14, 14, 17}},
        {"BetweenLow(3)", {kNone, kNone, 7, 7, 7}},
        {"BetweenVol(2)", {kNone, 30, 50, 70, 90}},
        {"ZHENGDANGFUDU(2)",
         {kNone, (14 - 8) / 8.0 * 100, (14 - 7) / 7.0 * 100, (13 - 7) / 7.0 * 100, (17 - 9) / 9.0 * 100}},
        {"LIANGBIFUDU(2)", {kNone, kNone, kNone, 70 / 30.0, 90 / 50.0}},
        {"BETWEENBEGINDATE(2)", {kNone, 20240101, 20240102, 20240103, 20240104}},
        // No circulating shares: no turnover.
        {"HUANSHOULV(1)", {kNone, kNone, kNone, kNone, kNone}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_THAT(Evaluate(text), testing::Pointwise(testing::DoubleNear(1e-9), expected)) << text;
}

// Joins several lines into one formula and checks each against the same expression compiled by
// itself, with references to earlier lines written out. Sharing work between averages must not
// change a single value.
TEST_F(Formulas, AveragesComputedTogetherAreThoseComputedAlone)
{
    std::vector<KLineRecord> bars;
    // 389 is prime and greater than 300, so the 300 closes are all different, between 1000 and
    // 1388. The volume repeats every 50 bars, which makes V>10 false for 11 bars and true for the
    // next 39. The dates are just rising numbers; they run up to 20240400.
    for (int i = 0; i < 300; ++i)
        bars.push_back({.date = quint32(20240101 + i), .close = 1000 + (i * 7919) % 389, .volume = quint32(i % 50)});
    source.LoadDayRecords(bars);
    // Values missing at the start and in between, lengths of one bar and of more bars than there are, a weight out of
    // range, averages of averages and of earlier lines.
    const QStringList many{
        "EMA(C,12)",
        "EMA(C,26)",
        "SMA(IF(V>10,C,REF(C,500)),6,1)",
        "SMA(REF(C,20),12,2)",
        "EMA(C,1)",
        "EMA(C,900)",
        "SMA(C,2,3)",
        "EMA(EMA(C,5),9)-EMA(C,3)",
        "SMA(MAX(C-REF(C,1),0),6,1)/SMA(ABS(C-REF(C,1)),6,1)*100",
        "EMA(A1,9)",
        "SMA(A1-A2,10,1)",
    };
    // Averages of earlier lines made of averages, of their sums and differences, of lines with missing values, and
    // of one value.
    const QStringList chained{
        "EMA(C,12)-EMA(C,26)",
        "EMA(A1,9)",
        "SMA(IF(V>10,C,REF(C,500)),6,1)",
        "EMA(A3,4)",
        "EMA(C,5)+SMA(REF(C,30),7,2)",
        "EMA(A5,900)",
        "EMA(A1,0)",
        "2*(A1-A2)",
        "SMA(MAX(C-REF(C,1),0),6,1)/SMA(MAX(C-REF(C,1),0),12,1)",
    };
    for (const QStringList& lines : {many, chained}) {
        QString together;
        // Line index 0 is named A1, index 1 A2 and so on, which is how later lines refer to
        // earlier ones.
        for (int line = 0; line < lines.size(); ++line)
            together += QString("A%1: %2;\n").arg(line + 1).arg(lines[line]);
        const CompileResult compiled = CExpression{.name = "T", .kind = FormulaKind::Tech, .text = together}.Compile();
        ASSERT_TRUE(compiled.formula);
        FormulaEvaluator evaluator(compiled.formula, source);
        for (int line = 0; line < lines.size(); ++line) {
            SCOPED_TRACE(lines[line].toStdString());
            QString alone = lines[line];
            // Goes from the latest name down to A1 for two reasons. A10 must be gone before A1 is
            // replaced, or its first two characters would match. And the text put in for A2 may
            // itself contain A1, which a later round then expands: in `chained`, 2*(A1-A2) first
            // gets (EMA(A1,9)), and then both A1 become the difference of the two averages. The
            // parentheses keep each inserted line a single operand.
            for (int earlier = line; earlier >= 1; --earlier)
                alone.replace(QString("A%1").arg(earlier), "(" + lines[earlier - 1] + ")");
            const EvalSeries expected = EvaluateSeries(alone, source);
            // One evaluator serves the lines in turn, so a line may draw on what earlier ones left
            // behind; the expected value comes from a fresh evaluator.
            const EvalSeries value = evaluator.Value(line);
            // A line may give a single value instead of a series, as an average of length 0 can.
            // Both ways must agree on that before the bars are compared.
            ASSERT_EQ(value.IsSeries(), expected.IsSeries());
            // Compares with == and no tolerance, so a difference in the order of the arithmetic
            // shows up as soon as it changes the rounding.
            if (value.IsSeries())
                EXPECT_TRUE(std::ranges::equal(value.Series().Values(), expected.Series().Values()));
        }
    }
}

// Rebuilds the window sums with a plain loop and demands identical bits from SUM, MA and STD. A
// change to the order of additions or to the precision in the library fails here even when the
// result is mathematically the same.
TEST_F(Formulas, WindowSumsAreThoseOfARunningSumKeptBarByBar)
{
    std::vector<KLineRecord> bars;
    for (int i = 0; i < 300; ++i)
        bars.push_back({.date = quint32(20240101 + i), .close = 1000 + (i * 7919) % 389, .volume = quint32(i % 50)});
    source.LoadDayRecords(bars);
    // Thirds that no double holds, of either sign, in runs of 39 bars between gaps of 11, against windows both shorter
    // and longer.
    const QString argument = "IF(V>10,(C-1190)/3,REF(C,500))";
    // The loop below starts from the evaluator's own values for the argument, so a mismatch can
    // come only from the summing. REF(C,500) reaches back further than the 300 bars and so
    // supplies the gaps.
    const std::vector<double> values = Evaluate(argument);
    // The sums at each bar as the library has always kept them: the term entering less the one leaving, both in long
    // double, added to the sum, and so their squares; a gap starts them again, except over all bars so far. The
    // deviations measure from the last value.
    struct Sums {
        long double sum = 0;
        long double squares = 0;
    };
    // Returns one entry per bar: the sums of the window that ends there, or nothing where the bar
    // is missing or the window is not yet full. A length of 0 means all bars so far. The origin is
    // subtracted from each value first, which leaves a deviation mathematically unchanged but
    // decides how it is rounded.
    const auto runningSums = [&](int length, double origin) {
        std::vector<std::optional<Sums>> found;
        Sums sums;
        int run = 0;
        for (int bar = 0; bar < int(values.size()); ++bar) {
            if (values[bar] == kNone) {
                // With length 0 the sum carries on across a gap; with other lengths the window
                // must fill again from the first bar after it.
                if (length != 0) {
                    sums = {};
                    run = 0;
                }
                found.emplace_back();
                continue;
            }
            const long double entering = values[bar] - origin;
            // The increment stands first, so run counts this bar whichever way the condition goes.
            // Once run exceeds length, the bar that leaves belongs to the same unbroken run, so it
            // is neither missing nor before bar 0. With length 5 the first run starts at bar 11,
            // and at bar 16 run is 6 and bar 11 leaves.
            const long double leaving = ++run > length && length > 0 ? values[bar - length] - origin : 0;
            // The difference is formed first and then added. Adding the entering term and
            // subtracting the leaving one in two steps could round differently and break the bit
            // comparison.
            sums.sum += entering - leaving;
            sums.squares += entering * entering - leaving * leaving;
            // For length 0 the test is false on each bar, so values start at once. With length 39
            // each run gives one value, on its last bar; with 40 it gives none.
            found.push_back(run < length ? std::nullopt : std::optional(sums));
        }
        return found;
    };
    // 38, 39 and 40 lie around the run of 39 bars, 300 is the number of bars, and the last length
    // is near the upper end of int, where arithmetic on bar numbers and lengths must not overflow.
    for (const int length : {0, 1, 2, 5, 38, 39, 40, 300, 2'000'000'000}) {
        SCOPED_TRACE(length);
        // Puts the argument and the length into the text, evaluates it and compares it with
        // valueOf applied to the sums. Bars without sums must carry the no-data marker.
        const auto expect = [&](const QString& text, double origin, auto valueOf) {
            std::vector<double> expected;
            for (const std::optional<Sums>& sums : runningSums(length, origin))
                expected.push_back(sums ? valueOf(*sums) : kNone);
            const std::vector<double> found = Evaluate(text.arg(argument).arg(length));
            // Comparing the bits is stricter than ==: it also tells 0.0 from -0.0.
            EXPECT_TRUE(std::ranges::equal(found, expected, [](double a, double b) {
                return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b);
            })) << qPrintable(text);
        };
        // The sum stays in long double until this conversion, so it is rounded to double once. MA
        // below likewise divides before it converts.
        expect("SUM(%1,%2)", 0, [](const Sums& sums) { return double(sums.sum); });
        // Length 0 is left out because the mean divides by it.
        if (length > 0)
            expect("MA(%1,%2)", 0, [&](const Sums& sums) { return double(sums.sum / length); });
        // The sample deviation divides by length-1, so it needs at least two bars. The last bar,
        // 299, has volume 49 and therefore a value, which makes values.back() usable as the
        // origin. For the values 1 and 3 measured from 3, the sum is -2 and the squares 4:
        // (4-4/2)/1=2, the same as measured from 0. The max keeps a tiny negative rounding result
        // away from the square root.
        if (length > 1)
            expect("STD(%1,%2)", values.back(), [&](const Sums& sums) {
                return std::sqrt(std::max(0.0, double((sums.squares - sums.sum * sums.sum / length) / (length - 1))));
            });
    }
    EXPECT_THAT(Evaluate("SUM(C,-1)"), testing::Each(kNone));
}

// Compiles each formula twice, once as written and once with a harmless operator appended to its
// lines, and requires the same values from both.
TEST_F(Formulas, LinesWorkedOutWithTheirAveragesAreThoseOfTheOperators)
{
    // Flat closes at first, so that the moves and their averages are 0 there, and a missing volume now and then.
    std::vector<KLineRecord> bars;
    for (int i = 0; i < 300; ++i) {
        // Bars 1 to 19 have a move of 0, so the ratios of averages divide 0 by 0 there; the first
        // move comes at bar 20, from 1000 to 1057. The volume is missing at bars 7, 48, 89 and so
        // on.
        const int close = i < 20 ? 1000 : 1000 + (i * 7919) % 389;
        bars.push_back(
            {.date = quint32(20240101 + i), .close = close, .volume = i % 41 == 7 ? kNone32 : quint32(i % 50)});
    }
    source.LoadDayRecords(bars);
    // Each is worked out in the pass of its averages; with `*1` after each line, the operators work it out.
    const QStringList formulas{
        "S:=C-REF(C,1);A:SMA(MAX(S,0),6,1)/SMA(ABS(S),6,1)*100;B:SMA(MAX(S,0),12,1)/SMA(ABS(S),12,1)*100;"
        "D:100*(SMA(MAX(S,0),24,1)/SMA(ABS(S),24,1));E:SMA(V,3,1)/SMA(C,5,1);",
        "DIF:EMA(C,12)-EMA(C,26);DEA:EMA(DIF,9);MACD:2*(DIF-DEA);",
        // The averages of DIF are not kept; a later line that asks for one again works it out.
        "DIF:EMA(C,12)-EMA(C,26);DEA:EMA(DIF,9);MACD:2*(DIF-DEA);FAST:EMA(C,12);",
        "DIF:EMA(C,12)-EMA(V,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*3;",
        "DIF:EMA(C,5)+EMA(C,10);DEA:SMA(DIF,9,2);GAP:DIF-DEA;",
    };
    for (const QString& text : formulas) {
        SCOPED_TRACE(text.toStdString());
        // Multiplying a double by 1 is exact, so the extra operator changes the way a line is
        // computed but not its result. It binds to the last factor: DIF becomes
        // EMA(C,12)-EMA(C,26)*1.
        QString plain = text;
        plain.replace(";", "*1;");
        const CompileResult fused = CExpression{.name = "T", .kind = FormulaKind::Tech, .text = text}.Compile();
        const CompileResult apart = CExpression{.name = "T", .kind = FormulaKind::Tech, .text = plain}.Compile();
        // Stops here if either text fails to compile, because the loop below reads the outputs
        // through the pointer.
        ASSERT_TRUE(fused.formula && apart.formula);
        FormulaEvaluator together(fused.formula, source);
        FormulaEvaluator alone(apart.formula, source);
        for (int line = 0; line < std::ssize(fused.formula->outputs); ++line) {
            const EvalSeries value = together.Value(line);
            const EvalSeries expected = alone.Value(line);
            ASSERT_TRUE(value.IsSeries() && expected.IsSeries()) << line;
            EXPECT_TRUE(std::ranges::equal(value.Series().Values(), expected.Series().Values())) << line;
        }
    }
}

TEST_F(Formulas, DrawingFunctionsAttachTheirItemsToTheRightBars)
{
    LoadCloses({4, 2, 6, 8, 1});
    using Item = FormulaDrawItem;
    using Kind = DrawItemKind;
    // The key is the bar that an item hangs on. C>5 holds at bars 2 and 3, so DRAWICON has two
    // items. DRAWSL splits its colour into bytes: 300 becomes 44 and 1, that is 1*256+44.
    // DRAWKLINE at bar 0 has the arguments 5, 3, 2 and 4; the entries hold the second, the first
    // and the third.
    const std::pair<const char*, std::map<int, Item>> cases[] = {
        {"DRAWICON(C>5,C,3)", {{2, {Kind::Image, {3}}}, {3, {Kind::Image, {3}}}}},
        {"DRAWTEXT(C=2,C,'低')", {{1, {.kind = Kind::Text, .name = "低"}}}},
        {"POLYLINE(C>3,C)", {{0, {Kind::Polyline}}, {2, {Kind::Polyline}}, {3, {Kind::Polyline}}}},
        {"STICKLINE(C>7,C,0,255,1)", {{3, {Kind::Stick, {255, 1}, 0}}}},
        // From the latest start before an end to that end: bar 1 to bar 3, spanning 2 bars, ending at 8.
        {"DRAWLINE(C<5,C,C>7,C,2)", {{1, {Kind::Segment, {2, 0, 2}, 8}}}},
        {"DRAWSL(C=8,C,0.5,300,1)", {{3, {Kind::SlopedSegment, {300 % 256, 300 / 256, 1}, 0.5}}}},
        {"DRAWRAY(C=6,C,-1)", {{2, {.kind = Kind::Ray, .value = -1}}}},
        {"DRAWCIRCLE(C=6,C,1)", {{2, {Kind::CircledLine, {1}}}}},
        {"DRAWSIGNAL(C=1,C,2)", {{4, {Kind::Signal, {1, 0, 2}}}}},
        {"DRAWKLINE(C+1,C-1,C-2,C)", {{0, {.kind = Kind::Candle, .entries = {3, 5, 2}}}}},
    };
    for (const auto& [text, expected] : cases) {
        const EvalSeries value = EvaluateSeries(text, source);
        ASSERT_TRUE(value.IsSeries()) << text;
        EXPECT_TRUE(value.Style() & FormulaLine::DrawItems) << text;
        // Copies the items out from behind their pointers, so that the comparison is by content
        // and by bar, whatever addresses they have.
        std::map<int, Item> found;
        for (const auto& [bar, item] : value.Series().Attachments())
            found[bar] = *item;
        // The candle case lists bar 0 alone, so items on later bars are dropped before comparing.
        if (std::string_view(text).starts_with("DRAWKLINE"))
            found.erase(found.upper_bound(0), found.end());
        EXPECT_EQ(found, expected) << text;
    }
}

TEST_F(Formulas, LinesTakeAttributesInOrderAndNoFunctionsName)
{
    LoadCloses({4, 2});
    // A line may not take the name of a function, here MA.
    EXPECT_FALSE((CExpression{.name = "T", .kind = FormulaKind::Tech, .text = "MA: C;"}.Compile().formula));
    const CompileResult compiled =
        CExpression{.name = "T", .kind = FormulaKind::Tech, .text = "X: C, CROSSDOT, COLORRED, DASHLINE, 2;"}.Compile();
    ASSERT_TRUE(compiled.formula);
    // One entry per attribute, in the order written after the expression: CROSSDOT, COLORRED,
    // DASHLINE and the plain number 2.
    EXPECT_EQ(FormulaEvaluator(compiled.formula, source).Attributes(0), (std::vector<double>{0x10, 0x3C3CFF, 1, 2}));
}

TEST_F(Formulas, TheConditionAlarmsSignalLinesAreDrawnInTheirColoursAndMarkTheCross)
{
    // Closes that fall and then jump over their averages: a buy on the newest bar.
    std::vector<KLineRecord> bars;
    // Day 24 closes at 9760, below the mean 9780 of its last five closes; day 25 closes at 10500,
    // above its mean of 9920. The averages are thus crossed upwards on the newest bar.
    for (int day = 0; day < 26; ++day) {
        const int close = day < 25 ? 10'000 - 10 * day : 10'500;
        bars.push_back({.date = quint32(20240101 + day), .open = close, .high = close, .low = close, .close = close});
    }
    source.LoadDayRecords(bars);
    const CExpression* signal = GetHostTables().FindFormula(FormulaKind::Tech, "XQ-信号参照");
    ASSERT_TRUE(signal);
    const CompileResult compiled = signal->Compile();
    ASSERT_TRUE(compiled.formula);
    ASSERT_EQ(compiled.formula->outputs.size(), 6u);
    FormulaEvaluator evaluator(compiled.formula, source);
    // The style comes first and the colour second; a colour in the style's place would hide the line.
    EXPECT_EQ(evaluator.Attributes(4), (std::vector<double>{0, 0x00E600}));
    EXPECT_EQ(evaluator.Attributes(5), (std::vector<double>{0, 0x3C3CFF}));
    EXPECT_TRUE(evaluator.Value(5).Series().AttachmentAt(25));
    EXPECT_FALSE(evaluator.Value(5).Series().AttachmentAt(24));
    EXPECT_FALSE(evaluator.Value(4).Series().AttachmentAt(25));
}

TEST_F(Formulas, AnotherStocksDataIsReadThroughTheProvider)
{
    // The data source keeps working with this provider through a pointer, so the provider is
    // declared first and outlives it.
    TwoStocks stocks;
    CQXDataSource over(&stocks);
    over.SetStockInfo(StockCode{0x1101, "600000"});
    over.LoadDayRecords(stocks.ReadBars(StockCode{0x1101, "600000"}, Period::Day, 0));
    const CExpression* spread = GetHostTables().FindFormula(FormulaKind::Tech, "TLFX");
    ASSERT_TRUE(spread);
    const CompileResult compiled = spread->Compile();
    ASSERT_TRUE(compiled.formula);
    FormulaEvaluator evaluator(compiled.formula, over);
    // The source's own stock closes at 10 and the other at 4, so their spread is 6.
    EXPECT_EQ(evaluator.Value(2).At(2), 6);
    EXPECT_EQ(evaluator.Attributes(0), std::vector<double>{1073807360});
}

TEST_F(Formulas, BigOrderIndicatorsReadTheDaysFigures)
{
    std::vector<KLineRecord> bars;
    std::vector<ExtendedRecord> days(3);
    // One extended record goes with each bar, in the same order as the bars.
    for (int day = 0; day < 3; ++day) {
        bars.push_back({.date = quint32(20240101 + day), .close = 10, .volume = 1000});
        days[day].fill(0);
        days[day][6] = float(300 + 100 * day); // big buys
        days[day][7] = 200;                    // big sells
        days[day][12] = 50000.0F * float(day); // net amount, in thousands
        days[day][18] = float(-day);           // retail accounts
    }
    source.LoadDayRecords(bars);
    source.LoadKLineSeries(days);
    // Net big orders are taken as a percentage of volume: (300-200)/1000*100=10 on the first day.
    // 50000 thousand is 50 million, which is 0.5 in units of 亿 (100 million). BBD adds the days
    // up: 0, 0.5, 0.5+1=1.5.
    const std::pair<const char*, std::vector<double>> cases[] = {
        {"大单净量", {10, 20, 30}},
        {"大单金额(亿)", {0, 0.5, 1}},
        {"散户数量", {0, -1, -2}},
        {"大单BBD(亿)", {0, 0.5, 1.5}},
    };
    for (const auto& [name, expected] : cases) {
        const CExpression* formula = GetHostTables().FindFormula(FormulaKind::Tech, name);
        ASSERT_TRUE(formula) << name;
        const EvalSeries value = FormulaEvaluator(formula->Compile().formula, source).Value(0);
        for (int bar = 0; bar < 3; ++bar)
            EXPECT_NEAR(value.At(bar), expected[bar], 1e-9) << name << " at " << bar;
    }
    // The ten groups of averages, ma1 to ma10, must exist and be marked as belonging to the main
    // chart.
    for (int group = 1; group <= 10; ++group) {
        const CExpression* averages = GetHostTables().FindFormula(FormulaKind::Tech, QString("ma%1").arg(group));
        ASSERT_TRUE(averages && averages->TestFlag(CExpression::MainChart)) << group;
    }
}

// Runs formulas over stored daily bars and compares them with indicator values read from a second
// table; without the data the test is skipped, not failed.
TEST_F(Formulas, AgreeWithAnIndependentLibraryOnRealData)
{
    // mid(1) drops the heading row of each table.
    const QList<QStringList> days = ReadMarketData("600000-day.csv").mid(1);
    const QList<QStringList> expected = ReadMarketData("600000-indicators.csv").mid(1);
    if (days.isEmpty() || expected.isEmpty())
        GTEST_SKIP() << "no market data";
    std::vector<KLineRecord> bars;
    for (const QStringList& day : days) {
        // Prices are kept as whole thousandths. Rounding matters, because a decimal price times
        // 1000 can land just below the whole number and would lose a unit if truncated.
        const auto price = [&](int column) { return RoundToInt(day[column].toDouble() * 1000); };
        bars.push_back({day[0].toUInt(), price(1), price(2), price(3), price(4)});
    }
    // The price unit of 1000 undoes the scaling above, so results are on the scale of the expected
    // figures.
    source.LoadDayRecords(bars, {.price = 1000});

    // The order must match the columns of the expected table, whose column 0 is the date; entry n
    // is compared with column n+1. The raw strings keep the quotation marks, which belong to the
    // formula text when it refers to another formula's line.
    const QStringList columns{"MA(C,5)",  "MA(C,60)", "EMA(C,12)",  R"("MACD.DIF")", R"("MACD.DEA")",
                              "HHV(H,9)", "LLV(L,9)", "STDP(C,20)", R"("RSI.RSI1")", R"("CCI.CCI")"};
    for (int column = 0; column < columns.size(); ++column) {
        const std::vector<double> values = Evaluate(columns[column]);
        for (int row = 0; row < expected.size(); ++row) {
            // The two tables are aligned at their ends, so the expected one may start later but
            // must not have more rows than there are bars. With 500 bars and 300 rows, row 0
            // belongs to bar 200.
            ASSERT_NEAR(values[values.size() - expected.size() + row], expected[row][column + 1].toDouble(), 1e-4)
                << qPrintable(columns[column]) << " on " << qPrintable(expected[row][0]);
        }
    }
}

TEST_F(Formulas, EveryStockFormulaCompiles)
{
    ASSERT_TRUE(GetHostTables().FindFormula(FormulaKind::Tech, "MA")->TestFlag(CExpression::MainChart));
    // Uses EXPECT so that one run names each formula that fails, not just the first.
    for (const auto& [key, formula] : GetHostTables().formulas)
        EXPECT_TRUE(formula.Compile().formula) << qPrintable(formula.name);
}

TEST_F(Formulas, AFaultIsDescribedWithTheTextAtFault)
{
    const std::pair<const char*, const char*> cases[] = {
        {"A:MA(CLOSE,N);", "未定义的名称\"N\""},
        {"1+", "\"+\"后面缺少运算对象"},
        {"(1+2", "缺少右括号\")\""},
        {"1 2", "无法识别\"2\""},
        {"A:1;A:2;", "名称\"A\"重复定义"},
        {"MA(CLOSE)", "\" MA \"函数参数错误! MA(X,N): X最近N周期的简单平均"},
    };
    for (const auto& [text, described] : cases) {
        const CompileResult compiled = CExpression{.name = "T", .kind = FormulaKind::Tech, .text = text}.Compile();
        // Must be fatal: calling front() on an empty list of errors is undefined.
        ASSERT_FALSE(compiled.errors.empty()) << text;
        EXPECT_EQ(DescribeFormulaError(compiled.errors.front()), described) << text;
    }
}

TEST_F(Formulas, TheEditorIsToldWhatIsWrongAndWhere)
{
    // A formula in the table that no longer compiles, as one that names a deleted formula.
    GetHostTables().AddFormula({.name = "BAD", .kind = FormulaKind::Tech, .text = "X: NOPE;"});
    struct Case {
        QString text;
        QString message;
        QString marked; ///< the text at fault; null when nothing is marked
        int at = -1;    ///< where the cursor goes when nothing is marked
    };
    // Positions count characters of the QString, in which each Chinese or full-width character
    // used here counts as one. In the first case the mark starts at 7, after the line break and
    // both spaces. In "A:C; B: 1+; D:2;" the cursor goes to 10, just behind the plus sign, and in
    // the text with just a comment to its end, 6.
    const Case cases[] = {
        {"A:C;\n  10/0+C;\nD:1;", "除数为零", "10/0+C"},
        {"A:C; SQRT(-4);", "SQRT 的参数不能小于零, LOGX 的参数必须大于零", "SQRT(-4)"},
        {"A:C；(1!2)*C；", "\"!\"不能单独比较, 不等于请写作\"!=\"或\"<>\"", "(1!2)*C"},
        {"A:C;\nB:MA(CLOSE,NN);", "未定义的名称\"NN\"", "NN"},
        {"甲:C;乙:NOPE;", "未定义的名称\"NOPE\"", "NOPE"},
        {"A:1+\"BAD.X\";", "公式\" BAD \"里有错误,具体到\" BAD \"查看! ", "\"BAD.X\""},
        {"A:C; B: 1+; D:2;", "\"+\"后面缺少运算对象", {}, 10},
        {"{只有注释}", "公式没有输出: 请至少写一句\"名称: 表达式\"", {}, 6},
    };
    for (const Case& each : cases) {
        const CExpression formula{.name = "T", .kind = FormulaKind::Tech, .text = each.text};
        const FormulaFault fault = DescribeFormulaFault(formula, formula.Compile());
        EXPECT_EQ(fault.message, each.message) << qPrintable(each.text);
        // A null `marked` selects the cursor check: the fault is then an empty range, with start
        // and end equal.
        if (each.marked.isNull()) {
            EXPECT_EQ(fault.start, each.at) << qPrintable(each.text);
            EXPECT_EQ(fault.end, fault.start) << qPrintable(each.text);
        } else {
            EXPECT_EQ(each.text.mid(fault.start, fault.end - fault.start), each.marked) << qPrintable(each.text);
        }
    }
    // An empty formula gets its own message, even with an empty compile result.
    EXPECT_EQ(DescribeFormulaFault({}, {}).message, "请输入公式内容");
}

TEST_F(Formulas, AUsersChangeSurvivesARestartAndADamagedFileIsKept)
{
    // A copy, so changing the parameter does not touch the entry in the table until it is saved.
    CExpression changed = *GetHostTables().FindFormula(FormulaKind::Tech, "MACD");
    changed.parameters[0].value = 10;
    ASSERT_TRUE(SaveUserFormula(changed));
    home.Write("Formula/User/broken.txt", "garbage");
    // An empty file in the stock folder must not take VOL away, which is checked after the reload.
    home.Write("Formula/volume.txt", "");

    // Rebuilds the table from the files, as a start of the program would. Formulas are looked up
    // again afterwards instead of keeping earlier pointers into the table.
    LoadFormulas();
    EXPECT_EQ(GetHostTables().FindFormula(FormulaKind::Tech, "MACD")->GetParamValuesText(), "10,26,9");
    EXPECT_TRUE(GetHostTables().FindFormula(FormulaKind::Tech, "VOL"));
    EXPECT_EQ(home.Read("Formula/User/broken.txt"), "garbage");
    // If the log cannot be read, the empty fallback makes the check fail instead of stopping the
    // program. The log has to name the damaged file, which itself stays as it was.
    EXPECT_TRUE(FromGbk(ReadFile(GetSettingFile("runlog.dat")).ValueOr({})).contains("broken.txt"));

    // Deleting the user's version brings the stock parameters back at once, with no reload in
    // between.
    EXPECT_TRUE(DeleteUserFormula(changed));
    EXPECT_EQ(GetHostTables().FindFormula(FormulaKind::Tech, "MACD")->GetParamValuesText(), "12,26,9");
    // A name that contains a path is refused when saving.
    changed.name = "../x";
    EXPECT_FALSE(SaveUserFormula(changed));
}

TEST(FormulaParameters, AreReadInFullWidthFormsAsInFormulas)
{
    // Mixes full-width letters, digits, comma, equals sign and point with plain ones. Names come
    // back in capitals and plain width. The two failing texts have a value that is not a number
    // and no name.
    const auto read = ParseParameters("Ｎ＝５，ｍ＝１０．５, Short = 12");
    ASSERT_TRUE(read);
    EXPECT_EQ(FormatParameters(*read), "N=5, M=10.5, SHORT=12");
    EXPECT_FALSE(ParseParameters("N=五"));
    EXPECT_FALSE(ParseParameters("=5"));
}

TEST_F(Formulas, AFormulaWithACharacterThatItsFileCannotHoldIsRefusedAndSaysWhich)
{
    // The character stands once in the name and once in a comment, so both parts are examined, not
    // just the code that is compiled.
    const std::pair<CExpression, QString> cases[] = {
        {{.name = "笑脸😀", .kind = FormulaKind::Tech, .text = "A: C;"}, "😀"},
        {{.name = "笑脸", .kind = FormulaKind::Tech, .text = "{注释 ☃} A: C;"}, "☃"},
    };
    for (const auto& [formula, lacking] : cases) {
        const Status saved = SaveUserFormula(formula);
        EXPECT_FALSE(saved) << qPrintable(formula.text);
        EXPECT_EQ(saved.Reason(), QString("公式里的字符\"%1\"无法保存, 请换掉它").arg(lacking));
        // A refused save must leave no entry in the table either.
        EXPECT_FALSE(GetHostTables().FindFormula(FormulaKind::Tech, formula.name));
    }
    // The same name and a comment with a symbol that GBK does have are accepted, which shows that
    // the character alone was the reason for the refusal.
    EXPECT_TRUE(SaveUserFormula({.name = "笑脸", .kind = FormulaKind::Tech, .text = "{注释 ※} A: C;"}));
}

TEST_F(Formulas, AnEditThatWouldCloseACircleOfReferencesDoesNotCompile)
{
    // 甲 has to be saved first, because 乙 refers to it.
    ASSERT_TRUE(SaveUserFormula({.name = "甲", .kind = FormulaKind::Tech, .text = "X: C;"}));
    ASSERT_TRUE(SaveUserFormula({.name = "乙", .kind = FormulaKind::Tech, .text = "Y: \"甲.X\"+1;"}));
    // 甲 as the editor holds it, before it is stored: it would name 乙, which names 甲.
    const CExpression edited{.name = "甲", .kind = FormulaKind::Tech, .text = "X: \"乙.Y\";"};
    const CompileResult compiled = edited.Compile();
    EXPECT_FALSE(compiled.formula);
    EXPECT_EQ(DescribeFormulaFault(edited, compiled).message, "引用的公式又引用了本公式, 公式不能互相引用");
    // What stays stored still compiles, each in its turn.
    for (const char* name : {"甲", "乙"})
        EXPECT_TRUE(GetHostTables().FindFormula(FormulaKind::Tech, name)->Compile().formula) << name;
}

TEST_F(Formulas, AFormulaWhoseCommentHoldsAHeadingIsReadBackWhole)
{
    // The comment contains a line that looks exactly like the heading that starts a formula in a
    // formula file. Read naively, it would end this formula early and begin another named 别的.
    const CExpression pasted{
        .name = "抄来的", .kind = FormulaKind::Tech, .text = "{原文:\n[技术指标] 别的\n公式:\n}\nA: C;\nB: MA(A,5);"};
    ASSERT_TRUE(pasted.Compile().formula);
    ASSERT_TRUE(SaveUserFormula(pasted));
    LoadFormulas();
    EXPECT_FALSE(GetHostTables().FindFormula(FormulaKind::Tech, "别的"));
    const CExpression* read = GetHostTables().FindFormula(FormulaKind::Tech, "抄来的");
    ASSERT_TRUE(read);
    // The one change allowed by saving is a space before a bracket at the start of a line, so that
    // it no longer reads as a heading. The copy is needed because replace changes the string it is
    // called on.
    EXPECT_EQ(read->text, QString(pasted.text).replace("\n[", "\n ["));
    const CompileResult compiled = read->Compile();
    ASSERT_TRUE(compiled.formula);
    EXPECT_EQ(compiled.formula->outputs.size(), 2u);
}

TEST_F(Formulas, AGroupsFormulaIsFoundInItsGroupOnlyAndKeepsItThroughASave)
{
    HostTables& tables = GetHostTables();
    // The group is matched without regard to letter case, but it must be given: an empty or
    // different group finds nothing. The kind must match as well, and a formula without a group is
    // not found in one.
    ASSERT_TRUE(tables.FindFormulaInGroup(FormulaKind::Tech, "pyra_oem", "VIEWPOINT_TECH"));
    EXPECT_FALSE(tables.FindFormulaInGroup(FormulaKind::Tech, "", "VIEWPOINT_TECH"));
    EXPECT_FALSE(tables.FindFormulaInGroup(FormulaKind::Tech, "OTHER", "VIEWPOINT_TECH"));
    EXPECT_FALSE(tables.FindFormulaInGroup(FormulaKind::Tech, "PYRA_OEM", "MACD"));
    EXPECT_FALSE(tables.FindFormulaInGroup(FormulaKind::Explorer, "PYRA_OEM", "VIEWPOINT_TECH"));

    CExpression changed = *tables.FindFormula(FormulaKind::Tech, "VIEWPOINT_TECH");
    changed.parameters[0].value = 30;
    ASSERT_TRUE(SaveUserFormula(changed));
    LoadFormulas();
    const CExpression* saved = GetHostTables().FindFormulaInGroup(FormulaKind::Tech, "PYRA_OEM", "VIEWPOINT_TECH");
    ASSERT_TRUE(saved);
    // Shows that the user's version replaced the stock one and still carries its group after being
    // written and read back.
    EXPECT_EQ(saved->GetParamValuesText(), "30,5");
    EXPECT_TRUE(DeleteUserFormula(changed));

    // The program folder's copy of the stock formulas from a build before groups keeps the formula in its group;
    // a user's own formula of that name names no group and is outside it.
    home.Write("Formula/alarm_signals.txt", ToGbk(QString("[技术指标] VIEWPOINT_TECH\n公式:\nB:CLOSE;\n")));
    LoadFormulas();
    ASSERT_TRUE(GetHostTables().FindFormulaInGroup(FormulaKind::Tech, "PYRA_OEM", "VIEWPOINT_TECH"));
    EXPECT_EQ(GetHostTables().FindFormula(FormulaKind::Tech, "VIEWPOINT_TECH")->GetText(), "B:CLOSE;");
    // This user formula has the same name but states no group. It takes the name over, so the
    // lookup by name succeeds while the one in the group fails.
    home.Write("Formula/User/mine.txt", ToGbk(QString("[技术指标] VIEWPOINT_TECH\n公式:\nU:OPEN;\n")));
    LoadFormulas();
    EXPECT_TRUE(GetHostTables().FindFormula(FormulaKind::Tech, "VIEWPOINT_TECH"));
    EXPECT_FALSE(GetHostTables().FindFormulaInGroup(FormulaKind::Tech, "PYRA_OEM", "VIEWPOINT_TECH"));
}

/// Three members of a block: one up 10 %, one down 5 %, one without a trade.
struct BlockMembers : FormulaDataProvider {
    static constexpr StockCode kUp{0x1101, "600001"};
    static constexpr StockCode kDown{0x1101, "600002"};
    static constexpr StockCode kIdle{0x1201, "000003"};

    std::optional<StockCode> FindStock(const QString&) override { return std::nullopt; }
    std::vector<KLineRecord> ReadBars(const StockCode&, Period, int) override { return {}; }
    int PriceUnit(const StockCode&) override { return 1000; }
    // Tradable shares are 300 for the rising stock and 100 for each of the others, in ten
    // thousands. The weights differ so that weighted and plain means give different results.
    double FinanceValue(const StockCode& stock, int id) override
    {
        if (id == 11157) // tradable shares, in ten thousands
            return stock == kUp ? 300 : 100;
        return id == 11195 ? 0.5 : kFormulaNoData;
    }
    std::optional<FinanceRecord> FinanceBlock(const StockCode& stock) override
    {
        FinanceRecord record;
        // Fields start out as having no figure, and just the two known ones are filled in from
        // FinanceValue, so both ways of asking give the same answers.
        record.values.fill(float(kLowerMarker)); // no figure
        for (const int id : {11157, 11195})
            record.values[*FinanceRecord::IndexOfField(id)] = float(FinanceValue(stock, id));
        return record;
    }
    double QuoteValue(const StockCode& stock, int type) override
    {
        const bool up = stock == kUp;
        // The idle stock has a previous close and a volume of 0 but no latest price, so columns
        // must leave it out of price changes yet still count it as a member.
        if (stock == kIdle)
            return type == block_quote::kPrevClose ? 8000 : type == block_quote::kVolume ? 0 : kFormulaNoData;
        // Prices are in thousandths, in keeping with PriceUnit: 11000 is 11.0, up 10 % from 10000,
        // and 9500 is down 5 %.
        switch (type) {
        case block_quote::kLatest: return up ? 11000 : 9500;
        case block_quote::kPrevClose: return 10000;
        case block_quote::kVolume: return up ? 600000 : 200000;
        case block_quote::kAmount: return up ? 6.6e6 : 1.9e6;
        default: return kFormulaNoData;
        }
    }
};

TEST_F(Formulas, TheBlockColumnsFigureOverTheMembers)
{
    BlockMembers members;
    const CQXDataSource over(&members);
    const std::vector<StockCode> block{BlockMembers::kUp, BlockMembers::kDown, BlockMembers::kIdle};
    // Computes one column for the block into a fresh table, under the item's id 1, which is the
    // key read below. The at() call throws if the function is unknown.
    const auto column = [&](const char* name) {
        CalcResultTable table;
        const FormulaCalcItem item{.id = 1, .name = name, .function = GetHostTables().functions.at(NormaliseKey(name))};
        item.ComputeForBlock(table, over, block);
        return table;
    };
    // The idle stock counts differently by column. The plain mean takes two members, (10-5)/2=2.5,
    // and the weighted one (3000-500)/400=6.25. BK_DEAL is the share that traded, two of three.
    // BK_HUANSHOULV includes the idle shares, 300+100+100=500, which gives 16; BK_SHIYING leaves
    // them out: 4250/200=21.25. The volume is in lots of 100: 800000 shares make 8000.
    const std::pair<const char*, double> figures[] = {
        {"BK_ZHANGDIEFUDU", (10 - 5) / 2.0},
        {"BK_Q_ZHANGDIEFUDU", (10 * 300 - 5 * 100) / 400.0},
        {"BK_VOL", 8000},
        {"BK_AMOUNT", 8.5e6},
        {"BK_DEAL", 200.0 / 3},
        {"BK_HUANSHOULV", 800000 / (500 * 10000.0) * 100},
        {"BK_SHIYING", (11.0 * 300 + 9.5 * 100) / (0.5 * 400)},
        {"BK_NUM", 3},
    };
    for (const auto& [name, expected] : figures)
        EXPECT_NEAR(column(name).Number(1), expected, 1e-9) << name;
    EXPECT_EQ(column("BK_LINGZHANG").texts.at(1), "600001"); // no record: the code
    EXPECT_EQ(column("BK_LINGDIE").texts.at(1), "600002");
}

} // namespace
} // namespace kav
