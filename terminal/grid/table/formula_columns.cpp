/*
 * Shows the lines of a report formula as grid columns, with a row for each value. OnLinesChanged
 * builds the columns, or brings back those of the report when given null. OnLineResult then passes
 * a line that comes with its stock to ShowFormulaLine, and takes a call without a line as the
 * start or end of a run. Lines called with the same rowCounter share their rows, and
 * m_formulaWidths carries the column widths from one stock to the next.
 */
#include "foundation/codes/code_table.h"
#include "grid/table/grid_table.h"
#include "platform/gui/color.h"

namespace kav {
namespace {

/// The page that lists the runs of a formula over names: its rows show the names rather than those of the stocks.
constexpr PageKind kNamedRunPage = PageKind(162);
constexpr quint32 kNamedRunFlags = 30789;
// Caps only the width that a column starts with; longer values still widen it.
constexpr int kMaxStartWidth = 12;

ColumnId ColumnOfLine(const FormulaLine& line)
{
    return ColumnId(Column::FirstFormula + line.ownerIndex);
}

} // namespace

void CQXGridTable::OnLinesChanged(const std::vector<FormulaLine>* lines)
{
    // A column id depends only on the line's index, so old widths would carry over to a new
    // formula.
    m_formulaWidths.clear();
    if (!lines) {
        // Back to the columns of the report.
        SetRowCount(GetFixedRowCount());
        InitGrid();
        if (const std::optional<PageRange> page = GetCurrentPage())
            SetRowRange(*page);
        return;
    }
    const int fixedColumns = GetFixedColumnCount();
    if (fixedColumns > 0)
        DeleteGridColumn(fixedColumns - 1);
    for (const FormulaLine& line : *lines) {
        const ColumnId id = ColumnOfLine(line);
        GridColumnDef* def = line.TestStyle(kReportLine) && id <= Column::LastFormula ? GetColumnDef(id) : nullptr;
        // Of two lines with the same ownerIndex, the first one gets the column.
        if (!def || HasColumn(id))
            continue;
        // The definition is looked up by id alone, not by grid, so these changes reach other
        // readers of that id.
        def->title = line.name;
        def->displayFlags = (def->displayFlags == ColumnFlag::Unset ? 0 : def->displayFlags) | ColumnFlag::OwnColor;
        if (id == Column::FirstFormula)
            def->displayFlags =
                (def->displayFlags & ~(ColumnFlag::Number | ColumnFlag::Integer)) | ColumnFlag::FormulaValue;
        def->width = GetTextChars(line.name) + 1;
        const int column = InsertGridColumn(id);
        if (column >= 0) {
            m_headers[column].text = line.name;
            m_headers[column].color = Color(line.lineStyle.color).ToQColor();
            AutoSizeColumn(id);
        }
    }
    SetRowCount(GetFixedRowCount());
    SetFixedColumnCount(GetFixedColumnCount() + 1);
    InvalidateGrid();
}

void CQXGridTable::OnLineResult(int /*reportLine*/, const FormulaLine* line, const GridStockInfo* info, int& rowCounter,
                                int flags)
{
    if (line && info)
        return ShowFormulaLine(*line, *info, rowCounter, flags);
    if (line)
        return;
    // The rows of a run appear together, when it ends.
    if (flags & (SingleStock | FirstOfRun) && !m_keepShown)
        setUpdatesEnabled(false);
    if (flags & (SingleStock | LastOfRun)) {
        // A run must end with such a call, or the grid stays unpainted.
        setUpdatesEnabled(true);
        UpdateScrollBars();
        if (IsValidCell(GetFocusCell()))
            DrawRowRange(GetFocusCell().row, GetFocusCell().row, true);
        InvalidateGrid();
    }
}

void CQXGridTable::ShowFormulaLine(const FormulaLine& line, const GridStockInfo& info, int& rowCounter, int flags)
{
    const int count = line.Count();
    // With several column blocks only the pages are laid out: no cell is written and rowCounter
    // stays as it was.
    if (ViewState().blockCount > 1) {
        BuildPages(count + GetFixedRowCount());
        return;
    }
    if (rowCounter <= 0) {
        if (!(flags & (ListRun | SingleStock)))
            return;
        // A list run appends, a single stock starts over below the header. With 1 header row and 5
        // values, a single stock gets counter 1 and 6 rows; later lines find the counter positive
        // and reuse them.
        rowCounter = flags & ListRun ? GetRowCount() : GetFixedRowCount();
        SetRowCount(rowCounter + count);
    }
    const ColumnId id = ColumnOfLine(line);
    const int column = GetColumnIndexById(id);
    const int codeColumn = GetColumnIndexById(Column::Code);
    const int nameColumn = GetColumnIndexById(Column::Name);
    const StockRecord* stock = GetStockRecord(info.stock);
    const bool namedRun = m_page.kind == kNamedRunPage && m_page.flags == kNamedRunFlags;
    const GridColumnDef* def = GetColumnDef(id);
    // A name of 20 characters has a definition width of 21 but starts at 12; a value of 14 then
    // makes it 15. The width never shrinks between stocks.
    int width = m_formulaWidths.value(id, def ? std::min(def->width, kMaxStartWidth) : kMaxStartWidth);
    // A single stock lists its newest value first.
    const bool newestFirst = (flags & (SingleStock | ListRun)) == SingleStock;
    for (int value = 0; value < count; ++value) {
        // With 6 rows, 1 of them a header, value 0 goes to row 5 and value 4 to row 1.
        const int row = newestFirst ? GetRowCount() - 1 - value : rowCounter + value;
        // Only the first line adds rows, so the surplus values of a longer later line are left
        // out.
        if (row < GetFixedRowCount() || row >= GetRowCount())
            break;
        // A line without a column still fills the code, name and stock of its rows.
        if (column >= 0) {
            const QString text = line.FormatValue(line.data.NumberAt(value));
            SetCellText(row, column, text);
            width = std::max(width, GetTextChars(text) + 1);
        }
        if (codeColumn >= 0)
            SetCellText(row, codeColumn, info.stock.GetTrimmedCode());
        if (nameColumn >= 0)
            SetCellText(row, nameColumn, namedRun || !stock ? info.GetStockName() : stock->GetName());
        GetRow(row)->stock = stock;
    }
    m_formulaWidths[id] = width;
    if (column >= 0) {
        m_headers[column].SetWidthChars(width);
        SizeColumnFromDef(column);
    }
    if (namedRun)
        ScrollToCell({GetRowCount() - 1, std::max(column, 0)});
}

} // namespace kav
