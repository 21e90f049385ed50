#include "chart/objects/draw_list.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>
#include <array>

namespace kav {
namespace {

constexpr int kTopMargin = 10;
constexpr int kCompactRowPadding = 4;
constexpr int kIconWidth = 32;
constexpr Color kCurrentColor = Rgb(255, 0, 0);

/// An arrowhead that points at the text.
void DrawCurrentIcon(CQXDC& dc, const Rect& text)
{
    constexpr int kHalfHeight = 7;
    constexpr int kLength = 12;
    constexpr int kGap = 6;
    const QPoint tip(text.left - kGap, text.Center().y());
    const std::array points{tip, tip + QPoint(-kLength, -kHalfHeight), tip + QPoint(-kLength, kHalfHeight)};
    dc.FillPolygon(points, kCurrentColor);
}

QPoint StepOfKey(VirtualKey key)
{
    switch (key) {
    case VirtualKey::Left: return {-1, 0};
    case VirtualKey::Right: return {1, 0};
    case VirtualKey::Up: return {0, -1};
    case VirtualKey::Down: return {0, 1};
    default: return {};
    }
}

} // namespace

CDrawList::CDrawList(const Rect& rect, int columns, int rows, FontId font, ColorId textColor, std::uint32_t style)
    : CQXDrawObj(rect), m_columns(columns < 1 && rows < 1 ? 1 : columns), m_rows(rows), m_font(font),
      m_textColor(textColor)
{
    AddStyle(style);
    // A first layout from the rectangle alone, until the texts are known.
    constexpr int kTextPadding = 2;
    constexpr int kCompactPadding = 6;
    const int fontHeight =
        std::abs(GetFont().Stored().height) > 0 ? std::abs(GetFont().Stored().height) : GetFont().Height();
    const int textHeight = fontHeight + kTextPadding;
    const int width = m_columns < 1 ? rect.Width() : rect.Width() / m_columns;
    int height = m_rows < 1 ? textHeight : std::max(rect.Height() / m_rows, textHeight);
    if (TestStyle(ListStyle::CompactRows))
        height = fontHeight + kCompactPadding;
    m_cellSize = {width, height};
    m_widestText = width;
    m_textOffset = {IconWidth(), TestStyle(ListStyle::VCentered) ? (height - textHeight) / 2 : 0};
}

Font CDrawList::GetFont() const
{
    return SchemeFont(m_font);
}

int CDrawList::Columns() const
{
    return m_columns > 0 ? m_columns : std::max(Count() - 1, 0) / m_rows + 1;
}

int CDrawList::Rows() const
{
    return m_rows > 0 ? m_rows : std::max(Count() - 1, 0) / m_columns + 1;
}

int CDrawList::IconWidth() const
{
    return TestStyle(ListStyle::CurrentIcon) ? kIconWidth : 0;
}

QPoint CDrawList::CellOfItem(int index) const
{
    if (index < 0 || index > Count())
        return {-1, -1};
    return TestStyle(ListStyle::ColumnMajor) ? QPoint(index / Rows(), index % Rows())
                                             : QPoint(index % Columns(), index / Columns());
}

int CDrawList::ItemOfCell(QPoint cell) const
{
    if (cell.x() < 0 || cell.y() < 0)
        return -1;
    return TestStyle(ListStyle::ColumnMajor) ? cell.y() + cell.x() * Rows() : cell.x() + cell.y() * Columns();
}

void CDrawList::Arrange(QSize size)
{
    const int textHeight = GetFont().LineSpacing();
    const int width = TestStyle(ListStyle::FitWidth) ? m_widestText : std::max(size.width() / Columns(), m_widestText);
    const int height = TestStyle(ListStyle::CompactRows) ? textHeight + kCompactRowPadding
                                                         : std::max(size.height() / Rows(), textHeight);
    m_cellSize = {width, height};
    m_oldRect = m_rect = Rect::At(m_rect.TopLeft(), {Columns() * width, Rows() * height});
    m_textOffset = {TestStyle(ListStyle::Centered) ? (width - m_widestText) / 2 : 0,
                    TestStyle(ListStyle::VCentered) ? (height - textHeight) / 2 : 0};
}

int CDrawList::SetItems(const QStringList& items, CQXView* view)
{
    m_texts += items;
    const Font font = GetFont();
    m_widestText = 0;
    for (const QString& text : m_texts)
        m_widestText = std::max(m_widestText, font.TextWidth(text));
    Arrange(m_rect.Size());
    m_current = {0, 0};

    if (view) {
        const QSize page = view->GetPageRect().Size();
        const int scrollBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const QSize bars(m_rect.Height() > page.height() ? scrollBar : 0,
                         m_rect.Width() > page.width() ? scrollBar : 0);
        if (!bars.isNull())
            SetSize(m_rect.Size() - bars, view);
    }
    return Count();
}

void CDrawList::SetSize(QSize size, CQXView* view)
{
    Arrange(size);
    if (view) {
        view->SetPageExtent(m_rect.Size());
        view->InvalidateArea();
    }
}

Rect CDrawList::GetCellRect(QPoint cell) const
{
    if (cell.x() < 0 || cell.y() < 0)
        return {};
    const QPoint offset(cell.x() * m_cellSize.width(), kTopMargin + cell.y() * m_cellSize.height());
    return Rect::At(m_rect.TopLeft() + offset, m_cellSize)
        .Adjusted(-std::max(IconWidth() - m_textOffset.x(), 0), 0, 0, 0);
}

Rect CDrawList::GetTextRect(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    const QPoint offset(std::max(IconWidth(), m_textOffset.x()), m_textOffset.y());
    return Rect::At(GetCellRect(CellOfItem(index)).TopLeft() + offset, GetFont().TextSize(m_texts[index]));
}

int CDrawList::GetCurrentIndex() const
{
    return TestStyle(ListStyle::MultiSelect) || m_texts.isEmpty() ? -1 : ItemOfCell(m_current);
}

int CDrawList::IsMarked(int index) const
{
    if (TestStyle(ListStyle::MultiSelect)) {
        const auto found = std::ranges::find(m_marked, index);
        return found == m_marked.end() ? -1 : int(found - m_marked.begin());
    }
    return index >= 0 && index == GetCurrentIndex() ? index : -1;
}

void CDrawList::MoveCurrent(QPoint cell, CQXView* view)
{
    if (view) {
        view->InvalidateArea(GetCellRect(m_current));
        view->InvalidateArea(GetCellRect(cell));
    }
    m_current = cell;
}

int CDrawList::SelectItem(int index, CQXView* view)
{
    if (index < 0 || index >= Count())
        return -1;
    if (TestStyle(ListStyle::MultiSelect) && std::erase(m_marked, index) == 0)
        m_marked.push_back(index);
    MoveCurrent(CellOfItem(index), view);
    return index;
}

void CDrawList::ClearMarks(CQXView* view)
{
    m_marked.clear();
    if (view)
        view->InvalidateArea();
}

void CDrawList::DrawItem(CQXDC& dc, int index) const
{
    const Rect text = GetTextRect(index);
    const QPoint cell = CellOfItem(index);
    const bool alternate = TestStyle(ListStyle::Checkered) && cell.x() % 2 == cell.y() % 2;
    const bool marked = TestStyle(ListStyle::MultiSelect) && IsMarked(index) >= 0;
    if (marked)
        dc.FillSolidRect(text, SchemeColor(ColorId::HighlightBackground));
    dc.SetTextColor(SchemeColor(marked ? ColorId::HighlightText : alternate ? ColorId::NameText : m_textColor));
    dc.TextOut(text.TopLeft(), m_texts[index]);
    if (cell != m_current)
        return;
    if (TestStyle(ListStyle::CurrentIcon))
        DrawCurrentIcon(dc, text);
    else
        dc.FrameRect(text.Inflated(1, 1), kCurrentColor);
}

void CDrawList::Draw(CQXDC& dc, CQXView*)
{
    const CanvasState state(dc);
    dc.SelectFont(GetFont());
    dc.SetBkMode(BackgroundMode::Transparent);
    const Rect clip = dc.GetClipBox().Inflated(IconWidth() + 1, 1);
    for (int index = 0; index < Count(); ++index) {
        if (GetTextRect(index).Intersects(clip))
            DrawItem(dc, index);
    }
}

int CDrawList::HitTestHandle(QPoint pos, CQXView* view, HitMode mode)
{
    for (int index = 0; index < Count(); ++index) {
        if (!GetTextRect(index).Contains(pos))
            continue;
        if (mode == HitMode::Press)
            SelectItem(index, view);
        else if (CellOfItem(index) != m_current)
            MoveCurrent(CellOfItem(index), view);
        return index + 1;
    }
    return 0;
}

/// The next cell with an item in that direction, wrapping round within the row or column.
QPoint CDrawList::Neighbour(QPoint step) const
{
    QPoint cell = m_current;
    for (int tries = std::max(Columns(), Rows()); tries > 0; --tries) {
        cell = {(cell.x() + step.x() + Columns()) % Columns(), (cell.y() + step.y() + Rows()) % Rows()};
        if (ItemOfCell(cell) < Count())
            return cell;
    }
    return m_current;
}

bool CDrawList::OnKeyboard(const KeyEvent& event, CQXView* view)
{
    if (m_texts.isEmpty())
        return false;
    if (const QPoint step = StepOfKey(event.key); !step.isNull()) {
        MoveCurrent(Neighbour(step), view);
        if (view)
            view->ScrollIntoView(GetCellRect(m_current));
        return true;
    }
    if (!TestStyle(ListStyle::MultiSelect))
        return false;
    if (event.key == VirtualKey::Enter)
        SelectItem(ItemOfCell(m_current), view);
    else if (event.key == VirtualKey::C && event.Alt())
        ClearMarks(view);
    else
        return false;
    return true;
}

} // namespace kav
