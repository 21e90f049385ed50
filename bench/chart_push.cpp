#include "bench/support/comparison.h"
#include "chart/kline/cut_tech_analysis.h"
#include "comm/answer.h"
#include "drawbase/view/chart_widget.h"
#include "tests/chart/support/sample_bars.h"
#include "tests/foundation/support/sample_markets.h"

#include <QImage>

namespace kav {
namespace {

constexpr int kBars = 6000;
constexpr QSize kScreen(1920, 1080);

} // namespace

KAV_BENCHMARK("chart.push", ChartPush)
{
    const SampleMarkets markets;
    const SampleFormulas formulas;
    const StockCode code = SampleMarkets::kPufa;
    ChartWidget page;
    page.resize(kScreen);
    page.show();
    auto owned = std::make_unique<CCutTechAnalysis>(page.GetPageRect(), &page, *GetStockRecord(code),
                                                    CCutTechAnalysis::Options());
    CCutTechAnalysis& panel = *owned;
    page.ShowPanel(std::move(owned));
    const RequestHead head{.type = RequestType::KLineHistory,
                           .requestId = NextRequestId(0),
                           .owner = panel.GetOwnerValue(),
                           .stock = code};
    panel.OnAnswer(Answer(BuildKLineAnswer(head, SampleDayBars(kBars))));

    int tick = 0;
    const auto push = [&] {
        ++tick;
        const RealTimeEntry quote = SampleQuote(code, 10'000 + tick % 200, 100 * (1 + tick % 1000));
        panel.OnAnswer(Answer(BuildRealTimeAnswer({.type = RequestType::CodeList}, {&quote, 1})));
    };
    const auto repaint = [&] {
        page.InvalidateArea();
        page.RenderPicture();
    };
    return {.ours = MeasureSeconds(push), .reference = MeasureSeconds(repaint)};
}

} // namespace kav
