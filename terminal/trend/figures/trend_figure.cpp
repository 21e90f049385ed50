/*
 * Keeps the slot window, layout, legend and mouse lookup that trend figures share, and leaves the
 * scale and the lines to overrides. SetTrendData() stores a pointer to the caller's data, sizes
 * the window, calls FitScale() and asks for a repaint. Draw() then goes through RedrawPlot(),
 * which fetches a plot with a fresh Axis() and hands it to DrawSeries(). The data is not owned and
 * must outlive its use here.
 */
#include "trend/figures/trend_figure.h"

#include "chart/objects/cut_base.h"
#include "chart/painter/figure_painter.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"
#include "foundation/codes/market_info.h"

#include <algorithm>

namespace kav {
namespace {

/// How near the mouse must come to a line for its tip.
constexpr int kLineReach = 2;
/// A tick chart labels its axis about this often.
constexpr int kTickColumns = 8;

// The pointers lead into `items`, so that vector must stay alive and unchanged while they are in
// use.
std::vector<const CaptionItem*> Pointers(const std::vector<TrendCaption>& items)
{
    std::vector<const CaptionItem*> pointers;
    for (const TrendCaption& item : items)
        pointers.push_back(&item);
    return pointers;
}

} // namespace

// The result is the number of slots in one grid column, used by SetTrendData() for a single-day
// chart.
int GetDefaultTimeStep(MarketType type)
{
    if (GetMarketKey(type) == kGroupFutures)
        return 120;
    return IsForex(type) || IsForeign(type) ? 240 : 30;
}

TrendCaption TextCaption(const QString& text, Color color)
{
    return {.text = text, .color = color};
}

TrendCaption ValueCaption(const QString& text, double value, int decimals, Color color)
{
    return {.text = text, .value = value, .color = color, .decimals = static_cast<std::int16_t>(decimals)};
}

TrendCaption ValueCaption(const QString& text, double value, int decimals, ColorId color)
{
    return ValueCaption(text, value, decimals, SchemeColor(color));
}

// Raw prices are whole numbers: 12340 with a unit of 1000 is shown as 12.34 at 2 decimals.
TrendCaption PriceCaption(const QString& text, std::int32_t price, const StockRecord& stock, ColorId color)
{
    return ValueCaption(text, double(price) / GetPriceUnit(stock.stockCode), GetPriceDecimals(stock.stockCode), color);
}

ColorId ChangeColor(std::int32_t price, std::int32_t reference)
{
    return price > reference ? ColorId::Up : price < reference ? ColorId::Down : ColorId::Flat;
}

TrendFigure::TrendFigure(const QString& name, TrendSeries mainSeries)
    : CQXMinuteFigure(Rect{}, QMargins{}), m_mainSeries(mainSeries),
      m_painter(std::make_unique<CChartFigurePainter>(*this))
{
    SetName(name);
    ToggleFigureFlag(FigureFlag::Fill);
}

// The order matters: the slot count feeds the tick columns and the zoom window, and FitScale()
// needs m_data and the plot set up. `firstChanged` is only passed on to the fit.
void TrendFigure::SetTrendData(const TrendData& data, int firstChanged)
{
    m_data = &data;
    SetDayPointCount(data.Slots().Capacity());
    m_plot.preOpenSlots = data.PreOpenSlots();
    // Earlier days make this a multi-day plot, with one slot less than the day's points for each
    // day; 0 stands for a single day. With 242 points a day takes 241 slots, and its columns are
    // 120 wide.
    m_plot.slotsPerDay = data.EarlierDayCount() > 0 ? data.DayPoints() - 1 : 0;
    m_plot.slotsPerColumn = GetDefaultTimeStep(data.Market());
    // 400 ticks give columns of 50. The lower bound of 1 keeps fewer than 8 ticks from giving a
    // width of 0.
    if (GetOwner() && GetOwner()->TestStyle(PanelStyle::TickChart))
        m_plot.slotsPerColumn = std::max(1, m_dataCount / kTickColumns);
    else if (m_plot.slotsPerDay > 0)
        m_plot.slotsPerColumn = std::max(1, m_plot.slotsPerDay / 2);
    // Applies the unchanged level again, because the shown share depends on the new slot count.
    SetZoomLevel(m_zoomLevel);
    FitScale(firstChanged);
    m_oldRect = m_rect;
    if (IsVisible())
        Invalidate();
}

void TrendFigure::SetDayPointCount(int count)
{
    m_dataCount = m_plot.slotCount = std::max(count, 0);
    if (m_dataCount == 0)
        m_cursorIndex = -1;
}

// A negative slot leaves the window where it is, and the legend falls back to the last filled
// slot.
void TrendFigure::SetCursorIndex(int slot)
{
    m_cursorIndex = slot;
    if (slot >= 0)
        ShowSlot(slot);
}

// Levels -1 and 0 show everything, and each further level takes away an eighth: level 3 of 240
// slots shows 150. The window then moves to the cursor or, without one, to the last filled slot.
// An empty day passes -1, which ShowSlot() clamps to 0.
void TrendFigure::SetZoomLevel(int level)
{
    m_zoomLevel = std::clamp(level, -1, kMaxZoomLevel);
    const int eighths = 8 - std::max(m_zoomLevel, 0);
    m_plot.shownSlots = std::max(2, m_plot.slotCount * eighths / 8);
    m_plot.firstSlot = 0;
    ShowSlot(m_cursorIndex >= 0 ? m_cursorIndex : (m_data ? Filled() - 1 : 0));
}

// Moves the window no further than needed. With 150 of 240 slots shown from 0, slot 200 moves the
// start to 51 and becomes the last one shown; the start can reach 90 at most. The base class's
// visible range is kept in step.
void TrendFigure::ShowSlot(int slot)
{
    const int shown = m_plot.Shown();
    if (!m_plot.IsShown(slot))
        m_plot.firstSlot = slot < m_plot.firstSlot ? slot : slot - shown + 1;
    m_plot.firstSlot = std::clamp(m_plot.firstSlot, 0, std::max(0, m_plot.slotCount - shown));
    m_firstVisible = m_plot.firstSlot;
    m_visibleCount = shown;
}

// Ends at the filled slots, so callers do not see the unfilled tail. A `first` outside the range
// is clamped, and one past the end gives an empty span. Index 0 of the result is slot `first`,
// which matters to callers that use the index as a slot. Data must be set.
std::span<const std::int32_t> TrendFigure::Values(TrendSeries series, int first) const
{
    return std::span(Data().Slots()[series]).first(Filled()).subspan(std::clamp(first, 0, Filled()));
}

void TrendFigure::SetBands(const TrendBands& bands)
{
    m_plot.Layout(m_rect, bands);
}

void TrendFigure::SetPlotRoom(int rows, int extraTop)
{
    m_plot.fixedRows = rows;
    m_plot.extraTop = extraTop;
    SetBands(m_plot.Bands());
}

// Only stores the choice; neither the layout nor the screen is renewed here.
void TrendFigure::SetScaleLabels(bool left, bool right)
{
    m_plot.leftLabels = left;
    m_plot.rightLabels = right;
}

void TrendFigure::RecalAxisScalePos()
{
    SetBands(m_plot.Bands());
}

// From here on RedrawPlot() leaves the frame, grid and time axis to the figure below, and the
// legend moves to the right half of its band.
void TrendFigure::LayOver(const TrendFigure& below)
{
    m_laidOver = true;
    SetBands(below.m_plot.Bands());
    if (m_rect != below.GetRect())
        MoveRect(below.GetRect(), View());
}

int TrendFigure::PriceRows() const
{
    // Works on a copy of m_plot instead of GetPlot(): that calls Axis(), which in a stock figure
    // asks for PriceRows() again and would recurse without end.
    TrendPlot plot = m_plot;
    plot.axis.reference = 0;
    return plot.Rows();
}

// The axis is worked out on each call and put into the copy only, so a changed scale shows at once
// and m_plot.axis is not the place to read it.
TrendPlot TrendFigure::GetPlot() const
{
    TrendPlot plot = m_plot;
    if (m_data)
        plot.axis = Axis();
    return plot;
}

// The height comes from the main series named in the constructor, whatever else the figure draws.
std::optional<QPoint> TrendFigure::PointOfSlot(int slot) const
{
    if (!m_data || slot < 0 || slot >= Filled())
        return std::nullopt;
    return QPoint(SlotX(slot), GetPlot().ValueY(Values(m_mainSeries)[slot]));
}

DataPoint TrendFigure::PointToIndexValue(QPoint pos) const
{
    return {double(SlotAt(pos.x())), GetPlot().ValueAt(pos.y())};
}

QPoint TrendFigure::IndexValueToPoint(DataPoint point) const
{
    // The cast drops a fraction, so an index of 12.9 lands on slot 12.
    return {SlotX(static_cast<int>(point.index)), GetPlot().ValueY(point.value)};
}

int TrendFigure::IndexAtPoint(int x, int, int) const
{
    return m_plot.slotCount > 0 ? SlotAt(x) : -1;
}

DataTipTexts TrendFigure::AxisTextsAt(int y) const
{
    const TrendPlot plot = GetPlot();
    if (y < plot.Box().top || y >= plot.Box().bottom)
        return {};
    const std::optional<CursorValueTexts> texts = FormatCursorValueText(plot.GetAxisFrame(), y, SchemeTextWidth);
    if (!texts)
        return {};
    // With a reference and both scales, the left shows the value and the right the percentage, or
    // the value if valuesOnRight is set. Without a reference the right side speaks only when there
    // is no left scale.
    const bool right = plot.Bands().rightScale && (plot.axis.reference || !plot.Bands().leftScale);
    const bool percent = plot.axis.reference && !plot.Bands().valuesOnRight;
    return {.leftValue = plot.Bands().leftScale ? texts->value : QString(),
            .rightValue = right ? (percent ? texts->percent : texts->value) : QString()};
}

bool TrendFigure::OnRangeSelected(QPoint from, QPoint to, ZoomKind)
{
    if (!m_rangeHandler || !HasData())
        return false;
    const int first = GetFirstShown();
    // Limits the choice to slots both shown and filled: a window of 150 from slot 51 with 180
    // filled ends at 179. The test below also guarantees the valid bounds that std::clamp needs.
    const int end = std::min(first + GetShownCount(), Filled());
    if (end <= first)
        return false;
    const auto slotAt = [&](QPoint pos) { return std::clamp(SlotAt(pos.x()), first, end - 1); };
    // Taken by value: the pair of references that std::minmax gives for two values would name dead temporaries.
    const auto [firstSlot, lastSlot] = std::minmax({slotAt(from), slotAt(to)});
    // A drag within one slot is no range; the figure is repainted and the handler is not called.
    if (firstSlot == lastSlot) {
        Invalidate();
        return false;
    }
    return m_rangeHandler(firstSlot, lastSlot, {to.x(), std::max(from.y(), to.y())});
}

// Compares the mouse with the line's height at the slot under it, not with the stretch between two
// points. `texts` is written only on a hit, so calls can be chained with || and the first line
// within reach wins.
bool TrendFigure::TipOnLine(DataTipTexts& texts, const QString& title, TrendSeries series, QPoint pos) const
{
    const int slot = SlotAt(pos.x());
    if (!m_data || slot < 0 || slot >= Filled())
        return false;
    const TrendPlot plot = GetPlot();
    const std::int32_t value = Values(series)[slot];
    if (std::abs(plot.ValueY(value) - pos.y()) > kLineReach)
        return false;
    texts.title = title;
    texts.text = plot.ValueText(value);
    return true;
}

// The line tools come after the series and are clipped to the whole figure, not to the plot. The
// legend is drawn here for printing only; on screen DrawOverlay() does it, so it appears once
// either way.
void TrendFigure::Draw(CQXDC& dc, CQXView* view)
{
    if (!m_data || !IsVisible() || m_plot.Box().IsEmpty())
        return;
    RedrawPlot(dc);
    const CanvasState state(dc);
    dc.IntersectClip(m_rect);
    DrawLineTools(dc, view);
    if (dc.IsPrinting())
        DrawLegendRow(dc);
}

void TrendFigure::RedrawPlot(CQXDC& dc)
{
    if (!m_data || !IsVisible() || m_plot.Box().IsEmpty())
        return;
    const CanvasState state(dc);
    dc.IntersectClip(m_rect);
    dc.SetBkMode(BackgroundMode::Transparent);
    const TrendPlot plot = GetPlot();
    // The frame is painted first because its background would cover anything drawn before it; the
    // series come last, over grid and scales.
    if (!m_laidOver) {
        DrawPlotFrame(dc, plot);
        plot.DrawGrid(dc);
    }
    if (!m_laidOver || m_scalesWhenLaidOver)
        plot.DrawScales(dc);
    if (const CQXBase* panel = GetOwner(); panel && !m_laidOver) {
        // On a time chart the last label asks for the closing time; tick charts use the packed
        // form throughout.
        const TimeTextKind kind = panel->TestStyle(PanelStyle::TickChart) ? TimeTextKind::Packed : TimeTextKind::Time;
        plot.DrawTimeAxis(dc, [&](int slot, bool last) {
            return panel->GetTipText(slot, last && kind == TimeTextKind::Time ? TimeTextKind::ClosingTime : kind);
        });
    }
    {
        // The slots outside a zoomed window lie beside the plot.
        const CanvasState window(dc);
        dc.IntersectClip(plot.Box());
        DrawSeries(dc, plot);
    }
}

void TrendFigure::DrawPlotFrame(CQXDC& dc, const TrendPlot& plot) const
{
    // The painter stands over the plot itself while it frames it; the legend row places it anew.
    m_painter->SetPlacement(m_rect, plot.Box());
    m_painter->BeginDraw(dc);
    m_painter->DrawRoundFrame(SchemeColor(ColorId::Background), SchemeColor(ColorId::OuterFrameEdge));
    m_painter->EndDraw();
}

void TrendFigure::DrawOverlay(CQXDC& dc, CQXView*)
{
    if (IsVisible() && !dc.IsPrinting())
        DrawLegendRow(dc);
}

// A legend source takes precedence and works even without data. A cursor past the filled slots
// falls back to the last of them, and with nothing filled OwnLegend() receives -1, which overrides
// must accept.
TrendLegend TrendFigure::GetLegendRow() const
{
    if (m_legendSource)
        return m_legendSource();
    if (!m_data)
        return {};
    return {OwnLegend(m_cursorIndex >= 0 && m_cursorIndex < Filled() ? m_cursorIndex : Filled() - 1)};
}

CChartFigurePainter& TrendFigure::LegendPainter() const
{
    // The row stands in the band above the plot; a figure that lies over another has the right half of it.
    const Rect band = m_plot.LegendBand();
    const Rect box = m_plot.Box();
    const int left = m_laidOver ? band.Center().x() - 1 : box.left;
    m_painter->SetPlacement(m_rect,
                            {left, band.bottom + 1, std::max(left, box.right), std::max(band.bottom + 1, box.bottom)});
    return *m_painter;
}

// Uses the same painter placement as DrawLegendRow(), so the rectangles for the mouse match the
// drawn row.
std::vector<Rect> TrendFigure::PlaceLegend(const TrendLegend& legend) const
{
    if (m_plot.LegendBand().IsEmpty())
        return {};
    return LegendPainter().GetLegendItemRects(Pointers(legend.items), legend.texts);
}

Rect TrendFigure::LegendItemRect(int index) const
{
    const std::vector<Rect> places = PlaceLegend(GetLegendRow());
    return index >= 0 && index < std::ssize(places) ? places[index] : Rect{};
}

int TrendFigure::LegendItemAt(QPoint pos) const
{
    const std::vector<Rect> places = PlaceLegend(GetLegendRow());
    const auto found = std::ranges::find_if(places, [pos](const Rect& place) { return place.Contains(pos); });
    return found == places.end() ? -1 : static_cast<int>(found - places.begin());
}

void TrendFigure::DrawLegendRow(CQXDC& dc)
{
    if (m_plot.LegendBand().IsEmpty())
        return;
    // Must stay a named local until EndDraw(), since `items` points into it.
    const TrendLegend legend = GetLegendRow();
    const std::vector<const CaptionItem*> items = Pointers(legend.items);
    CChartFigurePainter& painter = LegendPainter();
    const CanvasState state(dc);
    dc.SetBkMode(BackgroundMode::Transparent);
    painter.BeginDraw(dc);
    if (legend.texts)
        painter.DrawLegendTexts(items);
    else
        painter.DrawLegendItems(items);
    painter.EndDraw();
}

} // namespace kav
