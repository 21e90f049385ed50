/*
 * Checks the K-line chart by drawing it off screen and reading pixels, and by sending presses,
 * drags and commands to a page and reading back menus, tips, windows and scales. A fixture opens
 * one analysis panel on 400 sample day bars, and its tests act on the main figure and its
 * neighbours; the plain tests call drawing, date and text helpers without a panel. Picture tests
 * read pixels at points found through the chart's own conversions, or paint the same bars in two
 * ways and compare. Options and ex-rights entries outlive a single test, so the fixture puts them
 * back when it ends.
 */
#include "chart/cost/cost_distribution.h"
#include "chart/figure/draw_tech_kline.h"
#include "chart/figure/figure_menus.h"
#include "chart/indicator/mike_indicator.h"
#include "chart/kline/cut_tech_analysis.h"
#include "chart/kline/kline_data_set.h"
#include "chart/objects/series_scan.h"
#include "chart/painter/bar_styles.h"
#include "chart/painter/figure_title.h"
#include "chart/painter/value_line.h"
#include "chart/tools/line_tools.h"
#include "chart/tools/regression_tools.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_dc.h"
#include "formula/language/expression.h"
#include "foundation/commands/command_id.h"
#include "platform/scoped_hook.h"
#include "tests/chart/support/chart_fixture.h"
#include "tests/chart/support/sample_bars.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/uikit/support/modal_answerer.h"

#include <QClipboard>
#include <QDateEdit>
#include <QLabel>
#include <set>

namespace kav {
namespace {

/// A page's picture drawn by `draw` on grey, moved or scaled by the transform and cut to the clip where there is one.
QImage PaintPage(const Rect& pageRect, const QTransform& transform, const QRect& clip,
                 const std::function<void(CQXDC&)>& draw)
{
    // RGB32 holds no alpha, so two of these pictures compare equal exactly when their opaque
    // colours do.
    QImage image(pageRect.Width(), pageRect.Height(), QImage::Format_RGB32);
    // On grey, strokes and fills in black or white both show, which a black or white ground would
    // hide.
    image.fill(Qt::darkGray);
    {
        // The inner scope ends the painter before the picture is returned.
        QPainter painter(&image);
        painter.setTransform(transform);
        // An empty rectangle means no clip at all. Qt takes a clip in the painter's logical
        // coordinates, and the transform is already set here, so the clip moves with the page:
        // offset by (-9, 13), a clip starting at (180, 100) cuts at (171, 113).
        if (!clip.isEmpty())
            painter.setClipRect(clip);
        CQXDC dc(painter);
        draw(dc);
    }
    return image;
}

// Many tests name bars by fixed indexes from 350 to 391 near the newest end, and those indexes
// only make sense with this count; the last bar is 399.
constexpr int kBarCount = 400;

// Holds a page with one analysis panel and its main figure. A test may change zoom, options,
// figures and data freely, since a new fixture is built for each test.
class KLineFigureTest : public ChartTest {
protected:
    // Runs after the member initialisers, so the panel and its figures already exist when the bars
    // arrive. The data is merged first and the panel refreshed after it, as the tests that merge
    // further bars also do.
    KLineFigureTest()
    {
        panel.GetMainData().MergeRaw(SampleDayBars(kBarCount), false);
        panel.RefreshDataSet();
    }
    // The panels go first, while the sample markets and formulas are still alive, because members
    // are destroyed after this body. The options and the ex-rights map are reached through global
    // functions and would otherwise carry over into the next test.
    ~KLineFigureTest() override
    {
        page.ReleasePanels();
        GetPublicData()->RestoreDefaultOptions();
        ClearExRightsMap();
    }

    const KLineRecord& Bar(int index) const { return panel.GetMainData().records.at(index); }
    // The middle between open and close lies inside the body whichever way the bar went. Dividing
    // by 2.0 keeps the half of an odd sum.
    QPoint BodyOf(int index) const
    {
        return chart.IndexValueToPoint({double(index), (Bar(index).open + Bar(index).close) / 2.0});
    }
    /// A bar of the window with a tall body.
    int TallBar(bool rising) const
    {
        // Starts ten bars before the end, at 390, and walks towards older bars until the body
        // measures at least 300 price units in the wanted direction. A fall from 10,000 to 9,700
        // gives -300 times -1 = 300 and is taken for a falling bar. The sample has to contain such
        // a bar, as nothing else ends the loop.
        int index = kBarCount - 10;
        while ((Bar(index).close - Bar(index).open) * (rising ? 1 : -1) < 300)
            --index;
        return index;
    }
    // Two pixels under the plot's upper edge, at the bar's own column: a place for presses that
    // should hit the plot and not a candle.
    QPoint AtTop(int index) const { return {BodyOf(index).x(), chart.GetFigurePlotRect().top + 2}; }
    QPoint OnScale() const { return chart.GetPainter()->GetScaleRect().Center(); }

    // The order of these members matters. The stock record and the formulas have to be there
    // before the panel below is opened with them, and they are destroyed after it is finished
    // with.
    SampleMarkets markets;
    SampleFormulas formulas;
    // Both this and the chart below are references and own nothing. The chart is found through the
    // panel, so it must stay declared after it.
    CCutTechAnalysis& panel = page.Open<CCutTechAnalysis>(
        page.GetPageRect(), &page, *GetStockRecord(SampleMarkets::kPufa), CCutTechAnalysis::Options());
    CDrawTechKLine& chart = *panel.FindFigureByName("KLINE");
};

// A candle is told by two pixels: its centre shows the fill, and half a body width to the side
// shows the outline. A hollow candle has two different colours there.
TEST_F(KLineFigureTest, RisingCandlesAreHollowAndFallingOnesFilled)
{
    panel.OnCommand(Command::ToggleIndicators);
    const QImage shot = page.Shot("figure_candles");
    const QPoint rising = BodyOf(TallBar(true));
    EXPECT_EQ(Color(shot.pixelColor(rising)), SchemeColor(ColorId::CandleUpFill));
    // Half the body's width, rounded down, leads from the centre column to the right-hand outline:
    // for a body of 5 pixels that is 2 to the right, the last of columns -2 to +2.
    EXPECT_EQ(Color(shot.pixelColor(rising + QPoint(int(chart.GetBodyWidth()) / 2, 0))),
              SchemeColor(ColorId::CandleUpLine));
    EXPECT_EQ(Color(shot.pixelColor(BodyOf(TallBar(false)))), SchemeColor(ColorId::CandleDownFill));
}

// On paper the page stays white behind the figures: white lines and texts print black, and would not show on the
// screen's dark background.
TEST_F(KLineFigureTest, OnPaperTheFiguresStandOnWhite)
{
    const QRect plot = chart.GetFigurePlotRect().ToQRect();
    const QColor background = SchemeColor(ColorId::FigureBackground).ToQColor();
    // On the screen the background has to cover over a quarter of the plot. Without this the later
    // count of zero on paper would prove nothing.
    ASSERT_GT(CountPixels(page.Shot(), background, plot), plot.width() * plot.height() / 4);
    // The substitutes must exist before the paper picture is taken and are released at the end.
    // Between the two there are only EXPECT checks, which do not leave the test, so the release is
    // reached even after a failed one.
    ASSERT_TRUE(CreatePrintSubstitutes());
    const QImage paper = page.PaperShot();
    EXPECT_EQ(CountPixels(paper, background, plot), 0);
    // Counted over the whole paper and not just the plot, so the margins, the scales and the other
    // figures are covered too.
    EXPECT_EQ(CountPixels(paper, SchemeColor(ColorId::Background).ToQColor()), 0);
    EXPECT_GT(CountPixels(paper, Qt::white, plot), plot.width() * plot.height() / 4);
    EXPECT_GT(CountPixels(paper, Qt::black, plot), 0) << "the white lines print black";
    DestroyPrintSubstitutes();
}

// The formula answers 0 for a rising bar, since its close is not below its open. Such a bar then
// takes the outline of a falling one but keeps its own hollow fill, which is why both colours are
// read.
TEST_F(KLineFigureTest, AColourRuleThatDoesNotHoldDrawsTheBarAsFalling)
{
    // The formula is entered into the host's tables before it is applied, because the panel is
    // given nothing but its name.
    GetHostTables().AddFormula(
        {.name = "FALLS", .kind = FormulaKind::KColor, .text = "A:CLOSE<OPEN;", .flags = CExpression::MainChart});
    panel.ApplyIndicator("FALLS");
    ASSERT_TRUE(panel.FindFigureByName("FALLS"));
    panel.OnCommand(Command::ToggleIndicators);
    const QImage shot = page.Shot("figure_colour_rule");
    const QPoint rising = BodyOf(TallBar(true));
    EXPECT_EQ(Color(shot.pixelColor(rising + QPoint(int(chart.GetBodyWidth()) / 2, 0))),
              SchemeColor(ColorId::CandleDownLine));
    EXPECT_EQ(Color(shot.pixelColor(rising)), SchemeColor(ColorId::CandleUpFill));
}

// Collects every picture taken so far and asks each command for one that equals none of them, so
// two styles that look the same fail even when they are not neighbours in the list.
TEST_F(KLineFigureTest, EachBarStyleAndScaleHasItsOwnPicture)
{
    // The first entry is the candle picture the chart opens with, so a command that changes
    // nothing fails at once.
    std::vector<QImage> pictures{page.Shot()};
    const auto expectNewPicture = [&](CommandId command) {
        panel.OnCommand(command);
        const QImage shot = page.Shot(QString("figure_%1").arg(command));
        EXPECT_EQ(std::ranges::count(pictures, shot), 0) << command;
        // A picture that lost its bars would also be new. Over 100 pixels in the rising colour
        // inside the plot show that bars are still drawn.
        EXPECT_GT(CountPixels(shot, SchemeColor(ColorId::CandleUpLine).ToQColor(), chart.GetFigurePlotRect().ToQRect()),
                  100);
        pictures.push_back(shot);
    };
    // The values of the chart kinds serve as command numbers too, which is what the cast relies
    // on.
    for (const ChartKind kind :
         {ChartKind::CloseLine, ChartKind::Bars, ChartKind::Tower, ChartKind::EquiVolume, ChartKind::OxColumns})
        expectNewPicture(CommandId(kind));
    // Back to candles, so that the pictures of the scales differ by the scale and not by the bar
    // style left over from the last round.
    panel.OnCommand(CommandId(ChartKind::Candles));
    for (const CommandId scale : {Command::LogarithmicScale, Command::GoldenSectionScale, Command::EqualDivisionScale,
                                  Command::PercentScale, Command::FlipScale})
        expectNewPicture(scale);
}

TEST_F(KLineFigureTest, OxColumnsStartAtTheirBarsHigh)
{
    panel.OnCommand(CommandId(ChartKind::OxColumns));
    const QImage shot = page.Shot("figure_ox");
    const SeriesWindow window = chart.GetSeriesWindow();
    // The circles need some size to have a top edge apart from their centre; at the chart's
    // opening zoom this has to hold, or the scan below would measure something else.
    ASSERT_GE(window.bodyWidth / 2 * 2, 2);
    const QColor down = SchemeColor(ColorId::CandleDownLine).ToQColor();
    int columns = 0;
    // Takes the 30 newest bars of the window and skips those that closed level with or above the
    // bar before them, since these are not drawn as falling columns of circles.
    for (int index = window.End() - 30; index < window.End(); ++index) {
        if (Bar(index).close >= Bar(index - 1).close)
            continue;
        // The first circle's top touches the high, whatever the columns beside it.
        const int x = window.X(index);
        const int high = window.Y(Bar(index).high);
        // Walks down the bar's centre column from the top of the plot and stops at the first pixel
        // in the falling colour, which has to be on the row of the high. The search reaches one
        // body width below the high, so a column that starts too low is still found and reported.
        for (int y = window.painter.GetPlotRect().top; y <= high + window.bodyWidth; ++y) {
            if (shot.pixelColor(x, y) == down) {
                EXPECT_EQ(y, high) << index;
                ++columns;
                break;
            }
        }
    }
    // A bar without a hit is passed over silently above, so the test needs a few that were really
    // measured.
    EXPECT_GT(columns, 3);
}

// Three hand-made bars stand at the end of the window, at tenths of the chart's present scale. The
// boxes are 5 to 6 and 6 to 7; the third bar falls from 7 to 4, which is below 6, the bottom of
// the box before it. The part from 7 to 6 keeps the rising colour and the part from 6 to 4 takes
// the falling one.
TEST_F(KLineFigureTest, ATowerTurnsOnlyBelowTheBoxBeforeIt)
{
    const SeriesWindow window = chart.GetSeriesWindow();
    const ValueScale scale = chart.GetPainter()->GetScale();
    const int first = window.End() - 3;
    const double step = (scale.top - scale.bottom) / 10;
    // Turns tenths of the scale into a price, with 0 at the bottom and 10 at the top, so the bars
    // fit the plot whatever prices the sample has.
    const auto at = [&](double tenths) { return static_cast<std::int32_t>(scale.bottom + tenths * step); };
    // Rising, rising, then falling below the bottom of the second box.
    KLineDataSet set;
    // The set is as long as the window's end, so that its indexes mean the same bars as the
    // window's. The records before the three stay without a date.
    set.records.resize(window.End());
    // The values are date, open, high, low and close. The date just has to differ from zero for
    // the bar to count as present.
    set.records[first] = {1, at(5), at(6), at(5), at(6)};
    set.records[first + 1] = {2, at(6), at(7), at(6), at(7)};
    set.records[first + 2] = {3, at(7), at(7), at(4), at(4)};

    QImage image(page.GetPageRect().Width(), page.GetPageRect().Height(), QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        CQXDC dc(&image);
        DrawKLineSeries(dc, window, set, ChartKind::Tower);
    }
    // The left column of the body is its outline, so the colour found there is the pen's and not
    // the fill's.
    const int edge = window.Body(first + 2, 0, 0).left;
    const auto colorAt = [&](double tenths) { return Color(image.pixelColor(edge, window.Y(at(tenths)))); };
    // 6.5 lies in the upper part of the turn, between 7 and 6, and 5 in the lower, between 6 and
    // 4.
    EXPECT_EQ(colorAt(6.5), SchemeColor(ColorId::CandleUpLine));
    EXPECT_EQ(colorAt(5), SchemeColor(ColorId::CandleDownLine));
    // The first bar only sets the direction.
    EXPECT_EQ(Color(image.pixelColor(window.Body(first, 0, 0).left, window.Y(at(5.5)))), Color(Rgb(0, 0, 0)));

    // A colour rule draws both parts of the turn in its own pen.
    static constexpr Color kRule{0x00FFFF};
    image.fill(Qt::black);
    {
        CQXDC dc(&image);
        // The rule answers for each part by its direction. The pen is the same for both, and the
        // fill differs, so the outline read below must come out in one colour.
        DrawKLineSeries(dc, window, set, ChartKind::Tower, [](int, bool up) {
            return std::optional(BarColors{kRule, up ? BarColors::Up().fill : kRule});
        });
    }
    EXPECT_EQ(colorAt(6.5), kRule);
    EXPECT_EQ(colorAt(5), kRule);
}

// DrawValueLine may draw the bars in one go; the reference picture draws a box for each value by
// hand. The two have to agree to the last pixel, for an untouched painter as well as for a moved
// and clipped one.
TEST_F(KLineFigureTest, VolumeBarsDrawnTogetherAreTheirBoxesDrawnOneByOne)
{
    // Rising, falling and flat bars of volumes low and high, some missing; on the page's picture and on a moved one
    // clipped across the bars.
    const SeriesWindow window = chart.GetSeriesWindow();
    const ValueScale scale = chart.GetPainter()->GetScale();
    KLineDataSet set;
    set.records.resize(window.End());
    FormulaLine line;
    line.SetStyle(LineShape::VolumeStick);
    line.Resize(window.End());
    for (int index = window.first; index < window.End(); ++index) {
        // The close climbs by 10 for six bars and then drops by 60, from 10,060 back to 10,000, so
        // both bar colours come up in any stretch of seven bars.
        const std::int32_t close = 10'000 + index % 7 * 10;
        set.records[index] = {quint32(index + 1), close, close, close, close};
        // Each ninth value is left unset to leave holes. The others take a level from 0 to 10
        // tenths of the scale: index 3 gives 21 % 11 = 10, the very top, and index 11 gives 77 %
        // 11 = 0, the very bottom.
        if (index % 9 != 0)
            line.data[index] = scale.bottom + (scale.top - scale.bottom) * (index * 7 % 11) / 10.0;
    }
    const Rect plot = window.painter.GetPlotRect();
    // The boxes stand on the zero line, or on the plot's edge where zero is off the scale, as it
    // is for a scale of prices. The inner maximum keeps the upper limit from falling below the
    // lower one, which std::clamp does not allow, should the plot have no height.
    const int zero = std::clamp(window.Y(0), plot.top, std::max(plot.top, plot.bottom - 1));
    const Rect pageRect = page.GetPageRect();
    const auto paint = [&](QPoint offset, const QRect& clip, const std::function<void(CQXDC&)>& draw) {
        return PaintPage(pageRect, QTransform::fromTranslate(offset.x(), offset.y()), clip, draw);
    };
    // A clip whose sides cut through bars: on a page of 900 by 600 it starts at (180, 100) and
    // measures 300 by 200.
    const QRect across(pageRect.Width() / 5, pageRect.Height() / 6, pageRect.Width() / 3, pageRect.Height() / 3);
    for (const auto& [offset, clip] : {std::pair(QPoint(), QRect()), std::pair(QPoint(-9, 13), across)}) {
        const QImage together = paint(offset, clip, [&](CQXDC& dc) { DrawValueLine(dc, window, line, set); });
        const QImage oneByOne = paint(offset, clip, [&](CQXDC& dc) {
            // The reference skips missing values itself and takes the colours from the bar, not
            // from the value.
            for (int index = window.first; index < window.End(); ++index) {
                if (IsSeriesValue(line.data.ValueOrNoData(index)))
                    DrawBox(dc, window.Body(index, window.Y(line.data[index]), zero),
                            set.IsUpBar(index) ? BarColors::Up() : BarColors::Down());
            }
        });
        EXPECT_TRUE(together == oneByOne) << offset.x();
        // Two blank pictures would be equal as well, so the result is also held against one on
        // which nothing is drawn.
        EXPECT_TRUE(together != paint(offset, clip, [](CQXDC&) {}));
    }
}

// The counterpart for candles: DrawKLineSeries over the whole window against DrawKLineBar for each
// present bar. Any merging of pens, wicks or bodies in the series must leave the pixels as they
// are, under a shift, a clip and a scaling to half.
TEST_F(KLineFigureTest, CandlesDrawnTogetherAreTheirBarsDrawnOneByOne)
{
    // Rising, falling and flat bars, tall and short, some missing and some alike, in their own colours and in those of
    // a rule; on the page's picture, on a moved one clipped across the bars, and on a scaled one.
    const SeriesWindow window = chart.GetSeriesWindow();
    const ValueScale scale = chart.GetPainter()->GetScale();
    const auto at = [&](int tenths) { return std::int32_t(scale.bottom + (scale.top - scale.bottom) * tenths / 10); };
    KLineDataSet set;
    set.records.resize(window.End());
    for (int index = window.first; index < window.End(); ++index) {
        // The remainders give a varied but repeatable row of bars. Bar 367 has low 1, open 1 + 1 =
        // 2, close 1 + 0 = 1 and high 2 + 3 = 5, a falling bar with a long upper wick; bar 366 has
        // low 0, open 0 and close and high 3, a rising one without wicks. Each fourth bar closes
        // where it opened.
        const int low = index * 7 % 6;
        const int open = low + index % 3;
        const int close = index % 4 == 0 ? open : low + (index + 1) % 4;
        // The three extra tenths go to odd bars. The highest value the remainders can give is then
        // 10, so the bars stay inside the scale.
        set.records[index] = {quint32(index + 1), at(open), at(std::max(open, close) + index % 2 * 3), at(low),
                              at(close)};
        // A date of zero makes the bar a missing one, whatever prices it holds.
        if (index % 13 == 0)
            set.records[index].date = 0;
        // A repeat of the bar before it under its own date, so two neighbours have the same rows.
        // The first bar of the window is left out because the one before it was not filled.
        if (index % 17 == 0 && index > window.first)
            set.records[index] = {quint32(index + 1), set.records[index - 1].open, set.records[index - 1].high,
                                  set.records[index - 1].low, set.records[index - 1].close};
    }
    // An empty answer leaves the bar its own colours. With one bar in five recoloured, the colours
    // change back and forth within the row, and a series drawn in batches has to keep them apart.
    const BarRecolor rule = [](int index, bool up) {
        return index % 5 == 0 ? std::optional(BarColors{Color(0x00FFFF), up ? Color(0x202020) : Color(0x00FFFF)})
                              : std::nullopt;
    };
    const Rect pageRect = page.GetPageRect();
    const auto paint = [&](const QTransform& transform, const QRect& clip, const std::function<void(CQXDC&)>& draw) {
        return PaintPage(pageRect, transform, clip, draw);
    };
    const QRect across(pageRect.Width() / 5, pageRect.Height() / 6, pageRect.Width() / 3, pageRect.Height() / 3);
    // At half size the edges of neighbouring bars share device pixels, so the order of drawing
    // could show there.
    const std::pair<QTransform, QRect> placings[] = {
        {QTransform(), QRect()}, {QTransform::fromTranslate(-9, 13), across}, {QTransform::fromScale(0.5, 0.5), {}}};
    for (const auto& [transform, clip] : placings) {
        // A default BarRecolor is an empty function and stands for no rule at all.
        for (const BarRecolor& recolor : {BarRecolor(), rule}) {
            const QImage together = paint(
                transform, clip, [&](CQXDC& dc) { DrawKLineSeries(dc, window, set, ChartKind::Candles, recolor); });
            const QImage oneByOne = paint(transform, clip, [&](CQXDC& dc) {
                // One style object goes through the whole row, as the drawing of one bar may
                // depend on what the bars before it left there.
                KLineStyle style{.style = ChartKind::Candles};
                for (int index = window.first; index < window.End(); ++index) {
                    // Drawing one bar leaves this question to the caller, while the series has to
                    // pass over missing bars on its own.
                    if (IsValidBar(set.records[index]))
                        DrawKLineBar(dc, style, window, index, set, recolor);
                }
            });
            EXPECT_TRUE(together == oneByOne) << transform.m11() << " " << transform.dx() << " " << bool(recolor);
            EXPECT_TRUE(together != paint(transform, clip, [](CQXDC&) {}));
        }
    }
}

// The limit case of a turn. In the first list the boxes are 5 to 6 and 6 to 7 and the third bar
// closes at 6, just on the bottom of the second box but not below it; the second list mirrors this
// upwards. The third bar must then add no pixel.
TEST_F(KLineFigureTest, ATowerThatClosesAtTheEndOfTheBoxBeforeItDrawsNothing)
{
    const SeriesWindow window = chart.GetSeriesWindow();
    const ValueScale scale = chart.GetPainter()->GetScale();
    const int first = window.End() - 3;
    const double step = (scale.top - scale.bottom) / 10;
    const auto at = [&](double tenths) { return static_cast<std::int32_t>(scale.bottom + tenths * step); };
    // Rising, rising, then falling to the bottom of the second box, and the same turned upside down.
    const std::vector<std::vector<KLineRecord>> cases{
        {{1, at(5), at(6), at(5), at(6)}, {2, at(6), at(7), at(6), at(7)}, {3, at(7), at(7), at(6), at(6)}},
        {{1, at(7), at(7), at(6), at(6)}, {2, at(6), at(6), at(5), at(5)}, {3, at(5), at(6), at(5), at(6)}},
    };
    for (const std::vector<KLineRecord>& bars : cases) {
        KLineDataSet set;
        set.records.resize(window.End());
        std::ranges::copy(bars, set.records.begin() + first);
        // Draws the bars from the first up to, but not including, the given end, on a fresh black
        // picture with a fresh style, so two calls share nothing.
        const auto paint = [&](int end) {
            QImage image(page.GetPageRect().Width(), page.GetPageRect().Height(), QImage::Format_RGB32);
            image.fill(Qt::black);
            CQXDC dc(&image);
            KLineStyle style{.style = ChartKind::Tower};
            for (int index = first; index < end; ++index)
                DrawKLineBar(dc, style, window, index, set);
            return image;
        };
        // With the third bar and without it the pictures must match. The first bar's open tells in
        // a failure which of the two lists was drawn.
        EXPECT_EQ(paint(first + 3), paint(first + 2)) << bars[0].open;
    }
}

TEST_F(KLineFigureTest, ANarrowOxColumnIsOneLineAndACloseLineStartsAtItsSecondBar)
{
    SeriesWindow window = chart.GetSeriesWindow();
    // The window is a copy, so narrowing it here leaves the chart's own layout alone.
    window.bodyWidth = 0; // a body one pixel wide
    const ValueScale scale = chart.GetPainter()->GetScale();
    const int first = window.End() - 2;
    const double step = (scale.top - scale.bottom) / 10;
    const auto at = [&](double tenths) { return static_cast<std::int32_t>(scale.bottom + tenths * step); };
    KLineDataSet set;
    set.records.resize(window.End());
    // The first bar closes at 3 and the second at 6, so the second counts as rising. Its range of
    // 3 to 7 contains 5, the level at which its colour is read later.
    set.records[first] = {1, at(6), at(8), at(2), at(3)};
    set.records[first + 1] = {2, at(3), at(7), at(3), at(6)};
    const auto paint = [&](ChartKind kind, int end) {
        QImage image(page.GetPageRect().Width(), page.GetPageRect().Height(), QImage::Format_RGB32);
        image.fill(Qt::black);
        CQXDC dc(&image);
        KLineStyle style{.style = kind};
        for (int index = first; index < end; ++index)
            DrawKLineBar(dc, style, window, index, set);
        return image;
    };
    // Gathers the x of every pixel that is not black, so a drawing that strays sideways by a
    // single pixel shows up as an extra column.
    const auto columns = [](const QImage& image) {
        std::set<int> xs;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != Qt::black)
                    xs.insert(x);
        return xs;
    };
    // Rising from the bar before it, the column is one line from the high to the low.
    const QImage ox = paint(ChartKind::OxColumns, first + 2);
    EXPECT_EQ(columns(ox), std::set<int>({window.X(first), window.X(first + 1)}));
    EXPECT_EQ(Color(ox.pixelColor(window.X(first + 1), window.Y(at(5)))), SchemeColor(ColorId::CandleUpLine));

    // A close line joins a close to the one before it. The first bar drawn has none and leaves the
    // picture black.
    EXPECT_TRUE(columns(paint(ChartKind::CloseLine, first + 1)).empty());
    const QImage line = paint(ChartKind::CloseLine, first + 2);
    // From the first close up towards the second, in the colour of the rising bar.
    int drawn = 0;
    // Runs down the first bar's column from the row of the second close to that of the first. The
    // line is steep in this window, so it covers more than one pixel before it leaves the column.
    for (int y = window.Y(at(6)); y <= window.Y(at(3)); ++y)
        drawn += Color(line.pixelColor(window.X(first), y)) == SchemeColor(ColorId::CandleUpLine);
    EXPECT_GT(drawn, 1);
}

// In this style a bar's width is its share of the plot, its volume divided by the total. The last
// bar gets a share of 5 pixels, and the border pixels at the row of its close are read on both
// sides.
TEST_F(KLineFigureTest, AnEquivolumeBodyRunsFromTheTruncatedEdgesOfItsShare)
{
    const SeriesWindow window = chart.GetSeriesWindow();
    const ValueScale scale = chart.GetPainter()->GetScale();
    const int index = window.End() - 1;
    const auto mid = static_cast<std::int32_t>((scale.top + scale.bottom) / 2);
    const auto span = static_cast<std::int32_t>((scale.top - scale.bottom) / 10);
    KLineDataSet set;
    set.records.resize(window.End());
    // A rising bar around the middle of the scale: it opens at the middle, closes half a tenth
    // higher and has a wick of a tenth each way at most, so it is clear of the plot's edges.
    set.records[index] = {1, mid, mid + span, mid - span, mid + span / 2};
    set.records[index].volume = 1;
    const int width = window.painter.GetPlotRect().Width();
    // A share of 5 pixels: h = 2.5, so the body runs from truncate(x - 2.5) = x - 3 to truncate(x + 2.5) = x + 2.
    KLineStyle style{.style = ChartKind::EquiVolume, .totalVolume = width / 5.0};
    QImage image(page.GetPageRect().Width(), page.GetPageRect().Height(), QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        CQXDC dc(&image);
        DrawKLineBar(dc, style, window, index, set);
    }
    const int x = window.X(index);
    // The row of the close is the body's upper outline, so the pen colour runs along it from one
    // side to the other and ends where the body ends.
    const int y = window.Y(set.records[index].close);
    const QColor up = SchemeColor(ColorId::CandleUpLine).ToQColor();
    EXPECT_EQ(image.pixelColor(x - 3, y), up);
    EXPECT_EQ(image.pixelColor(x + 2, y), up);
    // One pixel further out on each side is no longer the body's, which pins the width to the six
    // columns from x - 3 to x + 2.
    EXPECT_NE(image.pixelColor(x - 4, y), up);
    EXPECT_NE(image.pixelColor(x + 3, y), up);
}

// For each kind of drawing tool: draw one with a drag, save it, load the panel again and compare
// the plot pixel by pixel with the picture before.
TEST_F(KLineFigureTest, EveryDrawingComesBackFromTheStocksFile)
{
    // Put in place for the length of this test, before the first drag asks for a tool.
    const ScopedHook tools(SetLineToolFactory, CreateLineTool);
    const QRect plot = chart.GetFigurePlotRect().ToQRect();
    const QImage bare = page.Shot().copy(plot);
    // The file keeps the anchors as indexes into the bars, which the same history gives back.
    const auto reopen = [&] {
        // Sets the period again and gives the panel the same bars as before. With another history
        // the saved indexes would point at other bars and the drawing would stand elsewhere.
        panel.SetPeriod(Period::Day);
        panel.GetMainData().MergeRaw(SampleDayBars(kBarCount), false);
        panel.RefreshDataSet();
    };
    // Walks the kinds as plain numbers from the first to the last, so each number between the two
    // ends has to be a tool.
    for (int kind = int(LineToolKind::SpeedResistance); kind <= int(LineToolKind::DownArrow); ++kind) {
        // Clears the drawing of the round before; the count of one below depends on it.
        chart.OnFigureCommand(&page, FigureCommand::DeleteAll, true);
        page.SelectDrawTool(kind);
        page.Drag({200, 100}, {400, 200});
        ASSERT_EQ(chart.GetLineTools().size(), 1U) << kind;
        // A drawing just made is still selected, and one read from the file is not. The selection
        // and the cursor mode are ended first, so that the two pictures can be equal.
        chart.SelectLineTool(nullptr);
        panel.ExitCursorMode();
        const QImage drawn = page.Shot(QString("drawing_%1").arg(kind)).copy(plot);
        // A tool that drew nothing would also come back unchanged, so the picture has to differ
        // from the bare plot first.
        EXPECT_TRUE(drawn != bare) << kind;
        ASSERT_TRUE(chart.SaveDrawings(panel.GetStockInfo(), true));
        reopen();
        EXPECT_EQ(chart.GetLineTools().size(), 1U) << kind;
        EXPECT_TRUE(page.Shot().copy(plot) == drawn) << kind;
    }
}

// Draws each body twice, once as a plain box and once as a candle whose wick is a single point on
// the body's last row, and asks for equal pictures.
TEST(BarStyles, AVolumeBoxIsTheCandleOfItsBodyWithoutItsWick)
{
    // A volume bar's candle had its wick from zero to zero, a pixel of the body.
    const auto paint = [](const std::function<void(CQXDC&)>& draw) {
        QImage image(40, 80, QImage::Format_RGB32);
        image.fill(Qt::gray);
        QPainter painter(&image);
        CQXDC dc(painter);
        draw(dc);
        return image;
    };
    const BarColors hollow{Rgb(255, 60, 60), Rgb(0, 0, 0)};
    const BarColors solid{Rgb(0, 255, 230), Rgb(0, 255, 230)};
    // The bodies run from a single pixel over one of two rows to a large one. Their right and
    // bottom are exclusive: 10 to 11 is one pixel.
    for (const Rect& body : {Rect{10, 10, 11, 11}, Rect{10, 10, 13, 60}, Rect{10, 58, 17, 60}, Rect{8, 3, 19, 70}}) {
        // A hollow bar has an outline that differs from its fill, a solid one has the same colour
        // for both; a wrong border shows in the first alone.
        for (const BarColors& colors : {hollow, solid}) {
            // The centre column of the inclusive span: for 10 to 13 it is (10 + 12) / 2 = 11.
            const int x = (body.left + body.right - 1) / 2;
            const int zero = body.bottom - 1;
            EXPECT_EQ(paint([&](CQXDC& dc) { DrawBox(dc, body, colors); }),
                      paint([&](CQXDC& dc) { DrawCandle(dc, x, zero, zero, body, colors); }))
                << body.left << ',' << body.top << ' ' << body.right << ',' << body.bottom;
        }
    }
}

// The closes 10, 20 and 30 lie exactly on a line with a = 10 and b = 10, so the distances come
// from the wicks alone: the middle bar's high of 25 is 5 above the line's 20 and its low of 18 is
// 2 below.
TEST(Regression, FitsTheClosesAndSpansTheExtremes)
{
    const std::vector<KLineRecord> bars{{1, 10, 10, 10, 10}, {2, 20, 25, 18, 20}, {3, 30, 30, 30, 30}};
    // The last index is included, so 0 to 2 fits three bars.
    const RegressionFit fit = FitCloses(bars, 0, 2).value();
    EXPECT_NEAR(fit.first, 10, 1e-9);
    // With n = 3 this gives 10 + 3 * 10 = 40, one step beyond the last bar, where the line itself
    // stands at 30.
    EXPECT_NEAR(fit.last, 40, 1e-9); // a + n b
    EXPECT_NEAR(fit.maxAbove, 5, 1e-9);
    EXPECT_NEAR(fit.maxBelow, 2, 1e-9);
}

// Two indicators differ just in the size of their values. The larger must get a bordered box with
// its factor at the foot of the scale, and the smaller must not; the box is found by counting
// border pixels there.
TEST_F(KLineFigureTest, TooWideAScaleShowsItsFactor)
{
    const auto factorPixels = [&](const QString& formula) {
        SampleFormulas::Add(formula, formula == "HUGE" ? "A:VOL*100000000;" : "A:VOL;");
        panel.ApplyIndicator(formula);
        const CFigurePainter& painter = *panel.FindFigureByName(formula)->GetPainter();
        // Five pixels are cut off at both sides so that lines along the band's own edges are not
        // counted as the box.
        const Rect band = painter.GetScaleRect().Deflated(5, 0);
        // The factor stands in a box at the lowest row of the scale.
        const int rows = 3 * SchemeFont(FontId::ScaleFactor).Height();
        const QRect foot(band.left, painter.GetPlotRect().bottom - rows, band.Width(), rows);
        return CountPixels(page.Shot("figure_factor"), SchemeColor(ColorId::FigureBorder).ToQColor(), foot);
    };
    EXPECT_EQ(factorPixels("SMALL"), 0);
    EXPECT_GT(factorPixels("HUGE"), 10);
    EXPECT_EQ(GetUnitText(1000), "x千");
    // A factor without a unit of its own gives this text, which says that the value is out of
    // range.
    EXPECT_EQ(GetUnitText(3000), "越界");
    // The first argument is the number of decimals; with 0 the point is left out as well.
    EXPECT_EQ(FormatValue(2, 3.14159), "3.14");
    EXPECT_EQ(FormatValue(0, 12.0), "12");
    // An indicator's scale has a label at its top, the main chart's not.
    ASSERT_TRUE(panel.FindFigureByName("HUGE"));
    EXPECT_TRUE(panel.FindFigureByName("HUGE")->GetPainter()->TestStyle(PainterStyle::FirstLabel));
    EXPECT_FALSE(chart.GetPainter()->TestStyle(PainterStyle::FirstLabel));
}

// Taking a press means answering true, and this keeps it from going further. The test asks for
// that answer and at the same time for no menu and no window.
TEST_F(KLineFigureTest, TheScaleAndTheLegendTakeTheirClicksWithoutActing)
{
    // The picture is drawn first so that the scale and the legends have their places before they
    // are pressed.
    page.Shot();
    const test::ModalAnswerer noWindow;
    EXPECT_TRUE(chart.OnLButtonDown({.pos = OnScale(), .button = Qt::LeftButton, .buttons = Qt::LeftButton}, &page));
    EXPECT_TRUE(page.menus.empty());
    // A double click on an indicator's legend opens nothing.
    CDrawTechKLine& macd = *panel.FindFigureByName("MACD");
    EXPECT_TRUE(macd.OnLButtonDblClk({.pos = macd.GetLegendRect().Center(), .button = Qt::LeftButton}, &page));
    // The answerer notes the text of any window that opens while it lives; an empty list means
    // there was none.
    EXPECT_TRUE(noWindow.Texts().isEmpty());
    EXPECT_TRUE(page.menus.empty());
}

// Follows the menus by their number: the scale's under the right button, the period box's under
// the left, and the scale's again after a change to a currency pair. The count is checked before
// each look into the list, as it also shows that the clicks between opened nothing.
TEST_F(KLineFigureTest, ScaleMenuChecksThePresentMode)
{
    panel.OnCommand(Command::GoldenSectionScale);
    page.Click(OnScale());
    EXPECT_TRUE(page.menus.empty());
    page.Click(OnScale(), Qt::RightButton);
    ASSERT_EQ(page.menus.size(), 1U);
    EXPECT_EQ(FindMenuItem(page.menus[0], Command::GoldenSectionScale)->checked, true);
    EXPECT_EQ(FindMenuItem(page.menus[0], Command::PlainScale)->checked, false);
    // A share has no rate to turn round, so the item is missing, not just unchecked.
    EXPECT_FALSE(FindMenuItem(page.menus[0], Command::InverseRate));

    // The box is 20 pixels high at the foot of the bottom figure, lifted by 2, and 100 wide on its labels' side.
    const auto& bottom = dynamic_cast<const CDrawTechKLine&>(*panel.GetBottomFigure());
    const Rect b = bottom.GetRect();
    // With labels on the left the box starts at the figure's left edge; with labels on the right
    // it ends one pixel short of the right edge, so from b.right - 101 to b.right - 1 it is again
    // 100 wide.
    const Rect box = bottom.GetPainter()->TestStyle(PainterStyle::LeftLabels)
                         ? Rect{b.left, b.bottom - 22, b.left + 100, b.bottom - 2}
                         : Rect{b.right - 101, b.bottom - 22, b.right - 1, b.bottom - 2};
    EXPECT_EQ(panel.GetPeriodBoxRect(), box);
    page.Click(panel.GetPeriodBoxRect().Center());
    ASSERT_EQ(page.menus.size(), 2U);
    EXPECT_EQ(FindMenuItem(page.menus[1], "周线图(&W)")->command, 29850);

    // A currency pair may be shown the other way round, and the menu says which way it is shown.
    panel.OnStockChanged(*GetStockRecord(SampleMarkets::kForex));
    panel.OnCommand(Command::InverseRate);
    // Looked up by name again after the change of stock, instead of using the fixture's reference.
    CDrawTechKLine& pair = *panel.FindFigureByName("KLINE");
    page.Click(pair.GetPainter()->GetScaleRect().Center(), Qt::RightButton);
    ASSERT_EQ(page.menus.size(), 3U);
    ASSERT_TRUE(FindMenuItem(page.menus[2], Command::InverseRate));
    EXPECT_EQ(FindMenuItem(page.menus[2], Command::InverseRate)->text, "反汇率");
    EXPECT_TRUE(FindMenuItem(page.menus[2], Command::InverseRate)->checked);
}

// On this kind of page the left press on the scale is still answered with true, but neither button
// opens a menu on the scale or on the period box.
TEST_F(KLineFigureTest, APageOfKindThreeTakesScaleClicksWithoutAMenu)
{
    // Only the kind is changed; the other parameters are those the page already has.
    PageParam plain = page.GetPageParam();
    plain.kind = PageKind(3);
    page.SetPageParam(plain);
    page.Shot();
    EXPECT_TRUE(chart.OnLButtonDown({.pos = OnScale(), .button = Qt::LeftButton, .buttons = Qt::LeftButton}, &page));
    for (const QPoint at : {OnScale(), panel.GetPeriodBoxRect().Center()}) {
        page.Click(at, Qt::RightButton);
        page.Click(at);
    }
    EXPECT_TRUE(page.menus.empty());
}

// Four places and their menus: the main plot, an indicator's plot, an indicator's legend and a
// candle. Each step checks the number of menus and then one item that belongs to the menu expected
// there.
TEST_F(KLineFigureTest, RightClickPicksTheMenuOfWhatItHits)
{
    page.Shot();
    // A plain right click on the plot, on no line, opens the figure's own menu.
    page.Click(AtTop(TallBar(true)), Qt::RightButton);
    ASSERT_EQ(page.menus.size(), 1U);
    EXPECT_TRUE(FindMenuItem(page.menus[0], "Ｋ线图"));
    const Rect macd = panel.FindFigureByName("MACD")->GetFigurePlotRect();
    page.Click({macd.Center().x(), macd.top + 2}, Qt::RightButton);
    ASSERT_EQ(page.menus.size(), 2U);
    EXPECT_TRUE(FindMenuItem(page.menus[1], "调整指标参数"));

    page.Click(panel.FindFigureByName("MACD")->GetLegendRect().Center(), Qt::RightButton);
    ASSERT_EQ(page.menus.size(), 3U);
    EXPECT_TRUE(FindMenuItem(page.menus[2], "指标用法注释"));
    // The command names no figure. It acts on the one picked by the click before, so deleting here
    // removes the indicator whose legend was just pressed.
    panel.OnCommand(Command::DeleteFigure);
    EXPECT_FALSE(panel.FindFigureByName("MACD"));

    page.Click(BodyOf(TallBar(true)), Qt::RightButton);
    ASSERT_EQ(page.menus.size(), 4U);
    EXPECT_EQ(FindMenuItem(page.menus[3], "Ｋ线图")->checked, true);
    page.Shot("figure_picked");
}

// Picking a title leaves a vertical line at it that acts as a button. The test picks the main
// chart's title, presses the line and the pixel beside it, then moves the pick to the indicator
// and checks that the first line no longer answers.
TEST_F(KLineFigureTest, TheCursorLineOfAPickedTitleOpensTheMenuOfItsFigure)
{
    CDrawTechKLine& macd = *panel.FindFigureByName("MACD");
    // With the close line chosen, the checked item in the menu is not the default one.
    panel.OnCommand(Command::CloseLineChart);
    page.Shot();
    EXPECT_FALSE(chart.GetPainter()->GetHitRect()) << "no title is picked yet";

    // A press on a title picks it: its place becomes the painter's cursor rectangle, whose left edge is the line.
    const auto pick = [&](CDrawTechKLine& figure) {
        page.Click(figure.GetLegendRect().Center());
        // Drawing lays the title out, and the rectangle read next is filled in by it.
        page.Shot();
        const Rect line = figure.GetPainter()->GetCursorLineRect();
        // The line has no width, so a press has to meet its column exactly. The point returned is
        // halfway down that column.
        EXPECT_EQ(line.Width(), 0);
        EXPECT_GT(line.Height(), 0);
        EXPECT_EQ(line.top, figure.GetLegendRect().top);
        return QPoint(line.left, (line.top + line.bottom) / 2);
    };
    const QPoint onChartLine = pick(chart);
    EXPECT_TRUE(page.menus.empty());
    page.Click(onChartLine + QPoint(1, 0));
    EXPECT_TRUE(page.menus.empty()) << "beside the line the title is only picked again";

    // Either button on the line opens the main chart's menu, with its present kind checked.
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::LeftButton}) {
        page.Click(onChartLine, button);
        ASSERT_FALSE(page.menus.empty());
        EXPECT_TRUE(FindMenuItem(page.menus.back(), "圈叉线")) << button;
        EXPECT_EQ(FindMenuItem(page.menus.back(), "收盘价线")->checked, true);
        EXPECT_EQ(FindMenuItem(page.menus.back(), "Ｋ线图")->checked, false);
    }

    // The indicator's title takes the rectangle from the main chart, and its line opens the indicator's menu.
    const QPoint onMacdLine = pick(macd);
    EXPECT_FALSE(chart.GetPainter()->GetHitRect());
    const std::size_t shown = page.menus.size();
    // This press falls on the main chart's title away from any line and may pick that title, so
    // the indicator's title has to be picked again before its own line is tried.
    page.Click(onChartLine);
    EXPECT_EQ(page.menus.size(), shown) << "the main chart's line is gone";
    pick(macd);
    page.Click(onMacdLine, Qt::RightButton);
    ASSERT_EQ(page.menus.size(), shown + 1);
    EXPECT_TRUE(FindMenuItem(page.menus.back(), "调整指标参数"));
    EXPECT_FALSE(FindMenuItem(page.menus.back(), "圈叉线"));
}

// Reads single pixels on the outline: near the middle of the left and right sides, on the lower
// side 20 pixels in from its corner, and at the four corners, where a rounded frame leaves the
// pixel out.
TEST_F(KLineFigureTest, ThePlotsAreFramedWithRoundedCorners)
{
    const QImage shot = page.Shot("figure_frames");
    const Color frame = chart.GetPainter()->GetFrameColor();
    // If the frame had the background's colour, the checks at the corners could not tell the two
    // apart.
    ASSERT_NE(frame, GetChartBackgroundColor());
    for (const char* name : {"KLINE", "MACD"}) {
        const Rect plot = panel.FindFigureByName(name)->GetPainter()->GetPlotRect();
        const auto at = [&](int x, int y) { return Color(shot.pixelColor(x, y)); };
        // The outline runs along the middle of each side, and away from the corners, which it rounds.
        EXPECT_EQ(at(plot.left, plot.Center().y()), frame) << name;
        // The plot's right and bottom are exclusive, so the outline runs along the column and row
        // one before them.
        EXPECT_EQ(at(plot.right - 1, plot.Center().y() + 3), frame) << name;
        EXPECT_EQ(at(plot.left + 20, plot.bottom - 1), frame) << name;
        for (const QPoint corner : {QPoint(plot.left, plot.top), QPoint(plot.right - 1, plot.top),
                                    QPoint(plot.left, plot.bottom - 1), QPoint(plot.right - 1, plot.bottom - 1)})
            EXPECT_NE(at(corner.x(), corner.y()), frame) << name << " " << corner.x() << "," << corner.y();
    }
}

// The painter's own way of drawing the frame is compared with a single rounded rectangle in the
// same pen and brush. The ratio of 1.5 matters most, since there a logical pixel does not fall on
// whole device pixels.
TEST_F(KLineFigureTest, TheRoundedFrameDrawnInPartsIsTheRoundedRectangleDrawnWhole)
{
    CFigurePainter& painter = *chart.GetPainter();
    const Rect plot = painter.GetPlotRect();
    const Color fill = Rgb(10, 20, 30);
    const Color edge = Rgb(200, 0, 0);
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        const auto paint = [&](const std::function<void(CQXDC&)>& draw) {
            // The picture's size is in device pixels, while drawing goes on in logical ones: 604
            // logical columns at a ratio of 1.5 make 906. Four more on each axis leave room for
            // anything drawn beyond the plot.
            QImage image(QSize(plot.right + 4, plot.bottom + 4) * ratio, QImage::Format_RGB32);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::darkGray);
            QPainter on(&image);
            CQXDC dc(on);
            draw(dc);
            return image;
        };
        const QImage parts = paint([&](CQXDC& dc) {
            // Drawing through the painter has to stand between these two calls, which give it the
            // device and take it back.
            painter.BeginDraw(dc);
            painter.DrawRoundFrame(fill, edge);
            painter.EndDraw();
        });
        const QImage whole = paint([&](CQXDC& dc) {
            dc.SelectPen({edge});
            dc.SelectBrush({fill});
            dc.RoundRect(plot, CFigurePainter::kRoundCorner);
        });
        int differ = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < parts.height(); ++y) {
            for (int x = 0; x < parts.width(); ++x) {
                // The counter is raised for each different pixel, but its old value is zero just
                // once, so the point kept is the first difference in reading order.
                if (parts.pixel(x, y) != whole.pixel(x, y) && differ++ == 0)
                    first = {x, y};
            }
        }
        EXPECT_EQ(differ, 0) << "at a pixel ratio of " << ratio << ", first at " << first.x() << "," << first.y();
    }
}

// Goes through all eight combinations of current panel, hidden name and picked title. The
// highlight appears where the name is hidden and the panel is current; the pick makes no
// difference.
TEST_F(KLineFigureTest, ATitleThatHidesItsNameHighlightsItsParametersOnlyWhileItsPanelIsCurrent)
{
    CDrawTechKLine& macd = *panel.FindFigureByName("MACD");
    LineProperty& property = macd.GetIndicator()->Property();
    page.Shot();
    const QRgb highlight = SchemeColor(ColorId::HighlightBackground).ToQColor().rgb();
    // The columns of the title band on the highlight background, as a span; empty when none is.
    const auto highlighted = [&] {
        // The overlay is drawn alone on black, so highlight pixels can come from nothing else on
        // the page.
        QImage image(page.size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        CQXDC dc(&image);
        macd.DrawOverlay(dc, &page);
        const Rect legend = macd.GetLegendRect();
        // Starts as an inverted span. Without a single hit the width comes out as left - right,
        // which is not positive and becomes 0; with hits from column 40 to 99 it is 60.
        std::pair<int, int> span{legend.right, legend.left - 1};
        for (int y = legend.top; y < legend.bottom; ++y) {
            for (int x = legend.left; x < legend.right; ++x) {
                // Only the outermost columns count, so letters drawn over the highlight do not
                // break the span.
                if (image.pixel(x, y) == highlight)
                    span = {std::min(span.first, x), std::max(span.second, x)};
            }
        }
        return std::max(span.second - span.first + 1, 0);
    };
    // The picture is just there to give the text a device; its size does not affect the measured
    // width.
    QImage measure(8, 8, QImage::Format_RGB32);
    CQXDC text(&measure);
    text.SelectFont(SchemeFont(FontId::FigureTitle));
    const int params = text.GetTextExtent(property.paramText).width();
    ASSERT_GT(params, 0);

    // The first three flags are the state to set up and the last is the result expected.
    struct Case {
        bool current;
        bool hidesName;
        bool picked;
        bool shown;
    };
    // The rows of the current panel have to come first, because the page's panels are cleared once
    // and not put back.
    for (const Case& row : std::initializer_list<Case>{{true, true, false, true},
                                                       {true, true, true, true},
                                                       {true, false, false, false},
                                                       {true, false, true, false},
                                                       {false, true, false, false},
                                                       {false, true, true, false},
                                                       {false, false, false, false},
                                                       {false, false, true, false}}) {
        if (!row.current && page.IsCurrentPanel(&panel))
            page.ClearPanels(); // the page shows another panel now; this one is kept
        if (row.hidesName)
            property.SetFlag(LineProperty::HideName);
        else
            property.ClearFlag(LineProperty::HideName);
        highlighted(); // lays the title out, and so its legend, for the press
        // Removes the pick of the row before, so each row starts without one.
        macd.GetPainter()->ClearSelectedLine();
        if (row.picked)
            macd.OnLButtonDown({.pos = macd.GetLegendRect().Center(), .button = Qt::LeftButton}, &page);
        EXPECT_EQ(macd.GetPainter()->HasSelectedLine(), row.picked);
        // The highlighted span has to be as wide as the parameter text measured above, which
        // excludes the name or the rest of the title.
        EXPECT_EQ(highlighted(), row.shown ? params : 0)
            << "current " << row.current << ", hides its name " << row.hidesName << ", picked " << row.picked;
    }
}

// The drag runs from the newer bar to the older one, and the range still comes out in rising order
// with both ends included: 361 to 380 is 20 bars.
TEST_F(KLineFigureTest, MarkedBarsAreCopiedExactlyAndZoomedTo)
{
    page.Drag(AtTop(380), AtTop(361), Qt::RightButton);
    ASSERT_EQ(page.menus.size(), 1U);
    EXPECT_TRUE(FindMenuItem(page.menus[0], "放大"));
    EXPECT_EQ(chart.GetMarkedRange(), (BarRange{361, 380}));

    // Has an Ok ready for a window that the copy may open, which would otherwise wait for a user.
    const test::ModalAnswerer user(DialogResult::Ok);
    ASSERT_TRUE(panel.OnCommand(Command::CopyRange));
    const QStringList rows = QApplication::clipboard()->text().split("\r\n", Qt::SkipEmptyParts);
    // One heading and 20 bars make 21 rows, so bar 361 is in row 1 and bar 380 in row 20.
    ASSERT_EQ(rows.size(), 21);
    EXPECT_TRUE(rows[1].startsWith(QString::number(Bar(361).date)));
    EXPECT_TRUE(rows[20].startsWith(QString::number(Bar(380).date)));

    ASSERT_TRUE(panel.OnCommand(Command::ZoomToRange));
    // The visible end is exclusive. Both marked ends have to be in the window, and the window may
    // hold fewer than twice the marked bars.
    EXPECT_LE(chart.GetFirstVisible(), 361);
    EXPECT_GT(chart.GetVisibleEnd(), 380);
    EXPECT_LT(chart.GetVisibleCount(), 40);

    // The widest bars take no further zoom, nor a range menu.
    chart.ApplyZoomCommand({ZoomKind::SetStep, 80, float(chart.GetVisibleEnd() - 1)});
    ASSERT_EQ(chart.GetBarStep(), 80);
    page.Drag(AtTop(chart.GetVisibleEnd() - 1), AtTop(chart.GetVisibleEnd() - 4), Qt::RightButton);
    // The count is still the one from the first drag, so this drag over four bars opened no menu.
    EXPECT_EQ(page.menus.size(), 1U);
}

// Three separate matters: fitting a number of bars, the limits of the cursor in a continuous zoom,
// and the side on which the scale stands.
TEST_F(KLineFigureTest, ZoomCommandsFitTheDrawingRectangleAndMoveTheCursor)
{
    // Fitting bars takes the whole drawing rectangle, bands included, and ends the window at its cursor.
    chart.ApplyZoomCommand({ZoomKind::FitBars, 20, 380});
    // Two pixels are taken off the drawing rectangle before the division: a width of 802 and 20
    // bars give a step of 40.
    EXPECT_FLOAT_EQ(chart.GetBarStep(), static_cast<float>(chart.GetDrawingRect().Width() - 2) / 20);
    EXPECT_EQ(chart.GetCursorIndex(), 380);
    EXPECT_EQ(chart.GetVisibleEnd(), 381);

    // A continuous zoom keeps the bar at the window's end, and never a cursor past the data.
    chart.ApplyZoomCommand({ZoomKind::ZoomByDelta, -200, 300});
    EXPECT_EQ(chart.GetCursorIndex(), 300);
    // The cursor asked for is 405 with 400 bars, and it ends at 399, the last of them.
    chart.ApplyZoomCommand({ZoomKind::ZoomByDelta, -200, float(chart.GetDataCount() + 5)});
    EXPECT_EQ(chart.GetCursorIndex(), chart.GetDataCount() - 1);

    // Only a figure in K-line mode follows the option's scale side.
    CFigurePainter& painter = *chart.GetPainter();
    const bool right = HasOption(Option::ScaleOnRight);
    // The side the option does not name. The painter is set to it while the figure is out of
    // K-line mode, and the recalculation must leave it there; back in the mode the same call has
    // to return it to the option's side.
    const std::uint32_t other = right ? PainterStyle::LeftScale : PainterStyle::RightScale;
    chart.ToggleFigureFlag(FigureFlag::KLine);
    painter.ModifyStyle(other, PainterStyle::LeftScale | PainterStyle::RightScale);
    chart.RecalAxisScalePos();
    EXPECT_EQ(painter.TestStyle(PainterStyle::RightBand), !right);
    chart.ToggleFigureFlag(FigureFlag::KLine);
    chart.RecalAxisScalePos();
    EXPECT_EQ(painter.TestStyle(PainterStyle::RightBand), right);
}

// The order of the steps is part of the test, since a body depends on the one before: level 6
// gives 5 when reached from level 5 but 3.5 when reached from level 7, and level 5 gives 3 on the
// way up and 3.75 on the way down.
TEST_F(KLineFigureTest, BodiesKeepAPixelOfGapUntilTheyAreWiderThanThree)
{
    // From level 4, whose body is 3: each level with the body it gets after the layout.
    const std::pair<int, float> steps[] = {{5, 3}, {6, 5}, {7, 5.25F}, {6, 3.5F}, {5, 3.75F}, {4, 3}, {3, 1}};
    chart.SetZoomLevel(4, nullptr);
    ASSERT_EQ(chart.GetBodyWidth(), 3);
    for (const auto& [level, body] : steps) {
        chart.SetZoomLevel(level, nullptr);
        EXPECT_EQ(chart.GetBarStep(), level);
        EXPECT_FLOAT_EQ(chart.GetBodyWidth(), body) << "level " << level;
    }
    // Level 0 shows the whole history at once, from the first bar on.
    chart.SetZoomLevel(0, nullptr);
    EXPECT_EQ(chart.GetVisibleEnd() - chart.GetFirstVisible(), kBarCount);
    EXPECT_EQ(chart.GetFirstVisible(), 0);
}

// Asks for a number of bars and checks the level, the step and the cursor that come of it. A level
// is not its step everywhere: level 10 has a step of 10, but level 16 has one of 80.
TEST_F(KLineFigureTest, FittingBarsSnapsToTheOrdinaryLevelBelow)
{
    const float width = static_cast<float>(chart.GetDrawingRect().Width() - 2);
    struct Row {
        float bars;
        int level;
        float step;
    };
    // 5.5 pixels for each bar: level 5; more bars than pixels: the marker of level 0; wider than the widest: 80.
    const Row rows[] = {{width / 5.5F, 5, 5}, {width * 200, 0, 0.01F}, {width / 100, 16, 80}, {width / 10.5F, 10, 10}};
    for (const Row& row : rows) {
        // Each row starts from the same level, so a row that changes nothing cannot pass with the
        // result of the one before.
        chart.SetZoomLevel(4, nullptr);
        EXPECT_EQ(chart.ZoomToFit({ZoomKind::FitBars, row.bars, 300}), row.level) << row.bars;
        EXPECT_EQ(chart.GetZoomLevel(), row.level);
        EXPECT_EQ(chart.GetCursorIndex(), 300);
        // At level 0 the step is not compared; what counts there is that every bar is in view.
        if (row.level > 0)
            EXPECT_FLOAT_EQ(chart.GetBarStep(), row.step);
        else
            EXPECT_EQ(chart.GetVisibleEnd() - chart.GetFirstVisible(), kBarCount);
    }
    // Exactly the widest step answers no level; a count of none changes nothing.
    if (width / (width / 80) == 80) {
        EXPECT_EQ(chart.ZoomToFit({ZoomKind::FitBars, width / 80, 300}), -1);
        EXPECT_FLOAT_EQ(chart.GetBarStep(), 80);
    }
    chart.SetZoomLevel(4, nullptr);
    EXPECT_EQ(chart.ZoomToFit({ZoomKind::FitBars, 0, 10}), -1);
    // This kind is not one that fits bars, so the answer is -1 and the step stays 4, yet the
    // cursor moves to the 200 it was given.
    EXPECT_EQ(chart.ZoomToFit({ZoomKind::SetStep, 9, 200}), -1);
    EXPECT_EQ(chart.GetBarStep(), 4);
    EXPECT_EQ(chart.GetCursorIndex(), 200);

    // A level below 0 does nothing; any other answers how many more records the window and the formula could use.
    EXPECT_EQ(chart.SetZoomLevel(-1, nullptr), 0);
    EXPECT_EQ(chart.GetBarStep(), 4);
    const int wanted = chart.SetZoomLevel(2, nullptr);
    // For example 480 places in the window and a look-back of 10 need 490 bars; with 400 there, 90
    // more are wanted.
    EXPECT_EQ(wanted, chart.GetVisibleCount() + chart.GetIndicator()->GetMaxParam() - kBarCount);
    // The request takes the longest look-back among all figures of the panel.
    int lookBack = 0;
    for (const CDrawTechKLine* figure : panel.GetFigures<CDrawTechKLine>())
        lookBack = std::max(lookBack, figure->GetIndicator()->GetMaxParam());
    // Another figure has to look further back than the main chart, or the next line could not tell
    // the panel's longest from the chart's own.
    ASSERT_GT(lookBack, chart.GetIndicator()->GetMaxParam());
    // Takes the chart's own look-back out of the number and puts the longest one in; the window's
    // part is the same in both.
    EXPECT_EQ(chart.GetBarsWanted(), wanted - chart.GetIndicator()->GetMaxParam() + lookBack);
}

// First a zoom beyond the widest level, which answers false and moves nothing. Then the option
// that lays the bars from the right, where the last bar stands on the plot's right edge and the
// others follow at one step each.
TEST_F(KLineFigureTest, AContinuousZoomIsRefusedPastTheWidestBarsAndLaysBarsFromTheRightWhenAsked)
{
    chart.SetZoomLevel(16, nullptr);
    const float step = chart.GetBarStep();
    const int first = chart.GetFirstVisible();
    EXPECT_FALSE(chart.ZoomByDelta({ZoomKind::ZoomByDelta, 50, float(chart.GetVisibleEnd() - 1)}));
    EXPECT_EQ(chart.GetBarStep(), step);
    EXPECT_EQ(chart.GetFirstVisible(), first);

    GetPublicData()->SetOption(Option::LayoutFromRight, true);
    chart.SetZoomLevel(4, nullptr);
    ASSERT_TRUE(chart.ZoomByDelta({ZoomKind::ZoomByDelta, 200, 350}));
    const auto bars = chart.GetBarPositions();
    EXPECT_FLOAT_EQ(bars.back().x, float(chart.GetPainter()->GetPlotRect().right));
    EXPECT_FLOAT_EQ(bars[1].x - bars[0].x, chart.GetBarStep());
    // With the option on, the window ends just before the bar given: for 120 visible bars it
    // starts at 350 - 120 = 230.
    EXPECT_EQ(chart.GetFirstVisible(), 350 - chart.GetVisibleCount());
}

// The layout must not depend on what came before. The positions at level 4 are kept once and
// compared after each detour.
TEST_F(KLineFigureTest, BarsLaidOutAgainStandWhereAFreshLayoutPutsThem)
{
    // Copies place and index of each bar, since the chart's own list changes with the next layout.
    const auto positions = [&] {
        std::vector<std::pair<float, int>> bars;
        for (const BarPosition& bar : chart.GetBarPositions())
            bars.emplace_back(bar.x, bar.index);
        return bars;
    };
    chart.SetZoomLevel(4, nullptr);
    const auto atFour = positions();
    ASSERT_GT(atFour.size(), 2U);
    // Bars moved to the right edge by a continuous zoom, another level, and a narrower figure: each time the level
    // is set again in the first rectangle, the bars are those of the first layout.
    const Rect whole = chart.GetRect();
    GetPublicData()->SetOption(Option::LayoutFromRight, true);
    ASSERT_TRUE(chart.ZoomByDelta({ZoomKind::ZoomByDelta, 200, 350}));
    const auto fromRight = positions();
    // Moving to the same rectangle is enough to lay the bars out again. The option is still on
    // here, so the change comes from the layout and not from the option.
    chart.MoveRect(whole, nullptr);
    EXPECT_NE(positions().back(), fromRight.back()) << "a layout at the same step lays them from the left";
    GetPublicData()->SetOption(Option::LayoutFromRight, false);
    chart.SetZoomLevel(4, nullptr);
    EXPECT_EQ(positions(), atFour) << "after the bars were moved to the right";
    chart.SetZoomLevel(6, nullptr);
    EXPECT_NE(positions(), atFour);
    chart.SetZoomLevel(4, nullptr);
    EXPECT_EQ(positions(), atFour) << "after another level";
    // The left edge moves in by 37 pixels while the others stay, so the first bar has to shift.
    chart.MoveRect({whole.left + 37, whole.top, whole.right, whole.bottom}, nullptr);
    EXPECT_NE(positions().front(), atFour.front());
    chart.MoveRect(whole, nullptr);
    EXPECT_EQ(positions(), atFour) << "after a narrower rectangle";
}

// At level 4 a bar takes 4 pixels. Three pixels left of the first bar already belong to a bar
// before the window, and 4 to the right to the next one.
TEST_F(KLineFigureTest, PointsLeftOfTheFirstBarCountOnBelowIt)
{
    chart.SetZoomLevel(4, nullptr);
    const int first = chart.GetFirstVisible();
    // There have to be records before the window, or an index below its first could mean nothing.
    ASSERT_GT(first, 2);
    const float x0 = chart.GetBarPositions().front().x;
    EXPECT_EQ(chart.PointToIndex({int(x0), 0}, false), first);
    EXPECT_LE(chart.PointToIndex({int(x0) - 3, 0}, false), first - 1);
    EXPECT_EQ(chart.PointToIndex({int(x0 + 4), 0}, false), first + 1);
}

// The window is put at record 3. A drag that would bring it to 0 is refused, one that brings it to
// 1 is taken, and one the other way by nearly a whole window is refused. A refusal leaves the
// window where it was.
TEST_F(KLineFigureTest, ADragNearTheFirstRecordOrPastTheWindowIsRefused)
{
    chart.SetZoomLevel(4, nullptr);
    const float step = chart.GetBarStep();
    const int y = chart.GetFigurePlotRect().top + 2;
    const int x = int(chart.GetBarPositions()[10].x);
    const auto drag = [&](int bars) {
        // A positive count moves the pointer to the left and so the window to newer bars; drag(-2)
        // goes right by two steps and takes the window from 3 to 1.
        return chart.DragScroll(Qt::LeftButton, {x, y}, {x - int(bars * step), y}, ZoomKind::AxisScroll);
    };
    // All figures of the panel are moved, so that they show the same bars before the drag.
    for (CDrawTechKLine* figure : panel.GetFigures<CDrawTechKLine>())
        figure->SetFirstVisible(nullptr, 3);
    EXPECT_FALSE(drag(-3));
    EXPECT_EQ(chart.GetFirstVisible(), 3);
    EXPECT_TRUE(drag(-2));
    EXPECT_EQ(chart.GetFirstVisible(), 1);
    EXPECT_FALSE(drag(chart.GetVisibleCount() - 2));
    EXPECT_EQ(chart.GetFirstVisible(), 1);
}

// Bringing the cursor into view moves the window by as little as it needs: a cursor to the right
// becomes the last visible bar, one to the left the first.
TEST_F(KLineFigureTest, ACursorRightOfTheWindowBecomesItsLastBarAndNoCursorMovesNothing)
{
    chart.SetZoomLevel(4, nullptr);
    chart.SetFirstVisible(nullptr, 100);
    const int visible = chart.GetVisibleCount();
    chart.MoveCursorTo(100 + visible + 20, nullptr);
    // The end is exclusive. With 150 visible bars the cursor goes to 270 and the end to 271.
    EXPECT_EQ(chart.GetVisibleEnd(), 100 + visible + 21);
    const int first = chart.GetFirstVisible();
    // An index of -1 takes the cursor away, and the window stays.
    chart.MoveCursorTo(-1, nullptr);
    EXPECT_EQ(chart.GetCursorIndex(), -1);
    EXPECT_EQ(chart.GetFirstVisible(), first);
    chart.MoveCursorTo(first - 30, nullptr);
    EXPECT_EQ(chart.GetFirstVisible(), first - 30);
}

// Goes once through the pan mode: enter it, drag the scale 40 pixels down, refresh the data, reset
// the scroll and leave. The highest value and the scroll's top from the start are kept and have to
// return with the reset.
TEST_F(KLineFigureTest, ResettingTheScrollOfThePanModeTakesTheWindowsRangeAgain)
{
    for (CDrawTechKLine* figure : panel.GetFigures<CDrawTechKLine>())
        figure->Scroll(nullptr, chart.GetFirstVisible(), ZoomKind::EnterPan);
    const double high = chart.GetAxisMaximum();
    const float top = chart.GetScrollTop();
    const int height = chart.GetFigurePlotRect().Height();
    // The scroll spans the plot's height at the scale shown.
    EXPECT_FLOAT_EQ(chart.GetScrollBottom() - top, height);
    EXPECT_GE(chart.GetScrollExtent(), height - 1);
    const QPoint start{300, chart.GetFigurePlotRect().top + 100};
    ASSERT_TRUE(chart.DragScroll(Qt::LeftButton, start, start + QPoint(0, 40), ZoomKind::None));
    // The drag must have moved the scale, otherwise the return to the old value below would be no
    // test.
    ASSERT_NE(chart.GetAxisMaximum(), high);
    EXPECT_FLOAT_EQ(chart.GetScrollTop(), top + 40);
    // New data under the same window keeps the scroll.
    const double scrolled = chart.GetAxisMaximum();
    panel.RefreshDataSet();
    EXPECT_DOUBLE_EQ(chart.GetAxisMaximum(), scrolled);
    EXPECT_FLOAT_EQ(chart.GetScrollTop(), top + 40);

    // Start and end are the same point: what resets the scroll is the kind, not a movement.
    EXPECT_TRUE(chart.DragScroll(Qt::LeftButton, start, start, ZoomKind::ResetScroll));
    EXPECT_DOUBLE_EQ(chart.GetAxisMaximum(), high);
    EXPECT_FLOAT_EQ(chart.GetScrollTop(), top);
    EXPECT_FLOAT_EQ(chart.GetScrollBottom(), top + height);

    // Out of the pan mode there is no vertical scroll.
    for (CDrawTechKLine* figure : panel.GetFigures<CDrawTechKLine>())
        figure->Scroll(nullptr, chart.GetFirstVisible(), ZoomKind::LeavePan);
    EXPECT_EQ(chart.GetScrollExtent(), 0);
    EXPECT_DOUBLE_EQ(chart.GetAxisMaximum(), high);
}

// The same stretch of 40 pixels to the right is made twice from level 4. With bars laid from the
// right it makes them narrower instead of wider.
TEST_F(KLineFigureTest, ARightwardStretchWidensTheBarsUnlessTheLayoutRunsFromTheRight)
{
    for (const bool fromRight : {false, true}) {
        GetPublicData()->SetOption(Option::LayoutFromRight, fromRight);
        // Puts every figure back to the same step, as the first round has changed it.
        for (CDrawTechKLine* figure : panel.GetFigures<CDrawTechKLine>())
            figure->SetZoomLevel(4, nullptr);
        const float step = chart.GetBarStep();
        const QPoint start(300, chart.GetFigurePlotRect().top + 10);
        EXPECT_TRUE(chart.DragScroll(Qt::RightButton, start, start + QPoint(40, 0), ZoomKind::AxisStretch));
        if (fromRight)
            EXPECT_LT(chart.GetBarStep(), step);
        else
            EXPECT_GT(chart.GetBarStep(), step);
    }
}

// A key is read by its period. For periods 1 and 5 it is years since 1990, month, day, hour and
// minute as decimal digits; for 6 and 9 it is a plain date. The answer for the known ones is the
// key divided by 10,000.
TEST(BarDates, MinuteAndDayKeysDecodeByPeriod)
{
    struct Row {
        int period;
        std::uint32_t date;
        BarDate want;
        int answer;
    };
    // Comes to 3,612,301,435, which fits 32 bits unsigned but not signed; the suffix U keeps the
    // product unsigned.
    const std::uint32_t minute = (2026 - 1990) * 100000000U + 12 * 1000000 + 30 * 10000 + 14 * 100 + 35;
    const Row rows[] = {
        {1, minute, {2026, 12, 0, 30, 14, 35}, int(minute / 10000)},
        {5, minute, {2026, 12, 0, 30, 14, 35}, int(minute / 10000)},
        {6, 20261230, {2026, 12, 0, 30, 0, 0}, 2026},
        {9, 20261230, {2026, 12, 0, 30, 0, 0}, 2026},
        {10, 20261230, {}, 9},
        {0, 20261230, {}, -1},
    };
    for (const Row& row : rows) {
        // Starts with ones in every field, so a field that the function leaves untouched differs
        // from the zero expected.
        BarDate out{1, 1, 1, 1, 1, 1};
        EXPECT_EQ(DecodeBarDate(row.period, row.date, out), row.answer) << row.period;
        EXPECT_EQ(
            std::tie(out.year, out.month, out.dayOfWeek, out.day, out.hour, out.minute),
            std::tie(row.want.year, row.want.month, row.want.dayOfWeek, row.want.day, row.want.hour, row.want.minute))
            << row.period;
    }
}

// The drags start at the height of the period box, on the time axis under the figures, and
// therefore act on the panel as a whole: the volume figure has to follow the main chart.
TEST_F(KLineFigureTest, DraggingTheTimeAxisScrollsAndStretchesAllFigures)
{
    const CDrawTechKLine& volume = *panel.FindFigureByName("VOL");
    const int first = chart.GetFirstVisible();
    const float step = chart.GetBarStep();
    const QPoint start(300, panel.GetPeriodBoxRect().Center().y());
    page.Drag(start, start + QPoint(int(20 * step), 0));
    // Moving the pointer 20 bars to the right brings in 20 older bars.
    EXPECT_EQ(chart.GetFirstVisible(), first - 20);
    EXPECT_EQ(volume.GetFirstVisible(), first - 20);

    // On the axis the right button stretches, and here a movement to the left widens the bars.
    page.Drag(start, start - QPoint(200, 0), Qt::RightButton);
    EXPECT_GT(chart.GetBarStep(), step);
    EXPECT_EQ(volume.GetBarStep(), chart.GetBarStep());

    // A stretch past the widest bars or below no width at all is refused and leaves the window as it was.
    const float stretched = chart.GetBarStep();
    const int shown = chart.GetFirstVisible();
    for (const float pixels : {100'000.0F, -100'000.0F}) {
        chart.ApplyZoomCommand({ZoomKind::ZoomByDelta, pixels, float(chart.GetVisibleEnd())});
        EXPECT_EQ(chart.GetBarStep(), stretched);
        EXPECT_EQ(chart.GetFirstVisible(), shown);
    }
    // A small stretch still works after the two refused ones, so they left nothing behind that
    // blocks it.
    chart.ApplyZoomCommand({ZoomKind::ZoomByDelta, 10, float(chart.GetVisibleEnd())});
    EXPECT_GT(chart.GetBarStep(), stretched);
}

// Holding the right button and clicking the left switches the pan mode, and doing it again
// switches it off. One very high record outside the window tells the scale of the window from that
// of all records.
TEST_F(KLineFigureTest, BothButtonsSwitchPanningOnAndOff)
{
    // A copy of the first bar with a higher high. It keeps its date, so merging it changes that
    // bar and does not add one.
    std::vector<KLineRecord> peak{Bar(0)};
    peak[0].high = 30'000;
    panel.GetMainData().MergeRaw(peak, false);
    panel.RefreshDataSet();
    const QPoint start = AtTop(350);
    const auto pressBoth = [&] {
        page.Press(start, Qt::RightButton);
        page.Click(start);
        page.Release(start, Qt::RightButton);
    };
    const int first = chart.GetFirstVisible();
    const double high = chart.GetAxisMaximum();
    // The peak of 30,000 must be out of view at the start, or the two scales would be the same.
    ASSERT_LT(high, 13'000);

    // The pan mode keeps the scale of the window, and its vertical scroll reaches the peak of all records.
    pressBoth();
    EXPECT_DOUBLE_EQ(chart.GetAxisMaximum(), high);
    // The value of one pixel of height. With a scale of 8,000 to 12,000 on 400 pixels it is 10,
    // and the scroll would have to exceed 2,200 pixels to reach from 8,000 to 30,000.
    const double perPixel = (chart.GetAxisMaximum() - chart.GetAxisMinimum()) / chart.GetFigurePlotRect().Height();
    EXPECT_GT(chart.GetAxisMinimum() + chart.GetScrollExtent() * perPixel, 30'000);
    // Moving the window leaves the scale where it is.
    page.Drag(start, start + QPoint(int(10 * chart.GetBarStep()), 0));
    EXPECT_EQ(chart.GetFirstVisible(), first - 10);
    EXPECT_DOUBLE_EQ(chart.GetAxisMaximum(), high);
    pressBoth();
    EXPECT_LT(chart.GetAxisMaximum(), 13'000);
    EXPECT_FALSE(panel.TestStyle(PanelStyle::Pan));
}

// Registers a function that attaches a drawing to its series, calls it from a formula and looks
// for it in the chart. The stick at bar 380 runs between the series' value of 5 and its own 2: at
// 3 there is ink, and at 1.5, below its end, there is none.
TEST_F(KLineFigureTest, FormulaDrawingsReachTheChart)
{
    GetHostTables().AddFunction({"STICKS", "", 0, [](const FunctionCall&) {
                                     FormulaSeries series(kBarCount, 1);
                                     series[380] = 5;
                                     series.Attach(380, {DrawItemKind::Stick, {255}, 2});
                                     EvalSeries result(std::move(series));
                                     // Marks the result as one that carries drawings besides its
                                     // values.
                                     result.AddStyle(FormulaLine::DrawItems);
                                     return result;
                                 }});
    SampleFormulas::Add("ITEMS", "STICKS();");
    panel.ApplyIndicator("ITEMS");
    const CDrawTechKLine& figure = *panel.FindFigureByName("ITEMS");
    const Color ink(figure.GetIndicator()->GetLine(0)->lineStyle.color);
    const QImage shot = page.Shot();
    EXPECT_EQ(Color(shot.pixelColor(figure.IndexValueToPoint({380, 3}) + QPoint(1, 0))), ink);
    EXPECT_NE(Color(shot.pixelColor(figure.IndexValueToPoint({380, 1.5}))), ink);
}

// For each shape, offsets from the centre of a mark that must be lit and others that must stay
// dark. A cross reaches 4 pixels left and up and 3 right and down, with nothing on its diagonals;
// a point has its centre and is dark 3 pixels away.
TEST_F(KLineFigureTest, DottedLinesMarkEachValueWithTheirShape)
{
    struct Case {
        std::uint32_t shape;
        std::vector<QPoint> lit;
        std::vector<QPoint> dark;
    };
    const Case cases[] = {
        {LineShape::CrossDot, {{-4, 0}, {3, 0}, {0, -4}, {0, 3}}, {{3, 3}, {-3, -3}}},
        {LineShape::PointDot, {{0, 0}}, {{-3, 0}, {0, 3}}},
    };
    for (const Case& test : cases) {
        const QString name = QString("DOTS%1").arg(test.shape);
        // The function stays in the host's tables after this round, so it holds its own copy of
        // the shape. The values 2, 5 and 8 keep the neighbouring marks well above and below the
        // middle one.
        GetHostTables().AddFunction({name, "", 0, [shape = test.shape](const FunctionCall&) {
                                         FormulaSeries series(kBarCount);
                                         series[379] = 2;
                                         series[380] = 5;
                                         series[381] = 8;
                                         EvalSeries result(std::move(series));
                                         result.AddStyle(shape);
                                         return result;
                                     }});
        SampleFormulas::Add(name, name + "();");
        panel.ApplyIndicator(name);
        const CDrawTechKLine* figure = panel.FindFigureByName(name);
        ASSERT_TRUE(figure);
        const Color ink(figure->GetIndicator()->GetLine(0)->lineStyle.color);
        const QImage shot = page.Shot(QString("figure_dots_%1").arg(test.shape));
        const QPoint centre = figure->IndexValueToPoint({380, 5});
        for (const QPoint offset : test.lit)
            EXPECT_EQ(Color(shot.pixelColor(centre + offset)), ink)
                << test.shape << " " << offset.x() << "," << offset.y();
        for (const QPoint offset : test.dark)
            EXPECT_NE(Color(shot.pixelColor(centre + offset)), ink)
                << test.shape << " " << offset.x() << "," << offset.y();
    }
}

// Statistics come from the marked bars when no dates are given, and from the dates otherwise. The
// later part compares amplitude, extremes and total volume with values worked out from the same
// visible bars.
TEST_F(KLineFigureTest, IntervalStatisticsCoverTheMarkedBarsOrTheDatesWithinTheWindow)
{
    page.Drag(AtTop(380), AtTop(361), Qt::RightButton);
    IntervalStats marked;
    ASSERT_TRUE(chart.GetIntervalStatistics(marked));
    EXPECT_EQ(marked.count, 20);
    EXPECT_EQ(marked.open.price, Bar(361).open);
    EXPECT_EQ(marked.open.date, Bar(361).date);
    EXPECT_EQ(marked.close.date, Bar(380).date);
    EXPECT_EQ(marked.beginDate, std::int32_t(Bar(361).date));

    // An end date after the last bar stops at the window's end.
    IntervalStats dated{.beginDate = std::int32_t(Bar(370).date), .endDate = 20991231};
    ASSERT_TRUE(chart.GetIntervalStatistics(dated));
    EXPECT_EQ(dated.open.date, Bar(370).date);
    EXPECT_EQ(dated.close.date, Bar(chart.GetVisibleEnd() - 1).date);
    // The end date asked for is kept in the result, although the last bar counted is an earlier
    // one.
    EXPECT_EQ(dated.endDate, 20991231);
    // A range that begins after its end holds no bars and is answered with false.
    IntervalStats backwards{.beginDate = 20240201, .endDate = 20240101};
    EXPECT_FALSE(chart.GetIntervalStatistics(backwards));

    double up = 0;
    double down = 0;
    ASSERT_TRUE(chart.GetAmplitude(up, down));
    double low = 0;
    const int high = chart.ScanHighLow(chart.GetFirstVisible(), chart.GetVisibleEnd(), low);
    const double reference = chart.GetReferencePrice();
    // In percent of the reference price: a high of 10,500 against 10,000 gives 5.
    EXPECT_DOUBLE_EQ(up, (high - reference) * 100 / reference);
    EXPECT_DOUBLE_EQ(down, (low - reference) * 100 / reference);
    EXPECT_GE(up, 0);
    EXPECT_LE(down, 0);

    // The scan of the main chart's extremes over the window, with the indexes of the two bars.
    const PriceExtremes extremes = chart.ScanRange(chart.GetFirstVisible(), chart.GetVisibleEnd());
    EXPECT_EQ(extremes.highestHigh.value, high);
    EXPECT_EQ(extremes.lowestLow.value, low);
    EXPECT_EQ(Bar(extremes.highestHigh.index).high, high);
    EXPECT_EQ(Bar(extremes.lowestLow.index).low, low);
    double volume = 0;
    for (int index = chart.GetFirstVisible(); index < chart.GetVisibleEnd(); ++index)
        volume += Bar(index).volume;
    EXPECT_DOUBLE_EQ(extremes.totalVolume, volume);
    // A range from 5 to 5 is empty, and the index of -1 says that no bar was found.
    EXPECT_EQ(chart.ScanRange(5, 5).highestHigh.index, -1);
}

// The dialog is a plain array of widgets addressed by position: twenty labels and then two date
// pickers. The texts are written first for the marked range and then for the dates of the pickers.
TEST_F(KLineFigureTest, TheIntervalDialogGetsItsTextsByPlace)
{
    page.Drag(AtTop(380), AtTop(361), Qt::RightButton);
    // This list owns the widgets; the one below holds bare pointers to them in the same order and
    // must not outlive it.
    std::vector<std::unique_ptr<QWidget>> owned;
    for (int place = 0; place < 22; ++place) {
        if (place >= 20)
            owned.push_back(std::make_unique<QDateEdit>());
        else
            owned.push_back(std::make_unique<QLabel>());
    }
    std::vector<QWidget*> controls;
    for (const auto& control : owned)
        controls.push_back(control.get());
    // Reads the text as a property, so the same call works for labels and date pickers.
    const auto text = [&](int place) { return controls[std::size_t(place)]->property("text").toString(); };

    // Too short an array takes nothing; one of twenty stops before the pickers.
    EXPECT_FALSE(chart.FillIntervalDialog(std::span(controls).first(19)));
    EXPECT_TRUE(text(19).isEmpty());
    ASSERT_TRUE(chart.FillIntervalDialog(std::span(controls).first(20)));
    EXPECT_EQ(text(19), "共20组数据");
    // Place 9 is left empty in this shorter form and filled once the pickers are there.
    EXPECT_TRUE(text(9).isEmpty());

    ASSERT_TRUE(chart.FillIntervalDialog(controls));
    const int day = int(Bar(361).date);
    // A date key splits by division: 20240315 gives 2024, then 202403 % 100 = 3, then 15.
    EXPECT_EQ(text(13), QString::asprintf("%04d-%02d-%02d", day / 10000, day / 100 % 100, day % 100));
    EXPECT_EQ(controls[20]->property("date").toDate(), QDate(day / 10000, day / 100 % 100, day % 100));
    EXPECT_TRUE(text(5).endsWith("万") || text(5).endsWith("亿")) << qPrintable(text(5));
    EXPECT_TRUE(text(7).endsWith('%'));
    EXPECT_FALSE(text(9).isEmpty());

    // By the pickers: a range without bars clears the texts.
    static_cast<QDateEdit*>(controls[20])->setDate(QDate(1991, 1, 2));
    static_cast<QDateEdit*>(controls[21])->setDate(QDate(1991, 1, 1));
    EXPECT_FALSE(chart.FillIntervalDialogByDates(controls));
    EXPECT_TRUE(text(19).isEmpty() && text(0).isEmpty());
    static_cast<QDateEdit*>(controls[20])->setDate(QDate(day / 10000, day / 100 % 100, day % 100));
    const int last = int(Bar(365).date);
    static_cast<QDateEdit*>(controls[21])->setDate(QDate(last / 10000, last / 100 % 100, last % 100));
    ASSERT_TRUE(chart.FillIntervalDialogByDates(controls));
    // Bars 361 to 365 with both ends make five.
    EXPECT_EQ(text(19), "共5组数据");
}

// The amount is divided by 10 for the smallest unit, by 100,000 for the middle one and by
// 100,000,000 for the largest: 99,999 gives 9999.90, 250,000 gives 2.50 and 150,000,000 gives
// 1.50.
TEST(IntervalTexts, AmountsTakeTheirUnitBySize)
{
    struct Case {
        double amount;
        const char* text;
    };
    for (const Case& c : {Case{150000000, "1.50千亿"}, Case{250000, "2.50亿"}, Case{99999, "9999.90万"}}) {
        IntervalStats stats{.count = 1, .amount = c.amount};
        const std::vector<IntervalDialogText> texts = MakeIntervalDialogTexts(stats, 1000, 2);
        // Looks the text up by its place, as the list holds no entry for a figure that is not
        // written.
        const auto at = std::ranges::find(texts, 5, &IntervalDialogText::place);
        ASSERT_NE(at, texts.end());
        EXPECT_EQ(at->text, c.text);
    }
    // Without shares or a first open, their figures are not written.
    const std::vector<IntervalDialogText> texts = MakeIntervalDialogTexts({.count = 1}, 1000, 2);
    for (const int place : {6, 7, 8, 12})
        EXPECT_EQ(std::ranges::find(texts, place, &IntervalDialogText::place), texts.end()) << place;
}

// On an ordinary scale a higher price has a smaller y. After the command this is turned round, and
// the axis ends change places, so the axis maximum is then the smaller number.
TEST_F(KLineFigureTest, AFlippedScaleRunsFromItsMaximumAtTheBottom)
{
    const int index = TallBar(true);
    const auto heightOf = [&](double value) { return chart.IndexValueToPoint({double(index), value}).y(); };
    const double high = Bar(index).high;
    const double low = Bar(index).low;
    ASSERT_LT(heightOf(high), heightOf(low));
    EXPECT_DOUBLE_EQ(chart.GetMinValue().value, chart.GetAxisMinimum());
    EXPECT_DOUBLE_EQ(chart.GetMaxValue().value, chart.GetAxisMaximum());
    // The answer is no sign of failure here; the effect is checked by the positions and the flag.
    EXPECT_FALSE(panel.OnCommand(Command::FlipScale)) << "done, and answered 0";
    page.Shot();
    EXPECT_GT(heightOf(high), heightOf(low));
    EXPECT_TRUE(chart.TestFigureFlag(FigureFlag::Flipped));
    // The figure keeps its ends swapped; the scale it asks for is the same.
    EXPECT_DOUBLE_EQ(chart.GetMinValue().value, chart.GetAxisMaximum());
    EXPECT_DOUBLE_EQ(chart.GetMaxValue().value, chart.GetAxisMinimum());
    EXPECT_LT(chart.GetMinValue().value, chart.GetMaxValue().value);
}

// Finds the separators as the columns that appear when the option is switched on, and compares
// them with a list worked out from the time labels.
TEST_F(KLineFigureTest, PeriodSeparatorsStandAtTheirBarsAndAtLeastTwentyPixelsApart)
{
    const Rect plot = chart.GetFigurePlotRect();
    const QColor colour = SchemeColor(ColorId::KLineGridVertical).ToQColor();
    const auto linesDrawn = [&](bool on) {
        GetPublicData()->SetOption(Option::KLinePeriodSeparators, on);
        // An option alone does not tell the panel that its picture is out of date.
        panel.Invalidate();
        const QImage shot = page.Shot();
        std::set<int> columns;
        // Starts one column inside the plot to leave out its left edge.
        for (int x = plot.left + 1; x < plot.right; ++x) {
            int hits = 0;
            for (int y = plot.top; y < plot.bottom; ++y)
                hits += shot.pixelColor(x, y) == colour;
            // Three pixels in the colour are enough to take a column for a line, so a line with
            // gaps counts, while one or two stray pixels do not.
            if (hits >= 3)
                columns.insert(x);
        }
        return columns;
    };
    for (const int level : {1, 4}) {
        for (CDrawTechKLine* figure : panel.GetFigures<CDrawTechKLine>())
            figure->SetZoomLevel(level, nullptr);
        std::vector<int> boundaries;
        // Asks for the next label from the record after the last one found, until there is none or
        // it lies beyond the window.
        for (auto label = panel.GetTimeLabel(chart.GetFirstVisible()); label && label->index < chart.GetVisibleEnd();
             label = panel.GetTimeLabel(label->index + 1))
            boundaries.push_back(int(chart.GetBarXOfRecord(label->index)));
        ASSERT_GT(boundaries.size(), 2U) << level;

        const std::set<int> without = linesDrawn(false);
        std::vector<int> separators;
        for (const int x : linesDrawn(true)) {
            // A column that has the colour even without the option belongs to something else.
            if (!without.contains(x))
                separators.push_back(x);
        }
        // Each boundary gets its line unless it is less than 20 pixels right of the last line drawn (or of the plot's
        // left edge).
        std::vector<int> expected;
        // With the left edge at 0 and boundaries at 12, 25, 40 and 47, the 12 is too near the
        // edge, 25 is drawn, 40 is just 15 further and is skipped, and 47 is 22 further than 25
        // and is drawn.
        for (int last = plot.left; const int x : boundaries) {
            if (x - last >= 20) {
                expected.push_back(x);
                last = x;
            }
        }
        EXPECT_EQ(separators, expected) << level;
        // At a pixel a bar the months come closer than that, and some are skipped.
        if (level == 1)
            EXPECT_LT(expected.size() + 1, boundaries.size());
    }
}

// The line's values are passed in, so the test makes up its own: the value at one bar and a
// previous one 400 higher than the real close, which gives a steep segment. A neighbour of 0
// stands for none.
TEST_F(KLineFigureTest, ALineIsHitNearItsPointAndAlongTheHalvesOfItsSegments)
{
    page.Shot();
    // The position counts from the first visible bar, not from the start of the records.
    const int position = 20;
    const int index = chart.GetFirstVisible() + position;
    const int value = Bar(index).close;
    const int before = Bar(index - 1).close + 400;
    const QPoint p = chart.IndexValueToPoint({double(index), double(value)});
    const QPoint q = chart.IndexValueToPoint({double(index - 1), double(before)});
    ASSERT_GT(std::abs(p.y() - q.y()), 4);
    EXPECT_TRUE(chart.HitTestLine(p.x(), p.y(), position, value, 0, 0));
    EXPECT_TRUE(chart.HitTestLine(p.x(), p.y() + 1, position, value, 0, 0));
    // One pixel off the point is still a hit, six are not.
    EXPECT_FALSE(chart.HitTestLine(p.x(), p.y() + 6, position, value, 0, 0));
    // A quarter of the way to the previous point lies on the widened segment, and only with that neighbour.
    const QPoint quarter = p + (q - p) / 4;
    EXPECT_TRUE(chart.HitTestLine(quarter.x(), quarter.y(), position, value, before, 0));
    // The segment is steep: beside it, and without the neighbour, nothing.
    ASSERT_GT(std::abs(q.y() - p.y()), std::abs(q.x() - p.x()));
    // The quarter point has to be clear of the area around the bar's own point, or it would be hit
    // even without the segment.
    ASSERT_GT(std::abs(quarter.y() - p.y()), 2);
    EXPECT_FALSE(chart.HitTestLine(quarter.x() + 6, quarter.y(), position, value, before, 0));
    EXPECT_FALSE(chart.HitTestLine(quarter.x(), quarter.y(), position, value, 0, 0));
}

// Two refusals: a range that starts and ends on one bar does not change the window, and a press on
// an indicator's line picks it only if the option allows it and the page is not a compact one.
TEST_F(KLineFigureTest, ASingleBarDragDoesNotZoomAndLinesArePickedOnlyWithTheOptionOffACompactPage)
{
    page.Shot();
    const int first = chart.GetFirstVisible();
    const int count = chart.GetVisibleCount();
    EXPECT_FALSE(chart.OnRangeSelected(AtTop(380), AtTop(380), ZoomKind::None));
    EXPECT_EQ(chart.GetFirstVisible(), first);
    EXPECT_EQ(chart.GetVisibleCount(), count);

    CDrawTechKLine& macd = *panel.FindFigureByName("MACD");
    const QPoint onLine = macd.IndexValueToPoint({385, macd.GetIndicator()->GetLine(1)->GetValue(385)});
    // The press point must really be on a line, so that a missing pick below is due to the option
    // or the page.
    ASSERT_TRUE(macd.HitTestLines(onLine));
    // A page shown as a unit of a larger one picks no lines.
    const struct {
        bool option;
        std::uint32_t compact;
        bool picks;
    } rows[] = {
        {false, 0, false}, {true, 0, true}, {true, ViewStyle::Unit, false}, {true, ViewStyle::SplitUnit, false}};
    for (const auto& row : rows) {
        GetPublicData()->SetOption(Option::DragCurves, row.option);
        page.AddViewStyle(row.compact);
        // Clears the pick of the row before; otherwise a row that should pick nothing could show
        // the old line.
        macd.GetPainter()->SelectLine(-1);
        macd.OnLButtonDown({.pos = onLine, .button = Qt::LeftButton, .buttons = Qt::LeftButton}, &page);
        EXPECT_EQ(macd.GetPainter()->GetSelectedLine() == *macd.HitTestLines(onLine), row.picks)
            << row.option << " " << row.compact;
        // Takes the style off again, as the next row adds its own to whatever the page has.
        page.RemoveViewStyle(row.compact);
    }
}

// Compares the complete list of item texts, in order, so an item added, lost or moved is noticed.
TEST_F(KLineFigureTest, TheMenusOfAFigureHoldTheirOwnItems)
{
    // The range menu after a drag.
    page.Drag(AtTop(380), AtTop(361), Qt::RightButton);
    ASSERT_EQ(page.menus.size(), 1U);
    QStringList texts;
    for (const MenuItem& item : page.menus[0])
        texts << item.text;
    EXPECT_EQ(texts, (QStringList{"放大", "阶段统计", "区间数据复制"}));
    EXPECT_EQ(FindMenuItem(page.menus[0], "阶段统计")->command, Command::PhaseStatistics);

    // The main chart's: the five bar kinds are one choice, the point-and-figure columns stand apart.
    texts.clear();
    const MenuItems main = BuildFigureMenu(chart);
    for (const MenuItem& item : main)
        texts << item.text;
    EXPECT_EQ(texts,
              (QStringList{"Ｋ线图", "收盘价线", "美国线", "宝塔线", "压缩线", "圈叉线", "删除", "", "复制数据"}));
    EXPECT_EQ(main[0].checked, true);
    // The fifth entry still belongs to the single choice, while the sixth has neither a radio mark
    // nor a check.
    EXPECT_TRUE(main[4].radio);
    EXPECT_FALSE(main[5].radio || main[5].checked);
    EXPECT_EQ(main[5].command, 28731);
}

// Moves the pointer over a candle, an ex-rights mark and an indicator's line and reads the tip
// shown last. Over an empty place the chart is asked directly.
TEST_F(KLineFigureTest, TipsTellOfBarsLinesAndExRights)
{
    // The entry carries the date of bar 390, and its tip is found at the foot of the plot under
    // bar 391.
    SetExRightsList(SampleMarkets::kPufa, {{.date = int(Bar(390).date), .dividend = 0.1F}});
    panel.RefreshDataSet();
    const auto tipAt = [&](QPoint pos) {
        page.MoveTo(pos);
        return page.tips.empty() ? DataTipTexts() : page.tips.back();
    };
    const DataTipTexts bar = tipAt(BodyOf(TallBar(false)));
    EXPECT_TRUE(bar.text.contains("换手率"));
    EXPECT_EQ(bar.title, "KLINE") << "the main chart's formula name";
    EXPECT_EQ(tipAt({BodyOf(391).x(), chart.GetFigurePlotRect().bottom - 5}).title, "除权日提示");

    // Over no line the figure answers with the pointer's value alone.
    DataTipTexts none{.title = "x", .text = "y"};
    const QPoint free = {BodyOf(TallBar(false)).x(), chart.GetFigurePlotRect().top + 1};
    ASSERT_TRUE(chart.GetDataTipTexts(none, TallBar(false), free));
    EXPECT_TRUE(none.title.isEmpty() && none.text.isEmpty());
    EXPECT_FALSE(none.leftValue.isEmpty());

    const CDrawTechKLine& macd = *panel.FindFigureByName("MACD");
    const DataTipTexts line = tipAt(macd.IndexValueToPoint({385, macd.GetIndicator()->GetLine(1)->GetValue(385)}));
    EXPECT_EQ(line.title, "MACD 指标");
    EXPECT_TRUE(line.text.startsWith("DEA:"));
}

// Looks for one colour of the cost layers in the whole picture: absent with the option off,
// present with it on, and absent again after the change to weeks although the option stays on.
TEST_F(KLineFigureTest, CostDistributionShowsInTheMainChartOnlyForDays)
{
    // The colour is that of one layer of the flame mode, so the mode is set to match before the
    // first picture.
    const QColor oldChips = GetCostLayerColor(CostMode::Flame, 5).ToQColor();
    SetCostMode(CostMode::Flame);
    EXPECT_EQ(CountPixels(page.Shot(), oldChips), 0);
    GetPublicData()->SetOption(Option::CostInMainChart | Option::CostFollowsCursor);
    EXPECT_GT(CountPixels(page.Shot("figure_cost"), oldChips), 100);

    panel.SetPeriod(Period::Week);
    panel.GetMainData().MergeRaw(SampleDayBars(kBarCount), false);
    panel.RefreshDataSet();
    EXPECT_EQ(CountPixels(page.Shot(), oldChips), 0);
}

// A replay starts with no bars and shows more with each step. The steps add up, 3 and then 250 to
// 253, and stop at the number of records; a step of 0 changes nothing.
TEST_F(KLineFigureTest, ReplayRevealsBarsAndRestoresTheWindow)
{
    const int first = chart.GetFirstVisible();
    chart.StartReplay();
    EXPECT_TRUE(chart.GetSeriesWindow().bars.empty());
    chart.StepReplay(3);
    EXPECT_EQ(chart.GetSeriesWindow().End(), 3);
    chart.StepReplay(250);
    EXPECT_EQ(chart.GetSeriesWindow().End(), 253);
    chart.StepReplay(1000);
    EXPECT_EQ(chart.GetReplayStep(), kBarCount);
    chart.StepReplay(0);
    EXPECT_EQ(chart.GetReplayStep(), kBarCount);

    // A date between two bars finds the nearer, and the earlier of two as near.
    int gap = 1;
    while (gap < kBarCount && Bar(gap).date - Bar(gap - 1).date < 3)
        ++gap;
    ASSERT_LT(gap, kBarCount);
    const std::uint32_t before = Bar(gap - 1).date;
    const std::uint32_t after = Bar(gap).date;
    EXPECT_EQ(chart.FindReplayIndex(after - 1), gap);
    EXPECT_EQ(chart.FindReplayIndex(before + 1), gap - 1);
    // A key exactly halfway exists only when the difference is even.
    if ((after - before) % 2 == 0)
        EXPECT_EQ(chart.FindReplayIndex((before + after) / 2), gap - 1);

    chart.SetReplayPosition(chart.FindReplayIndex(Bar(50).date));
    EXPECT_EQ(chart.GetReplayStep(), 50);
    chart.StopReplay();
    // The window from before the replay is back, not the one the last step left.
    EXPECT_EQ(chart.GetFirstVisible(), first);
    EXPECT_EQ(chart.GetSeriesWindow().End(), kBarCount);
}

// A parameter's name at the end of a line's name is replaced by its value, so MAN with N = 5
// becomes MA5. DIF ends in no parameter's name and stays as it is.
TEST(FigureTitle, LineNamesTakeTheirParameter)
{
    const CExpression formula{.parameters = {{"N", 5}}};
    EXPECT_EQ(GetLineCaption("MAN", &formula), "MA5");
    EXPECT_EQ(GetLineCaption("DIF", &formula), "DIF");
    // Written out in full, without a trailing fraction of zeros.
    const CExpression wide{.parameters = {{"N", 1234567}, {"M", 0.5}, {"P", 0}}};
    // Seven digits are written out, not shortened to an exponent, and a value of 0 is still
    // written.
    EXPECT_EQ(GetLineCaption("VOLN", &wide), "VOL1234567");
    EXPECT_EQ(GetLineCaption("BOLLM", &wide), "BOLL0.5");
    EXPECT_EQ(GetLineCaption("LAGP", &wide), "LAG0");
}

// Sets three conditions for the commands of an indicator: a host with a frame window, a formula
// known under the figure's name, and, for a name with the mark of an undefined formula behind it,
// the part before that mark.
TEST_F(KLineFigureTest, FormulaCommandsOfAFigureNeedItsFormulaAndLookPastTheMissingMark)
{
    CDrawTechKLine* macd = panel.FindFigureByName("MACD");
    ASSERT_TRUE(macd);
    LineProperty& property = macd->GetIndicator()->Property();
    // The name is changed in the cases below and put back from here afterwards.
    const QString name = property.name;
    // The chart host opens an indicator's windows: without one that has a frame window, nothing opens.
    EXPECT_FALSE(macd->OnCommand(Command::ShowUsage));
    EXPECT_FALSE(macd->OnCommand(Command::CopyData));
    // The host is local to this test, so the page must let go of it again before the test ends;
    // the last line does that.
    struct FrameHost : CWekMainHost {
        QWidget* GetFrameWindow() override { return &frame; }
        QWidget frame;
    } host;
    page.SetMainHost(&host);
    {
        const test::ModalAnswerer user(DialogResult::Ok);
        EXPECT_TRUE(macd->OnCommand(Command::CopyData));
        EXPECT_TRUE(QApplication::clipboard()->text().startsWith(" 时  间  \t"));
    }
    const struct {
        QString name;
        bool opens;
    } cases[] = {{"MACD-公式未定义", true}, {"NOSUCH-公式未定义", false}, {"NOSUCH", false}};
    for (const auto& [shown, opens] : cases) {
        property.name = shown;
        test::ModalAnswerer user;
        // Just the cases that open a window get an answer to close it with.
        if (opens)
            user.Press(DialogResult::Cancel);
        EXPECT_EQ(macd->OnCommand(Command::ShowUsage), opens) << shown.toStdString();
    }
    property.name = name;
    // A main chart has no parameters to edit.
    EXPECT_TRUE(chart.GetIndicator()->EditParams(nullptr));
    page.SetMainHost(nullptr);
}

// A double click shows here as a hit test followed by the hook. The hook is told no place, and the
// same call acts once on the indicator and once on the main chart, so the hit test before it
// decides the figure and must not be left out.
TEST_F(KLineFigureTest, ADoubleClickOffTheBarsOpensTheParametersAndCalculatesAnew)
{
    // Goes to the oldest bars, so that there are records to the right of the window.
    chart.Scroll(&page, 0, ZoomKind::None);
    ASSERT_LT(chart.GetFirstVisible() + chart.GetVisibleCount(), kBarCount);
    const ValueBounds window = chart.GetIndicator()->GetRange();
    // A separate object works out the range from the first visible bar to the last record and
    // gives the values expected later.
    CTechAnalysisKLine toTheEnd;
    toTheEnd.CalcValueRange(panel.GetMainData().records, chart.GetFirstVisible(), kBarCount);
    // If the bars beyond the window did not change the maximum, the recalculation could not be
    // seen.
    ASSERT_NE(toTheEnd.GetRange().maximum, window.maximum);

    // Without a chart host an indicator opens nothing and keeps its range.
    CDrawTechKLine& macd = *panel.FindFigureByName("MACD");
    const ValueBounds macdBefore = macd.GetIndicator()->GetRange();
    ASSERT_EQ(panel.HitTestHandle(macd.GetPainter()->GetScaleRect().Center(), &page, HitMode::Hover), 0);
    panel.OnDragHook(0, &page);
    EXPECT_EQ(macd.GetIndicator()->GetRange().maximum, macdBefore.maximum);

    // The main chart has no parameters to wait for: it takes the range up to the last bar at once.
    ASSERT_EQ(panel.HitTestHandle(OnScale(), &page, HitMode::Hover), 0);
    panel.OnDragHook(0, &page);
    EXPECT_EQ(chart.GetIndicator()->GetRange().maximum, toTheEnd.GetRange().maximum);
    EXPECT_EQ(chart.GetIndicator()->GetRange().minimum, toTheEnd.GetRange().minimum);
    EXPECT_FALSE(GetPublicData()->HasOption(Option::CursorFollowsMouse)) << "the crosshair stays off";
}

// Gives the figure an indicator that reads its settings from a section of its own, with a value
// for weeks only. Days keep the default, and the change to weeks brings the 12 from the settings.
TEST_F(KLineFigureTest, AChangeOfPeriodGivesTheIndicatorsTheirParametersOfThatPeriod)
{
    // Adds nothing but the name of the section, which the constructor sets.
    struct Stored : CTechAnalysisMIKE {
        Stored() { m_settingsName = "MIKE"; }
    };
    // Written before the period changes, since that is when the parameters are read for it.
    home.WriteText("Setting/SollenStar.ini", "[MIKE]\n周线=12\n");
    CDrawTechKLine& macd = *panel.FindFigureByName("MACD");
    macd.SetIndicator(std::make_unique<Stored>(), &page);
    // The figure owns the indicator from here on. The pointer is kept to show that a change of
    // period updates the same object and does not replace it.
    const CTechAnalysisObj* mike = macd.GetIndicator();
    panel.SetPeriod(Period::Day);
    EXPECT_EQ(mike->GetParameters(), std::vector{CTechAnalysisMIKE::kDefaultWindow}) << "the same period again";
    panel.SetPeriod(Period::Week);
    ASSERT_EQ(macd.GetIndicator(), mike);
    EXPECT_EQ(mike->GetParameters(), std::vector{12});
}

} // namespace
} // namespace kav
