/*
 * Chooses a detail table for a page and swaps it into the window. ResolveDetailKind settles the
 * page's kind from its stock and the key; ShowPage then makes the matching grid, hands it the page
 * and retires the grid before it. Settings made in one grid therefore do not carry over to the
 * next.
 */
#include "reports/detail/detail_window.h"

#include "reports/detail/bar_detail.h"
#include "reports/detail/index_detail.h"
#include "reports/detail/order_history.h"
#include "reports/detail/price_volume.h"
#include "reports/detail/tick_detail.h"

namespace kav {
namespace {

using enum PageKind;

CGridTableDetailBase* MakeDetailGrid(PageKind kind, QWidget* parent)
{
    switch (kind) {
    case PriceVolume: return new CGridSpread(parent);
    case BarDetail: return new CGridTechDetail(parent);
    case IndexMinuteDetail:
    case IndexFiveMinuteDetail: return new CGridMajorIndexDetail(parent);
    case PageKind::OrderHistory: return new CGridHisBuySellOrder(parent);
    default: return new CGridTrendDetail(parent);
    }
}

} // namespace

bool IsDetailPage(const PageParam& page)
{
    // Two ranges of the enumeration are compared, so the order of its kinds matters: one inserted
    // inside a range becomes a detail page.
    return (page.kind >= TradeDetail && page.kind <= TickDetail) ||
           (page.kind >= BarDetail && page.kind <= PageKind::OrderHistory);
}

// ShowPage counts on a grid to replace, so the window starts with a trend table.
CTableBaseWndDetail::CTableBaseWndDetail(QWidget* parent) : CTableBaseWnd(parent, new CGridTrendDetail)
{
    ShowTabBar(false);
}

bool CTableBaseWndDetail::ResolveDetailKind(PageParam& page, Qt::Key key)
{
    if (page.kind == HotBlocks)
        return false;
    const bool index = IsIndexType(page.stock.marketType);
    const bool ofBars = page.kind == IndexKLine || page.kind == BarDetail || page.kind == StockKLine;
    const bool byPrice = page.kind == PriceVolume || page.kind == IndexFiveMinuteDetail;
    const bool anyKey = key == Qt::Key_F1 || key == Qt::Key_F2;
    // Without a key, a by-price table stays one when the stock changes between share and index:
    // PriceVolume with an index becomes IndexFiveMinuteDetail. F1 on StockKLine gives BarDetail,
    // while the same page without a key gives TradeDetail.
    if (key == Qt::Key_F2 || (!anyKey && byPrice))
        page.kind = index ? IndexFiveMinuteDetail : PriceVolume;
    else if (anyKey ? ofBars : page.kind == BarDetail)
        page.kind = BarDetail;
    else if (anyKey || index || (page.kind != TickDetail && page.kind != PageKind::OrderHistory))
        page.kind = index ? IndexMinuteDetail : TradeDetail;
    return true;
}

void CTableBaseWndDetail::ShowPage(const PageParam& page)
{
    CQXGridTable* previous = GetActiveGrid();
    const bool hadFocus = previous->hasFocus();
    CGridTableDetailBase* grid = MakeDetailGrid(page.kind, this);
    WatchGrid(grid);
    connect(grid, &CGridTableDetailBase::TitleChanged, this, [this] { emit PageChanged(GetPageParam()); });
    SetActiveGrid(grid);
    // The layout comes before the page is handed over, since a table may size its work by the
    // grid's height, as the bar table does for its requests.
    RecalcLayout();
    grid->RefreshAfterUpdate(page);
    grid->show();
    if (hadFocus)
        grid->setFocus();
    // A key that the old grid is still handling may have led here.
    previous->hide();
    previous->deleteLater();
}

bool CTableBaseWndDetail::SetDetailPage(const PageParam* page, int a, int b, int c, bool show)
{
    if (!page)
        return false;
    if (show)
        ShowPage(*page);
    if (!GetActiveGrid())
        return false;
    GetActiveGrid()->OnHostNotify(a, b, c);
    return true;
}

void CTableBaseWndDetail::SetGridStock(const StockRecord* record, bool set)
{
    // A span of one record makes a detail grid replace its held stock without reloading its rows.
    if (record && set && GetActiveGrid())
        GetActiveGrid()->SetRowItemsFromRecords(std::span(record, 1));
}

QString CTableBaseWndDetail::GetTitle() const
{
    // The cast holds because the constructor and ShowPage put only detail grids into this window.
    const QString table = static_cast<const CGridTableDetailBase*>(GetActiveGrid())->GetName();
    const StockRecord* stock = GetCurrentStock();
    return stock ? stock->GetName() + ' ' + table : table;
}

} // namespace kav
