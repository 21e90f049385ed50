#pragma once

#include "grid/export.h"

#include "grid/columns/header_cell.h"

#include <QRect>

KAV_GRID_BEGIN_EXPORTS
namespace kav {

struct StockRecord;

namespace GridFlag {
enum : int {
    NoLines = 0x1,
    RowLines = 0x2,
    ColumnLines = 0x4,
    BothLines = 0x8,
    LineMask = 0x400F,
    Editable = 0x10,
    Modified = 0x20,
    SelectionDrag = 0x40, ///< a drag may start from the selection
    ListMode = 0x80,      ///< clicks select rows and a header click sorts
    Drawing = 0x100,
    Selection = 0x200,
    SortOnClick = 0x400,
    TakesTab = 0x800,
    PlainFixedCells = 0x4000,
    RaisedFixedCells = 0x8000,
    RowSizing = 0x10000,
    ColumnSizing = 0x20000,
    Notify = 0x40000, ///< the grid tells its owner of edits and drags (`SendNotify`)
    StretchColumns = 0x80000,
    BigFont = 0x100000,
    Default = 0x27FC1 | RowSizing,
};
} // namespace GridFlag

/// The codes that `SendNotify` gives the owner.
namespace GridNotify {
enum : int { EndLabelEdit = -106, BeginDrag = -109 };
} // namespace GridNotify

namespace CellState {
enum : int { Selected = 0x2, FocusFrame = 0x4, ReadOnly = 0x8, RowHighlight = 0x20, Framed = 0x40, Changed = 0x80 };
} // namespace CellState

/// How a text is put into a cell.
namespace CellWrite {
enum : int {
    ById = 0x1, ///< the column given to a number writer is a column id, unless ByIndex is set
    Redraw = 0x4,
    ByIndex = 0x8,
    Flash = 0x20,    ///< mark the cell as changed until the next InvalidateGrid
    Percent = 0x40,  ///< the empty value becomes "0.00"
    ShowSign = 0x80, ///< with Percent: the mark is doubled, so that one is seen
};
} // namespace CellWrite

struct GridCellId {
    int row = -1;
    int column = -1;
    friend bool operator==(const GridCellId&, const GridCellId&) = default;
};

/// Both ends included.
struct GridCellRange {
    GridCellId first{};
    GridCellId last{};
};

struct GridCell {
    QString text{}; ///< a leading '+', '-', '?' or blank chooses the colour
    int state = 0;
    qint64 data = 0;
    std::optional<QColor> color{};
    std::optional<QColor> background{};
    int image = -1; ///< an index into the program-wide cell-image list, -1 none; kept and copied, not drawn
};

/// The parts of a cell that GetItem, SetItem and CreateCellFromItem carry.
namespace GridItemMask {
enum : int {
    Text = 0x1,
    Image = 0x2,
    Parameter = 0x4,
    State = 0x8,
    Background = 0x10,
    TextColor = 0x20,
    Format = 0x40,
    Font = 0x80, ///< cells take the grid's fonts; nothing is carried
    Default = 0x75,
};
} // namespace GridItemMask

struct GridRow {
    std::vector<GridCell> cells{};
    int height = 0;
    const StockRecord* stock = nullptr; ///< not owned
};

/// One cell on its way to screen or paper.
struct GridItem {
    int row;
    int column;
    QRect rect;
    const GridCell& cell;
    const CQXGridCell* header; ///< null in a grid without column objects
    bool printing;
    QString text{};         ///< what the cell shows: in header rows the column's title
    bool dragImage = false; ///< the picture of a dragged cell: red under the text

    /// The mask and the text format of the column's data cells; the defaults 0x75 and 0x26 without a column object.
    int GetMask() const;
    int GetFormat() const;
};

struct GridViewState {
    int sortColumn = -1;
    bool sortDirection = true; ///< set by the first click on a column
    int sortColumnFlags = 0;
    int blockCount = 1;
};

/// The column by which a report last sorted its stocks itself, and what a finance sort keeps for the next request.
struct GridSortState {
    struct Value {
        const StockRecord* stock;
        double value;
    };
    ColumnId columnId = Column::None;
    int keptCount = 0;      ///< leading entries of the list that stand for header rows
    int lastDirection = -1; ///< 1 ascending, 0 descending, -1 none yet
    std::vector<Value> values;
};

} // namespace kav
KAV_GRID_END_EXPORTS
