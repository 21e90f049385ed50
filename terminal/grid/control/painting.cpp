/*
 * Paints the grid: its background, the blocks of cells, the lines, the hint for an empty grid and
 * the marks shown while the mouse drags something. paintEvent goes through the blocks, and
 * DrawBlock works out the column and row edges in view, from which both the cells and the grid
 * lines are drawn. DrawAnyCell gathers a GridItem for a cell and passes it to DrawFixedCell or
 * DrawCell, where flags in the item switch off fills, sort marks or colours for print and drag
 * images. GetVisibleCellRange decides what DrawBlock shows, so changes to the scrolling methods
 * show up here as well.
 */
#include "drawbase/drawing/gradients.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"
#include "foundation/blocks/block_files.h"
#include "grid/columns/column_registry.h"
#include "grid/control/cell_text.h"
#include "grid/control/grid_ctrl.h"
#include "platform/gui/canvas.h"

#include <QBitmap>
#include <QPaintEvent>
#include <QPainter>
#include <QSet>

namespace kav {
namespace {

constexpr QColor kScrollShadeTop(0x16, 0x17, 0x18);
constexpr QColor kScrollShadeBottom(0x12, 0x13, 0x14);
constexpr QColor kScrollBottomLine(0x1E, 0x1F, 0x21);

constexpr QColor kHeaderTop(0x1D, 0x20, 0x22);
constexpr QColor kHeaderBottom(0x0F, 0x10, 0x11);
constexpr QColor kFrameDark(0x00, 0x00, 0x00);
constexpr QColor kFrameLight(0x37, 0x37, 0x37);
constexpr int kMarkWidth = 10;

QColor Scheme(ColorId id)
{
    return SchemeColor(id).ToQColor();
}

// One set serves the whole program and is built on first use. It has no lock, so filling it and
// looking codes up belong on the same thread.
QSet<QString>& SelfCodes()
{
    static QSet<QString> codes;
    return codes;
}

void FillGradient(QPainter& painter, const QRect& rect, const QColor& top, const QColor& bottom)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setStops({{0, top}, {1, bottom}});
    painter.fillRect(rect, gradient);
}

// With a one pixel pen, drawRect covers one pixel more than the rectangle's width and height, so a
// 100 by 20 cell is passed on as 99 by 19 to keep the frame inside it. The painter keeps the new
// pen afterwards.
void DrawFrame(QPainter& painter, const QRect& rect, const QColor& color)
{
    painter.setPen(color);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

// Stacks four strips, each one pixel high, with widths of 1, 3, 5 and 7. Pointing up, the tip is
// at y - 2 and the base at y + 1; pointing down, the tip is at y + 2 and the base at y - 1. The
// mark thus reaches three pixels to either side of the centre.
void DrawTriangle(QPainter& painter, QPoint centre, bool up, const QColor& color)
{
    for (int step = 0; step < 4; ++step)
        painter.fillRect(centre.x() - step, centre.y() + (up ? step - 2 : 2 - step), 2 * step + 1, 1, color);
}

// The first match wins: a drag image ignores the selection, and a selected or highlighted row
// hides the cell's own background. If nothing matches, whatever was painted before shows through,
// such as the header gradient.
void FillCell(QPainter& painter, const GridItem& item)
{
    if (item.printing)
        return;
    if (item.dragImage)
        painter.fillRect(item.rect, Qt::red);
    else if (item.cell.state & (CellState::Selected | CellState::RowHighlight))
        painter.fillRect(item.rect, Scheme(ColorId::HighlightBackground));
    else if (item.cell.background)
        painter.fillRect(item.rect, *item.cell.background);
}

bool IsBoxedColumn(ColumnId id)
{
    return id == Column::Volume || id == Column::ChangePercent || id == Column::FuturesChangePercent ||
           id == Column::ViewpointChangePercent;
}

QRect TextRect(const GridItem& item)
{
    return item.rect.adjusted(1, 0, -1, 0);
}

} // namespace

int GridItem::GetMask() const
{
    return header ? *header->MaskRef() : kDefaultItemMask;
}

int GridItem::GetFormat() const
{
    return header ? header->GetDataFormat() : CellFormat::Default;
}

// Replaces the whole set, so codes that have left the block disappear. Codes go in trimmed and
// IsSelfBlockStockCode trims its text too, so padding on either side does not prevent a match.
// Before the first call no text matches.
void RefreshSelfBlockNameSet()
{
    SelfCodes().clear();
    for (const StockCode& code : ReadBlockCodes(kSelfBlockName))
        SelfCodes().insert(code.GetTrimmedCode());
}

bool IsSelfBlockStockCode(const QString& text)
{
    return SelfCodes().contains(text.trimmed());
}

void CQXGridCtrl::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), GetBackColor().ToQColor());
    FillGradient(painter, {0, height() - 7, width(), 5}, kScrollShadeTop, kScrollShadeBottom);
    painter.fillRect(0, height() - 1, width(), 1, kScrollBottomLine);
    // With drawing switched off or no rows at all, only the background and the bottom shading
    // appear. Everything below may therefore count on at least one row.
    if (!HasFlag(GridFlag::Drawing) || m_rows.empty())
        return;
    for (int block = 0; block < m_view.blockCount; ++block) {
        // DrawBlock changes the pen and the clipping, so the painter's state is put back before
        // the next block and before the hint and mouse marks, which go on top of the cells.
        painter.save();
        DrawBlock(painter, block, event->region());
        painter.restore();
    }
    DrawEmptyHint(painter);
    DrawMouseFeedback(painter);
}

void CQXGridCtrl::SetEmptyHint(const QString& hint)
{
    // The exchange stores the new hint and returns the old one, so a repaint is asked for only
    // when the text differs.
    if (std::exchange(m_emptyHint, hint) != hint)
        update();
}

void CQXGridCtrl::DrawEmptyHint(QPainter& painter)
{
    // Fixed rows do not count as content: a grid that holds only its header still shows the hint.
    if (m_emptyHint.isEmpty() || GetRowCount() > m_fixedRows)
        return;
    const QRect body(0, SumFixedRowHeights(), width(), std::max(0, height() - SumFixedRowHeights()));
    const QRect line = body.adjusted(0, 0, 0, -body.height() * 2 / 3); // in the upper third, where rows would be
    painter.setPen(Scheme(ColorId::ReportFixedText));
    painter.drawText(line, Qt::AlignCenter | Qt::TextWordWrap, m_emptyHint);
}

void CQXGridCtrl::DrawBlock(QPainter& painter, int block, const QRegion& dirty)
{
    const QRect area = GetBlockClientRect().translated(block * GetBlockClientRect().width(), 0);
    const auto [first, last] = GetVisibleCellRange();
    // On a paged grid each block continues where the one before it ended. With 20 rows per block
    // and a first row of 1, block 1 starts at row 21 and ends at row 40, or earlier if the page
    // runs out.
    const int top = first.row + block * RowsPerBlock();
    const int bottom = m_paged ? std::min(last.row, top + RowsPerBlock() - 1) : last.row;
    const QRect header(area.left(), 0, area.width(), SumFixedRowHeights());
    // Side by side, blocks keep their last four pixels free of cells; DrawGridLines puts the
    // separator of the next block there.
    if (m_view.blockCount > 1)
        painter.setClipRect(area.adjusted(0, 0, -4, 0));
    FillGradient(painter, header, kHeaderTop, kHeaderBottom);

    std::vector<int> columns;
    // Holds the left edge of each listed column plus the right edge of the last, so it has one
    // entry more than columns. Scrolled-out columns are missing from both, which is why xs is
    // indexed by position in columns and not by column number. ys does the same for rows.
    std::vector<int> xs{area.left()};
    for (int column = 0; column <= std::min(last.column, GetColumnCount() - 1); ++column) {
        if (column < m_fixedColumns || column >= first.column) {
            columns.push_back(column);
            xs.push_back(xs.back() + m_widths[column]);
        }
    }
    std::vector<int> ys{0};
    const auto drawRow = [&](int row) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const QRect rect(xs[i], ys.back(), m_widths[columns[i]], m_rows[row].height);
            // Only the drawing is skipped here. The row's height is still added to ys below, as
            // later rows and the grid lines depend on it.
            if (!dirty.intersects(rect) || (row < m_fixedRows && HasCustomHeader()))
                continue;
            // Beside another block a cell that the block's edge cuts shows its background but no text.
            if (m_view.blockCount > 1 && rect.right() >= area.right() - 4)
                FillCell(painter, GetItemForDraw(row, columns[i], rect, false));
            else
                DrawAnyCell(painter, row, columns[i], rect, false);
        }
        ys.push_back(ys.back() + m_rows[row].height);
    };
    for (int row = 0; row < m_fixedRows; ++row)
        drawRow(row);
    if (HasCustomHeader())
        if (DrawCustomHeader(painter, header.adjusted(1, 0, -1, 0))) {
            // The custom header dictates the height of the fixed rows. They were already laid out
            // with their former height in this pass, so a change takes effect with the next paint.
            const int height = GetFontByKind(0).Height() + 5;
            bool changed = false;
            // The exchange has to stand before the test of changed; the other way round,
            // short-circuiting would leave the remaining rows at their old height after the first
            // change.
            for (int row = 0; row < m_fixedRows; ++row)
                changed = std::exchange(m_rows[row].height, height) != height || changed;
            // UpdateScrollBars can show, hide and move child widgets, so it waits until the event
            // loop runs again after this paint. Passing this as context drops the call if the grid
            // is destroyed first.
            if (changed)
                QTimer::singleShot(0, this, [this] { UpdateScrollBars(); });
        }
    for (int row = top; row <= bottom; ++row)
        drawRow(row);
    // The lines need the full width of the block, including the strip that the clipping kept free.
    painter.setClipping(false);
    DrawGridLines(painter, area, xs, ys);
}

// Draws lines solid where there are cells and, as a rule, dotted from there to the block's edge.
// xs and ys must be the edges DrawBlock collected, each starting with the outer edge; that first
// entry gets no line, so both loops start at 1.
void CQXGridCtrl::DrawGridLines(QPainter& painter, const QRect& block, const std::vector<int>& xs,
                                const std::vector<int>& ys)
{
    const auto line = [&painter](ColorId id, QPoint from, QPoint solidEnd, QPoint end, bool dotted = true) {
        const ColorProperty& item = GetPublicData()->ColorItem(id);
        painter.setPen(QPen(item.color.ToQColor(), std::max(item.penWidth, 1), dotted ? Qt::DotLine : Qt::SolidLine));
        painter.drawLine(solidEnd, end);
        painter.setPen(QPen(item.color.ToQColor(), std::max(item.penWidth, 1)));
        painter.drawLine(from, solidEnd);
    };
    const int right = std::min(xs.back() - 1, block.right());
    for (std::size_t i = 1; i < ys.size() && HasFlag(GridFlag::RowLines | GridFlag::BothLines); ++i)
        line(ColorId::ReportRowLine, {block.left(), ys[i] - 1}, {right, ys[i] - 1}, {block.right(), ys[i] - 1});
    // Dots are used below the last row only if more than 19 pixels remain there; a shorter rest is
    // drawn solid so that the line does not end in a few stray dots.
    for (std::size_t i = 1; i < xs.size() && HasFlag(GridFlag::ColumnLines | GridFlag::BothLines); ++i)
        line(ColorId::ReportColumnLine, {xs[i] - 1, 0}, {xs[i] - 1, ys.back() - 1}, {xs[i] - 1, block.bottom()},
             block.bottom() - ys.back() > 19);
    if (m_fixedColumns == 0)
        return;
    const auto doubleLine = [&painter](const QRect& dark, QPoint step) {
        painter.fillRect(dark, kFrameDark);
        painter.fillRect(dark.translated(step), kFrameLight);
    };
    const int headerBottom = SumFixedRowHeights();
    if (!HasFlag(GridFlag::NoLines))
        doubleLine({block.left(), 0, block.width(), 1}, {0, 1});
    if (!HasFlag(GridFlag::ColumnLines))
        doubleLine({block.left(), headerBottom - 2, block.width(), 1}, {0, 1});
    // Only blocks after the first have a separator, and it lies in the previous block's free
    // strip. For a block starting at x = 400, the previous cells are clipped after 395, the dark
    // line is at 397 and the light one at 398.
    if (block.left() > 0)
        doubleLine({block.left() - 3, headerBottom, 1, block.height()}, {1, 0});
}

void CQXGridCtrl::DrawAnyCell(QPainter& painter, int row, int column, const QRect& rect, bool printing)
{
    const GridItem item = GetItemForDraw(row, column, rect, printing);
    if (row < m_fixedRows || column < m_fixedColumns)
        DrawFixedCell(painter, item);
    else
        DrawCell(painter, item);
}

// These two columns show no title in the header, and no text where the cell is empty.
// DrawFixedCell has painted the fill and edges by the time it asks.
bool CQXGridCtrl::SkipCellText(QPainter&, const GridItem& item)
{
    const ColumnId id = GetColumnId(item.column);
    return (id == Column::Warning || id == Column::Marker) && (item.row < m_fixedRows || item.cell.text.isEmpty());
}

// The text colour is settled in steps, and a later step overrides an earlier one: header or self
// block colour, selection, sign of the text, the column's own colour, and last the sort colour.
// Moving a step changes which one wins.
void CQXGridCtrl::DrawFixedCell(QPainter& painter, const GridItem& item)
{
    const bool isHeader = item.row < m_fixedRows;
    const bool sorted = isHeader && !item.printing && !item.dragImage && HasFlag(GridFlag::SortOnClick) &&
                        item.column == m_view.sortColumn;
    QString text = item.text;
    QColor color =
        Scheme(isHeader || IsSelfBlockStockCode(text) ? ColorId::ReportHeaderText : ColorId::ReportFixedText);
    FillCell(painter, item);
    if (item.cell.state & CellState::Selected)
        color = Scheme(ColorId::HighlightText);
    // The leading mark is blanked rather than removed, so the text keeps its length.
    if (text.startsWith('!'))
        text[0] = ' ';
    else if (text.startsWith('+') || text.startsWith('-'))
        color = GetMarkColor(text, color);
    if (item.header && !isHeader && text.size() > 1)
        text = GetShownText(text, item.header->GetFlags());
    if (item.header && (item.header->GetFlags() & ColumnFlag::OwnColor))
        color = item.header->GetColor().value_or(color);
    if (sorted) {
        const Color fill = SchemeColor(m_view.sortDirection ? ColorId::ReportAscending : ColorId::ReportDescending);
        // The sorted header is filled a second time, over what FillCell painted, and its text
        // takes the reverse of the fill colour to stay readable on it.
        painter.fillRect(item.rect, fill.ToQColor());
        color = fill.Reversed().ToQColor();
    }
    if (HasFlag(GridFlag::RaisedFixedCells) && (isHeader || item.row != m_focus.row)) {
        // Lit from the top left: the light edges above and left, the dark shadow right and below.
        const QRect& r = item.rect;
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(palette().color(QPalette::Shadow));
        painter.drawLine(r.topRight(), r.bottomRight());
        painter.drawLine(r.bottomLeft(), r.bottomRight());
    }
    if (SkipCellText(painter, item))
        return;
    // Header titles wrap and stand in the middle of their row.
    const int format = isHeader && item.header ? (item.header->GetHeaderFormat() & ~CellFormat::SingleLine) |
                                                     CellFormat::VCenter | CellFormat::WordWrap
                                               : item.GetFormat();
    const QRect drawn = DrawCellText(painter, TextRect(item), text, format, GetCellFont(item.row, item.column),
                                     item.printing ? QColor(Qt::black) : color);
    // The sign is read from item.text, as the local text may have been altered for display. With
    // text ending at 80 in a cell ending at 90, the mark just fits: its centre is at 86 and it
    // covers 83 to 89.
    const int flags = item.header ? item.header->GetFlags() : 0;
    if (!isHeader && (flags & ColumnFlag::Arrow) && (item.text.startsWith('+') || item.text.startsWith('-')) &&
        drawn.right() + kMarkWidth <= item.rect.right())
        DrawTriangle(painter, {drawn.right() + kMarkWidth / 2 + 1, item.rect.center().y()}, item.text.startsWith('+'),
                     color);
    // Asks for more than two mark widths beside the title, then prefers the right side. A title
    // set against the right edge leaves no room there, so the mark goes to its left.
    if (sorted && item.rect.width() > drawn.width() + 2 * kMarkWidth) {
        const bool fitsRight = drawn.right() + kMarkWidth <= item.rect.right();
        const int x = fitsRight ? drawn.right() + kMarkWidth / 2 + 1 : drawn.left() - kMarkWidth / 2;
        DrawTriangle(painter, {x, item.rect.center().y()}, m_view.sortDirection, color);
    }
}

void CQXGridCtrl::DrawCell(QPainter& painter, const GridItem& item)
{
    DrawCellContent(painter, item);
}

// Colour is chosen first, as later steps may still replace it. The column's colour beats the
// cell's own, which beats the one derived from the sign, and the two H share columns disregard all
// three. The background comes next and the text last, so fills never cover it.
void CQXGridCtrl::DrawCellContent(QPainter& painter, const GridItem& item)
{
    const GridCell& cell = item.cell;
    const ColumnId id = item.header ? item.header->GetColumnId() : Column::None;
    const int flags = item.header ? item.header->GetFlags() : 0;
    QColor color = cell.color.value_or(GetMarkColor(cell.text, Scheme(ColorId::ReportCellText)));
    if (item.header)
        color = item.header->GetColor().value_or(color);
    if (id == Column::HShareCode || id == Column::HShareName)
        color = Scheme(cell.state & CellState::RowHighlight ? ColorId::HighlightText : ColorId::ReportFixedText);
    FillCell(painter, item);
    if (item.printing) {
        // Text lighter than 220 on the scale of 0 to 255 would hardly show on white paper, so
        // white (255), for example, prints black. Print output also leaves out the changed and
        // framed looks below.
        color = color.lightness() > 220 ? QColor(Qt::black) : color;
    } else if (cell.state & CellState::Changed) {
        painter.fillRect(item.rect, Scheme(ColorId::ReportPromptBackground));
        // The assignment inside the call is intended: the frame and the text drawn further down
        // share the prompt colour.
        if (IsBoxedColumn(id) && HasOption(Option::HighlightUpdates))
            DrawFrame(painter, item.rect, color = Scheme(ColorId::ReportPromptText));
    } else if (cell.state & (CellState::Framed | CellState::FocusFrame)) {
        DrawFrame(painter, item.rect, cell.state & CellState::Framed ? Qt::white : Qt::black);
    }
    // A price column without its sign shown draws its values as links.
    const bool link = (flags & ColumnFlag::Price) && !(flags & ColumnFlag::ShowSign) && !cell.text.isEmpty() &&
                      cell.text != GetEmptyValueText();
    const Font& font = GetCellFont(item.row, item.column);
    const QRect drawn = DrawCellText(painter, TextRect(item), GetShownText(cell.text, flags), item.GetFormat(),
                                     link ? GetPublicData()->GetLinkFont(font) : font, color);
    // Here the mark stands left of the text, unlike in fixed cells, and is dropped if it would
    // cross the cell's left edge.
    const bool rise = cell.text.startsWith('+');
    if ((flags & ColumnFlag::Arrow) && (rise || cell.text.startsWith('-')) &&
        drawn.left() - kMarkWidth >= item.rect.left())
        DrawTriangle(painter, {drawn.left() - kMarkWidth / 2 - 1, item.rect.center().y()}, rise, color);
}

// Returns the x just right of the drawn text, so that a caller can continue there. Zero means the
// column has no definition and nothing was drawn, which DrawColumnText takes as its cue to fall
// back on the painter's pen colour.
int CQXGridCtrl::DrawSignedText(QPainter& painter, const QString& text, ColumnId id, const QRect& rect, int format,
                                const Font& font)
{
    if (!GetColumnDef(id))
        return 0;
    const QColor color =
        CQXGridCell(id).GetColor().value_or(GetMarkColor(text, SchemeColor(ColorId::ReportCellText).ToQColor()));
    const QString shown = GetShownText(text.isEmpty() ? GetEmptyValueText() : text, ColumnFlag::HideMark);
    return DrawCellText(painter, rect, shown, format | CellFormat::SingleLine | CellFormat::VCenter, font, color)
               .right() +
           1;
}

int DrawColumnText(QPainter& painter, const QString& text, const QRect& rect, int format, ColumnId column,
                   const Font& font)
{
    if (const int right = CQXGridCtrl::DrawSignedText(painter, text, column, rect, format, font))
        return right;
    const QColor color = GetMarkColor(text, painter.pen().color());
    return DrawCellText(painter, rect, GetShownText(text, ColumnFlag::HideMark),
                        format | CellFormat::SingleLine | CellFormat::VCenter, font, color)
               .right() +
           1;
}

// Returns a null pixmap, and leaves size untouched, if the focus cell is invalid or scrolled out
// of view; size itself may be null. The cell is drawn at the origin of the image, not at its place
// in the grid.
QPixmap CQXGridCtrl::MakeFocusCellImage(QSize* size)
{
    const QRect rect = GetCellRect(m_focus.row, m_focus.column);
    if (!IsValidCell(m_focus) || !rect.isValid())
        return {};
    if (size)
        *size = rect.size();
    const QColor background = GetBackColor().ToQColor();
    QPixmap image(rect.size());
    image.fill(background);
    {
        // The inner scope ends the painter before setMask, since Qt does not allow a pixmap's mask
        // to be changed while it is being painted on. Pixels in the background colour then become
        // transparent.
        QPainter painter(&image);
        DrawCell(painter, GetItemForDraw(m_focus.row, m_focus.column, QRect(QPoint(), rect.size()), false));
    }
    image.setMask(image.createMaskFromColor(background, Qt::MaskInColor));
    return image;
}

// Tells whether the point is on the text of a price cell. The cell under the point is stored in
// any case, even when the answer is false.
bool CQXGridCtrl::HitTestCellText(QPoint point, GridCellId& cell) const
{
    static constexpr ColumnId kPriceColumns[] = {Column::Open, Column::Last, Column::High,     Column::Low,
                                                 Column::Bid,  Column::Ask,  Column::BidPrice, Column::AskPrice};
    cell = HitTestCell(point);
    if (!IsValidCell(cell) || cell.row < m_fixedRows ||
        std::ranges::count(kPriceColumns, GetColumnId(cell.column)) == 0)
        return false;
    const QString& text = m_rows[cell.row].cells[cell.column].text;
    if (text.isEmpty() || text.compare(GetEmptyValueText(), Qt::CaseInsensitive) == 0)
        return false;
    const CQXGridCell* header = GetColumnObject(cell.column);
    const QRect rect = GetCellRect(cell.row, cell.column);
    const int width = GetCellFont(cell.row, cell.column).TextWidth(text);
    const int format = header ? header->GetDataFormat() : CellFormat::Default;
    // Estimates where the text lies from its alignment, with a few pixels of tolerance. For a cell
    // from 100 to 179 and text 30 wide, left alignment accepts 98 to 130 and right alignment 145
    // to 181; centred text accepts the full cell.
    int left = rect.left() - 2;
    int right = rect.left() + width;
    if (format & CellFormat::Center) {
        left = rect.left();
        right = rect.right();
    } else if (format & CellFormat::Right) {
        left = rect.right() - width - 4;
        right = rect.right() + 2;
    }
    return point.x() >= left && point.x() <= right;
}

void CQXGridCtrl::DrawBarCell(QPainter& painter, const GridItem& item, double minimum, double maximum)
{
    const double value = std::abs(GetCellNumber(item.cell.text));
    if (value > maximum)
        return;
    const int flags = item.header ? item.header->GetFlags() : ColumnFlag::HorizontalBar;
    if (flags & ColumnFlag::TextAndBar)
        DrawCellContent(painter, item);
    else
        FillCell(painter, item);
    // Equal limits count as a full bar, which also avoids dividing by zero. With limits 0 and 200,
    // a value of 50 gives 0.25; in a cell 100 wide the inner width is 94, so a horizontal bar is
    // 94 * 0.8 * 0.25 = 18 pixels long.
    const double ratio = maximum > minimum ? std::max(value - minimum, 0.0) / (maximum - minimum) : 1;
    const QRect inner = item.rect.adjusted(3, 3, -3, -3);
    const bool vertical = flags & ColumnFlag::VerticalBar;
    const int width = std::max(static_cast<int>(inner.width() * (vertical ? 0.5 : 0.8 * ratio)), 1);
    const int height = std::max(static_cast<int>(inner.height() * (vertical ? ratio : 1)), 1);
    const int format = item.GetFormat();
    const int spare = inner.width() - width;
    const int x = inner.left() + (format & CellFormat::Center ? spare / 2 : format & CellFormat::Right ? spare : 0);
    Canvas canvas(painter, item.printing);
    // QRect's bottom is the last pixel inside, hence the + 1 for the end of the bar. The bar
    // stands on the lower edge and grows upwards.
    DrawSolidBar(canvas, Rect{x, inner.bottom() + 1 - height, x + width, inner.bottom() + 1}, BarStyle::Gradient,
                 GetMarkColor(item.cell.text, Scheme(ColorId::ReportCellText)));
}

void CQXGridCtrl::DrawMouseFeedback(QPainter& painter)
{
    if (!m_mouse.moved || !IsValidCell(m_mouse.cell))
        return;
    // The reverse of the background colour keeps the marks visible in light and dark schemes.
    const QColor ink = GetBackColor().Reversed().ToQColor();
    if (m_mouse.mode == MouseMode::SizeColumn)
        painter.fillRect(m_mouse.last.x() - 1, 0, 2, height(), ink);
    if (m_mouse.mode == MouseMode::SizeRow)
        painter.fillRect(0, m_mouse.last.y() - 1, width(), 2, ink);
    if (m_mouse.mode == MouseMode::DragColumn) {
        // The line stands one pixel left of the column that the drop goes before, or at the last one's right edge.
        const int column = DragFeedback(m_mouse.last);
        if (const QRect target = GetCellRect(0, column); target.isValid() && column != m_mouse.cell.column)
            painter.fillRect(m_mouse.last.x() > target.right() ? target.right() - 1 : target.left() - 1, 0, 3, height(),
                             ink);
    } else if (m_mouse.mode == MouseMode::DragRow) {
        if (const int row = HitTestCell(m_mouse.last).row; row >= m_fixedRows && row != m_mouse.cell.row)
            DrawFrame(painter, GetCellRect(row, 0), ink);
    }
}

void CQXGridCtrl::DrawDragCell(QPainter& painter, const QRect& rect, int row, int column)
{
    // Data cells are drawn as fixed cells too. Setting dragImage afterwards is what selects the
    // drag fill and suppresses the sort mark.
    if (const GridRow* cells = GetRow(row); cells && column >= 0 && column < GetColumnCount()) {
        GridItem item = GetItemForDraw(row, column, rect, false);
        item.dragImage = true;
        DrawFixedCell(painter, item);
    }
}

} // namespace kav
