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

#include <QPainter>

#include <algorithm>

namespace kav {
namespace {

/// Below 0 for a price nearer the bid, above 0 for one nearer the ask.
qint64 LeanToAsk(qint64 price, qint64 bid, qint64 ask)
{
    return std::abs(price - bid) - std::abs(price - ask);
}

} // namespace

std::vector<ColumnId> CGridSpread::GetColumns() const
{
    return {Column::SpreadPrice, Column::SpreadVolume, Column::SpreadPercent, Column::SpreadOuter, Column::SpreadInner};
}

void CGridSpread::SetupColumns(const QString& columnSet)
{
    CGridTableDetailBase::SetupColumns(columnSet);
    constexpr int kBars = ColumnFlag::HorizontalBar | ColumnFlag::VerticalBar | ColumnFlag::TextAndBar;
    for (const ColumnId id : {Column::SpreadOuter, Column::SpreadInner}) {
        if (GridColumnDef* def = HasColumn(id) ? GetColumnDef(id) : nullptr;
            def && def->displayFlags != ColumnFlag::Unset)
            def->displayFlags = (def->displayFlags & ~kBars) | ColumnFlag::TextAndBar;
    }
}

CGridSpread::PriceLevel& CGridSpread::AddVolume(qint32 price, qint64 volume)
{
    auto level = std::ranges::lower_bound(m_levels, price, std::greater(), &PriceLevel::price);
    if (level == m_levels.end() || level->price != price)
        level = m_levels.insert(level, {price});
    level->volume += volume;
    m_levelSum += volume;
    return *level;
}

void CGridSpread::AddTicks(std::span<const TickRecord> ticks)
{
    const bool cumulative = !IsHongKong(Market()) && !IsForeign(Market());
    const int closingMinute = GetClosingMinute(Market());
    TickRecord last;
    for (const TickRecord& tick : ticks) {
        const qint64 traded = qint64(tick.volume) - (cumulative ? last.volume : 0);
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
    const qint64 share = std::max<qint64>(traded, 0) / (lean == 0 ? 2 : 1);
    level.inner += lean <= 0 ? share : 0;
    level.outer += lean >= 0 ? share : 0;
}

void CGridSpread::ClearLevels()
{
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
}

void CGridSpread::OnPushedTicks(const Answer& answer)
{
    // Other markets' trades come from their quotes, and would be counted twice.
    if (!IsHongKong(Market()))
        return;
    AddTicks(FindPushedTicks(*this, answer));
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
    const qint64 sold = lean == 0 ? traded / 2 : lean < 0 ? traded : 0;
    level.inner += sold;
    level.outer += traded - sold;
}

QString CGridSpread::FormatCell(int record, int, ColumnId id) const
{
    const double figure = GetRecordSortKey(record, id);
    if (id == Column::SpreadPrice)
        return PriceText(m_levels[record].price);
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
    default: return double(level.volume);
    }
}

void CGridSpread::SizeAllColumns()
{
    CGridTableDetailBase::SizeAllColumns();
    const int inner = GetColumnIndexById(Column::SpreadInner);
    const int outer = GetColumnIndexById(Column::SpreadOuter);
    const int others = GetTotalColumnWidth() - GetColumnWidth(inner) - GetColumnWidth(outer);
    for (int column : {inner, outer})
        SetColumnWidth(column, (GetBlockClientRect().width() - others - 2) / 2);
    UpdateScrollBars();
}

void CGridSpread::resizeEvent(QResizeEvent* event)
{
    CGridTableDetailBase::resizeEvent(event);
    SizeAllColumns();
}

void CGridSpread::DrawCell(QPainter& painter, const GridItem& item)
{
    const ColumnId id = GetColumnId(item.column);
    constexpr int kBars = ColumnFlag::HorizontalBar | ColumnFlag::VerticalBar | ColumnFlag::TextAndBar;
    const bool hasBar = (id == Column::SpreadInner || id == Column::SpreadOuter) && item.header &&
                        (item.header->GetFlags() & kBars) != 0;
    const GridCell blank{.state = item.cell.state};
    DrawCellContent(painter, {item.row, item.column, item.rect, blank, item.header, item.printing});

    // The price by its sign; the volumes in the colour of unchanged prices.
    const ColorId color = id == Column::SpreadInner   ? ColorId::Down
                          : id == Column::SpreadOuter ? ColorId::Up
                                                      : ColorId::Flat;
    const QColor shown = id == Column::SpreadPrice ? GetMarkColor(item.cell.text, SchemeColor(color).ToQColor())
                                                   : SchemeColor(color).ToQColor();
    const int format = id == Column::SpreadOuter ? CellFormat::Left : CellFormat::Right;
    DrawCellText(painter, item.rect.adjusted(3, 0, -3, 0), GetShownText(item.cell.text, ColumnFlag::HideMark), format,
                 GetCellFont(item.row, item.column), item.printing ? QColor(Qt::black) : shown);
    if (hasBar)
        DrawVolumeBar(painter, item, id == Column::SpreadInner);
}

void CGridSpread::DrawVolumeBar(QPainter& painter, const GridItem& item, bool inner)
{
    constexpr double kBarShare = 0.7; // of the cell's width; the number has the rest
    constexpr int kMargin = 3;
    constexpr float kGreyLevel = 128;
    if (!HasFlag(GridFlag::ColumnLines))
        painter.fillRect(inner ? item.rect.right() : item.rect.left(), item.rect.top(), 1, item.rect.height(),
                         SchemeColor(ColorId::ReportRowLine).ToQColor());
    if (item.cell.text == GetEmptyValueText())
        return;
    qint64 largest = 1;
    for (const PriceLevel& level : m_levels)
        largest = std::max({largest, level.inner, level.outer});
    const double ratio =
        std::min(std::abs(GetCellNumber(item.cell.text)) * GetLotSize(Market()) / double(largest), 1.0);
    const QRect room = item.rect.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const int length = std::max(int(room.width() * kBarShare * ratio), 1);
    const int left = inner ? room.left() : room.right() + 1 - length;
    Canvas canvas(painter, item.printing);
    DrawGradientLines(canvas, Rect{left, room.top(), left + length, room.bottom() + 1}, Qt::Horizontal, kGreyLevel,
                      SchemeColor(inner ? ColorId::Down : ColorId::Up));
}

} // namespace kav
