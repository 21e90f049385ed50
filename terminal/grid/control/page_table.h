#pragma once

#include "grid/export.h"

#include <optional>

KAV_GRID_BEGIN_EXPORTS
namespace kav {

/// Rows of the whole list, header rows counted, both ends included.
struct PageRange {
    int first = 0;
    int last = -1;

    int Count() const { return last - first + 1; }
    friend bool operator==(const PageRange&, const PageRange&) = default;
};

/// Cuts a list into pages. Only the start of the current page is kept and the others follow from it, so
/// no operation depends on the length of the list.
class PageTable {
public:
    /// Starts over at the first page.
    void Build(int fixedRows, int rowCount, int rowsPerPage);
    void Clear() { m_rowCount = 0; }
    /// Keeps the current page.
    void Grow(int rows) { m_rowCount += rows; }

    int RowCount() const { return m_rowCount; }
    int RowsPerPage() const { return m_rowsPerPage; }
    int PageCount() const;
    int CurrentIndex() const;
    std::optional<PageRange> Current() const;

    /// The index is limited to the pages. Going to the first page undoes every shift.
    void GoTo(int index);
    void GoToRow(int row);
    /// Moves all page boundaries by one row; false at the end of the list.
    bool Shift(bool forward);

private:
    int PagesFor(int rows) const { return (rows + m_rowsPerPage - 1) / m_rowsPerPage; }

    int m_fixedRows = 0;
    int m_rowCount = 0;
    int m_rowsPerPage = 1;
    int m_first = 0;
};

} // namespace kav
KAV_GRID_END_EXPORTS
