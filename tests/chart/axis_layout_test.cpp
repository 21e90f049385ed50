/*
 * Checks chart axis layout without painting: the draw functions add texts, lines and an optional
 * filled area to an AxisDrawing, and the tests compare those by text, point and colour. Plot
 * supplies an AxisFrame with a fixed plot rectangle, and a test sets range, style bits and
 * divisions before the call. A fixed-width measuring function lets label widths be worked out by
 * hand. A frame is often reused within a test, so settings carry over to later steps unless they
 * are reset.
 */
#include "chart/painter/axis_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kav {
namespace {

/// Every character is 6 pixels wide.
int Monospace(FontId, const QString& text)
{
    return 6 * static_cast<int>(text.size());
}

// The plot's corner is at (60, 20), so the default size ends at x = 560 and y = 220. Expected
// coordinates in the tests are worked out from these numbers.
AxisFrame Plot(int width = 500, int height = 200)
{
    AxisFrame frame;
    frame.m_left = 60;
    frame.m_top = 20;
    frame.m_right = 60 + width;
    frame.m_bottom = 20 + height;
    frame.m_rectRight = frame.m_right + 50;
    frame.m_bandLeft = 60;
    frame.m_bandRight = 50;
    return frame;
}

std::vector<QString> Texts(const AxisDrawing& drawing)
{
    std::vector<QString> texts;
    for (const AxisText& text : drawing.texts)
        texts.push_back(text.text);
    return texts;
}

std::vector<int> Xs(const AxisDrawing& drawing)
{
    std::vector<int> xs;
    for (const AxisText& text : drawing.texts)
        xs.push_back(text.at.x());
    return xs;
}

TEST(AxisLayout, EveryPowerOfTenUpToABillionHasItsFactorText)
{
    // The last three rows are factors outside the table: one power too high, the factor 1, and a
    // number that is no power of ten.
    const std::pair<std::int64_t, QString> rows[] = {
        {10, "x10"},           {100, "x百"},          {1000, "x千"},       {10000, "x万"},
        {100000, "x10万"},     {1000000, "x百万"},    {10000000, "x仟万"}, {100000000, "x亿"},
        {1000000000, "x10亿"}, {10000000000, "越界"}, {1, "越界"},         {3000, "越界"},
    };
    for (const auto& [factor, text] : rows)
        EXPECT_EQ(GetUnitText(factor), text) << factor;
    EXPECT_EQ(FormatValue(2, -0.004), "-0.00");
    // 2.05 has no exact binary form and is stored slightly below, so one decimal rounds it down to
    // 2.0 rather than up to 2.1.
    EXPECT_EQ(FormatValue(1, 2.05), "2.0") << "a kept zero after the point is not trimmed";
}

TEST(AxisLayout, ValuesMapByTheModeAndAFlatRangeByItsOwnRule)
{
    // The result is a distance above the plot bottom, not a screen y: 25 on a scale of 0 to 100
    // gives 25 / 100 x 200 = 50.
    AxisFrame frame = Plot(500, 200);
    // Logarithmic modes interpolate between the logarithms of the ends: 10 between 1 and 100 gives
    // 1 / 2 x 200 = 100. A flat range works on logarithms too, so 100 over a minimum of 10 gives
    // (2 - 1) x 200 + 0.5, truncated to 200.
    constexpr int kLinear = 0, kLog10 = 4, kNaturalLog = 5;
    struct Row {
        int mode;
        double minimum;
        double maximum;
        double value;
        int y;
    };
    // A flat range maps (v - min) x N + 0.5, so 11 lands at 200.5 truncated; with the no-data minimum v x N + 0.5.
    const Row rows[] = {{kLinear, 10, 10, 10, 0},  {kLinear, 10, 10, 11, 200},
                        {kLinear, 0, 100, 25, 50}, {kLinear, 2147483647.0, 2147483647.0, 0.5, 100},
                        {kLog10, 1, 100, 10, 100}, {kNaturalLog, 1, std::exp(2.0), std::exp(1.0), 100},
                        {kLog10, 10, 10, 100, 200}};
    for (const Row& row : rows) {
        frame.m_axisMode = row.mode;
        frame.m_minValue = row.minimum;
        frame.m_maxValue = row.maximum;
        EXPECT_EQ(frame.ValueToY(row.value), row.y) << row.mode << ' ' << row.value;
    }
}

TEST(AxisLayout, BottomLabelsStandAtLabelledTicksAndAreDroppedWhenTooClose)
{
    AxisFrame frame = Plot(500);
    frame.m_xMax = 100;
    AxisDrawing wide;
    DrawBottomLabels(wide, frame, {}, Monospace);
    EXPECT_EQ(Texts(wide), (std::vector<QString>{"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}));
    EXPECT_EQ(Xs(wide).front(), 60);
    EXPECT_EQ(Xs(wide)[1], 110);

    // 50 pixels between candidates, and a label of 54: every other one is dropped, measured from the last drawn.
    frame.m_xMax = 10000000;
    frame.m_xDecimals = 1;
    AxisDrawing narrow;
    DrawBottomLabels(narrow, frame, {}, Monospace);
    EXPECT_EQ(Texts(narrow),
              (std::vector<QString>{"0.0", "2000000.0", "4000000.0", "6000000.0", "8000000.0", "10000000.0"}));

    frame.m_style = AxisStyle::SkipFirstBottomLabel | AxisStyle::SkipLastBottomLabel;
    frame.m_xMax = 100;
    frame.m_xDecimals = 0;
    AxisDrawing skipped;
    DrawBottomLabels(skipped, frame, {}, Monospace);
    EXPECT_EQ(Texts(skipped).front(), "10");
    EXPECT_EQ(Texts(skipped).back(), "90");
}

TEST(AxisLayout, CallAuctionLabelsStartAtTheOpenAndFollowTheColumnsAfterIt)
{
    // The plot ends at 500. With point 10 at x = 80, the seven columns after it share 420 pixels,
    // 60 each, while positions step by 30 from 10 to 220.
    AxisFrame frame = Plot(440);
    frame.m_style = AxisStyle::TimeAxis;
    frame.m_xDivisions = 8;
    frame.m_xDivisor = 30;
    frame.x10 = 80;
    // Records what the layout asks of the label callback, so position and last-label flag can be
    // checked as well as the text.
    std::vector<std::pair<int, bool>> asked;
    AxisDrawing drawing;
    DrawBottomLabels(
        drawing, frame,
        [&](int position, bool last) {
            asked.emplace_back(position, last);
            return QString("t%1").arg(position);
        },
        Monospace);
    // 44 ticks; labels at 0, 2, 8, 14 ... 44, the first at the plot's left, the second at point 10.
    EXPECT_EQ(asked, (std::vector<std::pair<int, bool>>{{0, false},
                                                        {10, false},
                                                        {40, false},
                                                        {70, false},
                                                        {100, false},
                                                        {130, false},
                                                        {160, false},
                                                        {190, false},
                                                        {220, true}}));
    EXPECT_EQ(Xs(drawing).front(), 60);
    EXPECT_EQ(Xs(drawing)[1], 80);

    // On a value axis the first label is still the day's first time.
    frame.m_style = 0;
    // The callback appends to the same vector, so the earlier positions must go first.
    asked.clear();
    AxisDrawing values;
    DrawBottomLabels(
        values, frame,
        [&](int position, bool last) {
            asked.emplace_back(position, last);
            return QString("t%1").arg(position);
        },
        Monospace);
    // On a value axis the callback is asked once, for position 0; the later labels are made
    // without it.
    EXPECT_EQ(asked, (std::vector<std::pair<int, bool>>{{0, false}}));
    ASSERT_FALSE(values.texts.empty());
    EXPECT_EQ(values.texts.front().text, "t0");
    // Looks back at the time-axis drawing: the first column after point 10 ends at 80 + 60 = 140.
    EXPECT_EQ(Xs(drawing)[2], 80 + (500 - 80) / 7);
    EXPECT_EQ(Xs(drawing).back(), 500);

    // A single column keeps the layout: the open at the left, then point 10 at its own x.
    frame.m_style = AxisStyle::TimeAxis;
    // One column leaves nothing after point 10 to share out, the case where dividing by columns
    // minus one would divide by zero.
    frame.m_xDivisions = 1;
    AxisDrawing single;
    DrawBottomLabels(single, frame, [](int position, bool) { return QString("t%1").arg(position); }, Monospace);
    EXPECT_EQ(Texts(single), (std::vector<QString>{"t0", "t10"}));
    EXPECT_EQ(Xs(single), (std::vector<int>{60, 80}));
}

TEST(AxisLayout, IntradayLabelsAreColouredByTheirSideOfTheMiddle)
{
    AxisFrame frame = Plot();
    frame.m_style = AxisStyle::FirstLabel | AxisStyle::LastLabel;
    // Ten rows of 200 units and 20 pixels give eleven labels from 11000 down to 9000. The divisor
    // changes the shown text, while the colours follow the reference of 10000, which is row 5.
    frame.m_minValue = 9000;
    frame.m_maxValue = 11000;
    frame.m_refValue = 10000;
    frame.m_valueDivisor = 1000;
    frame.m_valueDecimals = 2;
    AxisDrawing left;
    DrawLeftLabels(left, frame);
    ASSERT_EQ(left.texts.size(), 11U);
    EXPECT_EQ(left.texts[0].text, "11.00");
    EXPECT_EQ(left.texts[0].color, ColorId::Up);
    EXPECT_EQ(left.texts[4].color, ColorId::Up);
    EXPECT_EQ(left.texts[5].text, "10.00");
    EXPECT_EQ(left.texts[5].color, ColorId::Flat);
    EXPECT_EQ(left.texts[6].color, ColorId::Down);
    EXPECT_EQ(left.texts[10].text, "9.00");
    EXPECT_EQ(left.texts[10].at, QPoint(57, 220));

    AxisDrawing right;
    DrawRightLabels(right, frame);
    EXPECT_EQ(right.texts[0].text, "10.00%");
    // The bottom lies 10 percent below the reference, yet its text has no minus sign: the
    // right-hand percentages are distances.
    EXPECT_EQ(right.texts[10].text, "10.00%");
    EXPECT_EQ(right.texts[0].at, QPoint(563, 20));

    // Without the first and last bits the ends are not labelled; logarithmic modes have no right-hand labels.
    frame.m_style = 0;
    AxisDrawing inner;
    DrawLeftLabels(inner, frame);
    EXPECT_EQ(inner.texts.size(), 9U);
    frame.m_axisMode = 4;
    AxisDrawing logarithmic;
    DrawRightLabels(logarithmic, frame);
    EXPECT_TRUE(logarithmic.texts.empty());
}

TEST(AxisLayout, AKLineScaleTooWideForItsBandIsDividedAndSaysByWhat)
{
    AxisFrame frame = Plot();
    frame.kline = true;
    frame.m_bandLeft = 39; // six characters beside the gap of 3
    frame.m_minValue = 0;
    frame.m_maxValue = 123456789; // nine characters: three too many
    // With true the result packs two numbers, the character count above bit 16 and the pixel width
    // below it; with false it is the width plus the gap of 3.
    EXPECT_EQ(MeasureValueText(frame, true, Monospace), (9 << 16) | 54);
    EXPECT_EQ(MeasureValueText(frame, false, Monospace), 54 + 3);
    // 54 pixels against 36 are 18 too many, three characters of 6, so the factor is 10 to the
    // power 3.
    EXPECT_EQ(LabelScaleFactor(frame, 36, Monospace), 1000);
    AxisDrawing drawing;
    // Here the room is the band of 39: 15 pixels over is two and a half characters, rounded up to
    // three, so the factor is 1000 again. The first labelled row is nine tenths of the maximum,
    // 111111110 / 1000.
    DrawLeftScale(drawing, frame, ColorId::KLineYAxisText, Monospace);
    ASSERT_FALSE(drawing.texts.empty());
    EXPECT_EQ(drawing.texts.front().text, "111111"); // the first labelled row, below the unlabelled top
    EXPECT_EQ(drawing.texts.back().text, "x千");
    EXPECT_TRUE(drawing.texts.back().factor);
    EXPECT_EQ(drawing.texts.back().at, QPoint(57, 220 - 8));

    // A fraction of a character over gives no factor; nor does a figure in fill mode.
    frame.m_maxValue = 1234567;
    // Seven characters take 42 pixels. Room for 41 is one pixel short and already costs a digit,
    // so the factor is 10; an exact fit gives 0, meaning no factor.
    EXPECT_EQ(LabelScaleFactor(frame, 41, Monospace), 10);
    EXPECT_EQ(LabelScaleFactor(frame, 42, Monospace), 0);
    frame.kline = false;
    EXPECT_EQ(LabelScaleFactor(frame, 1, Monospace), 0);

    // The room is the band itself, on either side: a label as wide as the band gets no factor.
    frame.kline = true;
    frame.m_maxValue = 123456; // 36 pixels
    frame.m_bandLeft = frame.m_bandRight = 36;
    const auto hasFactor = [](const AxisDrawing& drawing) {
        return std::ranges::any_of(drawing.texts, [](const AxisText& text) { return text.factor; });
    };
    AxisDrawing left;
    DrawLeftScale(left, frame, ColorId::KLineYAxisText, Monospace);
    EXPECT_FALSE(hasFactor(left));
    AxisDrawing right;
    DrawRightScale(right, frame, ColorId::KLineYAxisText, Monospace);
    EXPECT_FALSE(hasFactor(right));
    frame.m_bandRight = 35;
    AxisDrawing narrow;
    DrawRightScale(narrow, frame, ColorId::KLineYAxisText, Monospace);
    EXPECT_TRUE(hasFactor(narrow));
}

TEST(AxisLayout, APercentageScaleShowsTheChangeFromTheBase)
{
    AxisFrame frame = Plot();
    frame.kline = true;
    frame.m_bandLeft = frame.m_bandRight = 200;
    frame.m_yDivisions = 2;
    frame.m_yTicks = 10;
    frame.m_style = AxisStyle::FirstLabel | AxisStyle::LastLabel;
    frame.m_minValue = 9;
    frame.m_maxValue = 11;
    frame.percentScale = true;
    // The base turns a value into a percentage, (11 - 10) / 10 = 10 percent, while the reference
    // picks the colour.
    frame.percentBase = frame.m_refValue = 10;
    AxisDrawing left;
    DrawLeftScale(left, frame, ColorId::KLineYAxisText, Monospace);
    EXPECT_EQ(Texts(left), (std::vector<QString>{"10.00", "0.00", "-10.00"}));
    EXPECT_EQ(left.texts[0].color, ColorId::Up);
    EXPECT_EQ(left.texts[1].color, ColorId::Flat);
    EXPECT_EQ(left.texts[2].color, ColorId::Down);
    AxisDrawing right;
    DrawRightScale(right, frame, ColorId::KLineYAxisText, Monospace);
    // The right side adds a percent sign and drops the minus, so colour tells the bottom 10.00%
    // from the top one.
    EXPECT_EQ(Texts(right), (std::vector<QString>{"10.00%", "0.00%", "10.00%"}));
    EXPECT_EQ(right.texts[2].color, ColorId::Down);

    // The added bit turns the left scale back to plain values although percentScale is still set.
    frame.m_style |= AxisStyle::ValuesOnRight;
    AxisDrawing values;
    DrawLeftScale(values, frame, ColorId::KLineYAxisText, Monospace);
    EXPECT_EQ(Texts(values), (std::vector<QString>{"11", "10", "9"}));
}

TEST(AxisLayout, FixedScaleValuesAreLabelledOnTheRightExceptTheMinimum)
{
    AxisFrame frame = Plot(500, 100);
    frame.kline = true;
    frame.m_minValue = 0;
    frame.m_maxValue = 100;
    // Explicit values take the place of evenly spaced rows. The first equals the range's minimum
    // and gets neither a label nor a dotted line.
    frame.m_scaleValues = {0, 20, 80};
    AxisDrawing drawing;
    DrawRightScale(drawing, frame, ColorId::KLineYAxisText, Monospace);
    EXPECT_EQ(Texts(drawing), (std::vector<QString>{"20", "80"}));
    // 20 lies 20 pixels above the bottom of 120. These labels are anchored at the frame's right
    // edge, 610, not beside the plot.
    EXPECT_EQ(drawing.texts[0].at, QPoint(610, 100));
    const auto dotted = std::ranges::count_if(drawing.lines, [](const AxisLine& line) {
        return line.style == PenStyle::Dot && line.from == QPoint(61, line.from.y()) && line.to.x() == 559;
    });
    EXPECT_EQ(dotted, 2);
    // They replace the rows of the grid.
    AxisDrawing grid;
    // Both row flags are given, so the empty result comes from the explicit values and not from a
    // missing flag.
    DrawGrid(grid, frame, 0x2 | 0x10);
    EXPECT_TRUE(grid.lines.empty());
}

TEST(AxisLayout, GridLinesFollowTheModeTheFlagsAndTheMiddleLine)
{
    AxisFrame frame = Plot(500, 200);
    frame.kline = true;
    frame.m_axisMode = 8;
    AxisDrawing quarters;
    // Mode 8 gives quarter lines, 200 / 4 = 50 pixels apart from 70 on, each drawn as a pair on
    // adjacent y values.
    DrawGrid(quarters, frame, 0x2);
    std::vector<int> ys;
    for (const AxisLine& line : quarters.lines)
        ys.push_back(line.from.y());
    EXPECT_EQ(ys, (std::vector<int>{70, 71, 120, 121, 170, 171}));

    frame.m_style = AxisStyle::IntradayLabels;
    AxisDrawing middle;
    DrawGrid(middle, frame, 0x2);
    ASSERT_EQ(middle.lines.size(), 5U);
    EXPECT_EQ(middle.lines[2].color, ColorId::TrendGridHorizontal3);
    EXPECT_EQ(middle.lines[2].from, QPoint(60, 120));

    // An odd count of rows has its middle line at the row c / 2.
    frame.m_axisMode = 0;
    frame.m_yDivisions = 5;
    AxisDrawing odd;
    DrawGrid(odd, frame, 0x2);
    // Five rows of 40 pixels have four inner boundaries: three are pairs and row 5 / 2 = 2 is a
    // single line, so 3 x 2 + 1 = 7. That row lies at 20 + 2 x 40 = 100.
    ASSERT_EQ(odd.lines.size(), 7U);
    EXPECT_EQ(odd.lines[2].color, ColorId::TrendGridHorizontal3);
    EXPECT_EQ(odd.lines[2].from, QPoint(60, 100));
    frame.m_axisMode = 8;

    // A K-line figure needs 0x2, an intraday one 0x10.
    AxisDrawing none;
    DrawGrid(none, frame, 0x10);
    EXPECT_TRUE(none.lines.empty());

    // The zero line stands over the grid, rounded to its row, where the range holds 0.
    frame.m_style = AxisStyle::ZeroLine;
    frame.m_minValue = -10;
    frame.m_maxValue = 30;
    AxisDrawing zero;
    DrawGrid(zero, frame, 0);
    ASSERT_EQ(zero.lines.size(), 1U);
    // Zero is a quarter of the way up from -10 to 30, 50 of 200 pixels. With flags of 0 the line
    // needs only its style bit and a range that holds zero.
    EXPECT_EQ(zero.lines[0].from, QPoint(61, 220 - 50));
    EXPECT_EQ(zero.lines[0].to, QPoint(559, 220 - 50));
    EXPECT_EQ(zero.lines[0].color, ColorId::TrendGridHorizontal3);
    frame.m_minValue = 5;
    AxisDrawing above;
    DrawGrid(above, frame, 0);
    EXPECT_TRUE(above.lines.empty());
}

TEST(AxisLayout, VerticalGridLinesNeedTheirFlagAndStandByColumns)
{
    AxisFrame frame = Plot(480);
    frame.m_xDivisions = 16;
    AxisDrawing single;
    DrawGrid(single, frame, 0x8);
    ASSERT_EQ(single.lines.size(), 1U); // only column 8; the even ones need the double-line style
    EXPECT_EQ(single.lines[0].from, QPoint(300, 21));
    EXPECT_EQ(single.lines[0].to, QPoint(300, 219));
    EXPECT_EQ(single.lines[0].color, ColorId::TrendGridHorizontal3);

    frame.m_style = AxisStyle::DoubleVerticalGrid;
    AxisDrawing doubled;
    DrawGrid(doubled, frame, 0x8);
    // Column 8 stays single, and the even columns 2, 4, 6, 10, 12 and 14 add a pair each.
    EXPECT_EQ(doubled.lines.size(), 1U + 2 * 6);
    AxisDrawing off;
    DrawGrid(off, frame, 0x2 | 0x10);
    EXPECT_TRUE(std::ranges::none_of(off.lines, [](const AxisLine& line) { return line.from.x() == line.to.x(); }));

    // The call-auction area is filled and its horizontal lines have their own colours.
    frame.x10 = 100;
    frame.m_xDivisions = 9;
    frame.m_yDivisions = 2;
    AxisDrawing auction;
    DrawGrid(auction, frame, 0x8 | 0x10);
    ASSERT_TRUE(auction.auctionArea);
    // The filled area ends at point 10, here x = 100, and keeps one pixel away from the plot's
    // other edges.
    EXPECT_TRUE(*auction.auctionArea == (Rect{61, 21, 100, 219}));
    EXPECT_TRUE(std::ranges::any_of(auction.lines, [](const AxisLine& line) {
        return line.color == ColorId::CallAuctionLine1 && line.from == QPoint(61, 120) && line.to == QPoint(100, 120);
    }));
}

TEST(AxisLayout, TheStylePicksTheScalePartsAndTheAxes)
{
    AxisFrame frame = Plot();
    frame.kline = true;
    frame.m_minValue = 0;
    frame.m_maxValue = 100;
    frame.m_bandLeft = frame.m_bandRight = 200;
    frame.m_style = AxisStyle::LeftLabels | AxisStyle::RightLabels;
    // Captures the frame by reference, so a call sees the settings changed since the previous one.
    // Text not anchored left of the plot counts as right, so a bottom label would raise the second
    // count.
    const auto sides = [&] {
        AxisDrawing drawing;
        DrawAxes(drawing, frame, ColorId::KLineYAxisText, {}, Monospace);
        std::pair<int, int> counted;
        for (const AxisText& text : drawing.texts)
            ++(text.at.x() < frame.m_left ? counted.first : counted.second);
        return counted;
    };
    // Ten rows have eleven positions; without the first and last bits, nine are labelled.
    EXPECT_EQ(sides(), std::pair(9, 9));
    frame.m_noScaleLabels = true;
    EXPECT_EQ(sides(), std::pair(9, 0));
    // An intraday figure has no K-line scale on the right.
    frame.m_noScaleLabels = false;
    frame.kline = false;
    EXPECT_EQ(sides(), std::pair(9, 0));

    frame.m_bandBottom = 20;
    AxisDrawing bottom;
    DrawBottomText(bottom, frame, 2, "日线");
    DrawBottomText(bottom, frame, 0, "周线");
    EXPECT_EQ(bottom.texts[0].at, QPoint(552, 231));
    EXPECT_EQ(bottom.texts[1].at, QPoint(68, 231));
    EXPECT_EQ(bottom.texts[1].alignH, 0);
}

TEST(AxisLayout, TheCursorValueAndItsDistanceFromTheMiddle)
{
    AxisFrame frame = Plot();
    frame.m_minValue = 9;
    frame.m_maxValue = 11;
    frame.m_valueDecimals = 2;
    // The middle of 9 and 11 is 10, so the top is (11 - 10) / 10 = 10 percent away. The top row
    // itself counts as inside; one pixel above it gives no value.
    const std::optional<CursorValueTexts> top = FormatCursorValueText(frame, frame.m_top, Monospace);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->value, "11.00");
    EXPECT_EQ(top->percent, "10.00%");
    EXPECT_EQ(FormatCursorValueText(frame, 120, Monospace)->percent, "0.00%");
    EXPECT_FALSE(FormatCursorValueText(frame, frame.m_bottom + 1, Monospace));
    EXPECT_FALSE(FormatCursorValueText(frame, frame.m_top - 1, Monospace));
    // A zero divisor cannot scale a value, so the result is empty.
    frame.m_valueDivisor = 0;
    EXPECT_FALSE(FormatCursorValueText(frame, frame.m_top, Monospace));
}

TEST(AxisLayout, RightLegendRowsGoDownFromThePlotTop)
{
    const AxisFrame frame = Plot(); // a right band of 50: e = 3
    // The size -12 acts by its magnitude and rows count from 0, so row 1 is centred at 20 + 12 + 6
    // = 38. The text follows the line after a gap of 3.
    const LegendLinePlace second = PlaceRightLegendLine(frame, -12, 1);
    EXPECT_EQ(second.lineFrom, QPoint(566, 38));
    EXPECT_EQ(second.lineTo, QPoint(578, 38));
    EXPECT_EQ(second.textAt, QPoint(581, 38));
}

} // namespace
} // namespace kav
