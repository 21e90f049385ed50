/*
 * Lays out the lower part of the right-hand column: a title row, a quote table suited to the
 * stock's market, and the panel of the active tab. Choosing a tab creates its panel if needed,
 * lays the set out and then asks for data; a change of stock hands the new one to the title, the
 * current quote table and the tab panels made so far. Quote tables and tab panels are made on
 * first use and kept for later, with `AddPanel` taking the objects over. Until a tab is chosen,
 * layout does nothing.
 */
#include "panels/column/right_bottom.h"

#include "chart/cost/cost_figure.h"
#include "drawbase/view/qx_view.h"
#include "foundation/codes/code_table.h"
#include "panels/distribution/price_distribution.h"
#include "panels/quote/forex_info.h"
#include "panels/quote/futures_info.h"
#include "panels/quote/index_info.h"
#include "panels/quote/stock_info.h"
#include "panels/quote/title_table.h"
#include "panels/quote/trade_detail.h"

#include <algorithm>

namespace kav {
namespace {

using enum RightTab;

constexpr MarketType kIndexFuturesFamily = 0x4660;
constexpr int kShanghaiReference = 17;
constexpr int kShenzhenReference = 26;
constexpr int kBottomMargin = 4;

bool IsTradesTab(RightTab tab)
{
    return tab == Trades || tab == HkTrades || tab == FuturesTrades;
}

bool IsQuoteTab(RightTab tab)
{
    return tab == Quote || tab == FuturesQuote || tab == ForexQuote || tab == Etf;
}

template <typename Panel>
std::unique_ptr<Panel> WithStock(const StockRecord& stock)
{
    auto panel = std::make_unique<Panel>();
    panel->OnStockChanged(stock);
    return panel;
}

} // namespace

CCutRBottom::CCutRBottom(const StockRecord& stock, CQXView* view)
    : CRightPanelSet(stock, view), m_title(AddPanel(std::make_unique<CDrawRTitleTable>())),
      m_lower(
          AddPanel(std::make_unique<CDrawRTradeDetail>(CDrawRTradeDetail::ModeOfMarket(stock.stockCode.marketType))))
{
    SetName("[个股-右小图基本信息]");
    m_lower->AddStyle(TableStyle::RowSelection);
    m_title->SetStocks(stock);
    m_lower->SetStocks(stock);
    ChooseTables();
}

bool CCutRBottom::OffersTab(RightTab tab)
{
    return IsTradesTab(tab) || IsQuoteTab(tab) || tab == Trend || tab == Index || tab == PriceTable ||
           tab == CostDistribution || tab == LongShort || tab == Title;
}

// The order of the tests decides: futures and forex are taken out before the domestic check, and
// an index before `KindOfMarket`, whose remaining kinds fall to the stock table. A market that
// passes none of them gets no upper table.
CCutRBottom::Upper CCutRBottom::UpperOfMarket(MarketType market)
{
    if (IsFuturesOrForeign(market))
        return Upper::Futures;
    if (IsForex(market))
        return Upper::Forex;
    if (!IsDomestic(market))
        return Upper::None;
    if (IsIndexType(market))
        return Upper::Index;
    switch (CDrawRStockInfo::KindOfMarket(market)) {
    case CDrawRStockInfo::Kind::Bond: return Upper::Bond;
    case CDrawRStockInfo::Kind::Fund: return Upper::Fund;
    default: return Upper::Stock;
    }
}

std::unique_ptr<CDrawRTable> CCutRBottom::MakeUpper(Upper kind)
{
    switch (kind) {
    case Upper::Stock: return std::make_unique<CDrawRStockInfo>(CDrawRStockInfo::Kind::Stock);
    case Upper::Bond: return std::make_unique<CDrawRStockInfo>(CDrawRStockInfo::Kind::Bond);
    case Upper::Fund: return std::make_unique<CDrawRStockInfo>(CDrawRStockInfo::Kind::Fund);
    case Upper::Index: return std::make_unique<CDrawRIndexInfo>();
    case Upper::Futures: return std::make_unique<CDrawRFuturesInfo>();
    case Upper::Forex: return std::make_unique<CDrawRForexInfo>();
    case Upper::None: break;
    }
    return nullptr;
}

// A table made for one kind stays in `m_uppers` when the stock changes to another. Only the
// current one is given the stock, so a kept table catches up when its kind comes back.
void CCutRBottom::ChooseTables()
{
    const StockRecord& stock = *GetStockInfo();
    const Upper kind = UpperOfMarket(stock.stockCode.marketType);
    if (kind != Upper::None && !m_uppers.contains(kind))
        m_uppers[kind] = AddPanel(MakeUpper(kind));
    m_upper = kind != Upper::None ? m_uppers[kind] : nullptr;
    if (m_upper)
        m_upper->SetStocks(stock);
}

// On the index tab a Shanghai stock gets the record of `kShanghaiReference` and a stock of another
// market that of `kShenzhenReference`. If the code table has no such record, the page's own stock
// stands in, so the reference is valid either way.
const StockRecord& CCutRBottom::StockOfTab(RightTab tab) const
{
    const StockRecord& own = *GetStockInfo();
    if (tab != Index)
        return own;
    const bool shanghai = GetMarketKey(own.stockCode.marketType) == kMarketShanghai;
    const StockRecord* index = GetIndexStockRecord(shanghai ? kShanghaiReference : kShenzhenReference);
    return index ? *index : own;
}

// Tabs served by the fixed tables, such as the trades list, fall through the choices below and get
// no panel here.
void CCutRBottom::CreateTabPanel()
{
    if (!m_tab || m_tabPanels.contains(*m_tab) || !View())
        return;
    std::unique_ptr<CQXDrawObj> panel;
    if (m_tab == Trend || m_tab == Index)
        panel = MakeSmallTrend(StockOfTab(*m_tab), *View(), m_tab == Trend ? "[商品-右小图势]" : "[个股-右小图指]");
    else if (m_tab == CostDistribution)
        panel = std::make_unique<CCostFigure>();
    else if (m_tab == PriceTable)
        panel = WithStock<CDrawRPriceDistribution>(*GetStockInfo());
    else if (m_tab == LongShort)
        panel = WithStock<CDrawRFuturesPosition>(*GetStockInfo());
    if (panel)
        m_tabPanels[*m_tab] = AddPanel(std::move(panel));
}

CQXDrawObj* CCutRBottom::GetTabPanel() const
{
    if (!m_tab)
        return nullptr;
    if (IsTradesTab(*m_tab))
        return m_lower;
    const auto found = m_tabPanels.find(*m_tab);
    return found != m_tabPanels.end() ? found->second : nullptr;
}

void CCutRBottom::SetActiveTab(RightTab tab)
{
    if (m_tab == tab || !OffersTab(tab))
        return;
    m_tab = tab;
    CreateTabPanel();
    // Layout comes before the request, because the trades list asks for as many rows as fit its
    // rectangle.
    SetLayoutRect(m_rect, View());
    RequestTabData();
    if (IsAttached())
        View()->OnPanelCommand(static_cast<CommandId>(tab), {.source = this, .stock = GetStockInfo()});
}

// A K-line page only fills in a missing tab and leaves a chosen one alone. Another page sets the
// tab that suits the market, unless a tab is already chosen and the set is in history style.
void CCutRBottom::SelectForPageKind(PanelKind kind)
{
    if (View() && View()->HasSpecialStyle())
        return;
    if (kind == PanelKind::KLine) {
        if (!m_tab)
            SetActiveTab(Trend);
    } else if (!m_tab || !TestStyle(PanelStyle::History)) {
        const MarketType market = GetStockInfo()->stockCode.marketType;
        SetActiveTab(GetMarketKey(market) == kIndexFuturesFamily ? Index
                     : IsFuturesOrForeign(market)                ? FuturesTrades
                                                                 : Trades);
    }
}

void CCutRBottom::RequestTabData()
{
    if (View() && !View()->HasSpecialStyle())
        RequestData();
}

void CCutRBottom::ApplyHistoryMode()
{
    const bool history = TestStyle(PanelStyle::History) || (View() && View()->IsPanelMode(PanelMode::History));
    for (CQXDrawObj* panel : GetFigures()) {
        if (dynamic_cast<CCutBase*>(panel))
            continue; // the small charts always show today
        if (history)
            panel->AddStyle(PanelStyle::History);
        else
            panel->RemoveStyle(PanelStyle::History);
    }
}

void CCutRBottom::MakeDataRequest(RequestCycle& cycle)
{
    ApplyHistoryMode();
    cycle.AddStock(GetStockInfo()->stockCode);
    if (m_upper)
        m_upper->MakeDataRequest(cycle);
    if (CQXDrawObj* panel = GetTabPanel()) {
        // A chart takes its stock from the cycle, and the index chart shows another than the page.
        const std::optional<StockRecord> pageStock = std::exchange(cycle.stock, StockOfTab(*m_tab));
        cycle.AddStock(cycle.stock->stockCode);
        panel->MakeDataRequest(cycle);
        cycle.stock = pageStock;
    }
}

bool CCutRBottom::OnStockChanged(const StockRecord& stock)
{
    if (!IsOtherStock(stock))
        return false;
    SetStockInfo(stock);
    m_title->SetStocks(stock);
    // The rows are rebuilt for the new market first, then the stock is put into them.
    m_lower->BuildRows(CDrawRTradeDetail::ModeOfMarket(stock.stockCode.marketType));
    m_lower->SetStocks(stock);
    ChooseTables();
    for (const auto& [tab, panel] : m_tabPanels)
        panel->OnStockChanged(StockOfTab(tab));
    SetLayoutRect(m_rect, View());
    return true;
}

bool CCutRBottom::IsEmbedded() const
{
    return !View() || View()->IsEmbeddedUnit();
}

// `IsEmbedded` is true without a view, so the last test, which uses `View()`, is reached only with
// one. A non-null panel likewise means that `m_tab` is set and may be dereferenced.
bool CCutRBottom::IsMaximized() const
{
    const CQXDrawObj* panel = GetTabPanel();
    return panel && (IsEmbedded() || m_tab == HkTrades || m_maximized.contains(*m_tab) ||
                     panel->TestStyle(PanelStyle::History) || View()->TestViewStyle(ViewStyle::RightTabsMaximised));
}

bool CCutRBottom::SetLayoutRect(const Rect& rect, CQXView* view)
{
    if (!m_tab)
        return false;
    ApplyHistoryMode();
    CQXDrawObj* panel = GetTabPanel();
    CDrawRTable* title = !IsEmbedded() || m_tab == Title ? m_title : nullptr;
    CDrawRTable* upper = m_tab == Title || IsMaximized() ? nullptr : m_upper;
    for (CQXDrawObj* figure : GetFigures())
        figure->Show(figure == title || figure == upper || figure == panel, view);

    Rect rest = rect;
    // Stacks the figures from the top down and cuts each at the bottom. In a rectangle from 0 to
    // 100, a title of 24 and a quote table of 60 take 0 to 24 and 24 to 84, which leaves the panel
    // 16 - 4 = 12, from 84 to 96. If the table wants 200 it ends at 100, and the panel's height of
    // -4 is clamped to an empty rectangle.
    const auto place = [&](CQXDrawObj* figure, int height) {
        const int bottom = std::clamp(rest.top + height, rest.top, std::max(rest.bottom, rest.top));
        figure->MoveRect({rest.left, rest.top, rest.right, bottom}, view);
        rest.top = bottom;
    };
    if (title)
        place(title, m_tab == Title ? rect.Height() : m_title->GetTitleHeight());
    // When embedded, the quote table takes the whole space; this happens only while the tab has no
    // panel, since a panel makes an embedded set count as maximised.
    if (upper)
        place(upper, IsEmbedded() ? rest.Height() : upper->GetNaturalHeight());
    if (panel)
        place(panel, m_tab == LongShort ? static_cast<CDrawRTable*>(panel)->GetNaturalHeight()
                                        : rest.Height() - kBottomMargin);
    return true;
}

bool CCutRBottom::OnLButtonUp(const MouseEvent& event, CQXView* view)
{
    CQXDrawObj* panel = GetTabPanel();
    if (m_upper && m_upper->IsVisible() && m_upper->GetRect().Contains(event.pos)) {
        m_upper->OnLButtonUp(event, view);
        return true;
    }
    if (panel && (panel == m_lower || m_tab == CostDistribution) && panel->OnLButtonUp(event, view))
        return true;
    if (!panel || m_tab == LongShort || !m_rect.Contains(event.pos))
        return false;

    // A toggle kept per tab: `erase` returns 0 when the tab was not in the set, and then it is put
    // in.
    if (m_maximized.erase(*m_tab) == 0)
        m_maximized.insert(*m_tab);
    SetLayoutRect(m_rect, view);
    // The list was asked for only as many trades as fitted.
    if (panel == m_lower && m_lower->GetRowsInUse() < m_lower->GetRowsPerGroup())
        RequestTabData();
    return false;
}

bool CCutRBottom::OnMouseMove(const MouseEvent& event, CQXView* view)
{
    // Worked out first, so that the `||` below cannot keep the move from either table.
    const bool overUpper = m_upper && m_upper->OnMouseMove(event, view);
    return m_lower->OnMouseMove(event, view) || overUpper;
}

bool CCutRBottom::OnMouseWheel(const WheelEvent& event)
{
    return m_tab != Trend && m_tab != Index && GetTabPanel() && GetTabPanel()->OnMouseWheel(event);
}

bool CCutRBottom::OnKeyDown(const KeyEvent& event)
{
    return m_tab != Trend && m_tab != Index && GetTabPanel() && GetTabPanel()->OnKeyDown(event);
}

} // namespace kav
