// The stock's intraday panel: its figures, its stock and its display kind.
#include "trend/stock/stock_trend.h"

#include "chart/indicator/tech_analysis_obj.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/settings/side_files.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_view.h"
#include "foundation/codes/market_info.h"
#include "platform/archive.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "trend/data/trend_statistics.h"
#include "trend/figures/line_figures.h"
#include "trend/figures/price_figures.h"
#include "trend/figures/volume_figure.h"

namespace kav {
namespace {

constexpr int kPriceWeight = 2;
/// Where the open interest shares the lower area, the volume starts this much lower, below its legend row.
constexpr int kVolumeBelowOpenInterest = 20;

} // namespace

CCutStockTrend::CCutStockTrend(const Rect& rect, CQXView* view, const StockRecord& stock, std::uint32_t style)
    : TrendPanel(rect, view)
{
    InitFields();
    AddStyle(style);
    SetName("[分时走势]");
    m_requestTimer.setSingleShot(true);
    connect(&m_requestTimer, &QTimer::timeout, this, &CCutStockTrend::ShowTrendTimer);
    m_fundItems.SetDefaultIds({TrendDataItemMap::kCostLine, TrendDataItemMap::kRecentCostLine,
                               TrendDataItemMap::kNoItem, TrendDataItemMap::kNoItem});
    // The figure below the order-book lines shows the fund's own lines, its cost lines.
    m_fundItems.AddItems({TrendDataItemMap::kCostLine, TrendDataItemMap::kRecentCostLine});
    SetStockInfo(stock);
    CreateSubCharts();
    ResetForStock();
    ShowKind(HasOpenInterest() && !TestStyle(TrendStyle::HistoryDay) ? TrendKind::OpenInterest : TrendKind::Volume);
}

void CCutStockTrend::InitFields()
{
    m_kind = TrendKind::Volume;
    m_overlays.clear();
    m_pendingOverlay.reset();
    m_extraDays = 0;
    m_historyDate = 0;
    m_tickPage = -1;
    m_selectedSlots.reset();
}

void CCutStockTrend::CreateSubCharts()
{
    m_priceFigure = AddFigure(std::make_unique<CDrawTStockTrend>(&m_scale));
    m_priceFigure->SetLegend([this] { return Legend(); });
    if (View() && View()->IsPanelMode(PanelMode::History))
        m_priceFigure->SetName("[历史分时走势]");

    const auto add = [this](TrendKind kind, auto figure) {
        figure->Show(false);
        m_subCharts[kind] = AddFigure(std::move(figure));
    };
    add(TrendKind::Volume, std::make_unique<CDrawTVolume>());
    add(TrendKind::VolumeRatio, std::make_unique<CDrawTVolumeRatio>());
    add(TrendKind::OpenInterest, std::make_unique<CDrawTTotalHold>());
    add(TrendKind::FundItems, std::make_unique<CDrawTStockTrend>(nullptr, &m_fundItems));
    add(TrendKind::BuySellForce, std::make_unique<CDrawTBuySellForce>());
    add(TrendKind::BigNetVolume, std::make_unique<CDrawTBigNetVolume>());
    add(TrendKind::BigAmount, std::make_unique<CDrawTBigAmount>());
    add(TrendKind::RetailCount, std::make_unique<CDrawTRetailCount>());

    const auto offer = [this](int firstSlot, int lastSlot, QPoint at) { return OfferRange(firstSlot, lastSlot, at); };
    m_priceFigure->SetRangeHandler(offer);
    for (const auto& [kind, figure] : m_subCharts)
        figure->SetRangeHandler(offer);
}

void CCutStockTrend::ShowKind(TrendKind kind)
{
    m_kind = m_subCharts.contains(kind) ? kind : TrendKind::Volume;
    // The open interest is a line over the volume sticks.
    const bool overVolume = m_kind == TrendKind::OpenInterest;
    m_subCharts[TrendKind::OpenInterest]->Show(overVolume);
    m_priceFigure->SetItems(m_kind == TrendKind::FundItems ? &m_items : nullptr);
    SetRows({{m_priceFigure, kPriceWeight}, {m_subCharts[overVolume ? TrendKind::Volume : m_kind]}});
}

void CCutStockTrend::PlaceCompanions()
{
    TrendFigure& volume = *m_subCharts[TrendKind::Volume];
    TrendFigure& openInterest = *m_subCharts[TrendKind::OpenInterest];
    openInterest.LayOver(volume);
    // The lower row as the layout made it, taken while the lowered volume still stands for it: a second pass would
    // otherwise lower the volume again from where the first left it.
    const Rect lowerRow = RowCount() > 0 ? RowArea(RowCount() - 1) : Rect{};
    m_loweredVolume = {};
    if (openInterest.IsVisible()) {
        // The open interest fills the lower area; the volume stands in it below the open interest's legend row.
        const Rect area = m_lowerArea = lowerRow;
        openInterest.MoveRect(area, View());
        Rect lowered = area;
        lowered.top = std::min(area.top + kVolumeBelowOpenInterest, area.bottom);
        volume.MoveRect(lowered, View());
        m_loweredVolume = lowered;
    }
    // The open interest labels the right band with its own scale, the volume keeps the left; with one band
    // the volume's labels stay, as two scales in one band would overwrite each other.
    const TrendBands bands = volume.GetPlot().Bands(); // the plot is a value made for the call
    const bool shared = openInterest.IsVisible() && bands.leftScale && bands.rightScale;
    volume.SetScaleLabels(true, !shared);
    openInterest.SetScaleLabels(false, shared);
    ForEachOverlayRect();
}

Rect CCutStockTrend::RowArea(std::size_t index) const
{
    const Rect rect = TrendPanel::RowArea(index);
    return !m_loweredVolume.IsEmpty() && rect == m_loweredVolume ? m_lowerArea : rect;
}

void CCutStockTrend::ForEachOverlayRect()
{
    for (CDrawTOverlayTrend* overlay : m_overlays)
        overlay->LayOver(*m_priceFigure);
}

void CCutStockTrend::ForEachOverlayCursor(int slot)
{
    for (CDrawTOverlayTrend* overlay : m_overlays)
        overlay->SetCursorIndex(slot);
}

void CCutStockTrend::ForEachOverlayRange(int zoomLevel)
{
    for (CDrawTOverlayTrend* overlay : m_overlays)
        overlay->SetZoomLevel(zoomLevel);
}

bool CCutStockTrend::ShowPage(int step)
{
    const int page = m_tickPage < 0 ? 0 : m_tickPage + step;
    // The figures show every slot of the chart, and the zoom keys narrow that window, so a tick chart has
    // one page.
    constexpr int kLastPage = 0;
    if (page < 0 || page > kLastPage || page == m_tickPage)
        return false;
    m_tickPage = page;
    ResetZoom();
    return true;
}

bool CCutStockTrend::HasOpenInterest() const
{
    return IsFuturesOrForeign(m_data.Market()) && !IsFundLikeFutures(m_data.Market());
}

bool CCutStockTrend::ShowsBigOrders() const
{
    return m_kind >= TrendKind::BigNetVolume && m_kind <= TrendKind::RetailCount;
}

void CCutStockTrend::SetDisplayKind(TrendKind kind, bool request)
{
    if (!View())
        return;
    if (!m_subCharts.contains(kind) || kind == TrendKind::FundItems)
        kind = TrendKind::Volume;
    if (!TestStyle(TrendStyle::HistoryDay) && (kind == TrendKind::Volume || kind == TrendKind::OpenInterest))
        kind = HasOpenInterest() ? TrendKind::OpenInterest : TrendKind::Volume;
    ShowKind(kind);
    AnnounceKind(kind);
    // The big-order series come with their own registration, so showing one always asks for it.
    if (ShowsBigOrders())
        RequestDataSlot();
    else if (request && (kind == TrendKind::BuySellForce || kind == TrendKind::OpenInterest))
        RequestData();
}

void CCutStockTrend::RequestDataSlot()
{
    RequestData();
}

TrendKind CCutStockTrend::KindOfNewPanel(int pageKind) const
{
    if (TestStyle(TrendStyle::HistoryDay))
        return TrendKind::Volume;
    if (IsFuturesOrForeign(m_data.Market()))
        return TrendKind::OpenInterest;
    const auto kind = static_cast<TrendKind>(pageKind & 0xFF);
    return kind >= TrendKind::BuySellForce && kind <= TrendKind::FundItems ? kind : TrendKind::Volume;
}

void CCutStockTrend::OnPanelOpened(const PanelSetup& setup)
{
    if (!setup.isNew) {
        // Another page was in front: today is asked for again, also beside earlier days.
        if (!SetStock(setup.stock) && !TestStyle(PanelStyle::History | TrendStyle::HistoryDay))
            m_data.MarkDayOutdated();
        SetDisplayKind(static_cast<TrendKind>(setup.period & 0xFF), false);
        return;
    }
    // A new panel starts in the kind of its page; a futures or foreign page always shows the open interest.
    const TrendKind kind = KindOfNewPanel(setup.period);
    ShowKind(kind);
    if (kind == TrendKind::OpenInterest)
        AnnounceKind(kind);
}

bool CCutStockTrend::SetStock(const StockRecord& stock)
{
    const CWekMainHost* host = GetMainHost(View());
    if (!host)
        return false;
    const bool changed = stock != m_data.Stock() || (host && host->IsReloading());
    const MarketType before = m_data.Market();
    AnnounceStock(stock);
    if (!changed)
        return false;
    RemoveStyle(PanelStyle::MultiDay);
    m_extraDays = 0;
    RemoveOverlay(FindOverlay(stock.stockCode));
    ResetForStock();
    if (!IsSameMarket(before, m_data.Market()) ||
        (IsFutures(before) && GetMarketKey(before) != GetMarketKey(m_data.Market())))
        SetDisplayKind(TrendKind::Volume, false);
    return true;
}

StockTrendData::Form CCutStockTrend::DataForm() const
{
    if (TestStyle(PanelStyle::TickChart))
        return StockTrendData::Form::Ticks;
    const bool preOpen = IsDomesticSubtype6(GetStockInfo()->stockCode.marketType) && !TestStyle(kOtherThanToday);
    return preOpen ? StockTrendData::Form::WithPreOpen : StockTrendData::Form::Minutes;
}

void CCutStockTrend::ResetForStock()
{
    // The link that a web page handed the charts is done with once another stock shows.
    TradeLink link;
    CPublicData::LoadTradeLink(&link);
    if (!link.code.isEmpty() && !IsTradeLinkOf(link, GetStockInfo()->stockCode))
        CPublicData::SaveTradeLink(nullptr, true);
    m_data.Reset(*GetStockInfo(), DataForm(), m_historyDate);
    // The price figure shows the lines of the item table up to the IOPV; those after it are the fund's own.
    for (TrendDataItemMap::Id id = 0; id < TrendDataItemMap::kItemCount; ++id) {
        if (TrendDataItemMap& items = id <= TrendDataItemMap::kIopv ? m_fundItems : m_items; items.Contains(id))
            items.ToggleItem(id);
    }
    for (TrendDataItemMap* items : {&m_items, &m_fundItems}) {
        items->ResizeAll(m_data.Slots().Capacity());
        items->ClearAll();
    }
    m_indicatorRecords.clear();
    m_indicatorSource.Clear();
    m_scale.Restart();
    m_selectedSlots.reset();
    m_tickPage = -1;
    for (CDrawTOverlayTrend* overlay : m_overlays)
        overlay->Restart(DataForm());
    ResetFigures();
}

void CCutStockTrend::SetHistoryDay(int date)
{
    m_historyDate = std::max(date, 0);
    ResetForStock();
}

std::optional<CCutStockTrend::BarAt> CCutStockTrend::GetBarRecordAt(QPoint pos) const
{
    const int slot = m_priceFigure->SlotAt(pos.x());
    if (slot < 0 || slot >= m_data.Filled())
        return std::nullopt;
    const StockCode& code = m_data.Stock().stockCode;
    return BarAt{m_data.Slots().Value(TrendSeries::Price, slot) / double(GetPriceUnit(code)), code};
}

void CCutStockTrend::BuildIndicatorRecords(int from)
{
    const int filled = m_data.Filled();
    from = std::clamp(from, 0, filled);
    m_indicatorRecords.resize(filled);
    for (int slot = from; slot < filled; ++slot) {
        const std::int32_t price = m_data.Slots().Value(TrendSeries::Price, slot);
        m_indicatorRecords[slot] = {.date = GetTipText(slot, TimeTextKind::Digits).toUInt(),
                                    .open = price,
                                    .high = price,
                                    .low = price,
                                    .close = price,
                                    .volume =
                                        std::uint32_t(std::max(0, m_data.Slots().Value(TrendSeries::Volume, slot)))};
    }
    const StockCode& code = m_data.Stock().stockCode;
    m_indicatorSource.SetStockInfo(code, Period::Minute1);
    m_indicatorSource.LoadDayRecords(m_indicatorRecords, {.volume = m_data.LotSize(), .price = GetPriceUnit(code)});
    for (TrendFigure* figure : {static_cast<TrendFigure*>(m_priceFigure), m_subCharts[TrendKind::Volume]}) {
        if (CTechAnalysisObj* indicator = figure->GetIndicator())
            indicator->Recalc(m_indicatorSource);
    }
}

Rect CCutStockTrend::InfoMarkArea() const
{
    constexpr int kBelowThePlot = 17;
    Rect area = m_priceFigure->GetFigurePlotRect();
    area.bottom += kBelowThePlot;
    return area;
}

void CCutStockTrend::ShowTrendTimer()
{
    DelayedRequestTimerProc(m_requestTimer, this);
}

ExportResult CCutStockTrend::Export(const QString& path, ExportKind kind)
{
    if (kind == ExportKind::Picture)
        return TrendPanel::Export(path, kind);
    const auto timeText = [this](int slot) { return GetTipText(slot, TimeTextKind::Digits); };
    if (GetStockInfo() && GetMainHost(View()) &&
        SaveFile(path, ToGbk(FormatMinuteTable(m_data, kind != ExportKind{}, timeText))))
        return ExportResult::Done;
    if (View())
        View()->ShowMessage("保存失败");
    return ExportResult::Failed;
}

void CCutStockTrend::Serialize(ArchiveWriter& out) const
{
    TrendPanel::Serialize(out);
    out.I32(static_cast<std::int32_t>(m_items.Items().size()));
    for (const auto& [id, values] : m_items.Items())
        out.U16(id);
}

void CCutStockTrend::Deserialize(ArchiveReader& in)
{
    TrendPanel::Deserialize(in);
    for (std::int32_t left = in.I32(); left > 0; --left) {
        const TrendDataItemMap::Id id = in.U16();
        if (!in.Ok())
            break;
        m_items.AddItems({id});
    }
    if (!GetStockInfo())
        SetStockInfo(m_data.Stock());
    ResetForStock();
}

} // namespace kav
