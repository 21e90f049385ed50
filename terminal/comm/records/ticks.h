#pragma once

#include "comm/export.h"

#include "comm/records/packet_body.h"
#include "foundation/records/quote_record.h"

// Single trades and other detail of a day. Where a record names answer types, they are plain lists: see
// `ParseRecordList` and `BuildRecordList`.

KAV_COMM_BEGIN_EXPORTS
namespace kav {

/// One trade; the record of 0x0601 (today), 0x0603 (the latest few) and 0x0604 (any day).
struct TickRecord {
    static constexpr int kSize = 24;

    qint16 minute = 0;    ///< minute index of the trading day
    quint8 tradeKind = 0; ///< futures: not 0 when the buyer began the trade
    quint8 second = 0;
    qint32 price = 0;
    quint32 volume = 0; ///< of the day so far; of this trade in Hong Kong and in pushes
    qint32 bid = 0;
    qint32 ask = 0;
    /// Stocks: trades of the day so far. Futures: open interest. Hong Kong: a trade-type letter in the low byte.
    quint32 countOrInterest = 0;

    static TickRecord Read(ByteReader& in);
    void Write(ByteWriter& out) const;
    friend bool operator==(const TickRecord&, const TickRecord&) = default;
};

/// 0x0305: today's trades together with the quote.
struct TickTrend {
    QuoteCommonBlock common{};
    QuoteRecord quote{};
    std::vector<TickRecord> ticks{};
};
std::optional<TickTrend> ParseTickTrend(QByteArrayView packet);
QByteArray BuildTickTrend(const RequestHead& head, const TickTrend& trend);

/// 0x0603.
struct LatestTicksRequest {
    StockCode code{};
    int count = 0;
};
std::optional<LatestTicksRequest> ParseLatestTicksRequest(QByteArrayView packet);
QByteArray BuildLatestTicksRequest(const RequestHead& head, const LatestTicksRequest& request);

/// A stretch of a day's records, counted from the newest.
struct RecordWindow {
    static constexpr int kWholeDay = -1;

    int skip = kWholeDay;
    int take = 0;
};

/// 0x0604 (trades) and 0x0602 (order books) of a day.
struct DayDetailRequest {
    StockCode code{};
    RecordWindow window{};
    qint32 date = 0; ///< 0 for the market's date
};
std::optional<DayDetailRequest> ParseDayDetailRequest(QByteArrayView packet);
QByteArray BuildDayDetailRequest(const RequestHead& head, const DayDetailRequest& request);

/// The order book at one trade.
struct HisOrderRecord {
    static constexpr int kSize = 96;

    qint16 minute = 0;
    qint16 lot = 0;     ///< 0 means 100
    quint32 volume = 0; ///< of the day so far
    qint32 price = 0;
    qint32 prevClose = 0;
    BookSide bids{};
    BookSide asks{};

    static HisOrderRecord Read(ByteReader& in);
    void Write(ByteWriter& out) const;
    friend bool operator==(const HisOrderRecord&, const HisOrderRecord&) = default;
};

/// 0x0602 and 0x0607.
struct OrderHistory {
    RecordWindow window{};
    qint32 date = 0; ///< 0 for the market's date
    std::vector<HisOrderRecord> records{};
};
std::optional<OrderHistory> ParseOrderHistory(QByteArrayView packet);
QByteArray BuildOrderHistory(const RequestHead& head, const OrderHistory& history);

/// The record of 0x0605; its position is its minute index.
struct IndexMinute {
    static constexpr int kSize = 16;

    qint32 value = 0;
    quint32 volume = 0; ///< like the amount, of the day so far
    float amount = 0;
    qint16 risingCount = 0;
    qint16 fallingCount = 0;

    static IndexMinute Read(ByteReader& in) { return {in.I32(), in.U32(), in.F32(), in.I16(), in.I16()}; }
    void Write(ByteWriter& out) const { out.I32(value).U32(volume).F32(amount).I16(risingCount).I16(fallingCount); }
    friend bool operator==(const IndexMinute&, const IndexMinute&) = default;
};

/// 0x0606: the day's totals, averages and extremes of a stock.
struct ChartValueRecord {
    qint32 elapsedMinutes = 0;
    quint32 volume = 0;
    float amount = 0;
    qint32 latest = 0;
    quint32 tradeCount = 0;
    qint32 average10 = 0;
    qint32 average20 = 0;
    qint32 average50 = 0;
    qint32 monthHigh = 0;
    qint32 monthLow = 0;
    qint32 yearHigh = 0;
    qint32 yearLow = 0;
};
std::optional<ChartValueRecord> ParseChartValues(QByteArrayView packet);
QByteArray BuildChartValues(const RequestHead& head, const ChartValueRecord& values);

/// One stock in the trade push 0x0A06.
struct PushedTicks {
    StockCode code{};
    std::vector<TickRecord> ticks{};
};
std::optional<std::vector<PushedTicks>> ParseTickPush(QByteArrayView packet);
QByteArray BuildTickPush(const RequestHead& head, std::span<const PushedTicks> stocks);

/// 0x0901: the big trades of whole markets.
struct MassDataRequest {
    static constexpr int kServerBlockSize = 128;

    int lowerBound = 0; ///< hundreds of lots
    int upperBound = 0;
    QByteArray serverBlock{}; ///< the server's own note, handed back and forth
    std::vector<MarketType> markets{};
};
std::optional<MassDataRequest> ParseMassDataRequest(QByteArrayView packet);
QByteArray BuildMassDataRequest(const RequestHead& head, const MassDataRequest& request);

struct MassTrade {
    static constexpr int kSize = 24;

    qint32 minute = 0;
    StockCode code{};
    qint32 price = 0;
    qint32 lots = 0;
    qint32 dealCount = 0;

    static MassTrade Read(ByteReader& in) { return {in.I32(), StockCode::Read(in), in.I32(), in.I32(), in.I32()}; }
    void Write(ByteWriter& out) const;
    friend bool operator==(const MassTrade&, const MassTrade&) = default;
};

struct MassDataAnswer {
    QByteArray serverBlock{};
    std::vector<MassTrade> trades{};
};
std::optional<MassDataAnswer> ParseMassDataAnswer(QByteArrayView packet);
QByteArray BuildMassDataAnswer(const RequestHead& head, const MassDataAnswer& answer);

} // namespace kav
KAV_COMM_END_EXPORTS
