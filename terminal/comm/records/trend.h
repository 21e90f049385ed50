#pragma once

#include "comm/export.h"

#include "comm/records/packet_body.h"
#include "foundation/records/quote_record.h"

// The course of a trading day, minute by minute. Today's series are asked for with `BuildStockRequest`.

KAV_COMM_BEGIN_EXPORTS
namespace kav {

/// All that can be known of one minute. Each kind of answer carries some of the fields.
struct MinuteItem {
    qint32 price = 0;
    quint32 volume = 0; ///< of the day so far; Hong Kong: of this minute
    qint32 bidVolume = 0;
    qint32 askVolume = 0;
    qint32 openInterest = 0;
    // Of an index only.
    qint16 lead = 0; ///< as in `IndexQuoteRecord`
    qint16 buyCount = 0;
    qint16 sellCount = 0;
    qint32 adl = 0;

    friend bool operator==(const MinuteItem&, const MinuteItem&) = default;
};

/// The answers that carry today's minutes, by their type word:
///
///     0x0301, 0x0302  common block, quote; price, volume
///     0x0303          bid and ask volume
///     0x060B          open interest
///     0x0703          index quote; price, volume
///     0x0702, 0x0705  index quote; price, volume, lead, buy and sell count
///     0x0704          index quote; price, volume, ADL
///     0x0706          index quote; price, volume, bid and ask volume
struct MinuteSeries {
    QuoteCommonBlock common{};
    QuoteRecord quote{};
    std::vector<MinuteItem> items{};
};

bool IsMinuteSeriesType(quint16 type);
/// How many bytes of the quote an answer of that type carries, and whether the common block comes with it.
int MinuteSeriesQuoteSize(quint16 type);
bool MinuteSeriesHasCommonBlock(quint16 type);

/// Fields that the answer does not carry keep the values of `known`, minute by minute, or are 0.
std::optional<MinuteSeries> ParseMinuteSeries(QByteArrayView packet, std::span<const MinuteItem> known = {});
/// Empty for a head of another type.
QByteArray BuildMinuteSeries(const RequestHead& head, const MinuteSeries& series);

/// 0x0304 and 0x0309: the minutes of any day.
struct DayTrendRequest {
    StockCode code{};
    qint32 day = 0; ///< yyyymmdd; or 0 for the market's date, -1 for the day before it, and so on
};
std::optional<DayTrendRequest> ParseDayTrendRequest(QByteArrayView packet);
QByteArray BuildDayTrendRequest(const RequestHead& head, const DayTrendRequest& request);

struct DayTrendPoint {
    static constexpr int kSize = 20;

    qint32 price = 0;
    quint32 volume = 0; ///< as in `MinuteItem`
    float lead = 0;     ///< against the previous close, in 1/10000
    std::array<qint32, 2> reserved{};

    static DayTrendPoint Read(ByteReader& in) { return {in.I32(), in.U32(), in.F32(), {in.I32(), in.I32()}}; }
    void Write(ByteWriter& out) const { out.I32(price).U32(volume).F32(lead).I32(reserved[0]).I32(reserved[1]); }
    friend bool operator==(const DayTrendPoint&, const DayTrendPoint&) = default;
};

struct DayTrend {
    /// Date, previous close, quote and point count.
    static constexpr int kSummarySize = 124;

    qint32 date = 0; ///< yyyymmdd; negative for the market's date
    qint32 prevClose = 0;
    QuoteRecord quote{};
    std::vector<DayTrendPoint> points{};

    /// The summary, then the points.
    static std::optional<DayTrend> Read(ByteReader& in);
    void Write(ByteWriter& out) const;
    friend bool operator==(const DayTrend&, const DayTrend&) = default;
};
std::optional<DayTrend> ParseDayTrend(QByteArrayView packet);
QByteArray BuildDayTrend(const RequestHead& head, const DayTrend& day);

/// A point of the call auction (0x030D).
struct PreOpenPoint {
    static constexpr int kSize = 12;

    qint32 minutesBeforeOpen = 0; ///< 1 to 10; the sign means nothing
    qint32 price = 0;
    qint32 volume = 0;

    static PreOpenPoint Read(ByteReader& in) { return {in.I32(), in.I32(), in.I32()}; }
    void Write(ByteWriter& out) const { out.I32(minutesBeforeOpen).I32(price).I32(volume); }
};
std::optional<std::vector<PreOpenPoint>> ParsePreOpenPoints(QByteArrayView packet);
QByteArray BuildPreOpenPoints(const RequestHead& head, std::span<const PreOpenPoint> points);

} // namespace kav
KAV_COMM_END_EXPORTS
