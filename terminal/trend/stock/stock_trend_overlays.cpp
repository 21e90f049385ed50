// Other stocks laid over the price figure of the stock's intraday panel.
#include "trend/stock/stock_trend.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_view.h"
#include "foundation/codes/code_table.h"
#include "trend/figures/price_figures.h"
#include "uikit/dialogs/message_box.h"

namespace kav {
namespace {

// Among the indicator line colours: that of the first overlay, when added and once another has gone.
constexpr int kFirstOverlayColor = 15;
constexpr int kFirstRenumberedColor = 7;

} // namespace

// Returns null when the stock is not laid over the chart. The pointers in m_overlays do not own
// the figures, which are handed to the panel by AddFigure.
CDrawTOverlayTrend* CCutStockTrend::FindOverlay(const StockCode& code) const
{
    const auto found = std::ranges::find_if(
        m_overlays, [&](const CDrawTOverlayTrend* overlay) { return IsSameStockCode(overlay->Code(), code); });
    return found == m_overlays.end() ? nullptr : *found;
}

// Refuses the panel's own stock; TakePendingItem uses the other form to allow it.
CDrawTOverlayTrend* CCutStockTrend::AddOverlay(const StockRecord& stock)
{
    return AddOverlay(stock, false);
}

// Returns the new overlay, the present one if the stock is already shown, or null when refused. It
// sends no request; OverlayStock does that after a success.
CDrawTOverlayTrend* CCutStockTrend::AddOverlay(const StockRecord& stock, bool evenOwnStock)
{
    if (!evenOwnStock && IsSameStockCode(stock.stockCode, m_data.Stock().stockCode))
        return nullptr;
    const int count = static_cast<int>(m_overlays.size());
    // A pending stock holds its place: while one waits, other stocks may fill only kMaxOverlays -
    // 1 places, and the pending one itself passes the limit.
    const bool isPending = m_pendingOverlay && IsSameStockCode(m_pendingOverlay->stockCode, stock.stockCode);
    // The limit counts before anything else, so a full panel refuses even a stock it already shows.
    if (!isPending && count >= kMaxOverlays - (m_pendingOverlay ? 1 : 0)) {
        ShowMessageBox(View() ? View()->GetWindow() : nullptr, "超出最大叠加支数，不能再叠加！", "叠加提示",
                       {.icon = MessageIcon::Warning});
        return nullptr;
    }
    m_scale.SetTrendScaleMode(TrendScale::Mode::SharedPercent);
    if (CDrawTOverlayTrend* known = FindOverlay(stock.stockCode))
        return known;
    auto* overlay = AddFigure(std::make_unique<CDrawTOverlayTrend>(&m_scale, stock, DataForm()));
    // The count was taken before the overlay joins the list, so it is also its index there: the
    // first gets id 0 and the third id 2.
    overlay->SetLine(GetPublicData()->GetLineColorItem(kFirstOverlayColor + count));
    overlay->SetOverlayId(count);
    MapOverlay(overlay);
    // The crosshair and its tips stay on top.
    if (CQXView* view = View(); view && view->GetDrawList().Contains(this)) {
        view->RemoveDrawObject(this);
        RegisterFigure(overlay);
    }
    UpdateFigures();
    m_tickPage = -1;
    ShowPage(0);
    return overlay;
}

// Keeps m_overlays free of null and of two entries for the same stock. The limit on their number
// is up to AddOverlay.
bool CCutStockTrend::MapOverlay(CDrawTOverlayTrend* overlay)
{
    if (!overlay || FindOverlay(overlay->Code()))
        return false;
    m_overlays.push_back(overlay);
    return true;
}

bool CCutStockTrend::OnViewNotify(int event, const StockCode& code)
{
    return event == kStockChosenWithCtrl && OverlayStock(code);
}

bool CCutStockTrend::OverlayStock(const StockCode& code)
{
    const StockRecord* stock = GetStockRecord(code);
    // AddOverlay stands last because it changes the panel; it must not run for an unknown stock or
    // in a style that takes no overlays.
    if (!stock || TestStyle(kOtherThanToday | TrendStyle::NoMenu) || !AddOverlay(*stock))
        return false;
    RequestData();
    return true;
}

void CCutStockTrend::RemoveOverlay(const CDrawTOverlayTrend* overlay)
{
    // The pointer leaves the list before the figure is removed, so the list does not keep one to a
    // removed figure. An overlay not in the list changes nothing.
    if (std::erase(m_overlays, overlay) == 0)
        return;
    MoveCursorTo(-1, -1, View());
    RemoveFigure(overlay);
    // Ids must match list positions again, since AddOverlay uses the list size as the next id. If
    // the middle one of 0, 1 and 2 went without this, the next overlay would get 2 a second time.
    for (int index = 0; CDrawTOverlayTrend * other : m_overlays) {
        other->SetOverlayId(index);
        other->SetLine(GetPublicData()->GetLineColorItem(kFirstRenumberedColor + index++));
    }
    m_scale.SetTrendScaleMode(TrendScale::Mode::Own);
    UpdateFigures();
}

// Forgets the pending stock too, so it cannot come back later. Callers that request data
// themselves pass false.
void CCutStockTrend::RemoveOverlays(bool request)
{
    m_pendingOverlay.reset();
    const bool hadAny = HasOverlays();
    while (HasOverlays())
        RemoveOverlay(m_overlays.back());
    m_scale.SetTrendScaleMode(TrendScale::Mode::Own);
    Invalidate();
    if (hadAny && request && !TestStyle(PanelStyle::TickChart | PanelStyle::MultiDay))
        RequestData();
}

void CCutStockTrend::SetPendingItem(const StockRecord& stock)
{
    if (const CDrawTOverlayTrend* overlay = FindOverlay(stock.stockCode)) {
        // Stored before the removal. RemoveOverlay leaves the pending stock alone, whereas
        // RemoveOverlays would clear it.
        m_pendingOverlay = stock;
        RemoveOverlay(overlay);
    }
}

bool CCutStockTrend::TakePendingItem()
{
    if (!m_pendingOverlay)
        return false;
    // The kept stock goes back over the chart even while it is the panel's own for the moment.
    const bool added = AddOverlay(*m_pendingOverlay, true) != nullptr;
    // Cleared only after AddOverlay, which reads it to let this stock past the limit. It is
    // cleared on failure as well, so there is one attempt.
    m_pendingOverlay.reset();
    if (added)
        SetLayoutRect(m_rect, View());
    return added;
}

void CCutStockTrend::OnOverlayData(const Answer& answer)
{
    for (CDrawTOverlayTrend* overlay : m_overlays) {
        if (IsCodeListAnswer(answer)) {
            if (const std::optional<RealTimeEntry> entry = FindPushedQuote(answer, overlay->Code()))
                overlay->TakeQuote(*entry);
        } else if (answer.head.type == RequestType::OverlayTrend && IsMyAnswer(answer, overlay->GetOwnerValue())) {
            // The old buffers are freed only once the answer has been parsed; an unreadable one
            // leaves the overlay's minutes as they were.
            if (const std::optional<MinuteSeries> day = ParseMinuteSeries(answer.bytes)) {
                overlay->FreeOverlayBuffers();
                overlay->TakeMinutes(*day);
            }
        }
    }
}

/// The overlays' names are the last items of the title row.
CDrawTOverlayTrend* CCutStockTrend::SelectOverlayAt(QPoint pos)
{
    if (!HasOverlays() || IsUnit())
        return nullptr;
    // With a title, a price and an average ahead of two overlays there are five items, so the
    // overlays start at index 3.
    const auto first = std::ssize(Legend().items) - std::ssize(m_overlays);
    for (int index = 0; CDrawTOverlayTrend * overlay : m_overlays) {
        const Rect entry = m_priceFigure->LegendItemRect(static_cast<int>(first) + index++);
        // Packs the left edge into the low 16 bits and the width into the high ones: left 40 and
        // width 60 give 60 * 65536 + 40 = 3932200.
        const auto packed = std::uint32_t(entry.left & 0xFFFF) | std::uint32_t(entry.Width()) << 16;
        if (!entry.IsEmpty() && overlay->HitTestLegend(packed, pos.x(), pos.y())) {
            Invalidate();
            return overlay;
        }
    }
    return nullptr;
}

} // namespace kav
