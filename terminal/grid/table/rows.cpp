/*
 * Keeps the stock list of a quote grid and binds its rows to stock records. `m_items` holds the
 * whole list in its own order and `m_received` the order used while a header sort is on;
 * `CollectRowItems` picks between them. A change of the list goes through `BuildPages`, a page of
 * it through `SetRowRange`, `FillRow` and `DrawCellValue`. `IndexRows` then rebuilds the map from
 * stock code to row, so it has to run after the rows' stocks change. Moves and removals also write
 * the block back where the page shows one, and free functions open a stock's page from the grid.
 */
#include "drawbase/settings/public_data.h"
#include "drawbase/view/main_host.h"
#include "formula/records/channels.h"
#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/commands/command_id.h"
#include "foundation/markets/index_market.h"
#include "grid/control/stock_sort.h"
#include "grid/table/grid_table.h"
#include "grid/table/quote_cells.h"
#include "platform/numbers.h"

#include <algorithm>

namespace kav {
namespace {

// Built on the first call, so it can be set at any point of start-up, whatever the order of static
// initialization. It is empty until a writer is set.
CustomStockListWriter& CustomStockWriter()
{
    static CustomStockListWriter writer;
    return writer;
}

// A hook may be empty, so `OpenStockFromGrid` tests each one before it calls it.
GridPageHooks& PageHooks()
{
    static GridPageHooks hooks;
    return hooks;
}

/// The link change of a stock that a linked view follows.
constexpr int kFollowChange = 13;

} // namespace

// An empty writer makes `SaveBlockOrder` write the self block the way it writes other blocks.
void SetCustomStockListWriter(CustomStockListWriter writer)
{
    CustomStockWriter() = std::move(writer);
}

// Gives back the hooks that were set before, so that a caller can restore them later.
GridPageHooks SetGridPageHooks(GridPageHooks hooks)
{
    return std::exchange(PageHooks(), std::move(hooks));
}

const GridPageHooks& GetGridPageHooks()
{
    return PageHooks();
}

// Tries the targets in order: block report, finance figure, linked view, page beside the grid, the
// host's page, the hook's page. Null does not mean that nothing happened: it is also the result
// when a command, a linked view or a drag message has dealt with the stock.
QWidget* OpenStockFromGrid(const StockRecord* stock, CQXGridTable* grid, GridPage* host, int key)
{
    constexpr int kF5 = 116;
    if (!stock)
        return nullptr;
    const GridPageHooks& hooks = PageHooks();
    // A block's row carries its name: the block's report opens.
    if (IsLongNameMarket(stock->stockCode.marketType)) {
        // F5 on a block's row does nothing, and neither does any other key while no hook is set.
        if (key != kF5 && hooks.sendDragData)
            hooks.sendDragData(DragKind::BlockName, DragDataInfo::ForText(stock->GetName()));
        return nullptr;
    }
    if (host) {
        // On a page of finance figures the stock never gets a page of its own here: both branches
        // end the call.
        if (const GridPage::FinanceFigure figure = host->GetFinanceFigure(*stock);
            figure != GridPage::FinanceFigure::None) {
            if (figure == GridPage::FinanceFigure::WithoutData)
                host->RunHostCommand(Command::TrendPage);
            else
                host->ShareStockWithLinkedViews(*stock);
            return nullptr;
        }
    }
    // A style of framed tables opens stocks beside the page that holds the grid, which pages through its rows.
    const bool openBeside = GetPublicData() && GetPublicData()->TestStyleFlags(PageStyleFlag::FramedTables);
    if (grid && grid->CanDropOutside() && key != kF5) {
        // A positive result ends the call with the keyboard focus back in the grid. Zero goes on
        // to open a page. A negative one, which also stands for a missing host, ends the call only
        // when pages open beside the grid.
        const int moved = host ? host->ChangeViewStock(*stock, kFollowChange) : -1;
        if (moved > 0) {
            grid->setFocus();
            return nullptr;
        }
        if (moved < 0 && openBeside) {
            if (host)
                host->RunHostCommand(Command::TrendPage);
            return nullptr;
        }
    }
    GridStockPageOpening opening{.stock = stock};
    if (grid)
        opening.rows = grid->CollectRowItems();
    if (openBeside) {
        opening.mode = 1;
        opening.link = host;
        // A negative key asks for the trend page by command; other keys leave the command at 0.
        opening.command = key < 0 ? int(Command::TrendPage) : 0;
        return hooks.openStockPage ? hooks.openStockPage(opening) : nullptr;
    }
    // An index goes to the chart page; other stocks to the style's intraday page where it has one.
    opening.intraday = !IsIndexMarket(stock->stockCode.marketType);
    opening.grid = grid;
    // The host comes first and the hook is the fallback. `shown` starts as null, so a host that
    // reports success without naming a widget gives null.
    if (QWidget* shown = nullptr; host && host->OpenStockPage(opening, shown))
        return shown;
    return hooks.openStockPage ? hooks.openStockPage(opening) : nullptr;
}

// The search starts with the window itself, and a null window gives null.
QWidget* GetOwningMainFrame(const QWidget* window)
{
    // The main window is known by its class alone: the grids live below it, in a library of their own.
    for (const QWidget* at = window; at; at = at->parentWidget()) {
        // The class is compared by its name as text, namespace included, so renaming or moving the
        // class would break this without a compile error. Derived classes match too.
        if (at->inherits("kav::CMainFrame"))
            return const_cast<QWidget*>(at);
    }
    return nullptr;
}

// Gives nothing unless the market has a table, a positive date and at least one trading segment;
// `front` and `back` below rely on that last check.
std::optional<MarketDayTimeRange> GetMarketDayTimeRange(const StockRecord& record)
{
    const MarketType market = record.stockCode.marketType;
    const int date = GetMarketDate(market);
    const std::optional<MarketSubtype> subtype = GetMarketSubtype(market);
    if (!FindMarketTable(market) || date <= 0 || !subtype || subtype->segments.empty())
        return std::nullopt;
    // The date is one decimal number, year, month and day in turn: the last two digits are the
    // day, the two before them the month.
    const QDate day(date / 10000, date / 100 % 100, date % 100);
    const int first = subtype->segments.front().open;
    const int close = subtype->segments.back().close;
    const TradingSegment& morning = subtype->segments.front();
    // Segment times are minutes from midnight: an open of 570 becomes 09:30. A day of 240 minutes
    // gives a count of 241. With a single segment, the afternoon starts where the morning closes.
    MarketDayTimeRange range{.minuteCount = std::max(subtype->dayMinutes, 0) + 1,
                             .open = QDateTime(day, QTime(0, 0)).addSecs(qint64(first) * 60),
                             .morningStart = morning.open,
                             .morningLength = morning.Length(),
                             .afternoonStart =
                                 subtype->segments.size() > 1 ? subtype->segments[1].open : morning.close};
    // A session that closes before it opens ends on the next day.
    range.close = QDateTime(day.addDays(close < first ? 1 : 0), QTime(0, 0)).addSecs(qint64(close + 1) * 60);
    return range;
}

// The result is a position in `rows`, without header rows. When the stock is not found, `focusRow`
// keeps the caller's value; `SetRowItems` relies on this to fall back to 0.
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

// Received rows belong to the old list, so they go with it. The grid shrinks to its header rows
// and the index is emptied before the pages are built, so that no lookup finds a row of the old
// list.
void CQXGridTable::SetRowItems(std::vector<const StockRecord*> stocks)
{
    m_items = std::move(stocks);
    m_received.clear();
    int own = 0;
    FindRowOfStock(m_items, m_page, own);
    const int position = ShowLastPageAfterInit() ? std::max(int(m_items.size()) - 1, 0) : own;
    SetRowCount(GetFixedRowCount());
    IndexRows();
    // Both numbers count the header rows: 100 items under one header row give 101 rows, and the
    // last item is at 100.
    BuildPages(int(m_items.size()) + GetFixedRowCount(), position + GetFixedRowCount());
}

// The grid keeps pointers into `records`, which must outlive their use here. An empty span leaves
// the present rows as they are.
int CQXGridTable::SetRowItemsFromRecords(std::span<const StockRecord> records)
{
    if (records.empty())
        return 0;
    std::vector<const StockRecord*> items;
    items.reserve(records.size());
    for (const StockRecord& record : records)
        items.push_back(&record);
    return SetRowItemsFromRecords(std::move(items));
}

int CQXGridTable::SetRowItemsFromRecords(std::vector<const StockRecord*> records)
{
    if (records.empty())
        return 0;
    // Counted first, because the vector is moved from in the next step.
    const int count = int(records.size());
    SetRowItems(std::move(records));
    return count;
}

// Until the sorted rows have arrived, this gives the unsorted list even under a header sort;
// `SetRowRange` checks for that case itself. The reference is to a member, so it shows later
// changes of the list.
const std::vector<const StockRecord*>& CQXGridTable::CollectRowItems() const
{
    return IsHeaderSorted() && !m_received.empty() ? m_received : m_items;
}

// Covers all data rows that the grid holds at the moment, scrolled into view or not.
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
        // With one header row and rows 10 to 20 in view, `first` is 9 and `count` 11; the loop
        // below includes its end, so it takes rows 9 to 20.
        const int first = std::max(visible.first.row, GetFixedRowCount()) - 1;
        const int itemCount = int(m_items.size()) + GetFixedRowCount();
        int count = visible.last.row - visible.first.row + 1;
        if (first == 0 && count <= 3)
            count = std::min(itemCount, 30);
        // Cut only when the range passes both the grid's rows and the list. A row that the grid
        // does not have is dropped later, as `GetRowStock` gives null for it.
        if (first + count > GetRowCount() && first + count > itemCount)
            count = itemCount - first;
        for (int row = first; count > 0 && row <= first + count; ++row)
            rows.push_back(row);
    } else {
        // A row counts when its cell in the first scrolling column is selected.
        for (const int row : GetSelectedRows()) {
            const GridRow* selected = GetRow(row);
            const size_t column = size_t(GetFixedColumnCount());
            if (column < selected->cells.size() && (selected->cells[column].state & CellState::Selected))
                rows.push_back(row);
        }
    }
    std::vector<const StockRecord*> stocks;
    for (const int row : rows) {
        if (const StockRecord* stock = GetRowStock(row))
            stocks.push_back(stock);
    }
    return stocks;
}

// Mode 1 takes the whole list without its null entries, mode 2 the rows in view, and other modes
// the selected rows.
std::vector<const StockRecord*> CQXGridTable::CollectRows(int mode)
{
    if (mode == 1) {
        std::vector<const StockRecord*> items;
        std::ranges::copy_if(CollectRowItems(), std::back_inserter(items), [](const StockRecord* s) { return s; });
        return items;
    }
    std::vector<const StockRecord*> stocks = GetStockList(mode);
    // Except in modes 2 and 5 the selection is used up, so a second call finds nothing selected.
    // It can be cleared only after the stocks have been collected.
    if (mode != 2 && mode != 5) {
        ClearSelection();
        InvalidateGrid();
    }
    return stocks;
}

// `row` counts through the whole list from the header rows on, not through the current page;
// `GetRowStock` is the one that reads a row of the grid.
const StockRecord* CQXGridTable::GetRowItem(int row) const
{
    const int position = row - GetFixedRowCount();
    return position >= 0 && position < int(m_items.size()) ? m_items[position] : nullptr;
}

// Only the list grows; the grid shows the new item once `ShowRowItems` or a rebuild of the pages
// has run.
void CQXGridTable::AddRowItem(const StockRecord* item)
{
    m_items.push_back(item);
}

// The grid's rows keep their stocks and the index its entries; `ResetRows` drops those as well.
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

// Only as current as the last `IndexRows`; -1 when no row has the stock.
int CQXGridTable::FindRowByStock(const StockCode& code) const
{
    const auto found = m_rowOfStock.find(code);
    return found == m_rowOfStock.end() ? -1 : found->second;
}

// The result is the entry's byte offset from the first entry, negated: 0 for the first, -180 for
// one that starts 180 bytes later. It is -1 when there is no stock or no entry. A null `stock`
// stands for the focus stock.
int CQXGridTable::FindStockInAnswer(const Answer& answer, const StockRecord* stock) const
{
    stock = stock ? stock : GetFocusStock();
    if (!stock)
        return -1;
    const std::optional<QByteArrayView> entry = FindStockEntryBlocks(answer, stock->stockCode);
    if (!entry)
        return -1;
    constexpr qsizetype kFirstEntry = RequestHead::kEchoedSize + 4;
    return -int(entry->data() - (answer.bytes.data() + kFirstEntry));
}

bool CQXGridTable::IsAnswerForStock(const Answer& answer, const StockRecord* stock) const
{
    stock = stock ? stock : GetFocusStock();
    if (!stock || answer.head.type == RequestType::None)
        return false;
    const StockRecord* named = GetStockRecordOrDefault(answer.head.stock);
    return named && IsSameStockCode(named->stockCode, stock->stockCode);
}

// With a morning of 120 minutes from 570 and an afternoon from 780, offset 120 is still 11:30 and
// offset 121 is 13:01.
QString FormatTradeMinuteTime(int offset, int morningLength, int afternoonStart, int morningStart)
{
    const int minute = offset <= morningLength ? offset + morningStart : offset - morningLength + afternoonStart;
    return QString::asprintf("%02d:%02d", minute / 60, minute % 60);
}

bool NamesBlock(const PageParam& page)
{
    return page.Family() == PageFamily::SystemBlock || page.Family() == PageFamily::UserBlock;
}

// Sorts the list in place and leaves the sort values in `m_stockSort`, where `DrawCellValue` reads
// them. Without a current page only the list changes.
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
    // Under a header sort whose rows have not arrived, the rows are left without stocks instead of
    // showing the wrong order.
    const bool orderKnown = !IsHeaderSorted() || !m_received.empty();
    SetRowCount(page.Count() + fixedRows);
    // While the report looks for its own stock, the sorted page that arrives fills the rows.
    if (m_locateStock)
        return;
    for (int row = fixedRows; row < GetRowCount(); ++row) {
        // `page.first` and `row` both count the header rows, hence the factor 2: with one header
        // row and a page from 26, row 1 shows item 25. A negative result wraps to a huge number
        // and fails the size check.
        const size_t position = page.first + row - 2 * fixedRows;
        FillRow(row, orderKnown && position < list.size() ? list[position] : nullptr, 0);
    }
    // Runs after the loop because it indexes the stocks that the loop has put into the rows.
    OnSorted();
    if (!IsValidCell(GetFocusCell()) && GetRowCount() > fixedRows)
        MoveFocusCell({fixedRows, GetFixedColumnCount()});
    InvalidateGrid();
}

// Without `fromStart` only added rows are filled: growing from 30 to 50 rows fills rows 30 to 49.
// Fixed columns are drawn in each filled row, while the scrolling cells are emptied only in the
// rows in view.
void CQXGridTable::ShowRowItems(int count, bool fromStart)
{
    const int oldCount = GetRowCount();
    SetRowCount(std::max(count, 0) * std::max(ViewState().blockCount, 1));
    const GridCellRange visible = GetVisibleCellRange();
    // A grid that has not been laid out yet shows no rows; the first 25 stand for those it will show.
    constexpr int kRowsWithoutLayout = 25;
    const int lastVisible = visible.last.row >= visible.first.row ? visible.last.row : kRowsWithoutLayout;
    for (int row = fromStart ? GetFixedRowCount() : std::max(oldCount, GetFixedRowCount()); row < GetRowCount();
         ++row) {
        const StockRecord* item = GetRowItem(row);
        if (!item)
            continue;
        GetRow(row)->stock = item;
        for (int column = 0; column < GetFixedColumnCount(); ++column)
            DrawCellValue(row, column, item, -1, true);
        if (row < visible.first.row || row > lastVisible)
            continue;
        for (int column = GetFixedColumnCount(); column < GetColumnCount(); ++column) {
            if (GridCell* cell = GetCell(row, column)) {
                cell->data = 0;
                cell->text.clear();
            }
        }
    }
    IndexRows();
}

// Bit 1 of `flags` forces a redraw; without it a row that already has this stock is left alone.
// Null empties the row. The index is not updated here, so callers that change a stock must run
// `IndexRows`.
const StockRecord* CQXGridTable::FillRow(int row, const StockRecord* stock, int flags)
{
    GridRow* target = GetRow(row);
    if (!target || (!(flags & 1) && stock == target->stock))
        return stock;
    target->stock = stock;
    // The position in the whole list, header rows counted: the row's number.
    const int position = GetCurrentPage().value_or(PageRange{GetFixedRowCount()}).first + row - GetFixedRowCount();
    for (int column = 0; column < GetColumnCount(); ++column)
        DrawCellValue(row, column, stock, position, false);
    // A page that is shown again asks for its quotes anew; meanwhile its rows keep what they showed, not empty cells.
    if (const auto last = stock ? m_lastQuotes.find(stock->stockCode) : m_lastQuotes.end(); last != m_lastQuotes.end())
        WriteQuoteCells(row, *stock, last->second, 0);
    return stock;
}

void CQXGridTable::FillVisibleRows()
{
    const GridCellRange visible = GetVisibleCellRange();
    // A negative first row ends the loop at once.
    for (int row = visible.first.row; row >= 0 && row <= visible.last.row; ++row)
        FillRow(row, GetRowStock(row), 1);
}

// `index` is the position in the whole list with header rows counted, or -1 if unknown. The cell
// is emptied first, so a column without text here stays blank until its quote is written.
void CQXGridTable::DrawCellValue(int row, int column, const StockRecord* record, int index, bool redraw)
{
    const CQXGridCell* header = GetColumnObject(column);
    GridCell* cell = GetCell(row, column);
    if (!header || !cell)
        return;
    cell->data = 0;
    cell->text.clear();
    const ColumnId id = header->GetColumnId();
    QString text;
    if (IsFinanceColumn(id)) {
        // The index sheds the header rows and the kept stocks: position 6 with one header row and
        // two kept stocks reads value 3.
        if (m_stockSort.columnId == id && !m_stockSort.values.empty()) {
            // The column that the stocks were sorted by shows the values that they were sorted by.
            const int dataIndex = index - GetFixedRowCount() - m_stockSort.keptCount;
            text = FixedText(GetSortValue(m_stockSort, dataIndex, record), 3);
        } else if (record) {
            text = FormatStockCell(*record, id).value_or(QString());
        } else {
            return;
        }
        // The blank keeps a minus sign from being taken for the mark of a fall.
        if (text.startsWith('-'))
            text.prepend(' ');
    } else if (id == Column::RowNumber) {
        // Row number, warning and marker come before the test for a missing record, because they
        // have a text without one.
        text = QString::number(index != -1 ? index : row - GetFixedRowCount() + 1);
    } else if (id == Column::Warning && !record) {
        text = " ";
    } else if (id == Column::Marker) {
        text = "!";
    } else if (!record) {
        return;
    } else if (std::optional<QString> own = FormatStockCell(*record, id)) {
        text = *own;
    } else {
        return;
    }
    // Drawing the name or code also binds the row to the stock, for callers that draw cells
    // directly.
    if (id == Column::Name || id == Column::Code)
        GetRow(row)->stock = record;
    SetCellText(row, column, text, redraw ? CellWrite::Redraw : 0);
}

void CQXGridTable::RefreshWarnColumn()
{
    int column = -1;
    if (!FindColumnById(Column::Warning, &column))
        return;
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) {
        // The -1 does no harm, as the warning column does not use the position.
        if (const StockRecord* stock = GetRowStock(row))
            DrawCellValue(row, column, stock, -1, true);
    }
}

// Numbers run on from the page's first row: a page from 98 to 102 has a longest number of 3
// characters and a column 4 wide.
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
    // The numbers' column is as wide as its longest number and one character more: one character without rows.
    if (column >= 0 && m_headers[column].GetColumnDef()) {
        m_headers[column].SetWidthChars(longest + 1);
        SizeColumnFromDef(column);
    }
    IndexRows();
    if (m_columnsOutgrown)
        SizeAllColumns();
}

// If a stock is in several rows, `emplace` keeps the first of them. Rows without a stock get no
// entry.
void CQXGridTable::IndexRows()
{
    m_rowOfStock.clear();
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) {
        if (const StockRecord* stock = GetRowStock(row))
            m_rowOfStock.emplace(stock->stockCode, row);
    }
}

// Refused under a header sort, since the rows then do not follow the order of `m_items`.
bool CQXGridTable::MoveRow(int from, int to)
{
    if (from == to || !GetRowStock(from) || !GetRowStock(to) || IsHeaderSorted())
        return false;
    // Taken before the erase, so the stock ends up at the target's old position: in A B C D,
    // moving A onto C gives B C A D, and moving D onto B gives A D B C.
    const auto target = std::ranges::find(m_items, GetRowStock(to)) - m_items.begin();
    const StockRecord* moved = GetRowStock(from);
    m_items.erase(std::ranges::find(m_items, moved));
    m_items.insert(m_items.begin() + target, moved);
    // A failed save only changes the result; the row moves in the grid all the same.
    const bool saved = !IsBlockPage() || SaveBlockOrder();
    BuildPages(Pages().RowCount(), int(target) + GetFixedRowCount());
    RequestPageData();
    return saved;
}

// Writes the grid's order first, then the stored members that it lacks: rows B A and a stored A B
// X give B A X. `removed` has to name the deleted stocks, or the second pass would bring them back
// from the stored block.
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

// Gives 0 without a stock, 1 on success and -1 when the block could not be written; the row leaves
// the grid in that last case too.
int CQXGridTable::RemoveStockFromBlock(bool withBlock, const StockRecord* stock)
{
    stock = stock ? stock : GetFocusStock();
    if (!stock)
        return 0;
    const StockCode code = stock->stockCode;
    // Both lists lose the stock, since either may be the one that `CollectRowItems` shows.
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
    // The selection is read from the first column, and before it is cleared below.
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) {
        if (const StockRecord* stock = GetRowStock(row); stock && (GetItemState(row, 0) & CellState::Selected))
            removed.push_back(stock->stockCode);
    }
    if (removed.empty())
        return 0;
    for (std::vector<const StockRecord*>* list : {&m_items, &m_received})
        std::erase_if(*list, [&](const StockRecord* item) { return std::ranges::count(removed, item->stockCode) > 0; });
    ClearSelectionAndFocus();
    // The block is written only when this page shows the named one; otherwise just the rows go.
    if (IsBlockPage() && m_page.keyText == name)
        SaveBlockOrder(removed);
    // The lists have already lost these stocks; this call rebuilds the pages and asks for their
    // data.
    RemoveRows(removed);
    RefreshSelfBlockNameSet();
    return 0;
}

// `row` counts through the whole list with header rows, and must lie on the current page. The
// block is not saved here.
bool CQXGridTable::DeleteRowItem(int row)
{
    const int fixedRows = GetFixedRowCount();
    const std::optional<PageRange> page = GetCurrentPage();
    if (row < fixedRows || row >= Pages().RowCount() || row >= int(m_items.size()) + fixedRows || !page)
        return false;
    // With one header row and a page from 26, row 30 of the list is row 5 of the grid.
    const int gridRow = row + fixedRows - page->first;
    if (gridRow < fixedRows || gridRow >= GetRowCount())
        return false;
    const StockRecord* removed = m_items[row - fixedRows];
    m_items.erase(m_items.begin() + (row - fixedRows));
    // Searched for by pointer, because the received order may differ from the list's.
    if (const auto received = std::ranges::find(m_received, removed); received != m_received.end())
        m_received.erase(received);
    DeleteRow(gridRow);
    // The focus goes to the row above the removed one, or stays on the first data row.
    BuildPages(Pages().RowCount() - 1, row > fixedRows ? row - 1 : row);
    IndexRows();
    OnScrolled();
    return true;
}

void CQXGridTable::RemoveRows(const std::vector<StockCode>& stocks)
{
    const auto isRemoved = [&](const StockCode& code) { return std::ranges::count(stocks, code) > 0; };
    for (std::vector<const StockRecord*>* list : {&m_items, &m_received})
        std::erase_if(*list, [&](const StockRecord* stock) { return isRemoved(stock->stockCode); });
    const int rowCount = int(m_items.size()) + GetFixedRowCount();
    // Read before the rows go. With one header row, ten items and the focus at 10, removing three
    // items leaves 8 rows and moves the focus to 7.
    const int focus = std::min(GetFocusDataIndex(), rowCount - 1);
    ClearSelection();
    SetRowCount(GetFixedRowCount());
    IndexRows();
    BuildPages(rowCount, focus);
    RequestPageData();
}

} // namespace kav
