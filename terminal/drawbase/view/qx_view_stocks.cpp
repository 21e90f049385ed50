// The stock and period of a view's page, and the stocks it pages through.
#include "drawbase/view/qx_view.h"

#include "drawbase/view/main_host.h"
#include "foundation/codes/code_table.h"
#include "foundation/time/periods.h"

#include <algorithm>
#include <array>

namespace kav {
namespace {

// The flag word of a chart page: the period in its low half, and above it how the chart is laid out.
constexpr std::uint32_t kUnitLayout = 1u << page_flags::kChartKindShift;
constexpr std::uint32_t kPageLayout = 3u << page_flags::kChartKindShift;

constexpr std::array kPeriodCycle{Period::Minute1,  Period::Minute5,  Period::Minute15,
                                  Period::Minute30, Period::Minute60, Period::Day,
                                  Period::Week,     Period::Month,    Period::Multi};

// Moves `step` places round the cycle, one either way as called here. Adding `count` before the
// remainder keeps it from going negative: a step of -1 from Minute1 gives (0 - 1 + 9) % 9 = 8,
// Multi, and +1 from Multi gives (8 + 1 + 9) % 9 = 0, Minute1. A period outside the cycle becomes
// Day whichever way the step goes.
int StepPeriod(int period, int step)
{
    const auto found = std::ranges::find(kPeriodCycle, static_cast<Period>(period));
    if (found == kPeriodCycle.end())
        return static_cast<int>(Period::Day);
    const auto count = std::ssize(kPeriodCycle);
    return static_cast<int>(kPeriodCycle[(found - kPeriodCycle.begin() + step + count) % count]);
}

} // namespace

// The registry's entry for the current panel comes first. Without one the view's own page answers,
// and its stock is brought up to date on the way, so this getter writes to `m_page`.
PageParam CQXView::GetCurrentPageParam()
{
    if (const PanelEntry* entry = GetPanelRegistry().FindByPanel(m_currentPanel))
        return entry->CurrentPage();
    if (const StockRecord* stock = GetCurrentStock())
        m_page.stock = stock->stockCode;
    return m_page;
}

void CQXView::SetPeriod(int period)
{
    // A special style drops the old high byte; otherwise that byte is kept and the page layout is
    // set in it.
    const std::uint32_t layout =
        HasSpecialStyle() ? kUnitLayout : (m_page.flags & page_flags::kHighByteMask) | kPageLayout;
    // Cutting the period to 16 bits keeps the sign bits of a negative value out of the layout
    // above it.
    m_page.flags = layout | static_cast<std::uint16_t>(period);
    // Going back must not return to the period with which the panel was opened.
    if (m_currentPanel)
        GetPanelRegistry().SetFlags(*m_currentPanel, m_page.flags);
}

int CQXView::GetPeriod() const
{
    return static_cast<int>(m_page.LowFlagByte());
}

int CQXView::NextPeriod(std::optional<int> period) const
{
    return StepPeriod(period.value_or(GetPeriod()), 1);
}

int CQXView::PreviousPeriod(std::optional<int> period) const
{
    return StepPeriod(period.value_or(GetPeriod()), -1);
}

// Without a main host not even the kind changes. With one, a kind that has no index record still
// becomes the page's kind, while the stock stays as it was.
void CQXView::SetIndexPage(PageKind pageKind)
{
    if (!GetMainHost())
        return;
    m_page.kind = pageKind;
    if (const StockRecord* index = GetIndexStockRecord(static_cast<int>(pageKind)))
        m_page.stock = index->stockCode;
}

// The order matters: a current panel has the last word, even when it answers null, so the
// fallbacks serve only a view without a panel. There a report or table with its own list gives the
// listed stock, and otherwise the page's stock is looked up with the default stock as fallback.
const StockRecord* CQXView::GetCurrentStock() const
{
    if (m_currentPanel)
        return m_currentPanel->GetStockInfo();
    if ((IsPanelKind(PanelKind::Report) || IsPanelKind(PanelKind::Table)) && HasOwnStockList())
        return GetListedStock();
    return GetStockRecord(m_page.stock, Fallback::DefaultStock);
}

// Returns the size of the whole vector, not the number added: three entries become 4, or stay 3
// when there is no current stock.
int CQXView::AppendCurrentStock(std::vector<const StockRecord*>& stocks) const
{
    if (const StockRecord* stock = GetCurrentStock())
        stocks.push_back(stock);
    return static_cast<int>(stocks.size());
}

bool CQXView::ChangeStock(const StockRecord& stock)
{
    if (m_currentPanel)
        m_currentPanel->SetStockInfo(stock);
    // The page keeps the code as well, since GetCurrentStock falls back on it when there is no
    // panel.
    m_page.stock = stock.stockCode;
    return true;
}

void CQXView::BroadcastStock(const StockRecord& stock)
{
    BroadcastToPanels78(stock);
}

bool CQXView::BroadcastToPanels78(const StockRecord& stock)
{
    m_drawList.ForEach([&](CQXBase& object) { object.ChangeStock(stock); });
    return true;
}

std::vector<const StockRecord*> CQXView::GetOverlayStocks() const
{
    // The cast gives null both without a panel and for a panel of another type, so either case
    // ends in an empty list.
    const auto* panel = dynamic_cast<const IndicatorPanel*>(GetCurrentPanel());
    return panel ? panel->GetOverlayStocks() : std::vector<const StockRecord*>();
}

// Takes the list to page through and returns the position in it. An `index` of -1 asks for a
// search for the page's stock; if that fails the position stays -1, which GetPageStockList and
// NextPageStock take as having no list. Other positions are stored unchecked.
int CQXView::SetPageStockList(const PageParam& page, std::vector<StockCode> stocks, int index)
{
    if (stocks.empty() && GetMainHost()) {
        // A copy, so that the caller's page keeps its flags while the host expands the market.
        PageParam market = page;
        market.flags = static_cast<std::uint32_t>(PageFamily::Market);
        for (const StockRecord* stock : GetMainHost()->ExpandPageToStocks(market))
            stocks.push_back(stock->stockCode);
    }
    m_pageStocks = std::move(stocks);
    m_pageStockIndex = index;
    // The search runs to the end, so of duplicates the last one counts.
    for (int at = 0; index == -1 && at < std::ssize(m_pageStocks); ++at) {
        if (NormalizedCodeKey(m_pageStocks[at]) == NormalizedCodeKey(page.stock))
            m_pageStockIndex = at;
    }
    return m_pageStockIndex;
}

std::vector<StockCode> CQXView::GetPageStockList() const
{
    return m_pageStockIndex < 0 ? std::vector<StockCode>() : m_pageStocks;
}

void CQXView::FreePageStockList()
{
    m_pageStocks.clear();
    m_pageStockIndex = -1;
}

const StockRecord* CQXView::NextPageStock(const StockRecord* stock, bool forward)
{
    // A negative position hides the list even when stocks are stored.
    const int count = m_pageStockIndex < 0 ? 0 : static_cast<int>(m_pageStocks.size());
    // Stocks that have left the code table are passed over.
    for (int tries = count; tries > 0; --tries) {
        // The position is first held to the list's end, then moved; going back adds count - 1
        // instead of subtracting. With five stocks, back from 0 gives (0 + 4) % 5 = 4, and forward
        // from a stored 9 gives (4 + 1) % 5 = 0. It also moves over stocks that are skipped, and
        // the last try comes round to the starting stock.
        m_pageStockIndex = (std::min(m_pageStockIndex, count - 1) + (forward ? 1 : count - 1)) % count;
        if (const StockRecord* next = GetStockRecord(m_pageStocks[m_pageStockIndex]))
            return next;
    }
    // Reached with no list, or when none of its stocks is found; the host then names the neighbour
    // of `stock`.
    const CWekMainHost* host = GetMainHost();
    if (!stock || !host)
        return nullptr;
    return forward ? host->NextStock(stock->stockCode) : host->PreviousStock(stock->stockCode);
}

} // namespace kav
