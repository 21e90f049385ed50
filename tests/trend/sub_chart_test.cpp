/*
 * Checks the sub-charts through what they expose after being fed a day built in memory: their
 * plot's box, rows and axis, their legend entries, and the pixels they paint. A test fills series
 * in a FilledDay, hands it to a figure with SetTrendData, and then reads the axis or legend. Tests
 * that look at layout or pixels also call MoveRect and SetBands, in that order, before reading.
 * Legends are compared as one joined string, and pictures as whole images or as counts of one
 * colour.
 */
#include "trend/figures/line_figures.h"

#include "chart/painter/chart_figure_painter.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "trend/data/trend_data.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kav {
namespace {

using enum TrendSeries;

/// A day whose slots the test fills itself.
class FilledDay : public TrendData {
public:
    FilledDay() { ResetDay(StockRecord{}, 0); }
    // Writes the values from slot 0 upward and leaves later slots and the other series as they
    // were, so a second Fill of the same series overwrites it in place.
    void Fill(TrendSeries series, const std::vector<std::int32_t>& values)
    {
        for (std::size_t slot = 0; slot < values.size(); ++slot)
            m_slots.Set(series, static_cast<int>(slot), values[slot]);
        // The filled count never falls here: filling one series with three values and then another
        // with one still leaves at least three slots filled.
        m_slots.SetFilled(std::max(m_slots.Filled(), static_cast<int>(values.size())));
    }
};

// Joins the entries with '|', each as its text followed by its value and trimmed at both ends. An
// entry that is blank still leaves its separator, so "0.01|" ends in an empty unit entry, while a
// figure without entries gives an empty string.
QString LegendText(const TrendFigure& figure)
{
    QStringList texts;
    for (const TrendCaption& item : figure.GetLegend())
        texts << (item.text + item.ValueText()).trimmed();
    return texts.join('|');
}

/// A figure of that size, laid out with a legend row.
int PlotTop(TrendFigure& figure, int height)
{
    // The box is read after both calls, since they set the size and the bands it is laid out from.
    // Some callers ignore the result and use this just to lay the figure out.
    figure.MoveRect({0, 0, 800, height}, nullptr);
    figure.SetBands({});
    return figure.GetPlot().Box().top;
}

TEST(SubCharts, EachKeepsItsRoomAboveThePlotAndItsDivisions)
{
    // Holds a factory rather than a figure, so each case starts with a new figure that carries no
    // scale or layout over from another.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TrendFigure>()> make;
        // Pixels by which the figure's plot starts below that of a bare plot of the same size.
        int extraTop;
        int rows; ///< 0: as the height allows
    };
    const Case cases[] = {
        {"retail count", [] { return std::make_unique<CDrawTRetailCount>(); }, 0, 6},
        {"big amount", [] { return std::make_unique<CDrawTBigAmount>(); }, 0, 6},
        {"big net volume", [] { return std::make_unique<CDrawTBigNetVolume>(); }, 0, 6},
        {"buy-sell force", [] { return std::make_unique<CDrawTBuySellForce>(); }, 15, 0},
        {"volume ratio", [] { return std::make_unique<CDrawTVolumeRatio>(); }, 17, 0},
        {"open interest", [] { return std::make_unique<CDrawTTotalHold>(); }, 20, 0},
        {"long-short", [] { return std::make_unique<CDrawTLongShort>(); }, 15, 0},
        {"ADL", [] { return std::make_unique<CDrawTADL>(); }, 15, 0},
        {"big-order net", [] { return std::make_unique<CDrawTBigOrderBBD>(); }, 0, 6},
    };
    // The reference is a plot laid out in the same 800 by 400 rectangle without a figure, so the
    // expected tops are offsets from it and don't depend on its own margins.
    TrendPlot bare;
    bare.Layout({0, 0, 800, 400}, {});
    FilledDay day;
    // These are the series behind the charts whose row count is checked; for the others just the
    // plot's top is compared.
    day.Fill(RetailCount, {1000, 250'000});
    day.Fill(BigAmount, {1000, 250'000});
    day.Fill(BigNetVolume, {1000, 250'000});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<TrendFigure> figure = c.make();
        figure->SetTrendData(day, 0);
        EXPECT_EQ(PlotTop(*figure, 400), bare.Box().top + c.extraTop);
        if (c.rows > 0) {
            EXPECT_EQ(figure->GetPlot().Rows(), c.rows);
            // Laid out again at more than twice the height: a row count that followed the height
            // would change here.
            PlotTop(*figure, 900);
            EXPECT_EQ(figure->GetPlot().Rows(), c.rows);
        }
    }
}

TEST(SubCharts, ALegendEntryGoesWithAllAfterItWhenItLacksSixteenPixelsBeforeThePlotsEdge)
{
    FilledDay day;
    day.Fill(VolumeRatio, {158});
    CDrawTVolumeRatio figure;
    figure.SetTrendData(day, 0);
    PlotTop(figure, 400);
    const std::vector<TrendCaption> items = figure.GetLegend();
    ASSERT_EQ(items.size(), 2U);
    const Rect box = figure.GetPlot().Box();
    const Rect band = figure.GetPlot().LegendBand();
    const Font& font = SchemeFont(FontId::FigureTitle);
    // Entries take their width and 4 pixels; the second needs its width + 4 + 16 before the plot's right edge + 1.
    const int second = band.left + font.TextSize(items[0].text).width() + 4;
    const int needed = second + font.TextSize(items[1].text).width() + 4 + 16;
    // Lays the figure out so that its plot's right edge + 1 equals the argument, then counts the
    // legend entries that can be hit. The gap between the figure's and the plot's right edges is
    // taken from the first layout: with a gap of 10, an argument of 200 gives a width of 209 and a
    // plot edge of 199.
    const auto entries = [&](int right) {
        figure.MoveRect({0, 0, right + (800 - box.right) - 1, 400}, nullptr);
        figure.SetBands({});
        int count = 0;
        const Rect legend = figure.GetPlot().LegendBand();
        for (int x = legend.left; x < legend.right; ++x) {
            // Entries are numbered from 0 by position, so waiting for the next number while moving
            // right counts each entry once, however many pixels wide it is.
            if (figure.LegendItemAt({x, legend.Center().y()}) == count)
                ++count;
        }
        return count;
    };
    // The exact width keeps both entries, and one pixel less drops the second, which pins the
    // limit from both sides.
    EXPECT_EQ(entries(needed), 2);
    EXPECT_EQ(entries(needed - 1), 1);
}

TEST(SubCharts, LegendsShowTheirValuesInTheirOwnUnits)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TrendFigure>()> make;
        TrendSeries series;
        // The raw slot value. The big amount is shown divided by 100,000,000, so 123'456'789 reads
        // 1.23 and 500'000, which is 0.005, reads 0.01; the volume ratio is shown divided by 100,
        // so 158 reads 1.58.
        std::int32_t value;
        const char* legend;
    };
    const Case cases[] = {
        // The unit is an entry of its own, empty unless the value lies beyond 0.01 either way.
        {"big amount in 亿", [] { return std::make_unique<CDrawTBigAmount>(); }, BigAmount, 123'456'789,
         "大单金额分时:1.23|亿"},
        {"big amount of 0.005", [] { return std::make_unique<CDrawTBigAmount>(); }, BigAmount, 500'000,
         "大单金额分时:0.01|"},
        {"big amount below 0.01", [] { return std::make_unique<CDrawTBigAmount>(); }, BigAmount, 100'000,
         "大单金额分时:0.00|"},
        {"big amount of -0.02", [] { return std::make_unique<CDrawTBigAmount>(); }, BigAmount, -2'000'000,
         "大单金额分时:-0.02|亿"},
        {"retail count of 0", [] { return std::make_unique<CDrawTRetailCount>(); }, RetailCount, 0,
         "散户数量分时:0.00"},
        {"volume ratio of 0", [] { return std::make_unique<CDrawTVolumeRatio>(); }, VolumeRatio, 0, "量比指标|量比："},
        {"volume ratio", [] { return std::make_unique<CDrawTVolumeRatio>(); }, VolumeRatio, 158, "量比指标|量比：1.58"},
        {"open interest undivided", [] { return std::make_unique<CDrawTTotalHold>(); }, OpenInterest, 12'345,
         "总持指标|总持12345"},
        {"long-short", [] { return std::make_unique<CDrawTLongShort>(); }, Indicator, 250, "多空指标|多空：250"},
        // A flat long-short series has no legend; a flat ADL keeps its own.
        {"long-short flat", [] { return std::make_unique<CDrawTLongShort>(); }, Indicator, 0, ""},
        {"ADL flat", [] { return std::make_unique<CDrawTADL>(); }, Indicator, 0, "ＡＤＬ指标|ＡＤＬ："},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new day for each case, because Fill doesn't clear what an earlier case wrote to other
        // series.
        FilledDay day;
        day.Fill(c.series, {c.value});
        const std::unique_ptr<TrendFigure> figure = c.make();
        figure->SetTrendData(day, 0);
        EXPECT_EQ(LegendText(*figure), c.legend);
    }
}

// The difference is taken from the divided volumes: 240'100 and 120'000 become 240 and 120, giving
// 120. A result of 0 is left blank but still counts in the difference, so 999 against 5000 is 0 -
// 5 = -5.
TEST(SubCharts, BuySellForceCountsInThousandsOfWholeUnits)
{
    struct Case {
        std::int32_t buying;
        std::int32_t selling;
        const char* legend;
    };
    // Each volume is divided on its own, so 1999 and 1001 are 1 and 1, and no difference is shown.
    const Case cases[] = {
        {1999, 1001, "买卖力道|Buy：1|Sell：1|Diff："},
        {240'100, 120'000, "买卖力道|Buy：240|Sell：120|Diff：120"},
        {999, 5000, "买卖力道|Buy：|Sell：5|Diff：-5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        FilledDay day;
        day.Fill(BuyVolume, {c.buying});
        day.Fill(SellVolume, {c.selling});
        CDrawTBuySellForce figure;
        figure.SetTrendData(day, 0);
        EXPECT_EQ(LegendText(figure), c.legend);
        EXPECT_EQ(figure.GetPlot().axis.unit, 1000);
    }
}

/// The pixels of the colour item in the figure's picture.
int PixelsOf(TrendFigure& figure, ColorId color)
{
    QImage image(800, 300, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The inner scope ends both painters before the pixels are read below.
        QPainter painter(&image);
        CQXDC dc(painter);
        figure.Draw(dc, nullptr);
    }
    // Both sides of the comparison carry full alpha, so a pixel counts when its red, green and
    // blue match exactly; blended edge pixels do not.
    const QRgb wanted = SchemeColor(color).ToQColor().rgb();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == wanted;
    }
    return count;
}

// Runs the drawing on a black image of fixed size, so two drawings can be compared as whole images
// and an empty one gives the plain background.
QImage Picture(const std::function<void(CQXDC&)>& draw)
{
    QImage image(800, 300, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    CQXDC dc(painter);
    draw(dc);
    return image;
}

TEST(SubCharts, TheLegendRowIsThePaintersLegendTextsAboveThePlot)
{
    FilledDay day;
    day.Fill(RetailCount, {0});
    day.Fill(BigAmount, {12'345'000});
    CDrawTRetailCount retail;
    CDrawTBigAmount amount;
    for (TrendFigure* figure : std::initializer_list<TrendFigure*>{&retail, &amount}) {
        SCOPED_TRACE(figure->GetName().toStdString());
        figure->SetTrendData(day, 0);
        figure->MoveRect({0, 0, 800, 300}, nullptr);
        figure->SetBands({});
        const QImage drawn = Picture([&](CQXDC& dc) { figure->DrawOverlay(dc, nullptr); });
        // The same entries drawn by a painter whose plot lies just below the figure's legend band.
        const Rect band = figure->GetPlot().LegendBand();
        const Rect box = figure->GetPlot().Box();
        CChartFigurePainter painter(*figure);
        painter.SetPlacement(figure->GetRect(), {box.left, band.bottom + 1, box.right, box.bottom});
        // The pointers below refer into this vector, so it has to stay alive and unchanged until
        // the expected picture is drawn.
        const std::vector<TrendCaption> items = figure->GetLegend();
        std::vector<const CaptionItem*> pointers;
        for (const TrendCaption& item : items)
            pointers.push_back(&item);
        const QImage expected = Picture([&](CQXDC& dc) {
            painter.BeginDraw(dc);
            painter.DrawLegendTexts(pointers);
            painter.EndDraw();
        });
        EXPECT_EQ(drawn, expected);
        // Guards the comparison above, which two blank pictures would also pass.
        EXPECT_NE(drawn, Picture([](CQXDC&) {}));
    }
    // A retail count of 0 is printed by its name; the amount has its unit as an entry of its own.
    EXPECT_EQ(LegendText(retail), "散户数量分时:0.00");
    EXPECT_EQ(LegendText(amount), "大单金额分时:0.12|亿");
}

TEST(SubCharts, BuySellForceDrawsNothingWhenBuyingEqualsSellingEverywhere)
{
    for (const bool equal : {true, false}) {
        SCOPED_TRACE(equal ? "equal" : "apart");
        FilledDay day;
        day.Fill(BuyVolume, {4000, 9000, 6000});
        // The unequal series has buying above selling (4000 to 2000), level with it (9000) and
        // below it (6000 to 8000), so both directions are drawn. Requiring the colours there shows
        // that their absence in the equal case is not down to a wrong colour or layout.
        day.Fill(SellVolume, equal ? std::vector<std::int32_t>{4000, 9000, 6000} : std::vector{2000, 9000, 8000});
        CDrawTBuySellForce figure;
        figure.SetTrendData(day, 0);
        figure.MoveRect({0, 0, 800, 300}, nullptr);
        figure.SetBands({});
        for (const ColorId color : {ColorId::BuyPower, ColorId::SellPower, ColorId::Up, ColorId::Down})
            EXPECT_EQ(PixelsOf(figure, color) > 0, !equal) << int(color);
    }
}

TEST(SubCharts, TheRetailCountsScaleOnlyGrowsAndTheBigOrderChartsScanAfresh)
{
    FilledDay day;
    day.Fill(RetailCount, {1500, 800, 4000});
    CDrawTRetailCount retail;
    retail.SetTrendData(day, 0);
    EXPECT_EQ(retail.GetPlot().axis.minimum, 0);
    EXPECT_EQ(retail.GetPlot().axis.maximum, 4000);
    // The retail count's scale only grows; the big-order charts scan afresh from 0.
    day.Fill(RetailCount, {1500, 1200, 2000});
    day.Fill(BigAmount, {1500, 1200, 2000});
    // The new values peak at 2000, so a maximum still at 4000 can come just from the earlier call.
    retail.SetTrendData(day, 1);
    EXPECT_EQ(retail.GetPlot().axis.maximum, 4000);
    CDrawTBigAmount amount;
    day.Fill(BigAmount, {-4000, 1200, 2000});
    amount.SetTrendData(day, 0);
    day.Fill(BigAmount, {1500, 1200, 2000});
    // The same figure is fed twice: had it kept the -4000 of the first call, the minimum would not
    // be 0. The smallest value now is 1200, so that 0 is where the scan starts.
    amount.SetTrendData(day, 0);
    EXPECT_EQ(amount.GetPlot().axis.minimum, 0);
    EXPECT_EQ(amount.GetPlot().axis.maximum, 2000);
}

TEST(SubCharts, OpenInterestScalesFromTheFirstValueOfANewDay)
{
    FilledDay day;
    day.Fill(OpenInterest, {52'000, 52'000, 52'000});
    CDrawTTotalHold figure;
    figure.SetTrendData(day, 0);
    // A constant open position has a span of 0.
    EXPECT_EQ(figure.GetPlot().axis.minimum, 52'000);
    EXPECT_EQ(figure.GetPlot().axis.maximum, 52'000);
    // A later update widens the scale it has; a new day starts again from its first value.
    day.Fill(OpenInterest, {52'000, 51'000, 53'500});
    // Starting at slot 2 passes over the 51'000 in slot 1, so the minimum stays at 52'000 while
    // 53'500 raises the maximum. The call with 0 below takes in all three slots.
    figure.SetTrendData(day, 2);
    EXPECT_EQ(figure.GetPlot().axis.minimum, 52'000);
    EXPECT_EQ(figure.GetPlot().axis.maximum, 53'500);
    figure.SetTrendData(day, 0);
    EXPECT_EQ(figure.GetPlot().axis.minimum, 51'000);
    EXPECT_EQ(figure.GetPlot().axis.maximum, 53'500);
}

TEST(SubCharts, ANegativeCursorShowsTheLastValue)
{
    FilledDay day;
    day.Fill(VolumeRatio, {120, 158, 203});
    CDrawTVolumeRatio figure;
    figure.SetTrendData(day, 0);
    figure.SetCursor(0);
    EXPECT_EQ(LegendText(figure), "量比指标|量比：1.20");
    // Uses -5 rather than -1 to show that other negative positions also fall back to the last
    // filled slot, here 203, read as 2.03.
    figure.SetCursor(-5);
    EXPECT_EQ(LegendText(figure), "量比指标|量比：2.03");
}

TEST(SubCharts, TheBigOrderNetShowsTheLastPointWithoutACursorAndSixDivisions)
{
    FilledDay day;
    day.Fill(BigNetVolume, {-300, 100, 300});
    // Both series are shown divided by 100 in this legend, so 300 reads 3.00 and 1'250 reads
    // 12.50. The 0 in slot 0 leaves the amount blank while its unit entry stays.
    day.Fill(BigAmount, {0, 0, 1'250});
    CDrawTBigOrderBBD figure;
    figure.SetTrendData(day, 0);
    PlotTop(figure, 400);
    figure.SetCursor(-1);
    EXPECT_EQ(LegendText(figure), "大单净差BBD:3.00|亿股|大单净额:12.50|亿元");
    figure.SetCursor(0);
    EXPECT_EQ(LegendText(figure), "大单净差BBD:-3.00|亿股|大单净额:|亿元");
    // A range of 600 in six divisions: 100 each.
    const TrendPlot plot = figure.GetPlot();
    ASSERT_EQ(plot.Rows(), 6);
    EXPECT_DOUBLE_EQ((plot.axis.maximum - plot.axis.minimum) / plot.Rows(), 600.0 / 6);
}

} // namespace
} // namespace kav
