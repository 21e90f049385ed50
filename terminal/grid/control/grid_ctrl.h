#pragma once

#include "grid/export.h"

#include "drawbase/objects/qx_base.h"
#include "grid/control/grid_types.h"
#include "grid/control/page_table.h"
#include "grid/grid_host.h"
#include "platform/gui/color.h"
#include "platform/gui/font.h"
#include "platform/gui/image_strip.h"
#include "uikit/scroll/notify_scroll_bar.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

KAV_GRID_BEGIN_EXPORTS
class QMimeData;
class QPagedPaintDevice;

namespace kav {

class CQXGridDragWnd;

/// The owner-drawn grid: header rows and fixed columns that stay while the rest scrolls. In column-block
/// mode it holds one page of a long list, laid out in blocks side by side. Rows and columns out of range
/// are never an error.
class CQXGridCtrl : public QWidget, public CQXNamed {
    Q_OBJECT

public:
    explicit CQXGridCtrl(QWidget* parent = nullptr);

    int GetFlags() const { return m_flags; }
    bool HasFlag(int bits) const { return m_flags & bits; }
    void ChangeFlags(int set, int clear = 0) { m_flags = (m_flags & ~clear) | set; }
    GridViewState& ViewState() { return m_view; }
    const GridViewState& ViewState() const { return m_view; }
    GridPage* GetHostWnd() const { return FindGridHost<GridPage>(*this); }
    GridFrame* GetChildFrame() const { return FindGridHost<GridFrame>(*this); }
    /// The page that a press on the grid makes the focus view of its frame: the host page.
    virtual GridPage* GetActivationWindow() const { return GetHostWnd(); }
    /// Makes `window` the active pane and focus view of its frame; false when there is none.
    bool ActivateInFrame(GridPage* window);
    /// The colour the grid's background is filled with.
    Color GetBackColor() const;
    /// Draws a value text in the colour of its mark, or of its column where that has its own, without the mark;
    /// an empty text shows the empty value. Returns the text's right edge, 0 for a column that is not registered.
    static int DrawSignedText(QPainter& painter, const QString& text, ColumnId id, const QRect& rect, int format,
                              const Font& font);
    /// True while the page that rows are dropped on still exists.
    bool HasHostWindow() const;
    /// Repaints, after reading the grid-line setting again if asked to.
    virtual void Refresh(bool reloadSettings);
    /// Repaints everything and ends the flashing of changed cells.
    void InvalidateGrid();
    /// Each is false while drawing is off or the cell is scrolled out.
    bool RedrawCell(int row, int column);
    bool RedrawRow(int row);
    void RedrawVisibleCells();
    void RedrawFixedRows();
    void InvalidateCellRect(GridCellId cell);
    void AddRedrawFlags(int bits, bool invalidate);
    /// The raised frame around a cell's text; `off` takes it away.
    void SetCellHighlight(int row, int column, bool off);

    // Rows, columns and cells
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    int GetColumnCount() const { return static_cast<int>(m_widths.size()); }
    int GetFixedRowCount() const { return m_fixedRows; }
    int GetFixedColumnCount() const { return m_fixedColumns; }
    void SetRowCount(int count);
    void SetColumnCount(int count);
    void SetFixedRowCount(int count);
    void SetFixedColumnCount(int count);
    /// A negative index appends. The insertions return the index, or a negative value when refused.
    int InsertRow(const QString& heading, int index = -1);
    int InsertGridColumn(ColumnId id, int index = -1);
    int InsertGridColumnCopy(int source, int index);
    bool DeleteRow(int row);
    void DeleteGridColumn(int column);
    void DeleteNonFixedRows();
    void ClearGrid();
    /// Puts the column before column `to`.
    virtual bool MoveColumn(int from, int to);
    bool IsValidCell(GridCellId id) const;
    /// Both corners inside the grid, each maximum not below its minimum.
    bool IsValidRange(int minRow, int minColumn, int maxRow, int maxColumn) const;
    GridCell* GetCell(int row, int column);
    GridRow* GetRow(int row) { return row >= 0 && row < GetRowCount() ? &m_rows[row] : nullptr; }
    const GridRow* GetRow(int row) const { return row >= 0 && row < GetRowCount() ? &m_rows[row] : nullptr; }
    QString GetItemText(int row, int column) const;
    /// Every text is stored twice over; this is the copy that header titles do not replace.
    QString GetItemText2(int row, int column) const;
    bool SetItemTextRedraw(int row, int column, const QString& text) { return SetItemText(row, column, text, 4); }
    /// The cell's free value; 0 out of range.
    virtual qint64 GetItemData(int row, int column) const;
    bool SetItemData(int row, int column, qint64 value);
    int GetItemState(int row, int column) const;
    /// The cell's state word itself; null out of range.
    int* GetItemStateRef(int row, int column);
    bool SetItemState(int row, int column, int state);
    /// An index into the program-wide cell-image list (-1: none); refused while no such list is installed, for a
    /// cell out of range and for an index outside the list.
    bool SetItemImage(int row, int column, int image);
    /// -1 for none and out of range.
    int GetItemImage(int row, int column) const;
    /// The image list from which grid cells take their images, one for the whole program; null uninstalls it.
    static void SetCellImageList(std::shared_ptr<const ImageStrip> images);
    /// Null while none is installed.
    static const ImageStrip* GetCellImageList();
    /// The first data row whose cell in `column` is `cell`, -1 when none.
    int FindRowOfCell(const GridCell* cell, int column) const;
    /// Copies the parts of the cell that `mask` names (GridItemMask) into `item`, and with Format the format the cell
    /// is drawn with; false out of range.
    bool GetItem(int row, int column, GridCell& item, int mask = GridItemMask::Default, int* format = nullptr) const;
    /// Sets the parts of the cell that `mask` names from `item`; false out of range.
    bool SetItem(int row, int column, const GridCell& item, int mask = GridItemMask::Default);
    /// The cell as it is drawn: a header row shows the column's title for the grid's market, or the column's own.
    GridItem GetItemForDraw(int row, int column, const QRect& rect, bool printing) const;
    /// Rows cut off by a shrinking row count and not yet freed.
    int GetReleasePendingCount() const { return static_cast<int>(m_releasePool.size()); }
    /// `flags` are CellWrite bits. An unchanged text leaves the cell alone.
    bool SetItemText(int row, int column, const QString& text, int flags = 0);
    bool IsCellWritable(int row, int column) const;
    int FindPlaceholderRow(int column) const;
    virtual void ClearCellTexts();
    virtual const CQXGridCell* GetColumnObject(int /*column*/) const { return nullptr; }
    /// The first header cell that shows the id, or null.
    virtual const CQXGridCell* HasColumn(ColumnId) const { return nullptr; }
    virtual const StockRecord* GetFocusStock() const { return nullptr; }
    ColumnId GetColumnId(int column) const;

    // Sizes
    int GetRowHeight(int row) const { return row >= 0 && row < GetRowCount() ? m_rows[row].height : 0; }
    int GetColumnWidth(int column) const { return column >= 0 && column < GetColumnCount() ? m_widths[column] : -1; }
    int GetDefaultRowHeight() const { return m_rowHeight; }
    /// For the present data rows and those to come.
    void SetDefaultRowHeight(int height);
    bool SetRowHeight(int row, int height);
    /// Rows `first` up to `end` - 1 (-1: from the first row, up to the last); false when `first` is not below `end`
    /// or `end` lies past the rows. A height below 1 changes nothing and still succeeds.
    bool SetRowHeights(int height, int first = -1, int end = -1);
    bool SetColumnWidth(int column, int width);
    int SumFixedRowHeights() const { return SumHeights(0, m_fixedRows); }
    /// The fixed rows' height; a grid without fixed rows answers the height that a header row would have.
    int GetFixedRowHeight() const { return m_fixedRows > 0 ? SumFixedRowHeights() : m_headerHeight; }
    int GetTotalRowHeight() const;
    int GetFixedColumnWidth() const { return SumWidths(0, m_fixedColumns); }
    int GetTotalColumnWidth() const { return SumWidths(0, GetColumnCount()); }
    virtual const Font& GetCellFont(int row, int column) const;
    /// 0: header, 1: fixed columns, 2: cells.
    const Font& GetFontByKind(int kind) const;
    /// The width a new column of that id gets.
    int GetColumnCharWidth(ColumnId id) const;
    QSize MeasureCell(int row, int column) const;
    /// 0 x 0 for an empty text.
    QSize MeasureCellText(int row, int column, const QString& text) const;
    /// (count + 1) capital A wide, with the margins and, while a cell-image list is installed, an image's width.
    QSize GetCellSizeForChars(int row, int column, int count) const;
    void FitColumnToCells(int column);
    void FitRowToCells(int row);
    void FitColumnsToTexts();
    void StretchColumnsToWidth();
    void SizeColumnFromDef(int column);
    void SizeColumnsFromDefs();
    /// Whether the headers of the fixed columns show their titles; the quote report's first one shows an icon.
    virtual bool ShowsFixedColumnTitles() const { return false; }
    /// The tallest title of the row, wrapped at its column's width, + 4; 0 without column objects.
    int MeasureHeaderTextHeight(int row) const;
    /// Stores the column's present width in its definition. When the user declines, the column goes back to the
    /// width its definition stores.
    void ConfirmColumnWidth(int column, bool withoutAsking = false);
    void ToggleBigFont();
    /// The big-font bit of the stored option, read once; a non-zero value replaces the option and is stored.
    static int GetBigFontOption(int newValue = 0);

    // Geometry, scrolling and pages
    QRect GetBlockClientRect() const;
    GridCellId GetFirstVisibleCell() const;
    /// Over all blocks.
    GridCellRange GetVisibleCellRange() const;
    int GetTopDataIndex() const { return GetFirstVisibleCell().row - 1; }
    int GetVisibleRowCount() const;
    /// Empty for a cell that is scrolled out.
    QRect GetCellRect(int row, int column) const;
    std::optional<QPoint> GetCellTopLeft(int row, int column) const;
    bool IsCellShown(int row, int column) const { return GetCellRect(row, column).isValid(); }
    /// Scrolls so that `lead` rows stand above `row`.
    void ScrollRowToTop(int row, int lead);
    GridCellId HitTestCell(QPoint point) const;
    void ScrollToCell(GridCellId cell);
    void UpdateScrollBars();
    /// In column-block mode: the vertical bar counts the pages, the horizontal one the columns.
    void UpdatePageScrollBars();
    /// Shows page `page`, and the pending focus row when it lies on it.
    void RefreshPage(int page);
    /// The horizontal bar alone, after a column changed its width.
    void UpdatePageHorzScrollBar();
    /// The bar's position, or where its thumb is being dragged; a paged grid's vertical position reads 0.
    int GetGridScrollPos(Qt::Orientation bar, bool track = false) const;
    /// Sets the bar's position; a paged grid's vertical position lives on the lent bar only.
    void SetScrollPosSynced(Qt::Orientation bar, int position, bool redraw = true);
    virtual void OnVScroll(ScrollCode code, int position);
    virtual void OnHScroll(ScrollCode code, int position);
    void SetPaged(bool paged) { m_paged = paged; }
    bool IsPaged() const { return m_paged; }
    /// Rows that one notch of the wheel moves the focus by; kWheelPage turns a page a notch.
    void SetWheelRowsPerNotch(int rows) { m_wheelRows = rows; }
    int GetWheelRowsPerNotch() const { return m_wheelRows; }
    static constexpr int kWheelPage = -1;
    void SetPageLayout(int blockCount);
    /// Takes the area below the header rows again; true when its height changed.
    bool UpdateDataRect();
    const PageTable& Pages() const { return m_pages; }
    std::optional<PageRange> GetCurrentPage() const { return m_pages.Current(); }
    /// The focus row's position in the whole list.
    int GetFocusDataIndex() const;
    /// Pages a list of `rowCount` rows, header included, and shows the page of `focusRow`.
    bool BuildPages(int rowCount, int focusRow = -1);
    /// The pages one block would need for `rowCount` rows, header included.
    int CountPages(int rowCount) const;
    /// The current page becomes the one that holds `row`.
    void FindPageOfRow(int row);
    /// Lengthens the list; true when that started a new page.
    bool AddColumnBlockPage(int rows);
    void GoToPage(int row);
    virtual void OnPageKey(Qt::Key key);

    // Focus, selection and sorting
    GridCellId GetFocusCell() const { return m_focus; }
    /// Moves the focus and the row highlight.
    void MoveFocusCell(GridCellId cell, bool keepSelection = false);
    /// Marks the rows' cells as selected and highlighted, or unmarks them; unmarking with Ctrl held keeps the
    /// selection and takes only the highlight away.
    virtual void DrawRowRange(int first, int last, bool highlight, Qt::KeyboardModifiers keys = {});
    void ClearSelectionAndFocus();
    /// Over the selected cells; the row and column counts and -1, -1 when nothing is selected.
    GridCellRange GetSelectionBounds() const;
    void MarkSelectedRange(GridCellRange range);
    void SelectAll();
    /// What a mouse selection takes, from the selection start cell to `cell`.
    enum class SelectionSpan { All, Columns, Rows, Cells };
    void ApplyMouseSelection(SelectionSpan span, GridCellId cell);
    /// The data columns, the scrollable columns of the rows, or the rectangle between the start cell and `cell`.
    void SelectColumnSpan(GridCellId cell);
    void SelectRowSpan(GridCellId cell);
    void SelectCellSpan(GridCellId cell);
    /// All cells from a header cell, the rows from a data cell.
    virtual void SelectFromCell(GridCellId cell);
    void ClearSelection();
    std::vector<int> GetSelectedRows() const;
    /// Without a direction a click on the sort column reverses the order.
    virtual void OnClickCell(GridCellId cell, std::optional<bool> direction = {});
    bool SortByColumn(int column, bool direction, bool keepFocus);
    /// Rows `low` to `high` (-1: the last) by their texts in `column`, each row moving whole.
    bool SortRowsByText(int column, bool direction, int low, int high = -1);
    /// -1, 0 or 1. By the sorted column's flags the texts are numbers, where the larger one gives -1, or bytes, where
    /// the smaller one does; a doubled mark counts once.
    int CompareItems(const QString& first, const QString& second) const;
    virtual bool CancelSort();
    virtual bool CanSortColumn(int column) const;
    bool IsHeaderSorted() const;

    // Clipboard, editing, files and paper
    /// What a copy puts on the clipboard: the focus row's stock; null without one.
    QMimeData* CreateDataSource() const;
    void CopySelection() const;
    void CutSelection();
    /// The selected cells that are not read-only, in an editable grid.
    void ClearSelectedCells();
    /// The clipboard's text into the focus cell, or the first visible one, of an editable grid.
    bool Paste();
    bool PasteText(GridCellId target, const QString& text);
    /// `firstKey` is the key that started the edit, 0 for the mouse; `typed` replaces the text.
    QWidget* CreateCellEditor(GridCellId cell, int firstKey, const QString& typed = {});
    /// The focus cell as it is drawn, its background left transparent; null when the cell is scrolled out.
    QPixmap MakeFocusCellImage(QSize* size = nullptr);
    /// The picture that a dragged cell shows while it follows the mouse: the cell drawn as a fixed cell on red.
    void DrawDragCell(QPainter& painter, const QRect& rect, int row, int column);
    /// True when `point` lies over the text of a price cell that shows a value; `cell` always gets the cell
    /// under the point.
    bool HitTestCellText(QPoint point, GridCellId& cell) const;
    static constexpr int kSavePicture = 2;
    /// 1 saved, 0 not saved, -1 the picture failed.
    int SaveGridList(const QString& path, int kind = 0);
    bool SaveGridCsv(const QString& path);
    bool SaveAsBitmap(const QString& path);
    void PrintGrid();
    bool PrintTo(QPagedPaintDevice& device);
    /// Lays the rows out over sheets of paper of that size and keeps that layout until `EndPrintJob`.
    std::vector<PageRange> BeginPrintJob(QSize paper);
    void EndPrintJob();
    /// The data rows in pages of `dataHeight` each; a row that does not fit starts the next page.
    std::vector<PageRange> SplitRowsIntoPages(int dataHeight) const;
    /// `page` counts from 1.
    void PrintPage(QPainter& painter, QSize paper, int page);
    /// The title band, the header rows and the footer band of a sheet; the rows return the y below them.
    void PrintPageHeader(QPainter& painter, const QRect& band);
    int PrintHeadingRows(QPainter& painter, int y);
    void PrintPageFooter(QPainter& painter, const QRect& band, int page, int pageCount);
    virtual QString GetGridTitle() const { return "报价表"; }
    /// What the grid says in its body while it has no data rows (a list that the user fills); empty for nothing.
    void SetEmptyHint(const QString& hint);
    const QString& GetEmptyHint() const { return m_emptyHint; }

    /// With the Notify flag tells the owner of an edit or a drag at a cell (`GridNotify` codes); 1 when told, 0 when
    /// the flag is off or the grid has no owner.
    int SendNotify(int row, int column, int code);

signals:
    void CellClicked(int row, int column);
    void CellEdited(int row, int column);
    /// What `SendNotify` tells the owner.
    void Notified(int code, int row, int column);

protected:
    /// The width of a digit in the column's cell font: the unit of the column widths.
    int CharWidth(int column) const;
    /// Fits the pages to the height and the columns to the width, and sets the scroll bars.
    void Relayout();
    // Hooks for the grids built on this one
    virtual void SetRowRange(PageRange) {}
    virtual void OnScrolled() {}
    virtual void OnSorted() {}
    virtual void OnColumnInserted(ColumnId, int /*index*/) {}
    virtual void OnColumnCopied(int /*source*/, int /*index*/) {}
    virtual int OnColumnDeleted(int /*index*/) { return 1; }
    virtual void OnColumnsMoved() {}
    virtual bool MoveRow(int /*from*/, int /*to*/) { return false; }
    virtual void BeginCellEdit(GridCellId, int /*key*/, const QString& /*typed*/) {}
    /// A typed character: asks for an edit of the focus cell unless Ctrl is held, the mouse is busy or the grid takes
    /// the Tab for itself.
    void OnChar(int key, const QString& text, Qt::KeyboardModifiers modifiers);
    virtual bool CanMoveColumn(int) const { return true; }
    /// While false, a double click on a data row does not open its stock.
    virtual bool CanOpenByDoubleClick() const { return true; }
    /// True: a newly filled list shows the page of its last row.
    virtual bool ShowLastPageAfterInit() const { return false; }
    /// No cell of this program has a button.
    virtual bool OnCellButtonClick(Qt::KeyboardModifiers, QPoint) { return false; }
    virtual GridCell CreateCell(int /*row*/, int /*column*/) { return {}; }
    /// A new cell with the parts of `item` that `mask` names.
    GridCell CreateCellFromItem(int row, int column, const GridCell& item, int mask);
    virtual void ClearCell(GridCell& cell, int /*row*/, int /*column*/)
    {
        cell.state = 0;
        cell.text.clear();
    }
    virtual int GetHeaderRowHeight(int /*row*/) const { return m_headerHeight; }
    virtual int GetDefaultColumnWidth(int /*column*/) const { return m_columnWidth; }
    virtual bool CanDropOutside() const { return false; }
    /// A press is sizing a row or column, or dragging a column.
    bool IsMouseModeActive() const;
    virtual bool CanToggleColumnSet() const { return true; }
    virtual QString GetColumnSetName() const { return {}; }
    virtual bool SetColumnSetName(const QString&) { return false; }
    virtual bool ShowVertScrollBar() const { return true; }
    virtual bool ShowHorzScrollBar() const { return true; }
    virtual const Font* GetFontOverride() const { return nullptr; }
    virtual int GetGridLineSettingId() const { return 0; }
    virtual int GetGridLineFlags() const;
    virtual QString GetPrintHeaderRightText() const { return {}; }
    /// A custom header can be neither clicked nor dragged.
    virtual bool HasCustomHeader() const { return false; }
    /// True when it drew: the header rows then take the header font's height + 5.
    virtual bool DrawCustomHeader(QPainter&, const QRect&) { return false; }
    virtual void DrawBlock(QPainter& painter, int block, const QRegion& dirty);
    virtual void DrawFixedCell(QPainter& painter, const GridItem& item);
    virtual void DrawCell(QPainter& painter, const GridItem& item);
    virtual void DrawCellContent(QPainter& painter, const GridItem& item);
    virtual bool SkipCellText(QPainter& painter, const GridItem& item);
    virtual void DrawBarCell(QPainter& painter, const GridItem& item, double minimum, double maximum);
    void SaveGridLineSetting(const QString& value);

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    QHash<ColumnId, QString> m_columnTitles; ///< replace the registry's titles
    GridSortState m_stockSort;
    int m_pendingFocusRow = -1;     ///< the list row to focus when the pages are next shown
    std::vector<int> m_sortOrigins; ///< where each row stood before the last SortRowsByText

private:
    void DrawEmptyHint(QPainter& painter);

    QString m_emptyHint;
    /// `DragReady`: a drag of the selection may start; `DragSelection`: it has started.
    enum class MouseMode { None, Select, Edit, SizeRow, SizeColumn, DragRow, DragColumn, DragReady, DragSelection };
    struct MouseState {
        MouseMode mode = MouseMode::None;
        GridCellId cell{};
        QPoint press{};
        QPoint last{};
        bool moved = false;
    };

    void DrawAnyCell(QPainter& painter, int row, int column, const QRect& rect, bool printing);
    void DrawGridLines(QPainter& painter, const QRect& block, const std::vector<int>& xs, const std::vector<int>& ys);
    void DrawMouseFeedback(QPainter& painter);
    int InsertCells(int index, int width);
    int SumHeights(int first, int end) const;
    int SumWidths(int first, int end) const;
    int RowsPerBlock() const;
    int MaxTopRow() const;
    int MaxLeftColumn() const;
    void SyncScrollBar(Qt::Orientation orientation, const ScrollInfo& info, bool wanted);
    void SyncHorzScrollBar();
    void ShowCurrentPage();
    void StepFocusRow(bool down);
    void StepFocusColumn(bool right);
    bool OnNavigationKey(Qt::Key key);
    MouseState DividerAt(QPoint point) const;
    /// The column before which a dragged column would go, -1 for none.
    int DragFeedback(QPoint cursor) const;
    /// Carries out the drop of a dragged column or row at the release; true when one was carried out.
    bool DragLoop(const MouseState& mouse);
    bool CanDragRow(GridCellId cell) const;
    void AutoScroll();
    void FinishMouseAction();
    void BeginSelectionDrag();
    void FinishSizing(const MouseState& mouse);
    bool SaveText(const QString& path, const QString& text, bool textMode);
    int PrintGridRow(QPainter& painter, int row, int y);
    void QuickSortRows(int column, bool direction, int low, int high);

    int m_flags = GridFlag::Default;
    std::vector<GridRow> m_rows;
    std::vector<GridRow> m_releasePool; ///< rows cut off by SetRowCount, freed by m_releaseTimer
    QTimer m_releaseTimer;
    std::vector<int> m_widths;
    int m_fixedRows = 0;
    int m_fixedColumns = 0;
    int m_headerHeight;
    int m_rowHeight;
    int m_columnWidth;
    GridViewState m_view;
    GridCellId m_focus;
    GridCellId m_selectionStart; ///< where Shift and range selections start
    QRect m_dataRect;            ///< below the header rows, as last taken
    GridCellId m_scroll{0, 0};   ///< rows and columns scrolled out
    bool m_paged = false;
    bool m_flashing = false;
    PageTable m_pages;
    MouseState m_mouse;
    std::vector<GridCellId> m_previousSelection; ///< what a Ctrl press keeps selected
    QPointer<CQXGridDragWnd> m_dragWnd;          ///< while a column or row is dragged
    int m_wheelRest = 0;                         ///< wheel units short of a whole key
    int m_wheelRows = 1;
    QPointer<CNotifyScrollBar> m_bars[2]; ///< horizontal, vertical
    QTimer m_pageKeyTimer;
    QTimer m_autoScrollTimer;
    std::vector<PageRange> m_printPages; ///< the sheets of the print job under way
};

inline constexpr char kGridProfileSection[] = "system";
inline constexpr char kGridRowHeightKey[] = "表格行高度";
inline constexpr char kGridHeaderHeightKey[] = "表格头高度";
inline constexpr char kGridBigFontKey[] = "报价表大字体";

/// The codes of the custom stocks, which fixed columns show in the header's colour.
void RefreshSelfBlockNameSet();
bool IsSelfBlockStockCode(const QString& text);

/// Draws a column's value text on one line, vertically centred, in the colour of its leading mark ('+' rise, '-'
/// fall, '?' the column's, else level) with a colour of the column's definition winning, the mark dropped. For a column
/// that is not registered '?' takes the painter's colour. Returns the text's right edge.
int DrawColumnText(QPainter& painter, const QString& text, const QRect& rect, int format, ColumnId column,
                   const Font& font);

} // namespace kav
KAV_GRID_END_EXPORTS
