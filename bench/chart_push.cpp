#include "bench/support/comparison.h"
#include "chart/kline/cut_tech_analysis.h"
#include "comm/answer.h"
#include "drawbase/view/chart_widget.h"
#include "tests/chart/support/sample_bars.h"
#include "tests/foundation/support/sample_markets.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>

#include <cstdio>

namespace kav {
namespace {

constexpr int kBars = 6000;
constexpr QSize kScreen(1920, 1080);

/// Counts the paint events of a window.
struct PaintCounter : QObject {
    explicit PaintCounter(QWidget& window) { window.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += int(event->type() == QEvent::Paint);
        return false;
    }
    int count = 0;
};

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

    // The event loop paints what the quote invalidated, as it does in the program, before the clock stops.
    PaintCounter paints(page);
    QCoreApplication::processEvents();
    int tick = 0;
    const auto push = [&] {
        ++tick;
        const RealTimeEntry quote = SampleQuote(code, 10'000 + tick % 200, 100 * (1 + tick % 1000));
        panel.OnAnswer(Answer(BuildRealTimeAnswer({.type = RequestType::CodeList}, {&quote, 1})));
        QCoreApplication::processEvents();
    };
    const auto repaint = [&] {
        page.InvalidateArea();
        QCoreApplication::processEvents();
    };
    // By turns, as both are paints of this page and a load on the machine that comes and goes weighs on them alike.
    const Comparison result = MeasureInTurns(push, repaint);
    if (paints.count < tick / 2)
        std::fprintf(stderr, "chart.push: only %d of %d quotes were painted\n", paints.count, tick);
    return result;
}

} // namespace kav
