#pragma once

#include "grid/export.h"

#include "foundation/records/stock_record.h"

#include <QObject>

// What a grid needs of the windows around it. It finds each among its ancestors.

KAV_GRID_BEGIN_EXPORTS
namespace kav {

class CNotifyScrollBar;
class CQXGridCtrl;
struct GridStockPageOpening;

/// The page view that holds a grid.
class GridPage {
public:
    virtual ~GridPage() = default;
    /// Makes the page the active pane and the focus view of its frame; false, with nothing done, when it has no frame.
    virtual bool ActivateForGrid() = 0;
    /// A unit of a split page becomes the active pane of its splitter; other pages are left as they are.
    virtual void ActivateSplitPane() {}
    /// The market and code that the page was opened with.
    virtual StockCode GetPageStockCode() const = 0;
    /// F1, F2, F9 or F10 was pressed on a stock.
    virtual void OnGridStockKey(Qt::Key key, const StockRecord& stock) = 0;
    /// A row was dragged out of the grid.
    virtual void OnStockDropped(CQXGridCtrl& grid, const StockRecord& stock) = 0;
    /// True while the panes are being rearranged, when grids keep their pages.
    virtual bool IsLayoutFrozen() const = 0;
    /// True while the page's frame is a report frame behind another: its grids lay out their pages when it is shown.
    virtual bool IsFrameInBackground() const { return false; }
    /// Whether a grid of the page may show its rows in several column blocks: not in a frame of several pages unless
    /// that frame lays out several pages itself.
    virtual bool AllowsColumnBlocks() const { return true; }
    /// Whether the tables of the page do without scroll bars: the page is a unit of a split page.
    virtual bool AreScrollBarsHidden() const { return false; }
    /// Has the page's frame ask for its data anew when it is the active frame of several pages; false, with nothing
    /// asked, in any other frame.
    virtual bool RefreshMultiPageFrame() { return false; }

    // Opening a grid's stock from the page (OpenStockFromGrid)

    /// The stock that the page shows now; for a report, that of its focus row. Null without one.
    virtual const StockRecord* GetHostStock() const { return nullptr; }
    /// A finance figure in the page's chart part, for the stock.
    enum class FinanceFigure { None, WithData, WithoutData };
    /// `WithoutData` also when the figure is marked.
    virtual FinanceFigure GetFinanceFigure(const StockRecord& /*stock*/) const { return FinanceFigure::None; }
    /// Runs a page command, such as the intraday chart (30013).
    virtual void RunHostCommand(int /*command*/) {}
    /// The page's frame has the views linked to the page take the stock.
    virtual void ShareStockWithLinkedViews(const StockRecord& /*stock*/) {}
    /// The page's linked partner of more than one page moves to the stock (`change` as CViewCutPage's link
    /// changes): -1 without such a partner, else whether it moved.
    virtual int ChangeViewStock(const StockRecord& /*stock*/, int /*change*/) { return -1; }
    /// The nearest split view that holds the page follows the stock.
    virtual void FollowInSplitView(const StockRecord& /*stock*/) {}
    /// The page's chart switches to the stock (a Hong Kong stock), or its technical-analysis page shows it.
    virtual void SwitchHostChart(const StockRecord& /*stock*/) {}
    virtual void ShowHostTechPage(const StockRecord& /*stock*/) {}
    /// Opens the page of a grid's stock itself, as a page that switches its charts does; `shown` gets the page's
    /// window, or null when none opened. False leaves the opening to the program's frames.
    virtual bool OpenStockPage(const GridStockPageOpening& /*opening*/, QWidget*& /*shown*/) { return false; }
};

/// The child frame that holds a grid.
class GridFrame {
public:
    virtual ~GridFrame() = default;
    virtual void RunGridCommand(int command) = 0;
};

/// A window that is offered the keys of a report grid that it holds, before the grid handles them.
class GridKeyParent {
public:
    virtual ~GridKeyParent() = default;
    /// Non-zero when the parent took the key; it may change the key that the grid then handles.
    virtual int OnParentMessage(QWidget& grid, int& key) = 0;
};

/// A parent that lends its scroll bars to the grid.
class GridScrollHost {
public:
    virtual ~GridScrollHost() = default;
    virtual CNotifyScrollBar* AttachScrollBar(Qt::Orientation bar) = 0;
    /// The grid has shown or hidden a bar.
    virtual void RecalcLayout() = 0;
};

template <typename Host>
Host* FindGridHost(const QObject& grid)
{
    for (QObject* parent = grid.parent(); parent; parent = parent->parent()) {
        if (auto* host = dynamic_cast<Host*>(parent))
            return host;
    }
    return nullptr;
}

} // namespace kav
KAV_GRID_END_EXPORTS
