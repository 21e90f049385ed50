#pragma once

#include "grid/export.h"

#include "comm/answer.h"
#include "comm/records/quotes.h"
#include "comm/request_batch.h"
#include "foundation/pages/drag_data.h"
#include "foundation/pages/page_param.h"
#include "grid/columns/header_cell.h"
#include "grid/control/grid_ctrl.h"
#include "grid/table/formula_calc.h"
#include "grid/table/quote_cells.h"
#include "platform/gui/commands.h"
#include "platform/owner_token.h"

#include <unordered_map>

KAV_GRID_BEGIN_EXPORTS
namespace kav {

struct BlockIndexAnswer;
struct BlockIndexEntry;

/// "hh:mm" of a trading minute: `offset` minutes after the morning start while within the morning session, else
/// the minutes past the morning's length after the afternoon start. Minutes count from midnight.
QString FormatTradeMinuteTime(int offset, int morningLength, int afternoonStart, int morningStart);

/// The clock of a market's trading day, as the code table has it today.
struct MarketDayTimeRange {
    int minuteCount = 0; ///< minute points of the day, the close included
    QDateTime open;      ///< the market date at the first minute
    QDateTime close;     ///< the market date one minute after the close
    /// The sessions in the form that FormatTradeMinuteTime takes: the morning's start and length, in minutes after
    /// midnight, and the afternoon's start (the morning's close for a day of one session).
    int morningStart = 0;
    int morningLength = 0;
    int afternoonStart = 0;
};
/// None without the stock's market table, a trading date or the sub-type's trading hours.
std::optional<MarketDayTimeRange> GetMarketDayTimeRange(const StockRecord& record);

/// The window itself or the first of its parents that is the program's main window; null when none is.
QWidget* GetOwningMainFrame(const QWidget* window);

/// Whether the page lists the block that its key text names.
bool NamesBlock(const PageParam& page);

/// The name of the report tab set that goes with the page.
QString GetReportTabTitle(const PageParam& page);
/// The index of the first of the rows that holds the page's stock, also put in `focusRow`; -1, with `focusRow` left
/// as it was, when none does.
int FindRowOfStock(const std::vector<const StockRecord*>& rows, const PageParam& page, int& focusRow);

/// Makes the stocks the custom-stock list, in their order, and tells the one who keeps it; set by the application.
/// False when the list was not written.
using CustomStockListWriter = std::function<bool(const std::vector<StockCode>& stocks)>;
void SetCustomStockListWriter(CustomStockListWriter writer);

class CQXGridTable;

/// How OpenStockFromGrid has a page opened for its stock.
struct GridStockPageOpening {
    const StockRecord* stock = nullptr;
    std::vector<const StockRecord*> rows; ///< the grid's row items, to page through
    int mode = 0;                         ///< 1: the page pages through the list for a linked page
    GridPage* link = nullptr;             ///< the page that the opened one is linked to
    bool intraday = false; ///< the style's intraday page, where it has one, in the grid's frame; else the chart page,
                           ///< opened with requests held
    const QWidget* grid = nullptr; ///< the grid whose frame the page opens in; null: the active frame's
    int command = 0;               ///< a page command that the opened page then runs, or 0
};

/// What the report grids ask of the frames above them; the application sets them. Without them the keys and roads
/// that need them do nothing.
struct GridPageHooks {
    /// F3, F4: the key to the view that the page commands of the current page go to, the page opened when needed.
    /// The view's answer; 0 without such a view.
    std::function<int(int key)> sendKeyToCurrentPage;
    /// F6: the quote-report page, opened when needed, shows the custom stocks. 0 without it.
    std::function<int()> showSelfBlockPage;
    /// A command of the active child frame, such as F12's. 0 without one.
    std::function<int(int command)> runFrameCommand;
    /// The name of the page of the active child frame.
    std::function<QString()> activePageName;
    /// "Compile Drag Data" to the active child frame.
    std::function<void(DragKind kind, const DragDataInfo& data)> sendDragData;
    /// Opens a page and hands it the stock; the page's window, or null when none opened.
    std::function<QWidget*(const GridStockPageOpening& opening)> openStockPage;
};
/// Gives back the hooks that it replaces.
GridPageHooks SetGridPageHooks(GridPageHooks hooks);
const GridPageHooks& GetGridPageHooks();

/// The name of the home page, on which a click on a report row opens the stock.
inline constexpr char kHomePageName[] = "新版首页";

/// Opens the stock of a report's row: a block's report for a block row, the finance figure's or the linked views'
/// stock on a page that has them, the partner page's stock beside a grid that has one, else a page for the stock
/// with the grid's rows to page through. `key` is 116 for F5, negative for a click. The window of the page that was
/// opened, or null.
QWidget* OpenStockFromGrid(const StockRecord* stock, CQXGridTable* grid, GridPage* host, int key);

/// A table window beside a grid that shows the list that the grid's focus stock names.
class StockListHost {
public:
    virtual ~StockListHost() = default;
    virtual const PageParam& GetShownPage() const = 0;
    /// Shows the page and asks for its data.
    virtual void ShowStockList(const PageParam& page) = 0;
};

/// What `InitGrid` builds, step by step in the order of the bits.
struct GridInitParam {
    enum : int {
        Columns = 0x10000,        ///< the header cells anew, from the layout key; the sort is let go
        RowsFromItems = 0x20000,  ///< as many data rows as row items
        FixedFromItems = 0x40000, ///< the fixed columns filled from the row items
        EmptyRows = 0x780000,     ///< `rows` data rows whose fixed cells show the empty value
    };
    int flags = Columns;
    int rows = 1;    ///< for EmptyRows
    int columns = 1; ///< set to the number of header cells
    int fixedRows = 1;
    QString layoutKey; ///< for the column set-up; empty: the tab's own set
};

/// The base of every report: a grid of registered columns over a list of stocks, of which it holds one page. It asks
/// for the quotes of that page, and fills its cells from answers and pushes.
class CQXGridTable : public CQXGridCtrl, public CGridFormulaCalc, public CommandTarget {
    Q_OBJECT

public:
    static constexpr char kDefaultColumnSet[] = "缺省";

    explicit CQXGridTable(QWidget* parent = nullptr);

    const PageParam& GetPageParam() const { return m_page; }
    virtual void SetPageParam(const PageParam& page) { m_page = page; }
    /// Puts the items of this kind of grid into the page's report menu; none here.
    virtual void AddKindMenuItems(MenuItems& /*menu*/, bool /*emptyGridMenu*/) {}
    /// Whether the user may choose the grid's fields ("设置显示字段").
    bool HasFieldSettings() const { return CanToggleColumnSet() && !HasCustomHeader(); }
    /// Builds columns and rows for the page. The caller then asks for its data.
    virtual void RefreshAfterUpdate(const PageParam& page) = 0;
    /// The name of its tab, under which its column set is remembered, and the tab's own set if it names one.
    void SetGridName(const QString& name, const QString& columnSet = {});
    QString GetGridName() const { return m_gridName; }
    /// True when kind, flags and market are those of the grid's page.
    bool IsSamePageParam(const PageParam& page) const;
    /// A stock-list answer (0x0A01) is current only under the present request id; other answers always are.
    static bool IsAnswerCurrent(quint8 requestId, RequestType type);
    /// 1 asks what the grid asks after scrolling; anything else asks for the page again.
    void OnRefreshMessage(int mode);
    /// The texts that "KAVFund.ini" keeps for the stock into their columns of the row; a "0" becomes the zero number.
    void FillRowFromFundIni(const StockRecord& record, int row, int flags);
    /// Builds the rows again unless `BeforeReload` answers non-zero, which is then the answer.
    int Reload();
    virtual int BeforeReload() { return 0; }
    virtual void ReloadGrid() {}
    virtual int Reset() { return 1; }
    /// True when the id is the grid's own request id, which the base leaves at its start value.
    bool IsMyRequestId(quint16 id) const { return id == m_requestId; }
    /// Moves the grid, without repainting, into the part's rectangle inset by the margins, one pixel more at left
    /// and top.
    void PlaceInFrame(const QRect& part, int left, int top, int right, int bottom);
    // Hooks that do nothing here; the grids built on this one that need them override them.
    /// Hands the focus row's stock to the host window (`paging`: while the pages turn); false here.
    virtual bool PassFocusStock(bool /*paging*/) { return false; }
    virtual void OnHostNotify(int /*a*/, int /*b*/, int /*c*/) {}
    /// Takes another grid's order of its row items.
    virtual void CopyRowOrderFrom(const CQXGridTable& /*grid*/) {}
    virtual void AdjustColumnWidths(int /*arg*/) {}
    /// The column set that SetColumnSetName has just applied.
    virtual void OnTemplateApplied(const QString& /*name*/) {}
    /// A page view asks its table window's current grid first; non-zero: the page skips its own handling.
    virtual int OnViewQuery(QWidget* /*view*/, QWidget* /*grid*/, void* /*data*/) { return 0; }
    /// The menu of a data cell of a grid that no table window or page shows a menu for; nothing here.
    virtual void ShowCellMenu(const QPoint& /*globalPosition*/, GridCellId /*cell*/) {}
    /// The folder that exports are saved in.
    QString GetExportFolder() const;

    // Columns (columns.cpp)
    /// Builds the columns of the named set anew, or of the remembered one.
    void InitGrid(const QString& columnSet = {});
    /// Builds what the flags ask for; nothing without a record. 0.
    virtual int InitGrid(GridInitParam* param);
    /// Shares the room of the column area among the columns in whole characters, stored in their definitions; no
    /// column becomes narrower.
    void FitColumnsToWidth();
    /// The first column that shows the id, from the column index map; -1 when the id is not shown.
    int GetColumnIndexById(ColumnId id) const;
    /// The first header cell with the id and its index (linear search); null and -1 when none.
    const CQXGridCell* FindColumnById(ColumnId id, int* index = nullptr) const;
    int GetColumnIndexOfId(ColumnId id) const;
    /// The map's column when the id is in it, else every column whose header cell has the id. The count.
    int FindColumnsOfId(ColumnId id, std::vector<int>& columns) const;
    /// The column of the header cell; -1 for none or a null cell.
    int FindColumnOfCell(const CQXGridCell* header) const;
    void RebuildColumnIndex();
    /// Deletes the columns of the header cells first..end (-1: from the first, to the last); no column stays fixed.
    void DeleteHeaderCells(int first, int end);
    /// A text of `length` characters was put into the column: the width that the column needs grows to hold it.
    void FitColumnChars(int column, int length);
    const CQXGridCell* GetColumnObject(int column) const override;
    /// Every column of the id (with the low 16 bits of `flags` set: the column at that index) becomes as wide as
    /// `characters` in the header row, plus `extra` pixels. 1; 0 without columns or for an index out of range; -2
    /// when no column shows the id.
    int SetColumnWidths(int idOrIndex, int characters, int extra, int flags);
    const CQXGridCell* HasColumn(ColumnId id) const override { return FindColumnById(id); }
    /// The title of the grid's tab: that of a special page, the column set that the user chose for this tab, else
    /// one that suits its market. 1 for the first two and the open-end fund title, 0 for another title; 0 without
    /// writing for a grid without a name.
    int GetTabTitle(QString& title) const;
    /// The same title; a grid without a name takes the one that suits its market.
    QString GetTabTitle() const;
    /// The profile section of the tab settings of the grid's report page.
    void GetTabSettingsSection(QString& section) const;
    /// The set of a tab that the user chose none for: the one that suits its market.
    virtual QString GetDefaultColumnSet() const;
    bool SetColumnSetName(const QString& name) override;
    void Refresh(bool reloadSettings) override;

    // Rows (rows.cpp)
    /// Shows the page of the list that holds the stock of the page parameter.
    void SetRowItems(std::vector<const StockRecord*> stocks);
    /// The same for records that the caller keeps while the grid shows them. The count; 0 for none, which leaves
    /// the list as it was.
    virtual int SetRowItemsFromRecords(std::span<const StockRecord> records);
    /// The same for the records that the code table's stock list gives for a page.
    int SetRowItemsFromRecords(std::vector<const StockRecord*> records);
    /// The whole list in its present order.
    const std::vector<const StockRecord*>& CollectRowItems() const;
    /// The stocks whose quotes it shows now.
    virtual std::vector<StockCode> CollectVisibleStocks() const;
    /// The stocks whose pushes a fresh request of the grid asks for; a grid outside the page in front adds the page's
    /// own, and its push registrations to the requests.
    std::vector<StockCode> WithPagePushes(std::vector<QByteArray>& requests, quint8 requestId) const;
    /// A real-time request (0x0201) for the stocks, for other windows: their codes from offset 20, the count at 16,
    /// the owner at 4, and the code also at 8 when there is exactly one. Empty for no stocks.
    static QByteArray BuildStockListRequest(std::span<const StockRecord* const> stocks, quint8 requestId,
                                            std::uint32_t owner);
    /// Mode 1: every stock of the list; mode 2: those of the rows on screen; any other mode: those of the selected
    /// rows, whose selection is then cleared unless the mode is 5.
    std::vector<const StockRecord*> CollectRows(int mode);
    /// The list's item of the grid row (the header rows stand before the first); null outside the list.
    const StockRecord* GetRowItem(int row) const;
    void AddRowItem(const StockRecord* item);
    /// Empties the list.
    void ClearRowItems();
    /// Empties the list and keeps only the header rows.
    void ResetRows();
    const StockRecord* GetRowStock(int row) const;
    /// Kind 2: the stocks of the rows on screen, from the first visible row for one row more than are visible; at the
    /// top of a table that shows at most three rows, up to 30 rows. Other kinds: the rows of the selected cells.
    std::vector<const StockRecord*> GetStockList(int kind) const;
    const StockRecord* GetFocusStock() const override { return GetRowStock(GetFocusCell().row); }
    /// The row on the present page, or -1.
    int FindRowByStock(const StockCode& code) const;
    /// Takes the stock (the focus stock when null) out of the list, and with `withBlock` out of the block that the
    /// list shows too. 1 done, 0 without a stock, -1 when the block has no name or could not be written.
    int RemoveStockFromBlock(bool withBlock, const StockRecord* stock = nullptr);
    /// Takes the rows whose first cell is selected out of the list and out of the named block, which is written back
    /// with the stocks that remain. 0.
    virtual int DeleteSelectedRowsFromBlock(const QString& name);
    /// Takes the item of a row of the list (header rows counted) that the current page shows, and its grid row, out;
    /// the pages are laid out again for the shorter list and asked for. False for any other row.
    bool DeleteRowItem(int row);
    /// Where the stock's entry (a code, a count n and n records of 24 bytes) stands in an answer: 0 for the first
    /// entry, minus its byte distance from the first for a later one, -1 for none. Without a stock, the focus stock.
    int FindStockInAnswer(const Answer& answer, const StockRecord* stock = nullptr) const;
    /// Whether the stock that the answer's head names (as the code table knows it, else the default stock) is this
    /// one; without a stock, the focus stock.
    bool IsAnswerForStock(const Answer& answer, const StockRecord* stock = nullptr) const;
    /// Makes the row count `count` (times the column blocks) and writes the fixed columns of the rows that have an
    /// item, from the first row or from the old row count on; the other cells of the rows on screen are emptied.
    void ShowRowItems(int count, bool fromStart);
    /// Fills the rows on screen again.
    virtual void FillVisibleRows();
    /// The table window that shows the list of the focus stock; the window must be a QObject. Null for none.
    void SetHostTableWindow(StockListHost* host);
    StockListHost* GetHostTableWindow() const { return m_hostTableGuard ? m_hostTable : nullptr; }
    /// Has the host table window show the ranking report of the list that the focus stock names (a block index: its
    /// block), unless `onlyWhenChanged` and the window shows that list already. True when it asked the window.
    bool OpenStockListInHost(bool onlyWhenChanged);

    // Requests and answers (traffic.cpp)
    /// Asks for the present page under a new request id, and subscribes to its stocks.
    virtual void RequestPageData();
    /// The packets for that, for a page that gathers the requests of its parts.
    virtual RequestList BuildPageRequest(quint8 requestId);
    /// Whether those packets and `CollectVisibleStocks` ask for all that `RequestPageData` does, so that a page of
    /// several parts may send them in its own batch.
    virtual bool JoinsPageRequests() const { return true; }
    /// The push registrations of the present page that go beside the subscription to its stocks: those of the
    /// block indices among them. A page that asks for another part alone adds them, so that they go on.
    RequestList BuildPushRegistrations(quint8 requestId) const;
    /// Appends the push registration of the shown rows: every row of a DDE or block-stock report (push mask 4),
    /// else the block indices among them. Nothing without rows.
    virtual void BuildPushRequest(quint8 requestId, RequestList& requests) const;
    virtual void OnCommData(const Answer& answer);
    /// The entries of a real-time answer that belong to `stock`, else to the stock of `row`: without `list` the index
    /// of the first (and its copy in `entry`), -1 when none; with `list` every one is appended and its length returned.
    virtual int FindAnswerEntries(int row, const Answer& answer, RealTimeEntry* entry,
                                  const StockRecord* stock = nullptr, std::vector<RealTimeEntry>* list = nullptr) const;
    bool CancelSort() override;
    /// The column by which a ranking report ranks, while it does.
    virtual ColumnId GetIndicatorSortId() const { return m_indicatorSortId; }
    /// Sorted by the indicator in the first non-fixed column, in the direction; nothing is asked for.
    void SetSortState(ColumnId indicator, bool direction);
    /// Sorts by the indicator: its column is built again in the first non-fixed place and the sorted page asked for.
    void SortByIndicator(ColumnId indicator);
    /// Forgets the sort: no sort column, no indicator, no sorted values. The cells keep their texts.
    void ClearCellTexts() override;

    // Export (export.cpp)
    /// Saves the cells, comma-separated, under the grid's title in the SaveGridInfo folder.
    bool ExportToText();
    /// Asks for a file and lists the stocks in it. Both give the number of lines, or -1.
    int ExportStockList();
    int WriteStockList(const QString& path) const;

    /// The number in the text as a whole number of 10^decimals parts (1.5 with 3 decimals: 1500), negative when the
    /// number lies below the reference. The divisor is not used.
    static qint64 ParseScaledNumber(const QString& text, double reference, int divisor, int decimals);
    /// base^exponent by repeated squaring; a negative exponent gives 1 / base^-exponent in whole numbers.
    static double IntPow(qint64 base, int exponent);

    struct PickedPrice {
        const StockRecord* stock; ///< null for a row without a stock
        double price;
    };
    /// The price in the cell at that point, or else the last price of its row.
    std::optional<PickedPrice> PickStockAndPrice(QPoint point) const;

    /// Writes the values of a formula line into its column, one row for each value, from `rowCounter` on; with a row
    /// counter of 0 the rows are added, and the counter set to the first of them.
    virtual void ShowFormulaLine(const FormulaLine& line, const GridStockInfo& info, int& rowCounter, int flags);

    /// "设置列格式" for the column last right-clicked; true when the user accepted it.
    bool ShowColumnFormatDialog();
    /// Titles, widths and colours as the column definitions now say.
    void ReloadColumnDefs();

    /// Turns the pages by itself in the given mode: -1 stops; 0 and 1 turn a page a second; any other mode turns
    /// at the interval of setting 26165.
    void SetAutoPageTurn(int mode);
    int GetAutoPageTurnMode() const { return m_pageTurnTimer.isActive() ? m_pageTurnMode : -1; }
    int GetAutoPageTurnInterval() const { return m_pageTurnTimer.interval(); }
    /// The milliseconds of setting 26165, read as seconds; where it gives none, the setting becomes "1" and the
    /// interval one second.
    static int GetPageTurnInterval();

    bool ExecuteCommand(CommandId id) override;
    /// The grid's own menu commands: sorting by the context column, grid lines, alignment, the field and column
    /// format dialogs, column sets and printing. False for an id that it does not run.
    bool OnGridMenuCommand(CommandId id);
    /// Quote reports offer the column sets in their header menu.
    virtual bool IsQuoteReport() const { return false; }
    /// The header menu: the field-group item and the column sets, when the grid offers them.
    void ShowHeaderMenu(const QPoint& globalPosition);
    /// The column sets, one item each, the current one checked.
    static void AddTemplateItems(MenuItems& menu);
    /// The titles of the first three columns of the set that have a definition, "..." after them when it has more.
    static QString GetColumnTemplateSummary(const QString& name);
    bool UpdateCommand(CommandState& state) override { return m_commands.UpdateCommand(state); }
    /// The pushed quotes wait for the redraw timer, which re-sorts a sorted grid and repaints it.
    bool IsRedrawTimerActive() const { return m_redrawTimer.isActive(); }

signals:
    /// A stock that the grid's page is to show, from a command of the grid's own (Enter, F5 and a double click go
    /// through OpenStockFromGrid).
    void StockActivated(const kav::StockRecord& stock);
    /// A right click on the rows.
    void MenuRequested(const QPoint& globalPosition);

protected:
    /// Starts the redraw timer anew: 1.5 s for a grid sorted by a header, else 2 s.
    void RestartRedrawTimer();
    /// Pushed quotes of a stock list: each entry's row is updated and marked as changed, then redrawn a moment later.
    virtual void UpdateRowsRealTime(const std::vector<RealTimeEntry>& entries);
    /// Adds the columns of the named set; the grid has none when this is called.
    virtual void SetupColumns(const QString& columnSet) = 0;
    /// Identifying columns go among the fixed ones, all others to the end.
    void AddColumnById(ColumnId id);
    /// Moves the column to that index, adding it if need be.
    void ReplaceColumn(int index, ColumnId id);
    /// Inserts a column of the id before `index`, or at the end for a negative one; a column shown already is shown
    /// again with its cells. The new column's index, or -1 for an index at or past the last column.
    int InsertColumn(ColumnId id, int index, bool redraw = true);
    void SaveTabTitle(const QString& title) const;
    virtual void SizeAllColumns();
    /// The columns from their definitions, and as wide as their measured texts need once there are any.
    void SizeColumnsToDefsAndTexts();
    /// Sizes the column that shows `id` from its definition alone.
    void AutoSizeColumn(ColumnId id);
    /// Also notes whether the column has become too narrow; `OnSorted` then widens it.
    /// The row; -1 without columns, for a column out of range or a text that the cell refuses.
    int SetCellText(int row, int column, const QString& text, int flags = 0);
    /// Formats the value as a number cell (`FormatIntNumberText`) and sets it like `SetCellText`: 1 when set, 0 for a
    /// column out of range, -1 without columns.
    virtual int SetCellNumber(int row, int column, qint64 value, qint64 reference, int divisor, int decimals,
                              int flags);
    /// The same for a float value (`FormatNumberText`).
    int SetCellFloat(int row, int column, double value, double reference, int divisor, int decimals, int flags);
    /// The head of a request that this grid owns.
    RequestHead MakeRequestHead(RequestType type, quint8 requestId, const StockCode& stock = {}) const;
    bool IsOwnAnswer(const Answer& answer) const { return IsMyAnswer(answer, m_owner.Value()); }
    /// The request for the codes that the warning column marks; empty where no provider names their file.
    QByteArray BuildReportInfoRequest() const;

    /// Writes a block index's entry into the cells of its row that come from it; nothing for a null entry or a row
    /// without a stock.
    void UpdateBlockIndexRow(int row, const BlockIndexEntry* entry, int flags);
    /// Gives the row to the stock, with the texts that need no quote; a null stock empties the row. Without bit 1 of
    /// `flags`, a row that has the stock already is left as it is. The stock.
    const StockRecord* FillRow(int row, const StockRecord* stock, int flags);
    /// Empties the cell and writes what the base knows of the column: name, code, previous close, row number
    /// (`index`, the position in the list with header rows counted, or from the row for -1), warning and marker,
    /// share capital and finance. Other columns stay empty.
    virtual void DrawCellValue(int row, int column, const StockRecord* record, int index, bool redraw);
    bool IsBlockPage() const { return NamesBlock(m_page); }
    /// Whether a ranking goes over the grid's own stocks, as a block's does, rather than over a market.
    virtual bool RanksOwnStocks() const { return IsBlockPage(); }
    void SortRowItems(ColumnId id, bool ascending);
    /// With `wholeList` the server's order of all rows is fetched, so that a chart can page through it.
    void RequestSortedData(bool wholeList);
    /// Whether the sorted request under way asks for the server's order of the whole list.
    bool IsWholeListRequest() const { return m_wholeList; }

public:
    /// The next sorted page that arrives goes to the page of the page's stock and focuses its row; until then the
    /// rows wait for it.
    void SetLocateStock(bool locate) { m_locateStock = locate; }
    bool IsLocatingStock() const { return m_locateStock; }

protected:
    /// Keeps the server's order of the whole list, and ends the whole-list request.
    void TakeReceivedStocks(std::vector<const StockRecord*> stocks);

    QString GetColumnSetName() const override { return GetTabTitle(); }
    void SetRowRange(PageRange page) override;
    void OnScrolled() override { RequestSortedData(false); }
    void OnSorted() override;
    void OnColumnInserted(ColumnId id, int index) override;
    void OnColumnCopied(int source, int index) override { OnColumnInserted(GetColumnId(source), index); }
    int OnColumnDeleted(int index) override;
    void OnLinesChanged(const std::vector<FormulaLine>* lines) override;
    void OnLineResult(int reportLine, const FormulaLine* line, const GridStockInfo* info, int& rowCounter,
                      int flags) override;
    bool MoveRow(int from, int to) override;
    bool CanSortColumn(int column) const override;
    /// A dragged row's stock may be dropped on the page that shows the grid.
    bool CanDropOutside() const override { return HasHostWindow(); }
    friend QWidget* OpenStockFromGrid(const StockRecord* stock, CQXGridTable* grid, GridPage* host, int key);

    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    /// The road of a double click, and of Enter and F5 (`key` 13): opens the stock of the host page or the focus row,
    /// as the stock's market and the page in front ask. False when a mouse double click is left to the grid control.
    virtual bool OpenByDoubleClick(int key, QPoint point);
    static constexpr int kEnterKey = 13;
    static constexpr int kF5Key = 116;
    /// Whether the page of the active frame is the home page.
    static bool IsOnHomePage();
    void contextMenuEvent(QContextMenuEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    CommandMap m_commands;

    /// A quote into the row of its stock, by the writer of its market; the writers are grids' to replace.
    virtual void UpdateRowValues(const RealTimeEntry& entry, int flags);
    virtual void UpdateStockRow(int row, const QuoteCells& cells, int flags);
    virtual void UpdateIndexRow(int row, const QuoteCells& cells, int flags);
    virtual void UpdateFuturesRow(int row, const QuoteCells& cells, int flags);
    virtual void UpdateForexRow(int row, const QuoteCells& cells, int flags);
    /// Registers the stock attribute word of the quote before the row is written.
    virtual void UpdateHKRow(int row, const QuoteCells& cells, const RealTimeEntry& entry, int flags);

private:
    void AddCommands();
    /// Drops the rows of the stocks and lays out the pages again about the focus.
    void RemoveRows(const std::vector<StockCode>& stocks);
    void AddColumnCommands();
    /// An answer's quotes into their rows, then one redraw.
    void UpdateRowsFromAnswer(const std::vector<RealTimeEntry>& entries);
    /// Picks the writer of the row's market.
    void WriteQuoteCells(int row, const StockRecord& stock, const RealTimeEntry& entry, int flags);
    void WriteRow(int row, const QuoteCells& cells, QuoteCells::Writer writer, int flags);
    void IndexRows();
    /// Writes the warning marks of the page again, after the set of their codes changed.
    void RefreshWarnColumn();
    /// Writes the list's stocks back into the block that it shows, without the removed ones; the custom-stock list
    /// goes through its keeper.
    bool SaveBlockOrder(const std::vector<StockCode>& removed = {}) const;
    std::optional<StockSelection> GetSortRequestKind() const;
    SortedPageRequest DescribeSortedPage() const;
    RequestList BuildListRequests(quint8 requestId) const;
    void AddBlockIndexPush(RequestList& requests, quint8 requestId) const;
    void OnBlockIndexAnswer(const Answer& answer, const BlockIndexAnswer& parsed);
    /// False when the answer is not that of the warning codes.
    bool OnReportInfoAnswer(const Answer& answer);
    template <typename Entry>
    void FillSortedPage(const std::vector<Entry>& entries);
    void ShowAnswer();
    void StartRedrawTimer(QTimer& timer);
    void OnRedrawTimer();
    /// One turn of the automatic page turning, in the direction of its mode.
    void OnPageTurnTimer();

    PageParam m_page;
    QString m_gridName;
    QString m_tabColumnSet;
    std::vector<CQXGridCell> m_headers;
    QHash<ColumnId, int> m_columnIndex; ///< column id -> the first column that shows it
    bool m_columnsOutgrown = false;
    bool m_keyOffered = false; ///< while a key that the parent changed is handled
    std::vector<const StockRecord*> m_items;
    std::vector<const StockRecord*> m_received; ///< the list in the server's order
    std::unordered_map<StockCode, int> m_rowOfStock;
    /// The last quote of each stock that the grid has shown, so that a row filled again shows it until the answer.
    std::unordered_map<StockCode, RealTimeEntry> m_lastQuotes;
    OwnerToken m_owner;
    bool m_wholeList = false;
    quint16 m_requestId = 0xFFFF;
    QTimer m_redrawTimer;
    QTimer m_blockIndexTimer; ///< as the redraw timer, for block indices
    QTimer m_growTimer;       ///< shows the rows of a long list that ShowRowItems held back
    int m_rowsToShow = 0;     ///< the rows that the grow timer will show
    QTimer m_pageTurnTimer;
    int m_pageTurnMode = -1;
    int m_contextColumn = -1; ///< the header last right-clicked
    ColumnId m_indicatorSortId = Column::None;
    bool m_locateStock = false;
    StockListHost* m_hostTable = nullptr;
    QPointer<QObject> m_hostTableGuard;
};

} // namespace kav
KAV_GRID_END_EXPORTS
