/*
 * Converts packets about single trades, order-book history, day totals and big trades to structs
 * and back. A Parse function sets a ByteReader behind the head, at kBodyOffset for a request and
 * at kEchoedHeadSize for an answer or push, then reads the fields in wire order. The matching
 * Build function writes the same fields in the same order, so the two must change together. Lists
 * travel as a 32-bit count followed by their records. No state is kept between calls.
 */
#include "comm/records/ticks.h"

#include "comm/records/quotes.h"

namespace kav {

namespace {

// 8 bytes of stock code and 2 of count.
constexpr int kLatestTicksBody = 10;
// 8 bytes of stock code, 2 of skip, 2 of take and 4 of date.
constexpr int kDayDetailBody = 16;
constexpr int kDayDetailUnits = 3;
// 2 + 2 bytes of bounds, the 128-byte block, a 4-byte count and one 2-byte market make 138, so the
// minimum already includes one market.
constexpr int kMassDataBody = 138;

// The block has a fixed width on the wire because the fields behind it are found by position. A
// shorter one is filled up with zero bytes and a longer one is cut: 5 bytes go out as 5 + 123
// zeros, and reading gives back the full 128, not the 5.
void WriteServerBlock(ByteWriter& out, const QByteArray& block)
{
    out.Bytes(block.leftJustified(MassDataRequest::kServerBlockSize, '\0', true));
}

} // namespace

// The order of the reads is the wire layout: 2 + 1 + 1 + 5 x 4 = 24 bytes, which is kSize. Braces
// guarantee evaluation from left to right; the same calls as arguments in parentheses could run in
// any order and mix up the fields.
TickRecord TickRecord::Read(ByteReader& in)
{
    return {in.I16(), in.U8(), in.U8(), in.I32(), in.U32(), in.I32(), in.I32(), in.U32()};
}

void TickRecord::Write(ByteWriter& out) const
{
    out.I16(minute).U8(tradeKind).U8(second).I32(price).U32(volume).I32(bid).I32(ask).U32(countOrInterest);
}

// Here the count stands behind the common block and the quote, directly before the trades.
std::optional<TickTrend> ParseTickTrend(QByteArrayView packet)
{
    ByteReader in = ByteReader(packet).At(kEchoedHeadSize);
    TickTrend trend{QuoteCommonBlock::Read(in), QuoteRecord::Read(in)};
    const qint32 count = in.I32();
    trend.ticks = ReadRecords<TickRecord>(in, count);
    return IfComplete(in, std::move(trend));
}

QByteArray BuildTickTrend(const RequestHead& head, const TickTrend& trend)
{
    ByteWriter out = BeginPacket(head);
    trend.common.Write(out);
    trend.quote.Write(out);
    // The count is written while the argument is evaluated, so it lands in front of the records
    // that WriteRecords then adds.
    WriteRecords(out.I32(qint32(trend.ticks.size())), trend.ticks);
    return out.Take();
}

std::optional<LatestTicksRequest> ParseLatestTicksRequest(QByteArrayView packet)
{
    if (!HasEnoughBody(packet, kLatestTicksBody))
        return std::nullopt;
    ByteReader in = ByteReader(packet).At(kBodyOffset);
    return LatestTicksRequest{StockCode::Read(in), in.I16()};
}

QByteArray BuildLatestTicksRequest(const RequestHead& head, const LatestTicksRequest& request)
{
    ByteWriter body;
    request.code.Write(body);
    // The wire field is a signed 16-bit number, so a count above 32767 does not survive the cast.
    return BuildRequest(head, body.I16(qint16(request.count)));
}

std::optional<DayDetailRequest> ParseDayDetailRequest(QByteArrayView packet)
{
    if (!HasEnoughBody(packet, kDayDetailBody))
        return std::nullopt;
    ByteReader in = ByteReader(packet).At(kBodyOffset);
    // The skip is read as signed so that RecordWindow::kWholeDay, -1, comes back as -1; the take
    // is unsigned and reaches 65535.
    return DayDetailRequest{StockCode::Read(in), {in.I16(), in.U16()}, in.I32()};
}

QByteArray BuildDayDetailRequest(const RequestHead& head, const DayDetailRequest& request)
{
    ByteWriter body;
    request.code.Write(body);
    body.I16(qint16(request.window.skip)).U16(quint16(request.window.take)).I32(request.date);
    return BuildRequest(head, body, kDayDetailUnits);
}

// 16 bytes of plain fields and two book sides of 40 bytes make the 96 of kSize. The two calls look
// alike, and their position alone makes the first side the bids.
HisOrderRecord HisOrderRecord::Read(ByteReader& in)
{
    return {in.I16(), in.I16(), in.U32(), in.I32(), in.I32(), ReadBookSide(in), ReadBookSide(in)};
}

void HisOrderRecord::Write(ByteWriter& out) const
{
    out.I16(minute).I16(lot).U32(volume).I32(price).I32(prevClose);
    WriteBookSide(out, bids);
    WriteBookSide(out, asks);
}

std::optional<OrderHistory> ParseOrderHistory(QByteArrayView packet)
{
    ByteReader in = ByteReader(packet).At(kEchoedHeadSize);
    // The window and the date come back in the answer ahead of the record count, in the order that
    // a request uses for them.
    OrderHistory history{{in.I16(), in.U16()}, in.I32()};
    const qint32 count = in.I32();
    history.records = ReadRecords<HisOrderRecord>(in, count);
    return IfComplete(in, std::move(history));
}

QByteArray BuildOrderHistory(const RequestHead& head, const OrderHistory& history)
{
    ByteWriter out = BeginPacket(head);
    out.I16(qint16(history.window.skip)).U16(quint16(history.window.take)).I32(history.date);
    WriteRecords(out.I32(qint32(history.records.size())), history.records);
    return out.Take();
}

std::optional<ChartValueRecord> ParseChartValues(QByteArrayView packet)
{
    ByteReader in = ByteReader(packet).At(kEchoedHeadSize);
    return IfComplete(in, ChartValueRecord{in.I32(), in.U32(), in.F32(), in.I32(), in.U32(), in.I32(), in.I32(),
                                           in.I32(), in.I32(), in.I32(), in.I32(), in.I32()});
}

QByteArray BuildChartValues(const RequestHead& head, const ChartValueRecord& values)
{
    ByteWriter out = BeginPacket(head);
    out.I32(values.elapsedMinutes).U32(values.volume).F32(values.amount).I32(values.latest).U32(values.tradeCount);
    out.I32(values.average10).I32(values.average20).I32(values.average50);
    out.I32(values.monthHigh).I32(values.monthLow).I32(values.yearHigh).I32(values.yearLow);
    // Four zero bytes close the record after its twelve 4-byte fields, 52 bytes in all.
    // ParseChartValues stops after the twelfth field and leaves them unread.
    return out.Zeros(4).Take();
}

std::optional<std::vector<PushedTicks>> ParseTickPush(QByteArrayView packet)
{
    ByteReader in = ByteReader(packet).At(kEchoedHeadSize);
    std::vector<PushedTicks> stocks;
    // Stocks vary in length, so each can be found only by reading the one before it. A count of 0
    // or less gives an empty list, and the test of the reader ends the loop early when a large
    // count stands in a short packet.
    for (qint32 left = in.I32(); left > 0 && in.Ok(); --left) {
        const StockCode code = StockCode::Read(in);
        // Read in a statement of its own because ReadRecords needs the count before it can start
        // on the trades.
        const qint32 count = in.I32();
        stocks.push_back({code, ReadRecords<TickRecord>(in, count)});
    }
    return IfComplete(in, std::move(stocks));
}

QByteArray BuildTickPush(const RequestHead& head, std::span<const PushedTicks> stocks)
{
    ByteWriter out = BeginPacket(head);
    out.I32(qint32(stocks.size()));
    for (const PushedTicks& stock : stocks) {
        stock.code.Write(out);
        WriteRecords(out.I32(qint32(stock.ticks.size())), stock.ticks);
    }
    return out.Take();
}

std::optional<MassDataRequest> ParseMassDataRequest(QByteArrayView packet)
{
    if (!HasEnoughBody(packet, kMassDataBody))
        return std::nullopt;
    ByteReader in = ByteReader(packet).At(kBodyOffset);
    // The copy made by toByteArray lets the request outlive the packet's buffer.
    MassDataRequest request{in.I16(), in.I16(), in.Bytes(MassDataRequest::kServerBlockSize).toByteArray()};
    const qint32 count = in.I32();
    // Each pass gets a reader over one 2-byte market.
    for (ByteReader market : in.Records(count, sizeof(MarketType)))
        request.markets.push_back(market.U16());
    return IfComplete(in, std::move(request));
}

QByteArray BuildMassDataRequest(const RequestHead& head, const MassDataRequest& request)
{
    ByteWriter body;
    WriteServerBlock(body.I16(qint16(request.lowerBound)).I16(qint16(request.upperBound)), request.serverBlock);
    body.I32(qint32(request.markets.size()));
    for (MarketType market : request.markets)
        body.U16(market);
    return BuildRequest(head, body);
}

// Evaluating the argument writes the minute first, so the stock code follows it as MassTrade::Read
// expects: 4 + 8 + 3 x 4 = 24 bytes.
void MassTrade::Write(ByteWriter& out) const
{
    code.Write(out.I32(minute));
    out.I32(price).I32(lots).I32(dealCount);
}

std::optional<MassDataAnswer> ParseMassDataAnswer(QByteArrayView packet)
{
    ByteReader in = ByteReader(packet).At(kEchoedHeadSize);
    MassDataAnswer answer{in.Bytes(MassDataRequest::kServerBlockSize).toByteArray()};
    const qint32 count = in.I32();
    answer.trades = ReadRecords<MassTrade>(in, count);
    return IfComplete(in, std::move(answer));
}

QByteArray BuildMassDataAnswer(const RequestHead& head, const MassDataAnswer& answer)
{
    ByteWriter out = BeginPacket(head);
    WriteServerBlock(out, answer.serverBlock);
    WriteRecords(out.I32(qint32(answer.trades.size())), answer.trades);
    return out.Take();
}

} // namespace kav
