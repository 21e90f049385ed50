/*
 * Keeps a strip of tabs in step with the chart kind and the market. UpdateForStock drops the old
 * tabs, picks a list by market and hands it to InitTabs, which adds each tab through AddPanelTab.
 * A tab's RightTab number is stored as its item data, and that is how tabs are found again and
 * matched to the windows that the host keeps. The host can turn a panel down only while its tab is
 * being added, so it should be set before that.
 */
#include "uikit/tabs/tab_right.h"

#include "drawbase/settings/public_data.h"

#include <algorithm>

namespace kav {
namespace {

using enum RightTab;

struct TabTitles {
    std::vector<RightTab> tabs;
    const char* longTitle;
    const char* shortTitle;
};

// The first row that holds a tab gives its caption, so the market variants of a panel share a row.
// A RightTab value without a row gets an empty caption.
const TabTitles kTitles[] = {
    {{Quote, HkQuote, WarrantQuote, FuturesQuote, ForexQuote}, "报价", "报"},
    {{Trades, HkTrades, FuturesTrades}, "分笔明细", "笔"},
    {{PriceTable}, "分价表", "价"},
    {{Trend}, "走势", "势"},
    {{Index}, "指数", "指"},
    {{CostDistribution}, "成本分布", "成"},
    {{HkOrderBook, BuySellOrders}, "买卖盘", "盘"},
    {{BuyBrokerNumbers}, "买-号", "买"},
    {{SellBrokerNumbers}, "卖-号", "卖"},
    {{BuyBrokerNames}, "买-名", "买"},
    {{SellBrokerNames}, "卖-名", "卖"},
    {{RelatedSecurities}, "相关证券", "关"},
    {{HkStaticData, WarrantStaticData}, "静态数据", "静"},
    {{HkValues, WarrantValues, ForeignValues, ChartValues}, "值", "值"},
    {{LongShort}, "多空统计表", "多"},
    {{DayLine}, "日线", "日"},
    {{ShortTermAlerts}, "rize", "短"},
    {{Interactive}, "互动", "互动"},
    {{Finance}, "财务指标", "财"},
    {{Placing}, "配股", "配"},
    {{BigOrders}, "大单", "单"},
    {{Etf}, "ETF", "ETF"},
    {{Title}, "标题", "标题"},
};

constexpr int kMargin = 1;
constexpr MarketType kIndexFuturesFamily = kMarketBlockIndex;
constexpr int kHongKongWarrant = 3;

constexpr PanelKind kIntradayKinds[] = {PanelKind::Trend, PanelKind::IndexTrend, PanelKind::IndexAdlBbi,
                                        PanelKind::StarField};
// Consulted only when UpdateForStock is asked for the chart alone; kIntradayKinds chooses between
// the two full lists.
constexpr PanelKind kKindsWithoutTrendTab[] = {PanelKind::Trend, PanelKind::IndexTrend, PanelKind::IndexAdlBbi,
                                               PanelKind::IndexLead};

bool IsAmong(PanelKind kind, std::span<const PanelKind> kinds)
{
    return std::ranges::find(kinds, kind) != kinds.end();
}

RightTab HongKongValues(MarketType market)
{
    return GetMarketSubtypeIndex(market) == kHongKongWarrant ? WarrantValues : HkValues;
}

std::vector<RightTab> TabsBesideIntraday(MarketType market)
{
    // The key is tested before the group, or a market of this family would get the tabs of its
    // group.
    if (GetMarketKey(market) == kIndexFuturesFamily)
        return {Index, ShortTermAlerts, Interactive};
    switch (GetMarketGroup(market)) {
    case kGroupForex: return {Trades, Interactive};
    case kGroupFutures: return {FuturesTrades, PriceTable, Interactive};
    case kGroupForeign: return {FuturesTrades, PriceTable, ForeignValues, Interactive};
    case kGroupHongKong:
        return {Trades, PriceTable, BuyBrokerNumbers, SellBrokerNumbers, RelatedSecurities, HongKongValues(market)};
    case kGroupDomestic:
        return {Trades, PriceTable, Index, Placing, Finance, ChartValues, Interactive, ShortTermAlerts};
    default: return {Trades, PriceTable, Interactive};
    }
}

std::vector<RightTab> TabsBesideOtherCharts(MarketType market)
{
    if (GetMarketKey(market) == kIndexFuturesFamily)
        return {Trend, Index, CostDistribution, Interactive};
    switch (GetMarketGroup(market)) {
    case kGroupForex: return {Trades, Trend, Interactive};
    case kGroupFutures: return {FuturesTrades, PriceTable, Trend, Interactive};
    case kGroupForeign: return {Trades, PriceTable, Trend, ForeignValues, Interactive};
    case kGroupHongKong:
        return {
            Trades, PriceTable, Trend, BuyBrokerNumbers, SellBrokerNumbers, RelatedSecurities, HongKongValues(market)};
    case kGroupDomestic: {
        std::vector tabs{Trades, PriceTable, Trend, Index, Placing, Finance, ChartValues, Interactive};
        // The option is read while the list is built, so a change shows only after the next
        // rebuild.
        if (!HasOption(Option::CostInMainChart))
            tabs.push_back(CostDistribution);
        return tabs;
    }
    default: return {Trades, PriceTable, Trend, Interactive};
    }
}

} // namespace

CTabRight::CTabRight(QWidget* parent) : CWekCoolTab(parent, TabStyle::Bottom | TabStyle::Dark)
{
    SetMargin(kMargin);
}

QString CTabRight::GetTabTitle(RightTab tab, bool shortTitle)
{
    for (const TabTitles& titles : kTitles) {
        if (std::ranges::find(titles.tabs, tab) != titles.tabs.end())
            return shortTitle ? titles.shortTitle : titles.longTitle;
    }
    return {};
}

void CTabRight::InitTabs(PanelKind chartKind)
{
    for (const RightTab tab : {Trades, PriceTable, Index, ChartValues, Placing, Interactive})
        CreatePanel(tab);
    if (chartKind != PanelKind::None && !IsAmong(chartKind, kIntradayKinds) && !HasOption(Option::CostInMainChart))
        AddPanelTab(CostDistribution);
    // Finance comes last, after the cost tab when there is one. The cost tab is added without
    // asking for a window.
    CreatePanel(Finance);
}

void CTabRight::InitTabs(std::span<const RightTab> tabs)
{
    for (const RightTab tab : tabs)
        AddPanelTab(tab);
}

bool CTabRight::AddPanelTab(RightTab tab, int index)
{
    if (FindTabById(tab) != kNoTab || (m_host && !m_host->OffersPanel(tab)))
        return false;
    InsertItem(0, index, GetTabTitle(tab, true), 0, static_cast<int>(tab));
    return true;
}

QWidget* CTabRight::CreatePanel(RightTab tab, int index)
{
    // A tab that is there already still gets its window: one that the host finds is reused, and a
    // new one is requested only when there is none.
    AddPanelTab(tab, index);
    if (!m_host || !m_host->OffersPanel(tab))
        return nullptr;
    QWidget* existing = m_host->FindPanelWindow(tab);
    return existing ? existing : m_host->CreatePanelWindow(tab);
}

void CTabRight::HidePanels()
{
    // The windows go first, since their tab numbers are read from the items that DeleteAllItems
    // removes. They are hidden, not deleted, so a later CreatePanel can get the same window back
    // from the host.
    for (int i = 0; m_host && i < GetItemCount(); ++i) {
        if (QWidget* window = m_host->FindPanelWindow(*GetTabId(i)))
            window->hide();
    }
    DeleteAllItems();
}

int CTabRight::FindTabById(RightTab tab) const
{
    return FindItemByData(static_cast<int>(tab));
}

std::optional<RightTab> CTabRight::GetTabId(int index) const
{
    const CoolTabItem* tab = GetItemRecord(index);
    return tab ? std::optional(static_cast<RightTab>(tab->data.toInt())) : std::nullopt;
}

bool CTabRight::UpdateForStock(bool chartOnly, PanelKind chartKind, MarketType market)
{
    // m_chartKind is empty before the first call, so that call rebuilds. The lists are compared
    // too because they can differ by subtype: a Hong Kong market with subtype index 3 has
    // WarrantValues where others have HkValues.
    if (chartKind == m_chartKind && IsSameMarket(market, m_market) &&
        TabsBesideIntraday(market) == TabsBesideIntraday(m_market))
        return false;
    m_chartKind = chartKind;
    m_market = market;
    HidePanels();

    if (chartOnly) {
        if (!IsAmong(chartKind, kKindsWithoutTrendTab))
            AddPanelTab(Trend);
        return true;
    }
    const bool intraday = IsAmong(chartKind, kIntradayKinds);
    // The chosen list is a temporary that lives until InitTabs returns, which is long enough for
    // the span. No windows are created here.
    InitTabs(intraday ? TabsBesideIntraday(market) : TabsBesideOtherCharts(market));
    if (intraday || IsForex(market))
        SetCurSel(0);
    return true;
}

int CTabRight::AdjustLayout(Rect& panel) const
{
    const int barHeight = GetBarRect().Height();
    // One pixel more than the strip's height is taken: with a bottom of 600 and a strip 20 high
    // the panel ends at 579, and 20 is returned.
    panel.bottom -= barHeight + 1;
    return barHeight;
}

} // namespace kav
