#pragma once

#include "uikit/export.h"

#include "drawbase/view/panel_factory.h"
#include "foundation/commands/command_id.h"
#include "uikit/tabs/cool_tab.h"

#include <optional>
#include <span>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// The panels of the right-hand column. Page files store these numbers.
enum class RightTab : int {
    Quote = Command::FirstRightTab,
    Trades = 40001,
    PriceTable = 40002,
    Trend = Command::HistoryTrend,
    Index = 40004,
    CostDistribution = 40008,
    HkTrades = 40010,
    HkQuote = 40012,
    HkOrderBook = 40013,
    BuyBrokerNumbers = 40014,
    SellBrokerNumbers = 40015,
    BuyBrokerNames = 40016,
    SellBrokerNames = 40017,
    RelatedSecurities = 40018,
    HkStaticData = 40019,
    HkValues = 40020,
    WarrantQuote = 40021,
    WarrantStaticData = 40022,
    WarrantValues = 40023,
    ForeignValues = 40024,
    FuturesTrades = 40025,
    FuturesQuote = 40026,
    ForexQuote = 40027,
    LongShort = 40028,
    DayLine = 40030,
    ShortTermAlerts = 40031,
    Interactive = 40035,
    Finance = 40041,
    BuySellOrders = 40042,
    Placing = 40043,
    BigOrders = 40044,
    ChartValues = 40045,
    Etf = 40050,
    Title = Command::LastRightTab,
};

/// What the strip needs of the view that it serves.
class TabRightHost {
public:
    virtual ~TabRightHost() = default;

    /// False for a panel that the view cannot show; it gets no tab.
    virtual bool OffersPanel(RightTab tab) const = 0;
    /// Makes and registers the window of a tab that has one of its own; null for any other.
    virtual QWidget* CreatePanelWindow(RightTab) { return nullptr; }
    virtual QWidget* FindPanelWindow(RightTab) const { return nullptr; }
};

/// The strip at the bottom of the right-hand column: one tab for each panel that the stock has.
class CTabRight : public CWekCoolTab {
    Q_OBJECT

public:
    explicit CTabRight(QWidget* parent = nullptr);

    /// Empty for an unknown tab.
    static QString GetTabTitle(RightTab tab, bool shortTitle);

    /// The host must outlive the strip. Without one, every panel is taken as offered.
    void SetHost(TabRightHost* host) { m_host = host; }
    /// Adds the default tabs for a chart kind and has their windows created.
    void InitTabs(PanelKind chartKind);
    void InitTabs(std::span<const RightTab> tabs);
    /// False when the tab is there already or its panel is not offered. Index -1 appends.
    bool AddPanelTab(RightTab tab, int index = -1);
    /// Adds the tab and returns its window, if it has one.
    QWidget* CreatePanel(RightTab tab, int index = -1);
    /// Hides the windows of all tabs and deletes the tabs.
    void HidePanels();

    int FindTabById(RightTab tab) const;
    std::optional<RightTab> GetTabId(int index) const;

    /// Rebuilds the tabs unless the last call was for this chart kind and a market with the same tabs; true when it
    /// did.
    bool UpdateForStock(bool chartOnly, PanelKind chartKind, MarketType market);
    /// Takes the room for the strip from the bottom of `panel` and returns the strip's height.
    int AdjustLayout(Rect& panel) const;

private:
    TabRightHost* m_host = nullptr;
    std::optional<PanelKind> m_chartKind;
    MarketType m_market = 0;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
