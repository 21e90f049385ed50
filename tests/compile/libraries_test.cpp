/*
 * Checks which calls on a fresh CCompileDll bring formulas into the shared host tables:
 * OpenCompile and OnMessage leave them empty before LoadDll, while OpenExpress needs no LoadDll
 * first.
 */
#include "formula/language/host_tables.h"
#include "tests/support/temp_home.h"
#include "uikit/library/compile_library.h"

#include <gtest/gtest.h>

namespace kav {

namespace {

class FormulaLibrary : public testing::Test {
protected:
    TempHome home;
};

TEST_F(FormulaLibrary, TheFormulaLibraryIsLoadedOnlyByLoadAndOpenExpress)
{
    // A formula left here by an earlier test would fail the emptiness check below.
    GetHostTables().formulas.clear();
    CCompileDll binder;
    EXPECT_FALSE(binder.OpenCompile(nullptr, CompileMode::FillHostTables));
    EXPECT_EQ(binder.OnMessage({}), 0);
    EXPECT_TRUE(GetHostTables().formulas.empty());

    ASSERT_TRUE(binder.LoadDll() && binder.LoadDll());
    EXPECT_TRUE(binder.OpenCompile(nullptr, CompileMode::FillHostTables));
    EXPECT_TRUE(GetHostTables().FindFormula(FormulaKind::Tech, "MACD"));
    // Entry points that the module does not offer answer 0.
    binder.SetControlColor(0xFFFFFF, 0);
    EXPECT_EQ(binder.FindExpression("MACD"), 0);

    CCompileDll later;
    // The answer is null, yet OnMessage then gives 1 where the fresh binder above gave 0.
    EXPECT_EQ(later.OpenExpress(ExpressKind::TakeCommonSet, {}), nullptr);
    EXPECT_EQ(later.OnMessage({.name = "MACD"}), 1) << "OpenExpress loads the module";
}

} // namespace
} // namespace kav
