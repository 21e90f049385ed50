/*
 * Builds the requests for block-index values and turns the answers into cell texts. Both builders
 * send their body under a head that Addressed sets to the push-registration type, and the kind
 * field in the body tells a list, a sorted page and a subscription apart. ParseBlockIndexAnswer
 * checks the same type and kind before it hands out entries, and FormatBlockIndexCell joins such
 * an entry with its stock record, which supplies the previous close.
 */
#include "grid/table/block_index.h"

#include "drawbase/text/number_text.h"
#include "foundation/codes/market_info.h"
#include "grid/control/grid_types.h"
#include "platform/numbers.h"

namespace kav {
namespace {

RequestHead Addressed(RequestHead head)
{
    head.type = RequestType::PushRegistration;
    head.kind = ConnectionKind::Quote;
    return head;
}

} // namespace

// Fields are read in wire order, high and low before latest. The two skipped gaps of 4 bytes keep
// the fields behind them in place.
BlockIndexEntry BlockIndexEntry::Read(ByteReader& in)
{
    BlockIndexEntry entry{StockCode::Read(in), in.I32(), in.I32(), in.I32()};
    in.Skip(4);
    entry.open = in.I32();
    entry.average = in.I32();
    entry.amount = in.I32();
    entry.volume = in.U32();
    in.Skip(4);
    entry.turnover = in.I32();
    entry.volumeRatio = in.I32();
    entry.ddx = in.F32();
    return entry;
}

QByteArray BuildBlockIndexRequest(RequestHead head, BlockIndexKind kind, std::span<const StockCode> indexes,
                                  quint32 pushMask)
{
    // The head names the first index too; an empty list puts a default stock code there.
    head.stock = indexes.empty() ? StockCode() : indexes.front();
    ByteWriter body;
    // Only a subscription carries the mask, other kinds send 0.
    body.U32(kind == BlockIndexKind::Push ? pushMask : 0).U16(quint16(kind)).U16(quint16(indexes.size()));
    WriteRecords(body, indexes);
    return BuildRequest(Addressed(head), body);
}

QByteArray BuildBlockIndexSortedRequest(RequestHead head, const SortedPageRequest& page)
{
    constexpr quint16 kInnerUnits = 3;
    ByteWriter body;
    body.U32(0).U16(quint16(BlockIndexKind::SortedPage)).U16(kInnerUnits);
    body.U16(page.selection.kind).U16(Saturate<quint16>(page.first)).U16(Saturate<quint16>(page.rowCount));
    body.U8(page.descending).U8(0).I32(page.columnId).U16(Saturate<quint16>(page.selection.stocks.size()));
    return BuildRequest(Addressed(head), body, kInnerUnits + 1);
}

std::optional<BlockIndexAnswer> ParseBlockIndexAnswer(const Answer& answer)
{
    using enum BlockIndexKind;
    ByteReader in = answer.Body();
    const quint32 mask = in.U32();
    const auto kind = BlockIndexKind(in.U16());
    const int count = in.I16();
    // A push counts only under the block-index mask; one under kRowPushMask gives nothing.
    if (answer.head.type != RequestType::PushRegistration ||
        (kind != List && kind != SortedPage && (kind != Push || mask != kIndexPushMask)))
        return std::nullopt;
    return IfComplete(in, BlockIndexAnswer{kind, ReadRecords<BlockIndexEntry>(in, count)});
}

std::optional<CellValue> FormatBlockIndexCell(const StockRecord& stock, const BlockIndexEntry& entry, ColumnId id)
{
    const int unit = GetPriceUnit(stock.stockCode);
    const int decimals = GetPriceDecimals(stock.stockCode);
    const int close = stock.prevClose;
    // With close 2000 and latest 2050 both differences are 50, and ChangePercent puts 5000 over
    // 2000, which is 2.50. A latest of 0 makes both 0, so an index without a price does not show
    // as a full fall. A negative close zeroes only `change`. The 64-bit type leaves room for the
    // multiplication by 100.
    const qint64 change = close > 0 && entry.latest != 0 ? qint64(entry.latest) - close : 0;
    const qint64 rise = close != 0 && entry.latest != 0 ? qint64(entry.latest) - close : 0;
    const auto price = [&](qint64 value) { return CellValue{FormatIntNumberText(value, close, unit, decimals)}; };
    const auto scaled = [](qint64 value, int divisor, int places, int flags = 0) {
        return CellValue{FormatIntNumberText(value, 0, divisor, places), flags};
    };
    switch (id) {
    case Column::Ddx: return CellValue{(entry.ddx > 0 ? "++" : entry.ddx < 0 ? "-" : "") + FixedText(entry.ddx, 2)};
    case Column::ChangePercent: return scaled(rise * 100, close, 2, CellWrite::Percent | CellWrite::ShowSign);
    case Column::Change: return scaled(change, unit, decimals, CellWrite::Percent);
    case Column::Amplitude: return scaled(close != 0 ? (qint64(entry.high) - entry.low) * 100 : 0, close, 2);
    // Shares are shown in hundreds: 250000 becomes 2500.
    case Column::Volume: return CellValue{FixedText(entry.volume * 0.01, 0)};
    case Column::Turnover: return scaled(entry.turnover, unit, decimals);
    // The entry holds thousandths of the price unit, so a unit of 100 divides by 100000.
    case Column::Average: return scaled(entry.average, Saturate<int>(qint64(unit) * 1000), decimals);
    case Column::VolumeRatio: return scaled(entry.volumeRatio, unit, decimals);
    case Column::Amount: return scaled(qint64(entry.amount) * 10, 1, decimals);
    case Column::Last: return price(entry.latest);
    case Column::Open: return price(entry.open);
    case Column::High: return price(entry.high);
    case Column::Low: return price(entry.low);
    case Column::PrevClose: return price(close);
    default: return std::nullopt;
    }
}

} // namespace kav
