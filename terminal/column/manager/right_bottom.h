#pragma once

#include "column/export.h"

#include "chart/kline/right_tab_flags.h"
#include "column/manager/panel_catalogue.h"
#include "column/manager/panel_set.h"
#include "drawbase/view/panel_factory.h"
#include "foundation/commands/command_id.h"
#include "uikit/tabs/tab_right.h"

#include <map>

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

class CCutRCostUnit;
class CDrawRTable;
class CDrawRTitleTable;
class CDrawRTradeDetail;

/// The right-hand column of a stock's page: the title row, the quote table that fits the stock's market,
/// and below it the panel of the current tab. Each panel is made on first use and kept.
class CCutRBottom : public CRightPanelSet {
public:
    CCutRBottom(const StockRecord& stock, CQXView* view);

    /// Whether the set has something to show for the tab.
    static bool OffersTab(RightTab tab);

    std::optional<RightTab> GetCurrentTab() const { return m_tab; }
    /// Shows the tab's panel, asks for its data and tells the view.
    void SetActiveTab(RightTab tab);
    /// Chooses the tab that goes with that kind of chart.
    void SelectForPageKind(PanelKind kind);
    void RequestTabData();

    CDrawRTitleTable* GetTitleTable() const { return m_title; }
    CDrawRTable* GetUpperTable() const { return m_upper; }
    CDrawRTradeDetail* GetLowerTable() const { return m_lower; }
    /// The panel of the current tab; null for a tab that shows the tables alone.
    CQXDrawObj* GetTabPanel() const;
    /// The panel of that tab once it has been made, current or not; null before.
    CQXDrawObj* FindTabPanel(RightTab tab) const;
    /// The index trend while the index tab is current and asked for, made if needed; the cost unit's figure for the id
    /// while the cost tab is current (which links it to the page's host); else null.
    CQXBase* GetTabFigure(int id);
    /// The cost unit once the cost tab has been shown, else null; asking does not make it.
    CCutRCostUnit* GetCostUnit() const;
    bool ShowsBrokers() const;

    bool OnStockChanged(const StockRecord& stock) override;
    bool ChangeStock(const StockRecord& stock) override { return OnStockChanged(stock); }
    /// Lays the set out; while the layout is held it only keeps the rectangle for the release.
    bool SetLayoutRect(const Rect& rect, CQXView* view) override;
    /// Holds the set's layout until the matching ReleaseLayout, which lays it out once if anything asked for it
    /// meanwhile: a caller that changes the stock, the set and the page's layout in one go lays the set out once.
    void HoldLayout() { ++m_layoutHolds; }
    void ReleaseLayout();
    /// How many times the set has been laid out.
    int GetLayoutCount() const { return m_layoutCount; }
    void MakeDataRequest(RequestCycle& cycle) override;
    /// The short-term list's push registration while its tab is current; nothing for the other tabs.
    void MakePushRequest(RequestCycle& cycle) override;

    /// The broker-name commands, Command::ChineseNames to Command::SeatNumbers.
    bool OnCommand(CommandId command, int argument = 0) override;
    bool OnLButtonDown(const MouseEvent& event, CQXView* view) override;
    /// A click that no table takes lets the tab's panel cover the quote table, or ends that.
    bool OnLButtonUp(const MouseEvent& event, CQXView* view) override;
    bool OnRButtonDown(const MouseEvent& event, CQXView* view) override;
    bool OnMouseMove(const MouseEvent& event, CQXView* view) override;
    bool OnMouseWheel(const WheelEvent& event) override;
    /// The hand over the title row and just left of it; elsewhere the page tabs' cursor. False where neither sets one.
    bool OnSetCursor(QPoint pos);
    bool OnKeyDown(const KeyEvent& event) override;

private:
    void ChooseTables();
    void CreateTabPanel();
    const StockRecord& StockOfTab(RightTab tab) const;
    bool IsEmbedded() const;
    /// The tab's panel covers the quote table: its flag is on, or the view is a unit of a composite page.
    bool IsTabMaximised(RightTab tab) const;
    void ApplyHistoryMode();
    /// Hides the quote tables of the other markets.
    void HideOtherUpperTables(const CDrawRTable* upper);
    /// Shows the quote table and the tab's panel that are given, and the title row outside a unit; hides every other
    /// panel. The trade list's rectangle goes to the view for the floating stock window.
    void ShowTabPanels(const CDrawRTable* upper, const CQXDrawObj* panel, RightTab tab, const Rect& rect);
    /// Places a panel made of rows at the top of `rect`: at the height of its rows when `fixedHeight` or when they
    /// need more, else stretched to its bottom.
    void PlaceTabPanel(RightTab tab, const CDrawRTable* upper, CQXDrawObj* panel, Rect rect, bool fixedHeight);
    bool LayOut(const Rect& area, CQXView* view);

    std::optional<RightTab> m_tab;
    /// The tabs whose panel a click has let cover the quote table.
    RightTabFlags m_maximized;
    CDrawRTitleTable* m_title;
    CDrawRTradeDetail* m_lower;
    CDrawRTable* m_upper = nullptr; ///< one of m_uppers
    std::map<UpperTable, CDrawRTable*> m_uppers;
    std::map<RightTab, CQXDrawObj*> m_tabPanels;
    int m_layoutHolds = 0;
    /// The layout asked for while it was held: the rectangle and the view of the last request.
    std::optional<std::pair<Rect, CQXView*>> m_heldLayout;
    int m_layoutCount = 0;
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
