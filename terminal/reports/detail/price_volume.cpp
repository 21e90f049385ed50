/*
 * Adds up the day's trades by price and shows each price with its volume, its share and what was
 * sold and bought there. An answer with ticks rebuilds m_levels from nothing; after that, pushed
 * ticks extend them for Hong Kong and quotes for the other markets except forex. Both ways go
 * through AddVolume, which keeps the levels sorted and m_levelSum in step, and then divide the
 * volume between the inner and outer side. The table paints itself: DrawBlock calls PaintGrid,
 * which hands the data cells to DrawCell, and that picks plain text or a bar on a scale shared by
 * both sides.
 */
#include "reports/detail/price_volume.h"

#include "drawbase/drawing/gradients.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"
#include "foundation/codes/market_info.h"
#include "grid/columns/column_registry.h"
#include "grid/control/cell_text.h"
#include "platform/gui/canvas.h"
#include "platform/numbers.h"
#include "reports/detail/tick_detail.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace kav {
namespace {

/// Below 0 for a price nearer the bid, above 0 for one nearer the ask.
qint64 LeanToAsk(qint64 price, qint64 bid, qint64 ask)
{
    // With a bid of 1000 and an ask of 1010, a price of 1000 gives -10, 1003 gives -4, 1005 gives
    // 0 and 1010 gives 10. The 64-bit parameters keep the differences of 32-bit prices from
    // overflowing.
    return std::abs(price - bid) - std::abs(price - ask);
}

} // namespace

// The outer column stands directly before the inner one. DrawBarCell relies on this: the two bars
// grow away from the shared edge, and the lines at the far edges frame the pair.
std::vector<ColumnId> CGridSpread::GetColumns() const
{
    return {Column::SpreadPrice, Column::SpreadVolume, Column::SpreadPercent, Column::SpreadOuter, Column::SpreadInner};
}

void CGridSpread::SetupColumns(const QString& columnSet)
{
    CGridTableDetailBase::SetupColumns(columnSet);
    constexpr int kBars = ColumnFlag::HorizontalBar | ColumnFlag::VerticalBar | ColumnFlag::TextAndBar;
    for (const ColumnId id : {Column::SpreadOuter, Column::SpreadInner}) {
        // Replaces whichever bar style the column has and keeps its other flags. A column whose
        // flags are Unset is left alone, and DrawCell then draws it as plain text.
        if (GridColumnDef* def = HasColumn(id) ? GetColumnDef(id) : nullptr;
            def && def->displayFlags != ColumnFlag::Unset)
            def->displayFlags = (def->displayFlags & ~kBars) | ColumnFlag::TextAndBar;
    }
}

CGridSpread::PriceLevel& CGridSpread::AddVolume(qint32 price, qint64 volume)
{
    // The levels run from high to low, so the search with std::greater stops at the first price
    // that is not above the given one. With levels at 1010 and 1000, a price of 1005 stops at 1000
    // and is inserted before it. The returned reference holds only until the next insertion, which
    // may move the levels.
    auto level = std::ranges::lower_bound(m_levels, price, std::greater(), &PriceLevel::price);
    if (level == m_levels.end() || level->price != price)
        level = m_levels.insert(level, {price});
    level->volume += volume;
    m_levelSum += volume;
    return *level;
}

// Where volumes are running totals, the ticks have to start with the day's first one, because each
// call begins from a total of 0. OnRecords clears the levels for that reason. OnPushedTicks can
// pass single ticks, since it serves Hong Kong alone, where a tick carries its own volume.
void CGridSpread::AddTicks(std::span<const TickRecord> ticks)
{
    const bool cumulative = !IsHongKong(Market()) && !IsForeign(Market());
    const int closingMinute = GetClosingMinute(Market());
    TickRecord last;
    for (const TickRecord& tick : ticks) {
        const qint64 traded = qint64(tick.volume) - (cumulative ? last.volume : 0);
        // A tick without volume counts only from the closing minute on, and only if its price
        // differs from the last: it then makes a level for the closing price, even one of volume
        // 0. Skipped ticks don't become the last one, so with totals of 500, 800 and 900, where
        // the second has price 0, the third counts 400.
        if (tick.price == 0 || (traded == 0 && (tick.minute < closingMinute || tick.price == last.price)))
            continue;
        SplitTickVolume(AddVolume(tick.price, traded), tick, traded);
        last = tick;
        m_dayVolume = tick.volume;
    }
}

void CGridSpread::SplitTickVolume(PriceLevel& level, const TickRecord& tick, qint64 traded)
{
    const qint64 lean = LeanToAsk(tick.price, tick.bid, tick.ask);
    // At the middle each side gets half, rounded down: 301 gives 150 and 150. A tick whose bid and
    // ask are both 0 also has a lean of 0 and is halved. A negative amount adds to neither side.
    const qint64 share = std::max<qint64>(traded, 0) / (lean == 0 ? 2 : 1);
    level.inner += lean <= 0 ? share : 0;
    level.outer += lean >= 0 ? share : 0;
}

void CGridSpread::ClearLevels()
{
    // The three belong together: the sum must match the levels for the percentages, and a day
    // volume left standing would make AddRealTimeQuote ignore quotes up to that total.
    m_levels.clear();
    m_levelSum = 0;
    m_dayVolume = 0;
}

void CGridSpread::OnRecords(const Answer& answer)
{
    const auto ticks =
        answer.head.type == RequestType::Ticks ? ParseRecordList<TickRecord>(answer.bytes) : std::nullopt;
    if (!ticks || IsForex(Market()))
        return;
    ClearLevels();
    AddTicks(*ticks);
    // Unlike the trades, whose newest are at the end, the levels are read from the highest price down.
    ReloadGrid(0);
    SplitBarColumnWidths();
}

void CGridSpread::OnPushedTicks(const Answer& answer)
{
    // Other markets' trades come from their quotes, and would be counted twice.
    if (!IsHongKong(Market()))
        return;
    AddTicks(FindPushedTicks(*this, answer));
    // A new price is inserted among the levels and shifts the index of those below it, by which
    // FormatCell and GetRecordSortKey find them. The order is therefore worked out anew before the
    // rows are updated.
    SortRecords();
    UpdateRows();
}

void CGridSpread::OnQuote(const RealTimeEntry& entry)
{
    if (!IsForex(Market()) && !IsHongKong(Market()))
        AddRealTimeQuote(entry, 1);
}

void CGridSpread::AddRealTimeQuote(const RealTimeEntry& entry, int count)
{
    const QuoteRecord& quote = entry.quote;
    for (int step = 0; step < count; ++step) {
        if (quote.Latest() == 0 || quote.Volume() <= m_dayVolume)
            return;
        // std::exchange stores the new total and hands back the old one. With 5000 counted, a
        // quote of 5300 adds 300; the same quote again stops at the check above, which also keeps
        // this difference above zero.
        const qint64 traded = quote.Volume() - std::exchange(m_dayVolume, quote.Volume());
        SplitQuoteVolume(AddVolume(quote.Latest(), traded), entry, traded);
    }
    SortRecords();
    UpdateRows();
}

void CGridSpread::SplitQuoteVolume(PriceLevel& level, const RealTimeEntry& entry, qint64 traded) const
{
    if (IsIndexType(Market()))
        return;
    const QuoteRecord& quote = entry.quote;
    const qint64 lean = LeanToAsk(quote.Latest(), quote.BestBid(Market()), quote.BestAsk(Market()));
    // Here 301 at the middle gives 150 sold and, by subtraction below, 151 bought, so the two
    // sides together grow by exactly what was traded.
    const qint64 sold = lean == 0 ? traded / 2 : lean < 0 ? traded : 0;
    level.inner += sold;
    level.outer += traded - sold;
}

QString CGridSpread::FormatCell(int record, int, ColumnId id) const
{
    const double figure = GetRecordSortKey(record, id);
    if (id == Column::SpreadPrice)
        return PriceText(m_levels[record].price);
    // The sort key of this column is the level's volume, so 300 out of a sum of 1200 gives 25.00.
    // Before the first trade the sum is 0, which must not be divided by.
    if (id == Column::SpreadPercent)
        return Sprintf("%4.2f  ", m_levelSum != 0 ? figure * 100 / double(m_levelSum) : 0.0);
    return FormatIntNumberText(qint64(figure), 0, GetLotSize(Market()), 0);
}

double CGridSpread::GetRecordSortKey(int record, ColumnId id) const
{
    const PriceLevel& level = m_levels[record];
    switch (id) {
    case Column::SpreadPrice: return level.price;
    case Column::SpreadInner: return double(level.inner);
    case Column::SpreadOuter: return double(level.outer);
    // Serves the volume and the percentage alike: the sum is the same for all levels, so both rank
    // in the same order.
    default: return double(level.volume);
    }
}

void CGridSpread::SplitBarColumnWidths()
{
    // The texts set the widths first, as only then is it known what the other columns leave. In a
    // block 402 wide with 200 taken by the others, the two bar columns get 100 each.
    FitColumnsToTexts();
    const int inner = GetColumnIndexById(Column::SpreadInner);
    const int outer = GetColumnIndexById(Column::SpreadOuter);
    int others = 0;
    for (int column = 0; column < GetColumnCount(); ++column)
        others += column == inner || column == outer ? 0 : GetColumnWidth(column);
    for (int column : {inner, outer})
        SetColumnWidth(column, (GetBlockClientRect().width() - others - 2) / 2);
    if (HasFlag(GridFlag::Drawing))
        InvalidateGrid();
    UpdateScrollBars();
}

void CGridSpread::resizeEvent(QResizeEvent* event)
{
    CGridTableDetailBase::resizeEvent(event);
    SplitBarColumnWidths();
}

namespace {

QPen LinePen(ColorId id, Qt::PenStyle style = Qt::SolidLine)
{
    const ColorProperty& item = GetPublicData()->ColorItem(id);
    // Qt takes a width of 0 as a cosmetic pen, one device pixel wide at any scale; a width of at
    // least 1 follows the painter's scale.
    return QPen(item.color.ToQColor(), std::max(item.penWidth, 1), style);
}

/// The lines of the table reach one scroll bar's height below the block.
int LineExtentBelow()
{
    static const int extent = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return extent;
}

} // namespace

void CGridSpread::DrawBlock(QPainter& painter, int, const QRegion& dirty)
{
    PaintGrid(painter, dirty);
}

void CGridSpread::PaintGrid(QPainter& painter, const QRegion& dirty)
{
    const QRect block = GetBlockClientRect();
    if ((block & dirty.boundingRect()).isEmpty())
        return;
    const QRect client = block.adjusted(0, 0, 0, LineExtentBelow());
    const QPen rowLine = LinePen(ColorId::ReportRowLine);
    const QPen rowDots = LinePen(ColorId::ReportRowLine, Qt::DotLine);
    const QPen columnLine = LinePen(ColorId::ReportColumnLine);
    const bool rowLines = HasFlag(GridFlag::RowLines | GridFlag::BothLines);
    const bool columnLines = HasFlag(GridFlag::ColumnLines | GridFlag::BothLines);
    painter.setBackgroundMode(Qt::TransparentMode);

    const auto [first, last] = GetVisibleCellRange();
    const int fixedColumns = GetFixedColumnCount();
    std::vector<int> columns;
    // Holds one entry more than columns: xs[i] is the left edge of the i-th drawn column and xs[i
    // + 1] its right edge. Widths of 60, 80 and 70 from 0 give 0, 60, 140 and 210. Columns
    // scrolled out to the left are in neither list, so the index here is not the column number.
    std::vector<int> xs{block.left()};
    for (int column = 0; column <= std::min(last.column, GetColumnCount() - 1); ++column) {
        if (column < fixedColumns || column >= first.column) {
            columns.push_back(column);
            xs.push_back(xs.back() + GetColumnWidth(column));
        }
    }
    const auto item = [&](int row, std::size_t index, int top) {
        const int column = columns[index];
        return GetItemForDraw(row, column, QRect(xs[index], top, GetColumnWidth(column), GetRowHeight(row)), false);
    };
    const std::size_t fixedCount = std::ranges::count_if(columns, [&](int column) { return column < fixedColumns; });
    const int scrollLeft = xs[fixedCount];
    const auto drawRowLine = [&](int y) {
        painter.setPen(rowLine);
        painter.drawLine(scrollLeft, y, xs.back() - 1, y);
        painter.setPen(rowDots);
        painter.drawLine(xs.back() - 1, y, client.right(), y);
    };

    // 1. The header rows.
    int top = 0;
    // The step adds the height of the row just drawn and only then moves to the next row; the
    // loops over the data rows work the same way.
    for (int row = 0; row < GetFixedRowCount(); top += GetRowHeight(row++)) {
        for (std::size_t index = 0; index < columns.size(); ++index) {
            if (index < fixedCount)
                DrawFixedCell(painter, item(row, index, top));
            else
                CQXGridCtrl::DrawFixedCell(painter, item(row, index, top));
        }
    }
    const int dataTop = top;
    const int lastRow = std::min(last.row, GetRowCount() - 1);
    // 2. The fixed cells of each row, and the line under it.
    int y = dataTop;
    for (int row = first.row; row <= lastRow; y += GetRowHeight(row++)) {
        for (std::size_t index = 0; index < fixedCount; ++index)
            DrawFixedCell(painter, item(row, index, y));
        if (rowLines)
            drawRowLine(y + GetRowHeight(row) - 1);
    }
    const int dataBottom = y;
    // 3. The other cells, each after its column line.
    y = dataTop;
    for (int row = first.row; row <= lastRow; y += GetRowHeight(row++)) {
        for (std::size_t index = fixedCount; index < columns.size(); ++index) {
            if (columnLines) {
                painter.setPen(columnLine);
                painter.drawLine(xs[index + 1] - 1, y, xs[index + 1] - 1, y + GetRowHeight(row) - 1);
            }
            DrawCell(painter, item(row, index, y));
        }
        // Drawn a second time, because the line lies on the last pixel row of the cells and their
        // background has just covered it.
        if (rowLines)
            drawRowLine(y + GetRowHeight(row) - 1);
    }
    // 4. The column lines from the header down to the last row.
    if (columnLines) {
        painter.setPen(columnLine);
        // The lines lie on the last pixel of each column, so they have to follow the cells. The
        // first edge is the block's left side and gets no line.
        for (std::size_t index = 1; index < xs.size(); ++index)
            painter.drawLine(xs[index] - 1, dataTop, xs[index] - 1, dataBottom - 1);
    }
    // 5. The frame of the header.
    if (fixedColumns > 0) {
        painter.setPen(rowLine);
        if (!HasFlag(GridFlag::NoLines))
            painter.drawLine(client.left(), client.top(), client.right(), client.top());
        if (!columnLines)
            painter.drawLine(client.left(), client.top() + dataTop - 2, client.right(), client.top() + dataTop - 2);
    }
}

void CGridSpread::DrawFixedCell(QPainter& painter, const GridItem& item)
{
    if (!HasFlag(GridFlag::Drawing))
        return;
    const bool isHeader = item.row < GetFixedRowCount();
    QString text = GetItemText(item.row, item.column);
    QColor color = SchemeColor(isHeader                              ? ColorId::ReportHeaderText
                               : item.column < GetFixedColumnCount() ? ColorId::ReportFixedText
                                                                     : ColorId::ReportCellText)
                       .ToQColor();
    if (!item.printing)
        painter.fillRect(item.rect, GetBackColor().ToQColor());
    // From here on a later colour replaces an earlier one: the mark's, the column's own, that of
    // the sorted column, and black on paper. The mark has to be read before GetShownText can take
    // it off.
    if (text.startsWith('!'))
        text[0] = ' ';
    else if (text.startsWith('+') || text.startsWith('-'))
        color = GetMarkColor(text, color);
    if (item.header && !isHeader && text.size() > 1)
        text = GetShownText(text, item.header->GetFlags());
    if (item.header && (item.header->GetFlags() & ColumnFlag::OwnColor))
        color = item.header->GetColor().value_or(item.cell.color.value_or(color));
    if (isHeader && HasFlag(GridFlag::SortOnClick) && item.column == ViewState().sortColumn)
        color =
            SchemeColor(ViewState().sortDirection ? ColorId::ReportAscending : ColorId::ReportDescending).ToQColor();
    if (item.printing)
        color = Qt::black;
    if (SkipCellText(painter, item))
        return;
    const int dataFormat = item.header ? item.header->GetDataFormat() : CellFormat::Default;
    const int format = isHeader && item.header ? item.header->GetHeaderFormat() : dataFormat;
    DrawCellText(painter, item.rect.adjusted(1, 0, -1, 0), text, format, GetCellFont(item.row, item.column), color);
}

CGridSpread::VolumeRange CGridSpread::GetInnerOuterRange() const
{
    if (m_levels.empty())
        return {};
    // Starts from the first level and not from 0, so the lows are real minimums. DrawCell does the
    // widening to 0.
    VolumeRange range{m_levels[0].inner, m_levels[0].inner, m_levels[0].outer, m_levels[0].outer};
    for (const PriceLevel& level : m_levels) {
        range.innerLow = std::min(range.innerLow, level.inner);
        range.innerHigh = std::max(range.innerHigh, level.inner);
        range.outerLow = std::min(range.outerLow, level.outer);
        range.outerHigh = std::max(range.outerHigh, level.outer);
    }
    return range;
}

void CGridSpread::DrawCell(QPainter& painter, const GridItem& item)
{
    if (item.row < GetFixedRowCount() || !HasFlag(GridFlag::Drawing))
        return;
    const ColumnId id = GetColumnId(item.column);
    constexpr int kBars = ColumnFlag::HorizontalBar | ColumnFlag::VerticalBar | ColumnFlag::TextAndBar;
    const GridColumnDef* def = HasColumn(id) ? GetColumnDef(id) : nullptr;
    if ((id != Column::SpreadInner && id != Column::SpreadOuter) || !def || def->displayFlags == ColumnFlag::Unset ||
        (def->displayFlags & kBars) == 0) {
        DrawCellContent(painter, item);
        return;
    }
    VolumeRange range = GetInnerOuterRange();
    if (range.innerLow == 0 && range.innerHigh == 0 && range.outerLow == 0 && range.outerHigh == 0)
        return;
    // Puts 0 into both ranges, so the length of a bar stands for the volume itself and not for its
    // distance from the smallest level.
    range.innerLow = std::min<qint64>(range.innerLow, 0);
    range.outerLow = std::min<qint64>(range.outerLow, 0);
    const qint64 innerWidth = range.innerHigh - range.innerLow;
    const qint64 outerWidth = range.outerHigh - range.outerLow;
    // Both columns use the wider range, which makes their bars comparable: with inner volumes up
    // to 800 and outer ones up to 1200, both are drawn on a scale from 0 to 1200.
    qint64 smallest = outerWidth > innerWidth ? range.outerLow : range.innerLow;
    qint64 largest = outerWidth > innerWidth ? range.outerHigh : range.innerHigh;
    if (innerWidth == 0 && outerWidth == 0)
        smallest = largest = range.outerHigh;
    // DrawBarCell reads the value from the cell's text, which FormatCell wrote in lots, so the
    // scale has to be in lots as well. The lower limit of 1 prevents a division by zero.
    const double lot = std::max(GetLotSize(Market()), 1);
    DrawBarCell(painter, item, double(smallest) / lot, double(largest) / lot);
}

void CGridSpread::DrawCellContent(QPainter& painter, const GridItem& item)
{
    const ColumnId id = GetColumnId(item.column);
    // The background, the focus and the selection as in every grid; the text in this table's colours.
    const GridCell blank{.state = item.cell.state, .background = item.cell.background};
    CQXGridCtrl::DrawCellContent(painter, {item.row, item.column, item.rect, blank, item.header, item.printing});
    const ColorId shared = id == Column::SpreadInner   ? ColorId::Down
                           : id == Column::SpreadOuter ? ColorId::Up
                                                       : ColorId::Flat;
    QColor color = id == Column::SpreadPrice ? GetMarkColor(item.cell.text, SchemeColor(ColorId::Flat).ToQColor())
                                             : SchemeColor(shared).ToQColor();
    // Very light colours would hardly show on paper.
    if (item.printing && color.lightness() > 220)
        color = Qt::black;
    const int format = item.header ? item.header->GetDataFormat() : CellFormat::Default;
    DrawCellText(painter, item.rect.adjusted(1, 0, -1, 0), GetShownText(item.cell.text, ColumnFlag::HideMark), format,
                 GetCellFont(item.row, item.column), color);
}

void CGridSpread::DrawBarCell(QPainter& painter, const GridItem& item, double smallest, double largest)
{
    constexpr double kBarShare = 0.7; // of the cell's width; the number has the rest
    constexpr int kMargin = 3;
    constexpr float kGreyLevel = 128;
    const bool inner = GetColumnId(item.column) == Column::SpreadInner;
    const double value = std::abs(GetCellNumber(item.cell.text));
    if (item.cell.text.isEmpty() || value > largest)
        return;
    const GridCell blank{.state = item.cell.state, .background = item.cell.background};
    CQXGridCtrl::DrawCellContent(painter, {item.row, item.column, item.rect, blank, item.header, item.printing});
    // On a scale from 0 to 12 a value of 6 gives 0.5. A scale without width gives a full bar and
    // avoids dividing by zero.
    const double ratio = largest > smallest ? (value - smallest) / (largest - smallest) : 1;
    const QRect& cell = item.rect;
    const int right = cell.left() + cell.width(); // the edge the next column starts at
    const bool vertical = item.header && (item.header->GetDataFormat() & CellFormat::AlignMask) == CellFormat::Center;
    Rect bar;
    if (vertical) {
        // In a centred column the bar stands upright on the lower margin and no number is drawn. A
        // cell 100 wide and 30 high at a ratio of 0.5 gets a bar 12 high over its middle 50
        // pixels.
        const int height = int((cell.height() - 2 * kMargin) * ratio);
        const int bottom = cell.top() + cell.height() - kMargin;
        bar = Rect{cell.left() + cell.width() / 4, bottom - height, right - cell.width() / 4, bottom};
    } else {
        const QColor text =
            item.printing ? QColor(Qt::black) : SchemeColor(inner ? ColorId::Down : ColorId::Up).ToQColor();
        // In a cell 100 wide starting at 0, the inner number has the pixels from 70 on, and the
        // outer number those before 30.
        const int split = cell.left() + int(cell.width() * (inner ? kBarShare : 1 - kBarShare));
        const QRect room = inner ? QRect(split, cell.top(), right - split, cell.height())
                                 : QRect(cell.left(), cell.top(), split - cell.left(), cell.height());
        DrawCellText(painter, room.adjusted(1, 0, -1, 0), GetShownText(item.cell.text, ColumnFlag::HideMark),
                     (inner ? CellFormat::Right : CellFormat::Left) | CellFormat::VCenter | CellFormat::SingleLine,
                     GetCellFont(item.row, item.column), text);
        // In that cell a ratio of 0.5 gives an inner bar of 35 pixels, from 3 to 38, and an outer
        // one of 32, from 65 to 97. The minimum of 1 keeps the smallest volumes visible.
        const int length =
            std::max(int((inner ? cell.width() * kBarShare : right - kMargin - split - kMargin) * ratio), 1);
        const int left = inner ? cell.left() + kMargin : right - kMargin - length;
        bar = Rect{left, cell.top() + kMargin, left + length, cell.top() + cell.height() - kMargin};
    }
    if (item.cell.text != GetEmptyValueText()) {
        bar.right = std::max(bar.right, bar.left + 1);
        Canvas canvas(painter, item.printing);
        DrawGradientLines(canvas, bar, Qt::Horizontal, kGreyLevel, SchemeColor(inner ? ColorId::Down : ColorId::Up));
    }
    // The pair of bar columns is framed, unless only column lines are drawn.
    if (!HasFlag(GridFlag::ColumnLines)) {
        // The inner cell draws the line at its right edge and the outer cell at its left, so the
        // two together enclose the pair.
        const int x = inner ? right : cell.left();
        painter.setPen(LinePen(ColorId::ReportRowLine));
        painter.drawLine(x, GetFixedRowHeight(), x, GetBlockClientRect().bottom() + LineExtentBelow());
    }
}

} // namespace kav
