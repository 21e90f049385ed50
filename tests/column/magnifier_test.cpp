#include "chart/figure/draw_tech_kline.h"
#include "chart/kline/cut_tech_analysis.h"
#include "chart/kline/panel/magnifier.h"
#include "comm/answer.h"
#include "tests/chart/support/chart_fixture.h"
#include "tests/chart/support/sample_bars.h"
#include "tests/foundation/support/sample_markets.h"

namespace kav {
namespace {

TEST_F(ChartTest, TheMagnifierSwitchHidesIt)
{
    SampleMarkets markets;
    SampleFormulas formulas;
    auto& panel = page.Open<CCutTechAnalysis>(page.GetPageRect(), &page, *GetStockRecord(SampleMarkets::kPufa),
                                              CCutTechAnalysis::Options());
    const RequestHead head{.type = RequestType::KLineHistory,
                           .requestId = NextRequestId(0),
                           .owner = panel.GetOwnerValue(),
                           .stock = SampleMarkets::kPufa};
    panel.OnAnswer(Answer(BuildKLineAnswer(head, SampleDayBars(400))));
    panel.StepZoomLevel(-5);
    page.Click({400, 200});
    const auto hasFrame = [this] { return page.Shot().pixelColor(77, 21) == Qt::white; };
    ASSERT_TRUE(MagnifierEnabled());
    EXPECT_TRUE(hasFrame());
    MagnifierEnabled() = false;
    page.update();
    EXPECT_FALSE(hasFrame());
    MagnifierEnabled() = true;
}

} // namespace
} // namespace kav
