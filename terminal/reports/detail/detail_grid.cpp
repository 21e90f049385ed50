/*
 * Carries one stock's records from request to cell for the detail tables. A derived table builds
 * the requests and stores the records; this base filters the answers down to the held stock,
 * orders the records and fills the current page. Sorting leaves the records in place and only
 * rebuilds a list of record numbers, which is consulted for each row drawn. Data indexes include
 * the fixed rows, while positions and records count from 0.
 */
#include "reports/detail/detail_grid.h"

#include "comm/records/packet_body.h"
#include "drawbase/settings/setting_items.h"
#include "drawbase/text/number_text.h"
#include "drawbase/view/request_cycle.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"

#include <QApplication>

#include <algorithm>
#include <numeric>

namespace kav {

CGridTableDetailBase::CGridTableDetailBase(QWidget* parent, int blockCount)
    : CQXGridTable(parent), m_blockCount(blockCount)
{
    SetPageLayout(blockCount);
}

void CGridTableDetailBase::RefreshAfterUpdate(const PageParam& page)
{
    // The derived table takes the page first, while the former stock is still held. Unit and
    // decimals are set before the grid is built, because the cell texts use them.
    SetPageParam(page);
    m_stock = CopyStockRecord(page.stock);
    if (!m_stock)
        return;
    // A frame of several pages that does not lay them out itself gives each detail one column block.
    const GridPage* host = GetHostWnd();
    SetPageLayout(host && !host->AllowsColumnBlocks() ? 1 : m_blockCount);
    m_priceUnit = GetPriceUnit(m_stock->stockCode);
    m_decimals = GetPriceDecimals(m_stock->stockCode);
    InitGrid();
    ReloadGrid();
}

int CGridTableDetailBase::SetRowItemsFromRecords(std::span<const StockRecord> records)
{
    // A single record skips the row list of the base and only replaces the held stock; an empty
    // span leaves that stock as it was.
    const int count = records.size() > 1 ? CQXGridTable::SetRowItemsFromRecords(records) : int(records.size());
    if (!records.empty())
        m_stock = records.front();
    return count;
}

std::vector<StockCode> CGridTableDetailBase::CollectVisibleStocks() const
{
    return m_stock ? std::vector{m_stock->stockCode} : std::vector<StockCode>();
}

void CGridTableDetailBase::RequestPageData()
{
    if (!m_stock)
        return;
    const quint8 requestId = NextRequestId();
    SendPageRequests(requestId, BuildRequests(requestId), CollectVisibleStocks(), send_flag::kAlsoLocal);
}

RequestList CGridTableDetailBase::BuildPageRequest(quint8 requestId)
{
    return m_stock ? BuildRequests(requestId) : RequestList();
}

RequestList CGridTableDetailBase::BuildTickRequests(quint8 requestId) const
{
    // Reads the held stock unchecked, so callers need to have one.
    RequestList requests{BuildStockRequest(MakeRequestHead(RequestType::Ticks, requestId, m_stock->stockCode))};
    if (IsHongKong(Market()))
        requests.push_back(BuildStockRequest(MakeRequestHead(RequestType::TickPush, requestId, m_stock->stockCode)));
    return requests;
}

void CGridTableDetailBase::OnCommData(const Answer& answer)
{
    if (!m_stock || !IsCurrentAnswer(answer))
        return;
    if (IsCodeListAnswer(answer)) {
        // A code list answer may carry quotes of several stocks; only entries for the held one go
        // on.
        for (const RealTimeEntry& entry : ParseRealTimeAnswer(answer.bytes)) {
            if (entry.code == m_stock->stockCode)
                OnQuote(entry);
        }
    } else if (answer.head.type == RequestType::TickPush) {
        // Tested before the branch for own answers, so that pushed trades go to their own handler
        // and not to OnRecords.
        OnPushedTicks(answer);
    } else if (IsOwnAnswer(answer) && IsAnswerForStock(answer)) {
        OnRecords(answer);
    }
}

QString CGridTableDetailBase::PriceText(qint64 price) const
{
    return FormatIntNumberText(price, m_stock->prevClose, m_priceUnit, m_decimals);
}

QString CGridTableDetailBase::ChangeText(qint64 change) const
{
    return FormatIntNumberText(change, 0, m_priceUnit, m_decimals);
}

QString CGridTableDetailBase::MinuteText(int minuteIndex) const
{
    const std::optional<QDateTime> time = MinuteIndexToTime(Market(), minuteIndex);
    return time ? time->toString("HH:mm") : QString();
}

void CGridTableDetailBase::OnClickCell(GridCellId cell, std::optional<bool> direction)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    GridViewState& view = ViewState();
    // Has to run before the sort column is overwritten, as it compares the two. Without a given
    // direction a new column starts at true, which is ascending, and a second click on the same
    // column turns it to false.
    view.sortDirection = direction.value_or(cell.column != view.sortColumn || !view.sortDirection);
    view.sortColumn = cell.column;
    SortByColumnId(GetColumnId(view.sortColumn));
    QApplication::restoreOverrideCursor();
}

bool CGridTableDetailBase::CancelSort()
{
    if (!CQXGridCtrl::CancelSort())
        return false;
    SortByColumnId(Column::None);
    return true;
}

void CGridTableDetailBase::SortByColumnId(ColumnId id)
{
    SortRecords(id);
    UpdateRows();
}

void CGridTableDetailBase::SortRecords()
{
    SortRecords(GetColumnId(ViewState().sortColumn));
}

void CGridTableDetailBase::SortRecords(ColumnId id)
{
    // Without a sort column the list stays empty, and RecordAt then returns positions unchanged,
    // which is the natural order.
    m_order.resize(id == Column::None ? 0 : GetRecordCount());
    std::iota(m_order.begin(), m_order.end(), 0);
    const double sign = ViewState().sortDirection ? 1 : -1;
    // Descending order negates the keys instead of reversing the result, so records with equal
    // keys keep their natural order both ways.
    std::ranges::stable_sort(m_order, {}, [&](int record) { return sign * GetRecordSortKey(record, id); });
}

int CGridTableDetailBase::RecordAt(int position) const
{
    // Positions past the list stand for themselves: after a sort of 50 records, position 52 is
    // record 52. A position of -1 also comes back unchanged and so reads as kNoRecord.
    return position >= 0 && position < std::ssize(m_order) ? m_order[position] : position;
}

void CGridTableDetailBase::ReloadGrid(int record)
{
    // Sorting comes first because the old order may name records that the new set no longer has.
    SortRecords();
    const int rowCount = GetRecordCount() + GetFixedRowCount();
    const int lastOrFirst = ShowLastPageAfterInit() ? rowCount - 1 : GetFixedRowCount();
    // With 100 records under one fixed row there are 101 rows: the last page is found by index
    // 100, and record 49 by index 50.
    BuildPages(rowCount, record == kNoRecord ? lastOrFirst : record + GetFixedRowCount());
}

void CGridTableDetailBase::UpdateRows()
{
    if (!m_stock)
        return;
    // Relies on each added row raising the row count; otherwise the loop would not end.
    while (Pages().RowCount() < GetRecordCount() + GetFixedRowCount())
        AddColumnBlockPage(1);
    if (const std::optional<PageRange> page = GetCurrentPage())
        SetRowRange(*page);
}

void CGridTableDetailBase::SetupColumns(const QString&)
{
    for (ColumnId id : GetColumns())
        AddColumnById(id);
}

void CGridTableDetailBase::SetRowRange(PageRange page)
{
    const int fixedRows = GetFixedRowCount();
    SetRowCount(page.Count() + fixedRows);
    // The grid holds just one page, so its rows and the data indexes differ: under one fixed row,
    // a page starting at 41 writes index 41 into row 1.
    for (int line = 0; line < page.Count(); ++line)
        FillDetailRow(fixedRows + line, page.first + line);
    OnSorted();
    // A shorter page can leave the focus on a row that is gone; it then moves to the first cell
    // that is not fixed.
    if (!IsValidCell(GetFocusCell()) && page.Count() > 0)
        MoveFocusCell({fixedRows, GetFixedColumnCount()});
    InvalidateGrid();
}

bool CGridTableDetailBase::FillDetailRow(int row, int dataIndex)
{
    const int fixedRows = GetFixedRowCount();
    const int position = dataIndex - fixedRows;
    if (!m_stock || position < 0 || position >= GetRecordCount())
        return false;
    const int rowsPerBlock = std::max(Pages().RowsPerPage() / ViewState().blockCount, 1);
    // The record above is the one shown there, which under a sort need not be the record before
    // this one.
    const int above = (row - fixedRows) % rowsPerBlock == 0 ? kNoRecord : RecordAt(position - 1);
    for (int column = 0; column < GetColumnCount(); ++column)
        SetCellText(row, column, FormatCell(RecordAt(position), above, GetColumnId(column)));
    return true;
}

int CGridTableDetailBase::GetGridLineSettingId() const
{
    return int(SettingKey::FinanceGridLines);
}

} // namespace kav
