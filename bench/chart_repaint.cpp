/*
 * Times full repaints of chart pages by turns: candles against the same picture in QCustomPlot, a
 * cursor move against a repaint, a long history against a short one, and a star field against
 * candles. The fixtures build and show a window of one common size in their constructors and
 * handle its first events there, so that the set-up stays out of the measured time. Their repaint
 * methods end with the paint done, not merely queued. The formula fixture comes first in a
 * benchmark, as the candle charts name its formulas.
 */
#include "bench/support/comparison.h"
#include "chart/figure/draw_tech_kline.h"
#include "chart/kline/cut_tech_analysis.h"
#include "chart/starfield/star_field.h"
#include "drawbase/view/chart_widget.h"
#include "drawbase/view/main_host.h"
#include "tests/chart/support/sample_bars.h"
#include "tests/foundation/support/sample_markets.h"

#include <QApplication>
#include <qcustomplot.h>

#include <numeric>

namespace kav {
namespace {

constexpr QSize kScreen(1920, 1080);
constexpr int kShownBars = 250;
// These lengths must match those in the AVERAGES formula below, or the two charts no longer draw
// the same lines.
constexpr int kAverages[] = {5, 10, 20, 60};

/// The formulas of the charts below, for as long as any of them is open.
class ChartFormulas {
public:
    ChartFormulas()
    {
        GetHostTables().AddFormula({.name = "AVERAGES",
                                    .kind = FormulaKind::Tech,
                                    .text = "A:MA(CLOSE,5);B:MA(CLOSE,10);C:MA(CLOSE,20);D:MA(CLOSE,60);",
                                    .flags = CExpression::MainChart});
        SampleFormulas::Add("VOLUME", "V:VOL,4;");
    }

private:
    SampleFormulas m_formulas;
};

/// A chart page with candles, four averages and volume; at the default zoom it shows a little over 250 bars.
class Chart {
public:
    explicit Chart(int bars)
    {
        m_page.SetMainHost(&m_host);
        m_page.setFixedSize(kScreen);
        m_page.show();
        const CCutTechAnalysis::Options options{.layout = {{"KLINE", true, {"AVERAGES"}}, {"VOLUME", true}}};
        auto panel = std::make_unique<CCutTechAnalysis>(m_page.GetPageRect(), &m_page, StockRecord{}, options);
        // Taken before the move: the page owns the panel from ShowPanel on, and this pointer only
        // borrows it.
        m_panel = panel.get();
        m_page.ShowPanel(std::move(panel));
        m_panel->GetMainData().MergeRaw(SampleDayBars(bars), false);
        m_panel->RefreshDataSet();
        QApplication::processEvents();
    }
    // The panels go while the page and the host still exist; after that the page is destroyed
    // before the host, which is declared first.
    ~Chart() { m_page.ReleasePanels(); }

    void Repaint()
    {
        m_page.InvalidateObject(nullptr);
        QApplication::processEvents();
    }

    /// To one of the last 200 bars, another each time.
    void MoveCursor()
    {
        // Runs 1 to 200 and starts again at 1 (200 % 200 + 1). With 1,000 bars the cursor visits
        // bars 999 down to 800, at heights 101 to 300, so no two successive moves hit the same
        // place.
        m_step = m_step % 200 + 1;
        m_panel->MoveCursorTo(m_panel->GetMainData().Count() - m_step, 100 + m_step, &m_page);
        QApplication::processEvents();
    }

private:
    CWekMainHost m_host;
    ChartWidget m_page;
    CCutTechAnalysis* m_panel;
    int m_step = 0;
};

/// A star field of that many Shanghai stocks spread over price and change.
class StarChart {
public:
    explicit StarChart(int stars)
    {
        std::vector<StockRecord> stocks;
        std::vector<RealTimeEntry> rows;
        for (int i = 0; i < stars; ++i) {
            const StockCode code{0x1101, QString::number(600000 + i).toLatin1().constData()};
            stocks.push_back(SampleMarkets::Stock(code, QString("股票%1").arg(i), 10'000 + i * 7 % 5000));
            // 7919 shares no factor with 9000, so up to 9,000 stars all get different latest
            // prices. Star 1,000 has 12,000 in its stock record and 18,000 as its latest price.
            const int latest = 10'000 + (i * 7919) % 9000;
            rows.push_back({code, {}, QuoteRecord::Of(StockQuoteRecord{.latest = latest, .volume = 1000})});
        }
        // The market tables are shared by the whole process, so they are emptied before the import
        // and again in the destructor.
        DestroyAllMarketTables();
        CreateReservedMarkets();
        ImportMarketBlock(EncodeMarketBlock(SampleMarkets::Block("上证", stocks)));
        m_page.SetMainHost(&m_host);
        m_page.setFixedSize(kScreen);
        m_page.show();
        m_panel = static_cast<CCutStarField*>(
            m_page.ShowPanel(std::make_unique<CCutStarField>(m_page.GetPageRect(), &m_page)));
        const PageParam category{
            .kind = PageKind::StarField, .flags = page_flags::kMarketReport, .stock = {0x1101, ""}};
        m_panel->SetCategory(&category);
        m_panel->LoadStarData(&rows);
        m_page.RelayoutAll();
        QApplication::processEvents();
    }
    ~StarChart()
    {
        m_page.ReleasePanels();
        DestroyAllMarketTables();
    }

    int Count() const { return int(m_panel->GetStarItems().size()); }
    void Repaint()
    {
        m_page.InvalidateObject(nullptr);
        QApplication::processEvents();
    }

private:
    CWekMainHost m_host;
    ChartWidget m_page;
    CCutStarField* m_panel;
};

/// The same picture in QCustomPlot.
class CustomPlotChart {
public:
    CustomPlotChart();
    // An immediate refresh paints before replot returns, where a queued one would fall outside the
    // measured time.
    void Repaint() { m_plot.replot(QCustomPlot::rpImmediateRefresh); }

private:
    QCustomPlot m_plot;
};

CustomPlotChart::CustomPlotChart()
{
    const std::vector<KLineRecord> bars = SampleDayBars(1000);
    QCustomPlot& plot = m_plot;
    plot.setNotAntialiasedElements(QCP::aeAll);
    auto* volumeRect = new QCPAxisRect(&plot);
    plot.plotLayout()->addElement(1, 0, volumeRect);
    // Against the default factor of 1 for the first row, volume gets about 0.4 / 1.4, or 29 %, of
    // the height.
    plot.plotLayout()->setRowStretchFactor(1, 0.4);
    auto* candles = new QCPFinancial(plot.xAxis, plot.yAxis);
    candles->setChartStyle(QCPFinancial::csCandlestick);
    candles->setTwoColored(true);
    auto* volumes = new QCPBars(volumeRect->axis(QCPAxis::atBottom), volumeRect->axis(QCPAxis::atLeft));
    for (std::size_t line = 0; line < std::size(kAverages); ++line)
        plot.addGraph();

    // Starts at bar 750 of 1,000, so even the 60-bar average, which reaches back to bar 691, has
    // all its bars.
    for (int at = std::ssize(bars) - kShownBars; at < std::ssize(bars); ++at) {
        candles->addData(at, bars[at].open, bars[at].high, bars[at].low, bars[at].close);
        volumes->addData(at, bars[at].volume);
        for (int line = 0; const int length : kAverages) {
            // The range ends one past the current bar: at bar 750 the 5-bar average sums bars 746
            // to 750. The 0.0 keeps the sum in double.
            const double sum = std::accumulate(&bars[at] - length + 1, &bars[at] + 1, 0.0,
                                               [](double total, const KLineRecord& bar) { return total + bar.close; });
            plot.graph(line++)->addData(at, sum / length);
        }
    }
    plot.rescaleAxes();
    plot.setFixedSize(kScreen);
    plot.show();
    QApplication::processEvents();
}

} // namespace
} // namespace kav

// A repaint of candles, averages and volume may cost at most a tenth of QCustomPlot's for the same picture.
KAV_BENCHMARK("chart.repaint", ChartRepaint)
{
    const kav::ChartFormulas formulas;
    kav::Chart chart(1000);
    kav::CustomPlotChart plot;
    return kav::MeasureInTurns([&] { chart.Repaint(); }, [&] { plot.Repaint(); });
}

KAV_BENCHMARK("chart.crosshair", ChartCrosshair)
{
    const kav::ChartFormulas formulas;
    kav::Chart chart(1000);
    return kav::MeasureInTurns([&] { chart.MoveCursor(); }, [&] { chart.Repaint(); });
}

// Both charts open at the same zoom, so the ratio shows what 31,000 further bars add to a repaint.
KAV_BENCHMARK("chart.history", ChartHistory)
{
    const kav::ChartFormulas formulas;
    kav::Chart longHistory(32'000);
    kav::Chart shortHistory(1000);
    return kav::MeasureInTurns([&] { longHistory.Repaint(); }, [&] { shortHistory.Repaint(); });
}

KAV_BENCHMARK("star.repaint", StarRepaint)
{
    const kav::ChartFormulas formulas;
    kav::StarChart stars(5000);
    // Stops the run if stars are absent, as a field with fewer of them would give a figure that is
    // too good.
    if (stars.Count() != 5000)
        qFatal("the star field shows %d stars", stars.Count());
    kav::Chart chart(1000);
    return kav::MeasureInTurns([&] { stars.Repaint(); }, [&] { chart.Repaint(); });
}
