#include "drawbase/view/main_host.h"
#include "formula/records/channels.h"
#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "grid/control/stock_sort.h"
#include "grid/table/grid_table.h"
#include "grid/table/quote_cells.h"

#include <algorithm>

namespace kav {
namespace {

CustomStockListWriter& CustomStockWriter()
{
    static CustomStockListWriter writer;
    return writer;
}

} // namespace

void SetCustomStockListWriter(CustomStockListWriter writer)
{
    CustomStockWriter() = std::move(writer);
}

bool OpenStockFromGrid(const StockRecord& stock)
{
    CWekMainHost* host = GetMainHost();
    QWidget* frame = host ? host->GetFrameWindow() : nullptr;
    if (!frame)
        return false;
    SendDragData(frame, DragKind::Stock, DragDataInfo::ForStock(stock.stockCode));
    return true;
}

int FindRowOfStock(const std::vector<const StockRecord*>& rows, const PageParam& page, int& focusRow)
{
    StockCode wanted = page.stock;
    // A page of a category names the stock by the category; the stock's own record gives its market.
    if ((wanted.marketType & 0xF0) == 0x40) {
        if (const StockRecord* own = GetStockRecord(wanted))
            wanted.marketType = own->stockCode.marketType;
    }
    const auto found =
        std::ranges::find_if(rows, [&](const StockRecord* stock) { return stock && stock->stockCode == wanted; });
    if (found == rows.end())
        return -1;
    focusRow = int(found - rows.begin());
    return focusRow;
}

void CQXGridTable::SetRowItems(std::vector<const StockRecord*> stocks)
{
    m_items = std::move(stocks);
    m_received.clear();
    int own = 0;
    FindRowOfStock(m_items, m_page, own);
    const int position = ShowLastPageAfterInit() ? std::max(int(m_items.size()) - 1, 0) : own;
    SetRowCount(GetFixedRowCount());
    IndexRows();
    BuildPages(int(m_items.size()) + GetFixedRowCount(), position + GetFixedRowCount());
}

const std::vector<const StockRecord*>& CQXGridTable::CollectRowItems() const
{
    return IsHeaderSorted() && !m_received.empty() ? m_received : m_items;
}

std::vector<StockCode> CQXGridTable::CollectVisibleStocks() const
{
    std::vector<StockCode> codes;
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) {
        if (const StockRecord* stock = GetRowStock(row))
            codes.push_back(stock->stockCode);
    }
    return codes;
}

std::vector<const StockRecord*> CQXGridTable::GetStockList(int kind) const
{
    std::vector<int> rows;
    if (kind == 2) {
        // From the row above the first visible one (the header row at the top) through the last visible row; a
        // table at the top that shows three rows or fewer takes up to 30 rows.
        const GridCellRange visible = GetVisibleCellRange();
        const int first = std::max(visible.first.row, GetFixedRowCount()) - 1;
        const int itemCount = int(m_items.size()) + GetFixedRowCount();
        int count = visible.last.row - visible.first.row + 1;
        if (first == 0 && count <= 3)
            count = std::min(itemCount, 30);
        if (first + count > GetRowCount() && first + count > itemCount)
            count = itemCount - first;
        for (int row = first; count > 0 && row <= first + count; ++row)
            rows.push_back(row);
    } else {
        rows = GetSelectedRows();
    }
    std::vector<const StockRecord*> stocks;
    for (const int row : rows) {
        if (const StockRecord* stock = GetRowStock(row))
            stocks.push_back(stock);
    }
    return stocks;
}

std::vector<const StockRecord*> CQXGridTable::CollectRows(int mode)
{
    if (mode == 1) {
        std::vector<const StockRecord*> items;
        std::ranges::copy_if(CollectRowItems(), std::back_inserter(items), [](const StockRecord* s) { return s; });
        return items;
    }
    std::vector<const StockRecord*> stocks = GetStockList(mode);
    if (mode != 2 && mode != 5) {
        ClearSelection();
        InvalidateGrid();
    }
    return stocks;
}

const StockRecord* CQXGridTable::GetRowItem(int row) const
{
    const int position = row - GetFixedRowCount();
    return position >= 0 && position < int(m_items.size()) ? m_items[position] : nullptr;
}

void CQXGridTable::AddRowItem(const StockRecord* item)
{
    m_items.push_back(item);
}

void CQXGridTable::ClearRowItems()
{
    m_items.clear();
    m_received.clear();
}

void CQXGridTable::ResetRows()
{
    ClearRowItems();
    SetRowCount(GetFixedRowCount());
    IndexRows();
}

const StockRecord* CQXGridTable::GetRowStock(int row) const
{
    const GridRow* found = GetRow(row);
    return found ? found->stock : nullptr;
}

int CQXGridTable::FindRowByStock(const StockCode& code) const
{
    const auto found = m_rowOfStock.find(code);
    return found == m_rowOfStock.end() ? -1 : found->second;
}

QString FormatTradeMinuteTime(int offset, int morningLength, int afternoonStart, int morningStart)
{
    const int minute = offset <= morningLength ? offset + morningStart : offset - morningLength + afternoonStart;
    return QString::asprintf("%02d:%02d", minute / 60, minute % 60);
}

bool NamesBlock(const PageParam& page)
{
    return page.Family() == PageFamily::SystemBlock || page.Family() == PageFamily::UserBlock;
}

void CQXGridTable::SortRowItems(ColumnId id, bool ascending)
{
    SortStockRows(m_stockSort, m_items, id, ascending);
    if (const std::optional<PageRange> page = GetCurrentPage())
        SetRowRange(*page);
}

void CQXGridTable::SetRowRange(PageRange page)
{
    const int fixedRows = GetFixedRowCount();
    const std::vector<const StockRecord*>& list = CollectRowItems();
    const bool orderKnown = !IsHeaderSorted() || !m_received.empty();
    SetRowCount(page.Count() + fixedRows);
    for (int row = fixedRows; row < GetRowCount(); ++row) {
        const size_t position = page.first + row - 2 * fixedRows;
        const StockRecord* stock = orderKnown && position < list.size() ? list[position] : nullptr;
        if (stock != GetRowStock(row))
            FillRow(row, stock);
    }
    OnSorted();
    if (!IsValidCell(GetFocusCell()) && GetRowCount() > fixedRows)
        MoveFocusCell({fixedRows, GetFixedColumnCount()});
    InvalidateGrid();
}

void CQXGridTable::FillRow(int row, const StockRecord* stock)
{
    GetRow(row)->stock = stock;
    for (int column = 0; column < GetColumnCount(); ++column) {
        const ColumnId id = GetColumnId(column);
        if (id == Column::RowNumber)
            continue;
        // The column that the stocks are sorted by shows the value that they were sorted by.
        const auto sorted = stock && id == m_stockSort.columnId && IsFinanceColumn(id)
                                ? std::ranges::find(m_stockSort.values, stock, &GridSortState::Value::stock)
                                : m_stockSort.values.end();
        if (sorted != m_stockSort.values.end())
            SetCellText(row, column,
                        FormatFinanceValue(GetSortValue(m_stockSort, int(sorted - m_stockSort.values.begin()), stock)),
                        0);
        else
            SetCellText(row, column, stock ? FormatStockCell(*stock, id).value_or(QString()) : QString(), 0);
    }
    // A page that is shown again asks for its quotes anew; meanwhile its rows keep what they showed, not empty cells.
    if (const auto last = stock ? m_lastQuotes.find(stock->stockCode) : m_lastQuotes.end(); last != m_lastQuotes.end())
        WriteQuoteCells(row, *stock, last->second, 0);
    if (const int column = GetColumnIndexById(Column::RowNumber); column >= 0)
        SetCellText(row, column,
                    QString::number(GetCurrentPage().value_or(PageRange{1}).first + row - GetFixedRowCount()), 0);
}

void CQXGridTable::RefreshWarnColumn()
{
    const int column = GetColumnIndexById(Column::Warning);
    for (int row = GetFixedRowCount(); column >= 0 && row < GetRowCount(); ++row) {
        if (const StockRecord* stock = GetRowStock(row))
            SetCellText(row, column, FormatStockCell(*stock, Column::Warning).value_or(QString()), CellWrite::Redraw);
    }
}

void CQXGridTable::OnSorted()
{
    const int column = GetColumnIndexById(Column::RowNumber);
    int number = GetCurrentPage().value_or(PageRange{1}).first;
    int longest = 0;
    for (int row = GetFixedRowCount(); column >= 0 && row < GetRowCount(); ++row) {
        const QString text = QString::number(number++);
        longest = std::max(longest, int(text.size()));
        SetCellText(row, column, text, 0);
    }
    // The numbers' column is as wide as its longest number and one character more.
    if (column >= 0 && longest > 0 && m_headers[column].GetColumnDef()) {
        m_headers[column].SetWidthChars(longest + 1);
        SizeColumnFromDef(column);
    }
    IndexRows();
    if (m_columnsOutgrown)
        SizeAllColumns();
}

void CQXGridTable::IndexRows()
{
    m_rowOfStock.clear();
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) {
        if (const StockRecord* stock = GetRowStock(row))
            m_rowOfStock.emplace(stock->stockCode, row);
    }
}

bool CQXGridTable::MoveRow(int from, int to)
{
    if (from == to || !GetRowStock(from) || !GetRowStock(to) || IsHeaderSorted())
        return false;
    const auto target = std::ranges::find(m_items, GetRowStock(to)) - m_items.begin();
    const StockRecord* moved = GetRowStock(from);
    m_items.erase(std::ranges::find(m_items, moved));
    m_items.insert(m_items.begin() + target, moved);
    const bool saved = !IsBlockPage() || SaveBlockOrder();
    BuildPages(Pages().RowCount(), int(target) + GetFixedRowCount());
    RequestPageData();
    return saved;
}

bool CQXGridTable::SaveBlockOrder(const std::vector<StockCode>& removed) const
{
    const QString& block = m_page.keyText;
    if (block.isEmpty())
        return false;
    std::vector<StockCode> stocks;
    const auto add = [&](const StockCode& code) {
        if (!std::ranges::count(removed, code) && !std::ranges::count(stocks, code))
            stocks.push_back(code);
    };
    for (const StockRecord* stock : m_items)
        add(stock->stockCode);
    // Members that the code table does not know today have no row, and must not be lost.
    std::ranges::for_each(ReadBlockCodes(block), add);
    if (block.compare(kSelfBlockName, Qt::CaseInsensitive) == 0 && CustomStockWriter())
        return CustomStockWriter()(stocks);
    return BlockFileOp(block, BlockOp::Replace, {.stocks = std::move(stocks)});
}

int CQXGridTable::RemoveStockFromBlock(bool withBlock, const StockRecord* stock)
{
    stock = stock ? stock : GetFocusStock();
    if (!stock)
        return 0;
    const StockCode code = stock->stockCode;
    for (std::vector<const StockRecord*>* list : {&m_items, &m_received})
        std::erase_if(*list, [&](const StockRecord* item) { return item->stockCode == code; });
    const bool written = !withBlock || SaveBlockOrder({code});
    GridInitParam rows{.flags = GridInitParam::RowsFromItems};
    InitGrid(&rows);
    RequestPageData();
    RefreshSelfBlockNameSet();
    return written ? 1 : -1;
}

int CQXGridTable::DeleteSelectedRowsFromBlock(const QString& name)
{
    std::vector<StockCode> removed;
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) {
        if (const StockRecord* stock = GetRowStock(row); stock && (GetItemState(row, 0) & CellState::Selected))
            removed.push_back(stock->stockCode);
    }
    if (removed.empty())
        return 0;
    for (std::vector<const StockRecord*>* list : {&m_items, &m_received})
        std::erase_if(*list, [&](const StockRecord* item) { return std::ranges::count(removed, item->stockCode) > 0; });
    ClearSelectionAndFocus();
    if (IsBlockPage() && m_page.keyText == name)
        SaveBlockOrder(removed);
    RemoveRows(removed);
    RefreshSelfBlockNameSet();
    return 0;
}

void CQXGridTable::RemoveRows(const std::vector<StockCode>& stocks)
{
    const auto isRemoved = [&](const StockCode& code) { return std::ranges::count(stocks, code) > 0; };
    for (std::vector<const StockRecord*>* list : {&m_items, &m_received})
        std::erase_if(*list, [&](const StockRecord* stock) { return isRemoved(stock->stockCode); });
    const int rowCount = int(m_items.size()) + GetFixedRowCount();
    const int focus = std::min(GetFocusDataIndex(), rowCount - 1);
    ClearSelection();
    SetRowCount(GetFixedRowCount());
    IndexRows();
    BuildPages(rowCount, focus);
    RequestPageData();
}

} // namespace kav
