/*
 * Draws the items that a formula attaches to the bars of a line, such as images, texts, sticks,
 * segments, signals and candles. The two public functions set the clip, pen and brush and then
 * create an ItemDrawer for that one call. For a whole line, DrawAll first lets DrawSpecialLine
 * take over if the last item calls for it, and otherwise passes the window's items in bar order to
 * Draw, which chooses the routine by kind. That order matters because a polyline item joins the
 * point remembered from the one before it. Bar positions and the candle drawing come from the
 * callbacks in ItemGeometry.
 */
#include "chart/painter/formula_items.h"

#include "chart/painter/marks.h"

#include "drawbase/drawing/gradients.h"
#include "drawbase/settings/public_data.h"
#include "formula/values/formula_line.h"
#include "platform/gui/image_strip.h"
#include "platform/numbers.h"
#include "uikit/support/window_helpers.h"

#include <array>

namespace kav {
namespace {

constexpr int kIconSize = 16;
constexpr int kEndBoxSize = 2;
constexpr int kLabelGap = 5;
/// A stick with this width is as wide as a candle.
constexpr int kFullBarWidth = 255;
constexpr Color kSignalColor{0x00DBDB};

// These three enums are the values of an item's params[2]; which one applies depends on the item's
// kind.
enum Extension { kExtendLeft = 1, kExtendRight = 2, kExtendBoth = 3 };
enum Direction { kBackwards = 1, kBothWays = 2 };
enum Signal { kBuySignal = 1, kSellSignal = 2 };

/// The number of bars that a segment spans.
int StepOf(const FormulaDrawItem& item)
{
    // The first parameter is the low byte and the second the high byte: 44 and 1 give 44 + 256 =
    // 300 bars.
    return item.params[0] | item.params[1] << 8;
}

class ItemDrawer {
public:
    ItemDrawer(Canvas& dc, const ItemGeometry& geometry, const FormulaLine& line, const Pen& pen)
        : m_dc(dc), m_geometry(geometry), m_plot(geometry.plot), m_line(line), m_pen(pen)
    {}

    void DrawAll()
    {
        const auto& items = m_line.data.Attachments();
        // DrawSpecialLine and the polyline test below read the last item, so an empty map has to
        // be left here.
        if (items.empty())
            return;
        if (DrawSpecialLine())
            return;
        // The neighbours outside the window take part, so that a polyline runs on to the edges.
        auto from = items.lower_bound(m_geometry.first);
        auto to = items.lower_bound(m_geometry.end);
        // The last item decides for the whole line. As `to` is exclusive, moving it on by one
        // takes in the first item after the window, and the clip cuts off what lies outside the
        // plot.
        if (items.rbegin()->second->kind == DrawItemKind::Polyline) {
            from = from == items.begin() ? from : std::prev(from);
            to = to == items.end() ? to : std::next(to);
        }
        for (auto at = from; at != to; ++at) {
            // A bar without a valid value is passed over without resetting the polyline, so the
            // next point joins straight across the gap.
            if (!IsValidFigure(m_line.data.ValueOrNoData(at->first)))
                continue;
            DrawFormulaItem(at->first, *at->second);
        }
    }

    /// The kinds that draw the whole line from its last item: a ray from its first value and a side histogram.
    /// Returns whether the line was one of them.
    bool DrawSpecialLine()
    {
        const auto& items = m_line.data.Attachments();
        const FormulaDrawItem& last = *items.rbegin()->second;
        if (last.kind == DrawItemKind::SideHistogram) {
            DrawSideHistogram(last);
            return true;
        }
        if (last.kind != DrawItemKind::Ray)
            return false;
        // From the first value of the window.
        const auto end = items.lower_bound(m_geometry.end);
        // The search needs a window whose end is not before its start, which DrawFormulaItems
        // checks. The ray takes its slope from the item found here, not from the last item that
        // selected this path.
        const auto first = std::find_if(items.lower_bound(m_geometry.first), end, [this](const auto& entry) {
            return IsValidFigure(m_line.data.ValueOrNoData(entry.first));
        });
        if (first != end)
            DrawRay(PointOf(first->first), first->second->value);
        // The line counts as handled even when the window holds no valid value, so its items are
        // not then drawn one by one.
        return true;
    }

public:
    /// Draws the item of one bar. Returns -1, or for an image that does not fit the plot with its 16 pixels
    /// around it, -30 (above), -31 (below), -32 (left) or -33 (right), and then draws nothing.
    int DrawFormulaItem(int index, const FormulaDrawItem& item)
    {
        Draw(index, item);
        return m_result;
    }

private:
private:
    QPoint PointAt(int index, double value) const
    {
        return {TruncateToInt(m_geometry.barX(index)), m_geometry.valueY(value)};
    }
    QPoint PointOf(int index) const { return PointAt(index, m_line.data[index]); }

    void Draw(int index, const FormulaDrawItem& item)
    {
        const QPoint point = PointOf(index);
        // Without a valid previous bar, both points are the same and the lines drawn between them
        // have no length.
        const bool hasPrevious = IsValidFigure(m_line.data.ValueOrNoData(index - 1));
        const QPoint previous = hasPrevious ? PointOf(index - 1) : point;
        const int stepEnd = index + StepOf(item);
        switch (item.kind) {
        case DrawItemKind::Image: m_result = DrawImage(point, item.params[0]); return;
        case DrawItemKind::Segment:
            // A segment whose far end would lie past the line's last bar is left out altogether,
            // not shortened.
            if (stepEnd < m_line.Count())
                DrawSegment(point, PointAt(stepEnd, item.value), item.params[2]);
            return;
        case DrawItemKind::Text: return DrawLabel(point, item.name.value_or(QString()));
        case DrawItemKind::Polyline:
            // A nonzero first parameter starts a new stroke: nothing is drawn, but the point is
            // remembered for the next item. An item drawn alone has no remembered point and so
            // draws nothing.
            if (m_polylineEnd && item.params[0] == 0)
                m_dc.DrawLine(*m_polylineEnd, point);
            m_polylineEnd = point;
            return;
        case DrawItemKind::Stick: return DrawStick(index, item);
        case DrawItemKind::CircledLine: return DrawCircledLine(previous, point, item.params[0] == 1);
        case DrawItemKind::Signal:
            if (item.params[0] == 1)
                DrawSignal(previous, point, item.params[2]);
            return;
        case DrawItemKind::SlopedSegment:
            // The length handed on is in pixels, the distance between the two bars' x, while the
            // item's value is a slope in pixels down per pixel to the right.
            if (stepEnd < m_line.Count())
                DrawSloped(point, TruncateToInt(m_geometry.barX(stepEnd)) - point.x(), item);
            return;
        case DrawItemKind::Candle: return DrawCandle(index, item.entries);
        case DrawItemKind::None:
        case DrawItemKind::SideHistogram: return;
        case DrawItemKind::Ray: return DrawRay(point, item.value);
        }
    }

    int DrawImage(QPoint point, int number)
    {
        constexpr int kNoImageList = -3;
        if (GetPublicData()->GetImageList().IsEmpty())
            return kNoImageList;
        // The edges are tested in a fixed order, so an image too near a corner reports the top or
        // bottom. With the plot's top at 100, a point at y 115 gives -30 and one at 116 passes.
        if (point.y() - kIconSize < m_plot.top)
            return -30;
        if (m_plot.bottom < point.y() + kIconSize)
            return -31;
        if (point.x() - kIconSize < m_plot.left)
            return -32;
        if (m_plot.right < point.x() + kIconSize)
            return -33;
        // Image numbers count from 1: 0 and 1 both give the first formula icon, and numbers past
        // the end give the last.
        const int icon =
            std::min<int>(SharedIcon::FirstFormulaIcon + std::max(number - 1, 0), SharedIcon::LastFormulaIcon);
        DrawImageListItem(GetPublicData()->GetImageList(), m_dc, icon, point);
        return -1;
    }

    void DrawEndBox(QPoint point) { m_dc.Rectangle(Rect::Between(point, point).Inflated(kEndBoxSize, kEndBoxSize)); }

    void DrawBoxedLine(QPoint from, QPoint to)
    {
        m_dc.DrawLine(from, to);
        DrawEndBox(from);
        DrawEndBox(to);
    }

    /// The point at `x` of the line through `origin`, or where that line leaves the plot at its top or bottom.
    QPoint Follow(QPoint origin, double slope, int x) const
    {
        const double y = origin.y() + slope * (x - origin.x());
        const double limited = std::clamp<double>(y, m_plot.top, m_plot.bottom);
        // An unchanged y means that the line is still inside the plot at x. Otherwise the x of the
        // crossing is worked out: from (100, 50) with slope 2 towards x 200 and a bottom of 200, y
        // would be 250, so the end is (175, 200). The test for slope 0 prevents a division by
        // zero.
        if (limited == y || slope == 0)
            return {x, TruncateToInt(limited)};
        return {TruncateToInt(origin.x() + (limited - origin.y()) / slope), TruncateToInt(limited)};
    }

    void DrawSegment(QPoint from, QPoint to, int extension)
    {
        DrawBoxedLine(from, to);
        // A vertical segment has no finite slope, so it is drawn without its extensions.
        if (from.x() == to.x())
            return;
        const double slope = static_cast<double>(to.y() - from.y()) / (to.x() - from.x());
        if (extension == kExtendLeft || extension == kExtendBoth)
            m_dc.DrawLine(Follow(from, slope, m_plot.left), from);
        if (extension == kExtendRight || extension == kExtendBoth)
            m_dc.DrawLine(to, Follow(to, slope, m_plot.right));
    }

    void DrawSloped(QPoint from, int length, const FormulaDrawItem& item)
    {
        const auto draw = [&](int dx) {
            // Just y is limited here; the end keeps its full horizontal distance, unlike in
            // Follow.
            const double y = std::clamp<double>(from.y() + item.value * dx, m_plot.top, m_plot.bottom);
            DrawBoxedLine(from, {from.x() + dx, TruncateToInt(y)});
        };
        // A slope of 0 is drawn forwards whatever direction the item asks for. With kBothWays,
        // both halves start from the same point.
        const bool backwards = item.value != 0 && (item.params[2] == kBackwards || item.params[2] == kBothWays);
        if (backwards)
            draw(-length);
        if (!backwards || item.params[2] == kBothWays)
            draw(length);
    }

    /// To the plot's right edge; where the ray leaves the plot at its top or bottom first, the end comes back one
    /// pixel at a time until it lies inside.
    void DrawRay(QPoint from, double slope)
    {
        const auto yAt = [&](int x) { return TruncateToInt(slope * (x - from.x()) + from.y()); };
        // The ray does not run to the left, even from a point beyond the right edge. From (100,
        // 50) with slope 2, a bottom of 200 and a right edge of 400, x steps back from 400 to 175,
        // where y is 200.
        int x = std::max(m_plot.right, from.x());
        while (x > from.x() && (yAt(x) > m_plot.bottom || yAt(x) < m_plot.top))
            --x;
        m_dc.DrawLine(from, {x, yAt(x)});
    }

    void DrawLabel(QPoint point, const QString& text)
    {
        if (text.isEmpty())
            return;
        const CanvasState state(m_dc);
        m_dc.SelectFont(SchemeFont(FontId::FigureText));
        Pen pen = SchemePen(ColorId::Background);
        // The reversed background colour makes the outline of the end box stand out on any colour
        // scheme; the text has its own colour.
        pen.color = pen.color.Reversed();
        m_dc.SelectPen(pen);
        const QSize size = m_dc.GetTextExtent(text);
        // The text keeps its full height away from the top and bottom. In a plot too low for both,
        // the bottom limit wins; std::clamp would not allow limits that cross.
        const int y = std::min(std::max(point.y(), m_plot.top + size.height()), m_plot.bottom - size.height());
        // Where the text would pass the plot's right edge it ends 5 pixels before it.
        const int x =
            (m_plot.right - size.width() < point.x() ? m_plot.right - size.width() - kLabelGap : point.x()) + kLabelGap;
        // Here y is the middle of the text, so the box starts half its height higher. With the
        // right edge at 400 and a text 60 wide, a point at x 300 puts the text at 305 and one at
        // 350 puts it at 340.
        const Rect box = Rect::At({x, y - size.height() / 2}, size);
        const bool highlighted = HasOption(Option::HighlightExtremes);
        if (highlighted)
            m_dc.FillSolidRect(box, SchemeColor(ColorId::HighlightBackground));
        DrawEndBox(point);
        m_dc.SetTextColor(highlighted ? SchemeColor(ColorId::HighlightText) : m_pen.color);
        m_dc.TextOut(box.TopLeft(), text);
    }

    void DrawStick(int index, const FormulaDrawItem& item)
    {
        // A factor in the entries takes precedence over the first parameter, but the full-width
        // mark below is still looked for in the parameter.
        const double factor = item.entries.empty() ? item.params[0] : item.entries.front();
        const int width =
            item.params[0] == kFullBarWidth ? m_geometry.barWidth : GetStickWidth(factor, m_geometry.barWidth);
        const QPoint from = PointOf(index);
        // A width of 7 reaches from 3 pixels left of the bar's x to 4 right of it. The extra pixel
        // at the bottom keeps a stick visible when both of its values fall on the same row.
        const Rect stick =
            Rect::Between(from, PointAt(index, item.value)).Normalized().Adjusted(-width / 2, 0, width / 2 + 1, 1);
        // A hollow stick stays an outline even when the figure draws shaded columns.
        if (item.params[1] != 0)
            m_dc.FrameRect(stick, m_pen.color);
        else if (m_geometry.shaded)
            // The bar routine's style 2: gradient lines.
            DrawSolidBar(m_dc, stick.Translated(2, 0).Adjusted(0, 0, 0, 1), BarStyle::Gradient, m_pen.color);
        else
            m_dc.FillSolidRect(stick, m_pen.color);
    }

    void DrawCircledLine(QPoint from, QPoint to, bool up)
    {
        const CanvasState state(m_dc);
        m_dc.SelectPen(SchemePen(up ? ColorId::Up : ColorId::Flat));
        m_dc.SelectBrush(Brush::Null());
        m_dc.DrawLine(from, to);
        // The circle sits on the previous bar's point, at the start of the line, and the null
        // brush leaves it unfilled.
        DrawMarkShape(m_dc, from.x(), from.y(), MarkShape::Circle, m_geometry.barWidth);
    }

    void DrawSignal(QPoint from, QPoint to, int signal)
    {
        constexpr int kArrowSize = 4;
        constexpr int kArrowRaise = 5;
        const CanvasState state(m_dc);
        const int width = m_geometry.barWidth;
        Pen line = SchemePen(ColorId::Up);
        line.width = 2;
        line.color = kSignalColor;
        // Any other signal value draws just the connecting line, without letter or arrow.
        if (signal != kBuySignal && signal != kSellSignal) {
            m_dc.SelectPen(line);
            m_dc.DrawLine(from, to);
            return;
        }
        // The letter of a buy moves left by one and a half bar widths, so 9 pixels for a bar of 6.
        // The line and the arrow below use the moved point too.
        if (signal == kBuySignal)
            from.rx() -= width * 3 / 2;
        m_dc.SetTextColor(SchemeColor(signal == kBuySignal ? ColorId::Up : ColorId::Down));
        DrawMarkShape(m_dc, from.x(), from.y(), MarkShape::Text, width, signal == kBuySignal ? "B" : "S");
        // A buy draws its line from under its letter, over the letter.
        if (signal == kBuySignal) {
            m_dc.SelectPen(line);
            m_dc.DrawLine(from, to);
        }
        m_dc.SelectPen(Pen{kSignalColor, 1, PenStyle::DashDot});
        DrawMarkShape(m_dc, from.x(), from.y() - kArrowRaise, MarkShape::UpArrow, kArrowSize);
    }

    /// The entries are the open, the high and the low; the line's own value is the close.
    void DrawCandle(int index, std::span<const double> prices)
    {
        // Missing or invalid prices leave the candle out, since its position cannot be worked out
        // from them.
        if (prices.size() < 3 || !std::ranges::all_of(prices.first(3), IsValidFigure))
            return;
        const QPoint close = PointOf(index);
        const int half = m_geometry.barWidth / 2;
        // The open may lie above or below the close on the screen, so the body is normalized
        // before it is passed on. An open equal to the close counts as up.
        const Rect body{close.x() - half, m_geometry.valueY(prices[0]), close.x() + half, close.y()};
        m_geometry.drawCandle(prices[0] <= m_line.data[index], close.x(), m_geometry.valueY(prices[1]),
                              m_geometry.valueY(prices[2]), body.Normalized());
    }

    /// One entry for each pixel row; the item's value is the entry that reaches over a third of the plot.
    void DrawSideHistogram(const FormulaDrawItem& item)
    {
        // The value is the divisor for each row, so 0 draws nothing.
        if (item.value == 0)
            return;
        const bool onRight = item.params[0] != 0;
        const int base = onRight ? m_plot.right : m_plot.left;
        // The sign turns the rows inwards from the chosen edge. With a plot 300 wide and its right
        // edge at 400, an entry of half the item's value ends at 400 - 50 = 350. Entries beyond
        // the plot's height are dropped.
        const int reach = m_plot.Width() / (onRight ? -3 : 3);
        for (int row = 0; row < std::ssize(item.entries) && row < m_plot.Height(); ++row) {
            const int y = m_plot.top + row;
            m_dc.DrawLine(TruncateToInt(base + item.entries[row] / item.value * reach), y, base, y);
        }
    }

    Canvas& m_dc;
    // The geometry, plot and line are references, so the caller's objects must outlive the drawer;
    // the plot is part of the geometry.
    const ItemGeometry& m_geometry;
    const Rect& m_plot;
    const FormulaLine& m_line;
    Pen m_pen;
    std::optional<QPoint> m_polylineEnd;
    int m_result = -1;
};

} // namespace

int GetStickWidth(double factor, int barWidth)
{
    if (factor == 0)
        return 1;
    // The limits bring small and negative factors up to 1 and large ones down to 400. For a bar 8
    // wide, factor 1 gives a core of 1 and so the width 8 / 2 + 1 = 5.
    const double scaled = std::clamp(factor * 5, 5.0, 2000.0);
    int core = TruncateToInt(std::ceil(scaled * barWidth / 50));
    if (core < 2)
        return barWidth / 2 + 1;
    // An odd width centres on the bar's x. For a bar 8 wide, factor 10 gives a core of 8, raised
    // to 9, with no correction; factor 4 gives 4, raised to 5, plus a correction of 1, so 6.
    if (core > 2 && core % 2 == 0)
        ++core;
    return core + TruncateToInt(std::ceil((50 - scaled) * barWidth / 800));
}

int DrawFormulaItem(Canvas& dc, const ItemGeometry& geometry, const FormulaLine& line, const Pen& pen, int index)
{
    const FormulaDrawItem* item = line.data.AttachmentAt(index);
    // A bar without an item and an empty plot return the same -1 as a drawn item, so the result
    // does not tell whether anything was drawn.
    if (!item || geometry.plot.IsEmpty())
        return -1;
    const CanvasState state(dc);
    dc.IntersectClip(geometry.plot);
    dc.SelectPen(pen);
    dc.SelectBrush(Brush{pen.color});
    return ItemDrawer(dc, geometry, line, pen).DrawFormulaItem(index, *item);
}

void DrawFormulaItems(Canvas& dc, const ItemGeometry& geometry, const FormulaLine& line, const Pen& pen)
{
    if (geometry.plot.IsEmpty() || geometry.end <= geometry.first)
        return;
    const CanvasState state(dc);
    dc.IntersectClip(geometry.plot);
    dc.SelectPen(pen);
    // The brush takes the pen's colour, so the end boxes of segments are filled in the colour of
    // their lines.
    dc.SelectBrush(Brush{pen.color});
    ItemDrawer(dc, geometry, line, pen).DrawAll();
}

} // namespace kav
