/*
 * Runs chart indicators over three flat minute bars and checks the lines, ranges, hits, drawing
 * calls, titles and text tables that come out. A formula is registered by name, bound to the
 * indicator and recalculated from the data source before a range, a title or a table is taken from
 * it. The range follows the lines of the last recalculation, and titles are checked by their end
 * position against text widths measured in the same font. The last two tests work on MIKE, which
 * is handed the bars directly and writes into series built beforehand.
 */
#include "chart/indicator/indicator_export.h"
#include "chart/indicator/mike_indicator.h"
#include "chart/indicator/tech_analysis_obj.h"
#include "chart/objects/minute_figure.h"
#include "chart/painter/chart_figure_painter.h"
#include "chart/painter/figure_title.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "tests/chart/support/sample_bars.h"
#include "tests/support/temp_home.h"

#include <QImage>
#include <gtest/gtest.h>

namespace kav {
namespace {

// The closes 5000, 7000 and 6000 are loaded with a price unit of 1000, so formulas see CLOSE as 5,
// 7 and 6. The expected numbers below are worked out from these three values.
class IndicatorTest : public testing::Test {
protected:
    IndicatorTest() { source.LoadDayRecords(bars, {.price = 1000}); }

    // One test may call this repeatedly with other texts: the name stays T, which the indicator
    // accepts again, while a different name would be refused. The result is the fixture's own
    // indicator and not a new one.
    CTechAnalysisObj& Calculate(const QString& text)
    {
        SampleFormulas::Add("T", text);
        indicator.SetFormulaByName("T");
        indicator.Recalc(source);
        return indicator;
    }

    // Members are destroyed in reverse order, so the indicator goes before its source and the
    // registered formulas.
    SampleFormulas formulas;
    std::vector<KLineRecord> bars{FlatBar(2401020930U, 5000), FlatBar(2401020931U, 7000), FlatBar(2401020932U, 6000)};
    CQXDataSource source;
    CTechAnalysisObj indicator;
};

namespace {

/// The indicator's title in a plot that starts at x = -1 and ends at `right` - 1, under a 20-pixel band.
int DrawTitle(CQXDC& dc, const Rect& strip, const CTechAnalysisObj& indicator, TitleRequest request)
{
    CQXMinuteFigure figure({}, {});
    CChartFigurePainter painter(figure);
    painter.SetPlacement({strip.left - 1, strip.top, strip.right, 100},
                         {strip.left - 1, strip.bottom, strip.right - 1, 100});
    request.figure = &figure;
    // The request points at the indicator's property, so the indicator has to live until the title
    // is drawn.
    request.property = &indicator.Property();
    request.lines = indicator.Lines();
    painter.BeginDraw(dc);
    const int end = painter.DrawFigureTitle(request);
    painter.EndDraw();
    return end;
}

} // namespace

TEST_F(IndicatorTest, KeepsItsFormulaForLife)
{
    ASSERT_TRUE(indicator.SetFormulaByName("MACD"));
    EXPECT_EQ(indicator.Property().paramText, "(12,26)");
    EXPECT_EQ(indicator.GetMaxParam(), 26);
    // Once a name is bound, another one is refused and the lines stay. The same name in other
    // letter case counts as the same and succeeds.
    EXPECT_FALSE(indicator.SetFormulaByName("KDJ"));
    EXPECT_TRUE(indicator.SetFormulaByName("macd"));
    EXPECT_EQ(indicator.Lines().size(), 2U);
}

TEST_F(IndicatorTest, TheLargestParameterIsTheLookBackAndALimitLeavesOutTheLargerOnes)
{
    // The text uses only N, yet M counts too: the look-back comes from the declared parameters,
    // not from their use.
    SampleFormulas::Add("LONG", "A:MA(CLOSE,N);", CExpression::SubChart, {{"N", 20}, {"M", 400}});
    ASSERT_TRUE(indicator.SetFormulaByName("LONG"));
    EXPECT_EQ(indicator.GetMaxParam(), 400);
    // 400 is over the limit of 360 and is left out rather than cut down, so 20 remains.
    EXPECT_EQ(indicator.GetMaxParam(360), 20);
    EXPECT_EQ(CTechAnalysisObj().GetMaxParam(), 0);
}

TEST_F(IndicatorTest, TheFirstDrawnLineUnderThePointIsHit)
{
    // Every drawn line is under the point; the hidden X is not asked.
    struct Everywhere : LineHitTarget {
        bool HitsBars() const override { return true; }
        bool HitsLine(const FormulaLine&, int index, int place) const override
        {
            // The recorded calls show where the search stopped. The list is mutable because the
            // overridden method is const.
            asked.emplace_back(index, place);
            return index > 1;
        }
        mutable std::vector<std::pair<int, int>> asked;
    } target;
    Calculate("X:=CLOSE;A:CLOSE;B:CLOSE*2;C:CLOSE*3;").CalcValueRange(bars, 0, 3);
    EXPECT_EQ(indicator.HitTestLines(target, 0, 3), 2);
    EXPECT_EQ(target.asked, (std::vector<std::pair<int, int>>{{1, 0}, {2, 1}}));
    // The arguments are a start and a count: three bars from bar 1 would need a fourth.
    // CalcValueRange takes a start and an end instead.
    EXPECT_EQ(indicator.HitTestLines(target, 1, 3), std::nullopt) << "past the data";
    EXPECT_EQ(indicator.HitTestLines(target, 0, 0), std::nullopt);
    // A main chart is hit by its bars.
    EXPECT_EQ(CreateIndicator("KLINE")->HitTestLines(target, 0, 3), 241);
}

TEST_F(IndicatorTest, TheDrawnLinesAreHandedToTheFigureInTheirOrder)
{
    struct Drawing : LineDrawTarget {
        void DrawKLineBars() override { drawn.push_back("bars"); }
        // The place counts drawn lines only, so it differs from the line's index once a hidden
        // line comes before it.
        void DrawStickBars(const FormulaLine& line, int place) override
        {
            drawn.push_back(line.name + QString::number(place));
        }
        QStringList drawn;
    } figure;
    Calculate("X:=CLOSE;A:CLOSE;B:CLOSE*2;");
    indicator.Draw(figure, 0, 3);
    EXPECT_EQ(figure.drawn, (QStringList{"A0", "B1"}));
    figure.drawn.clear();
    // Two bars from bar 2 reach past the third bar, and then nothing is drawn, not even the bar
    // that exists.
    indicator.Draw(figure, 2, 2);
    EXPECT_TRUE(figure.drawn.isEmpty()) << "past the data";
    CreateIndicator("KLINE")->Draw(figure, 0, 3);
    EXPECT_EQ(figure.drawn, QStringList{"bars"});
}

TEST_F(IndicatorTest, AMissingFormulaAppearsOnceItExists)
{
    // Binding succeeds before the formula exists. The name is kept and looked up again by Recalc,
    // so no second binding is needed.
    ASSERT_TRUE(indicator.SetFormulaByName("LATE"));
    indicator.Recalc(source);
    EXPECT_TRUE(indicator.Lines().empty());
    SampleFormulas::Add("LATE", "A:CLOSE*2;");
    indicator.Recalc(source);
    // Bar 1 closes at 7, doubled to 14. The separator also follows the last value.
    EXPECT_EQ(indicator.GetValuesText(1, "|"), "14.000|");
}

TEST_F(IndicatorTest, AttributesStyleTheLinesAndReferenceLinesWidenTheRange)
{
    Calculate("X:=CLOSE*100;A:CLOSE,2,255,7,12;B:CLOSE*9,1048576;REFLINE:0,20;");
    EXPECT_FALSE(indicator.GetLine(0)->TestStyle(FormulaLine::Drawn));
    // Of A's attributes, 2 ends up in the style and 255 as the colour; 7 and 12 leave the rest of
    // the line style at its defaults.
    EXPECT_EQ(indicator.GetLine(1)->style, FormulaLine::Drawn | 2);
    EXPECT_EQ(indicator.GetLine(1)->lineStyle, LineStyle{.color = 255});
    EXPECT_FALSE(indicator.GetLine(2)->TestStyle(FormulaLine::Drawn));
    indicator.CalcValueRange(bars, 0, 3);
    // A alone spans 5 to 7, and the reference lines at 0 and 20 stretch that. X would reach 700
    // and B 63, so lines that are not drawn take no part.
    EXPECT_EQ(indicator.GetMinValue(), 0);
    EXPECT_EQ(indicator.GetMaxValue(), 20);
}

TEST_F(IndicatorTest, ATitleStopsWhereTheNextTextLacksItsRoom)
{
    // A name needs 10 pixels beyond it and a value 16; the parameters are followed by 4.
    Calculate("A:CLOSE;");
    QImage image(400, 20, QImage::Format_RGB32);
    CQXDC dc(&image);
    // The widths have to be measured in the title's font, or the pixel sums below would not match.
    dc.SelectFont(SchemeFont(FontId::FigureTitle));
    const int nameEnd = dc.GetTextExtent(indicator.Property().title).width() +
                        dc.GetTextExtent(indicator.Property().paramText).width() + 4;
    const int caption = dc.GetTextExtent("A:").width();
    const int value = dc.GetTextExtent("7.000").width();
    const auto end = [&](int right) {
        return DrawTitle(dc, {0, 0, right, 20}, indicator, {.index = 1, .decimals = 3});
    };
    // With exactly 16 pixels of room the value is drawn and 8 pixels follow it. One pixel less
    // drops the value but keeps the caption, without the 8. With 9 pixels beyond the caption, the
    // caption goes too.
    EXPECT_EQ(end(nameEnd + caption + value + 16), nameEnd + caption + value + 8);
    EXPECT_EQ(end(nameEnd + caption + value + 15), nameEnd + caption);
    EXPECT_EQ(end(nameEnd + caption + 9), nameEnd);

    // With arrows, each value has 12 pixels of arrow before it.
    EXPECT_EQ(DrawTitle(dc, {0, 0, 400, 20}, indicator, {.index = 1, .decimals = 3, .flags = TitleRequest::kArrows}),
              end(400) + 12);
    // The title starts at its offset, and has nothing to show without lines and name.
    EXPECT_EQ(DrawTitle(dc, {0, 0, 400, 20}, indicator, {.index = 1, .decimals = 3, .start = 30}), end(400) + 30);

    // Hidden parameters take their gap with them.
    indicator.Property().SetFlag(LineProperty::HideParams);
    EXPECT_EQ(end(400), nameEnd - dc.GetTextExtent(indicator.Property().paramText).width() - 4 + caption + value + 8);
}

TEST_F(IndicatorTest, AReferenceLineTakesItsTurnAmongTheLineColours)
{
    // One value after the reference line's own is no colour: the line takes the first, and A the second.
    Calculate("REFLINE:0,20;A:CLOSE;");
    ASSERT_TRUE(GetPublicData()->GetLineColorItem(1));
    EXPECT_EQ(indicator.GetLine(1)->lineStyle.color, GetPublicData()->GetLineColorItem(1)->color.Stored());
}

TEST_F(IndicatorTest, LinesWithoutAColourTakeTheLineColoursInTurnAndThenRandomOnes)
{
    int colours = 0;
    // Past the end of the list the lookup gives null, so this counts the colours without relying
    // on a fixed number.
    while (GetPublicData()->GetLineColorItem(colours))
        ++colours;
    ASSERT_GT(colours, 0);
    QString text;
    for (int line = 0; line < colours + 2; ++line)
        text += QString("L%1:CLOSE+%1;").arg(line);
    Calculate(text);
    ASSERT_EQ(std::ssize(indicator.Lines()), colours + 2);
    for (int line = 0; line < colours; ++line)
        EXPECT_EQ(indicator.GetLine(line)->lineStyle.color, GetPublicData()->GetLineColorItem(line)->color.Stored());
    // Past the list a line is given a colour of its own, with a solid pen.
    EXPECT_EQ(indicator.GetLine(colours)->lineStyle.penStyle, 0);
}

TEST_F(IndicatorTest, ALineWithoutValuesInTheWindowLeavesTheRangeToTheOthers)
{
    // Averages over 5 and 9 bars have no value in three bars. They stand before and after B, so an
    // empty line may neither start the range nor spoil it afterwards.
    Calculate("A:MA(CLOSE,5);B:CLOSE;C:MA(CLOSE,9);").CalcValueRange(bars, 0, 3);
    EXPECT_EQ(indicator.GetOwnMinValue(), 5);
    EXPECT_EQ(indicator.GetOwnMaxValue(), 7);
}

TEST_F(IndicatorTest, AWindowPastTheDataLeavesTheRangeAsItWas)
{
    // The end is not included, so this window holds only bar 1 with its close of 7. The own range
    // is not widened for a single value.
    Calculate("A:CLOSE;").CalcValueRange(bars, 1, 2);
    // An end of 4 lies beyond the three bars, so the call changes nothing.
    indicator.CalcValueRange(bars, 0, 4);
    EXPECT_EQ(indicator.GetOwnMinValue(), 7);
    EXPECT_EQ(indicator.GetOwnMaxValue(), 7);
    indicator.CalcValueRange(bars, 0, 3);
    EXPECT_EQ(indicator.GetOwnMinValue(), 5);
}

TEST_F(IndicatorTest, TheRangeOfAWindowTakenAgainFollowsTheLinesUnderIt)
{
    // The fixture's bars are passed even after the source has been given others, yet the expected
    // ranges follow the recalculated lines. A range kept from before must not be reused just
    // because the window and the bars passed are the same.
    const auto range = [&](int from, int to) {
        indicator.CalcValueRange(bars, from, to);
        return std::pair(indicator.GetOwnMinValue(), indicator.GetOwnMaxValue());
    };
    Calculate("A:CLOSE;B:CLOSE*2;");
    EXPECT_EQ(range(0, 3), std::pair(5.0, 14.0));
    EXPECT_EQ(range(0, 3), std::pair(5.0, 14.0));
    EXPECT_EQ(indicator.GetLine(0)->maximum, 7);
    EXPECT_EQ(range(2, 3), std::pair(6.0, 12.0));
    // New bars under the same window, as many as before and then fewer.
    source.LoadDayRecords({FlatBar(2401020930U, 1000), FlatBar(2401020931U, 9000), FlatBar(2401020932U, 3000)},
                          {.price = 1000});
    indicator.Recalc(source);
    // The third bar now closes at 3, which gives 3 for A and 6 for B.
    EXPECT_EQ(range(2, 3), std::pair(3.0, 6.0));
    EXPECT_EQ(indicator.GetLine(1)->minimum, 6);
    source.LoadDayRecords({FlatBar(2401020930U, 4000), FlatBar(2401020931U, 2000)}, {.price = 1000});
    indicator.Recalc(source);
    EXPECT_EQ(range(0, 2), std::pair(2.0, 8.0));
    // The formula's new text, bound again, and the same window over its lines.
    SampleFormulas::Add("T", "A:CLOSE*10;");
    indicator.SetFormulaByName("T");
    indicator.Recalc(source);
    EXPECT_EQ(range(0, 2), std::pair(20.0, 40.0));
}

TEST_F(IndicatorTest, OnlyAnOrdinaryFormulaOverTheMainChartSaysWhetherTheCandlesStay)
{
    SampleFormulas::Add("SAR", "S:CLOSE;", CExpression::MainChart | CExpression::HidesCandles);
    // The answer is 1 when the candles stay, 0 when the formula hides them, and -1 for a sub-chart
    // formula or an unknown name. Letter case does not count, so sar finds SAR.
    const std::pair<const char*, int> rows[] = {{"MA", 1}, {"sar", 0}, {"MACD", -1}, {"NONE", -1}};
    for (const auto& [name, shown] : rows)
        EXPECT_EQ(CTechAnalysisObj::MainChartShownFor(name), shown) << name;
    const auto chart = CreateIndicator("BAR", true);
    EXPECT_TRUE(chart->IsChartKind(ChartKind::Bars));
    // The chart's kind is Bars and it still answers to None, while an indicator bound to no chart
    // kind does not.
    EXPECT_TRUE(chart->IsChartKind(ChartKind::None));
    EXPECT_FALSE(chart->IsChartKind(ChartKind::Tower));
    EXPECT_FALSE(indicator.IsChartKind(ChartKind::None));
}

TEST_F(IndicatorTest, TheTitleShowsTheValuesWithTheFiguresDecimals)
{
    // A volume title reads "V:7000", not "V:7000.000".
    Calculate("V:CLOSE*1000;");
    QImage image(400, 20, QImage::Format_RGB32);
    CQXDC dc(&image);
    const Rect strip{0, 0, 400, 20};
    const int plain = DrawTitle(dc, strip, indicator, {.index = 1, .decimals = 0});
    const int fine = DrawTitle(dc, strip, indicator, {.index = 1, .decimals = 3});
    const int negative = DrawTitle(dc, strip, indicator, {.index = 1, .decimals = -1});
    // Selected after the drawing, so that both widths are measured in the title's font. Name, gaps
    // and the rest are the same in both titles and cancel out.
    dc.SelectFont(SchemeFont(FontId::FigureTitle));
    EXPECT_EQ(fine - plain, dc.GetTextExtent("V:7000.000").width() - dc.GetTextExtent("V:7000").width());
    EXPECT_EQ(negative, plain);
}

TEST_F(IndicatorTest, ALineWithoutAValueYetShowsItsNameAlone)
{
    // A three-bar average has no value before the third bar: its name stands in the title, with nothing after it.
    QImage image(400, 20, QImage::Format_RGB32);
    CQXDC dc(&image);
    const Rect strip{0, 0, 400, 20};
    const auto titleEnd = [&](const QString& text, int index) {
        Calculate(text);
        return DrawTitle(dc, strip, indicator, {.index = index, .decimals = 0});
    };
    constexpr int kGap = 8; // between two lines of a title
    dc.SelectFont(SchemeFont(FontId::FigureTitle));
    // The name and the value are two texts.
    const int name = dc.GetTextExtent("B:").width();
    // Subtracting the title of A alone leaves B's share: name and gap at bar 1, and at bar 2 also
    // the average of 5, 7 and 6. The first entry is spelt as a pair so that the braced second one
    // has a type.
    for (const auto& [index, shown] : {std::pair(1, name), {2, name + dc.GetTextExtent("6").width()}}) {
        EXPECT_EQ(titleEnd("A:CLOSE;B:MA(CLOSE,3);", index) - titleEnd("A:CLOSE;", index), shown + kGap) << index;
    }
}

TEST_F(IndicatorTest, ASingleValueStillHasARange)
{
    // One value alone would give a range without height. A positive value is stretched down to 0,
    // a negative one up to 0, and 0 itself gets 1 on either side.
    const std::tuple<const char*, double, double> cases[] = {
        {"A:CLOSE;", 0, 5}, {"A:CLOSE-5;", -1, 1}, {"A:0-CLOSE;", -5, 0}};
    for (const auto& [text, minimum, maximum] : cases) {
        Calculate(text).CalcValueRange(bars, 0, 1);
        EXPECT_EQ(indicator.GetMinValue(), minimum) << text;
        EXPECT_EQ(indicator.GetMaxValue(), maximum) << text;
    }
}

TEST_F(IndicatorTest, TheMainChartLeavesMargins)
{
    EXPECT_EQ(CreateIndicator("MACD", true), nullptr);
    const auto chart = CreateIndicator("close", true);
    EXPECT_EQ(chart->GetChartKind(), ChartKind::CloseLine);
    // The second record has a date but no prices; its zeros must not pull the minimum down.
    const KLineRecord window[] = {{20240102, 100, 110, 90, 100}, {.date = 0x7FFFFFFF}};
    chart->CalcValueRange(window, 0, 2);
    // The top comes first: 110 plus 5% of the height 20 is 111. The bottom takes 5% of the 21 up
    // to that new top, so 90 - 1.05 = 88.95. High and low count although the kind is CloseLine.
    EXPECT_DOUBLE_EQ(chart->GetMaxValue(), 111);
    EXPECT_DOUBLE_EQ(chart->GetMinValue(), 88.95);
}

TEST_F(IndicatorTest, TablesKeepExtremesAndUnsignedKeysAndBlankOnlyMissingValues)
{
    Calculate("A:MA(CLOSE,2);").CalcValueRange(bars, 0, 3);
    // The two-bar average is missing on the first bar, which leaves a blank cell. The keys exceed
    // 2147483647 and would turn negative if printed as signed 32-bit numbers.
    EXPECT_EQ(FormatAllData(indicator, bars),
              " 时  间  \tA\t\r\n2401020930\t\t\r\n2401020931\t6.000000\t\r\n2401020932\t6.500000\t\r\n");
    // The prices are number texts measured against 0, in the stock's unit (1000 for a unit of 0).
    EXPECT_EQ(FormatIntervalData(indicator, bars, 1, 1, 1000, 2).section("\r\n", 1),
              "2401020931\t+7.00\t+7.00\t+7.00\t+7.00\t100\t10\t6.000000\t\r\n");
    EXPECT_EQ(FormatIntervalData(indicator, bars, 1, 1, 0, 2), FormatIntervalData(indicator, bars, 1, 1, 1000, 2));
}

TEST(Mike, TakesItsWindowFromTheSettingsUnderItsNameAndTheKey)
{
    const TempHome home;
    struct Stored : CTechAnalysisMIKE {
        Stored() { m_settingsName = "MIKE"; }
    } mike;
    EXPECT_EQ(mike.GetMaxParam(), 25);
    home.WriteText("Setting/SollenStar.ini", "[MIKE]\nday=12;40\n");
    mike.LoadParams("week");
    EXPECT_EQ(mike.GetWindow(), 25) << "nothing stored under the key";
    mike.LoadParams("day");
    // MIKE has one parameter, so 12 is taken as the window and 40 is dropped.
    EXPECT_EQ(mike.GetParameters(), std::vector{12}) << "as many as it has";
    EXPECT_EQ(mike.GetMaxParam(), 12);
}

TEST(Mike, ReckonsEachBarFromTheWindowBeforeIt)
{
    std::vector<KLineRecord> bars;
    // Highs rise and lows fall by 1 a day, so a window's extremes are those of its last bar, while
    // high plus low stays 2100.
    for (int day = 0; day < 30; ++day)
        bars.push_back(
            {.date = std::uint32_t(20240101 + day), .high = 1'100 + day, .low = 1'000 - day, .close = 1'051});
    CTechAnalysisMIKE mike;
    EXPECT_EQ(mike.GetName(), "MIKE");
    EXPECT_EQ(mike.GetWindow(), 25);
    // Recalc returns how many bars it worked out: 0 without series, for an end past the bars and
    // for an empty range. BuildSeries therefore has to come first.
    EXPECT_EQ(mike.Recalc(bars, 0, 30), 0) << "without series";
    mike.BuildSeries(30);
    EXPECT_EQ(mike.Recalc(bars, 0, 31), 0);
    EXPECT_EQ(mike.Recalc(bars, 20, 20), 0);
    ASSERT_EQ(mike.Recalc(bars, 0, 30), 30);

    using S = CTechAnalysisMIKE;
    // Bar 24 has only 24 bars before it, one short of the window, so its values stay 0.
    for (int series = 0; series < S::kSeriesCount; ++series)
        EXPECT_EQ(mike.GetSeries(S::Series(series))[24], 0) << series;
    // Bar 25 takes bars 0 to 24: highest 1124, lowest 976, and (h + l + c) / 3 = (3151) / 3 = 1050 each.
    const std::int64_t n = 25, hh = 1'124, ll = 976, sum = 25 * 1'050;
    // In numbers: 1124, 1198, 1272, 976, 902, 828, and the close of bar 25 itself. The mean is cut
    // from 1050.33 to 1050, so it cannot be mistaken for the close of 1051.
    const std::int32_t expected[] = {std::int32_t((2 * sum - ll * n) / n),
                                     std::int32_t((sum + (hh - ll) * n) / n),
                                     std::int32_t(2 * hh - ll),
                                     std::int32_t((2 * sum - hh * n) / n),
                                     std::int32_t((sum + (ll - hh) * n) / n),
                                     std::int32_t(2 * ll - hh),
                                     1'051};
    for (int series = 0; series < S::kSeriesCount; ++series)
        EXPECT_EQ(mike.GetSeries(S::Series(series))[25], expected[series]) << series;

    mike.SetWindow(0);
    EXPECT_EQ(mike.Recalc(bars, 0, 30), 0);
}

} // namespace
} // namespace kav
