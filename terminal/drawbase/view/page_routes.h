#pragma once

#include "drawbase/export.h"

#include "drawbase/view/panel_factory.h"

#include <optional>

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

/// The windows other than charts that a page can open; the page views provide them.
enum class PageWindow {
    QuoteReport,
    MarketTabReport,
    DetailTable,
    AnalysisReport,
    SubKindReport,
    Ranking,
    CompositeRanking,
    MultiChart,
    Information,
};

/// How a kind of page is shown: in a panel, in another window, or by nothing at all.
struct PageRoute {
    PanelKind panelKind = PanelKind::None;
    std::optional<PanelSlot> slot = {};
    std::optional<PageWindow> window = {};
};

/// None for an unknown page kind.
std::optional<PageRoute> FindPageRoute(const PageParam& page);
/// Whether the page is about one stock, which the code table must know.
bool PageNeedsStock(PageKind kind);
/// Changes the page to the kind that suits its stock: an index has trend and K-line pages of its own.
void FitPageToStock(PageParam& page, const StockRecord& stock, bool keepIndexOnTrend);

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
