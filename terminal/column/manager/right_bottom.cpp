#include "column/manager/right_bottom.h"

#include "column/alerts/short_term.h"
#include "column/distribution/cost_unit.h"
#include "column/hongkong/paged_lists.h"
#include "column/info/page_tabs.h"
#include "column/quote/contract_tables.h"
#include "column/quote/title_table.h"
#include "column/quote/trade_detail.h"
#include "column/table/special_markets.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/settings/shared_icons.h"
#include "drawbase/view/qx_view.h"
#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"

#include <algorithm>

namespace kav {
namespace {

using enum RightTab;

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

/// The tabs whose panel a click lets cover the quote table.
bool CanMaximize(RightTab tab)
{
    return IsTradesTab(tab) || tab == PriceTable || tab == Trend || tab == Index || tab == DayLine;
}

/// The charts among the panels take the keys and the wheel through the view, as their figures are on its lists.
bool IsChartTab(RightTab tab)
{
    return tab == Trend || tab == Index || tab == DayLine;
}

/// The tabs whose panel is laid out at the height of its rows: stretched to the column's bottom when its rows need
/// less, running past it when they need more.
bool IsRowsTab(RightTab tab)
{
    return (tab >= HkQuote && tab <= ForeignValues) || tab == FuturesTrades || tab == LongShort;
}

/// Among those, the panels that keep the height of their rows even where the column has more room.
bool KeepsRowsHeight(RightTab tab)
{
    return (tab >= BuyBrokerNumbers && tab <= RelatedSecurities) || tab == LongShort;
}

/// The height of a panel's rows, for a panel made of rows.
std::optional<int> RowsHeight(const CQXDrawObj& panel)
{
    if (const auto* list = dynamic_cast<const CDrawRHKPagedList*>(&panel))
        return list->GetNaturalHeight();
    if (const auto* table = dynamic_cast<const CDrawRTable*>(&panel))
        return table->GetNaturalHeight();
    return std::nullopt;
}

/// The height of a panel that has a fixed number of rows.
std::optional<int> FixedHeight(const CQXDrawObj& panel)
{
    if (const auto* list = dynamic_cast<const CDrawRHKPagedList*>(&panel))
        return list->GetNaturalHeight();
    const auto* table = dynamic_cast<const CDrawRTable*>(&panel);
    return table && !table->CanScroll() ? std::optional(table->GetNaturalHeight()) : std::nullopt;
}

} // namespace

CCutRBottom::CCutRBottom(const StockRecord& stock, CQXView* view)
    : CRightPanelSet(stock, view), m_title(AddPanel(std::make_unique<CDrawRTitleTable>())),
      m_lower(
          AddPanel(std::make_unique<CDrawRTradeDetail>(CDrawRTradeDetail::ModeOfMarket(stock.stockCode.marketType))))
{
    SetName("[个股-右小图基本信息]");
    m_lower->AddStyle(TableStyle::CellSelection | TableStyle::RowSelection);
    m_title->BuildRows(view);
    m_title->SetStocks(stock);
    m_lower->SetStocks(stock);
    ChooseTables();
}

bool CCutRBottom::OffersTab(RightTab tab)
{
    return IsTradesTab(tab) || IsQuoteTab(tab) || HasTabPanel(tab) || tab == Title;
}

void CCutRBottom::ChooseTables()
{
    const StockRecord& stock = *GetStockInfo();
    const UpperTable kind = UpperTableOfMarket(stock.stockCode.marketType);
    if (kind != UpperTable::None && !m_uppers.contains(kind)) {
        m_uppers[kind] = AddPanel(MakeUpperTable(kind));
        if (auto* compact = dynamic_cast<CDrawRCompactQuote*>(m_uppers[kind]))
            compact->BuildRows(View());
    }
    m_upper = kind != UpperTable::None ? m_uppers[kind] : nullptr;
    if (m_upper)
        m_upper->SetStocks(stock);
}

const StockRecord& CCutRBottom::StockOfTab(RightTab tab) const
{
    const StockRecord& own = *GetStockInfo();
    if (tab != Index)
        return own;
    const bool shanghai = GetMarketKey(own.stockCode.marketType) == kMarketShanghai;
    const StockRecord* index = GetIndexStockRecord(shanghai ? kShanghaiReference : kShenzhenReference);
    return index ? *index : own;
}

void CCutRBottom::CreateTabPanel()
{
    if (HasTabPanel(*m_tab) && !m_tabPanels.contains(*m_tab))
        m_tabPanels[*m_tab] = AddPanel(MakeTabPanel(*m_tab, StockOfTab(*m_tab), View()));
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

CQXDrawObj* CCutRBottom::FindTabPanel(RightTab tab) const
{
    const auto found = m_tabPanels.find(tab);
    return found != m_tabPanels.end() ? found->second : nullptr;
}

CCutRCostUnit* CCutRBottom::GetCostUnit() const
{
    const auto found = m_tabPanels.find(CostDistribution);
    return found != m_tabPanels.end() ? dynamic_cast<CCutRCostUnit*>(found->second) : nullptr;
}

CQXBase* CCutRBottom::GetTabFigure(int id)
{
    if (m_tab == Index && id == int(Index)) {
        CreateTabPanel();
        return GetTabPanel();
    }
    if (m_tab == CostDistribution) {
        CCutRCostUnit* cost = GetCostUnit();
        return cost ? cost->GetTabFigure(id) : nullptr;
    }
    return nullptr;
}

void CCutRBottom::SetActiveTab(RightTab tab)
{
    if (m_tab == tab || !OffersTab(tab))
        return;
    const auto* previousBrokers = dynamic_cast<const CDrawRHKBrokerQueue*>(GetTabPanel());
    m_tab = tab;
    CreateTabPanel();
    if (auto* brokers = dynamic_cast<CDrawRHKBrokerQueue*>(GetTabPanel()); brokers && previousBrokers)
        brokers->TakeOver(*previousBrokers);
    // The K-line chart finds the cost figure through the page's host.
    if (tab == CostDistribution)
        GetTabFigure(int(tab));
    SetLayoutRect(m_rect, View());
    RequestTabData();
    if (IsAttached())
        View()->OnPanelCommand(static_cast<CommandId>(tab), {.source = this, .stock = GetStockInfo()});
}

void CCutRBottom::SelectForPageKind(PanelKind kind)
{
    if (View() && View()->HasSpecialStyle())
        return;
    if (kind == PanelKind::KLine) {
        if (!m_tab)
            SetActiveTab(Trend);
    } else if (!m_tab || !TestStyle(PanelStyle::History)) {
        const MarketType market = GetStockInfo()->stockCode.marketType;
        SetActiveTab(GetMarketKey(market) == kCompactQuoteMarket ? Index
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
    if (m_upper) {
        m_upper->MakeDataRequest(cycle);
        // The quote tabs ask for the table once more as their own tab's request.
        if (m_tab && IsQuoteTab(*m_tab))
            m_upper->MakeDataRequest(cycle);
    }
    if (CQXDrawObj* panel = GetTabPanel()) {
        // A chart takes its stock from the cycle, and the index chart shows another than the page.
        const std::optional<StockRecord> pageStock = std::exchange(cycle.stock, StockOfTab(*m_tab));
        cycle.AddStock(cycle.stock->stockCode);
        panel->MakeDataRequest(cycle);
        cycle.stock = pageStock;
    }
}

void CCutRBottom::MakePushRequest(RequestCycle& cycle)
{
    if (m_tab == ShortTermAlerts) {
        if (CQXDrawObj* alerts = GetTabPanel())
            alerts->MakePushRequest(cycle);
    }
}

bool CCutRBottom::OnStockChanged(const StockRecord& stock)
{
    if (!IsOtherStock(stock))
        return false;
    SetStockInfo(stock);
    m_title->SetStocks(stock);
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

bool CCutRBottom::IsMaximized() const
{
    const CQXDrawObj* panel = GetTabPanel();
    return panel && (IsEmbedded() || m_tab == HkTrades || m_tab == CostDistribution ||
                     m_maximized.IsEnabled(int(*m_tab), View()) != 0 || panel->TestStyle(PanelStyle::History));
}

bool CCutRBottom::SetLayoutRect(const Rect& rect, CQXView* view)
{
    if (!m_tab)
        return false;
    ApplyHistoryMode();
    CQXDrawObj* panel = GetTabPanel();
    CDrawRTable* title = !IsEmbedded() || m_tab == Title ? m_title : nullptr;
    CDrawRTable* upper = m_tab == Title || IsMaximized() ? nullptr : m_upper;
    HideOtherUpperTables(upper);
    ShowTabPanels(upper, panel, title);

    Rect rest = rect;
    const auto place = [&](CQXDrawObj* figure, int height) {
        const int bottom = std::clamp(rest.top + height, rest.top, std::max(rest.bottom, rest.top));
        figure->MoveRect({rest.left, rest.top, rest.right, bottom}, view);
        rest.top = bottom;
    };
    if (title)
        place(title, m_tab == Title ? rect.Height() : m_title->GetTitleHeight());
    // A panel that covers the quote table keeps a pixel from the title row; a small chart also one from the left.
    const bool keepsGap = m_tab == Trades || m_tab == PriceTable || IsChartTab(*m_tab);
    if (title && panel && keepsGap && IsMaximized()) {
        rest.top += 1;
        if (IsChartTab(*m_tab))
            rest.left += 1;
    }
    if (upper)
        // Beside a chart the quote table keeps all its rows; what is left below them is the tab panel's.
        place(upper, IsEmbedded() ? rest.Height() : upper->GetNaturalHeight());
    if (panel && IsRowsTab(*m_tab))
        PlaceTabPanel(*m_tab, *panel, {rest.left, rest.top, rest.right, rest.bottom - 1}, view);
    else if (panel)
        place(panel, FixedHeight(*panel).value_or(rest.Height() - kBottomMargin));
    return true;
}

void CCutRBottom::HideOtherUpperTables(const CDrawRTable* upper)
{
    for (const auto& [kind, table] : m_uppers) {
        if (table != upper)
            ShowPanel(*table, false);
    }
}

void CCutRBottom::ShowTabPanels(const CDrawRTable* upper, const CQXDrawObj* panel, const CDrawRTable* title)
{
    for (CQXDrawObj* figure : GetFigures())
        ShowPanel(*figure, figure == title || figure == upper || figure == panel);
}

void CCutRBottom::PlaceTabPanel(RightTab tab, CQXDrawObj& panel, Rect rect, CQXView* view)
{
    const int rows = RowsHeight(panel).value_or(rect.Height());
    if (KeepsRowsHeight(tab) || rect.top + rows > rect.bottom)
        rect.bottom = rect.top + rows;
    panel.MoveRect(rect, view);
}

bool CCutRBottom::ShowsBrokers() const
{
    return dynamic_cast<const CDrawRHKBrokerQueue*>(GetTabPanel()) != nullptr;
}

bool CCutRBottom::OnCommand(CommandId command, int)
{
    const bool buySide = m_tab == BuyBrokerNumbers || m_tab == BuyBrokerNames;
    const bool sellSide = m_tab == SellBrokerNumbers || m_tab == SellBrokerNames;
    if (command == Command::SeatNumbers) {
        if (buySide || sellSide)
            SetActiveTab(buySide ? BuyBrokerNumbers : SellBrokerNumbers);
        return true;
    }
    if (command != Command::ChineseNames && command != Command::EnglishNames)
        return false;
    if (buySide || sellSide)
        SetActiveTab(buySide ? BuyBrokerNames : SellBrokerNames);
    using Mode = CDrawRHKBrokerQueue::NameMode;
    for (const auto& [tab, panel] : m_tabPanels) {
        if (tab == BuyBrokerNames || tab == SellBrokerNames)
            static_cast<CDrawRHKBrokerQueue*>(panel)->SetNameMode(command == Command::ChineseNames ? Mode::Chinese
                                                                                                   : Mode::English);
    }
    return true;
}

bool CCutRBottom::OnLButtonDown(const MouseEvent& event, CQXView* view)
{
    if (m_tab && m_title->OnLButtonDown(int(*m_tab), event.pos, view))
        return true;
    if (auto* alerts = dynamic_cast<CDrawRShortTerm*>(GetTabPanel()))
        return alerts->OnLButtonDown(event, view);
    if (auto* strip = dynamic_cast<CDrawRPageTabs*>(GetTabPanel()))
        return strip->OnLButtonDown(event, view);
    auto* list = dynamic_cast<CDrawRHKPagedList*>(GetTabPanel());
    return list && list->OnLButtonDown(event, view);
}

bool CCutRBottom::OnLButtonUp(const MouseEvent& event, CQXView* view)
{
    CQXDrawObj* panel = GetTabPanel();
    if (m_upper && m_upper->IsVisible() && m_upper->GetRect().Contains(event.pos)) {
        m_upper->OnLButtonUp(event, view);
        return true;
    }
    const bool takesClicks =
        panel == m_lower || m_tab == CostDistribution || ShowsBrokers() || m_tab == ShortTermAlerts;
    // The cost figure is one of the set's own objects: its clicks go to it, not to the unit that lays it out.
    CQXDrawObj* target = panel;
    if (CCutRCostUnit* cost = m_tab == CostDistribution ? GetCostUnit() : nullptr; cost && cost->Figure()) {
        target = cost->Figure();
        if (!target->IsVisible() || !target->GetRect().Contains(event.pos))
            target = nullptr;
    }
    if (takesClicks && target && target->OnLButtonUp(event, view))
        return true;
    if (!panel || !CanMaximize(*m_tab) || !m_rect.Contains(event.pos))
        return false;

    // Tabs without a flag of their own keep their layout; a view whose tabs all count as maximised keeps the flags.
    if (view && !view->TestViewStyle(ViewStyle::RightTabsMaximised))
        m_maximized.SetEnabled(int(*m_tab), m_maximized.IsEnabled(int(*m_tab), view) != 0 ? 0 : 1);
    SetLayoutRect(m_rect, view);
    // The list was asked for only as many trades as fitted.
    if (panel == m_lower && m_lower->GetRowsInUse() < m_lower->GetRowsPerGroup())
        RequestTabData();
    return false;
}

bool CCutRBottom::OnRButtonDown(const MouseEvent& event, CQXView* view)
{
    // Only the quote table takes the right button.
    return m_upper && m_upper->IsVisible() && m_upper->GetRect().Contains(event.pos) &&
           m_upper->OnRButtonDown(event, view);
}

bool CCutRBottom::OnSetCursor(QPoint pos)
{
    constexpr int kTitleReach = 10; // the title takes clicks this far left of it
    if (m_title && m_title->GetRect().Adjusted(-kTitleReach, 0, 0, 0).Contains(pos) && View()) {
        View()->SetMouseCursor(GetPublicData()->GetCursor(CursorId::Hand));
        return true;
    }
    auto* strip = dynamic_cast<CDrawRPageTabs*>(GetTabPanel());
    return strip && strip->HitTestMouseMove({.pos = pos});
}

bool CCutRBottom::OnMouseMove(const MouseEvent& event, CQXView* view)
{
    const bool overUpper = m_upper && m_upper->OnMouseMove(event, view);
    const bool cursorSet = OnSetCursor(event.pos);
    if (cursorSet && dynamic_cast<CDrawRPageTabs*>(GetTabPanel()) && GetTabPanel()->GetRect().Contains(event.pos))
        return true;
    return m_lower->OnMouseMove(event, view) || overUpper || cursorSet;
}

bool CCutRBottom::OnMouseWheel(const WheelEvent& event)
{
    return m_tab && !IsChartTab(*m_tab) && GetTabPanel() && GetTabPanel()->OnMouseWheel(event);
}

bool CCutRBottom::OnKeyDown(const KeyEvent& event)
{
    return m_tab && !IsChartTab(*m_tab) && GetTabPanel() && GetTabPanel()->OnKeyDown(event);
}

} // namespace kav
