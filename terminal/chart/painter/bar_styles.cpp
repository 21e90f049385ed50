#include "chart/painter/bar_styles.h"

#include "chart/kline/kline_data_set.h"
#include "chart/painter/marks.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/settings/shared_icons.h"
#include "drawbase/view/qx_dc.h"
#include "platform/gui/image_strip.h"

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

void DrawWideCandle(CQXDC& dc, const BarShape& bar, int halfWidth, Color color)
{
    DrawVertical(dc, bar.x, std::min(bar.high, bar.low), bar.body.top, color);
    DrawVertical(dc, bar.x, bar.body.bottom - 1, std::max(bar.high, bar.low), color);
    dc.FrameRect({bar.x - halfWidth, bar.body.top, bar.x + halfWidth + 1, bar.body.bottom}, color);
}

/// `gridTop` is the pixel of the scale's maximum, where the grid of the boxes starts.
void DrawOXBar(CQXDC& dc, const BarShape& bar, bool up, Color color, int gridTop)
{
    const int size = bar.body.Width() - 1;
    if (size < 2)
        return DrawVertical(dc, bar.x, bar.high, bar.low, color);
    dc.SelectPen({color});
    dc.SelectBrush(Brush::Null());
    // The columns share one grid, so that their cells line up.
    const int above = std::min(bar.high, bar.low) - gridTop;
    const int first = gridTop + (above >= 0 ? above / size : -((size - 1 - above) / size)) * size;
    for (int y = first; y <= std::max(bar.high, bar.low); y += size) {
        const Rect cell{bar.body.left, y, bar.body.left + size, y + size};
        if (up) {
            dc.DrawLine(cell.TopLeft(), cell.BottomRight());
            dc.DrawLine(cell.right, cell.top, cell.left, cell.bottom);
        } else {
            dc.Ellipse(cell.Adjusted(0, 0, 1, 1));
        }
    }
}

/// A tower keeps its colour until a bar closes beyond the far end of the box before it.
class Tower {
public:
    void Draw(CQXDC& dc, const Rect& body, bool up)
    {
        const auto box = [&](int y1, int y2, bool rising) {
            dc.FrameRect({body.left, std::min(y1, y2), body.right, std::max(y1, y2) + 1},
                         (rising ? BarColors::Up() : BarColors::Down()).line);
        };
        const int top = body.top;
        const int bottom = body.bottom - 1;
        if (!m_rising || *m_rising == up) {
            if (m_rising)
                box(top, bottom, up);
            m_rising = up;
            m_top = top;
            m_bottom = bottom;
        } else if (*m_rising) {
            box(m_top, std::min(bottom, m_bottom), true);
            if (bottom > m_bottom) {
                box(m_bottom + 1, bottom, false);
                m_rising = false;
            }
            m_bottom = bottom;
            m_top = std::min(m_top, bottom);
        } else {
            box(std::max(top, m_top), m_bottom, false);
            if (top < m_top) {
                box(top, m_top - 1, true);
                m_rising = true;
            }
            m_top = std::min(top, m_bottom);
            m_bottom = std::max(top, m_bottom);
        }
    }

private:
    std::optional<bool> m_rising;
    int m_top = 0;
    int m_bottom = 0;
};

BarShape ShapeOf(const SeriesWindow& window, int index, const KLineRecord& record)
{
    BarShape bar{window.X(index), window.Y(record.high), window.Y(record.low), window.Y(record.open),
                 window.Y(record.close)};
    bar.body = window.Body(index, bar.open, bar.close);
    return bar;
}

/// Half the pixels that one unit of volume takes up when the bars of the window share the plot's width.
double HalfWidthPerVolume(const SeriesWindow& window, const KLineDataSet& set)
{
    double total = 0;
    for (int index = window.first; index < window.End(); ++index)
        total += set.records[index].volume;
    return total > 0 ? window.painter.GetPlotRect().Width() / total / 2 : 0;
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

void DrawKLineSeries(CQXDC& dc, const SeriesWindow& window, const KLineDataSet& set, ChartKind kind,
                     const BarRecolor& recolor)
{
    const CanvasState state(dc);
    const double halfPerVolume = kind == ChartKind::EquiVolume ? HalfWidthPerVolume(window, set) : 0;
    Tower tower;
    std::optional<BarShape> before;
    for (int index = window.first; index < window.End(); ++index) {
        const KLineRecord& record = set.records[index];
        if (!IsValidBar(record))
            continue;
        const BarShape bar = ShapeOf(window, index, record);
        if (bar == before)
            continue;
        const bool up = kind == ChartKind::OxColumns ? index > 0 && record.close > set.records[index - 1].close
                                                     : set.IsUpBar(index);
        const BarColors own = up ? BarColors::Up() : BarColors::Down();
        const BarColors colors = recolor ? recolor(index, up).value_or(own) : own;
        switch (kind) {
        case ChartKind::Candles: DrawCandle(dc, bar.x, bar.high, bar.low, bar.body, colors); break;
        case ChartKind::Bars: DrawOhlcBar(dc, bar, colors.line); break;
        case ChartKind::CloseLine:
            dc.SelectPen({colors.line});
            if (before)
                dc.DrawLine(before->x, before->close, bar.x, bar.close);
            break;
        case ChartKind::Tower: tower.Draw(dc, bar.body, up); break;
        case ChartKind::EquiVolume:
            DrawWideCandle(dc, bar, TruncateToInt(record.volume * halfPerVolume), colors.line);
            break;
        case ChartKind::OxColumns: DrawOXBar(dc, bar, up, own.line, window.Y(window.painter.GetScale().top)); break;
        case ChartKind::None:
        case ChartKind::NoBars: return;
        }
        before = bar;
    }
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

void DrawSignalMarks(CQXDC& dc, const SeriesWindow& window, const KLineDataSet& set)
{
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
        if (HasOption(Option::ExRightsBackward))
            icons.Draw(dc, SharedIcon::BackwardAdjusted, {x + 3, plot.bottom - 16});
        else if (HasOption(Option::ExRightsAdjust))
            icons.Draw(dc, SharedIcon::ForwardAdjusted, {x - 18, plot.bottom - 16});
        icons.Draw(dc, SharedIcon::ExRightsMark, {x - 8, plot.bottom - 17});
    }
}

void DrawHighLowLabels(CQXDC& dc, const SeriesWindow& window, const MinMaxValue* high, const MinMaxValue* low)
{
    // The label stands 5 pixels right of its bar, or its width + 5 left of the plot's right edge where it would
    // run past it; a leader goes from the bar's price, which a small plus marks.
    constexpr int kLabelGap = 5;
    constexpr int kPointMark = 2;
    const CanvasState state(dc);
    dc.SelectFont(SchemeFont(FontId::FigureText));
    const ValueScale& scale = window.painter.GetScale();
    const Rect plot = window.painter.GetPlotRect();
    const bool highlighted = HasOption(Option::HighlightExtremes);
    const Color ink = GetChartBackgroundColor().Reversed();
    dc.SelectPen({ink});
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
        DrawMarkShape(dc, point.x(), point.y(), MarkShape::Plus, kPointMark);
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
