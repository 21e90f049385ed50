/*
 * Rebuilds the pages of the two block grids when their size changes, and passes on the stock of
 * the focused row. Keys, clicks and scrolling are handled by the base class before the follower is
 * told of them; the follower then calls PassFocusStock through the callback set in the
 * constructor, and that emits FocusStockPassed. A report frame in the background skips the page
 * work and only sets its columns and scroll bars.
 */
#include "reports/blocks/block_grids.h"

#include <QKeyEvent>
#include <QResizeEvent>

namespace kav {
namespace {

/// The stock of the focused row, when it is a data row.
const StockRecord* FocusedStock(const CQXGridTable& grid)
{
    const int row = grid.GetFocusCell().row;
    // Fixed rows come first: with one fixed row and five rows in all, rows 1 to 4 give a stock and
    // row 0 gives null.
    return row >= grid.GetFixedRowCount() && row < grid.GetRowCount() ? grid.GetRowStock(row) : nullptr;
}

} // namespace

void CGridTableBlkStockReport::resizeEvent(QResizeEvent* event)
{
    if (event->size().height() > 0)
        RebuildPages(true);
}

void CGridTableBlkStockReport::RebuildPages(bool request)
{
    GridPage* host = GetHostWnd();
    if (!host || !host->IsFrameInBackground()) {
        // While the panes are rearranged the pages stay, unless there are none yet.
        const bool mayBuild = !GetCurrentPage() || !host || !host->IsLayoutFrozen();
        if (mayBuild && UpdateDataRect()) {
            BuildPages(Pages().RowCount(), GetFocusDataIndex());
            if (request && !(host && host->RefreshMultiPageFrame()))
                OnScrolled();
        }
    }
    if (HasFlag(GridFlag::StretchColumns))
        StretchColumnsToWidth();
    UpdateScrollBars();
}

CGridTableBlockReport::CGridTableBlockReport(QWidget* parent)
    : CGridTableReport(parent), m_follower([this](bool paging) { PassFocusStock(paging); })
{}

bool CGridTableBlockReport::PassFocusStock(bool paging)
{
    const StockRecord* stock = FocusedStock(*this);
    if (stock)
        emit FocusStockPassed(*stock, paging);
    return stock != nullptr;
}

void CGridTableBlockReport::resizeEvent(QResizeEvent* event)
{
    if (event->size().height() > 0)
        RebuildPages();
}

void CGridTableBlockReport::RebuildPages()
{
    const GridPage* host = GetHostWnd();
    if (!host || !host->IsFrameInBackground())
        return Relayout();
    if (HasFlag(GridFlag::StretchColumns))
        StretchColumnsToWidth();
    UpdateScrollBars();
}

void CGridTableBlockReport::keyPressEvent(QKeyEvent* event)
{
    // Asked before the base class handles the key, so the answer rests on the grid as it was.
    const std::optional<bool> paging = FocusFollower::PagingOfKey(*this, event->key());
    CGridTableReport::keyPressEvent(event);
    if (paging)
        m_follower.Note(*paging);
}

void CGridTableBlockReport::mousePressEvent(QMouseEvent* event)
{
    CGridTableReport::mousePressEvent(event);
    m_follower.Note(false);
}

void CGridTableBlockReport::OnVScroll(ScrollCode code, int position)
{
    // A scroll that leaves the focus on the same data row notes nothing.
    const int before = GetFocusDataIndex();
    CGridTableReport::OnVScroll(code, position);
    if (GetFocusDataIndex() != before)
        m_follower.Note(true);
}

} // namespace kav
