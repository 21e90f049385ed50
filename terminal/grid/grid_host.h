#pragma once

#include "grid/export.h"

#include "foundation/records/stock_record.h"

#include <QObject>

// What a grid needs of the windows around it. It finds each among its ancestors.

KAV_GRID_BEGIN_EXPORTS
namespace kav {

class CNotifyScrollBar;
class CQXGridCtrl;

/// The page view that holds a grid.
class GridPage {
public:
    virtual ~GridPage() = default;
    /// Makes the page the active pane and the focus view of its frame.
    virtual void ActivateForGrid() = 0;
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
