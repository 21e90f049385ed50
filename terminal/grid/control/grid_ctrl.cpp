/*
 * Holds the grid's table of rows, cells and column widths and keeps it consistent while rows and
 * columns come, go and move. Changes of the counts go through SetRowCount, SetColumnCount,
 * InsertCells and the delete methods, which also adjust the fixed counts or the focus where needed
 * and end by updating the scroll bars. Cell access by row and column is mostly checked and fails
 * softly. Setters store the value, and repainting is requested separately or by flag: RedrawCell
 * for one cell, InvalidateGrid for the whole widget.
 */
#include "grid/control/grid_ctrl.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/settings/scheme_templates.h"
#include "drawbase/text/number_text.h"
#include "foundation/settings/app_profile.h"

#include <algorithm>

namespace kav {
namespace {

/// No cell is larger than a screen; a stored size beyond that comes from a damaged profile.
constexpr int kLargestStoredSize = 4096;

int StoredSize(int keyId, int fallback)
{
    // A stored 0 becomes 1 and 9000 becomes 4096, so sizes are positive wherever they are used.
    return std::clamp(GetProfileIntById(ProfileTextId::System, keyId, fallback), 1, kLargestStoredSize);
}

} // namespace

CQXGridCtrl::CQXGridCtrl(QWidget* parent)
    : QWidget(parent), m_headerHeight(StoredSize(ProfileTextId::GridHeaderHeight, 23) + 4),
      m_rowHeight(StoredSize(ProfileTextId::GridRowHeight, 20)),
      m_columnWidth(StoredSize(ProfileTextId::GridColumnWidth, 49))
{
    // Qt no longer clears the background, so painting has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    if (GetBigFontOption()) {
        m_flags |= GridFlag::BigFont;
        // The big font overrides the stored row height, with 4 pixels to spare around the line.
        m_rowHeight = SchemeFont(FontId::ReportBig).Height() + 4;
    }
    m_pageKeyTimer.setSingleShot(true);
    m_pageKeyTimer.setInterval(50);
    m_autoScrollTimer.setInterval(25);
    // Rows cut off by a shrinking row count are freed a little later, so that answers that shrink and grow the
    // list many times a second cost no frees.
    m_releaseTimer.setSingleShot(true);
    m_releaseTimer.setInterval(2000);
    connect(&m_releaseTimer, &QTimer::timeout, this, [this] { m_releasePool.clear(); });
    connect(&m_pageKeyTimer, &QTimer::timeout, this, &CQXGridCtrl::OnScrolled);
    connect(&m_autoScrollTimer, &QTimer::timeout, this, &CQXGridCtrl::AutoScroll);
    connect(GetPublicData(), &CPublicData::AppearanceChanged, this, [this] { Refresh(true); });
}

void CQXGridCtrl::Refresh(bool reloadSettings)
{
    if (reloadSettings)
        ChangeFlags(GetGridLineFlags(), GridFlag::LineMask);
    InvalidateGrid();
}

int CQXGridCtrl::GetGridLineFlags() const
{
    const SettingItem* setting = GetPublicData()->GetSettingItem(static_cast<SettingKey>(GetGridLineSettingId()));
    // Only the first character of the setting counts, and a view with more than one block shows no
    // lines whatever is stored.
    const int style = setting && m_view.blockCount <= 1 ? setting->text.left(1).toInt() : 0;
    // Styles 1 to 3 are the bits just above NoLines, so style 2 gives NoLines << 2. These flags
    // must stay adjacent and in the order of the stored digits. Other digits and a missing setting
    // mean no lines.
    return style >= 1 && style <= 3 ? GridFlag::NoLines << style : GridFlag::NoLines;
}

void CQXGridCtrl::SaveGridLineSetting(const QString& value)
{
    if (SettingItem* setting = GetPublicData()->GetSettingItem(static_cast<SettingKey>(GetGridLineSettingId())))
        WriteSettingToTemplate(*setting, SettingRecord::Option, value);
}

bool CQXGridCtrl::ActivateInFrame(GridPage* window)
{
    if (!window)
        return false;
    return window->ActivateForGrid();
}

Color CQXGridCtrl::GetBackColor() const
{
    return SchemeColor(ColorId::Background);
}

void CQXGridCtrl::InvalidateGrid()
{
    // A full repaint ends the flash of changed cells. The member tells whether SetItemText marked
    // one since the last time, which saves the walk over all cells when none did.
    if (std::exchange(m_flashing, false)) {
        for (GridRow& row : m_rows) {
            for (GridCell& cell : row.cells)
                cell.state &= ~CellState::Changed;
        }
    }
    update();
}

void CQXGridCtrl::SetRowCount(int count)
{
    count = std::max(count, 0);
    if (count == GetRowCount())
        return;
    // Fixed rows and focus are corrected before the rows go, so neither refers to a row beyond the
    // new end.
    m_fixedRows = std::min(m_fixedRows, count);
    if (m_focus.row >= count)
        m_focus = {};
    const int before = GetRowCount();
    if (count < before) {
        // Going from 10 rows to 6 moves rows 6 to 9 into the pool. Rows still waiting from an
        // earlier cut are freed now, and the timer starts anew.
        m_releasePool.clear();
        m_releasePool.assign(std::make_move_iterator(m_rows.begin() + count), std::make_move_iterator(m_rows.end()));
        m_releaseTimer.start();
    }
    m_rows.resize(count);
    for (int row = before; row < count; ++row) {
        m_rows[row].height = row < m_fixedRows ? GetHeaderRowHeight(row) : m_rowHeight;
        for (int column = 0; column < GetColumnCount(); ++column)
            m_rows[row].cells.push_back(CreateCell(row, column));
    }
    UpdateScrollBars();
}

void CQXGridCtrl::SetColumnCount(int count)
{
    count = std::max(count, 0);
    m_fixedColumns = std::min(m_fixedColumns, count);
    if (m_focus.column >= count)
        m_focus = {};
    const int before = GetColumnCount();
    // The cells to be dropped are cleared while they still exist. From 5 columns to 3, this
    // handles columns 3 and 4 in each row.
    for (int row = 0; row < GetRowCount(); ++row) {
        for (int column = count; column < before; ++column)
            ClearCell(m_rows[row].cells[column], row, column);
    }
    m_widths.resize(count);
    for (int column = before; column < count; ++column)
        m_widths[column] = GetDefaultColumnWidth(column);
    for (int row = 0; row < GetRowCount(); ++row) {
        // Taking the smaller count cuts surplus cells when shrinking and leaves the row alone when
        // growing; the loop then adds one cell for each new column, so that every row has as many
        // cells as there are widths.
        m_rows[row].cells.resize(std::min(count, before));
        for (int column = before; column < count; ++column)
            m_rows[row].cells.push_back(CreateCell(row, column));
    }
    UpdateScrollBars();
}

void CQXGridCtrl::SetFixedRowCount(int count)
{
    // Asking for more fixed rows than exist makes the grid grow. SetRowCount still sees the old
    // fixed count and gives new rows the normal height, which the loop replaces with the header
    // height.
    SetRowCount(std::max(count, GetRowCount()));
    for (int row = m_fixedRows; row < count; ++row)
        m_rows[row].height = GetHeaderRowHeight(row);
    // The focus may not stay in a fixed row.
    if (m_focus.row < count)
        m_focus = {};
    m_fixedRows = std::max(count, 0);
    UpdateScrollBars();
}

void CQXGridCtrl::SetFixedColumnCount(int count)
{
    SetColumnCount(std::max(count, GetColumnCount()));
    if (m_focus.column < count)
        m_focus = {};
    m_fixedColumns = std::max(count, 0);
    UpdateScrollBars();
}

int CQXGridCtrl::InsertRow(const QString& heading, int index)
{
    // A negative index appends; an index at or past the end is refused, so the first row of an
    // empty grid needs a negative index.
    if (index >= GetRowCount())
        return -1;
    if (index < 0)
        index = GetRowCount();
    // The heading goes into cell 0, so there must be at least one column.
    if (m_widths.empty())
        SetColumnCount(1);
    GridRow added{.height = m_rowHeight};
    for (int column = 0; column < GetColumnCount(); ++column)
        added.cells.push_back(CreateCell(index, column));
    m_rows.insert(m_rows.begin() + index, std::move(added));
    m_rows[index].cells[0].text = heading;
    UpdateScrollBars();
    return index;
}

bool CQXGridCtrl::DeleteRow(int row)
{
    if (!GetRow(row))
        return false;
    // Done while the row still exists, since the rows below it change their numbers.
    ClearSelectionAndFocus();
    m_rows.erase(m_rows.begin() + row);
    if (row < m_fixedRows)
        --m_fixedRows;
    UpdateScrollBars();
    return true;
}

void CQXGridCtrl::DeleteNonFixedRows()
{
    // The fixed rows stay. With the data gone no column counts as sorted.
    SetRowCount(m_fixedRows);
    m_view.sortColumn = -1;
}

void CQXGridCtrl::ClearGrid()
{
    m_pages.Clear();
    SetRowCount(0);
    SetColumnCount(0);
}

int CQXGridCtrl::InsertCells(int index, int width)
{
    // As in InsertRow, a negative index appends and one past the last column gives -1.
    if (index >= GetColumnCount())
        return -1;
    if (index < 0)
        index = GetColumnCount();
    ClearSelection();
    // A grid without rows gets one, so that the new column has at least one cell.
    SetRowCount(std::max(GetRowCount(), 1));
    m_widths.insert(m_widths.begin() + index, width);
    for (int row = 0; row < GetRowCount(); ++row)
        m_rows[row].cells.insert(m_rows[row].cells.begin() + index, CreateCell(row, index));
    UpdateScrollBars();
    return index;
}

int CQXGridCtrl::InsertGridColumn(ColumnId id, int index)
{
    // A column id occurs once in the grid: -2 reports a duplicate, -1 a bad index.
    if (HasColumn(id))
        return -2;
    index = InsertCells(index, GetColumnCharWidth(id));
    // The hook runs after the width and the cells are in place.
    if (index >= 0)
        OnColumnInserted(id, index);
    return index;
}

int CQXGridCtrl::InsertGridColumnCopy(int source, int index)
{
    if (GetColumnWidth(source) < 0 || (index = InsertCells(index, m_widths[source])) < 0)
        return -1;
    // The image index goes along too: the viewpoint grid's cells would lose their marks to a column move.
    constexpr int kCopied = GridItemMask::Text | GridItemMask::Parameter | GridItemMask::State | GridItemMask::Image;
    for (int row = 0; row < GetRowCount(); ++row)
        m_rows[row].cells[index] =
            CreateCellFromItem(row, index, m_rows[row].cells[source < index ? source : source + 1], kCopied);
    // Here source is the number that the column had before the insertion.
    OnColumnCopied(source, index);
    return index;
}

void CQXGridCtrl::DeleteGridColumn(int column)
{
    // A negative width stands for a column that does not exist.
    if (GetColumnWidth(column) < 0)
        return;
    ClearSelection();
    m_widths.erase(m_widths.begin() + column);
    for (int row = 0; row < GetRowCount(); ++row) {
        ClearCell(m_rows[row].cells[column], row, column);
        m_rows[row].cells.erase(m_rows[row].cells.begin() + column);
    }
    if (column < m_fixedColumns)
        --m_fixedColumns;
    // A focus past the new last column moves onto that column; with no columns left it becomes -1.
    m_focus.column = std::min(m_focus.column, GetColumnCount() - 1);
    OnColumnDeleted(column);
    UpdateScrollBars();
}

bool CQXGridCtrl::MoveColumn(int from, int to)
{
    // The column lands in front of the one now at to, so to equal to from or from + 1 would change
    // nothing. Fixed columns cannot be moved.
    if (from < m_fixedColumns || to < 0 || from >= GetColumnCount() || to >= GetColumnCount() || to == from ||
        to == from + 1)
        return false;
    // The move is a copy followed by deleting the original, so for a moment the grid holds the
    // column twice.
    if (InsertGridColumnCopy(from, to) < 0)
        return true;
    int& sorted = m_view.sortColumn;
    // The sort column follows its data. Moving 2 in front of 5 turns a sorted 2 into 4 and a
    // sorted 4 into 3; moving 5 in front of 2 turns a sorted 3 into 4. A value of -1 stays.
    if (sorted == from)
        sorted = to > from ? to - 1 : to;
    else if (sorted >= 0)
        sorted += (sorted >= to) - (sorted > from);
    // A copy inserted to the left has pushed the original one place to the right.
    DeleteGridColumn(to < from ? from + 1 : from);
    UpdateScrollBars();
    InvalidateGrid();
    OnColumnsMoved();
    return true;
}

bool CQXGridCtrl::IsValidCell(GridCellId id) const
{
    return id.row >= 0 && id.row < GetRowCount() && id.column >= 0 && id.column < GetColumnCount();
}

bool CQXGridCtrl::IsValidRange(int minRow, int minColumn, int maxRow, int maxColumn) const
{
    return minRow >= 0 && minColumn >= 0 && maxRow >= minRow && maxColumn >= minColumn && maxRow < GetRowCount() &&
           maxColumn < GetColumnCount();
}

GridCell* CQXGridCtrl::GetCell(int row, int column)
{
    // The pointer leads into the row's own cell list; fetch it again after columns were inserted
    // or deleted.
    return IsValidCell({row, column}) ? &m_rows[row].cells[column] : nullptr;
}

namespace {

// One strip serves all grids. The plain pointer from GetCellImageList is good only while the strip
// stays set or another owner holds it.
std::shared_ptr<const ImageStrip>& CellImageList()
{
    static std::shared_ptr<const ImageStrip> images;
    return images;
}

} // namespace

void CQXGridCtrl::SetCellImageList(std::shared_ptr<const ImageStrip> images)
{
    CellImageList() = std::move(images);
}

const ImageStrip* CQXGridCtrl::GetCellImageList()
{
    return CellImageList().get();
}

bool CQXGridCtrl::SetItemImage(int row, int column, int image)
{
    const ImageStrip* images = GetCellImageList();
    GridCell* cell = GetCell(row, column);
    // An image of -1 is accepted as no image, but without a strip every call is refused.
    if (!images || !cell || image < -1 || image >= images->Count())
        return false;
    cell->image = image;
    return true;
}

int CQXGridCtrl::GetItemImage(int row, int column) const
{
    return IsValidCell({row, column}) ? m_rows[row].cells[column].image : -1;
}

ColumnId CQXGridCtrl::GetColumnId(int column) const
{
    const CQXGridCell* header = GetColumnObject(column);
    return header ? header->GetColumnId() : Column::None;
}

QString CQXGridCtrl::GetItemText(int row, int column) const
{
    if (!IsValidCell({row, column}))
        return {};
    // In fixed rows the text of the column's header object wins over the cell's own, which
    // GetItemText2 returns.
    const CQXGridCell* header = row < m_fixedRows ? GetColumnObject(column) : nullptr;
    return header ? header->text : m_rows[row].cells[column].text;
}

bool CQXGridCtrl::GetItem(int row, int column, GridCell& item, int mask, int* format) const
{
    if (!IsValidCell({row, column}))
        return false;
    // Only the fields named in the mask are written; the others keep what the caller had in them.
    // The format needs both its mask bit and a pointer.
    const GridCell& cell = m_rows[row].cells[column];
    const CQXGridCell* header = GetColumnObject(column);
    const bool fixed = row < m_fixedRows || column < m_fixedColumns;
    if (mask & GridItemMask::Text)
        item.text = GetItemText(row, column);
    if (mask & GridItemMask::Parameter)
        item.data = cell.data;
    if (mask & GridItemMask::State)
        item.state = cell.state;
    if (mask & GridItemMask::Image)
        item.image = cell.image;
    if ((mask & GridItemMask::Format) && format)
        *format = !header             ? CellFormat::Default
                  : row < m_fixedRows ? header->GetHeaderFormat()
                                      : header->GetDataFormat();
    // Fixed cells take the text colour of their column; no item carries a background of its own.
    if (mask & GridItemMask::Background)
        item.background = std::nullopt;
    if (mask & GridItemMask::TextColor)
        item.color = fixed && header ? header->GetColor() : std::nullopt;
    return true;
}

bool CQXGridCtrl::SetItem(int row, int column, const GridCell& item, int mask)
{
    GridCell* cell = GetCell(row, column);
    if (!cell)
        return false;
    if (mask & GridItemMask::Text)
        cell->text = item.text;
    if (mask & GridItemMask::Parameter)
        cell->data = item.data;
    if (mask & GridItemMask::State)
        cell->state = item.state;
    if (mask & GridItemMask::Image)
        cell->image = item.image;
    if (mask & GridItemMask::Background)
        cell->background = item.background;
    if (mask & GridItemMask::TextColor)
        cell->color = item.color;
    return true;
}

GridCell CQXGridCtrl::CreateCellFromItem(int row, int column, const GridCell& item, int mask)
{
    // Fields outside the mask keep what CreateCell gives a new cell at this place.
    GridCell cell = CreateCell(row, column);
    if (mask & GridItemMask::Text)
        cell.text = item.text;
    if (mask & GridItemMask::Parameter)
        cell.data = item.data;
    if (mask & GridItemMask::State)
        cell.state = item.state;
    if (mask & GridItemMask::Image)
        cell.image = item.image;
    if (mask & GridItemMask::Background)
        cell.background = item.background;
    if (mask & GridItemMask::TextColor)
        cell.color = item.color;
    return cell;
}

GridItem CQXGridCtrl::GetItemForDraw(int row, int column, const QRect& rect, bool printing) const
{
    const CQXGridCell* header = GetColumnObject(column);
    // The place is not checked, so the caller must pass a cell that exists.
    const GridCell& cell = m_rows[row].cells[column];
    QString text = cell.text;
    // A title that this grid holds for the column id replaces the header's text.
    if (row < m_fixedRows && header)
        text = m_columnTitles.value(header->GetColumnId(), header->text);
    return {row, column, rect, cell, header, printing, std::move(text)};
}

bool CQXGridCtrl::SetItemText(int row, int column, const QString& text, int flags)
{
    GridCell* cell = GetCell(row, column);
    if (!cell)
        return false;
    QString stored = text;
    // A percent cell stores an empty value as "0.00". With ShowSign a rise gets its mark doubled,
    // "+1.25" becoming "++1.25", the form from which GetShownText takes one mark off.
    if ((flags & CellWrite::Percent) && text == GetEmptyValueText())
        stored = "0.00";
    else if ((flags & CellWrite::Percent) && (flags & CellWrite::ShowSign))
        stored.prepend(text.startsWith('+') ? '+' : '-');
    // The comparison uses the converted text, so writing the same value again neither flashes nor
    // repaints.
    if (stored == cell->text)
        return true;
    cell->text = std::move(stored);
    if (flags & CellWrite::Flash) {
        cell->state |= CellState::Changed;
        // Lets the next InvalidateGrid know that there are marks to remove.
        m_flashing = true;
    }
    if (flags & CellWrite::Redraw) {
        RedrawCell(row, column);
        for (int fixed = 0; fixed < m_fixedColumns; ++fixed)
            RedrawCell(row, fixed);
    }
    return true;
}

QString CQXGridCtrl::GetItemText2(int row, int column) const
{
    return IsValidCell({row, column}) ? m_rows[row].cells[column].text : QString();
}

qint64 CQXGridCtrl::GetItemData(int row, int column) const
{
    return IsValidCell({row, column}) ? m_rows[row].cells[column].data : 0;
}

bool CQXGridCtrl::SetItemData(int row, int column, qint64 value)
{
    GridCell* cell = GetCell(row, column);
    if (!cell)
        return false;
    cell->data = value;
    return true;
}

int CQXGridCtrl::GetItemState(int row, int column) const
{
    return IsValidCell({row, column}) ? m_rows[row].cells[column].state : 0;
}

int* CQXGridCtrl::GetItemStateRef(int row, int column)
{
    GridCell* cell = GetCell(row, column);
    return cell ? &cell->state : nullptr;
}

bool CQXGridCtrl::SetItemState(int row, int column, int state)
{
    int* word = GetItemStateRef(row, column);
    if (!word)
        return false;
    *word = state;
    return true;
}

int CQXGridCtrl::FindRowOfCell(const GridCell* cell, int column) const
{
    // The search compares addresses, not contents. A column out of range counts as 0, and the
    // loop's second condition covers a grid without columns.
    if (column < 0 || column >= GetColumnCount())
        column = 0;
    for (int row = m_fixedRows; row < GetRowCount() && column < GetColumnCount(); ++row) {
        if (&m_rows[row].cells[column] == cell)
            return row;
    }
    return -1;
}

bool CQXGridCtrl::RedrawCell(int row, int column)
{
    const QRect rect = GetCellRect(row, column);
    // Nothing is requested while drawing is switched off or when the cell has no valid rectangle.
    if (!HasFlag(GridFlag::Drawing) || !rect.isValid())
        return false;
    update(rect);
    return true;
}

bool CQXGridCtrl::RedrawRow(int row)
{
    bool all = true;
    for (int column = 0; column < GetColumnCount(); ++column)
        all = RedrawCell(row, column) && all;
    return all;
}

void CQXGridCtrl::RedrawVisibleCells()
{
    const GridCellRange visible = GetVisibleCellRange();
    for (int row = visible.first.row; row <= visible.last.row; ++row) {
        // Starting at 0 instead of the first visible column includes the fixed ones when the grid
        // is scrolled sideways.
        for (int column = 0; column <= visible.last.column; ++column)
            RedrawCell(row, column);
    }
}

void CQXGridCtrl::RedrawFixedRows()
{
    const GridCellRange visible = GetVisibleCellRange();
    for (int row = 0; row < m_fixedRows; ++row) {
        for (int column = 0; column <= visible.last.column; ++column)
            RedrawCell(row, column);
    }
}

void CQXGridCtrl::InvalidateCellRect(GridCellId cell)
{
    if (const QRect rect = GetCellRect(cell.row, cell.column); rect.isValid())
        update(rect.adjusted(0, 0, 1, 1));
}

void CQXGridCtrl::AddRedrawFlags(int bits, bool invalidate)
{
    m_flags |= bits;
    // A plain update leaves the marks of changed cells, which InvalidateGrid would remove.
    if (invalidate)
        update();
}

void CQXGridCtrl::SetCellHighlight(int row, int column, bool off)
{
    if (GridCell* cell = GetCell(row, column)) {
        cell->state = off ? cell->state & ~CellState::Framed : cell->state | CellState::Framed;
        RedrawCell(row, column);
    }
}

bool CQXGridCtrl::IsCellWritable(int row, int column) const
{
    return HasFlag(GridFlag::Editable) && IsValidCell({row, column}) &&
           !(m_rows[row].cells[column].state & CellState::ReadOnly);
}

int CQXGridCtrl::FindPlaceholderRow(int column) const
{
    int row = m_fixedRows;
    while (row < GetRowCount() && GetItemText(row, column) != GetEmptyValueText())
        ++row;
    // The row count is returned when no data row holds the empty-value text, so check the result
    // before using it as a row.
    return row;
}

void CQXGridCtrl::ClearCellTexts()
{
    // Texts and state only: a cell keeps its value, colours and image.
    for (int row = m_fixedRows; row < GetRowCount(); ++row) {
        for (auto cell = m_rows[row].cells.begin() + m_fixedColumns; cell < m_rows[row].cells.end(); ++cell) {
            cell->text.clear();
            // This also lifts the selected, framed, changed and read-only bits.
            cell->state = 0;
        }
    }
    update();
}

} // namespace kav
