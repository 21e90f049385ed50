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

} // namespace

CDrawTechKLine::CDrawTechKLine(const QString& formulaName, FormulaKind kind, KLineDataSet& set,
                               const CDrawTechKLine* copyFrom)
    : CQXMinuteFigure({}, {}), m_set(&set), m_indicator(CreateIndicator(formulaName))
{
    SetPainter(std::make_unique<CChartFigurePainter>(*this));
    m_figureFlags = FigureFlag::KLine;
    m_dataCount = 0;
    m_rowHeight = kRowHeight;
    m_indicator->SetFigure(this);
    if (!m_indicator->IsMainChart())
        m_indicator->SetFormulaByName(formulaName, kind);
    SetFigureIndex(set.id);
    SetFigureName(m_indicator->GetName());
    SetZoomLevel(kDefaultZoomLevel, nullptr);
    if (copyFrom) {
        m_zoomLevel = copyFrom->m_zoomLevel;
        m_barStep = copyFrom->m_barStep;
        m_bodyWidth = copyFrom->m_bodyWidth;
        m_fitAll = copyFrom->m_fitAll;
        m_panning = copyFrom->m_panning;
        m_firstVisible = copyFrom->m_firstVisible;
        m_cursorIndex = copyFrom->m_cursorIndex;
    }
}

CDrawTechKLine::~CDrawTechKLine() = default;

void CDrawTechKLine::SetIndicator(std::unique_ptr<CTechAnalysisObj> indicator, CQXView* view)
{
    if (!indicator)
        return;
    indicator->SetSelected(m_indicator->IsSelected());
    m_indicator = std::move(indicator);
    m_indicator->SetFigure(this);
    GetPainter()->ClearSelectedLine();
    SetFigureName(m_indicator->GetName());
    SetData(view);
}

bool CDrawTechKLine::ShowsFormula(const CExpression& formula, bool exact) const
{
    return m_indicator->GetExpression() == &formula ||
           (!exact && m_indicator->GetName().compare(formula.name, Qt::CaseInsensitive) == 0);
}

const CDrawTechKLine& CDrawTechKLine::GetLeader() const
{
    return GetLeader(GetRegionFigures(this));
}

const CDrawTechKLine& CDrawTechKLine::GetLeader(std::span<CQXMinuteFigure* const> regionFigures) const
{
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
    return IsObjectId(FixedId::MainFigure) && m_set->host && View() && !View()->HasSpecialStyle() &&
           HasOption(Option::CostFollowsCursor);
}

void CDrawTechKLine::InvalidateCostFigure() const
{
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
    if (!title.isEmpty())
        property.title = title;
    else
        property.title = GetStockInfo() ? GetStockInfo()->GetName() : m_set->GetStockName();
    property.SetFlag(LineProperty::ShowTitle);
}

void CDrawTechKLine::SetData(CQXView* view)
{
    m_dataCount = m_set->Count();
    if (m_cursorIndex >= m_dataCount)
        m_cursorIndex = -1;
    if (!m_indicator->IsMainChart())
        m_indicator->Recalc(m_set->source);
    if (m_fitAll)
        RecalAxisScalePos();
    SetFirstVisible(view, m_firstVisible);
}

void CDrawTechKLine::RecalcIndicator(CQXView* view)
{
    if (!m_indicator->IsMainChart())
        m_indicator->Recalc(m_set->source);
    m_indicator->CalcValueRange(m_set->records, m_firstVisible, GetShownEnd());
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
        RecalAxisScalePos();
    } else if (!m_indicator->IsMainChart() && (!hint.formula || ShowsFormula(*hint.formula, false))) {
        m_indicator->SetFormulaByName(m_indicator->GetName(), m_indicator->Property().Kind());
        SetData(view);
    }
}

int CDrawTechKLine::GetReferencePrice() const
{
    for (int index = m_firstVisible; index < GetVisibleEnd(); ++index) {
        if (const KLineRecord* record = m_set->At(index); record && IsValidBar(*record))
            return record->open;
    }
    return kNoValue;
}

void CDrawTechKLine::SetFirstVisible(CQXView* view, int first)
{
    m_firstVisible = std::clamp(first, 0, std::max(m_dataCount - 1, 0));
    UpdateValueRange();
    InvalidateCostFigure();
    if (view)
        Invalidate(view);
}

void CDrawTechKLine::ShowWindowRange(int first)
{
    // Held inside the records like every other move of the window: a page back from the start would read before them.
    m_firstVisible = std::clamp(first, 0, std::max(m_dataCount - 1, 0));
    UpdateValueRange();
    InvalidateCostFigure();
}

int CDrawTechKLine::GetBarsWanted()
{
    int lookBack = 0;
    for (const CDrawTechKLine* figure : GetPanelFigures())
        lookBack = std::max(lookBack, figure->GetIndicator()->GetMaxParam());
    return m_visibleCount + lookBack - m_dataCount;
}

void CDrawTechKLine::Scroll(CQXView* view, int value, ZoomKind kind)
{
    if (kind == ZoomKind::EnterPan || kind == ZoomKind::LeavePan) {
        if (m_panning != (kind == ZoomKind::EnterPan))
            m_scrollBottom = m_scrollTop = 0;
        m_panning = kind == ZoomKind::EnterPan;
    } else if (kind == ZoomKind::ResetScroll) {
        // The scale of the pan mode starts again from the window's range.
        m_scrollBottom = m_scrollTop = 0;
        UpdateValueRange();
        return;
    } else if (kind != ZoomKind::None && kind != ZoomKind::AxisScroll) {
        return;
    }
    SetFirstVisible(view, value);
}

void CDrawTechKLine::MoveCursorTo(int index, CQXView* view)
{
    m_cursorIndex = index;
    if (m_visibleCount > 0 && index >= m_firstVisible + m_visibleCount)
        SetFirstVisible(view, index - m_visibleCount + 1);
    else if (index >= 0 && index < m_firstVisible)
        SetFirstVisible(view, index);
    if (m_rect.Height() > 0)
        RedrawCursor();
    InvalidateCostFigure();
}

void CDrawTechKLine::RedrawCursor()
{
    if (!IsVisible())
        return;
    // The title with the values at the cursor is part of the overlay, which clears what the last cursor wrote.
    InvalidateOverlay();
    m_previousCursorIndex = m_cursorIndex;
}

void CDrawTechKLine::UpdateValueRange()
{
    if (m_panning) {
        m_indicator->CalcValueRange(m_set->records, 0, m_set->Count());
        m_indicator->UpdateExtremes(m_set->records, m_firstVisible, GetShownEnd());
    } else {
        m_indicator->CalcValueRange(m_set->records, m_firstVisible, GetShownEnd());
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
    const ValueBounds bounds = ranged.GetFigure() == this ? ranged.GetScaleBounds(region) : ranged.GetScaleBounds();
    ValueScale scale{bounds.minimum, bounds.maximum, {}, isMain ? m_priceDivisor : 1, m_priceDecimals};

    const bool onPriceScale =
        leader.m_indicator->IsMainChart() && (ranged.IsMainChart() || ranged.IsDrawnOverMainChart());
    if (onPriceScale && GetPanel() && !leader.GetPainter()->TestStyle(PainterStyle::ShowValues)) {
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
    const bool onPriceScale =
        leader.m_indicator->IsMainChart() && (m_indicator->IsMainChart() || m_indicator->IsDrawnOverMainChart() ||
                                              m_indicator->HasKind(IndicatorKind::Special));
    if (onPriceScale && m_set->host) {
        const StretchFactors stretch = m_set->host->GetStretch();
        const double range = scale.top - scale.bottom;
        scale.bottom += range - range / stretch.bottom;
        scale.top -= range - range / stretch.top;
    }
    if (m_panning && (m_scrollBottom != 0 || m_scrollTop != 0)) {
        // Pixels of a vertical drag in the pan mode, in values of the present scale.
        const double perPixel = (scale.top - scale.bottom) / std::max(GetFigurePlotRect().Height(), 1);
        scale.bottom += m_scrollBottom * perPixel;
        scale.top += m_scrollTop * perPixel;
    }
    if (TestFigureFlag(FigureFlag::Flipped))
        std::swap(scale.bottom, scale.top);
    m_minValue = scale.bottom;
    m_maxValue = scale.top;
    GetPainter()->SetScale(scale);
}

} // namespace kav
