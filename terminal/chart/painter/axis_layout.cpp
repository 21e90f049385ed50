/*
 * Turns the geometry, value range and style bits of an AxisFrame into lists of lines and texts,
 * and paints nothing itself. LayOutAxes collects the grid first, then the bottom, left and right
 * labels, all appended to one AxisDrawing. Text widths come from a callback, which decides both
 * the power of ten that K-line labels are divided by and which bottom labels are dropped as too
 * close. FormatCursorValueText goes the other way, from a pixel back to a value, and uses the same
 * scale factor so that its text agrees with the labels.
 */
#include "chart/painter/axis_layout.h"

#include "platform/numbers.h"

#include <array>
#include <cmath>

namespace kav {

namespace {

// Shares of the plot height, counted from the top. The grid and the left scale read the same
// arrays, which keeps each label on its line.
constexpr std::array kGoldenSection{0.191, 0.382, 0.5, 0.618, 0.809};
constexpr std::array kQuarters{0.25, 0.5, 0.75};
// The largest power of ten that GetUnitText can name. LabelScaleFactor may go one digit beyond it,
// and that factor gets the out-of-range text.
constexpr int kLargestFactorDigits = 9;
/// The chart flag bits that draw the grid.
constexpr std::uint32_t kKLineHorizontalGrid = 0x2;
constexpr std::uint32_t kVerticalGrid = 0x8;
constexpr std::uint32_t kTrendHorizontalGrid = 0x10;

// PlaceAxisText tests for centre, right and middle; any other value falls back to left or top.
constexpr int kAlignLeft = 0;
constexpr int kAlignCentre = 1;
constexpr int kAlignRight = 2;
constexpr int kAlignTop = 0;
constexpr int kAlignMiddle = 4;

// An exponent of 0 or less gives 1. The largest exponent passed here is 10, which needs more than
// 32 bits.
std::int64_t IntPow(std::int64_t base, int exponent)
{
    std::int64_t power = 1;
    for (int step = 0; step < exponent; ++step)
        power *= base;
    return power;
}

QString FormatFixed(double value, int decimals)
{
    return FormatValue(std::clamp(decimals, 0, 9), value);
}

// A divisor of 0 means that the value is shown undivided.
double Divided(double value, int divisor)
{
    return divisor != 0 ? value / divisor : value;
}

/// The colour of a label by its place among the labelled divisions: above the middle up, below it down.
ColorId ToneOfDivision(int k, int middle)
{
    // k is counted from the top, so a smaller k stands higher. With four divisions the middle is
    // 2: 0 and 1 are Up, 2 is Flat, 3 and 4 are Down.
    return k > middle ? ColorId::Down : k < middle ? ColorId::Up : ColorId::Flat;
}

ColorId ToneOfSign(double value)
{
    return value < 0 ? ColorId::Down : value > 0 ? ColorId::Up : ColorId::Flat;
}

/// The label rule of the vertical scales: labelled divisions only, the first and the last only when the style asks.
bool IsLabelledTick(const AxisFrame& frame, int i)
{
    // Tick 0 is the top edge. With 8 ticks and 2 per label, ticks 0, 2, 4, 6 and 8 qualify, but 0
    // needs FirstLabel and 8 needs LastLabel.
    const int per = frame.m_yTicksPerLabel;
    if (per <= 0 || i % per != 0)
        return false;
    if (i == 0 && !frame.TestStyle(AxisStyle::FirstLabel))
        return false;
    // Compares divisions, not ticks, so the last label is still recognised when the ticks are no
    // multiple of `per`: with 9 ticks and 2 per label it is tick 8.
    return i / per != frame.m_yTicks / per || frame.TestStyle(AxisStyle::LastLabel);
}

// Finds the tick that IsLabelledTick rejects without LastLabel. The scales use that free place for
// the factor label.
bool IsLastDivision(const AxisFrame& frame, int i)
{
    const int per = frame.m_yTicksPerLabel;
    return per > 0 && i % per == 0 && i / per == frame.m_yTicks / per;
}

/// The range that the labels show: the painter's, divided by the scale factor.
struct LabelRange {
    double minimum;
    double maximum;
    // 0 when the values are undivided; otherwise the power of ten they were divided by.
    std::int64_t factor;
};

LabelRange RangeOf(const AxisFrame& frame, std::int64_t factor)
{
    if (factor == 0)
        return {frame.m_minValue, frame.m_maxValue, 0};
    return {frame.m_minValue / static_cast<double>(factor), frame.m_maxValue / static_cast<double>(factor), factor};
}

// Multiplying a shown value by this gives back the undivided one, which PixelOf and the percentage
// labels need. It is 1 for factor 0, so callers need no case of their own.
double PixelScaleOf(const LabelRange& range)
{
    return range.factor != 0 ? static_cast<double>(range.factor) : 1.0;
}

/// The band against which a K-line scale's widest label is measured for its scale factor: the left band, or the
/// right band.
int ScaleRoom(const AxisFrame& frame, bool leftHand)
{
    return leftHand ? frame.m_bandLeft : frame.m_bandRight;
}

// m_yTicks must not be 0; the callers check that before their loops. With height 200, top 20 and 8
// ticks, tick 3 lies at 200 * 3 / 8 + 20 = 95.
int TickY(const AxisFrame& frame, int i)
{
    return TruncateToInt(static_cast<double>(frame.Height()) * i / frame.m_yTicks + frame.m_top);
}

AxisText FactorLabel(QPoint at, std::int64_t factor)
{
    return {.at = at, .text = GetUnitText(factor), .font = FontId::ScaleFactor, .factor = true};
}

/// A value label of the K-line scales: `shown` (divided by the scale factor) as a value, or on a percentage scale
/// the change of `value` (the undivided one).
AxisText ScaleLabel(const AxisFrame& frame, QPoint at, double shown, double value, ColorId textColor, bool leftHand)
{
    AxisText label{.at = at, .color = textColor};
    // ValuesOnRight switches to plain values on either side, not only on the right.
    if (!frame.percentScale || frame.TestStyle(AxisStyle::ValuesOnRight)) {
        label.text = FormatFixed(Divided(shown, frame.m_valueDivisor), frame.m_valueDecimals);
        return label;
    }
    // The two sides differ in base and in form. For a value of 49 and a base of 50, the left shows
    // "-2.00" against percentBase, while the right shows "2.00%" against m_refValue and leaves the
    // direction to the colour. A base of 0 gives 0 percent.
    if (leftHand) {
        // The scale holds prices: their distance from the base, in percent of it.
        const double change = frame.percentBase != 0 ? (value - frame.percentBase) / frame.percentBase * 100 : 0;
        label.text = (change < 0 ? "-" : "") + FormatFixed(std::abs(change), 2);
        label.color = ToneOfSign(change);
        return label;
    }
    const double ref = frame.m_refValue;
    label.text = FormatFixed(ref != 0 ? std::abs((value - ref) / ref) * 100 : 0, 2) + "%";
    label.color = ToneOfSign(value - ref);
    return label;
}

/// The horizontal grid line at `y`: a pair of lines, split at the call-auction area in an intraday figure.
void AddGridPair(AxisDrawing& out, const AxisFrame& frame, int y, bool auctionSplit)
{
    const int from = frame.m_left + 1;
    const int to = frame.m_right - 1;
    // Without an auction area the split stays at the start, so the ordinary pair spans the whole
    // plot.
    int split = from;
    if (auctionSplit && frame.x10) {
        // The clamp keeps both parts inside the plot. With left 0, right 200 and x10 at 40, the
        // auction colours run from 1 to 40 and the ordinary ones from 40 to 199.
        split = std::clamp(*frame.x10, from, to);
        out.lines.push_back({{from, y}, {split, y}, ColorId::CallAuctionLine1});
        out.lines.push_back({{from, y + 1}, {split, y + 1}, ColorId::CallAuctionLine2});
    }
    out.lines.push_back({{split, y}, {to, y}, ColorId::TrendGridHorizontal1});
    out.lines.push_back({{split, y + 1}, {to, y + 1}, ColorId::TrendGridHorizontal2});
}

void DrawHorizontalGrid(AxisDrawing& out, const AxisFrame& frame, std::uint32_t chartDisplayFlags, bool auction);

} // namespace

// Fills in only the geometry: the plot's edges and the room left around it for labels. Ranges,
// divisions and styles keep their defaults until the caller sets them.
AxisFrame AxisFrame::Of(const Rect& rect, const Rect& plot)
{
    AxisFrame frame;
    frame.m_left = plot.left;
    frame.m_top = plot.top;
    frame.m_right = plot.right;
    frame.m_bottom = plot.bottom;
    frame.m_rectRight = rect.right;
    frame.m_bandLeft = plot.left - rect.left;
    frame.m_bandRight = rect.right - plot.right;
    frame.m_bandBottom = rect.bottom - plot.bottom;
    return frame;
}

// Reads m_yTicksPerLabel, so that must be set first; changing it afterwards leaves m_yTicks as it
// was. 4 rows with 2 ticks per label make 8 ticks.
void AxisFrame::SetHorzDivisions(int rows)
{
    m_yDivisions = rows;
    m_yTicks = rows * m_yTicksPerLabel;
}

// m_xTicksPerLabel must likewise be set before this call.
void AxisFrame::SetVertDivisions(int columns)
{
    m_xDivisions = columns;
    m_xTicks = columns * m_xTicksPerLabel;
}

// Gives the distance above the plot's bottom edge, not a screen coordinate; callers subtract it
// from m_bottom. With height 200, the value 15 in a range of 10 to 20 gives 100; in mode 4, so
// does the value 10 in a range of 1 to 100.
int AxisFrame::ValueToY(double value) const
{
    const double n = Height();
    const double range = m_maxValue - m_minValue;
    // This number is the mark of an empty minimum. It matters only in the branch for a zero range,
    // where the mark must not be subtracted from the value.
    const bool noMinimum = m_minValue == 2147483647.0;
    const auto mapped = [&](auto f) {
        // Dividing by the range is possible only when it is not 0. Otherwise the distance from the
        // minimum is multiplied by the height, so a value equal to the minimum lands on the bottom
        // edge.
        if (range != 0)
            return TruncateToInt((f(value) - f(m_minValue)) * n / (f(m_maxValue) - f(m_minValue)));
        return TruncateToInt(noMinimum ? f(value) * n + 0.5 : (f(value) - f(m_minValue)) * n + 0.5);
    };
    // Logarithms need a positive value and positive limits, which is not tested here.
    // DrawHorizontalGrid and DrawLeftScale check their limits before they take the logarithmic
    // path.
    if (m_axisMode == 4)
        return mapped([](double v) { return std::log10(v); });
    if (m_axisMode == 5)
        return mapped([](double v) { return std::log(v); });
    return mapped([](double v) { return v; });
}

// Keeps the result one pixel inside the plot. The inner max keeps the upper bound from falling
// below the lower one in a very flat plot, as std::clamp requires.
int AxisFrame::PixelOf(double value) const
{
    return std::clamp(m_bottom - ValueToY(value), m_top + 1, std::max(m_top + 1, m_bottom - 1));
}

// Measures the text of the maximum alone, and has two kinds of result. Without `withLength` it is
// the width plus the left gap. With it, the character count is in the upper 16 bits and the width
// in the lower 16: 5 characters of 30 pixels give 5 * 65536 + 30 = 327710. A maximum of 0 gives -1
// in both cases.
int MeasureValueText(const AxisFrame& frame, bool withLength, const TextWidth& width)
{
    if (frame.m_maxValue == 0)
        return -1;
    const QString text = FormatFixed(Divided(frame.m_maxValue, frame.m_valueDivisor), frame.m_valueDecimals);
    const int measured = width(FontId::YAxis, text);
    if (!withLength)
        return measured + frame.m_gapLeft;
    if (text.isEmpty())
        return 8;
    return static_cast<int>((static_cast<unsigned>(text.size()) << 16) | (static_cast<unsigned>(measured) & 0xFFFF));
}

// Finds how many digits must go for the widest label to fit into the band. A text of 8 characters
// and 56 pixels has an average of 7 per character; a band of 40 leaves an excess of 16, and 16 / 7
// rounded up is 3, so the factor is 1000. 0 means that no scaling is needed or possible.
std::int64_t LabelScaleFactor(const AxisFrame& frame, int band, const TextWidth& width)
{
    if (!frame.kline)
        return 0;
    const int measured = MeasureValueText(frame, true, width);
    // The -1 must be caught before the halves are taken apart, since its bits would read as a
    // large width.
    if (measured < 0)
        return 0;
    const int w = measured & 0xFFFF;
    const int n = measured >> 16;
    if (n < 1)
        return 0;
    const int excess = w - band;
    const double average = static_cast<double>(w) / n;
    if (average <= 0 || excess < 1)
        return 0;
    return IntPow(10, std::min(static_cast<int>(std::ceil(excess / average)), kLargestFactorDigits + 1));
}

void DrawGrid(AxisDrawing& out, const AxisFrame& frame, std::uint32_t chartDisplayFlags)
{
    const int top = frame.m_top + 1;
    const int bottom = frame.m_bottom - 1;
    const auto vertical = [&](int x, ColorId color) { out.lines.push_back({{x, top}, {x, bottom}, color}); };
    const auto doubleVertical = [&](int x) {
        vertical(x, ColorId::TrendGridVertical1);
        vertical(x + 1, ColorId::TrendGridVertical2);
    };
    // The auction grid divides by the number of columns less one, so a single column must use the
    // ordinary layout.
    const bool auction = frame.x10 && frame.m_xDivisions > 1;
    if ((chartDisplayFlags & kVerticalGrid) != 0) {
        if (auction) {
            const int x10 = *frame.x10;
            out.auctionArea = Rect{frame.m_left + 1, frame.m_top + 1, x10, frame.m_bottom - 1};
            // The columns share the room between x10 and the right edge. With x10 at 40, right at
            // 240 and 5 divisions, only i = 2 gives a pair, at 40 + 200 * 2 / 4 = 140; i = 4 would
            // be the right edge itself.
            for (int i = 1; i <= frame.m_xDivisions - 2; ++i) {
                if (i % 2 == 0 && frame.TestStyle(AxisStyle::DoubleVerticalGrid))
                    doubleVertical(x10 + TruncateToInt(double(frame.m_right - x10) * i / (frame.m_xDivisions - 1)));
            }
        } else {
            // Each eighth division gets a single line whatever the style, the other even ones a
            // pair if the style asks for it, and the odd ones nothing.
            for (int i = 1; i < frame.m_xDivisions; ++i) {
                const int x = frame.m_left + TruncateToInt(double(frame.Width()) * i / frame.m_xDivisions);
                if (i % 8 == 0)
                    vertical(x, ColorId::TrendGridHorizontal3);
                else if (i % 2 == 0 && frame.TestStyle(AxisStyle::DoubleVerticalGrid))
                    doubleVertical(x);
            }
        }
    }

    DrawHorizontalGrid(out, frame, chartDisplayFlags, auction);
    // The zero line stands over the grid, and only where the range holds 0.
    const double low = std::min(frame.m_minValue, frame.m_maxValue);
    const double high = std::max(frame.m_minValue, frame.m_maxValue);
    if (frame.TestStyle(AxisStyle::ZeroLine) && low < high && low <= 0 && high >= 0) {
        // Always linear, since a range that holds 0 has no logarithmic form. For -50 to 150 and a
        // height of 200 the line is 50 pixels above the bottom. A reversed range works too,
        // because both signs change.
        const int y = frame.m_bottom - TruncateToInt(static_cast<double>(frame.Height()) * -frame.m_minValue /
                                                         (frame.m_maxValue - frame.m_minValue) +
                                                     0.5);
        out.lines.push_back({{frame.m_left + 1, y}, {frame.m_right - 1, y}, ColorId::TrendGridHorizontal3});
    }
}

namespace {

void DrawHorizontalGrid(AxisDrawing& out, const AxisFrame& frame, std::uint32_t chartDisplayFlags, bool auction)
{
    const int c = frame.m_yDivisions;
    const bool wanted = (chartDisplayFlags & (frame.kline ? kKLineHorizontalGrid : kTrendHorizontalGrid)) != 0;
    // With explicit scale values DrawRightScale draws a grid line at each value, so the even grid
    // stays away.
    if (!frame.m_scaleValues.empty() || c == 0 || !wanted)
        return;
    const int mode = frame.m_axisMode;
    const bool middleLine = frame.TestStyle(AxisStyle::IntradayLabels);
    const bool auctionSplit = auction && !frame.kline && mode != 5 && mode != 7 && mode != 8;
    const auto line = [&](int y, bool middle) {
        if (middle && middleLine)
            out.lines.push_back({{frame.m_left, y}, {frame.m_right - 1, y}, ColorId::TrendGridHorizontal3});
        else
            AddGridPair(out, frame, y, auctionSplit);
    };
    const auto byShare = [&](double share) { return frame.m_top + TruncateToInt(frame.Height() * share); };
    if (mode == 7 || mode == 8) {
        // 0.5 is exact in binary, so the equality finds the middle share reliably.
        for (const double q : mode == 7 ? std::span<const double>(kGoldenSection) : std::span<const double>(kQuarters))
            line(byShare(q), q == 0.5);
        return;
    }
    // Each division covers the same ratio, not the same difference. A range of 10 to 80 in 3
    // divisions has the ratio 2 and lines at 20 (b = 1) and 40 (b = 2), counted from the bottom,
    // while the linear lines count from the top.
    const bool logarithmic = frame.kline && (mode == 4 || mode == 5) && frame.m_minValue > 0 && frame.m_maxValue > 0;
    const double ratio = !logarithmic ? 1
                         : mode == 4 ? std::pow(10.0, (std::log10(frame.m_maxValue) - std::log10(frame.m_minValue)) / c)
                                     : std::exp((std::log(frame.m_maxValue) - std::log(frame.m_minValue)) / c);
    for (int b = 1; b < c; ++b) {
        const int y = logarithmic ? frame.PixelOf(frame.m_maxValue / std::pow(ratio, c - b))
                                  : frame.m_top + TruncateToInt(double(frame.Height()) * b / c);
        line(y, b == c / 2);
    }
}

} // namespace

void DrawBottomLabels(AxisDrawing& out, const AxisFrame& frame, const TimeText& timeText, const TextWidth& width)
{
    const bool timeAxis = frame.TestStyle(AxisStyle::TimeAxis);
    // The call-auction layout of the labels does not need more than one column, unlike that of the grid.
    const bool auction = frame.x10.has_value();
    // In the auction layout the labels after the first stand at ticks 2, 8, 14 and so on. 5
    // divisions give 26 ticks, so the fifth of them falls exactly on the last tick and is
    // recognised as the last.
    const int per = auction ? 6 : frame.m_xTicksPerLabel;
    const int ticks = auction ? 6 * frame.m_xDivisions - 4 : frame.m_xTicks;
    const auto valueText = [&](int i) {
        const double value = frame.m_xMin + i * (frame.m_xMax - frame.m_xMin) / ticks;
        return FormatFixed(Divided(value, frame.m_xDivisor), frame.m_xDecimals);
    };
    const auto evenX = [&](int i) { return TruncateToInt(double(frame.Width()) * i / ticks + frame.m_left); };
    std::optional<int> lastX;
    // Labels are centred, so the distance between two centres is compared with the width of the
    // new text. A dropped label does not move lastX; the next one is measured against the last
    // label really placed.
    const auto place = [&](int x, const QString& text) {
        if (text.isEmpty())
            return;
        if (lastX && x - *lastX < width(FontId::XAxis, text) + 1)
            return;
        lastX = x;
        out.texts.push_back({.at = {x, frame.m_bottom + frame.m_gapBottom},
                             .text = text,
                             .color = ColorId::KLineYAxisText,
                             .font = FontId::XAxis,
                             .alignH = kAlignCentre,
                             .alignV = kAlignTop});
    };
    for (int i = 0; ticks > 0 && i <= ticks; ++i) {
        if ((i == 0 && frame.TestStyle(AxisStyle::SkipFirstBottomLabel)) ||
            (i == ticks && frame.TestStyle(AxisStyle::SkipLastBottomLabel)))
            continue;
        const bool last = i == ticks;
        if (!auction) {
            // Without a positive number of ticks per label only the first tick is labelled.
            if (per <= 0 ? i != 0 : i % per != 0)
                continue;
            // The callback gets a data index, not a tick: with 2 ticks per label, a divisor of 30
            // and an offset of 0, tick 4 asks for index 60.
            const QString text = timeAxis && per != 0
                                     ? timeText(TruncateToInt((i / per) * frame.m_xDivisor + frame.m_xOffset), last)
                                     : valueText(i);
            place(evenX(i), text);
        } else if (i == 0) {
            // The day's first time stands at the left edge, whatever the axis.
            place(frame.m_left, timeText ? timeText(0, last) : valueText(0));
        } else if ((i - 2) % 6 == 0) {
            const int k = (i - 2) / 6;
            if (!timeAxis) {
                place(evenX(i), valueText(i));
                continue;
            }
            const double x10 = *frame.x10;
            // With a single column the only label after the open is that of data point 10.
            const double column = frame.m_xDivisions > 1 ? (frame.m_right - x10) / (frame.m_xDivisions - 1) : 0;
            // k = 0 stands at x10 itself and the last k at the right edge.
            const int x = TruncateToInt(x10 + column * k);
            // Counting starts at point 10, so with a divisor of 30 and no offset, k = 1 asks for
            // index 40.
            place(x, timeText(TruncateToInt(k * frame.m_xDivisor + frame.m_xOffset + 10), last));
        }
    }
}

namespace {

void AddIntradayLabels(AxisDrawing& out, const AxisFrame& frame, bool right)
{
    if (frame.m_yTicks <= 0)
        return;
    // Keeps the divisions below from dividing by 0; IsLabelledTick still rejects every tick in
    // that case.
    const int per = std::max(frame.m_yTicksPerLabel, 1);
    const int middle = (frame.m_yTicks / per) / 2;
    for (int i = 0; i <= frame.m_yTicks; ++i) {
        if (!IsLabelledTick(frame, i))
            continue;
        const int y = TickY(frame, i);
        // Values fall from the top: for 9 to 11 and 8 ticks, tick 2 is 10.5. With a reference of
        // 10 the right side shows "5.00%", unsigned, so the colour has to tell a rise from a fall.
        const double value = frame.m_maxValue - i * (frame.m_maxValue - frame.m_minValue) / frame.m_yTicks;
        AxisText label{.color = ToneOfDivision(i / per, middle), .font = FontId::YAxis, .alignV = kAlignMiddle};
        const double ref = frame.m_refValue;
        if (right && !frame.TestStyle(AxisStyle::ValuesOnRight))
            label.text = FormatFixed(ref != 0 ? std::abs((value - ref) / ref) * 100 : 0, 2) + "%";
        else
            label.text = FormatFixed(Divided(value, frame.m_valueDivisor), frame.m_valueDecimals);
        label.at = right ? QPoint(frame.m_right + frame.m_gapRight, y) : QPoint(frame.m_left - frame.m_gapLeft, y);
        label.alignH = right ? kAlignLeft : kAlignRight;
        out.texts.push_back(label);
    }
}

} // namespace

void DrawLeftLabels(AxisDrawing& out, const AxisFrame& frame)
{
    AddIntradayLabels(out, frame, false);
}

// Axis modes other than 0 and 1 get no intraday labels on the right.
void DrawRightLabels(AxisDrawing& out, const AxisFrame& frame)
{
    if (frame.m_axisMode == 0 || frame.m_axisMode == 1)
        AddIntradayLabels(out, frame, true);
}

void DrawLeftScale(AxisDrawing& out, const AxisFrame& frame, ColorId textColor, const TextWidth& width)
{
    if (frame.m_minValue == 0 && frame.m_maxValue == 0)
        return;
    const LabelRange range = RangeOf(frame, LabelScaleFactor(frame, ScaleRoom(frame, true), width));
    const int x = frame.m_left - frame.m_gapLeft;
    const int mode = frame.m_axisMode;
    // Takes the value as divided by the factor and restores the full one for the percentage
    // labels.
    const auto label = [&](int y, double shown) {
        out.texts.push_back(ScaleLabel(frame, {x, y}, shown, shown * PixelScaleOf(range), textColor, true));
    };
    if (mode == 7 || mode == 8) {
        for (const double q : mode == 7 ? std::span<const double>(kGoldenSection) : std::span<const double>(kQuarters))
            label(frame.m_top + TruncateToInt(frame.Height() * q), range.maximum - (range.maximum - range.minimum) * q);
        return;
    }
    double ratio = 1;
    const bool logarithmic = (mode == 4 || mode == 5) && range.minimum > 0 && range.maximum > 0;
    if (logarithmic && frame.m_yDivisions != 0) {
        ratio = mode == 4 ? std::pow(10.0, (std::log10(range.maximum) - std::log10(range.minimum)) / frame.m_yDivisions)
                          : std::exp((std::log(range.maximum) - std::log(range.minimum)) / frame.m_yDivisions);
    }
    const int per = std::max(frame.m_yTicksPerLabel, 1);
    for (int i = 0; frame.m_yTicks > 0 && i <= frame.m_yTicks; ++i) {
        const int k = i / per;
        // Must come before IsLabelledTick, which would skip this tick and lose the factor label
        // with it.
        if (IsLastDivision(frame, i) && !frame.TestStyle(AxisStyle::LastLabel)) {
            if (range.factor != 0)
                out.texts.push_back(FactorLabel({x, TickY(frame, i) - 2 * frame.m_gapBottom}, range.factor));
            continue;
        }
        if (!IsLabelledTick(frame, i))
            continue;
        if (logarithmic) {
            // Counts from the bottom: for 10 to 80 in 3 divisions, k = 0, 1 and 2 give 20, 40 and
            // 80, so the first two match the lines of the logarithmic grid.
            const double value = range.maximum / std::pow(ratio, frame.m_yDivisions - k - 1);
            // PixelOf works on the painter's undivided range, so the factor must be put back
            // first.
            label(frame.PixelOf(value * PixelScaleOf(range)), value);
        } else {
            label(TickY(frame, i), range.maximum - (range.maximum - range.minimum) * i / frame.m_yTicks);
        }
    }
}

void DrawRightScale(AxisDrawing& out, const AxisFrame& frame, ColorId textColor, const TextWidth& width)
{
    if (frame.m_minValue == 0 && frame.m_maxValue == 0)
        return;
    const int right = frame.m_right;
    // Explicit values replace the even divisions. They are shown without a scale factor and
    // without m_valueDivisor.
    if (!frame.m_scaleValues.empty()) {
        for (const double value : frame.m_scaleValues) {
            // The minimum is the plot's bottom edge, which needs no line of its own.
            if (static_cast<float>(value) == static_cast<float>(frame.m_minValue))
                continue;
            const int y = frame.m_bottom - frame.ValueToY(value);
            out.lines.push_back({{right + frame.m_gapRight, y}, {right, y}, ColorId::AxisTick});
            out.texts.push_back(
                {.at = {frame.m_rectRight, y}, .text = FormatFixed(value, frame.m_valueDecimals), .color = textColor});
            out.lines.push_back({{frame.m_left + 1, y}, {right - 1, y}, frame.m_gridHorizontalColor, PenStyle::Dot, 3});
        }
        return;
    }
    const LabelRange range = RangeOf(frame, LabelScaleFactor(frame, ScaleRoom(frame, false), width));
    const int per = std::max(frame.m_yTicksPerLabel, 1);
    for (int i = 0; frame.m_yTicks > 0 && i <= frame.m_yTicks; ++i) {
        if (i == 0 && !frame.TestStyle(AxisStyle::FirstLabel))
            continue;
        const int y = TickY(frame, i);
        const bool labelled = i % per == 0;
        // Tick marks on labelled divisions reach across the gap; the others are a single pixel
        // long.
        const int start = labelled ? right + frame.m_gapRight : right + 1;
        if (IsLastDivision(frame, i) && !frame.TestStyle(AxisStyle::LastLabel)) {
            if (range.factor != 0)
                out.texts.push_back(FactorLabel({frame.m_rectRight, y - frame.m_gapBottom - 1}, range.factor));
        } else if (labelled) {
            const double value = range.maximum - i * (range.maximum - range.minimum) / frame.m_yTicks;
            out.texts.push_back(
                ScaleLabel(frame, {frame.m_rectRight - 2, y}, value, value * PixelScaleOf(range), textColor, false));
        }
        // The first and the last tick lie on the plot's edges and get no mark, even when they
        // carry a label.
        if (i > 0 && i < frame.m_yTicks)
            out.lines.push_back({{start, y}, {right, y}, ColorId::AxisTick});
    }
}

void DrawScaleParts(AxisDrawing& out, const AxisFrame& frame, ColorId textColor, const TimeText& timeText,
                    const TextWidth& width)
{
    if (frame.TestStyle(AxisStyle::BottomLabels))
        DrawBottomLabels(out, frame, timeText, width);
    if (!frame.TestStyle(AxisStyle::LeftLabels))
        return;
    if (frame.TestStyle(AxisStyle::IntradayLabels))
        DrawLeftLabels(out, frame);
    else
        DrawLeftScale(out, frame, textColor, width);
}

// m_noScaleLabels silences only the right side; the bottom and left labels are already laid out by
// then. Outside the intraday style, the right scale is for K-line figures alone.
void DrawAxes(AxisDrawing& out, const AxisFrame& frame, ColorId textColor, const TimeText& timeText,
              const TextWidth& width)
{
    DrawScaleParts(out, frame, textColor, timeText, width);
    if (frame.m_noScaleLabels || !frame.TestStyle(AxisStyle::RightLabels))
        return;
    if (frame.TestStyle(AxisStyle::IntradayLabels))
        DrawRightLabels(out, frame);
    else if (frame.kline)
        DrawRightScale(out, frame, textColor, width);
}

void DrawBottomText(AxisDrawing& out, const AxisFrame& frame, int align, const QString& text)
{
    // Right-aligned text ends 8 pixels before the right edge; otherwise the anchor is 8 pixels in
    // from the left.
    const int x = align == kAlignRight ? frame.m_right - 8 : frame.m_left + 8;
    out.texts.push_back({.at = {x, frame.m_bandBottom / 2 + frame.m_bottom + 1},
                         .text = text,
                         .color = ColorId::KLineYAxisText,
                         .font = FontId::XAxis,
                         .alignH = align,
                         .alignV = kAlignMiddle});
}

AxisDrawing LayOutAxes(const AxisFrame& frame, std::uint32_t chartDisplayFlags, ColorId textColor,
                       const TimeText& timeText, const TextWidth& width)
{
    AxisDrawing out;
    DrawGrid(out, frame, chartDisplayFlags);
    DrawAxes(out, frame, textColor, timeText, width);
    return out;
}

std::optional<CursorValueTexts> FormatCursorValueText(const AxisFrame& frame, int y, const TextWidth& width)
{
    // Both the height and the divisor are divided by below. A y above the plot is not caught here
    // but by the range test on the value.
    if (frame.Height() == 0 || frame.m_valueDivisor == 0 || y > frame.m_bottom)
        return std::nullopt;
    const LabelRange range =
        RangeOf(frame, LabelScaleFactor(frame, ScaleRoom(frame, frame.TestStyle(AxisStyle::LeftLabels)), width));
    const double d = y - frame.m_top;
    // For 10 to 20 over a height of 200, 50 pixels below the top read 17.5.
    double value = range.maximum - d * (range.maximum - range.minimum) / frame.Height();
    if (frame.m_axisMode == 4 && range.minimum > 0 && range.maximum > 0) {
        // The ratio between neighbouring pixels; mode 4 divides the maximum by it once for each
        // pixel down.
        const double g = std::pow(10.0, (std::log10(range.maximum) - std::log10(range.minimum)) / frame.Height());
        value = range.maximum / std::pow(g, d);
    }
    const double low = std::min(range.minimum, range.maximum);
    const double high = std::max(range.minimum, range.maximum);
    if (value < low || value > high)
        return std::nullopt;
    // The percentage is measured from the middle of the range, not from m_refValue. In a range of
    // 10 to 20 the value 17.5 is 16.67 percent from 15. The scale factor cancels out.
    const double mid = range.minimum + (range.maximum - range.minimum) / 2;
    const double percent = mid != 0 ? std::abs(value - mid) / mid * 100 : 0;
    return CursorValueTexts{FormatFixed(value / frame.m_valueDivisor, frame.m_valueDecimals),
                            FormatFixed(percent, frame.m_valueDecimals) + "%"};
}

LegendLinePlace PlaceRightLegendLine(const AxisFrame& frame, int lfHeight, int row)
{
    // The added 1 keeps the unit above 0 in a narrow band. A band of 60 pixels gives 4, so the
    // three points lie 8, 24 and 28 pixels right of the plot, and each row is one and a half text
    // heights further up.
    const int e = (frame.m_rectRight - frame.m_right) / 20 + 1;
    const int y = frame.m_top - TruncateToInt(lfHeight * row * 3 / 2.0);
    return {{frame.m_right + 2 * e, y}, {frame.m_right + 6 * e, y}, {frame.m_right + 7 * e, y}};
}

// Turns an anchor and a measured size into a rectangle. For an anchor at x 100 and a width of 30,
// right alignment gives 70 to 100, centre 85 to 115 and left 100 to 130.
Rect PlaceAxisText(const AxisText& text, QSize size)
{
    const int left = text.alignH == kAlignRight    ? text.at.x() - size.width()
                     : text.alignH == kAlignCentre ? text.at.x() - size.width() / 2
                                                   : text.at.x();
    const int top = text.alignV == kAlignMiddle ? text.at.y() - size.height() / 2 : text.at.y();
    return {left, top, left + size.width(), top + size.height()};
}

QString FormatValue(int decimals, double value)
{
    QString text = QString::number(value, 'f', std::max(decimals, 0));
    if (text.endsWith('.'))
        text.chop(1);
    return text;
}

QString GetUnitText(std::int64_t factor)
{
    static constexpr std::array kTexts{"x10", "x百", "x千", "x万", "x10万", "x百万", "x仟万", "x亿", "x10亿"};
    // The texts stand for 10, 100 and so on up to 10 to the 9th, in order, so an entry must not be
    // moved. Any other factor, 0 and 1 included, ends at the text after the loop.
    std::int64_t power = 10;
    for (const char* text : kTexts) {
        if (power == factor)
            return text;
        power *= 10;
    }
    return "越界";
}

} // namespace kav
