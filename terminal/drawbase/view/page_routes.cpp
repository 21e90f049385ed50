/*
 * Decides how a page is shown and which kind of page suits a stock. The lookup scans a fixed table
 * for the page's kind, copies the route found there and adjusts the copy by the page's flags. The
 * other two functions judge a kind partly by its place between two others, so they depend on the
 * order in which PageKind declares its values.
 */
#include "drawbase/view/page_routes.h"

#include "foundation/codes/code_table.h"

#include <algorithm>
#include <vector>

namespace kav {
namespace {

constexpr std::uint32_t kTrendDisplayFlags = 0x30;
constexpr std::uint32_t kEmptyInfoPage = 104;

struct RouteRow {
    std::vector<PageKind> pageKinds;
    PageRoute route;
};

// Built on the first call and shared from then on. The first row that lists a kind wins, so a kind
// belongs in one row only. The blank kinds have a row with an empty route: they are known and show
// nothing, while a kind without a row yields no route at all.
const std::vector<RouteRow>& Routes()
{
    using enum PageKind;
    static const std::vector<RouteRow> rows{
        {{IndexTrend, ShanghaiTrend, ShanghaiATrend, ShanghaiBTrend, ShenzhenCompositeTrend, ShenzhenTrend,
          ShenzhenATrend, ShenzhenBTrend, OtherIndexTrend},
         {PanelKind::IndexTrend, PanelSlot::Level2Trend}},
        {{ShanghaiLead, ShenzhenLead}, {PanelKind::IndexLead, PanelSlot::Level2Trend}},
        {{ShanghaiIndicator1, ShanghaiIndicator2, ShanghaiIndicator3, ShenzhenIndicator1, ShenzhenIndicator2,
          ShenzhenIndicator3},
         {PanelKind::IndexAdlBbi, PanelSlot::IndexAdlBbi}},
        {{ShanghaiMultiIndex}, {PanelKind::MultiIndex, PanelSlot::MulIndexA}},
        {{ShenzhenMultiIndex}, {PanelKind::MultiIndex, PanelSlot::MulIndexB}},
        {{BothIndices}, {PanelKind::MultiIndex, PanelSlot::ShSzIndex}},
        {{IndexKLine}, {PanelKind::IndexKLine, PanelSlot::KLine}},
        {{StockTrend, StockTrendVariant1, StockTrendVariant2}, {PanelKind::Trend, PanelSlot::Trend}},
        {{StockKLine}, {PanelKind::KLine, PanelSlot::KLine}},
        {{StarField}, {PanelKind::StarField, PanelSlot::StarField}},
        {{Gann}, {PanelKind::Gann, PanelSlot::Gann}},
        {{MultiStockPane}, {PanelKind::Report, PanelSlot::RightBasicInfo}},
        {{TradeDetail, PriceVolume, TickDetail, BarDetail, IndexMinuteDetail, IndexFiveMinuteDetail, OrderHistory},
         {PanelKind::Report, {}, PageWindow::DetailTable}},
        {{QuoteReport, AHReport, DdeToday, DdeMultiDay, BlockReport, BlockStockReport},
         {PanelKind::Report, {}, PageWindow::QuoteReport}},
        {{MarketTabReport}, {PanelKind::Report, {}, PageWindow::MarketTabReport}},
        {{IndicatorSort, StrengthReport, IntervalReport, SelectionResult, HotBlocks},
         {PanelKind::Report, {}, PageWindow::AnalysisReport}},
        {{SubKindReport}, {PanelKind::Report, {}, PageWindow::SubKindReport}},
        {{Ranking}, {PanelKind::Table, {}, PageWindow::Ranking}},
        {{Information}, {PanelKind::None, {}, PageWindow::Information}},
        {{MultiChart}, {PanelKind::None, {}, PageWindow::MultiChart}},
        {{Blank, BlankReport}, {}},
    };
    return rows;
}

bool IsTrendPage(PageKind kind)
{
    return kind == PageKind::StockTrend || kind == PageKind::StockTrendVariant1 || kind == PageKind::StockTrendVariant2;
}

} // namespace

std::optional<PageRoute> FindPageRoute(const PageParam& page)
{
    const auto row = std::ranges::find_if(
        Routes(), [&](const RouteRow& candidate) { return std::ranges::count(candidate.pageKinds, page.kind) > 0; });
    if (row == Routes().end())
        return std::nullopt;
    PageRoute route = row->route;
    // Only the low byte of the flags tells the two rankings apart; higher bits do not matter.
    if (route.window == PageWindow::Ranking &&
        page.LowFlagByte() == (page_flags::kCompositeRanking & page_flags::kLowByteMask))
        route.window = PageWindow::CompositeRanking;
    // Without its window this route is as empty as that of a blank page, yet it still counts as
    // found.
    if (route.window == PageWindow::Information && page.flags == kEmptyInfoPage)
        route.window.reset();
    return route;
}

bool PageNeedsStock(PageKind kind)
{
    const bool isList = (kind >= PageKind::QuoteReport && kind <= PageKind::SubKindReport) ||
                        (kind >= PageKind::TradeDetail && kind <= PageKind::OrderHistory);
    return !isList && kind != PageKind::Information && kind != PageKind::StarField && kind != PageKind::MultiChart &&
           kind != PageKind::Ranking && kind != PageKind::BlockReport && kind != PageKind::BlockStockReport;
}

// A K-line page follows its stock both ways: StockKLine with an index becomes IndexKLine, and
// IndexKLine with an ordinary stock becomes StockKLine. The other changes are made for an index
// alone, so IndexTrend with an ordinary stock stays IndexTrend.
void FitPageToStock(PageParam& page, const StockRecord& stock, bool keepIndexOnTrend)
{
    const bool isIndex = stock.stockCode.IsIndex();
    const bool isIndexPage = page.kind >= PageKind::IndexTrend && page.kind <= PageKind::BothIndices;
    if (page.kind == PageKind::IndexKLine || page.kind == PageKind::StockKLine) {
        page.kind = isIndex ? PageKind::IndexKLine : PageKind::StockKLine;
    } else if (IsTrendPage(page.kind)) {
        if (isIndex && !keepIndexOnTrend)
            page.kind = static_cast<PageKind>(GetStockPageKind(stock.stockCode));
    } else if (isIndex && !isIndexPage && page.kind != PageKind::Gann) {
        page.kind = static_cast<PageKind>(GetStockPageKind(stock.stockCode));
        // If the new kind is a trend page of stocks, it gets the two display bits added and keeps
        // its other flags.
        if (IsTrendPage(page.kind))
            page.flags |= kTrendDisplayFlags;
    }
}

} // namespace kav
