#pragma once

#include "column/export.h"

#include "column/manager/panel_set.h"
#include "drawbase/view/panel_factory.h"
#include "uikit/tabs/tab_right.h"

#include <map>

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

class CCutRBottom;

/// The right-hand column as one panel. It keeps a set of panels for each kind of chart that it has stood
/// beside, shows one of them, and passes on to that one all that the view asks.
class CCutRMainManager : public CCutBase {
public:
    /// For loading from a page file.
    CCutRMainManager() = default;
    CCutRMainManager(PanelKind pageKind, const StockRecord& stock, CQXView* view);

    /// Whether the column has something to show for the tab.
    static bool OffersTab(RightTab tab);
    /// The tabs for which a unit of a composite page brings the right-bottom set back: 40000-40051 but for those
    /// that the set never shows.
    static bool IsBottomSetTab(RightTab tab);

    /// Holds the layout of the right-bottom set while it lives, and lays the set out once at its end if anything
    /// asked for that meanwhile; a set made while it is held is laid out as usual.
    class LayoutHold {
    public:
        explicit LayoutHold(CCutRMainManager& column);
        ~LayoutHold();
        LayoutHold(const LayoutHold&) = delete;
        LayoutHold& operator=(const LayoutHold&) = delete;

    private:
        CCutRMainManager& m_column;
        CCutRBottom* m_bottom;
    };

    /// Shows the set that goes with that kind of chart; for a kind without one the column is empty.
    void SwitchRightPanel(PanelKind pageKind);
    PanelKind GetPageKind() const { return m_pageKind; }
    /// Shows the tab in the right-bottom set; on a unit of a composite page, or with no set shown, the set comes
    /// back first for the tabs it may show. Answers 0, as the set's SetActiveTab does.
    int ShowBottomPanelType(RightTab tab);
    /// Whether the right-bottom set is shown with the tab current.
    bool ShowsBottomTab(RightTab tab) const;
    /// Null until it was first needed.
    CCutRBottom* GetBottomPanel() const;
    /// The panel of that tab in the right-bottom set; null without the set or before the tab was first shown.
    CQXDrawObj* GetTabFigure(RightTab tab) const;
    CRightPanelSet* GetActivePanel() const { return m_active; }
    /// The stock of the set that is shown; null while none is.
    const StockRecord* GetStock() const;
    /// -1, 0 or 1 by the keys of the stock shown and the given one; 0 when either is missing.
    int CompareStock(const StockRecord* stock) const;

    /// The base record, then the page kind in 32 bits.
    void Serialize(ArchiveWriter& out) const override;
    void Deserialize(ArchiveReader& in) override;
    void ClearData() override;
    bool SetViewDeep(CQXView* view, bool registerSelf) override;
    bool SetLayoutRect(const Rect& rect, CQXView* view) override;
    bool IntersectsRect(const Rect&) const override { return false; }

    /// Switches the column to the stock. Its data comes with the page's next request cycle, or by RequestData.
    bool OnStockChanged(const StockRecord& stock) override;
    void SetStockInfo(const StockRecord& stock) override { OnStockChanged(stock); }
    /// Asks for the column's data alone, leaving the chart's requests valid.
    void RequestData() override;
    void MakeDataRequest(RequestCycle& cycle) override;
    void MakePushRequest(RequestCycle& cycle) override;
    void SetPrintMode(bool on) override;
    void OnData(const CommEvent& event, CQXView* view) override;

    bool OnCommand(CommandId command, int argument = 0) override;
    bool OnLButtonDown(const MouseEvent& event, CQXView* view) override;
    bool OnLButtonDblClk(const MouseEvent&, CQXView*) override { return false; }
    bool OnLButtonUp(const MouseEvent& event, CQXView* view) override;
    bool OnMouseMove(const MouseEvent& event, CQXView* view) override;
    bool HitTestMouseMove(const MouseEvent&) override { return false; }
    bool OnMouseWheel(const WheelEvent& event) override;
    bool OnRButtonDown(const MouseEvent& event, CQXView* view) override;
    std::optional<int> GetContextMenuId(QPoint point) const override;
    bool OnKeyDown(const KeyEvent& event) override;

private:
    enum class SetKind { Bottom, IndexTrend, IndexDetail, IndexDetailEx };

    std::optional<SetKind> SetOfPage(PanelKind pageKind) const;
    std::unique_ptr<CRightPanelSet> MakeSet(SetKind kind) const;
    void InitPanels();
    CRightPanelSet* BuildSet(SetKind kind);
    void Activate(std::optional<SetKind> kind);

    PanelKind m_pageKind = PanelKind::None;
    std::map<SetKind, CRightPanelSet*> m_sets;
    CRightPanelSet* m_active = nullptr;
};

/// The scale of a quote field of the given kind: 1000 for the kinds that carry a price or an amount in
/// thousandths (0, 2 to 11, 22, 23 and 26), 1 for the others.
int QuoteFieldDivisor(int fieldKind);

} // namespace kav
KAV_COLUMN_END_EXPORTS
