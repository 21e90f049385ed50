// The stocks that are laid over the main one.

#include "chart/figure/draw_tech_kline.h"
#include "chart/indicator/tech_analysis_obj.h"
#include "chart/kline/cut_tech_analysis.h"
#include "chart/kline/panel/figure_stack.h"
#include "chart/objects/figure_group.h"
#include "chart/objects/series_scan.h"
#include "chart/painter/figure_painter.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_view.h"
#include "foundation/codes/code_table.h"
#include "uikit/dialogs/message_box.h"

namespace kav {
namespace {

// The stock waiting in m_pendingOverlay takes one of these places too: with one waiting and two
// laid over, another is refused.
constexpr int kMaxOverlays = 3;

// Any market other than Shanghai gets the Shenzhen index.
const StockRecord* GetReferenceIndex(const StockCode& code)
{
    const bool shanghai = GetMarketKey(code.marketType) == kMarketShanghai;
    return GetIndexStockRecord(int(shanghai ? PageKind::ShanghaiTrend : PageKind::ShenzhenTrend));
}

} // namespace

// Checks neither the limit nor whether the stock is laid over already, so callers must do that
// first. The data set comes before the figure, which is built on it, and the new chart takes over
// the main chart's kind.
CDrawTechKLine& CCutTechAnalysis::AddOverlayFigure(const StockCode& code, const CDrawTechKLine& target)
{
    KLineDataSet& set = m_feed.AddOverlay(code);
    CDrawTechKLine& figure = m_stack->Add("KLINE", set, &target);
    figure.AddStyle(FigureStyle::Overlay);
    auto& chart = static_cast<CTechAnalysisKLine&>(*figure.GetIndicator());
    chart.SetChartKind(GetMainChartKind());
    // The colour goes by the data set's id; an id without an entry leaves the chart with the
    // colour it has.
    if (const ColorProperty* item = GetPublicData()->GetLineColorItem(set.id))
        chart.SetColorEntry(LineStyle{.id = qint16(item->id), .color = item->color.Stored()});
    return figure;
}

// True only when a figure was added. Answering no to the question about percent still adds the
// stock, on the scale in use.
bool CCutTechAnalysis::AddOverlayStock(const StockRecord& stock, std::int32_t targetFigure)
{
    if (!m_stack->Find(targetFigure) || m_feed.Main().Count() == 0 || IsOverlaid(stock))
        return false;
    QWidget* window = View() ? View()->GetWindow() : nullptr;
    // The stock that waits to be laid over the next one is always let in.
    const bool pending = m_pendingOverlay && IsSameStockCode(m_pendingOverlay->stockCode, stock.stockCode) &&
                         m_pendingOverlay->name == stock.name;
    if (!pending && m_feed.OverlayCount() + HasPendingItem() >= kMaxOverlays) {
        ShowMessageBox(window, "超出最大叠加支数，不能再叠加！", "叠加提示", {.icon = MessageIcon::Warning});
        return false;
    }

    // Answers go on arriving while the question stands, so nothing is half done by then.
    const QPointer<CQXBase> self = this;
    const StockCode code = stock.stockCode;
    // The question is put only while the main chart shows values, and never for the waiting stock.
    const bool toPercent = !pending && m_stack->Main()->GetPainter()->TestStyle(PainterStyle::ShowValues) &&
                           AskYesNo(window, "是否切换到百分比坐标?", "提示", MessageIcon::Warning);
    // The panel, the target or the stock's absence may have changed during the question, so all
    // three are tested again. `self` comes first because the other tests read members, and the
    // target is looked up by id, not kept as a pointer.
    if (!self || !m_stack->Find(targetFigure) || m_feed.FindDataSetByCode(code))
        return false;
    // Has to precede AddOverlayFigure, which copies the main chart's kind: the first overlay and
    // the main chart both become candles.
    if (!HasOverlays())
        SetMainChartKind(ChartKind::Candles);
    CDrawTechKLine& figure = AddOverlayFigure(code, *m_stack->Find(targetFigure));
    if (toPercent) {
        m_stack->Group(m_stack->MainRegion())->ClearMemberPainterFlags(PainterStyle::ShowValues);
        figure.ModifyPainterStyle(0, PainterStyle::ShowValues);
    }
    OnFiguresChanged();
    RequestData();
    return true;
}

// Fits the overlays to a new main stock. If B is laid over and becomes the main stock, its overlay
// is removed and B waits; on a later change to C it is laid over again, once no data set has its
// code.
void CCutTechAnalysis::AdaptOverlays(const StockRecord& stock)
{
    if (m_bCompact) {
        // Compact panels carry the market's index as their one overlay. The test below keeps an
        // index from being laid over itself.
        DeleteOverlayFigures();
        const StockRecord* index = GetReferenceIndex(stock.stockCode);
        if (index && !m_feed.FindDataSetByCode(index->stockCode))
            AddOverlayFigure(index->stockCode, *m_stack->Main());
        return;
    }
    // Comes before the loop because there is room for one waiting stock: a new one set below would
    // replace it.
    TakePendingItem();
    for (CDrawTechKLine* figure : m_stack->All()) {
        const KLineDataSet* set = m_feed.FindDataSetById(figure->GetFigureIndex());
        if (set != &m_feed.Main() && IsSameStockCode(set->code, stock.stockCode)) {
            // Set before the removal, or RemoveFigureAndData could find neither an overlay nor a
            // waiting stock and switch the main region back to values.
            SetPendingItem(stock);
            RemoveFigureAndData(*figure);
        }
    }
}

bool CCutTechAnalysis::TakePendingItem()
{
    if (!m_pendingOverlay || m_feed.FindDataSetByCode(m_pendingOverlay->stockCode))
        return false;
    // The exchange empties the member before the figure is added, while the record taken out lives
    // until the end of the statement, so the code passed by reference stays valid.
    AddOverlayFigure(std::exchange(m_pendingOverlay, std::nullopt)->stockCode, *m_stack->Main());
    return true;
}

void CCutTechAnalysis::RemoveFigureAndData(CDrawTechKLine& figure)
{
    // Both pointers are dropped before the figure goes, so neither is left pointing at it.
    if (m_pActiveFigure == &figure)
        m_pActiveFigure = nullptr;
    if (m_pHitFigure == &figure)
        m_pHitFigure = nullptr;
    // Read now, as the figure must not be used after Remove.
    const int setId = figure.GetFigureIndex();
    m_stack->Remove(figure);
    // Percent is needed only to compare stocks, so the main region shows values again when the
    // last overlay is gone and none waits.
    if (m_feed.TakeOverlay(setId) && !HasOverlays() && !HasPendingItem())
        m_stack->Group(m_stack->MainRegion())->SetMemberPainterFlags(PainterStyle::ShowValues);
}

void CCutTechAnalysis::DeleteOverlayFigures()
{
    m_pendingOverlay.reset();
    for (const CDrawTechKLine* figure : m_stack->All()) {
        if (!figure->HasFigureIndex(0))
            DeleteFigure(figure->GetId());
    }
}

bool CCutTechAnalysis::IsOverlaid(const StockRecord& stock) const
{
    return m_feed.FindDataSetByCode(stock.stockCode) != nullptr;
}

bool CCutTechAnalysis::IsOverlayIdUsed(int id) const
{
    // The first set is the main stock's and is skipped. Only the low 16 bits are compared, so
    // 65537 matches an id of 1.
    const std::vector<KLineDataSet*> sets = m_feed.Sets();
    return std::any_of(sets.begin() + 1, sets.end(),
                       [id](const KLineDataSet* set) { return std::uint16_t(set->id) == std::uint16_t(id); });
}

// An overlay whose code has no stock record is left out, so the list can be shorter than the
// number of overlays.
std::vector<const StockRecord*> CCutTechAnalysis::GetOverlayStocks() const
{
    std::vector<const StockRecord*> stocks;
    for (const KLineDataSet* set : m_feed.Sets()) {
        if (const StockRecord* stock = set == &m_feed.Main() ? nullptr : GetStockRecord(set->code))
            stocks.push_back(stock);
    }
    return stocks;
}

// Measures each stock against its own reference price, which puts different price levels on one
// percent scale. A range of 19 to 22 with a reference of 20 gives -5 and 10. False, with both
// bounds 0, only when the main region has no figures.
bool CCutTechAnalysis::ComputeRegionValueRange(double& max, double& min) const
{
    max = 0;
    min = 0;
    const FigureStack::Figures figures = m_stack->Region(m_stack->MainRegion());
    if (figures.empty())
        return false;
    ValueBounds bounds;
    for (const CDrawTechKLine* figure : figures) {
        const CTechAnalysisObj& chart = *figure->GetIndicator();
        const double reference = figure->GetReferencePrice();
        // Leaves out indicators and charts without a range. A missing, zero or negative reference
        // would make the quotient meaningless.
        if (!chart.IsMainChart() || chart.GetRange().IsEmpty() || !IsSeriesValue(reference) || reference <= 0)
            continue;
        for (const double price : {chart.GetRange().minimum, chart.GetRange().maximum})
            bounds.Include((price / reference - 1) * 100);
    }
    // Without a chart that has a range the scale keeps its usual bounds.
    if (bounds.IsEmpty())
        bounds = {CCutBase::GetScaleBottom(), CCutBase::GetScaleTop()};
    max = bounds.maximum;
    min = bounds.minimum;
    return true;
}

bool CCutTechAnalysis::ResetPercentScale()
{
    // These bounds stand while the main chart shows values.
    m_dPercentMax = 50.0;
    m_dPercentMin = -50.0;
    const CDrawTechKLine* main = m_stack->Main();
    if (!main || !main->GetPainter() || main->GetPainter()->TestStyle(PainterStyle::ShowValues))
        return false;
    return ComputeRegionValueRange(m_dPercentMax, m_dPercentMin);
}

ValueBounds CCutTechAnalysis::GetPercentBounds() const
{
    double max = 0;
    double min = 0;
    // The base class is named outright because this class's GetScaleTop and GetScaleBottom call
    // GetPercentBounds and would recurse without end.
    if (!ComputeRegionValueRange(max, min))
        return {CCutBase::GetScaleBottom(), CCutBase::GetScaleTop()};
    return {min, max};
}

double CCutTechAnalysis::GetScaleTop() const
{
    return GetPercentBounds().maximum;
}

double CCutTechAnalysis::GetScaleBottom() const
{
    return GetPercentBounds().minimum;
}

} // namespace kav
