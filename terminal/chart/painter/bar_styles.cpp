#include "chart/painter/bar_styles.h"

#include "chart/kline/kline_data_set.h"
#include "chart/objects/minute_figure.h"
#include "chart/painter/chart_display_flags.h"
#include "chart/painter/marks.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/settings/shared_icons.h"
#include "drawbase/view/qx_dc.h"
#include "platform/gui/image_strip.h"

#include <vector>

namespace kav {

namespace {

/// One bar in pixels.
struct BarShape {
    int x = 0;
    int high = 0;
    int low = 0;
    int open = 0;
    int close = 0;
    Rect body = {};

    friend bool operator==(const BarShape&, const BarShape&) = default;
};

void DrawVertical(CQXDC& dc, int x, int y1, int y2, Color color)
{
    dc.FillSolidRect({x, std::min(y1, y2), x + 1, std::max(y1, y2) + 1}, color);
}

void DrawOhlcBar(CQXDC& dc, const BarShape& bar, Color color)
{
    DrawVertical(dc, bar.x, bar.high, bar.low, color);
    dc.FillSolidRect({bar.body.left, bar.open, bar.x, bar.open + 1}, color);
    dc.FillSolidRect({bar.x, bar.close, bar.body.right, bar.close + 1}, color);
}

/// The body runs from truncate(x - h) to truncate(x + h), h being half the bar's share of the plot's width.
void DrawWideCandle(CQXDC& dc, const BarShape& bar, double halfWidth, Color color)
{
    DrawVertical(dc, bar.x, std::min(bar.high, bar.low), bar.body.top, color);
    DrawVertical(dc, bar.x, bar.body.bottom - 1, std::max(bar.high, bar.low), color);
    const int left = TruncateToInt(bar.x - halfWidth);
    const int right = TruncateToInt(bar.x + halfWidth);
    dc.FrameRect({left, bar.body.top, right + 1, bar.body.bottom}, color);
}

void DrawCross(CQXDC& dc, int x, int y, int d)
{
    dc.DrawLine(x - d, y - d, x + d, y + d);
    dc.DrawLine(x + d, y - d, x - d, y + d);
}

/// Crosses for a rising column, circles for a falling one, each a body width high, from the bar's high down.
void DrawOXBar(CQXDC& dc, const BarShape& bar, bool up, Color color)
{
    const int d = bar.body.Width() - 1;
    const int y1 = std::min(bar.high, bar.low);
    const int y2 = std::max(bar.high, bar.low);
    if (d < 2)
        return DrawVertical(dc, bar.x, y1, y2, color);
    dc.SelectPen({color});
    dc.SelectBrush(Brush::Null());
    const int c = d / 2;
    const int n = (y2 - y1) / d + 1;
    for (int i = 0; i < n; ++i) {
        const int y = y1 + c + i * d;
        if (up)
            DrawCross(dc, bar.x, y, c);
        else
            dc.Ellipse({bar.x - c, y - c, bar.x + c, y + c});
    }
}

/// A tower keeps its colour until a bar closes beyond the far end of the box before it.
/// `upLine` and `downLine` are the pens of the rising and the falling boxes; a colour rule gives both its own.
void DrawTowerBar(CQXDC& dc, KLineStyle& style, const Rect& body, bool up, Color upLine, Color downLine)
{
    const auto box = [&](int y1, int y2, bool rising) {
        dc.FrameRect({body.left, std::min(y1, y2), body.right, std::max(y1, y2) + 1}, rising ? upLine : downLine);
    };
    const int t = body.top;
    const int b = body.bottom - 1;
    int& top = style.towerTop;
    int& bottom = style.towerBottom;
    if (style.towerDirection < 0) {
        style.towerDirection = up ? 1 : 0;
        top = t;
        bottom = b;
    } else if ((style.towerDirection == 1) == up) {
        box(t, b, up);
        top = t;
        bottom = b;
    } else if (style.towerDirection == 1) {
        if (b < bottom) {
            box(top, b, true);
        } else if (b > bottom) {
            box(top, bottom, true);
            box(bottom + 1, b, false);
            style.towerDirection = 0;
        }
        bottom = b;
        if (top >= b)
            top = b;
    } else {
        if (t > top) {
            box(t, bottom, false);
        } else if (t < top) {
            box(top, bottom, false);
            box(top - 1, t, true);
            style.towerDirection = 1;
        }
        if (t < bottom) {
            top = t;
        } else {
            top = bottom;
            bottom = t;
        }
    }
}

/// The first bar only places the pen; every later one draws on from where the pen stands.
void DrawCloseLine(CQXDC& dc, KLineStyle& style, int x, int closeY, Color color)
{
    if (style.closeX == -1 && style.closeY == -1) {
        style.closeX = x;
        style.closeY = closeY;
        dc.MoveTo(x, closeY);
        return;
    }
    if (x == style.closeX)
        return;
    dc.SelectPen({color});
    dc.LineTo(x, closeY);
}

BarShape ShapeOf(const SeriesWindow& window, int index, const KLineRecord& record)
{
    BarShape bar{window.X(index), window.Y(record.high), window.Y(record.low), window.Y(record.open),
                 window.Y(record.close)};
    bar.body = window.Body(index, bar.open, bar.close);
    return bar;
}

} // namespace

BarColors BarColors::Up()
{
    return {SchemeColor(ColorId::CandleUpLine), SchemeColor(ColorId::CandleUpFill)};
}

BarColors BarColors::Down()
{
    return {SchemeColor(ColorId::CandleDownLine), SchemeColor(ColorId::CandleDownFill)};
}

void DrawCandle(CQXDC& dc, int x, int high, int low, const Rect& body, const BarColors& colors)
{
    DrawVertical(dc, x, high, low, colors.line);
    DrawBox(dc, body, colors);
}

void DrawBox(CQXDC& dc, const Rect& body, const BarColors& colors)
{
    dc.FillSolidRect(body, colors.line);
    if (const Rect inside = body.Deflated(1, 1); !inside.IsEmpty() && colors.fill != colors.line)
        dc.FillSolidRect(inside, colors.fill);
}

namespace {

/// A bar's direction, its own colours and those that a rule gives it.
struct BarPaint {
    bool up;
    BarColors own;
    std::optional<BarColors> recoloured;

    BarColors Colors() const { return recoloured.value_or(own); }
};

BarPaint PaintOf(ChartKind kind, int index, const KLineDataSet& set, const BarRecolor& recolor)
{
    const KLineRecord& record = set.records[index];
    const bool up =
        kind == ChartKind::OxColumns ? index > 0 && record.close > set.records[index - 1].close : set.IsUpBar(index);
    return {up, up ? BarColors::Up() : BarColors::Down(), recolor ? recolor(index, up) : std::nullopt};
}

/// A candle as DrawCandle draws it: its wick, then its body over it.
void AddCandle(std::vector<Canvas::FramedBox>& boxes, const BarShape& bar, const BarColors& colors)
{
    boxes.push_back(
        {{bar.x, std::min(bar.high, bar.low), bar.x + 1, std::max(bar.high, bar.low) + 1}, colors.line, colors.line});
    boxes.push_back({bar.body, colors.line, colors.fill});
}

} // namespace

void DrawKLineBar(CQXDC& dc, KLineStyle& style, const SeriesWindow& window, int index, const KLineDataSet& set,
                  const BarRecolor& recolor)
{
    const KLineRecord& record = set.records[index];
    const BarShape bar = ShapeOf(window, index, record);
    const BarPaint paint = PaintOf(style.style, index, set, recolor);
    const BarColors colors = paint.Colors();
    switch (style.style) {
    case ChartKind::Candles: DrawCandle(dc, bar.x, bar.high, bar.low, bar.body, colors); break;
    case ChartKind::Bars: DrawOhlcBar(dc, bar, colors.line); break;
    case ChartKind::CloseLine: DrawCloseLine(dc, style, bar.x, bar.close, colors.line); break;
    case ChartKind::Tower:
        DrawTowerBar(dc, style, bar.body, paint.up, paint.recoloured ? colors.line : BarColors::Up().line,
                     paint.recoloured ? colors.line : BarColors::Down().line);
        break;
    case ChartKind::EquiVolume:
        DrawWideCandle(
            dc, bar,
            style.totalVolume > 0 ? record.volume * window.painter.GetPlotRect().Width() / style.totalVolume * 0.5 : 0,
            colors.line);
        break;
    // Point-and-figure columns keep the colours of their direction.
    case ChartKind::OxColumns: DrawOXBar(dc, bar, paint.up, paint.own.line); break;
    case ChartKind::None:
    case ChartKind::NoBars: break;
    }
}

void DrawKLineSeries(CQXDC& dc, const SeriesWindow& window, const KLineDataSet& set, ChartKind kind,
                     const BarRecolor& recolor)
{
    if (kind == ChartKind::None || kind == ChartKind::NoBars)
        return;
    const CanvasState state(dc);
    KLineStyle style{.style = kind};
    if (kind == ChartKind::EquiVolume) {
        for (int index = window.first; index < window.End(); ++index)
            style.totalVolume += set.records[index].volume;
    }
    // Candles are drawn together, each a wick and a body: one by one, each row of a narrow body is a fill of its own.
    std::vector<Canvas::FramedBox> candles;
    if (kind == ChartKind::Candles)
        candles.reserve(2 * window.bars.size());
    std::optional<BarShape> before;
    for (int index = window.first; index < window.End(); ++index) {
        const KLineRecord& record = set.records[index];
        if (!IsValidBar(record))
            continue;
        const BarShape bar = ShapeOf(window, index, record);
        if (bar == before)
            continue;
        if (kind == ChartKind::Candles)
            AddCandle(candles, bar, PaintOf(kind, index, set, recolor).Colors());
        else
            DrawKLineBar(dc, style, window, index, set, recolor);
        before = bar;
    }
    if (!candles.empty())
        dc.FillFramedBoxes(candles);
}

namespace {

/// "▲买" under a bar where the trading link buys, "▼卖" over one where it stops.
void DrawTradeSignal(CQXDC& dc, const SeriesWindow& window, int x, const KLineRecord& bar)
{
    constexpr int kBuy = 1;
    constexpr int kSell = 2;
    constexpr Color kBuyColor{0x00FFFF};
    constexpr Color kSellColor{0x33FF00};
    // Half of the scale's third value, in price units, lies between the bar and its text.
    constexpr double kGap = 0.5;
    const int kind = bar.marks ? bar.marks->tradeSignal : 0;
    if (kind != kBuy && kind != kSell)
        return;
    static const Font font("宋体", 12); // 9 points
    const CanvasState state(dc);
    dc.SelectFont(font);
    dc.SetTextColor(kind == kBuy ? kBuyColor : kSellColor);
    const Rect plot = window.painter.GetPlotRect();
    const int height = font.Height();
    const int y = window.Y(kind == kBuy ? bar.low - kGap : bar.high + kGap);
    const int limited = std::max(std::min(y, plot.bottom - height), plot.top + height);
    // The arrow, not the whole text, stands over the bar.
    DrawAnchoredText(dc, {x - font.TextWidth("▲") / 2, limited}, kind == kBuy ? "▲买" : "▼卖");
}

} // namespace

void CFigurePainter::DrawSignalMarks(const SeriesWindow& window, const KLineDataSet& set) const
{
    if (!m_dc)
        return;
    CQXDC& dc = *m_dc;
    const ImageStrip& icons = GetPublicData()->GetImageList();
    const Rect plot = window.painter.GetPlotRect();
    for (int index = window.first; index < window.End(); ++index) {
        const std::uint16_t flags = set.records[index].flags;
        const int x = window.X(index);
        if (flags & kBarInfoItem)
            icons.Draw(dc, SharedIcon::InfoMine, {x - 8, plot.top + 1});
        if (flags & kBarScreeningHint)
            icons.Draw(dc, SharedIcon::Condition, {x - 4, plot.bottom - 17});
        if (flags & kBarMemo)
            icons.Draw(dc, SharedIcon::Memo, {x - 8, plot.bottom - 33});
        if (flags & kBarTradeLink)
            DrawTradeSignal(dc, window, x, set.records[index]);
        if (!(flags & kBarExRights))
            continue;
        if (ChartDisplayFlags::Test(ChartDisplayFlags::ExRightsBackward))
            icons.Draw(dc, SharedIcon::BackwardAdjusted, {x + 3, plot.bottom - 16});
        else if (ChartDisplayFlags::Test(ChartDisplayFlags::ExRightsAdjust))
            icons.Draw(dc, SharedIcon::ForwardAdjusted, {x - 18, plot.bottom - 16});
        icons.Draw(dc, SharedIcon::ExRightsMark, {x - 8, plot.bottom - 17});
    }
}

void CFigurePainter::DrawHighLowLabels(const SeriesWindow& window, const MinMaxValue* high,
                                       const MinMaxValue* low) const
{
    if (!m_dc)
        return;
    CQXDC& dc = *m_dc;
    // The label stands 5 pixels right of its bar, or its width + 5 left of the plot's right edge where it would
    // run past it; a leader goes from the bar's price, which a small plus marks.
    constexpr int kLabelGap = 5;
    constexpr int kPointMark = 2;
    // A figure of another stock over the main chart leaves the labels to the main chart.
    if (window.painter.GetOwner().TestStyle(FigureStyle::Overlay))
        return;
    const CanvasState state(dc);
    dc.SelectFont(SchemeFont(FontId::FigureText));
    const ValueScale& scale = window.painter.GetScale();
    const Rect plot = window.painter.GetPlotRect();
    const bool highlighted = ChartDisplayFlags::Test(ChartDisplayFlags::HighlightMode);
    const Color ink = GetChartBackgroundColor().Reversed();
    // The leader takes the background item's style and width in the inverse colour.
    Pen leader = GetPublicData()->ColorItem(ColorId::Background).GetPen();
    leader.color = ink;
    dc.SelectPen(leader);
    std::optional<int> e;
    for (const MinMaxValue* extreme : {high, low}) {
        if (!extreme || !window.Contains(extreme->index))
            continue;
        const double shown = scale.divisor != 0 ? extreme->value / scale.divisor : extreme->value;
        const QString text = QString::number(shown, 'f', std::max(scale.decimals, 0));
        const QSize size = dc.GetTextExtent(text);
        const int w = size.width();
        const int h = size.height();
        const QPoint point = window.At(extreme->index, extreme->value);
        int labelY = point.y() < h + plot.top ? plot.top + h / 2 : point.y();
        labelY = std::min(labelY, plot.bottom - h / 2);
        e = e.value_or(point.x());
        if (plot.right - w < *e)
            e = plot.right - w - kLabelGap;
        dc.DrawLine(point, {*e + kLabelGap, labelY});
        kav::DrawMarkShape(dc, point.x(), point.y(), MarkShape::Plus, kPointMark);
        if (plot.right - w == *e + kLabelGap)
            *e -= w;
        const Rect box = Rect::At({*e + kLabelGap, labelY - h / 2}, size);
        if (highlighted)
            dc.FillSolidRect(box, SchemeColor(ColorId::HighlightBackground));
        dc.SetTextColor(highlighted ? SchemeColor(ColorId::HighlightText) : ink);
        dc.TextOut(box.TopLeft(), text);
    }
}

} // namespace kav
