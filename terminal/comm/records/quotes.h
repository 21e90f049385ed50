#pragma once

#include "comm/export.h"

#include "comm/records/packet_body.h"
#include "foundation/records/quote_fields.h"
#include "foundation/records/quote_record.h"

// Real-time quotes, rankings and their pushes.

KAV_COMM_BEGIN_EXPORTS
namespace kav {

/// The entries of a real-time answer (0x0201), a sorted page (0x0203) or a push (0x0A01, 0x0A03), up to the first one
/// that is cut short, empty or of unknown length.
std::vector<RealTimeEntry> ParseRealTimeAnswer(QByteArrayView packet);
/// `listTotal` is the length of the whole list that a sorted page comes from, or 0.
QByteArray BuildRealTimeAnswer(const RequestHead& head, std::span<const RealTimeEntry> entries, int listTotal = 0);
int ParseSortedListTotal(QByteArrayView packet);

/// One big trade of the push that carries them: a stock-list push (0x0A01) with the same word in its owner field, a
/// 16-bit count at 16 and 20-byte records from 18. It holds no quotes, so `ParseRealTimeAnswer` gives nothing for it.
struct BigTradePushRecord {
    StockCode code;
    std::int16_t minute = 0; ///< of the trading day
    std::int32_t price = 0;
    std::uint32_t shares = 0;
};
bool IsBigTradePush(QByteArrayView packet);
QByteArray BuildBigTradePush(std::span<const BigTradePushRecord> records);

/// Which stocks a request is about.
struct StockSelection {
    static constexpr std::uint16_t kBlock = 0x0400;
    static constexpr std::uint16_t kList = 0x0800;
    /// With a sub-type added: that sub-type on both domestic exchanges.
    static constexpr MarketType kBothExchanges = kMarketBothExchanges;

    quint16 kind = kList; ///< `kBlock`, `kList` or a market type
    std::vector<StockCode> stocks{};
    QString blockName{};

    /// For a selection by market: whether a stock of that type belongs to it.
    bool CoversMarket(MarketType type) const;
};

/// 0x0202: some fields of many stocks.
struct QuoteFieldsRequest {
    quint32 fieldMask = 0;  ///< bit n: field n of `QuoteRecord`
    quint32 commonMask = 0; ///< bit n: field n of `QuoteCommonBlock`
    StockSelection selection{};
};
std::optional<QuoteFieldsRequest> ParseQuoteFieldsRequest(QByteArrayView packet);
QByteArray BuildQuoteFieldsRequest(const RequestHead& head, const QuoteFieldsRequest& request);

struct QuoteFieldsAnswer {
    quint32 fieldMask = 0;
    quint32 commonMask = 0;
    std::vector<RealTimeEntry> rows{}; ///< fields outside the masks are 0
};
std::optional<QuoteFieldsAnswer> ParseQuoteFieldsAnswer(QByteArrayView packet);
QByteArray BuildQuoteFieldsAnswer(const RequestHead& head, const QuoteFieldsAnswer& answer);

/// 0x0203: one page of a list sorted by a report column.
struct SortedPageRequest {
    StockSelection selection{};
    int first = 0;
    int rowCount = 0;
    bool descending = true;
    int columnId = 0;
    /// Turnover and price-earnings columns only: each listed stock's capital, or its earnings per share x 1000.
    std::vector<float> rowFigures{};
};
std::optional<SortedPageRequest> ParseSortedPageRequest(QByteArrayView packet);
QByteArray BuildSortedPageRequest(const RequestHead& head, const SortedPageRequest& request);

/// 0x0205: the top of several rankings of one market.
struct RankingsRequest {
    static constexpr std::uint16_t kAllLists = 0x01FF;

    MarketType market = 0;
    int rowsPerList = 0;
    quint16 listMask = kAllLists;
    int minutes = 0; ///< the span of the two rankings by speed
};
std::optional<RankingsRequest> ParseRankingsRequest(QByteArrayView packet);
QByteArray BuildRankingsRequest(const RequestHead& head, const RankingsRequest& request);

struct RankingRow {
    static constexpr int kSize = 16;

    StockCode code{}; ///< market type 0 in an empty row
    qint32 latest = 0;
    qint32 value = 0;

    static RankingRow Read(ByteReader& in) { return {StockCode::Read(in), in.I32(), in.I32()}; }
    void Write(ByteWriter& out) const;
};

struct RankingsAnswer {
    quint16 listMask = 0;
    int rowsPerList = 0;
    int minutes = 0;
    std::vector<RankingRow> rows{}; ///< list after list, lowest mask bit first

    /// The rows of the list with that mask bit; none when the answer lacks it.
    std::span<const RankingRow> List(quint16 bit) const;
};
std::optional<RankingsAnswer> ParseRankingsAnswer(QByteArrayView packet);
QByteArray BuildRankingsAnswer(const RequestHead& head, const RankingsAnswer& answer);

/// 0x0207, in price units.
struct LimitPrices {
    float upper = 0;
    float lower = 0;
};
QByteArray BuildLimitPrices(const RequestHead& head, const LimitPrices& limits);

/// A record of 0x0209 and of its push 0x0A0A; see `ParseRecordList`.
struct OrderBookLevels {
    static constexpr int kSize = 88;

    StockCode code{};
    BookSide bids{};
    BookSide asks{};

    static OrderBookLevels Read(ByteReader& in);
    void Write(ByteWriter& out) const;
};
BookSide ReadBookSide(ByteReader& in);
void WriteBookSide(ByteWriter& out, const BookSide& side);

/// A record of the short push 0x0A02, which feeds the status bar; see `ParseRecordList`.
struct ShortQuote {
    static constexpr int kSize = 32;

    StockCode code{};
    qint32 latest = 0;
    quint32 volume = 0;
    float amount = 0;
    // Of an index only.
    qint16 risingCount = 0;
    qint16 fallingCount = 0;
    qint16 lead = 0;
    qint16 buyCount = 0;
    qint16 sellCount = 0;
    qint16 memberCount = 0;

    static ShortQuote Of(const RealTimeEntry& entry);
    static ShortQuote Read(ByteReader& in);
    void Write(ByteWriter& out) const;
};

} // namespace kav
KAV_COMM_END_EXPORTS
