/*
 * Checks how the list of bottom indicators gets its members and order from the formulas' Common
 * flag, the recent names in the profile and single edits. The fixture swaps in a host table of its
 * own, so a test sees just the formulas added here. Edits go in through EditBottomIndexList and
 * are read back from the list, the formula flags or the profile text.
 */
#include "drawbase/settings/bottom_indicators.h"
#include "formula/language/host_tables.h"
#include "foundation/settings/app_profile.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

class BottomIndicatorsTest : public testing::Test {
protected:
    BottomIndicatorsTest()
    {
        for (const char* name : {"WR", "RSI", "MACD", "VOL", "BIAS"})
            Add(name, CExpression::Common);
        // OBV lacks the flag and KSTAR is of another kind, so neither may appear in a list built
        // from common technical formulas.
        Add("OBV", 0);
        GetHostTables().AddFormula({.name = "KSTAR", .kind = FormulaKind::KColor, .flags = CExpression::Common});
    }
    ~BottomIndicatorsTest() override
    {
        // The list outlives the fixture, so it is emptied while this test's formulas are still in
        // the table.
        EditBottomIndexList(nullptr, BottomIndexOp::Clear);
        GetHostTables() = std::move(m_before);
    }

    static void Add(const QString& name, quint32 flags)
    {
        GetHostTables().AddFormula({.name = name, .kind = FormulaKind::Tech, .flags = flags});
    }
    static CExpression* Formula(const QString& name) { return GetHostTables().FindFormula(FormulaKind::Tech, name); }

    TempHome home;
    // Member initialisers run before the constructor body, so the formulas above go into the
    // emptied table.
    HostTables m_before = std::exchange(GetHostTables(), {});
};

TEST(IndexListMapTest, SettingAKeyAgainMovesItToTheEnd)
{
    IndexListMap map;
    EXPECT_TRUE(map.Append("1MACD", "MACD"));
    EXPECT_TRUE(map.Append("1KDJ", "KDJ"));
    EXPECT_FALSE(map.Append("1MACD", "平滑异同"));
    EXPECT_EQ(map.Names(), (QStringList{"MACD", "KDJ"}));
    map.Set("1MACD", "平滑异同");
    EXPECT_EQ(map.Keys(), (QStringList{"1KDJ", "1MACD"}));
    EXPECT_EQ(map.Names(), (QStringList{"KDJ", "平滑异同"}));
    EXPECT_TRUE(map.Remove("1KDJ"));
    EXPECT_FALSE(map.Remove("1KDJ"));
    map.Clear();
    EXPECT_EQ(map.Count(), 0);
}

TEST_F(BottomIndicatorsTest, StartsWithTheRecentOrderAndKeepsTheChosenOne)
{
    WriteProfileString("日线分析", "底部技术指标列表", "底部技术指标列表;BIAS;WR;");
    // The stored text leads with its own title, which is no indicator. BIAS and WR come next in
    // stored order, then the remaining common formulas.
    EXPECT_EQ(GetIndexListMap().Names(), QStringList({"BIAS", "WR", "VOL", "MACD", "RSI"}));
    EXPECT_EQ(GetBottomIndexName(1), "WR");
    EXPECT_EQ(GetBottomIndexName(5), "");
    // Names match in any case and stepping wraps: RSI is last, so forward gives BIAS. A name
    // outside the list gives the last one.
    EXPECT_EQ(GetAdjacentBottomIndexName("rsi", true), "BIAS");
    EXPECT_EQ(GetAdjacentBottomIndexName("BIAS", false), "RSI");
    EXPECT_EQ(GetAdjacentBottomIndexName("OBV", true), "RSI");

    // As the settings dialog applies a new choice: flags off, empty the list, add in the chosen order.
    for (const QString& name : GetIndexListMap().Names())
        Formula(name)->ClearFlag(CExpression::Common);
    EditBottomIndexList(nullptr, BottomIndexOp::Clear);
    for (const char* name : {"OBV", "RSI", "VOL"})
        EditBottomIndexList(Formula(name), BottomIndexOp::Add);
    // Adding a listed formula again must neither duplicate nor move it.
    EditBottomIndexList(Formula("VOL"), BottomIndexOp::Add);
    EXPECT_EQ(GetIndexListMap().Names(), QStringList({"OBV", "RSI", "VOL"}));
    EXPECT_TRUE(Formula("OBV")->TestFlag(CExpression::Common));

    EditBottomIndexList(Formula("RSI"), BottomIndexOp::Remove);
    EXPECT_FALSE(Formula("RSI")->TestFlag(CExpression::Common));
    EXPECT_EQ(GetIndexListMap().Names(), QStringList({"OBV", "VOL"}));
    // A formula that becomes common some other way joins at the end.
    Formula("WR")->SetFlag(CExpression::Common);
    EXPECT_EQ(GetBottomIndexName(2), "WR");
}

TEST_F(BottomIndicatorsTest, TheRecentListMovesANameToItsEnd)
{
    EXPECT_EQ(EditBottomIndexList(nullptr, BottomIndexOp::MarkRecent), 0);
    EditBottomIndexList(Formula("WR"), BottomIndexOp::MarkRecent);
    EXPECT_EQ(GetProfileString("日线分析", "底部技术指标列表"), "底部技术指标列表;WR;");
    EditBottomIndexList(Formula("RSI"), BottomIndexOp::MarkRecent);
    // The lower-case name finds the same formula, so WR moves behind RSI and is not stored twice.
    EditBottomIndexList(Formula("wr"), BottomIndexOp::MarkRecent);
    EXPECT_EQ(ReadRecentBottomIndicators(), QStringList({"底部技术指标列表", "RSI", "WR"}));
    EditBottomIndexList(nullptr, BottomIndexOp::ForgetRecent);
    EXPECT_TRUE(ReadRecentBottomIndicators().isEmpty());
}

TEST_F(BottomIndicatorsTest, AFirstStartLeadsWithTheUsualFour)
{
    EXPECT_EQ(GetIndexListMap().Names(), QStringList({"VOL", "MACD", "RSI", "BIAS", "WR"}));
}

} // namespace
} // namespace kav
