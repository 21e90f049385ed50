#include "column/table/side_table.h"

#include "comm/answer.h"
#include "comm/records/packet_body.h"
#include "comm/request_head.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_view.h"
#include "foundation/commands/command_id.h"
#include "foundation/records/quote_record.h"

#include <algorithm>

namespace kav {
namespace {

constexpr int kBorder = 2;
constexpr int kBookGap = 6;
constexpr int kBookRows = 2 * kBookDepth;
/// Of the three groups beside each other, the first needs the most room: it has a caption and a price.
constexpr int kBookSplitPercent[] = {0, 44, 70, 100};

} // namespace

CDrawRTable::CDrawRTable() : CQXDrawObj(Rect{}) {}

bool CDrawRTable::SetupTable(TableSetupParams setup)
{
    m_setup = std::move(setup);
    m_setup.rowsPerGroup = std::max(m_setup.rowsPerGroup, 1);
    m_setup.groups = std::max(m_setup.groups, 1);
    ClearCells();
    Repaint();
    return true;
}

void CDrawRTable::SetStocks(const StockRecord& stock)
{
    SetStockInfo(stock);
    ClearCells();
    Repaint();
}

bool CDrawRTable::OnStockChanged(const StockRecord& stock)
{
    SetStocks(stock);
    return true;
}

bool CDrawRTable::IsOwnStock(const StockCode& code) const
{
    return GetStockInfo() && IsSameStockCode(GetStockInfo()->stockCode, code);
}

void CDrawRTable::ClearCells()
{
    m_cells.assign(m_setup.rows.size(), {});
    m_firstRow = 0;
    m_selectedRow = -1;
    m_selectedColumn = -1;
    m_hotCell = kNoCell;
    m_namesIndexes = false;
}

void CDrawRTable::Repaint()
{
    if (IsVisible())
        Invalidate();
}

void CDrawRTable::SetCaption(int row, const QString& caption)
{
    if (row >= 0 && row < std::ssize(m_setup.rows))
        m_setup.rows[row].caption = caption;
}

int CDrawRTable::GetColumnCount() const
{
    return std::max(static_cast<int>(m_setup.columns.size()), 1);
}

int CDrawRTable::GetRowsInUse() const
{
    return static_cast<int>(m_cells.size()) / GetColumnCount();
}

int CDrawRTable::GetRowsPerGroup() const
{
    const int captionRows = IsList() ? 1 : 0;
    return CanScroll() ? std::max(InnerRect().Height() / RowHeight() - captionRows, 1) : m_setup.rowsPerGroup;
}

const TableItemDef& CDrawRTable::GetItemDef(int index) const
{
    return IsList() ? m_setup.columns.at(index % GetColumnCount()) : m_setup.rows.at(index);
}

bool CDrawRTable::SetCellText(int column, int row, const QString& text)
{
    const int columns = GetColumnCount();
    if (column < 0 || column >= columns || row < 0)
        return false;
    if (row >= GetRowsInUse()) {
        if (m_setup.columns.empty())
            return false;
        m_cells.resize(static_cast<std::size_t>(row + 1) * columns);
    }
    m_cells[row * columns + column] = text;
    m_namesIndexes = m_namesIndexes || text.contains(u"指数");
    return !GetCellRect(row * columns + column).IsEmpty();
}

void CDrawRTable::SetValues(const QStringList& values, int firstRow)
{
    for (int i = 0; i < values.size(); ++i)
        SetCellText(0, firstRow + i, values[i]);
}

QString CDrawRTable::GetCellText(int index) const
{
    const bool written = index >= 0 && index < std::ssize(m_cells) && !m_cells[index].isEmpty();
    return written ? m_cells[index] : GetEmptyValueText();
}

const Font& CDrawRTable::CaptionFont() const
{
    return SchemeFont(m_setup.font);
}

Rect CDrawRTable::InnerRect() const
{
    return m_rect.Adjusted(0, TestStyle(TableStyle::TopBorder) ? kBorder : 0, 0,
                           TestStyle(TableStyle::BottomBorder) ? -kBorder : 0);
}

int CDrawRTable::BookGaps(int position) const
{
    return TestStyle(TableStyle::OrderBook) ? kBookGap * std::min(position / kBookDepth, 2) : 0;
}

int CDrawRTable::RowHeight() const
{
    const int least = CaptionFont().Height() + 1;
    if (CanScroll())
        return least + 1;
    return std::max(least, (InnerRect().Height() - BookGaps(m_setup.rowsPerGroup)) / m_setup.rowsPerGroup);
}

int CDrawRTable::GetNaturalHeight() const
{
    const int borders = m_rect.Height() - InnerRect().Height();
    if (IsList())
        return borders + 2 * RowHeight();
    return borders + m_setup.rowsPerGroup * (CaptionFont().Height() + 1) + BookGaps(m_setup.rowsPerGroup);
}

Rect CDrawRTable::GetDrawRect() const
{
    constexpr int kLineWithoutView = 20;
    const int line = View() ? CaptionFont().Height() : kLineWithoutView;
    return {m_rect.left, m_rect.top, m_rect.right, m_rect.top + GetRowsPerGroup() * line};
}

bool CDrawRTable::IsBesideBook(int row) const
{
    return TestStyle(TableStyle::OrderBook) && row / m_setup.rowsPerGroup == 2;
}

std::pair<int, int> CDrawRTable::SheetPlace(int row) const
{
    if (TestStyle(TableStyle::RowsFollowHeight)) {
        const int perGroup = GetRowsPerGroup();
        const int shown = std::max(row - m_firstRow, 0);
        return {shown / perGroup, shown % perGroup};
    }
    return {row / m_setup.rowsPerGroup, row % m_setup.rowsPerGroup};
}

Rect CDrawRTable::SheetRowRect(int row) const
{
    const Rect inner = InnerRect();
    const auto [group, position] = SheetPlace(row);
    const bool threeGroupBook = TestStyle(TableStyle::OrderBook) && m_setup.groups == 3;

    const auto edge = [&](int index) {
        if (!threeGroupBook)
            return inner.left + index * inner.Width() / m_setup.groups;
        const bool belowBook = position >= kBookRows && !IsBesideBook(row);
        return inner.left + inner.Width() * (belowBook ? 50 * index : kBookSplitPercent[std::min(index, 3)]) / 100;
    };
    if (IsBesideBook(row)) {
        const int bookHeight = kBookRows * RowHeight() + BookGaps(kBookRows) - kBookGap / 2;
        const int count = GetRowsInUse() - 2 * m_setup.rowsPerGroup;
        return {edge(group), inner.top + position * bookHeight / count, edge(group + 1),
                inner.top + (position + 1) * bookHeight / count};
    }
    // The rows of a sheet that follows its height are placed from the first in sight.
    const int line = TestStyle(TableStyle::RowsFollowHeight) ? position : position - m_firstRow;
    const int top = inner.top + line * RowHeight() + BookGaps(position);
    return {edge(group), top, edge(group + 1), top + RowHeight()};
}

/// The caption band of a list's column.
Rect CDrawRTable::ColumnRect(int column) const
{
    const Rect inner = InnerRect();
    const auto ownWidth = [&](const TableItemDef& def) {
        if (def.flags & ItemFlag::Fill)
            return 0;
        return def.flags & ItemFlag::EqualShare ? inner.Width() / GetColumnCount()
                                                : CaptionFont().TextWidth(def.caption) + kBookGap;
    };
    int leftOver = inner.Width();
    for (const TableItemDef& def : m_setup.columns)
        leftOver -= ownWidth(def);

    Rect band{inner.left, inner.top, inner.left, inner.top + RowHeight()};
    for (int i = 0; i <= column; ++i) {
        const TableItemDef& def = m_setup.columns[i];
        band.left = band.right;
        band.right += def.flags & ItemFlag::Fill ? std::max(leftOver, 0) : ownWidth(def);
    }
    return band;
}

std::pair<int, int> CDrawRTable::VisibleCells() const
{
    const int groups = TestStyle(TableStyle::RowsFollowHeight) ? m_setup.groups : 1;
    const int endRow = CanScroll() ? std::min(m_firstRow + groups * GetRowsPerGroup(), GetRowsInUse()) : GetRowsInUse();
    return {m_firstRow * GetColumnCount(), endRow * GetColumnCount()};
}

Rect CDrawRTable::GetCellRect(int index) const
{
    const auto [first, end] = VisibleCells();
    if (index < first || index >= end)
        return {};
    if (!IsList()) {
        // A row that a short table cuts off is left out whole, not shown by the tops of its letters.
        const Rect band = SheetRowRect(index);
        return band.bottom <= InnerRect().bottom ? band : Rect{};
    }
    const int line = index / GetColumnCount() - m_firstRow + 1;
    return ColumnRect(index % GetColumnCount()).Translated(0, line * RowHeight());
}

Rect CDrawRTable::GetCellTextRect(int index) const
{
    return GetCellRect(index).IsEmpty() ? Rect{} : PlaceValue(index).rect;
}

int CDrawRTable::HitTestCell(QPoint pos) const
{
    if (!IsVisible() || !m_rect.Contains(pos))
        return kNoCell;
    const auto [first, end] = VisibleCells();
    for (int index = first; index < end; ++index) {
        if (GetCellRect(index).Contains(pos) && !(GetItemDef(index).flags & ItemFlag::NoValue) &&
            PlaceValue(index).rect.Contains(pos))
            return index;
    }
    return kNoCell;
}

bool CDrawRTable::SetScrollOrigin(int row)
{
    // A sheet whose rows follow its height scrolls until its last row is the first in sight.
    const int last = TestStyle(TableStyle::RowsFollowHeight) ? GetRowsInUse() - 1 : GetRowsInUse() - GetRowsPerGroup();
    row = std::clamp(row, 0, CanScroll() ? std::max(last, 0) : 0);
    if (std::exchange(m_firstRow, row) == row)
        return false;
    m_hotCell = kNoCell;
    Repaint();
    return true;
}

bool CDrawRTable::OnLButtonUp(const MouseEvent& event, CQXView* view)
{
    // The kinds of the host's record follow the buttons and keys held: 2 and 3 with the right button, 4 and 5 with
    // Shift; those use the point of the last right press.
    int kind = 0;
    if (event.buttons.testFlag(Qt::LeftButton))
        kind |= 1;
    if (event.buttons.testFlag(Qt::RightButton))
        kind |= 2;
    if (event.Shift())
        kind |= 4;
    if (event.Ctrl())
        kind |= 8;
    CWekMainHost* host = view ? view->GetMainHost() : nullptr;
    const QPoint point = kind >= 2 && kind <= 5 ? m_rightPressPoint : event.pos;
    const int cell = host && !IsHistory() ? HitTestCell(point) : kNoCell;
    if (cell == kNoCell)
        return false;
    const int recordKind = kind == 2 ? 0 : kind == 3 ? 1 : kind == 4 ? 4 : 5;
    host->OnHostCommand(Command::ValueClicked,
                        {.value = recordKind, .source = this, .stock = GetStockInfo(), .text = PlaceValue(cell).text});
    return true;
}

bool CDrawRTable::OnRButtonDown(const MouseEvent& event, CQXView*)
{
    if (IsHistory() || HitTestCell(event.pos) == kNoCell)
        return false;
    m_rightPressPoint = event.pos;
    return true;
}

bool CDrawRTable::OnMouseMove(const MouseEvent& event, CQXView* view)
{
    const int cell = view && !IsHistory() ? HitTestCell(event.pos) : kNoCell;
    if (std::exchange(m_hotCell, cell) != cell)
        Repaint();
    if (cell != kNoCell)
        view->SetMouseCursor(GetPublicData()->GetCursor(CursorId::Hand));
    return cell != kNoCell;
}

std::pair<int, int> CDrawRTable::CellIndexToPos(int index) const
{
    if (index < 0 || index >= std::ssize(m_cells))
        return {-1, -1};
    return {index % GetColumnCount(), index / GetColumnCount()};
}

void CDrawRTable::GrowRows(int n)
{
    if (n > 0 && IsList())
        m_cells.resize(m_cells.size() + static_cast<std::size_t>(n) * GetColumnCount());
}

int CDrawRTable::SelectCellByIndex(int index, CQXView*)
{
    if (!TestStyle(TableStyle::CellSelection))
        return -1;
    const auto repaintSelected = [this] {
        if (m_selectedRow >= 0)
            InvalidateArea(GetCellRect(m_selectedRow * GetColumnCount() + std::max(m_selectedColumn, 0)));
    };
    repaintSelected();
    std::tie(m_selectedColumn, m_selectedRow) = CellIndexToPos(index);
    repaintSelected();
    return m_selectedRow < 0 ? -1 : index;
}

int CDrawRTable::HitTestHandle(QPoint pos, CQXView* view, HitMode mode)
{
    if (mode != HitMode::Press || !TestStyle(TableStyle::CellSelection) || IsHistory())
        return Handle::None;
    const int cell = HitTestCell(pos);
    const bool anyColumn = TestStyle(TableStyle::RowSelection) && view;
    if (cell == kNoCell || (!anyColumn && cell % GetColumnCount() != 0))
        return Handle::None;
    SelectCellByIndex(cell, view);
    if (TestStyle(TableStyle::RowSelection))
        Repaint();
    return Handle::None;
}

bool CDrawRTable::OnKeyNavigate(VirtualKey key, CQXView*)
{
    const int rows = GetRowsInUse();
    if (!TestStyle(TableStyle::CellSelection) || rows == 0 || m_selectedRow < 0 || m_selectedRow >= rows)
        return false;
    const int perGroup = std::max(GetRowsPerGroup(), 1);
    const int shownRows = (TestStyle(TableStyle::RowsFollowHeight) ? m_setup.groups : 1) * perGroup;
    const int from = m_selectedRow;
    int row = from;
    switch (key) {
    case VirtualKey::Left:
        if (m_setup.groups < 2)
            return false;
        row = from - perGroup >= 0 ? from - perGroup : from;
        break;
    case VirtualKey::Up:
        if (from == 0)
            return false;
        row = from - 1;
        break;
    case VirtualKey::Right:
        if (m_setup.groups < 2)
            return false;
        row = from + perGroup < rows ? from + perGroup : (from + perGroup) % perGroup;
        break;
    case VirtualKey::Down:
        // Only while the row after the last is out of sight.
        if (rows - m_firstRow < shownRows || from + 1 >= rows)
            return false;
        row = from + 1;
        break;
    default: return false;
    }
    InvalidateArea(GetCellRect(from * GetColumnCount() + std::max(m_selectedColumn, 0)));
    m_selectedRow = row;
    SetScrollOrigin(row);
    Repaint();
    return true;
}

std::optional<QCursor> CDrawRTable::GetHandleCursor(int) const
{
    return QCursor(Qt::ArrowCursor); // a table has nothing to drag
}

bool CDrawRTable::OnKeyDown(const KeyEvent& event)
{
    if (event.key != VirtualKey::Up && event.key != VirtualKey::Down)
        return false;
    return SetScrollOrigin(m_firstRow + (event.key == VirtualKey::Up ? -1 : 1));
}

bool CDrawRTable::ScrollByKey(VirtualKey key, int groups)
{
    const int rows = GetRowsInUse();
    const int first = GetFirstVisibleRow();
    const int perGroup = std::max(GetRowsPerGroup(), 1);
    int row = first;
    switch (key) {
    case VirtualKey::Up: row = std::max(first - 1, 0); break;
    case VirtualKey::Down: row = first + 1 < rows ? first + 1 : first; break;
    case VirtualKey::Left:
        if (groups < 2)
            return false;
        row = first - perGroup >= 0 ? first - perGroup : first;
        break;
    case VirtualKey::Right:
        if (groups < 2)
            return false;
        row = first + perGroup < rows ? first + perGroup : (first + perGroup) % perGroup;
        break;
    default: return false;
    }
    if (rows == 0)
        return false;
    SetScrollOrigin(row);
    return true;
}

bool CDrawRTable::OnMouseWheel(const WheelEvent& event)
{
    SetScrollOrigin(m_firstRow - event.delta / WheelEvent::kNotch);
    return CanScroll();
}

void CDrawRTable::MakeDataRequest(RequestCycle& cycle)
{
    AddStockRequest(cycle, RequestType::RealTime);
}

void CDrawRTable::AddStockRequest(RequestCycle& cycle, RequestType type) const
{
    if (const StockRecord* stock = GetStockInfo())
        cycle.Add(BuildStockRequest(
            {.type = type, .requestId = cycle.id, .owner = GetOwnerValue(), .stock = stock->stockCode}));
}

bool CDrawRTable::HasMainHost() const
{
    return View() && View()->GetMainHost();
}

bool CDrawRTable::IsLiveAnswerForStock(const Answer& answer) const
{
    return !IsHistory() && IsCurrentAnswer(answer) && IsOwnStock(answer.head.stock);
}

} // namespace kav
