/*
 * Works out page numbers and row ranges from the start of the current page, rounding up so that a
 * shifted start leaves a short first page.
 */
#include "grid/control/page_table.h"

#include <algorithm>

namespace kav {

void PageTable::Build(int fixedRows, int rowCount, int rowsPerPage)
{
    m_first = m_fixedRows = fixedRows;
    m_rowCount = std::max(rowCount, 0);
    m_rowsPerPage = std::max(rowsPerPage, 1);
}

int PageTable::PageCount() const
{
    return m_rowCount > 0 ? CurrentIndex() + std::max(PagesFor(m_rowCount - m_first), 1) : 0;
}

int PageTable::CurrentIndex() const
{
    // With 1 fixed row, 20 rows a page and a start at 22, (21 + 19) / 20 gives 2.
    return PagesFor(m_first - m_fixedRows);
}

std::optional<PageRange> PageTable::Current() const
{
    if (m_rowCount <= 0)
        return std::nullopt;
    return PageRange{m_first, std::min(m_first + m_rowsPerPage, m_rowCount) - 1};
}

void PageTable::GoTo(int index)
{
    index = std::clamp(index, 0, std::max(PageCount() - 1, 0));
    m_first = index == 0 ? m_fixedRows : m_first + (index - CurrentIndex()) * m_rowsPerPage;
}

void PageTable::GoToRow(int row)
{
    // Steps back round up: from start 22, row 5 lies 17 rows before, one page back.
    const int steps = row >= m_first ? (row - m_first) / m_rowsPerPage : -PagesFor(m_first - row);
    GoTo(CurrentIndex() + steps);
}

bool PageTable::Shift(bool forward)
{
    if (forward ? m_first + m_rowsPerPage >= m_rowCount : m_first <= m_fixedRows)
        return false;
    m_first += forward ? 1 : -1;
    return true;
}

} // namespace kav
