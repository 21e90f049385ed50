/*
 * Keeps one plot's window of bars, cursor and value scale in step with a shared set of records.
 * New data passes through SetData, which recalculates the indicator, and SetFirstVisible, which
 * clamps the window and takes the value range; ApplyScale then hands the result to the painter.
 * Figures stacked in a region take the first one as leader, and signals borrow its price range.
 * The indicator holds one value range at a time, so code that needs the range on screen must read
 * it before asking for the range of all records. The pan mode relies on this order.
 */
#include "chart/figure/draw_tech_kline.h"

#include "chart/kline/kline_data_set.h"
#include "chart/objects/cut_base.h"
#include "chart/objects/figure_group.h"
#include "chart/objects/series_scan.h"
#include "chart/painter/chart_figure_painter.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_view.h"
#include "formula/language/expression.h"

namespace kav {

namespace {

constexpr int kRowHeight = 54;
/// A parameter of this size or more is no number of bars that the request should add.
constexpr double kLongestLookBack = 360;

} // namespace

CDrawTechKLine::CDrawTechKLine(const QString& formulaName, FormulaKind kind, KLineDataSet& set,
                               const CDrawTechKLine* copyFrom)
    : CQXMinuteFigure({}, {}), m_set(&set), m_indicator(CreateIndicator(formulaName))
{
    // A K-line figure starts with its scale on the left and a title band, and takes the grid colours of the day
    // charts.
    auto painter = std::make_unique<CChartFigurePainter>(*this);
    painter->ModifyStyle(PainterStyle::LeftScale | PainterStyle::TopBand | PainterStyle::ShowValues, ~0U);
    painter->SetHorzDivisions(1);
    painter->SetVertDivisions(0);
    painter->SetColorSlot(PainterColor::GridVertical, ColorId::KLineGridVertical);
    painter->SetColorSlot(PainterColor::GridHorizontal, ColorId::KLineGridHorizontal);
    painter->SetScale({});
    SetPainter(std::move(painter));
    m_figureFlags = FigureFlag::KLine;
    m_dataCount = 0;
    m_rowHeight = kRowHeight;
    m_indicator->SetFigure(this);
    // A main chart draws the records themselves and has no formula to load.
    if (!m_indicator->IsMainChart())
        m_indicator->SetFormulaByName(formulaName, kind);
    SetFigureIndex(set.id);
    SetFigureName(m_indicator->GetName());
    SetZoomLevel(kDefaultZoomLevel, nullptr);
    // Copied after the default zoom level is set, which would otherwise replace these values. The
    // window and cursor are taken unchecked here; SetData later holds them to the number of
    // records.
    if (copyFrom) {
        m_zoomLevel = copyFrom->m_zoomLevel;
        m_barStep = copyFrom->m_barStep;
        m_bodyWidth = copyFrom->m_bodyWidth;
        m_fitAll = copyFrom->m_fitAll;
        m_panning = copyFrom->m_panning;
        m_scrollExtent = copyFrom->m_scrollExtent;
        m_scrollTop = copyFrom->m_scrollTop;
        m_scrollBottom = copyFrom->m_scrollBottom;
        m_valuePerPixel = copyFrom->m_valuePerPixel;
        m_firstVisible = copyFrom->m_firstVisible;
        m_cursorIndex = copyFrom->m_cursorIndex;
    }
}

CDrawTechKLine::~CDrawTechKLine() = default;

// Takes ownership of the new indicator; null leaves the present one in place.
void CDrawTechKLine::SetIndicator(std::unique_ptr<CTechAnalysisObj> indicator, CQXView* view)
{
    if (!indicator)
        return;
    // The selection has to be carried over before the next line destroys the old indicator.
    indicator->SetSelected(m_indicator->IsSelected());
    m_indicator = std::move(indicator);
    m_indicator->SetFigure(this);
    // The selected line was a line of the old indicator and may have no counterpart in the new
    // one.
    GetPainter()->ClearSelectedLine();
    SetFigureName(m_indicator->GetName());
    SetData(view);
}

bool CDrawTechKLine::ShowsFormula(const CExpression& formula, bool exact) const
{
    // The same formula object matches in either mode. Without `exact` an equal name is enough,
    // regardless of case, so "macd" matches "MACD".
    return m_indicator->GetExpression() == &formula ||
           (!exact && m_indicator->GetName().compare(formula.name, Qt::CaseInsensitive) == 0);
}

const CDrawTechKLine& CDrawTechKLine::GetLeader() const
{
    return GetLeader(GetRegionFigures(this));
}

const CDrawTechKLine& CDrawTechKLine::GetLeader(std::span<CQXMinuteFigure* const> regionFigures) const
{
    // An empty region, or a first figure of another type, makes this figure its own leader, so
    // callers always get a usable reference.
    const auto* leader = regionFigures.empty() ? nullptr : dynamic_cast<const CDrawTechKLine*>(regionFigures.front());
    return leader ? *leader : *this;
}

bool CDrawTechKLine::IsOverlayFigure() const
{
    return &GetLeader() != this;
}

bool CDrawTechKLine::IsFinanceMode() const
{
    return m_set->host && m_set->host->GetMode() == KLineMode::Finance;
}

bool CDrawTechKLine::FeedsCostDistribution() const
{
    return IsObjectId(FixedId::MainFigure) && m_set->host && View() && !View()->IsCompactPage() &&
           HasOption(Option::CostFollowsCursor);
}

void CDrawTechKLine::InvalidateCostFigure() const
{
    // The host is looked up only for a figure that feeds the cost distribution; for others this
    // call does nothing.
    const CWekMainHost* host = FeedsCostDistribution() ? GetMainHost(View()) : nullptr;
    if (CQXBase* figure = host ? host->GetCostFigure() : nullptr; figure && figure->IsVisible())
        figure->Invalidate();
}

void CDrawTechKLine::SetMainReferenceFlag(bool shown)
{
    const CCutBase* panel = GetPanel();
    const auto* main = panel ? dynamic_cast<CQXMinuteFigure*>(panel->FindFigureById(FixedId::MainFigure)) : nullptr;
    if (CTechAnalysisObj* indicator = main ? main->GetIndicator() : nullptr)
        indicator->SetDisplayed(shown);
}

bool CDrawTechKLine::IsUpBar(int index) const
{
    return m_set->IsUpBar(index);
}

void CDrawTechKLine::SetSelected(bool selected)
{
    m_indicator->SetSelected(selected);
    InvalidateOverlay();
}

void CDrawTechKLine::SetTitle(const QString& title)
{
    if (!m_indicator->IsMainChart())
        return;
    LineProperty& property = m_indicator->Property();
    // An explicit title wins, then the name from the stock info, then the name kept by the data
    // set.
    if (!title.isEmpty())
        property.title = title;
    else
        property.title = GetStockInfo() ? GetStockInfo()->GetName() : m_set->GetStockName();
    property.SetFlag(LineProperty::ShowTitle);
}

void CDrawTechKLine::SetData(CQXView* view, std::optional<int> first)
{
    m_dataCount = m_set->Count();
    // A cursor past the end is taken away: with 200 records left, index 250 becomes -1.
    if (m_cursorIndex >= m_dataCount)
        m_cursorIndex = -1;
    if (!m_indicator->IsMainChart())
        m_indicator->Recalc(m_set->source);
    // When all records must fit, the bar step depends on their number, so the layout comes before
    // the window is set.
    if (m_fitAll)
        RecalAxisScalePos();
    // Called even if the window does not move, because this is where the value range and the scale
    // are worked out for the new data.
    SetFirstVisible(view, first && !m_panning ? *first : m_firstVisible);
}

void CDrawTechKLine::RecalcIndicator(CQXView* view)
{
    if (!m_indicator->IsMainChart())
        m_indicator->Recalc(m_set->source);
    // The value range is read from the recalculated lines, so it has to follow Recalc, and
    // ApplyScale has to follow both.
    m_indicator->CalcValueRange(m_set->records, m_firstVisible, GetShownEnd());
    ApplyScale();
    Invalidate(view);
}

void CDrawTechKLine::NotifyIndicator(const QString& key)
{
    m_indicator->LoadParams(key);
}

void CDrawTechKLine::OnDragHook(int handle, CQXView* view)
{
    if (handle == kLineToolHandle && GetActiveLineTool())
        return CQXMinuteFigure::OnDragHook(handle, view);
    // The figure may have no view yet; the dialog then gets no parent window.
    QWidget* window = View() ? View()->GetWindow() : nullptr;
    if (!m_indicator->EditParams(window))
        return;
    if (!m_indicator->IsMainChart())
        m_indicator->Recalc(m_set->source);
    m_indicator->CalcValueRange(m_set->records, m_firstVisible, m_dataCount);
    ApplyScale();
    Invalidate(view);
}

void CDrawTechKLine::SetDataCount(int count)
{
    CQXMinuteFigure::SetDataCount(count);
    if (count == 0)
        m_cursorIndex = -1;
}

void CDrawTechKLine::NotifyUpdate(CQXView* view, const UpdateHint& hint)
{
    if (hint.kind == UpdateHint::Kind::Layout) {
        // A layout change leaves the indicator's values as they are, so the bars are laid out
        // again without a recalculation.
        RecalAxisScalePos();
    } else if (!m_indicator->IsMainChart() && (!hint.formula || ShowsFormula(*hint.formula, false))) {
        // The formula is loaded again under its own name before SetData calculates with it. A hint
        // without a formula reaches every indicator that is not a main chart; one with a formula
        // is matched by name as well, since an edited formula may be another object.
        m_indicator->SetFormulaByName(m_indicator->GetName(), m_indicator->Property().Kind());
        SetData(view);
    }
}

int CDrawTechKLine::GetReferencePrice() const
{
    // Bars without valid prices are skipped. GetValueScale uses this open as the base of the
    // percentage scale.
    for (int index = m_firstVisible; index < GetVisibleEnd(); ++index) {
        if (const KLineRecord* record = m_set->At(index); record && IsValidBar(*record))
            return record->open;
    }
    return kNoValue;
}

void CDrawTechKLine::SetFirstVisible(CQXView* view, int first)
{
    const int previous = m_firstVisible;
    // The inner max keeps the upper bound at 0 or more when there are no records; std::clamp is
    // undefined if its bounds are reversed. With 300 records the first bar lies in 0 to 299.
    m_firstVisible = std::clamp(first, 0, std::max(m_dataCount - 1, 0));
    // The time axis counts its positions from the first bar in view.
    GetPainter()->SetHorzScale(-1, -1, -1, m_firstVisible, -1, -1, -1);
    if (m_panning && m_scrollExtent != 0 && m_firstVisible == previous) {
        // New data under a window that stays: the vertical scroll is kept, over the range of all records as it now is.
        m_indicator->CalcValueRange(m_set->records, 0, m_set->Count());
        m_indicator->UpdateExtremes(m_set->records, m_firstVisible, GetShownEnd());
        const ValueBounds history = m_indicator->GetScaleBounds();
        // Held at 1 or more because an extent of 0 would switch the scroll off. A range of 100 at
        // 0.25 per pixel is 400 pixels high.
        m_scrollExtent = std::max(static_cast<int>((history.maximum - history.minimum) / m_valuePerPixel), 1);
        ApplyScale();
    } else {
        UpdateValueRange();
    }
    InvalidateCostFigure();
    if (view)
        Invalidate(view);
}

void CDrawTechKLine::ShowWindowRange(int first)
{
    // Held inside the records like every other move of the window: a page back from the start would read before them.
    m_firstVisible = std::clamp(first, 0, std::max(m_dataCount - 1, 0));
    UpdateValueRange();
    if (!m_panning)
        SetValueRange(GetMinValue().value, GetMaxValue().value);
    InvalidateCostFigure();
}

int CDrawTechKLine::GetBarsWanted()
{
    int lookBack = 0;
    for (const CDrawTechKLine* figure : GetPanelFigures())
        lookBack = std::max(lookBack, figure->GetIndicator()->GetMaxParam(kLongestLookBack));
    // A window of 120 bars and a look-back of 60 with 150 records loaded give 30. The result is
    // negative when there are more records than needed.
    return m_visibleCount + lookBack - m_dataCount;
}

void CDrawTechKLine::Scroll(CQXView* view, int value, ZoomKind kind)
{
    switch (kind) {
    case ZoomKind::EnterPan: {
        // The scale stays where it is, within the range of all records.
        m_panning = true;
        // Both ends are read before CalcValueRange replaces the window's range with that of all
        // records; read afterwards, they would make the picture jump to the whole history.
        const double minimum = GetMinValue().value;
        const double maximum = GetMaxValue().value;
        m_indicator->CalcValueRange(m_set->records, 0, m_set->Count());
        m_indicator->UpdateExtremes(m_set->records, m_firstVisible, GetShownEnd());
        SetValueRange(minimum, maximum, kind);
        ApplyScale();
        return;
    }
    case ZoomKind::LeavePan:
        m_panning = false;
        // Cleared before ApplyScale runs, so that the scale comes from the window's own range
        // again.
        ClearVerticalScroll();
        m_indicator->CalcValueRange(m_set->records, m_firstVisible, GetShownEnd());
        ApplyScale();
        return;
    case ZoomKind::ResetScroll:
        // The scale of the pan mode starts again from the window's range.
        UpdateValueRange();
        return;
    case ZoomKind::None:
        // A move of the pan mode keeps the scale; a figure stacked on another takes the range of the new window.
        if (m_panning && !IsOverlayFigure()) {
            // Neither the value range nor the painter's scale is touched, so prices stay at their
            // height while the bars move sideways.
            m_firstVisible = std::clamp(value, 0, std::max(m_dataCount - 1, 0));
            m_indicator->UpdateExtremes(m_set->records, m_firstVisible, GetShownEnd());
            InvalidateCostFigure();
            if (view)
                Invalidate(view);
            return;
        }
        break;
    case ZoomKind::AxisScroll: break;
    // Other kinds of zoom do not move the window, and `value` is ignored for them.
    default: return;
    }
    SetFirstVisible(view, value);
}

bool CDrawTechKLine::SetValueRange(double minimum, double maximum, ZoomKind kind)
{
    const int height = GetFigurePlotRect().Height();
    if (height <= 0)
        return false;
    // A stretch changes the scroll ends elsewhere, so they must survive this call.
    if (kind == ZoomKind::StretchVertical)
        return true;
    // From here on each early return leaves the scroll switched off, with no half-set values.
    ClearVerticalScroll();
    const double perPixel = (maximum - minimum) / height;
    if (perPixel == 0)
        return false;
    // The callers have just taken the indicator's range over all records.
    const ValueBounds history = m_indicator->GetScaleBounds();
    // The history's height in pixels at the scale shown. With 400 pixels for 10 to 110, a pixel is
    // worth 0.25, so a history from 0 to 200 is 800 pixels high.
    m_scrollExtent = static_cast<int>((history.maximum - history.minimum) / perPixel);
    // Truncation gives 0 when the whole history is less than one pixel high; there is nothing to
    // scroll then.
    if (m_scrollExtent == 0)
        return false;
    m_valuePerPixel = perPixel;
    // Both ends are kept in pixels above the value 0: in the same example 10 / 0.25 = 40 and 400 +
    // 40 = 440. ApplyScale multiplies them back into values.
    m_scrollTop = minimum / perPixel;
    m_scrollBottom = height + m_scrollTop;
    return true;
}

// The pan mode itself stays as it is. With an extent of 0 ApplyScale ignores the scroll ends and
// uses the indicator's range, even while panning.
void CDrawTechKLine::ClearVerticalScroll()
{
    m_scrollExtent = 0;
    m_scrollTop = m_scrollBottom = 0;
    m_valuePerPixel = 0;
}

void CDrawTechKLine::MoveCursorTo(int index, CQXView* view)
{
    m_cursorIndex = index;
    // The window moves just far enough to make the cursor its last bar. With 50 bars from 100 on,
    // index 150 moves the start to 101. An index of -1 matches neither branch, so the window
    // stays.
    if (m_visibleCount > 0 && index >= m_firstVisible + m_visibleCount)
        SetFirstVisible(view, index - m_visibleCount + 1);
    else if (index >= 0 && index < m_firstVisible)
        SetFirstVisible(view, index);
    // A figure without height has not been laid out, so there is nothing to redraw.
    if (m_rect.Height() > 0)
        RedrawCursor();
    InvalidateCostFigure();
}

void CDrawTechKLine::RedrawCursor()
{
    if (!IsVisible())
        return;
    // A compact page gets no repaint here, but the previous index is still kept up to date.
    if (const CQXView* view = View(); view && view->HasPage() && view->IsCompactPage()) {
        m_previousCursorIndex = m_cursorIndex;
        return;
    }
    // The title with the values at the cursor is part of the overlay, which clears what the last cursor wrote. It is
    // all of the figure's overlay that follows the cursor, but for a cost distribution drawn over the plot; the
    // crosshair is the panel's. A title may grow to the figure's right edge.
    const Rect title = GetPainter()->GetTitleRect();
    // A cost distribution drawn over the plot changes with the cursor as well, so the title's
    // strip alone would not be enough and the whole overlay is repainted.
    const bool costOverPlot =
        FeedsCostDistribution() && HasOption(Option::CostInMainChart) && m_set->host && m_set->host->IsDailyPeriod();
    if (CQXView* view = View(); view && !costOverPlot && !title.IsEmpty())
        view->InvalidateOverlay(Rect{title.left, title.top, m_rect.right, title.bottom});
    else
        InvalidateOverlay();
    m_previousCursorIndex = m_cursorIndex;
}

void CDrawTechKLine::UpdateValueRange()
{
    m_indicator->CalcValueRange(m_set->records, m_firstVisible, GetShownEnd());
    if (m_panning) {
        // The window's range is shown; the vertical scroll reaches over that of all records.
        const double minimum = GetMinValue().value;
        const double maximum = GetMaxValue().value;
        // Replaces the window's range, which the two values above have already saved.
        // SetValueRange then measures the scroll extent against the range of all records.
        m_indicator->CalcValueRange(m_set->records, 0, m_set->Count());
        m_indicator->UpdateExtremes(m_set->records, m_firstVisible, GetShownEnd());
        SetValueRange(minimum, maximum, ZoomKind::None);
    }
    ApplyScale();
}

FormulaNumber CDrawTechKLine::GetMinValue() const
{
    const std::vector<CQXMinuteFigure*> region = GetRegionFigures(this);
    return {GetValueScale(region, GetLeader(region)).bottom};
}

FormulaNumber CDrawTechKLine::GetMaxValue() const
{
    const std::vector<CQXMinuteFigure*> region = GetRegionFigures(this);
    return {GetValueScale(region, GetLeader(region)).top};
}

ValueScale CDrawTechKLine::GetValueScale(std::span<CQXMinuteFigure* const> region, const CDrawTechKLine& leader) const
{
    const bool isMain = m_indicator->IsMainChart();
    // Signals are placed by the prices of the main chart.
    const CTechAnalysisObj& ranged = m_indicator->HasKind(IndicatorKind::Special) ? *leader.m_indicator : *m_indicator;
    // The figure's own indicator shares its bounds with the region. Borrowed from the leader, for
    // signals, the indicator answers with its own bounds.
    const ValueBounds bounds = ranged.GetFigure() == this ? ranged.GetScaleBounds(region) : ranged.GetScaleBounds();
    // Prices of a main chart are stored as multiples of a divisor; values of other indicators are
    // shown as they are.
    ValueScale scale{bounds.minimum, bounds.maximum, {}, isMain ? m_priceDivisor : 1, m_priceDecimals};

    // For signals `ranged` is the leader's indicator, so they count as on the price scale whenever
    // a main chart leads.
    const bool onPriceScale =
        leader.m_indicator->IsMainChart() && (ranged.IsMainChart() || ranged.IsDrawnOverMainChart());
    if (onPriceScale && GetPanel() && !leader.GetPainter()->TestStyle(PainterStyle::ShowValues)) {
        // Each figure is measured against the first valid open in its own window, so stocks at
        // very different prices can share one percentage scale. Without such an open the plain
        // bounds remain.
        if (const int reference = GetReferencePrice(); reference != kNoValue) {
            scale.bottom = ranged.GetPercentMinValue(reference, GetPanel()->GetScaleBottom());
            scale.top = ranged.GetPercentMaxValue(reference, GetPanel()->GetScaleTop());
            scale.percentBase = ranged.GetPercentValue(reference, 0);
        }
    }
    return scale;
}

void CDrawTechKLine::ApplyScale()
{
    // The figures of the region are looked up once for the leader and the shared scale: a switch of stocks sets the
    // scale of each figure some forty times.
    const std::vector<CQXMinuteFigure*> region = GetRegionFigures(this);
    const CDrawTechKLine& leader = GetLeader(region);
    ValueScale scale = GetValueScale(region, leader);
    // Turns the scroll ends back into values: 40 and 440 pixels at 0.25 each show 10 to 110.
    if (m_panning && m_scrollExtent != 0) {
        // The part of the range of all records that the vertical scroll has reached.
        scale.bottom = m_scrollTop * m_valuePerPixel;
        scale.top = m_scrollBottom * m_valuePerPixel;
    }
    const bool onPriceScale =
        leader.m_indicator->IsMainChart() && (m_indicator->IsMainChart() || m_indicator->IsDrawnOverMainChart() ||
                                              m_indicator->HasKind(IndicatorKind::Special));
    if (onPriceScale && m_set->host) {
        const StretchFactors stretch = m_set->host->GetStretch();
        // Taken once, before either end moves, so that both stretches refer to the same range.
        // From 10 to 110, a bottom factor of 2 raises the lower end by 100 - 50 to 60; a factor of
        // 1 leaves its end alone.
        const double range = scale.top - scale.bottom;
        scale.bottom += range - range / stretch.bottom;
        scale.top -= range - range / stretch.top;
    }
    // Swapped last, because the stretch factors refer to the upright scale. In a flipped figure
    // m_minValue is therefore the larger of the two.
    if (TestFigureFlag(FigureFlag::Flipped))
        std::swap(scale.bottom, scale.top);
    m_minValue = scale.bottom;
    m_maxValue = scale.top;
    m_indicator->SetPainterScale(GetPainter(), scale);
}

} // namespace kav
