// How a side table is drawn.

#include "column/table/side_table.h"
#include "drawbase/drawing/figure_text.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"
#include "drawbase/view/qx_dc.h"
#include "foundation/records/quote_record.h"

#include <QRegularExpression>

#include <map>

namespace kav {
namespace {

constexpr Color kRuleShadow{0x131211};
constexpr Color kRuleLight{0x1F1E1D};
constexpr Color kHotBackground{0xFF0000};
constexpr Color kSelectedBackground{0xFF50A0};
constexpr Color kSelectionFrame{0x0000FF};

constexpr int kCaptionInset = 2;
constexpr int kValueInset = 5;
constexpr int kMarkWidth = 10;
/// How far an order book's values stand left of the right edge of their cells.
constexpr int kBookValueInset = 5;
constexpr int kSmallestFont = 10;

/// How far a row's rule stands above the row's bottom.
constexpr int kRuleRise = 3;

void DrawRule(CQXDC& dc, int left, int right, int y)
{
    dc.FillSolidRect({left, y - 1, right, y}, kRuleLight);
    dc.FillSolidRect({left, y, right, y + 1}, kRuleShadow);
}

/// The font, or the largest smaller form of it in which the text is no wider than `room`.
const Font& FittingFont(const Font& font, const QString& text, int room)
{
    // Never destroyed, because fonts must not be released after the application object.
    static auto& smaller = *new std::map<std::tuple<QString, int, int>, Font>;
    const Font* fitting = &font;
    StoredFont stored = font.Stored();
    for (int size = std::abs(stored.height) - 1; size >= kSmallestFont && fitting->TextWidth(text) > room; --size) {
        stored.height = -size;
        fitting = &smaller.try_emplace({stored.faceName, stored.weight, size}, stored).first->second;
    }
    return *fitting;
}

} // namespace

QString ShortenedFigure(const Font& font, const QString& text, int room)
{
    static const QRegularExpression kFigure(R"(^(-?\d+\.\d+)(万|亿)$)");
    const QRegularExpressionMatch figure = kFigure.match(text);
    if (!figure.hasMatch() || font.TextWidth(text) <= room)
        return text;
    const double value = figure.captured(1).toDouble();
    const qsizetype decimals = figure.captured(1).size() - figure.captured(1).indexOf('.') - 1;
    QString shorter = text;
    for (qsizetype kept = decimals - 1; kept >= 0 && font.TextWidth(shorter) > room; --kept)
        shorter = QString::number(value, 'f', int(kept)) + figure.captured(2);
    return shorter;
}

QString CDrawRTable::DrawnText(int index) const
{
    QString text = GetCellText(index);
    const QChar marker = text.front();
    if (!(GetItemDef(index).flags & ItemFlag::KeepSign) || marker == u'+' || marker == u' ')
        text.remove(0, 1);
    return text;
}

const Font& CDrawRTable::ValueFont() const
{
    return SchemeFont(m_namesIndexes ? FontId::FixedText : FontId::SideValue);
}

int CDrawRTable::GroupEdge(int edge) const
{
    const Rect inner = InnerRect();
    const int groups = m_setup.groups;
    const int even = inner.left + edge * inner.Width() / groups;
    if (IsList() || edge != 1 || groups < 3 || !TestStyle(TableStyle::OrderBook))
        return even;
    // Each line of an order book's first group holds a caption and a price. Where its third of the width cannot
    // hold the widest caption, a space and the widest price, the group takes the room they need from the volumes
    // beside it, as long as the widest volume keeps its own; the last group stays where it is.
    const auto needs = [this](int row) {
        const TableItemDef& def = GetRowDef(row);
        const int marks =
            (def.flags & ItemFlag::Arrow ? kMarkWidth : 0) + (def.flags & ItemFlag::ChangeMark ? kMarkWidth : 0);
        return kCaptionInset + CaptionFont().TextWidth(def.caption + u' ') + ValueFont().TextWidth(DrawnText(row)) +
               marks + kBookValueInset + HorizontalMargin();
    };
    int first = 0;
    int second = 0;
    for (int row = 0; row < GetRowsInUse(); ++row) {
        const int group = SheetPlace(row).first;
        if (group > 1 || !IsPaintedRow(row) || IsSpread(row) || IsBoxed(row))
            continue;
        int& widest = group == 0 ? first : second;
        widest = std::max(widest, needs(row));
    }
    const int most = GroupEdge(2) - second;
    return std::max(even, std::min(inner.left + first, most));
}

CDrawRTable::ShownValue CDrawRTable::PlaceValue(int index) const
{
    const TableItemDef& def = GetItemDef(index);
    const QChar marker = GetCellText(index).front();
    QString text = DrawnText(index);

    // The value fills its cell, but for the room of the arrow behind it; in a sheet it starts where its row's
    // caption ends. It stands one pixel below the middle of the cell.
    Rect room = GetCellRect(index).Adjusted(0, 1, def.flags & ItemFlag::Arrow ? -kMarkWidth : 0, 1);
    if (!IsList())
        room.left += kCaptionInset + GetCaptionWidth(index);
    // An order book's values stand a little further left; one against the right edge gives up the room rather
    // than run into its caption.
    if (TestStyle(TableStyle::OrderBook))
        room = def.align == TextFlag::Right ? room.Adjusted(0, 0, -kBookValueInset, 0)
                                            : room.Translated(-kBookValueInset, 0);
    if (def.flags & ItemFlag::ChangeMark)
        room.left += kMarkWidth;

    const Font& valueFont = ValueFont();
    text = ShortenedFigure(valueFont, text, room.Width());
    const Font& font = FittingFont(valueFont, text, room.Width());
    const int width = font.TextWidth(text);
    const int left = def.align == TextFlag::Right    ? room.right - width
                     : def.align == TextFlag::Center ? room.Center().x() - width / 2
                                                     : room.left;
    return {text, marker, &font, {left, room.top, left + width, room.bottom}};
}

int CDrawRTable::GetCaptionWidth(int row) const
{
    return IsList() ? 0 : RowCaptionFont(row).TextWidth(m_setup.rows[row].caption);
}

const Font& CDrawRTable::RowCaptionFont(int row) const
{
    const TableItemDef& def = m_setup.rows[row];
    const Font& font = CaptionFont();
    if (!def.IsPainted() || IsBoxed(row) || (def.flags & ItemFlag::CentreCaption))
        return font;
    // A long caption in a narrow column gives way, so that it and its figure do not run into each other.
    constexpr int kValueShare = 2; // fifths of the room kept for the figure
    const int room = GetCellRect(row).Width() - kCaptionInset - kValueInset;
    const QString value = GetCellText(row).mid(1);
    const Font& valueFont = ValueFont();
    if (value.isEmpty() || font.TextWidth(def.caption) + valueFont.TextWidth(value) <= room)
        return font;
    return FittingFont(font, def.caption, std::max(room - valueFont.TextWidth(value), room * (5 - kValueShare) / 5));
}

void CDrawRTable::Draw(CQXDC& dc, CQXView*)
{
    const Rect clip = dc.GetClipBox().Intersected(m_rect);
    if (clip.IsEmpty())
        return;
    const CanvasState state(dc);
    dc.IntersectClip(m_rect);
    DrawBackground(dc);
    dc.SelectFont(CaptionFont());
    if (IsList())
        DrawColumnCaptions(dc);
    else
        DrawRowCaptions(dc);

    const auto [first, end] = VisibleCells();
    for (int index = first; index < end; ++index) {
        if (GetItemDef(index).IsPainted() && GetCellRect(index).Intersects(clip))
            DrawValue(dc, index);
    }
}

void CDrawRTable::DrawBackground(CQXDC& dc)
{
    if (TestStyle(TableStyle::Background))
        dc.FillSolidRect(m_rect, SchemeColor(ColorId::Background));
    const TableFrame& frame = m_setup.frame;
    const PenStyle style = PenStyleFromStored(frame.penStyle);
    if (style == PenStyle::Null)
        return;
    // The frame's pen in the shadow colour, and a second line in the light colour inside the top and bottom.
    const CanvasState state(dc);
    const int last = frame.penWidth > 1 ? frame.penWidth / 2 : 0;
    Rect edge = m_rect;
    dc.SelectPen({kRuleShadow, frame.penWidth, style});
    if (TestStyle(TableStyle::LeftBorder)) {
        dc.DrawLine(edge.left + last, edge.top, edge.left + last, edge.bottom);
        edge.left += HorizontalMargin();
    }
    if (TestStyle(TableStyle::RightBorder)) {
        dc.DrawLine(edge.right - 1 - last, edge.top, edge.right - 1 - last, edge.bottom);
        edge.right -= HorizontalMargin();
    }
    if (TestStyle(TableStyle::TopBorder))
        dc.DrawLine(edge.left, m_rect.top + last, edge.right, m_rect.top + last);
    if (TestStyle(TableStyle::BottomBorder))
        dc.DrawLine(edge.left, m_rect.bottom - 1 - last, edge.right, m_rect.bottom - 1 - last);
    dc.SelectPen({kRuleLight, frame.secondPenWidth, style});
    if (TestStyle(TableStyle::TopBorder))
        dc.DrawLine(edge.left, m_rect.top + frame.penWidth, edge.right, m_rect.top + frame.penWidth);
    if (TestStyle(TableStyle::BottomBorder))
        dc.DrawLine(edge.left, m_rect.bottom - 1 - frame.penWidth, edge.right, m_rect.bottom - 1 - frame.penWidth);
}

void CDrawRTable::DrawColumnCaptions(CQXDC& dc) const
{
    const int columns = static_cast<int>(m_setup.columns.size());
    // After every column but the last, a line of the column's pen at its right edge and a light one beside it.
    for (int column = 0; column + 1 < columns; ++column) {
        const TableItemDef& def = m_setup.columns[column];
        const PenStyle style = PenStyleFromStored(def.linePenStyle);
        if (style == PenStyle::Null)
            continue;
        const int x = ColumnRect(column).right;
        const CanvasState state(dc);
        dc.SelectPen({kRuleShadow, def.linePenWidth, style});
        dc.DrawLine(x, m_rect.top, x, m_rect.bottom);
        dc.SelectPen({kRuleLight, def.secondPenWidth, style});
        dc.DrawLine(x + 1, m_rect.top, x + 1, m_rect.bottom);
    }
    if (m_titleHeight <= 0)
        return;
    for (int column = 0; column < columns; ++column) {
        const TableItemDef& def = m_setup.columns[column];
        const Rect band = ColumnRect(column);
        const QString caption = def.caption.trimmed();
        dc.SelectFont(FittingFont(CaptionFont(), caption, band.Width()));
        dc.SetTextColor(SchemeColor(def.captionColor));
        dc.DrawText(caption, band, kTextLeft | def.align);
    }
}

void CDrawRTable::DrawRowCaptions(CQXDC& dc) const
{
    const bool book = TestStyle(TableStyle::OrderBook);
    const auto [first, end] = VisibleCells();
    for (int row = first; row < end; ++row) {
        const TableItemDef& def = m_setup.rows[row];
        // A row that a short table cuts off is left out whole.
        const Rect band = SheetRowRect(row);
        if (GetCellRect(row).IsEmpty() || band.bottom > InnerRect().bottom)
            continue;
        dc.SetTextColor(SchemeColor(def.captionColor));
        if (!(def.flags & ItemFlag::Percentage) && (def.flags & ItemFlag::CentreCaption)) {
            dc.DrawText(def.caption, band, kTextCenter);
        } else {
            const CanvasState captionState(dc);
            dc.SelectFont(RowCaptionFont(row));
            dc.DrawText(def.caption, band.Adjusted(kCaptionInset, 0, 0, 0), kTextLeft);
        }

        // A rule below every row but the last of a group, 3 and 4 pixels above its bottom. The rules of the groups
        // before the last run on to the table's right edge, across the groups beside them, so that the last group
        // draws its own only in a table of three groups or more, and there 3 pixels lower. In an order book the
        // rules below the 5th and the 10th row, and all below them, stand 6 pixels lower, in the spacing.
        const auto [group, position] = SheetPlace(row);
        const int groups = m_setup.groups;
        const bool lastGroup = group == groups - 1;
        const int perGroup = RowsFollowHeight() ? GetRowsPerGroup() : m_setup.rowsPerGroup;
        if ((def.flags & ItemFlag::Line) && position + 1 < perGroup && (groups == 1 || !lastGroup || groups > 2)) {
            const bool boxed = groups > 1 && (def.flags & ItemFlag::CentreCaption);
            const int gap = book && !boxed ? BookGaps(position + 1) - BookGaps(position) : 0;
            const int lower = groups > 2 && lastGroup ? 3 : 0;
            DrawRule(dc, band.left, m_rect.right, band.bottom - kRuleRise + gap + lower);
        }
    }
    DrawGroupJoin(dc);
}

void CDrawRTable::DrawGroupJoin(CQXDC& dc) const
{
    // A last group that starts right of three fifths of the table is set off by a line from the top left of its
    // first row to the bottom right of the tenth row of the group before it.
    const int groups = m_setup.groups;
    const int perGroup = RowsFollowHeight() ? GetRowsPerGroup() : m_setup.rowsPerGroup;
    const int last = (groups - 1) * perGroup;
    const int tenth = (groups - 2) * perGroup + 2 * kBookDepth - 1;
    if (groups < 2 || RowsFollowHeight() || perGroup < 2 * kBookDepth || last >= GetRowsInUse())
        return;
    const Rect from = SheetRowRect(last);
    const Rect to = SheetRowRect(tenth);
    if (from.left - m_rect.left <= m_rect.Width() * 3 / 5)
        return;
    const CanvasState state(dc);
    dc.SelectPen({kRuleShadow, 1, PenStyle::Solid});
    dc.DrawLine(from.left, from.top, to.right, to.bottom);
    dc.SelectPen({kRuleLight, 1, PenStyle::Solid});
    dc.DrawLine(from.left + 1, from.top, to.right + 1, to.bottom);
}

void CDrawRTable::DrawValue(CQXDC& dc, int index) const
{
    const TableItemDef& def = GetItemDef(index);
    const ShownValue value = PlaceValue(index);
    const bool selectable = TestStyle(TableStyle::CellSelection);
    const bool rowSelection = selectable && TestStyle(TableStyle::RowSelection);
    if (rowSelection && index / GetColumnCount() == m_selectedRow) {
        // The frame of the cell: 2 pixels below its top to 4 above its bottom.
        const Rect cell = GetCellRect(index);
        dc.FillSolidRect({cell.left, cell.top + 2, cell.right, cell.bottom - 4}, kSelectedBackground);
    } else if (index == m_hotCell) {
        // As wide as the text and a pixel either side; from 2 pixels below the cell's top to 1 below its bottom.
        const Rect cell = GetCellRect(index);
        dc.FillSolidRect({value.rect.left - 1, cell.top + 2, value.rect.right + 1, cell.bottom + 1}, kHotBackground);
    }

    const Color color = SchemeColor(def.valueColor.value_or(MarkerColor(value.marker)));
    dc.SelectFont(*value.font);
    dc.SetTextColor(color);
    dc.DrawText(value.text, value.rect, kTextLeft | TextFlag::NoClip);

    const int markTop = value.rect.Center().y() - kMarkWidth / 2;
    const bool down = value.marker == u'-';
    if ((def.flags & ItemFlag::ChangeMark) && GetCellText(index) != GetEmptyValueText()) {
        DrawMarkGlyph(dc, {value.rect.left - kMarkWidth, markTop}, color,
                      down ? MarkGlyph::DownTriangle : MarkGlyph::UpTriangle);
    }
    if ((def.flags & ItemFlag::Arrow) && value.marker != u' ') {
        const MarkGlyph arrow = down                   ? MarkGlyph::DownArrow
                                : value.marker == u'+' ? MarkGlyph::UpArrow
                                                       : MarkGlyph::Level;
        DrawMarkGlyph(dc, {value.rect.right + 2, markTop}, SchemeColor(MarkerColor(value.marker)), arrow);
    }
    if (selectable && !rowSelection && index == m_selectedRow * GetColumnCount() + m_selectedColumn)
        dc.FrameRect(value.rect.Inflated(1, 1), kSelectionFrame);
}

} // namespace kav
