/*
 * Shows a title row, a quote table chosen by the stock's market and a panel chosen by the active
 * tab, and passes mouse and key events on to them. Tables and tab panels are made when first
 * needed, then kept in maps and hidden rather than destroyed. A tab change makes the panel, lays
 * the column out and then requests data, in that order. A stock change stores the record first,
 * hands it to the panels already made and lays out again. SetLayoutRect does nothing until a tab
 * is chosen, and while the layout is held it only remembers the area.
 */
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
/// The tabs of windows that the page hosts in the column.
constexpr int kFirstWindowTab = Command::FirstRightPanelTab;
constexpr int kLastWindowTab = Command::LastRightPanelTab;
/// The price statistics leave 10 pixels at the bottom with this option.
constexpr Option kPriceStatsShortOption = Option::KLinePeriodSeparators;

bool IsTradesTab(RightTab tab)
{
    return tab == Trades || tab == HkTrades || tab == FuturesTrades;
}

// For these tabs the quote table itself is the content: LayOut shows it without a tab panel, and
// MakeDataRequest asks it twice.
bool IsQuoteTab(RightTab tab)
{
    return tab == Quote || tab == FuturesQuote || tab == ForexQuote || tab == Etf;
}

/// The panels that the keys reach through the column. The Hong Kong sheets and the price statistics scroll by keys
/// of their own; the charts take theirs through the view.
bool TakesKeys(RightTab tab)
{
    switch (tab) {
    case Trades:
    case HkTrades:
    case FuturesTrades:
    case PriceTable:
    case ShortTermAlerts:
    case HkValues:
    case WarrantValues:
    case ForeignValues: return true;
    default: return false;
    }
}

// The same tabs as in TakesKeys, with CostDistribution added.
bool TakesWheel(RightTab tab)
{
    switch (tab) {
    case Trades:
    case HkTrades:
    case FuturesTrades:
    case PriceTable:
    case HkValues:
    case WarrantValues:
    case ForeignValues:
    case CostDistribution:
    case ShortTermAlerts: return true;
    default: return false;
    }
}

/// In a unit of a composite page the column makes a quote table only for the tabs that show it.
bool UpperTableGate(UpperTable kind, RightTab tab)
{
    switch (kind) {
    case UpperTable::Stock:
        return tab == Quote || tab == HkQuote || tab == WarrantQuote || tab == FuturesQuote || tab == ForexQuote;
    case UpperTable::Bond:
    case UpperTable::Fund:
    case UpperTable::Index: return tab == Quote;
    case UpperTable::Compact: return false;
    case UpperTable::Futures: return tab == Quote || tab == FuturesQuote;
    case UpperTable::Forex: return tab == ForexQuote;
    // Depth and HongKong tables pass with every tab, even in a unit.
    default: return true;
    }
}

/// The height of a panel's rows, for a panel made of rows.
std::optional<int> RowsHeight(const CQXDrawObj& panel)
{
    if (const auto* list = dynamic_cast<const CDrawRHKPagedList*>(&panel))
        return list->GetNaturalHeight();
    if (const auto* table = dynamic_cast<const CDrawRTable*>(&panel))
        return table->GetNaturalHeight();
    // PlaceTabPanel then uses the height at which the panel is drawn at present.
    return std::nullopt;
}

} // namespace

// The title and the trade detail exist from the start and serve every stock. ChooseTables comes
// last because it reads the record that the base constructor stored and adds a further panel to
// the set.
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

// SetActiveTab keeps the current tab when this refuses the new one. The trades tabs are named here
// because HasTabPanel leaves the trade list out.
bool CCutRBottom::OffersTab(RightTab tab)
{
    return IsTradesTab(tab) || IsQuoteTab(tab) || HasTabPanel(tab) || tab == Title;
}

void CCutRBottom::ChooseTables()
{
    // A stock must be set before this runs; the constructor sees to that through its base.
    const StockRecord& stock = *GetStockInfo();
    // The market proposes a table and the tab may veto it. For a market of kind Stock with tab
    // Trades, a full page keeps the Stock table, while a unit ends with None because the gate
    // passes Stock only for quote tabs. With no tab yet, Title stands in for the gate's test.
    UpperTable kind = UpperTableOfMarket(stock.stockCode.marketType);
    // The title tab shows no quote table; in a unit only the tabs that show one make it.
    if (m_tab == Title || (IsEmbedded() && !UpperTableGate(kind, m_tab.value_or(Title))))
        kind = UpperTable::None;
    // One table is made per kind and used again when a stock of that kind comes back. The map
    // holds plain pointers, because AddPanel has handed the table itself to the set's figures.
    if (kind != UpperTable::None && !m_uppers.contains(kind)) {
        m_uppers[kind] = AddPanel(MakeUpperTable(kind));
        if (auto* compact = dynamic_cast<CDrawRCompactQuote*>(m_uppers[kind]))
            compact->BuildRows(View());
    }
    m_upper = kind != UpperTable::None ? m_uppers[kind] : nullptr;
    // Each layout chooses again; a table that shows the stock already keeps its values.
    if (m_upper && (!m_upper->GetStockInfo() || m_upper->GetStockInfo()->stockCode != stock.stockCode))
        m_upper->SetStocks(stock);
}

// Each tab shows the page's own stock except Index. There a Shanghai stock leads to the index
// record 17 and a stock of any other market to record 26; if that record cannot be found, the own
// stock is used instead.
const StockRecord& CCutRBottom::StockOfTab(RightTab tab) const
{
    const StockRecord& own = *GetStockInfo();
    if (tab != Index)
        return own;
    const bool shanghai = GetMarketKey(own.stockCode.marketType) == kMarketShanghai;
    const StockRecord* index = GetIndexStockRecord(shanghai ? kShanghaiReference : kShenzhenReference);
    return index ? *index : own;
}

// Needs an active tab. A panel is made at most once per tab and starts with the stock current at
// that moment, so it has missed no earlier change of stock.
void CCutRBottom::CreateTabPanel()
{
    if (HasTabPanel(*m_tab) && !m_tabPanels.contains(*m_tab))
        m_tabPanels[*m_tab] = AddPanel(MakeTabPanel(*m_tab, StockOfTab(*m_tab), View()));
}

// The three trades tabs share m_lower, which is a member and not an entry in m_tabPanels. The
// result is null without a tab, for tabs that have no panel, and before CreateTabPanel has run for
// the tab.
CQXDrawObj* CCutRBottom::GetTabPanel() const
{
    if (!m_tab)
        return nullptr;
    if (IsTradesTab(*m_tab))
        return m_lower;
    const auto found = m_tabPanels.find(*m_tab);
    return found != m_tabPanels.end() ? found->second : nullptr;
}

// Looks in the map alone, so unlike GetTabPanel it can find the panel of a tab that is not active,
// but does not answer with the shared trade list.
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

// Answers only for the active tab. Under Index only that tab's own id is known, and the chart is
// made if needed; under CostDistribution any id is passed on to the cost unit. Every other case
// gives null.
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

// Choosing the active tab again returns at once, so it causes neither a new layout nor a new
// request.
void CCutRBottom::SetActiveTab(RightTab tab)
{
    if (m_tab == tab || !OffersTab(tab))
        return;
    // Has to be fetched before m_tab changes, because GetTabPanel answers for the active tab;
    // after the change the outgoing broker queue would no longer be the one returned.
    const auto* previousBrokers = dynamic_cast<const CDrawRHKBrokerQueue*>(GetTabPanel());
    m_tab = tab;
    CreateTabPanel();
    if (auto* brokers = dynamic_cast<CDrawRHKBrokerQueue*>(GetTabPanel()); brokers && previousBrokers)
        brokers->TakeOver(*previousBrokers);
    // The K-line chart finds the cost figure through the page's host.
    if (tab == CostDistribution)
        GetTabFigure(int(tab));
    // The new panel is laid out before it asks for its data, even while the layout is held.
    m_heldLayout.reset();
    // Calls LayOut directly, since SetLayoutRect would only store the area while a hold is in
    // force.
    LayOut(m_rect, View());
    RequestTabData();
    if (IsAttached())
        View()->OnPanelCommand(static_cast<CommandId>(tab), {.source = this, .stock = GetStockInfo()});
}

// A K-line page keeps a tab that is already chosen and takes Trend only when there is none. Other
// pages return to their default, so PriceTable gives way to Trades, or to Index for the compact
// quote market. Only a set in history style that already has a tab keeps it there.
void CCutRBottom::SelectForPageKind(PanelKind kind)
{
    if (View() && View()->HasSpecialStyle())
        return;
    if (kind == PanelKind::KLine) {
        if (!m_tab)
            SetActiveTab(Trend);
    } else if (!m_tab || !TestStyle(PanelStyle::History)) {
        const MarketType market = GetStockInfo()->stockCode.marketType;
        // Futures too: their details are the lower table of tab 40001 as well.
        SetActiveTab(GetMarketKey(market) == kCompactQuoteMarket ? Index : Trades);
    }
}

void CCutRBottom::RequestTabData()
{
    if (View() && !View()->HasSpecialStyle())
        RequestData();
}

// Either the set's own style or the view's mode turns history on. The style is removed as well as
// added, so panels made under the other mode come into line at the next layout or request.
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
    // Settles the history style before any panel is asked for its request.
    ApplyHistoryMode();
    cycle.AddStock(GetStockInfo()->stockCode);
    if (m_upper) {
        m_upper->MakeDataRequest(cycle);
        // The quote tabs ask for the table once more as their own tab's request.
        if (m_tab && IsQuoteTab(*m_tab))
            m_upper->MakeDataRequest(cycle);
    }
    // GetTabPanel gives null without a tab, so m_tab holds a value throughout this block.
    if (CQXDrawObj* panel = GetTabPanel()) {
        // A chart takes its stock from the cycle, and the index chart shows another than the page.
        const std::optional<StockRecord> pageStock = std::exchange(cycle.stock, StockOfTab(*m_tab));
        cycle.AddStock(cycle.stock->stockCode);
        panel->MakeDataRequest(cycle);
        // Puts the page's stock back, so that later users of the cycle do not go on with the
        // index.
        cycle.stock = pageStock;
    }
}

void CCutRBottom::MakePushRequest(RequestCycle& cycle)
{
    // No other tab adds anything to the push request.
    if (m_tab == ShortTermAlerts) {
        if (CQXDrawObj* alerts = GetTabPanel())
            alerts->MakePushRequest(cycle);
    }
}

// Returns false, leaving the panels alone, when IsOtherStock finds nothing to take over. The
// record is stored first because ChooseTables and StockOfTab read it from the set, and the trade
// detail gets the rows for the new market before it gets the stock.
bool CCutRBottom::OnStockChanged(const StockRecord& stock)
{
    if (!IsOtherStock(stock))
        return false;
    SetStockInfo(stock);
    m_title->SetStocks(stock);
    m_lower->BuildRows(CDrawRTradeDetail::ModeOfMarket(stock.stockCode.marketType));
    m_lower->SetStocks(stock);
    ChooseTables();
    // Hidden panels are told too, so that switching to one later finds it on the current stock.
    // The Index panel gets its index and not the page's stock: going from a Shanghai to a Shenzhen
    // stock moves it from record 17 to 26.
    for (const auto& [tab, panel] : m_tabPanels)
        panel->OnStockChanged(StockOfTab(tab));
    SetLayoutRect(m_rect, View());
    return true;
}

// Without a view the set counts as embedded, so LayOut gives the title row no space of its own.
bool CCutRBottom::IsEmbedded() const
{
    return !View() || View()->IsEmbeddedUnit();
}

// The Unit style of the view maximises every tab, whatever the tab's own switch says.
bool CCutRBottom::IsTabMaximised(RightTab tab) const
{
    return m_maximized.IsEnabled(int(tab), View()) != 0 || (View() && View()->TestViewStyle(ViewStyle::Unit));
}

bool CCutRBottom::SetLayoutRect(const Rect& area, CQXView* view)
{
    if (!m_tab)
        return false;
    // Under a hold only the latest area is kept, so three calls lead to a single layout on
    // release. The result is true although nothing has moved yet.
    if (m_layoutHolds > 0) {
        m_heldLayout.emplace(area, view);
        return true;
    }
    return LayOut(area, view);
}

// Holds nest. With two in force, the first release lowers the count to 1 and does nothing more;
// the second reaches 0 and lays out the area kept meanwhile, if there is one. A release without a
// hold is ignored.
void CCutRBottom::ReleaseLayout()
{
    if (m_layoutHolds == 0 || --m_layoutHolds > 0)
        return;
    if (const auto held = std::exchange(m_heldLayout, std::nullopt))
        SetLayoutRect(held->first, held->second);
}

// Cuts the area from the top down: title row, quote table, then what is left in rest for the tab's
// panel. Each tab then decides whether its panel stays in rest or covers the table. The table left
// in up stays visible, and setting up to null hides it.
bool CCutRBottom::LayOut(const Rect& area, CQXView* view)
{
    ++m_layoutCount;
    ChooseTables();
    if (m_tab == Title) {
        // The title row alone, over the whole area; what is shown stays as it is.
        m_title->MoveRect(area, view);
        return true;
    }
    ApplyHistoryMode();
    HideOtherUpperTables(m_upper);
    const bool full = !IsEmbedded();
    const bool viewMaximises = view && view->TestViewStyle(ViewStyle::RightTabsMaximised);
    Rect rest = area;
    Rect upperRect = area;
    Rect titleRect;
    // For example, take an area from 0 to 600 with a title 20 high and a table of 300. The title
    // ends at 20, the table at 320, and rest runs from 320 to 599. A tab that leaves 3 pixels ends
    // its panel at 596.
    if (full) {
        upperRect = {area.left, area.top, area.right, area.top + m_title->GetTitleHeight()};
        m_title->MoveRect(upperRect, view);
        // Without a quote table the tab panel still starts below the title row, which it would otherwise cover.
        rest.top = m_title->GetRect().bottom;
        if (m_upper) {
            upperRect = {rest.left, rest.top, rest.right, rest.bottom};
            // Beside a chart the quote table keeps all its rows; a view that maximises the tabs gives it the rest.
            if (!viewMaximises)
                upperRect.bottom = upperRect.top + m_upper->GetNaturalHeight();
            m_upper->MoveRect(upperRect, view);
            rest.top = upperRect.bottom;
            rest.bottom -= 1;
        }
        titleRect = m_title->GetRect();
    } else {
        // In a unit the table and the tab panel share the whole area, the panel set in by one
        // pixel on each side.
        if (m_upper && m_upper->IsVisible())
            m_upper->MoveRect(area, view);
        rest = {area.left + 1, area.top + 1, area.right - 1, area.bottom - 1};
    }
    // A table taller than the column pushes the top of rest past its bottom. With a column 200
    // high, a title of 20 and a table of 300, the top would be 320 and the bottom 199; both become
    // 199, an empty rectangle.
    if (rest.Height() < 1)
        rest.top = rest.bottom;
    if (rest.Width() < 1)
        rest.left = rest.right;

    // The 3 pixels that a tab panel leaves at the bottom; a rectangle left without height is empty, not upside down.
    const auto leaveBottom = [&](int pixels) { rest.bottom = std::max(rest.bottom - pixels, rest.top); };
    const RightTab tab = *m_tab;
    CQXDrawObj* panel = GetTabPanel();
    CDrawRTable* up = m_upper;
    const int id = int(tab);
    switch (id) {
    case int(Quote):
    case int(FuturesQuote):
    case int(ForexQuote):
    case Command::DepthQuoteTab:
    case int(Etf):
        ShowTabPanels(m_upper, nullptr, Quote, upperRect);
        Invalidate(view);
        break;
    case int(Trades):
    case int(PriceTable):
    case int(HkTrades):
        // Leaving here keeps the visibility of the figures as it was, apart from the quote tables
        // hidden above.
        if (!panel)
            break;
        // A list that takes the table's place starts right under the title, so the table has to be
        // hidden along with it. Hong Kong trades do this every time, the other lists only in
        // history style or when maximised.
        if (tab == HkTrades) {
            rest.top = titleRect.bottom;
            up = nullptr;
        } else if (panel->TestStyle(PanelStyle::History) || IsTabMaximised(tab)) {
            rest.top = titleRect.bottom + 1;
            up = nullptr;
        }
        leaveBottom(3);
        panel->MoveRect(rest, view);
        ShowTabPanels(up, panel, tab, rest);
        break;
    case int(Trend):
    case int(Index):
    case int(DayLine):
        if (!panel)
            break;
        if (IsTabMaximised(tab)) {
            rest = {rest.left + 1, titleRect.bottom + 1, rest.right, rest.bottom};
            up = nullptr;
        }
        leaveBottom(3);
        panel->MoveRect(rest, view);
        ShowTabPanels(up, panel, tab, rest);
        break;
    case int(ShortTermAlerts):
        leaveBottom(3);
        if (panel)
            panel->MoveRect(rest, view);
        ShowTabPanels(m_upper, panel, tab, rest);
        break;
    case int(Interactive):
        if (panel)
            panel->MoveRect(rest, view);
        ShowTabPanels(m_upper, panel, tab, rest);
        break;
    case Command::TitleOnlyTab: ShowTabPanels(nullptr, nullptr, tab, {0, titleRect.bottom, 0, 20}); break;
    case int(CostDistribution):
        if (!panel)
            break;
        // Over the quote table. Beside the title row it starts below it: the title's boxes steer the figure, whose
        // own buttons lie along its top.
        rest.top = full ? titleRect.bottom : area.top;
        leaveBottom(3);
        panel->MoveRect(rest, view);
        ShowTabPanels(nullptr, panel, tab, rest);
        // ShowTabPanels hides the title in a unit, but the title still gets a rectangle along the
        // top, and OnSetCursor goes by that rectangle without asking whether the title is visible.
        if (!full) {
            m_title->Show(false, view);
            m_title->MoveRect({area.left, area.top, area.right, area.top + m_title->GetTitleHeight()}, view);
        }
        break;
    case int(HkQuote):
    case int(HkOrderBook):
    case int(HkStaticData):
    case int(HkValues):
    case int(WarrantQuote):
    case int(WarrantStaticData):
    case int(WarrantValues):
    case int(FuturesTrades): PlaceTabPanel(tab, m_upper, panel, rest, false); break;
    case int(ForeignValues):
        if (GetPublicData()->HasOption(kPriceStatsShortOption))
            leaveBottom(10);
        PlaceTabPanel(tab, m_upper, panel, rest, false);
        break;
    case int(BuyBrokerNumbers):
    case int(SellBrokerNumbers):
    case int(BuyBrokerNames):
    case int(SellBrokerNames):
    case int(RelatedSecurities):
    case int(LongShort): PlaceTabPanel(tab, m_upper, panel, rest, true); break;
    case int(BigOrders):
        if (panel)
            panel->MoveRect(area, view);
        ShowTabPanels(nullptr, panel, tab, area);
        break;
    default:
        if (id >= kFirstWindowTab && id <= kLastWindowTab) {
            if (IsTabMaximised(tab)) {
                rest.top = titleRect.bottom + 2;
                leaveBottom(3);
                up = nullptr;
            }
            if (panel)
                panel->MoveRect(rest, view);
            ShowTabPanels(up, panel, tab, rest);
        }
        break;
    }
    return true;
}

// Some branches of LayOut end without calling ShowTabPanels. Hiding the tables of other kinds
// beforehand keeps the one from a former market off the column in those cases as well.
void CCutRBottom::HideOtherUpperTables(const CDrawRTable* upper)
{
    for (const auto& [kind, table] : m_uppers) {
        if (table != upper)
            ShowPanel(*table, false);
    }
}

void CCutRBottom::ShowTabPanels(const CDrawRTable* upper, const CQXDrawObj* panel, RightTab tab, const Rect& rect)
{
    // A null title, table or panel matches no figure, so passing null is how a caller hides one.
    // In a unit the title is always left out.
    const CQXDrawObj* title = IsEmbedded() ? nullptr : m_title;
    for (CQXDrawObj* figure : GetFigures())
        ShowPanel(*figure, figure == title || figure == upper || figure == panel);
    // The floating stock window follows the trade list.
    if (tab == Trades && View())
        View()->OnPanelCommand(Command::PlaceFloatingStock, {.source = this, .rect = rect});
}

void CCutRBottom::PlaceTabPanel(RightTab tab, const CDrawRTable* upper, CQXDrawObj* panel, Rect rect, bool fixedHeight)
{
    if (!panel)
        return;
    const bool coversUpper = panel->TestStyle(PanelStyle::History) || m_maximized.IsEnabled(int(tab), View()) != 0 ||
                             (View() && View()->TestViewStyle(ViewStyle::Unit | ViewStyle::SplitUnit));
    // A panel made of rows is measured by them; any other keeps its drawn height.
    const int rows = RowsHeight(*panel).value_or(panel->GetDrawRect().Height());
    // With a rectangle from 320 to 596, rows of 200 leave the bottom at 596, or move it to 520
    // when the height is fixed. Rows of 400 move it to 720 in both cases, so the panel keeps its
    // full height.
    if (fixedHeight || rect.top + rows > rect.bottom)
        rect.bottom = rect.top + rows;
    panel->MoveRect(rect, View());
    ShowTabPanels(coversUpper ? nullptr : upper, panel, tab, rect);
    Invalidate(View());
}

bool CCutRBottom::ShowsBrokers() const
{
    return dynamic_cast<const CDrawRHKBrokerQueue*>(GetTabPanel()) != nullptr;
}

bool CCutRBottom::OnCommand(CommandId command, int)
{
    const bool buySide = m_tab == BuyBrokerNumbers || m_tab == BuyBrokerNames;
    const bool sellSide = m_tab == SellBrokerNumbers || m_tab == SellBrokerNames;
    // The side is kept when the display changes: from SellBrokerNames this goes to
    // SellBrokerNumbers. The command counts as handled even when no broker tab is active.
    if (command == Command::SeatNumbers) {
        if (buySide || sellSide)
            SetActiveTab(buySide ? BuyBrokerNumbers : SellBrokerNumbers);
        return true;
    }
    if (command != Command::ChineseNames && command != Command::EnglishNames)
        return false;
    // Switching comes first so that a name panel made by this very call is already in m_tabPanels
    // when the loop below sets the mode. The loop reaches both sides, shown or hidden.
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
    // The title has the first claim on a press; after it only alerts, page tabs and paged lists
    // are asked, and other panels leave the press untaken.
    if (m_tab && m_title->OnLButtonDown(int(*m_tab), event.pos, view))
        return true;
    if (auto* alerts = dynamic_cast<CDrawRShortTerm*>(GetTabPanel()))
        return alerts->OnLButtonDown(event, view);
    if (auto* strip = dynamic_cast<CDrawRPageTabs*>(GetTabPanel()))
        return strip->OnLButtonDown(event, view);
    auto* list = dynamic_cast<CDrawRHKPagedList*>(GetTabPanel());
    return list && list->OnLButtonDown(event, view);
}

// The click is offered to the quote table, the trade list and the cost figure before the tab's own
// handling. For lists and charts that handling switches between the place beside the quote table
// and the one over it, and still returns false.
bool CCutRBottom::OnLButtonUp(const MouseEvent& event, CQXView* view)
{
    if (m_upper && m_upper->OnLButtonUp(event, view))
        return true;
    if (!m_tab)
        return false;
    const RightTab tab = *m_tab;
    if ((tab == Trades || tab == HkTrades || tab == FuturesTrades) && m_lower->OnLButtonUp(event, view))
        return true;
    // A click on a share's quote table is taken even where no value lies under it.
    const UpperTable kind = UpperTableOfMarket(GetStockInfo()->stockCode.marketType);
    const bool shareTable = kind == UpperTable::Stock || kind == UpperTable::Bond || kind == UpperTable::Fund;
    if (m_upper && m_upper->IsVisible() && !m_upper->TestStyle(PanelStyle::History) && shareTable &&
        m_upper->GetRect().Contains(event.pos))
        return true;
    // The cost figure is one of the set's own objects: its clicks go to it, not to the unit that lays it out.
    if (CCutRCostUnit* cost = tab == CostDistribution ? GetCostUnit() : nullptr; cost && cost->Figure()) {
        CQXDrawObj* figure = cost->Figure();
        if (figure->IsVisible() && figure->GetRect().Contains(event.pos) && figure->OnLButtonUp(event, view))
            return true;
    }
    const bool viewMaximises = view && view->TestViewStyle(ViewStyle::RightTabsMaximised);
    // The switch is stored under the active tab's id. Where the view maximises the tabs itself,
    // the switch stays as it is and only the layout is repeated.
    const auto toggle = [&] {
        if (!viewMaximises)
            m_maximized.SetEnabled(int(tab), m_maximized.IsEnabled(int(tab), view) != 0 ? 0 : 1);
        SetLayoutRect(m_rect, view);
    };
    switch (tab) {
    case Trades:
    case HkTrades:
    case FuturesTrades:
    case PriceTable:
    case Trend:
    case Index:
    case DayLine: {
        // In history mode a click leaves the intraday chart at its size.
        if (tab == Trend && view && view->IsPanelMode(PanelMode::History))
            return false;
        CreateTabPanel();
        CQXDrawObj* panel = GetTabPanel();
        if (!panel || !m_rect.Contains(event.pos))
            return false;
        toggle();
        // The list was asked for only as many trades as fitted.
        if (panel == m_lower && m_lower->GetRowsInUse() < m_lower->GetRowsPerGroup())
            RequestTabData();
        break;
    }
    case ShortTermAlerts:
        if (CQXDrawObj* alerts = GetTabPanel())
            alerts->OnLButtonUp(event, view);
        // The alerts tab takes the click whatever its panel answers.
        return true;
    case BuyBrokerNumbers:
    case SellBrokerNumbers:
    case BuyBrokerNames:
    case SellBrokerNames:
        if (CQXDrawObj* brokers = GetTabPanel(); brokers && brokers->OnLButtonUp(event, view))
            return true;
        break;
    default: break;
    }
    // The range starts one past the first window tab, so a click does not toggle that one.
    if (int(tab) >= kFirstWindowTab + 1 && int(tab) <= kLastWindowTab && m_rect.Contains(event.pos))
        toggle();
    return false;
}

bool CCutRBottom::OnRButtonDown(const MouseEvent& event, CQXView* view)
{
    // Only the quote table takes the right button.
    return m_upper && m_upper->IsVisible() && m_upper->GetRect().Contains(event.pos) &&
           m_upper->OnRButtonDown(event, view);
}

// The title is tested first and sets the hand itself; elsewhere only a page tab strip has a say
// over the cursor.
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
    // The table sees each move and the cursor is settled before any return. Asking m_lower first
    // in the final expression likewise keeps it from being skipped when one of the others has
    // already answered true.
    const bool overUpper = m_upper && m_upper->OnMouseMove(event, view);
    const bool cursorSet = OnSetCursor(event.pos);
    if (cursorSet && dynamic_cast<CDrawRPageTabs*>(GetTabPanel()) && GetTabPanel()->GetRect().Contains(event.pos))
        return true;
    return m_lower->OnMouseMove(event, view) || overUpper || cursorSet;
}

bool CCutRBottom::OnMouseWheel(const WheelEvent& event)
{
    // The order of the tests matters: TakesWheel needs a tab, and a listed tab may still have no
    // panel.
    return m_tab && TakesWheel(*m_tab) && GetTabPanel() && GetTabPanel()->OnMouseWheel(event);
}

bool CCutRBottom::OnKeyDown(const KeyEvent& event)
{
    return m_tab && TakesKeys(*m_tab) && GetTabPanel() && GetTabPanel()->OnKeyDown(event);
}

} // namespace kav
