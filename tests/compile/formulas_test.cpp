#include "formula/data/data_source.h"
#include "formula/language/evaluator.h"
#include "formula/language/host_tables.h"
#include "formula/library/compile_library.h"
#include "foundation/kline_record.h"
#include "libs/compile/store/formula_store.h"
#include "platform/numbers.h"
#include "tests/support/market_data.h"
#include "tests/support/temp_home.h"

#include <gmock/gmock.h>

namespace kav {
namespace {

constexpr double kNone = kFormulaNoData;

class Formulas : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadFormulaLibrary()); }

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

    TempHome home;
    CQXDataSource source;
};

TEST_F(Formulas, FunctionsFollowTheirDefinitions)
{
    std::vector<KLineRecord> bars;
    for (int close : {4, 2, 6, 8, 1})
        bars.push_back({.date = quint32(20240101 + bars.size()), .close = close});
    source.LoadDayRecords(bars);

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
    };
    for (const auto& [text, expected] : cases)
        EXPECT_THAT(Evaluate(text), testing::Pointwise(testing::DoubleNear(1e-9), expected)) << text;
}

TEST_F(Formulas, AgreeWithAnIndependentLibraryOnRealData)
{
    const QList<QStringList> days = ReadMarketData("600000-day.csv").mid(1);
    const QList<QStringList> expected = ReadMarketData("600000-indicators.csv").mid(1);
    if (days.isEmpty() || expected.isEmpty())
        GTEST_SKIP() << "no market data";
    std::vector<KLineRecord> bars;
    for (const QStringList& day : days) {
        const auto price = [&](int column) { return RoundToInt(day[column].toDouble() * 1000); };
        bars.push_back({day[0].toUInt(), price(1), price(2), price(3), price(4)});
    }
    source.LoadDayRecords(bars, {.price = 1000});

    const QStringList columns{"MA(C,5)",  "MA(C,60)", "EMA(C,12)",  R"("MACD.DIF")", R"("MACD.DEA")",
                              "HHV(H,9)", "LLV(L,9)", "STDP(C,20)", R"("RSI.RSI1")", R"("CCI.CCI")"};
    for (int column = 0; column < columns.size(); ++column) {
        const std::vector<double> values = Evaluate(columns[column]);
        for (int row = 0; row < expected.size(); ++row) {
            ASSERT_NEAR(values[values.size() - expected.size() + row], expected[row][column + 1].toDouble(), 1e-4)
                << qPrintable(columns[column]) << " on " << qPrintable(expected[row][0]);
        }
    }
}

TEST_F(Formulas, EveryStockFormulaCompiles)
{
    ASSERT_TRUE(GetHostTables().FindFormula(FormulaKind::Tech, "MA")->TestFlag(CExpression::MainChart));
    for (const auto& [key, formula] : GetHostTables().formulas)
        EXPECT_TRUE(formula.Compile().formula) << qPrintable(formula.name);
}

TEST_F(Formulas, AUsersChangeSurvivesARestartAndADamagedFileIsKept)
{
    CExpression changed = *GetHostTables().FindFormula(FormulaKind::Tech, "MACD");
    changed.parameters[0].value = 10;
    ASSERT_TRUE(SaveUserFormula(changed));
    home.Write("Formula/User/broken.txt", "garbage");
    home.Write("Formula/volume.txt", "");

    LoadFormulas();
    EXPECT_EQ(GetHostTables().FindFormula(FormulaKind::Tech, "MACD")->GetParamValuesText(), "10,26,9");
    EXPECT_TRUE(GetHostTables().FindFormula(FormulaKind::Tech, "VOL"));
    EXPECT_EQ(home.Read("Formula/User/broken.txt"), "garbage");

    EXPECT_TRUE(DeleteUserFormula(changed));
    EXPECT_EQ(GetHostTables().FindFormula(FormulaKind::Tech, "MACD")->GetParamValuesText(), "12,26,9");
    changed.name = "../x";
    EXPECT_FALSE(SaveUserFormula(changed));
}

} // namespace
} // namespace kav
