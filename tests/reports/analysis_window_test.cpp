/*
 * Checks the titles of analysis pages and the window that shows analysis grids, with simple grids
 * handed out by a hooked factory. A window comes from CreateTableWindow and is moved between pages
 * by ShowPage; the tests then read back its active grid, title and page. They keep the grids made
 * as plain pointers, to compare with the active one. Hook and list are declared before the window,
 * so they outlive it.
 */
#include "platform/scoped_hook.h"
#include "reports/analysis_window.h"
#include "tests/support/temp_home.h"
#include "uikit/tabs/cool_tab.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

// The command goes into the stock's market type, beside the code, and is read back as
// `stock.marketType`.
PageParam AnalysisPage(PageKind kind, MarketType command = 0, const char* code = "")
{
    return {kind, 0, {command, code}};
}

TEST(AnalysisTitles, NameEachAnalysisAndTheIntervalByItsCommand)
{
    using enum PageKind;
    // The code counts as well as the command: 29925 alone has a title of its own, but with code
    // "60" it gets the title of 29927. A page that is no analysis has an empty title.
    const std::pair<PageParam, QString> cases[] = {
        {AnalysisPage(IndicatorSort), "指标排列分析"},
        {AnalysisPage(StrengthReport), "强弱报表分析"},
        {AnalysisPage(IntervalReport, 29923), "区间分析-涨跌幅度"},
        {AnalysisPage(IntervalReport, 29925), "区间分析-量比幅度"},
        {AnalysisPage(IntervalReport, 29926), "区间分析-震荡幅度"},
        {AnalysisPage(IntervalReport, 29925, "60"), "阶段排序"},
        {AnalysisPage(IntervalReport, 29927), "阶段排序"},
        {AnalysisPage(SelectionResult), "条件选股结果"},
        {AnalysisPage(HotBlocks), "热门板块分析"},
        {AnalysisPage(QuoteReport), ""},
    };
    for (const auto& [page, title] : cases)
        EXPECT_EQ(GetAnalysisTabTitle(page), title) << int(page.kind) << ' ' << page.stock.marketType;
}

/// An analysis grid that notes what the calculations report to it.
class NotedGrid : public CQXGridTable, public CalcReport {
public:
    void RefreshAfterUpdate(const PageParam& page) override { SetPageParam(page); }
    // Added up rather than stored, so an index of 3 delivered twice would show as 6.
    void OnCalcProgress(const CalcProgress& progress) override { progressed += progress.index; }
    void OnCalcFinished(quint16 flags) override { finished = flags; }

    int progressed = 0;
    std::optional<quint16> finished;

protected:
    void SetupColumns(const QString&) override {}
};

struct AnalysisWindow : testing::Test {
    TempHome home;
    QWidget page;
};

TEST_F(AnalysisWindow, WithoutAnalysisGridsNoWindowIsMadeNorOffered)
{
    const PageParam strength = AnalysisPage(PageKind::StrengthReport);
    EXPECT_FALSE(IsTablePage(strength));
    EXPECT_EQ(CreateTableWindow(strength, &page), nullptr);
    // A factory that makes no grid must give no window, rather than an empty one.
    const ScopedHook none(SetAnalysisGridFactory, [](const PageParam&) { return nullptr; });
    EXPECT_EQ(CreateTableWindow(strength, &page), nullptr);
}

TEST_F(AnalysisWindow, ShowsOneNamedTabGivesEachKindItsGridAndPassesTheReportsOn)
{
    std::vector<NotedGrid*> made;
    const ScopedHook grids(SetAnalysisGridFactory, [&](const PageParam&) { return made.emplace_back(new NotedGrid); });
    const PageParam strength = AnalysisPage(PageKind::StrengthReport);
    ASSERT_TRUE(IsTablePage(strength));
    std::unique_ptr<CTableBaseWnd> window(CreateTableWindow(strength, &page));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Suits(AnalysisPage(PageKind::HotBlocks)));
    EXPECT_FALSE(window->Suits(AnalysisPage(PageKind::QuoteReport)));

    window->ShowPage(strength);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(window->GetActiveGrid(), made[0]);
    EXPECT_EQ(window->GetTitle(), "强弱报表分析");
    const auto& tabs = *window->findChild<CWekCoolTab*>();
    EXPECT_EQ(tabs.GetItemCount(), 1);
    EXPECT_TRUE(tabs.GetLeftItems().empty());

    auto& report = dynamic_cast<CalcReport&>(*window);
    // The window is itself a CalcReport, and what it is told must reach the active grid.
    report.OnCalcProgress({.index = 3});
    report.OnCalcFinished(7);
    EXPECT_EQ(made[0]->progressed, 3);
    EXPECT_EQ(made[0]->finished, 7);

    window->ShowPage(AnalysisPage(PageKind::IntervalReport, 29924));
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(window->GetActiveGrid(), made[1]);
    EXPECT_EQ(window->GetTitle(), "区间分析-换手率排名");
    EXPECT_EQ(tabs.GetItemCount(), 1);
    // Only the command differs from the page before, so the grid of that kind is used again: still
    // two made, while the command held goes from 29924 to 29923.
    window->ShowPage(AnalysisPage(PageKind::IntervalReport, 29923));
    EXPECT_EQ(made.size(), 2u);
    EXPECT_EQ(window->GetPageParam().stock.marketType, 29923);
}

TEST_F(AnalysisWindow, APageThatNoGridServesLeavesTheReportShown)
{
    std::vector<NotedGrid*> made;
    const ScopedHook grids(SetAnalysisGridFactory, [&](const PageParam& page) -> CQXGridTable* {
        return page.kind == PageKind::StrengthReport ? made.emplace_back(new NotedGrid) : nullptr;
    });
    const PageParam strength = AnalysisPage(PageKind::StrengthReport);
    std::unique_ptr<CTableBaseWnd> window(CreateTableWindow(strength, &page));
    ASSERT_NE(window, nullptr);
    window->ShowPage(strength);
    window->ShowPage(AnalysisPage(PageKind::HotBlocks));
    // HotBlocks got a null grid, so grid, page and title must all stay those of the first page.
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(window->GetActiveGrid(), made[0]);
    EXPECT_EQ(window->GetPageParam().kind, PageKind::StrengthReport);
    EXPECT_EQ(window->GetTitle(), "强弱报表分析");
}

} // namespace
} // namespace kav
