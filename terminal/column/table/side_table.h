#pragma once

#include "column/export.h"

#include "chart/objects/qx_draw_obj.h"
#include "column/table/table_item.h"

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

class Font;
enum class RequestType : std::uint16_t;
struct Answer;

/// A count in 万 or 亿 too wide for its room gives up decimals, rounded, before its font is made smaller: "9659.88万"
/// becomes "9660万" in the font of the values beside it. Prices and percentages keep theirs.
QString ShortenedFigure(const Font& font, const QString& text, int room);

/// The base of the small tables beside the charts: a grid of texts whose first character chooses their
/// colour. Cells are numbered row by row. Only the rows in sight cost anything to paint or to hit.
class CDrawRTable : public CQXDrawObj {
public:
    static constexpr int kNoCell = -1;

    CDrawRTable();

    /// Adds the style bits, measures the definitions, sizes the cells and fits the rectangle. Drops all texts. True.
    virtual bool SetupTable(TableSetupParams setup);
    /// Keeps copies of the records, the first being the table's own stock, and drops all texts. A table whose
    /// first column is of stock names (value colour 名称文本, with a title band) shows the names. Nothing without
    /// a list.
    virtual void SetStocks(const StockRecord* list, int count, CQXView* view);
    /// Takes another stock and drops all texts.
    virtual void SetStocks(const StockRecord& stock);
    int GetStockCount() const { return static_cast<int>(m_stocks.size()); }
    bool OnStockChanged(const StockRecord& stock) override;
    bool IsOwnStock(const StockCode& code) const;

    int GetColumnCount() const;
    int GetRowsInUse() const;
    bool CanScroll() const { return IsList() || RowsFollowHeight(); }
    /// A sheet whose groups show the rows that fit its height (see TableSetupParams::rowsFollowHeight).
    bool RowsFollowHeight() const { return m_setup.rowsFollowHeight; }
    /// For a table that scrolls, the whole rows that fit.
    int GetRowsPerGroup() const;
    const TableItemDef& GetItemDef(int index) const;
    /// A list grows to hold the row; any other position outside the table is ignored. Does not repaint. True when
    /// the cell is in sight.
    bool SetCellText(int column, int row, const QString& text);
    /// The empty-value text for a cell that was never written.
    QString GetCellText(int index) const;

    /// The rectangle within the borders, the title band and the caption column, cut to the first group.
    Rect GetCellArea(const Rect& rect) const;
    /// The rectangle whose cell area the given one is.
    Rect CellAreaToRect(const Rect& area) const;
    /// Sizes the rows and columns for a cell area of one group of width x height, and gives back the size they
    /// take. A list of one row definition gains the rows that fit.
    void LayoutCells(int& width, int& height);
    /// Fits the rectangle to the laid-out cells; left and top stay.
    bool MoveRect(const Rect& rect, CQXView* view) override;
    /// The cell at the column and the row (counted from the first row in sight) as laid out. False, and an
    /// empty rectangle, outside the table.
    bool GetCellRect(int column, int row, Rect& rect) const;
    int GetTitleBandHeight() const { return m_titleHeight; }
    int GetCaptionColumnWidth() const { return m_captionWidth; }
    int GetSpreadRowCount() const { return m_spreadRowCount; }
    const TableFrame& GetFrame() const { return m_setup.frame; }
    const TableItemDef& GetColumnDef(int column) const;
    const TableItemDef& GetRowDef(int row) const;

    /// The height at which a sheet shows all its rows, and a list one.
    int GetNaturalHeight() const;
    /// The rectangle cut to a line of the caption font per row of a group (20 pixels a line without a view).
    Rect GetDrawRect() const override;
    /// The height of a row as laid out, at least that of its captions.
    int RowHeight() const;
    /// Empty for a cell that is not in sight. A sheet's cell includes its caption.
    Rect GetCellRect(int index) const;
    Rect GetCellTextRect(int index) const;
    /// How wide a sheet's row caption is drawn.
    int GetCaptionWidth(int row) const;
    /// The cell whose value lies under the point.
    int HitTestCell(QPoint pos) const;
    /// The column and row of a cell; (-1, -1) for one outside the table.
    std::pair<int, int> CellIndexToPos(int index) const;
    /// Adds n rows of empty cells to a list.
    void GrowRows(int n);
    /// With CellSelection: selects the cell and repaints the old and the new one. -1, and no selection, for an
    /// index outside the table or without the style.
    int SelectCellByIndex(int index, CQXView* view);
    int GetSelectedRow() const { return m_selectedRow; }
    int GetSelectedColumn() const { return m_selectedColumn; }
    /// With a selection, the arrows move it: Up and Down by one row, Left and Right by a group's rows when there
    /// are two groups or more (Right past the end goes round within a group); Down only while the rows do not all
    /// fit. The first row in sight follows the selection. False for other keys and without a selection.
    bool OnKeyNavigate(VirtualKey key, CQXView* view);
    bool OnKeyboard(const KeyEvent& event, CQXView* view) override { return OnKeyNavigate(event.key, view); }
    /// With a flag and a view, hands the view's window a press of the Return key. True when one was posted.
    bool OnEnter(bool flag, CQXView* view);
    int GetFirstVisibleRow() const { return m_firstRow; }
    /// Stops where the last row is at the bottom. True when the list moved.
    bool SetScrollOrigin(int row);
    /// The arrows of a sheet: Up and Down move the first row in sight by one, Left and Right by a group's rows
    /// when there are two groups or more (Right past the end goes round within a group). False for other keys.
    bool ScrollByKey(VirtualKey key, int groups);

    void Draw(CQXDC& dc, CQXView* view) override;
    bool OnLButtonDown(const MouseEvent&, CQXView*) override { return false; }
    /// A click on a value goes to the page's host. With the right button or Shift held the value under the last
    /// right press is the one handed on.
    bool OnLButtonUp(const MouseEvent& event, CQXView* view) override;
    /// Keeps the point of a press on a value for the next click.
    bool OnRButtonDown(const MouseEvent& event, CQXView* view) override;
    bool OnMouseMove(const MouseEvent& event, CQXView* view) override;
    /// Up, Down and the wheel scroll by rows.
    bool OnKeyDown(const KeyEvent& event) override;
    bool OnMouseWheel(const WheelEvent& event) override;
    /// With CellSelection, a press on a value of the first column (of any column with RowSelection) selects
    /// it. A table has no handles to drag, so the answer is always none.
    int HitTestHandle(QPoint pos, CQXView* view, HitMode mode) override;
    int GetHandleCount() const override { return 0; }
    std::optional<QCursor> GetHandleCursor(int handle) const override;
    /// Asks for the real-time quote of the table's stock.
    void MakeDataRequest(RequestCycle& cycle) override;

protected:
    /// The background colour and the borders of the frame.
    void DrawBackground(CQXDC& dc) override;
    bool IsHistory() const { return TestStyle(PanelStyle::History); }
    /// The value writers write nothing while the view has no page host.
    bool HasMainHost() const;
    /// Whether the answer is current, about the table's stock, and the table shows today.
    bool IsLiveAnswerForStock(const Answer& answer) const;
    /// Adds a request that names nothing but the table's stock.
    void AddStockRequest(RequestCycle& cycle, RequestType type) const;
    const Font& CaptionFont() const;
    /// Writes the values of a sheet in the order of its rows.
    void SetValues(const QStringList& values, int firstRow = 0);
    void ClearCells();
    void SetCaption(int row, const QString& caption);
    void SetCaptionColumnWidth(int width) { m_captionWidth = width; }
    /// Adds size flags to a row's definition after set-up.
    void AddRowFlags(int row, unsigned flags)
    {
        if (row >= 0 && row < std::ssize(m_setup.rows))
            m_setup.rows[row].flags |= flags;
    }
    /// Hidden tables cause no painting.
    void Repaint();

private:
    /// A value as it is drawn.
    struct ShownValue {
        QString text;
        QChar marker;
        const Font* font;
        Rect rect;
    };

    bool IsList() const { return m_isList; }
    /// Of a table of several groups: the value stands in a box in the last group (a painted row whose caption is
    /// centred), or spreads over the width of the groups beside the first.
    bool IsBoxed(int row) const;
    bool IsSpread(int row) const;
    bool IsPaintedRow(int row) const;
    int CountRowsBefore(int first, int row, bool (CDrawRTable::*test)(int) const) const;
    /// The order book's spacing above the row or value at the position: 6 pixels after the fifth, 12 after the tenth.
    int BookGaps(int position) const;
    Rect InnerRect() const;
    /// The band of a sheet's row caption.
    Rect SheetRowRect(int row) const;
    /// Where a sheet's value is placed.
    Rect SheetValueRect(int row) const;
    /// The group of a sheet's row, and its position within the group (from the first row in sight where the
    /// rows follow the height).
    std::pair<int, int> SheetPlace(int row) const;
    Rect ColumnRect(int column) const;
    std::pair<int, int> VisibleCells() const;
    ShownValue PlaceValue(int index) const;
    /// A cell's text as it is drawn: without its colour marker, unless its definition keeps it.
    QString DrawnText(int index) const;
    const Font& ValueFont() const;
    /// The left edge of a sheet's group (the right edge of the last at `groups`): the groups share the width
    /// equally, but for an order book's first group, which widens where its captions and prices need it.
    int GroupEdge(int edge) const;
    /// The caption font of a sheet's row: smaller when the caption would leave its value too little room.
    const Font& RowCaptionFont(int row) const;

    void DrawColumnCaptions(CQXDC& dc) const;
    void DrawRowCaptions(CQXDC& dc) const;
    void DrawGroupJoin(CQXDC& dc) const;
    void DrawValue(CQXDC& dc, int index) const;

    int HorizontalMargin() const { return m_setup.frame.penWidth; }
    int VerticalMargin() const { return m_setup.frame.secondPenWidth; }

    TableSetupParams m_setup;
    std::vector<QString> m_cells;
    std::vector<StockRecord> m_stocks;
    int m_rowsPerGroup = 0;
    int m_rowsInUse = 0; ///< of a list: the rows written
    int m_spreadRowCount = 0;
    int m_titleHeight = 0;
    int m_captionWidth = 0;
    int m_firstRow = 0;
    int m_selectedRow = -1;
    int m_selectedColumn = -1;
    int m_hotCell = kNoCell;
    QPoint m_rightPressPoint{-1, -1};
    bool m_namesIndexes = false; ///< the values are then drawn in the fixed-text font
    bool m_isList = true;        ///< set up with column definitions alone
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
