#pragma once

#include "views/export.h"

#include "uikit/tabs/tab_right.h"
#include "views/page/cut_page.h"

#include <QPointer>

#include <map>

KAV_VIEWS_BEGIN_EXPORTS
namespace kav {

class CCutRMainManager;
class CDrawRPageTabs;

/// The right-hand column of a chart page: the quote, the order book and the panels behind its tabs.
/// The frame creates it, calls OnInitialUpdate and returns it from GetRightView; its chart page drives it.
class CViewRight : public CViewCutPage, public TabRightHost {
    Q_OBJECT

public:
    static constexpr int kDefaultWidth = 240;

    explicit CViewRight(QWidget* parent = nullptr);
    ~CViewRight() override;

    /// Keeps a panel window under the panel id; 0, with the offered window deleted, when the id has one already (a
    /// null window takes the id as well).
    int RegisterPanel(int id, QWidget* window);
    /// The window registered under the id, else that of the column's panel of the id; null without one.
    QWidget* FindPanelWindow(int id) const;
    /// Deletes the registered windows.
    void ReleasePanels();

    /// Shows the stock, with the panels that go with that kind of chart.
    void FollowChart(const StockRecord& stock, PanelKind chartKind);
    void ShowPanelType(RightTab tab);
    /// Offers only that panel, and shows it, whatever stock comes after.
    void KeepSingleTab(RightTab tab);
    RightTab GetPanelType() const;

    /// A page of no kind whose flags name a panel shows that panel alone, as a unit of a split page does.
    bool OpenStock(PageParam page, const OpenOptions& options = {}) override;
    bool SetPageStock(const StockRecord& stock, quint32 flags = kStockRequestData) override;
    /// A typed stock of the market group of the column's stock is the column's to show; others are the page's.
    int OnCompileDragData(DragKind kind, const DragDataInfo& data) override;
    bool RouteKeyToFocusPage(const KeyEvent& key) override;
    bool ExecuteCommand(CommandId id) override;
    bool UpdateCommand(CommandState& state) override;
    bool OnPanelCommand(CommandId command, const ReqParamBlock& data) override;
    /// What a panel of the column asks of the page when it comes up: the strip follows it, and the cost distribution
    /// has the chart in front draw it.
    bool OnPanelRequest(RightTab tab, const ReqParamBlock& request);
    /// Message 42555 of the column's web strip: the web window of the column's panel "互动" (40035) shows the service's
    /// home page (0) or its ranking (1); 1 for any other page, which it leaves alone, and while the panel has no web
    /// window.
    int OnSideWebPage(int page);
    /// The strip above the web window asks: the column answers for its own panel.
    bool OnSideWebPage(int page, const CQXBase& strip) override;
    CQXView* GetMainChartView() override;
    void Serialize(ArchiveWriter& out) override;
    bool Deserialize(ArchiveReader& in) override;
    QSize sizeHint() const override { return {kDefaultWidth, 0}; }

protected:
    void OnContextMenu(QPoint pos) override;
    bool ShowsInPlace(const PageParam& page) const override;
    bool OpenStoredPage(const PageParam& page) override;

private:
    static bool IsSinglePanelPage(const PageParam& page);
    CCutRMainManager* Column() const;
    CViewCutPage* ChartPage() const;
    bool OffersPanel(RightTab tab) const override;
    /// The windows of the tabs 40041 to 40045 are made by the strip as children of the view and kept here.
    QWidget* CreatePanelWindow(RightTab tab) override;
    QWidget* FindPanelWindow(RightTab tab) const override { return FindPanelWindow(int(tab)); }
    void SelectTab(RightTab tab);
    bool StepTab(int step);

    std::map<QString, QPointer<QWidget>> m_panels; ///< keyed by the panel id written as "%i"
    CommandMap m_tabCommands;
    CTabRight* m_tabs;
    PanelKind m_chartKind = PanelKind::Trend;
    std::optional<RightTab> m_singleTab;
};

} // namespace kav
KAV_VIEWS_END_EXPORTS
